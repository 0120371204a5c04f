/*
 * Checks the text side of the state pointer boxes: which typed values count as valid, how a PC
 * offset and a LoROM address convert into each other, and what a box shows for a stored pointer.
 * The calls take and return hex text, and the converters answer with an empty text when there is
 * no result. The last test goes through ComposeAlert and checks the order in which invalid boxes
 * are listed.
 */
#include <gtest/gtest.h>

#include "core/alert_table.h"
#include "room/state_pointer_panel.h"

namespace {

struct ValidityCase {
    const char* name;
    StatePointer box;
    const char* text;
    bool exLoRom;
    bool valid;
};
// GoogleTest calls this to print a parameter, so a failing case shows its name and not the raw
// bytes of the struct.
void PrintTo(const ValidityCase& c, std::ostream* os) {
    *os << c.name;
}

class PointerBoxValidity : public testing::TestWithParam<ValidityCase> {};

TEST_P(PointerBoxValidity, FollowsTheRuleOfItsKind) {
    const ValidityCase& c = GetParam();
    EXPECT_EQ(PointerBoxValid(c.box, c.text, c.exLoRom), c.valid);
}

using P = StatePointer;
// The level box takes exactly six hex digits with a low word from $8000 and, unless the image is
// ExLoROM, a bank from $80. The other boxes take four digits, and small values depend on the box:
// 0000 is valid for the background but not for the doors, and 0002 for the X-ray box but not for
// the scrolls.
INSTANTIATE_TEST_SUITE_P(
    Boxes, PointerBoxValidity,
    testing::Values(ValidityCase{"LevelFF8000", P::LevelData, "FF8000", false, true},
                    ValidityCase{"Level0F8000OnLoRom", P::LevelData, "0F8000", false, false},
                    ValidityCase{"Level0F8000OnExLoRom", P::LevelData, "0F8000", true, true},
                    ValidityCase{"LevelHighByteLow", P::LevelData, "FF0000", false, false},
                    ValidityCase{"LevelFiveDigits", P::LevelData, "F8000", false, false},
                    ValidityCase{"LevelWithDot", P::LevelData, "C3.000", false, false},
                    ValidityCase{"Doors0000", P::Doors, "0000", false, false},
                    ValidityCase{"Doors9000", P::Doors, "9000", false, true},
                    ValidityCase{"Background0000", P::Background, "0000", false, true},
                    ValidityCase{"Background7FFF", P::Background, "7FFF", false, false},
                    ValidityCase{"Scrolls0001", P::Scrolls, "0001", false, true},
                    ValidityCase{"Scrolls0002", P::Scrolls, "0002", false, false},
                    ValidityCase{"XRay0002", P::XRayGraphics, "0002", false, true},
                    ValidityCase{"XRayThreeDigits", P::XRayGraphics, "002", false, false},
                    ValidityCase{"EnemySet0000", P::EnemySet, "0000", false, false},
                    ValidityCase{"PLMSetDot", P::PLMSet, "8.00", false, false},
                    ValidityCase{"SetupAsm0000", P::SetupCode, "0000", false, true}),
    [](const testing::TestParamInfo<ValidityCase>& info) { return std::string(info.param.name); });

// Each bank covers 0x8000 bytes: 0x3F8000 is bank 0x7F, shown as $FF with its top bit set. The
// first offset past the limit gives an empty text, 0x400000 on LoROM and 0x800000 on ExLoROM,
// where 0x400000 itself becomes $00:8000.
TEST(PointerConverter, TurnsPcOffsetsIntoLoRomAddressesWithinTheImage) {
    EXPECT_EQ(ConvertedPcText("000000", false), "808000");
    EXPECT_EQ(ConvertedPcText("3F8000", false), "FF8000");
    EXPECT_EQ(ConvertedPcText("400000", false), "");
    EXPECT_EQ(ConvertedPcText("400000", true), "008000");
    EXPECT_EQ(ConvertedPcText("800000", true), "");
}

// The way back drops the bank's top bit: $FF:8000 gives 0x7F * 0x8000 = 0x3F8000.
TEST(PointerConverter, TurnsLoRomAddressesIntoPcOffsets) {
    EXPECT_EQ(ConvertedLoRomText("FF8000", false), "3F8000");
    EXPECT_EQ(ConvertedLoRomText("808000", false), "000000");
    EXPECT_EQ(ConvertedLoRomText("8F7FFF", false), "") << "a low word below $8000";
    EXPECT_EQ(ConvertedLoRomText("0F8000", false), "") << "a bank below $80 on LoROM";
    EXPECT_EQ(ConvertedLoRomText("008000", true), "400000");
}

// The label before the box supplies the bank, \"$A1\" here. The level box already holds its bank,
// so its bare \"$\" adds nothing.
TEST(PointerConverter, ABoxClickGivesItsBankAndWord) {
    EXPECT_EQ(ConverterTextOfBox(P::EnemySet, "9ABC", "$A1"), "A19ABC");
    EXPECT_EQ(ConverterTextOfBox(P::EnemySet, "7FFF", "$A1"), "") << "empties both boxes";
    EXPECT_EQ(ConverterTextOfBox(P::LevelData, "C3C3E0", "$"), "C3C3E0");
}

TEST(PointerBoxText, ShowsTheLevelDataAsBankHighLow) {
    StatePointerSet set;
    set.LevelDataPointer = 0xC3C3E0;
    set.ScrollPointer = 0x0001;
    EXPECT_EQ(PointerBoxText(set, P::LevelData), "C3C3E0");
    EXPECT_EQ(PointerBoxText(set, P::Scrolls), "0001");
}

} // namespace

namespace {

// Alert 12 lists the invalid boxes in the panel's order: 0, 1, 7, 2-6, 8-10.
TEST(InvalidPointersAlert, ListsTheBoxesInPanelOrder) {
    // The line for a single box is taken from the alert itself, so the test fixes the order and
    // leaves the wording free.
    const auto lineOf = [](int box) {
        AlertDetails one;
        one.InvalidPointers.set(static_cast<size_t>(box));
        return ComposeAlert(12, 0, one).PointerLines.at(0);
    };
    AlertDetails details;
    // The numbers are set out of order on purpose; a bitset does not remember it, so the order of
    // the lines must come from ComposeAlert.
    for (int box : {10, 7, 2, 0, 6, 1})
        details.InvalidPointers.set(static_cast<size_t>(box));
    // Box 7 comes between 1 and 2, which a plain loop over the numbers would not give.
    const std::vector<std::string> expected = {lineOf(0), lineOf(1), lineOf(7),
                                               lineOf(2), lineOf(6), lineOf(10)};
    EXPECT_EQ(ComposeAlert(12, 0, details).PointerLines, expected);
}

} // namespace
