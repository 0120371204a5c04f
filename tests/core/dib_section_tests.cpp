/*
 * Checks a 32-bit bitmap holder whose pixel memory starts with the bottom row, and a ripper that
 * turns raw tile bytes from a file into 8x8 tiles it can paint. Several bitmap tests first give
 * each pixel a value computed from its picture position, so after a render or flip the value tells
 * where the pixel came from. Rows reached through DIBSectionBitsPtr count from the bottom, while
 * PicturePixel and the targets of Render count from the top. The ripper needs a palette and a tile
 * table before it paints: its fixture sets the palette, and each painting test builds the table.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/cDIBSection.h"
#include "platform/planar_tile.h"
#include "platform/snes_colour.h"
#include "support/dib_pictures.h"
#include "support/temp_folder.h"
#include "support/tile_encoding.h"
#include "support/tile_ripper.h"

namespace {

// Differs from black and from every position value used here, the largest being 159 * 1000 + 7 + 1
// = 159008, so an untouched pixel can be recognised.
constexpr uint32_t kBackground = 0x445566;

// A picture whose pixel names its own position.
uint32_t PositionValue(int x, int y) {
    // The added 1 keeps position (0, 0) apart from black. Values stay unique for pictures up to
    // 1000 pixels wide: (3, 128) gives 128004.
    return static_cast<uint32_t>(y * 1000 + x + 1);
}

// The bitmap must already exist, as the pointer is null without one. In a picture 4 rows high,
// picture row 0 goes to memory row 3.
void PaintPositions(cDIBSection& dib) {
    Bitmap32& memory = *dib.DIBSectionBitsPtr();
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x)
            memory.SetPixel(x, dib.Height() - 1 - y, PositionValue(x, y)); // bottom row first
}

TEST(cDIBSection, CreateMakesABlackBitmapAndReplacesTheOldOne) {
    cDIBSection dib;
    EXPECT_FALSE(dib.HasBitmap());
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    ASSERT_TRUE(dib.Create(5, 3));
    // Fills the old bitmap with nonzero values, so anything carried over into the next one would
    // spoil the count of black pixels.
    PaintPositions(dib);
    ASSERT_TRUE(dib.Create(4, 6));
    EXPECT_EQ(dib.Width(), 4);
    EXPECT_EQ(dib.Height(), 6);
    const Bitmap32& memory = *dib.DIBSectionBitsPtr();
    EXPECT_EQ(memory.Width(), 4);
    EXPECT_EQ(std::count(memory.Pixels().begin(), memory.Pixels().end(), 0u), 24);
    // A new bitmap of the same size or smaller is all black too, whatever its storage held.
    for (const auto& [width, height] : {std::pair{4, 6}, std::pair{2, 2}}) {
        PaintPositions(dib);
        ASSERT_TRUE(dib.Create(width, height));
        const Bitmap32& again = *dib.DIBSectionBitsPtr();
        EXPECT_EQ(again.Width(), width);
        EXPECT_EQ(again.Height(), height);
        EXPECT_EQ(std::count(again.Pixels().begin(), again.Pixels().end(), 0u), width * height);
    }
}

// A refused size still frees the bitmap that was there and is still recorded, even -1. Width and
// Height therefore do not show that a bitmap exists; HasBitmap does.
TEST(cDIBSection, CreateRefusesImpossibleSizes) {
    const struct { int width, height; } cases[] = {{0, 5}, {5, 0}, {-1, 4}, {cDIBSection::kMaxSide + 1, 1}};
    for (const auto& c : cases) {
        cDIBSection dib;
        ASSERT_TRUE(dib.Create(2, 2));
        EXPECT_FALSE(dib.Create(c.width, c.height));
        EXPECT_FALSE(dib.HasBitmap()) << "the old bitmap is freed";
        EXPECT_EQ(dib.Width(), c.width);
    }
}

TEST(cDIBSection, PixelMemoryStartsWithTheBottomRow) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(3, 4));
    // Memory row 0 is the bottom of a picture 4 rows high, so this pixel appears at picture row 3.
    dib.DIBSectionBitsPtr()->SetPixel(1, 0, 7);
    EXPECT_EQ(PicturePixel(dib, 1, 3), 7u);
    EXPECT_EQ(PicturePixel(dib, 1, 0), 0u);
    EXPECT_EQ(PicturePixel(dib, 9, 9), 0u);
}

TEST(cDIBSection, RenderCopiesTheWholeBitmapOrAShiftedPart) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(8, 160));
    PaintPositions(dib);

    Bitmap32 whole(10, 170, kBackground);
    // The arguments after the target are its x and y, the width and height to copy, and the source
    // x and y. A size of -1 stands for the bitmap's full size.
    dib.Render(whole, 0, 0, -1, -1, 0, 0);
    EXPECT_EQ(whole.Pixel(0, 0), PositionValue(0, 0));
    EXPECT_EQ(whole.Pixel(7, 159), PositionValue(7, 159));
    EXPECT_EQ(whole.Pixel(8, 0), kBackground);
    EXPECT_EQ(whole.Pixel(0, 160), kBackground);

    Bitmap32 shifted(8, 160, kBackground);
    // Picture row 128 lands on target row 0 and row 159 on row 31. From row 32 on there is no
    // source left, so the background must remain.
    dib.Render(shifted, 0, -128, -1, -1, 0, 0); // the first 128 rows fall outside
    EXPECT_EQ(shifted.Pixel(3, 0), PositionValue(3, 128));
    EXPECT_EQ(shifted.Pixel(3, 31), PositionValue(3, 159));
    EXPECT_EQ(shifted.Pixel(3, 32), kBackground);

    Bitmap32 part(4, 4, kBackground);
    dib.Render(part, 1, 1, 2, 2, 5, 10);
    EXPECT_EQ(part.Pixel(1, 1), PositionValue(5, 10));
    EXPECT_EQ(part.Pixel(2, 2), PositionValue(6, 11));
    EXPECT_EQ(part.Pixel(3, 3), kBackground);
}

TEST(cDIBSection, FlipsMirrorAndTwoFlipsRestore) {
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(5, 4));
    PaintPositions(dib);
    const std::vector<uint32_t> original = dib.DIBSectionBitsPtr()->Pixels();

    // With 4 rows, row y trades places with row 3 - y; MirrorPicture does the same for columns,
    // with x and 4 - x. Comparing the raw memory after the second flip covers every pixel, not
    // just the sampled ones.
    dib.VFlip();
    EXPECT_EQ(PicturePixel(dib, 2, 0), PositionValue(2, 3));
    EXPECT_EQ(PicturePixel(dib, 2, 3), PositionValue(2, 0));
    dib.VFlip();
    EXPECT_EQ(dib.DIBSectionBitsPtr()->Pixels(), original);

    MirrorPicture(dib);
    EXPECT_EQ(PicturePixel(dib, 0, 1), PositionValue(4, 1));
    MirrorPicture(dib);
    EXPECT_EQ(dib.DIBSectionBitsPtr()->Pixels(), original);
}

TEST(cDIBSection, RenderedTilesStandUprightAfterTheFlip) {
    // A renderer writes the pixel memory from its first row; the flip turns the picture upright
    // with the tile drawn at (8, 0) at picture position (8, 0).
    TilePixels pixels{};
    pixels[0] = 1;     // top-left
    pixels[7 * 8] = 2; // bottom-left
    const PixelMap map(EncodeTile(pixels, TileFormat::Planar4bpp), TileFormat::Planar4bpp, 1);
    const std::vector<uint32_t> palette = {0, 0x111111, 0x222222};
    cDIBSection dib;
    ASSERT_TRUE(dib.Create(32, 16));
    // The tile's top line is written to memory row 0, which is picture row 15 in a bitmap 16 rows
    // high. VFlip moves it to picture row 0, and the tile's last line to row 7.
    Render8x8(*dib.DIBSectionBitsPtr(), 8, 0, map, palette, MakeTilemapEntry(0, 0));
    dib.VFlip();
    EXPECT_EQ(PicturePixel(dib, 8, 0), 0x111111u);
    EXPECT_EQ(PicturePixel(dib, 8, 7), 0x222222u);
}

TEST(cDIBSection, CleanUpFreesTheBitmapAndKeepsTheSize) {
    cDIBSection dib;
    dib.CleanUp(); // nothing to free
    EXPECT_FALSE(dib.HasBitmap());
    ASSERT_TRUE(dib.Create(6, 2));
    dib.CleanUp();
    EXPECT_FALSE(dib.HasBitmap());
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    EXPECT_EQ(dib.Width(), 6);
    EXPECT_EQ(dib.Height(), 2);
    Bitmap32 dest(2, 2, kBackground);
    // Without a bitmap, Render and VFlip must do nothing, even though the remembered size is still
    // 6 by 2.
    dib.Render(dest, 0, 0);
    dib.VFlip();
    EXPECT_EQ(dest.Pixel(0, 0), kBackground);
}

// ---------------------------------------------------------------- the ripper

class TileRipperTest : public ::testing::Test {
  protected:
    // Tile 0 blank, tile 1 with value 9 at (2, 3), tile 2 cut off after 8 bytes (rows 0-3 of
    // planes 0 and 1 only).
    void SetUp() override {
        TilePixels marked{};
        marked[3 * 8 + 2] = 9;
        TilePixels full{};
        full.fill(15);
        // A 4bpp tile takes 32 bytes, so these zeros are tile 0. The finished file holds 32 + 32 +
        // 8 = 72 bytes.
        std::vector<uint8_t> bytes(32, 0);
        const std::vector<uint8_t> tile1 = EncodeTile(marked, TileFormat::Planar4bpp);
        const std::vector<uint8_t> tile2 = EncodeTile(full, TileFormat::Planar4bpp);
        bytes.insert(bytes.end(), tile1.begin(), tile1.end());
        bytes.insert(bytes.end(), tile2.begin(), tile2.begin() + 8);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Eight rows of 16 colours, all distinct and none black. Entry 41, row 2 and column 9, is
        // 0x060000 + 9 + 0x100 = 0x060109.
        for (int i = 0; i < 128; ++i)
            palette[i] = 0x030000u * static_cast<uint32_t>(i / 16) + static_cast<uint32_t>(i % 16) + 0x100;
        // Row 2 covers display entries 32 to 47, which is why the tests expect palette[32 +
        // value].
        ripper.CreatePalette(palette, 2);
    }
    // Declared before file, whose initialiser uses it; members are initialised in the order of
    // declaration.
    TempFolder folder;
    std::string file = (folder / "sheet.gfx").string();
    std::vector<uint32_t> palette = std::vector<uint32_t>(128);
    TileRipper ripper;
    Bitmap32 sheet{32, 8, kBackground};
};

TEST_F(TileRipperTest, ReportsBlankAndNonBlankTiles) {
    ASSERT_TRUE(ripper.CreateMetaTable(file, 0, 3).ok);
    EXPECT_EQ(ripper.TileTable().size(), 3u * 64);
    // The result tells whether the tile has any nonzero pixel, not whether it was drawn: blank
    // tiles are painted too, as the pixel checks below show. The numbers after the target are the
    // tile, the palette row and the target x and y.
    EXPECT_FALSE(ripper.RenderToDC(sheet, 0, 0, 0, 0));
    EXPECT_TRUE(ripper.RenderToDC(sheet, 1, 0, 8, 0));
    EXPECT_TRUE(ripper.RenderToDC(sheet, 2, 0, 16, 0));
    EXPECT_FALSE(ripper.RenderToDC(sheet, 3, 0, 24, 0)) << "a tile past the table is blank";

    EXPECT_EQ(sheet.Pixel(5, 5), palette[32]) << "value 0 is painted with palette entry 0";
    EXPECT_EQ(sheet.Pixel(8 + 2, 3), palette[32 + 9]);
    // The full tile was encoded with value 15, but only planes 0 and 1 are in the file for this
    // row, leaving 1 + 2 = 3.
    EXPECT_EQ(sheet.Pixel(16, 3), palette[32 + 3]) << "planes 2 and 3 lie past the file";
    EXPECT_EQ(sheet.Pixel(16, 4), palette[32]) << "rows past the file are 0";
    EXPECT_EQ(sheet.Pixel(31, 7), palette[32]);
}

TEST_F(TileRipperTest, OffsetSelectsTheFirstTile) {
    // Skipping 32 bytes makes the marked tile the first, with its 9 at index 3 * 8 + 2 = 26. With
    // -32 the file's blank tile 0 becomes the second, so index 64 + 26 holds 0.
    ASSERT_TRUE(ripper.CreateMetaTable(file, 32, 1).ok);
    EXPECT_EQ(ripper.TileTable()[3 * 8 + 2], 9);
    ASSERT_TRUE(ripper.CreateMetaTable(file, -32, 2).ok) << "bytes before the file count as 0";
    EXPECT_EQ(ripper.TileTable()[64 + 3 * 8 + 2], 0);
}

TEST_F(TileRipperTest, RefusalsKeepTheOldTable) {
    ASSERT_TRUE(ripper.CreateMetaTable(file, 0, 2).ok);
    const std::vector<uint8_t> before = ripper.TileTable();

    const std::string missing = (folder / "none.gfx").string();
    const WriteStatus notFound = ripper.CreateMetaTable(missing, 0, 4);
    EXPECT_FALSE(notFound.ok);
    EXPECT_EQ(notFound.message, "File not found [" + missing + "]");
    // The message says 0 tiles for a negative count as well.
    for (int count : {0, -5}) {
        const WriteStatus none = ripper.CreateMetaTable(file, 0, count);
        EXPECT_FALSE(none.ok);
        EXPECT_EQ(none.message, "Can't rip 0 tiles.");
    }
    EXPECT_EQ(ripper.TileTable(), before);
}

TEST_F(TileRipperTest, PaletteComesFromOneRowOfTheDisplayPalette) {
    EXPECT_EQ(ripper.RipperPalette()[0], WindowsColourFromLibraryRgb(palette[32]));
    EXPECT_EQ(ripper.RipperPalette()[15], WindowsColourFromLibraryRgb(palette[47]));
    ripper.CreatePalette(palette, 7);
    EXPECT_EQ(ripper.RipperPalette()[15], WindowsColourFromLibraryRgb(palette[127]));
    // Row 1 starts at entry 16, so of 20 colours only 16 to 19 exist and fill the first four
    // places. The conversion swaps red and blue, turning 0x123456 into 0x563412.
    ripper.CreatePalette(std::vector<uint32_t>(20, 0x123456), 1);
    EXPECT_EQ(ripper.RipperPalette()[3], 0x563412u);
    EXPECT_EQ(ripper.RipperPalette()[4], 0u) << "past the palette: black";

    ASSERT_TRUE(ripper.CreateMetaTable(file, 0, 2).ok);
    // The sheet was filled with a background colour, so reading 0 afterwards shows that a missing
    // palette entry is painted black and not skipped.
    ripper.RenderToDC(sheet, 1, 1, 0, 0); // palette entries 16 and up do not exist
    EXPECT_EQ(sheet.Pixel(0, 0), 0u);
}

} // namespace
