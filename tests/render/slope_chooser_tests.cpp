/*
 * Exercises the slope chooser from glyph primitives up to finished pictures: which shapes a BTS
 * value resolves to, what the drawn sheet and its two quick-BTS slots contain, and how pointer
 * positions, cells, flip bits and tag text convert into one another. The sheet is an 8 x 8 grid of
 * 16-pixel cells, where the cell index supplies the low six bits of the value and the sheet's
 * flips supply the top two. Pictures, tags and icon sheet belong to the fixture and persist
 * between draws of one test, so tags must be set before the draw that should use them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/slope_chooser.h"
#include "render/slope_shapes.h"

namespace {

using Kind = GlyphPrimitive::Kind;
constexpr auto SetA = SlopeShapeSet::A;
constexpr auto SetB = SlopeShapeSet::B;

GlyphPrimitive Line(int x1, int y1, int x2, int y2) {
    return {Kind::Line, x1, y1, x2, y2};
}
GlyphPrimitive Box(int x1, int y1, int x2, int y2) {
    return {Kind::Box, x1, y1, x2, y2};
}
GlyphPrimitive Dbl(int x1, int y1, int x2, int y2) {
    return {Kind::DoubleBox, x1, y1, x2, y2};
}

// Returns a copy because the glyph is a local, and as a vector so that one comparison covers the
// primitives, their order and their count.
std::vector<GlyphPrimitive> Calls(uint8_t bts, SlopeGlyphStyle style) {
    // a cell at (32, 16): L 32, M 40, R 47, T 16, C 24, B 31; s/3 = 5
    const SlopeGlyph glyph = ResolveSlopeGlyph(bts, SetA, 16, 32, 16, style);
    return {glyph.Calls().begin(), glyph.Calls().end()};
}

// The sheet draws a few set A shapes a pixel apart from the room view's 16-pixel glyphs.
TEST(SlopeChooserShapes, SheetOnlyShapesAndTheirFlips) {
    struct Case {
        const char* Name;
        uint8_t Bts;
        std::vector<GlyphPrimitive> Sheet;
    };
    // The staircase, $19 and $1A entries mirror inside the cell: an X flip turns x into 79 - x, a
    // Y flip turns y into 47 - y. Box(36, 23, 47, 27) thus becomes Box(32, 23, 43, 27) for $4E and
    // Box(36, 20, 47, 24) for $8E. Mirrored boxes still list the smaller corner first, while
    // mirrored lines keep their direction, so $59 starts at x 47. The $1A edge runs to y 15, one
    // pixel above the cell, and to y 32 once flipped.
    const std::vector<Case> cases = {
        {"$0E staircase",
         0x0E,
         {Box(32, 27, 47, 31), Box(36, 23, 47, 27), Box(40, 19, 47, 23), Box(44, 16, 47, 19)}},
        {"$4E staircase X flipped",
         0x4E,
         {Box(32, 27, 47, 31), Box(32, 23, 43, 27), Box(32, 19, 39, 23), Box(32, 16, 35, 19)}},
        {"$8E staircase Y flipped",
         0x8E,
         {Box(32, 16, 47, 20), Box(36, 20, 47, 24), Box(40, 24, 47, 28), Box(44, 28, 47, 31)}},
        {"$D0 rows for every flip",
         0xD0,
         {Line(32, 31, 47, 31), Line(32, 27, 47, 27), Line(32, 23, 47, 23), Line(32, 19, 47, 19)}},
        {"$71 yellow columns",
         0x71,
         {Line(32, 16, 32, 31), Line(36, 16, 36, 31), Line(40, 16, 40, 31), Line(44, 16, 44, 31)}},
        {"$19 middle third", 0x19, {Line(32, 31, 47, 31), Line(47, 31, 47, 20), Line(32, 26, 47, 21)}},
        {"$59 middle third X flipped",
         0x59,
         {Line(47, 31, 32, 31), Line(32, 31, 32, 20), Line(47, 26, 32, 21)}},
        {"$99 middle third Y flipped",
         0x99,
         {Line(32, 16, 47, 16), Line(47, 16, 47, 27), Line(32, 21, 47, 26)}},
        {"$1A top third", 0x1A, {Line(32, 31, 47, 31), Line(47, 31, 47, 15), Line(32, 21, 47, 16)}},
        {"$5A top third X flipped", 0x5A, {Line(47, 31, 32, 31), Line(32, 31, 32, 15), Line(47, 21, 32, 16)}},
        {"$DA top third flipped both ways",
         0xDA,
         {Line(47, 16, 32, 16), Line(32, 16, 32, 32), Line(47, 26, 32, 31)}},
        {"$43 left half a column short", 0x43, {Dbl(40, 24, 47, 31), Dbl(32, 16, 39, 31)}},
        {"$63 yellow alike", 0x63, {Dbl(40, 24, 47, 31), Dbl(32, 16, 39, 31)}},
        {"$C3 follows the room view", 0xC3, {Dbl(40, 16, 47, 24), Dbl(32, 16, 40, 31)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Calls(c.Bts, SlopeGlyphStyle::ChooserSheet), c.Sheet);
    }
    // the room view's own glyphs differ there by a pixel
    EXPECT_NE(Calls(0x0E, SlopeGlyphStyle::RoomView), Calls(0x0E, SlopeGlyphStyle::ChooserSheet));
    EXPECT_EQ(Calls(0x43, SlopeGlyphStyle::RoomView),
              (std::vector{Dbl(40, 24, 47, 31), Dbl(32, 16, 40, 31)}));
    // and agree everywhere else
    for (int bts = 0; bts < 256; ++bts) {
        // Masking off the top three bits skips a listed shape in all 8 of its flip and yellow
        // variants. The $43 condition ignores just the yellow bit, so it skips $43 and $63 while
        // $03, $83 and $C3 are still compared.
        const int shape = bts & 0x1F;
        if (shape == 0x0E || shape == 0x10 || shape == 0x11 || shape == 0x19 || shape == 0x1A ||
            (bts & 0xDF) == 0x43)
            continue;
        EXPECT_EQ(Calls(static_cast<uint8_t>(bts), SlopeGlyphStyle::RoomView),
                  Calls(static_cast<uint8_t>(bts), SlopeGlyphStyle::ChooserSheet))
            << bts;
    }
}

// The ranges are half-open: x1 and y1 are not counted, so adjoining cells can share a bound
// without counting a pixel twice.
int CountColour(const Bitmap32& picture, uint32_t colour, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += picture.Pixel(x, y) == colour;
    return count;
}

// A cell's colours: how many pixels of each glyph colour it holds.
struct CellColours {
    int Green, Yellow, Red;
};
// Cells run left to right and then down, so k = 33 is column 1, row 4, with its corner at (16,
// 64).
CellColours ColoursOfCell(const Bitmap32& sheet, int k) {
    const int x = (k % 8) * 16, y = (k / 8) * 16;
    return {CountColour(sheet, kSlopeGreen, x, y, x + 16, y + 16),
            CountColour(sheet, kSlopeYellow, x, y, x + 16, y + 16),
            CountColour(sheet, kSlopeRed, x, y, x + 16, y + 16)};
}

class SlopeChooserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // icon cell pixels name their position
        iconSheet = Bitmap32(208, 48);
        // With x below 208 and y below 48 each fits a byte of its own, so no two pixels are equal
        // and a shifted or mirrored copy cannot match by chance.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 208; ++x)
                iconSheet.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x << 8 | y));
    }
    void Draw(uint8_t start, SlopeShapeSet set, bool redrawQuickBts = false) {
        DrawSlopeChooser(pictures, start, set, redrawQuickBts, tags, iconSheet);
    }

    SlopeChooserPictures pictures;
    std::array<std::string, 2> tags{"No", "No"};
    Bitmap32 iconSheet;
};

TEST_F(SlopeChooserTest, SetAWithoutFlipsShowsGreenThenYellowHalves) {
    Draw(0x00, SetA);
    ASSERT_EQ(pictures.Slopes1.Width(), 128);
    ASSERT_EQ(pictures.Slopes1.Height(), 128);
    // cell 0: the lower-half double box in green; cell 32 the same in yellow
    EXPECT_EQ(pictures.Slopes1.Pixel(0, 8), kSlopeGreen);
    // The double box is two nested outlines, so (0, 8) and (1, 9) are lit while (2, 10) is already
    // in the hollow middle.
    EXPECT_EQ(pictures.Slopes1.Pixel(1, 9), kSlopeGreen);
    EXPECT_EQ(pictures.Slopes1.Pixel(0, 7), kSlopeChooserBackground);
    EXPECT_EQ(pictures.Slopes1.Pixel(2, 10), kSlopeChooserBackground);
    EXPECT_EQ(pictures.Slopes1.Pixel(0, 64 + 8), kSlopeYellow);
    for (int k = 0; k < 64; ++k) {
        const CellColours c = ColoursOfCell(pictures.Slopes1, k);
        EXPECT_EQ(c.Red, 0) << k;
        if (k < 32)
            EXPECT_TRUE(c.Green > 0 && c.Yellow == 0) << k;
        else
            EXPECT_TRUE(c.Yellow > 0 && c.Green == 0) << k;
    }
}

TEST_F(SlopeChooserTest, SetBRowsAreGreenRedYellowRed) {
    Draw(0x00, SetB);
    for (int k = 0; k < 64; ++k) {
        const CellColours c = ColoursOfCell(pictures.Slopes1, k);
        const int row = k / 8;
        // These rows are the cells with bit 4 set in their index, and red wins over yellow: k = 48
        // has bits 4 and 5 and is red, while k = 32 has bit 5 alone and is yellow.
        const bool red = row == 2 || row == 3 || row == 6 || row == 7;
        const bool yellow = row == 4 || row == 5;
        EXPECT_EQ(c.Red > 0, red) << k;
        EXPECT_EQ(c.Yellow > 0, yellow) << k;
        EXPECT_EQ(c.Green > 0, !red && !yellow) << k;
    }
    // cell 0: the eight corner ticks, no corner pixel
    EXPECT_EQ(pictures.Slopes1.Pixel(1, 0), kSlopeGreen);
    EXPECT_EQ(pictures.Slopes1.Pixel(0, 0), kSlopeChooserBackground);
    EXPECT_EQ(pictures.Slopes1.Pixel(15, 15), kSlopeGreen);
}

TEST_F(SlopeChooserTest, FlipBitsMirrorEveryGlyph) {
    // Cell 2 spans x 32 to 47 and its plain quarter fills x 40 to 47, y 8 to 15, so (32, 8) is
    // empty. The X flip moves the quarter to x 32 to 39, and the Y flip then lifts it to y 0 to 7,
    // which leaves (32, 15) empty.
    Draw(0x00, SetA);
    EXPECT_EQ(pictures.Slopes1.Pixel(16 * 2, 8), kSlopeChooserBackground); // $02: lower-right quarter
    Draw(0x40, SetA);
    EXPECT_EQ(pictures.Slopes1.Pixel(16 * 2, 8), kSlopeGreen); // $42: lower-left quarter
    Draw(0xC0, SetA);
    EXPECT_EQ(pictures.Slopes1.Pixel(16 * 2, 0), kSlopeGreen); // $C2: upper-left quarter
    EXPECT_EQ(pictures.Slopes1.Pixel(16 * 2, 15), kSlopeChooserBackground);
}

// The pointer picks the cell's value plus the sheet's flip bits; the sheet shows rows 4-7 when
// "Yellow Slopes" moves it up.
TEST(SlopeChooserPicker, PicksTheValueUnderThePointer) {
    struct Case {
        int X, Y;
        uint8_t Flips;
        std::optional<uint8_t> Bts;
    };
    // The value is 8 * (y / 16) + x / 16 joined with the flips: (20, 70) is column 1, row 4, so
    // $21, and $40 makes it $61. An x of -1 has to be caught before dividing, because -1 / 16
    // truncates to 0 in C++ and would pass for column 0.
    for (const Case& c : {Case{0, 0, 0x00, 0x00},
                          {15, 15, 0x00, 0x00},
                          {16, 0, 0x00, 0x01},
                          {127, 127, 0x00, 0x3F},
                          {20, 70, 0x40, 0x61},
                          {127, 0, 0xC0, 0xC7},
                          {5, 64, 0x80, 0xA0},
                          {128, 0, 0x00, std::nullopt},
                          {0, 128, 0x00, std::nullopt},
                          {-1, 5, 0x00, std::nullopt}}) {
        SCOPED_TRACE(::testing::Message() << c.X << "," << c.Y << " flips " << int{c.Flips});
        EXPECT_EQ(SlopeChooserPick(c.X, c.Y, c.Flips), c.Bts);
    }
    EXPECT_EQ(SlopeChooserCellAt(20, 70), (SlopeChooserCell{1, 4}));
    // The flip bits play no part in the position: $E1 leaves $21, or 33, which is column 1 of row
    // 4.
    EXPECT_EQ(SlopeChooserCellOf(0xE1), (SlopeChooserCell{1, 4}));
    EXPECT_EQ(SlopeChooserTop(false), 0);
    EXPECT_EQ(SlopeChooserTop(true), -64);
}

TEST(SlopeChooserPicker, FlipBitsAndTheirTagText) {
    EXPECT_EQ(SlopeChooserFlipBits(false, false), 0x00);
    EXPECT_EQ(SlopeChooserFlipBits(true, false), 0x40);
    EXPECT_EQ(SlopeChooserFlipBits(true, true), 0xC0);
    struct Case {
        const char* Tag;
        uint8_t Bits;
    };
    // Just bits 6 and 7 survive, so 65 ($41) gives $40. A number too large for a byte gives 0
    // instead of being cut down: the low byte of 999 is $E7, which would have given $C0.
    for (const Case& c : {Case{"", 0},
                          {"0", 0},
                          {"64", 0x40},
                          {"128", 0x80},
                          {"192", 0xC0},
                          {"abc", 0},
                          {"999", 0},
                          {"65", 0x40}}) {
        SCOPED_TRACE(c.Tag);
        EXPECT_EQ(SlopeChooserFlipBitsFromTag(c.Tag), c.Bits);
    }
    EXPECT_EQ(SlopeChooserTagFromFlipBits(0xC0), "192");
}

// ---- the quick-BTS slots

TEST_F(SlopeChooserTest, EmptySlotIsCleared) {
    // Starting from a white slot proves that drawing really paints the background, since a slot
    // that was merely skipped would fail the count.
    pictures.QuickBTS[0] = Bitmap32(22, 22, 0xFFFFFFFF);
    tags = {"No", "01  No"};
    Draw(0x00, SetA, true);
    for (const Bitmap32& slot : pictures.QuickBTS) {
        ASSERT_EQ(slot.Width(), 22);
        EXPECT_EQ(CountColour(slot, kSlopeChooserBackground, 0, 0, 22, 22), 22 * 22);
    }
}

TEST_F(SlopeChooserTest, SlopeSlotCopiesItsCellMirroredByItsOwnFlips) {
    // The first field is hexadecimal for these slots: $41 means cell 1 with an X flip. The slot's
    // flip is applied to the sheet as currently drawn, so when the sheet is itself flipped by $40,
    // slot 0 is mirrored twice and slot 1 once.
    tags = {"41  03", "01  03"};
    for (uint8_t sheetFlips : {uint8_t{0x00}, uint8_t{0x40}}) {
        SCOPED_TRACE(int{sheetFlips});
        Draw(sheetFlips, SetA, true);
        const Bitmap32& sheet = pictures.Slopes1;
        // slot 0: cell 1 as the sheet now shows it, mirrored left to right
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                ASSERT_EQ(pictures.QuickBTS[0].Pixel(1 + x, 1 + y), sheet.Pixel(16 + 15 - x, y))
                    << x << "," << y;
                ASSERT_EQ(pictures.QuickBTS[1].Pixel(1 + x, 1 + y), sheet.Pixel(16 + x, y)) << x << "," << y;
            }
        EXPECT_EQ(CountColour(pictures.QuickBTS[0], kSlopeChooserBackground, 17, 0, 22, 22), 5 * 22);
    }
    // a slope of the yellow rows, upside down
    tags = {"A2  03", "No"};
    Draw(0x00, SetA, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(pictures.QuickBTS[0].Pixel(1 + x, 1 + y), pictures.Slopes1.Pixel(32 + x, 64 + 15 - y));
}

TEST_F(SlopeChooserTest, SpecialSlotCopiesItsPresetsIcon) {
    // Here the first field is a decimal preset index: 12 reads the icon at x 192 and 3 the one at
    // x 48. As hexadecimal, 12 would mean 18 and fall outside the 208-pixel sheet.
    tags = {"12  01", "03  02"};
    Draw(0x00, SetA, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(pictures.QuickBTS[0].Pixel(1 + x, 1 + y), iconSheet.Pixel(192 + x, y));
            ASSERT_EQ(pictures.QuickBTS[1].Pixel(1 + x, 1 + y), iconSheet.Pixel(48 + x, y));
        }
    EXPECT_EQ(pictures.QuickBTS[0].Pixel(0, 0), kSlopeChooserBackground);
}

TEST_F(SlopeChooserTest, RedrawingWithoutSlotsLeavesThemAlone) {
    tags = {"12  01", "No"};
    Draw(0x00, SetA, true);
    const Bitmap32 before = pictures.QuickBTS[0];
    // Both the tags and the sheet flips change, and these tags would clear slot 0 if it were
    // redrawn, so equality shows that the flag holds the slots back.
    tags = {"No", "No"};
    Draw(0x40, SetA, false);
    EXPECT_EQ(pictures.QuickBTS[0].Pixels(), before.Pixels());
}

} // namespace
