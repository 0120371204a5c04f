/*
 * Verifies the special BTS icons in three steps: the table that maps an index to copy rectangles,
 * the sheet those rectangles read from, and the drawing that scales the copies and frames the
 * block. Source rectangles stay in 16-pixel sheet units, while destinations grow with the tile
 * size. The drawing tests build the real sheet and compare canvas pixels with it, so they hold
 * whatever the pictures look like.
 */
#include <gtest/gtest.h>

#include <set>

#include "render/special_bts_icons.h"

namespace {

TEST(SpecialBtsIcons, CopiesFollowTheIndexTable) {
    const int s = 16, x = 100, y = 200;
    const PixelRect one{x, y, s, s}, right{x + s, y, s, s}, below{x, y + s, s, s}, corner{x + s, y + s, s, s};
    const PixelRect speckled{16, 32, 16, 16}, bubbled{80, 16, 16, 16};
    // Indexes 10 to 12 copy one large picture, whereas 14 to 16 and 18 to 20 repeat a single cell
    // over the block. Order counts in the comparison: origin, right, below, corner. An index
    // outside 0 to 20 yields an empty list and not an error.
    const struct {
        int index;
        std::vector<IconCopy> copies;
    } cases[] = {
        {0, {{{0, 0, 16, 16}, one}}},
        {4, {{{64, 0, 16, 16}, one}}},
        {8, {{{128, 0, 16, 16}, one}}},
        {9, {{{0, 32, 16, 16}, one}}},
        {10, {{{0, 16, 32, 16}, {x, y, 2 * s, s}}}},
        {11, {{{32, 16, 16, 32}, {x, y, s, 2 * s}}}},
        {12, {{{48, 16, 32, 32}, {x, y, 2 * s, 2 * s}}}},
        {13, {{speckled, one}}},
        {14, {{speckled, one}, {speckled, right}}},
        {15, {{speckled, one}, {speckled, below}}},
        {16, {{speckled, one}, {speckled, right}, {speckled, below}, {speckled, corner}}},
        {17, {{bubbled, one}}},
        {18, {{bubbled, one}, {bubbled, right}}},
        {19, {{bubbled, one}, {bubbled, below}}},
        {20, {{bubbled, one}, {bubbled, right}, {bubbled, below}, {bubbled, corner}}},
        {-1, {}},
        {21, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SpecialBtsIconCopies(c.index, s, x, y), c.copies) << c.index;
    for (int index = 0; index <= 8; ++index)
        EXPECT_EQ(SpecialBtsIconCopies(index, s, x, y).at(0).Source, (PixelRect{16 * index, 0, 16, 16}));
    EXPECT_EQ(SpecialBtsIconCopies(12, 48, 0, 0).at(0).Dest, (PixelRect{0, 0, 96, 96}));
}

TEST(SpecialBtsIcons, TheSheetHasAPictureInEveryCellItNames) {
    const Bitmap32 sheet = BuildSpecialBtsIconSheet();
    ASSERT_EQ(sheet.Width(), 208);
    ASSERT_EQ(sheet.Height(), 48);
    const auto cell = [&](int cx, int cy) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(sheet.Pixel(cx + x, cy + y));
        return pixels;
    };
    const std::vector<uint32_t> empty = cell(96, 32); // a cell the table does not name
    std::set<std::vector<uint32_t>> distinct;
    // The 13 cells of the top row and the 9 listed below must all differ, hence 22 distinct
    // pictures. A cell drawn twice would shrink the set even though it is not empty.
    for (int i = 0; i < 13; ++i) {
        EXPECT_NE(cell(16 * i, 0), empty) << i;
        distinct.insert(cell(16 * i, 0));
    }
    for (const auto& [cx, cy] :
         {std::pair{0, 16}, {16, 16}, {32, 16}, {32, 32}, {48, 16}, {64, 32}, {80, 16}, {0, 32}, {16, 32}}) {
        EXPECT_NE(cell(cx, cy), empty) << cx << "," << cy;
        distinct.insert(cell(cx, cy));
    }
    EXPECT_EQ(distinct.size(), 22u);
    for (uint32_t pixel : sheet.Pixels())
        ASSERT_EQ(pixel >> 24, 0xFFu);
}

class SpecialBtsIconDrawTest : public ::testing::Test {
  protected:
    Bitmap32 sheet = BuildSpecialBtsIconSheet();
    Bitmap32 canvas{200, 200, 0xFF000000};
};

TEST_F(SpecialBtsIconDrawTest, FramesTheBlockWhetherOrNotIconsAreShown) {
    bool drawn = false;
    // The block is 2 x 1 tiles of 16 pixels at (32, 48), so the red frame spans (32, 48) to (63,
    // 63) and the second frame lies one pixel inside it.
    DrawSpecialBtsIcon(canvas, sheet, 16, false, 32, 48, 2, 1, true, false, 4, drawn);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(canvas.Pixel(32, 48), kIconRedFrame);
    EXPECT_EQ(canvas.Pixel(63, 63), kIconRedFrame); // 2 x 1 tiles: the frame follows the block
    EXPECT_EQ(canvas.Pixel(33, 49), kIconYellowFrame);
    EXPECT_EQ(canvas.Pixel(62, 62), kIconYellowFrame);
    EXPECT_EQ(canvas.Pixel(40, 56), 0xFF000000u); // no icon inside

    DrawSpecialBtsIcon(canvas, sheet, 16, false, 32, 48, 2, 1, true, true, 4, drawn);
    EXPECT_EQ(canvas.Pixel(33, 49), kIconCyanFrame); // cyan over yellow

    // Preset to true so that the check proves the call writes false, and does not merely leave the
    // flag untouched.
    drawn = true;
    DrawSpecialBtsIcon(canvas, sheet, 16, true, 100, 100, 1, 1, false, false, -1, drawn);
    EXPECT_FALSE(drawn); // a frame-only call with icons on reports no icon
    EXPECT_EQ(canvas.Pixel(100, 100), kIconRedFrame);
    EXPECT_EQ(canvas.Pixel(108, 108), 0xFF000000u);
}

TEST_F(SpecialBtsIconDrawTest, ScalesTheIconToTheTileSize) {
    for (int s : {8, 16, 24, 48}) {
        SCOPED_TRACE(s);
        // A clean canvas for each size keeps pixels of the previous, differently scaled icon out
        // of the comparison.
        canvas.Fill(0xFF000000);
        bool drawn = false;
        // Index 7 reads from x 112. Scaling truncates: at 24 pixels, canvas x 5 shows source
        // column 5 * 16 / 24 = 3. The outermost pixels are left out below because the red frame
        // covers them.
        DrawSpecialBtsIcon(canvas, sheet, s, true, 0, 0, 1, 1, false, false, 7, drawn);
        EXPECT_TRUE(drawn);
        // Inside the frame each canvas pixel shows the nearest sheet pixel of cell (112, 0).
        for (int y = 1; y < s - 1; ++y)
            for (int x = 1; x < s - 1; ++x)
                ASSERT_EQ(canvas.Pixel(x, y), sheet.Pixel(112 + x * 16 / s, y * 16 / s)) << x << "," << y;
    }
    // Index 12 at 48 px covers 96 x 96 pixels; the frame follows the 1 x 1 block asked for.
    Bitmap32 big(120, 120, 0xFF000000);
    bool drawn = false;
    DrawSpecialBtsIcon(big, sheet, 48, true, 0, 0, 1, 1, false, false, 12, drawn);
    // 95 * 16 / 48 is 31, so the last pixel comes from (48 + 31, 16 + 31). The red pixel at (47,
    // 20) lies within the icon's area, which shows that the frame is drawn over the icon.
    EXPECT_EQ(big.Pixel(95, 95), sheet.Pixel(79, 47));
    EXPECT_EQ(big.Pixel(96, 96), 0xFF000000u);
    EXPECT_EQ(big.Pixel(47, 20), kIconRedFrame);
}

} // namespace
