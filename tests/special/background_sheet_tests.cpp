// The background editor's sheets, canvas drawing and clipboard paste.
#include <gtest/gtest.h>

#include "core/compression.h"
#include "core/rom_access.h"
#include "special/background_sheets.h"
#include "support/sample_rom.h"

namespace {

BGSheetFamily NumberedFamily(BGSheet sheet, uint8_t tileset, int rows) {
    // Pixel (x, y) of every row picture holds its own position, so a blit's source shows.
    BGSheetFamily family;
    family.Sheet = sheet;
    family.Tileset = tileset;
    for (int p = 0; p < kBGPaletteRows; ++p) {
        family.Rows[static_cast<size_t>(p)].Resize(kBGSheetWidth, 8 * rows);
        for (int y = 0; y < 8 * rows; ++y)
            for (int x = 0; x < kBGSheetWidth; ++x)
                family.Rows[static_cast<size_t>(p)].SetPixel(x, y,
                                                             static_cast<uint32_t>(p << 20 | y << 8 | x));
    }
    return family;
}

TEST(BackgroundSheets, CanvasCellsComeFromTheirRowPictureMirroredByTheirFlips) {
    const BGSheetFamily family = NumberedFamily(BGSheet::Intro4bpp, 0, 64);
    std::array<uint16_t, kBGShownWords> words{};
    words[0] = 0x0A33;      // tile $233, palette row 2
    words[33] = 0xC000 | 5; // tile 5, both flips
    Bitmap32 canvas;
    DrawBGCanvas(canvas, words, family);
    // Tile $233 is sheet row 35, column 3; each source pixel covers 2 x 2 canvas pixels.
    EXPECT_EQ(canvas.Pixel(0, 0), static_cast<uint32_t>(2 << 20 | (8 * 35) << 8 | 24));
    EXPECT_EQ(canvas.Pixel(15, 15), static_cast<uint32_t>(2 << 20 | (8 * 35 + 7) << 8 | 31));
    // Cell 33 at (16, 16): mirrored both ways.
    EXPECT_EQ(canvas.Pixel(16, 16), static_cast<uint32_t>((7) << 8 | (40 + 7)));
    EXPECT_EQ(canvas.Pixel(31, 31), static_cast<uint32_t>(0 << 8 | 40));

    // The roomstate sheet of a tileset with the CRE part: tile 700 is drawn from row 39.
    const BGSheetFamily roomstate = NumberedFamily(BGSheet::Roomstate, 3, 60);
    words = {};
    words[0] = static_cast<uint16_t>((700 & 0xFF) | (700 >> 8) << 8);
    DrawBGCanvas(canvas, words, roomstate);
    EXPECT_EQ(canvas.Pixel(0, 0), static_cast<uint32_t>((8 * 39) << 8 | 8 * (700 & 15)));
    EXPECT_EQ(BGSheetTile(roomstate, 600), 664);
    EXPECT_EQ(BGSheetScrollMax(roomstate, kRoomstateBGType), 37);
    EXPECT_EQ(BGSheetScrollMax(NumberedFamily(BGSheet::Roomstate, 0x1A, 64), kRoomstateBGType), 41);
    EXPECT_EQ(BGSheetScrollMax(family, 2), 0);
}

TEST(BackgroundSheets, PasteTurnsClipCellsIntoFlippedQuartersWithThePriorityBox) {
    // Block $123's four words: TL, TR, BL, BR, each with the priority bit set.
    std::vector<uint8_t> table(8 * 0x400, 0);
    const uint16_t quarters[4] = {0x2111, 0x2222, 0x2333, 0x2444};
    for (int q = 0; q < 4; ++q) {
        table[8 * 0x123 + 2 * q] = static_cast<uint8_t>(quarters[q] & 0xFF);
        table[8 * 0x123 + 2 * q + 1] = static_cast<uint8_t>(quarters[q] >> 8);
    }
    ClipboardSlot clip;
    clip.ClipTiles[ClipCellIndex(1, 0)] = LevelTile::Make(0x123, true, false, BlockType{});
    clip.ClipMask[ClipCellIndex(1, 0)] = kClipCellInUse;
    clip.ClipTiles[ClipCellIndex(0, 1)] = LevelTile::Make(0x123, false, true, BlockType{});
    clip.ClipMask[ClipCellIndex(0, 1)] = kClipCellOff; // masked off
    std::array<uint16_t, kBGShownWords> words{};
    words.fill(0x7777);
    PasteClipIntoBG(words, clip, table, false);
    EXPECT_EQ(words[2], 0x2222 ^ 0x4000 ^ 0x2000);
    EXPECT_EQ(words[3], 0x2111 ^ 0x4000 ^ 0x2000);
    EXPECT_EQ(words[34], 0x2444 ^ 0x4000 ^ 0x2000);
    EXPECT_EQ(words[35], 0x2333 ^ 0x4000 ^ 0x2000);
    for (int k : {0, 1, 32, 33, 64, 65, 96, 97})
        EXPECT_EQ(words[static_cast<size_t>(k)], 0x7777) << k;

    // Both flips swap diagonally; the priority box sets bit 13.
    clip.ClipTiles[ClipCellIndex(1, 0)] = LevelTile::Make(0x123, true, true, BlockType{});
    PasteClipIntoBG(words, clip, table, true);
    EXPECT_EQ(words[2], 0x2444 ^ 0xC000);
    EXPECT_EQ(words[35], 0x2111 ^ 0xC000);
}

TEST(BackgroundSheets, MapSheetColoursFollowTheLayout) {
    for (bool variant : {false, true}) {
        SampleRom rom;
        rom.SetVariantLayout(variant);
        std::vector<uint8_t> tile(32, 0);
        tile[0] = 0x80; // pixel (0, 0) of tile 0 has colour 1
        rom.Place(0x1B0000, tile, "map sheet");
        rom.Place(0x1B7002, std::vector<uint8_t>{0x1F, 0x00}, "map colour");     // red
        rom.Place(0x1B7E02, std::vector<uint8_t>{0xE0, 0x03}, "'?' map colour"); // green
        const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), 1);
        const CompressionSession session(reader);
        const BGSheetFamily family = DrawFixedBGSheet(BGSheet::Map4bpp, reader, session);
        EXPECT_EQ(family.TileRows(), 48);
        EXPECT_EQ(family.Rows[0].Pixel(0, 0) & 0xFFFFFF, variant ? 0x00FF00u : 0xFF0000u);
        EXPECT_EQ(family.Rows[0].Pixel(1, 0), 0u); // colour 0 is black
    }
}

} // namespace
