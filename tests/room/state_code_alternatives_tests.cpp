/*
 * Checks which state codes may stand in for one another, and how a state's four argument bytes are
 * shown as hex text. Both are plain calls compared with literal results, so no ROM image is
 * needed.
 */
#include <gtest/gtest.h>

#include "room/state_code_alternatives.h"

namespace {

struct AlternativesCase {
    const char* code;
    bool enabled;
    std::vector<std::string> items;
};

// The given code comes first and the rest of its group keeps a fixed order: E640 gives E640, E5FF,
// E652 and so on. Standing alone does not mean disabled, as ABCD shows.
TEST(ListStateCodeAlternatives, OffersTheCodesOfTheSameGroup) {
    const std::vector<AlternativesCase> cases = {
        {"E5E6", false, {"$E5E6"}},
        {"E5EB", false, {"$E5EB"}},
        {"FFB0", false, {"$FFB0"}},
        {"E612", true, {"$E612", "$E629"}},
        {"E629", true, {"$E629", "$E612"}},
        {"E5FF", true, {"$E5FF", "$E640", "$E652", "$E669", "$E678"}},
        {"E640", true, {"$E640", "$E5FF", "$E652", "$E669", "$E678"}},
        {"E678", true, {"$E678", "$E5FF", "$E640", "$E652", "$E669"}},
        {"FF85", true, {"$FF85", "$FF77", "$FF94", "$FFA2"}},
        {"FFA2", true, {"$FFA2", "$FF77", "$FF85", "$FF94"}},
        {"ABCD", true, {"$ABCD"}}, // a code the groups do not know
    };
    for (const AlternativesCase& c : cases) {
        const StateCodeAlternatives alternatives = ListStateCodeAlternatives(c.code);
        EXPECT_EQ(alternatives.Items, c.items) << c.code;
        EXPECT_EQ(alternatives.Enabled, c.enabled) << c.code;
    }
}

// Words are read low byte first, so 34 12 becomes 1234. The third text is the first byte alone,
// and the fourth repeats the first word.
TEST(StateCheckerTexts, ArgumentBytesAsWordsAndByte) {
    EXPECT_EQ(StateCheckerTexts({0x34, 0x12, 0x00, 0x00}),
              (std::array<std::string, 4>{"1234", "0000", "34", "1234"}));
    EXPECT_EQ(StateCheckerTexts({0x34, 0x12, 0x78, 0x56}),
              (std::array<std::string, 4>{"1234", "5678", "34", "1234"}));
    EXPECT_EQ(StateCheckerTexts({}), (std::array<std::string, 4>{"0000", "0000", "00", "0000"}));
}

} // namespace
