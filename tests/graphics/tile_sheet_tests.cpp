// The tileset editor's tile sheet without its window: the three passes, the blank flags, the
// pointer with its clamps and gap, the pan and the large quarter view.
#include <gtest/gtest.h>

#include "graphics/tile_sheet.h"
#include "platform/planar_tile.h"
#include "support/tile_encoding.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

// `count` tiles whose pixels are all `value`, except that tile k gets value (k + base) % 16 when
// value is negative.
std::vector<uint8_t> Tiles(int count, int value, int base = 0) {
    std::vector<uint8_t> bytes;
    for (int k = 0; k < count; ++k) {
        TilePixels pixels{};
        pixels.fill(static_cast<uint8_t>(value < 0 ? (k + base) % 16 : value));
        const std::vector<uint8_t> tile = EncodeTile(pixels, TileFormat::Planar4bpp);
        bytes.insert(bytes.end(), tile.begin(), tile.end());
    }
    return bytes;
}

std::vector<uint32_t> Palette() {
    std::vector<uint32_t> palette(129);
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint32_t>(0x010101 * i);
    return palette;
}

// The colour of the buffer's tile at sheet index n.
uint32_t SheetTile(const Bitmap32& buffer, int n) {
    return buffer.Pixel((n % 16) * 8 + 3, (n / 16) * 8 + 3);
}

TEST(TileSheet, AnOrdinaryTilesetHasSixtyRowsFromBothFiles) {
    std::vector<uint8_t> ure = Tiles(576, -1, 1); // tile k has value (k + 1) % 16
    const std::vector<uint8_t> cre = Tiles(384, 5);
    Bitmap32 buffer;
    TileNotBlankFlags flags{};
    for (int t = 576; t < 640; ++t)
        flags[static_cast<size_t>(t)] = true; // never on the sheet: kept
    const int rows = DrawTileSheet(buffer, flags, ure, cre, false, Palette(), 0);
    EXPECT_EQ(rows, 60);
    EXPECT_EQ(SheetScrollMax(rows), 30);
    EXPECT_EQ(buffer.Width(), 128);
    EXPECT_EQ(buffer.Height(), 1024);
    EXPECT_EQ(SheetTile(buffer, 1), kOpaque | Palette()[2]);
    EXPECT_EQ(SheetTile(buffer, 575), kOpaque | Palette()[(575 + 1) % 16]);
    EXPECT_EQ(SheetTile(buffer, 576), kOpaque | Palette()[5]); // cre tile 0 = tile 640
    // Tiles whose pixels are all 0 (k = 15, 31, ...) are blank; colour 0 is drawn all the same.
    EXPECT_FALSE(flags[15]);
    EXPECT_EQ(SheetTile(buffer, 15), kOpaque | Palette()[0]);
    EXPECT_TRUE(flags[16]);
    EXPECT_TRUE(flags[640]);
    EXPECT_TRUE(flags[1023]);
    for (int t = 576; t < 640; ++t)
        EXPECT_TRUE(flags[static_cast<size_t>(t)]) << t;
}

TEST(TileSheet, TilesetOneAHasSixtyFourRowsFromItsOwnFile) {
    std::vector<uint8_t> ure = Tiles(1024, -1);
    Bitmap32 buffer;
    TileNotBlankFlags flags{};
    flags.fill(true);
    const int rows = DrawTileSheet(buffer, flags, ure, Tiles(384, 9), true, Palette(), 0);
    EXPECT_EQ(rows, 64);
    EXPECT_EQ(SheetScrollMax(rows), 34);
    // Index 600 is tile 600 of the file, never a common tile.
    EXPECT_EQ(SheetTile(buffer, 600), kOpaque | Palette()[600 % 16]);
    EXPECT_FALSE(flags[608]); // 608 % 16 == 0: blank, and drawn as a tile of its own
    EXPECT_FALSE(flags[1024 - 16]);
}

TEST(TileSheet, MissingOrShortFilesDrawZeroBytesAndRowSevenUsesItsColours) {
    Bitmap32 buffer;
    TileNotBlankFlags flags{};
    flags.fill(true);
    const int rows = DrawTileSheet(buffer, flags, Tiles(10, 3), {}, false, Palette(), 7);
    EXPECT_EQ(rows, 60);
    EXPECT_EQ(SheetTile(buffer, 0), kOpaque | Palette()[112 + 3]);
    EXPECT_EQ(SheetTile(buffer, 10), kOpaque | Palette()[112]);
    EXPECT_TRUE(flags[9]);
    EXPECT_FALSE(flags[10]);
    EXPECT_FALSE(flags[700]);
    EXPECT_TRUE(flags[600]);
}

