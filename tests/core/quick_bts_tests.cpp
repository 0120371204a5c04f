// The quick-BTS slot codec: Tag text <-> stored word, and the icon a stored word names.
#include <gtest/gtest.h>

#include <string>

#include "core/quick_bts.h"

namespace {

struct TagWordCase {
    const char* tag;
    uint16_t word;
};

class QuickBtsTagWord : public ::testing::TestWithParam<TagWordCase> {};

TEST_P(QuickBtsTagWord, EncodesAndDecodesBothWays) {
    const TagWordCase& c = GetParam();
    EXPECT_EQ(QuickBtsWordFromTag(c.tag), c.word);
    EXPECT_EQ(QuickBtsTagFromWord(c.word), c.tag);
    EXPECT_EQ(QuickBtsTagFromWord(QuickBtsWordFromTag(c.tag)), c.tag);
}

INSTANTIATE_TEST_SUITE_P(Slots, QuickBtsTagWord,
                         ::testing::Values(TagWordCase{"4A  03", 0x034A}, // slope preset $4A
                                           TagWordCase{"12  01", 0x0112}, // special preset 12
                                           TagWordCase{"07  02", 0x0207}, // special, not returning
                                           TagWordCase{"C7  03", 0x03C7}, // slope, both flips
                                           TagWordCase{"No", 0x0000}));   // empty slot

TEST(QuickBtsTagWord, AnyTagEndingInNoIsEmpty) {
    EXPECT_EQ(QuickBtsWordFromTag("4A  No"), 0);
    EXPECT_EQ(QuickBtsWordFromTag(""), 0);
}

TEST(QuickBtsIcon, SlopeWordNamesItsChooserCellAndFlips) {
    // $4A: column 2, row 1, bit 6 set (mirrored), bit 7 clear.
    const QuickBtsIcon icon = QuickBtsIconFromWord(0x034A);
    EXPECT_EQ(icon.From, QuickBtsIcon::Source::Slope);
    EXPECT_EQ(icon.Column, 2);
    EXPECT_EQ(icon.Row, 1);
    EXPECT_TRUE(icon.MirrorX);
    EXPECT_FALSE(icon.FlipY);

    const QuickBtsIcon flipped = QuickBtsIconFromWord(0x03BF); // $BF: column 7, row 7, Y flip only
    EXPECT_EQ(flipped.Column, 7);
    EXPECT_EQ(flipped.Row, 7);
    EXPECT_FALSE(flipped.MirrorX);
    EXPECT_TRUE(flipped.FlipY);
}

TEST(QuickBtsIcon, SpecialWordNamesItsPresetInDecimal) {
    const QuickBtsIcon icon = QuickBtsIconFromWord(0x0112);
    EXPECT_EQ(icon.From, QuickBtsIcon::Source::Special);
    EXPECT_EQ(icon.Preset, 12) << "the stored $12 is the Tag's decimal 12, not 18";
    // A word no slot writes (hex digits in a special preset) reads only the leading digits.
    EXPECT_EQ(QuickBtsIconFromWord(0x014A).Preset, 4);
    EXPECT_EQ(QuickBtsIconFromWord(0x01A4).Preset, 0);
}

TEST(QuickBtsIcon, EmptyWordHasNoIcon) {
    EXPECT_EQ(QuickBtsIconFromWord(0).From, QuickBtsIcon::Source::None);
}

} // namespace
