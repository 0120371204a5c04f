/*
 * Checks the reader of the state code table, a text of quoted items each followed by a two-digit
 * length, and the lookup by code. Short literal texts cover the grammar and its rejected forms.
 * The shipped file and the text carried by the sample image are then read as well, and both must
 * give the list in ExpectedCodes, in the same order and with the same lengths. A code added to
 * either table therefore has to be added to that list too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "room/state_code_table.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    std::vector<StateCodeItem> items;
    // Only the number of problems is compared, so their wording can change freely.
    size_t problems;
};

class StateCodeTableParse : public testing::TestWithParam<ParseCase> {};

TEST_P(StateCodeTableParse, GivesItemsAndProblems) {
    const ParseCase& c = GetParam();
    const StateCodeTable table = ParseStateCodeTable(c.text);
    EXPECT_EQ(table.Items, c.items);
    EXPECT_EQ(table.Problems.size(), c.problems);
}

// Text outside the quotes is skipped, and a comma, semicolon or space may stand before the length.
// A length below 2 is refused because an entry begins with its two-byte code. A faulty item is
// counted as a problem and dropped, while the good items around it stay.
INSTANTIATE_TEST_SUITE_P(
    Grammar, StateCodeTableParse,
    testing::Values(
        ParseCase{"OneDefaultItem", "'E5E6 Default',02", {{"E5E6 Default", 2}}, 0},
        ParseCase{"CommentsAndBlankLinesSkipped",
                  "# header line\r\n\r\n'E5E6 Default',02\r\nfree text\r\n'E612 Event',05\r\n",
                  {{"E5E6 Default", 2}, {"E612 Event", 5}},
                  0},
        ParseCase{"AnySeparator", "'E5FF x';04'E640 y' 04", {{"E5FF x", 4}, {"E640 y", 4}}, 0},
        ParseCase{"LastItemWithoutClosingApostrophe", "'E5E6 D',02\r\n'E612 broken", {{"E5E6 D", 2}}, 1},
        ParseCase{"LastItemWithoutLength", "'E5E6 D',02\r\n'E612 E'", {{"E5E6 D", 2}}, 1},
        ParseCase{"LastItemWithOneDigit", "'E5E6 D',02\r\n'E612 E',5", {{"E5E6 D", 2}}, 1},
        // The next item still counts when a length is missing: reading resumes after the separator.
        ParseCase{"LengthMissingBeforeNextItem", "'E612 E','E5E6 D',02", {{"E5E6 D", 2}}, 1},
        ParseCase{"LengthZeroRejected", "'E5E6 D',00\r\n'E612 E',05", {{"E612 E", 5}}, 1},
        ParseCase{"LengthOneRejected", "'E5E6 D',01", {}, 1}, ParseCase{"EmptyFile", "", {}, 0}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

TEST(StateCodeTable, FindMatchesTheFirstFourCharacters) {
    // The result is an index into Items: 'E5E6 Default' is 0, 'E612' is 1 and 'E612 again' is 2,
    // which the lookup by code does not reach.
    const StateCodeTable table = ParseStateCodeTable("'E5E6 Default',02 'E612',05 'E612 again',06 'ab',04");
    EXPECT_EQ(table.Find("E5E6"), 0u);
    EXPECT_EQ(table.Find("E612"), 1u); // the first of two
    EXPECT_EQ(table.Find("e612"), std::nullopt);
    EXPECT_EQ(table.Find("ab"), std::nullopt); // too short to be a code
    EXPECT_EQ(table.Find("E5E"), std::nullopt);
}

TEST(StateCodeTable, MissingFileGivesAnEmptyTableWithAProblem) {
    TempFolder folder;
    const StateCodeTable table = LoadStateCodeTable(folder.Path() / "mdb_state.txt");
    EXPECT_TRUE(table.Empty());
    EXPECT_EQ(table.Problems.size(), 1u);
}

// The table the project ships, and the one the sample image carries.
const std::vector<StateCodeItem>& ExpectedCodes() {
    static const std::vector<std::pair<std::string, int>> codes = {
        {"E5E6", 2}, {"E612", 5}, {"E629", 5}, {"E5EB", 6}, {"E5FF", 4}, {"E640", 4}, {"E652", 4},
        {"E669", 4}, {"E678", 4}, {"FFB0", 2}, {"FF77", 8}, {"FF85", 8}, {"FF94", 8}, {"FFA2", 8},
    };
    // Filled on the first call and kept, so the returned reference stays valid between calls. Text
    // holds the bare code here, which is why callers compare it with Code() and not with the full
    // Text.
    static std::vector<StateCodeItem> items;
    if (items.empty()) {
        for (const auto& [code, length] : codes)
            items.push_back({code, length});
    }
    return items;
}

void ExpectStandardCodes(const StateCodeTable& table) {
    EXPECT_TRUE(table.Problems.empty());
    // A size mismatch leaves this helper at once, so the loop cannot index past the end of the
    // expected list.
    ASSERT_EQ(table.Items.size(), ExpectedCodes().size());
    for (size_t i = 0; i < table.Items.size(); ++i) {
        EXPECT_EQ(table.Items[i].Code(), ExpectedCodes()[i].Text) << i;
        EXPECT_EQ(table.Items[i].Length, ExpectedCodes()[i].Length) << i;
        // The code and one separator take five characters, so a sixth means there is some
        // description.
        EXPECT_GT(table.Items[i].Text.size(), 5u) << "every code has a description";
    }
}

TEST(StateCodeTable, ShippedFileHasTheGamesCodes) {
    // Three steps up from this source file lead through tests/room and tests to the project root,
    // so the test needs the source tree when it runs.
    const std::filesystem::path shipped =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
        "Files/Data/mdb_state.txt";
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    ExpectStandardCodes(LoadStateCodeTable(shipped));
}

TEST(StateCodeTable, SampleImageCarriesTheSameCodes) {
    ExpectStandardCodes(ParseStateCodeTable(SampleStateCodeTableText()));
}

} // namespace