TEST(TileSheet, ThePointerSkipsTheGapAndKeepsTheSixteenFrameInView) {
    // Sheet index 576 (row 36) seen at scroll 10 in view row 26.
    SheetPointer p = SheetPointerAt(5, 26 * 16 + 5, 10, false, false);
    EXPECT_EQ(p.HoverIndex, 640);
    EXPECT_EQ(SheetPointerAt(5, 26 * 16 + 5, 10, false, true).HoverIndex, 576);
    EXPECT_EQ(SheetPointerAt(20, 5, 0, false, false).HoverIndex, 1);

    // "Copy 16x16 Tilesheet": column 15 of row 3.
    p = SheetPointerAt(15 * 16 + 8, 3 * 16 + 8, 0, true, false);
    EXPECT_EQ(p.HoverIndex, 62);
    EXPECT_EQ(p.FrameLeft, 14 * 16);
    EXPECT_EQ(p.FrameTop, 3 * 16);
    EXPECT_EQ(p.FrameSide, 32);
    // In the last visible row both move up one row.
    p = SheetPointerAt(40, 29 * 16 + 8, 0, true, false);
    EXPECT_EQ(p.HoverIndex, 28 * 16 + 2);
    EXPECT_EQ(p.FrameTop, 28 * 16);
    // Past the view the frame is held inside it.
    p = SheetPointerAt(400, 600, 0, false, false);
    EXPECT_EQ(p.FrameLeft, 240);
    EXPECT_EQ(p.FrameTop, 464);
}

TEST(TileSheet, APanFollowsThePointerOneRowAtATime) {
    EXPECT_EQ(SheetPanStep(5, 3, 0, 0, 30), 0); // moving down at 0 stays at 0
    EXPECT_EQ(SheetPanStep(5, 3, 4, 0, 30), 3);
    EXPECT_EQ(SheetPanStep(2, 3, 4, 0, 30), 5);
    EXPECT_EQ(SheetPanStep(2, 3, 30, 0, 30), 30);
    EXPECT_EQ(SheetPanStep(3, 3, 4, 0, 30), 4);
}

TEST(TileSheet, TheQuarterViewReadsItsTileAndMirrors) {
    EXPECT_FALSE(QuarterTileSource(639, false).FromCre);
    const TileSource common = QuarterTileSource(700, false);
    EXPECT_TRUE(common.FromCre);
    EXPECT_EQ(common.Offset, 60 * 32);
    const TileSource own = QuarterTileSource(700, true);
    EXPECT_FALSE(own.FromCre);
    EXPECT_EQ(own.Offset, 700 * 32);

    // A tile whose left column is value 1 and the rest 0.
    TilePixels pixels{};
    for (int row = 0; row < 8; ++row)
        pixels[static_cast<size_t>(row * 8)] = 1;
    pixels[7 * 8 + 7] = 2; // bottom-right
    const std::vector<uint8_t> tile = EncodeTile(pixels, TileFormat::Planar4bpp);
    const std::vector<uint32_t> palette = Palette();
    const Bitmap32 plain = DrawLargeQuarter(tile, palette, 1, false, false);
    ASSERT_EQ(plain.Width(), 48);
    EXPECT_EQ(plain.Pixel(0, 0), kOpaque | palette[17]);
    EXPECT_EQ(plain.Pixel(47, 0), kOpaque | palette[16]);
    EXPECT_EQ(plain.Pixel(47, 47), kOpaque | palette[18]);
    const Bitmap32 mirrored = DrawLargeQuarter(tile, palette, 1, true, true);
    EXPECT_EQ(mirrored.Pixel(47, 47), kOpaque | palette[17]);
    EXPECT_EQ(mirrored.Pixel(0, 0), kOpaque | palette[18]);
    EXPECT_EQ(mirrored.Pixel(0, 47), kOpaque | palette[16]);
}

TEST(TileSheet, AreaSixModeNeedsAreaSixOnAnUsualRom) {
    EXPECT_TRUE(Area6Mode(6, 0));
    EXPECT_FALSE(Area6Mode(6, '?'));
    EXPECT_FALSE(Area6Mode(5, 0));
}

} // namespace
