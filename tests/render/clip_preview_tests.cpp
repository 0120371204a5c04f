/*
 * Checks how a clipboard clip becomes a small preview picture made of 14 x 14 pixel cells. The
 * helpers build a slot and a table picture whose pixels carry their own coordinates, so expected
 * pixels are worked out from a position or compared with an earlier drawing. Drawing comes first
 * in each test because it fills both the shown picture and its buffer. Flipping then rebuilds the
 * shown picture from the buffer, while marking paints switched-off cells onto the shown picture
 * only.
 */
#include <gtest/gtest.h>

#include "render/clip_preview.h"

namespace {

// A picker picture whose every pixel names its place at table size 16, so a drawn pixel tells
// which block and which source pixel it came from. At table size 32 each pixel is doubled.
uint32_t PickerPixel(int x16, int y16) {
    // Both coordinates run from 0 to 511, so y fits in the low ten bits and x above it stays clear
    // of the alpha byte: no two places share a colour.
    return 0xFF000000u | (static_cast<uint32_t>(x16) << 10) | static_cast<uint32_t>(y16);
}

// The table is 32 blocks wide and 32 high, so block b sits at column b % 32, row b / 32. A size
// below 16 would make scale 0 and divide by zero.
Bitmap32 Picker(int tableTileSize) {
    const int side = 32 * tableTileSize;
    Bitmap32 picture(side, side);
    const int scale = tableTileSize / 16;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.SetPixel(x, y, PickerPixel(x / scale, y / scale));
    return picture;
}

// The source pixel at 16 x 16 block size that preview pixel i (0-13) of a cell shows.
int SourceOf(int i) {
    // Integer division skips two of the 16 source pixels: i = 6 gives 6, i = 7 gives 8 and i = 13
    // gives 14, so 7 and 15 are not shown.
    return i * 16 / 14;
}

ClipboardSlot Clip(int columns, int rows) {
    ClipboardSlot slot;
    slot.ClipPreviewWidth = static_cast<int16_t>(14 * columns);
    slot.ClipPreviewHeight = static_cast<int16_t>(14 * rows);
    slot.ClipMask.fill(0x1234); // whatever a previous clip left
    // The grid is 16 cells wide whatever the clip's size. Each cell holds its own number, so a
    // cell read from the wrong place shows a different block.
    for (int cell = 0; cell < kClipCellCount; ++cell)
        slot.ClipTiles[cell] = LevelTile{static_cast<uint16_t>(cell)};
    return slot;
}

TEST(ClipPreview, A3By2ClipIs42By28WithOnlyItsCellsInUse) {
    ClipboardSlot slot = Clip(3, 2);
    ClipPreviewPictures pictures;
    DrawClipPreview(slot, pictures, Picker(16), 16);
    EXPECT_EQ(pictures.PreviewClip.Width(), 42);
    EXPECT_EQ(pictures.PreviewClip.Height(), 28);
    for (int cell = 0; cell < kClipCellCount; ++cell) {
        // Rows are 16 cells apart, so the second row of a 3-wide clip is 16-18, not 3-5. The
        // remaining words must go from 0x1234 to 0, which shows that the draw writes the whole
        // mask.
        const bool inUse = (cell >= 0 && cell <= 2) || (cell >= 16 && cell <= 18);
        EXPECT_EQ(slot.ClipMask[cell], inUse ? 0xFFFF : 0x0000) << "cell " << cell;
    }
    EXPECT_EQ(pictures.PreviewClipBuffer.Pixels(), pictures.PreviewClip.Pixels());
}

TEST(ClipPreview, CellsAreDrawnFromTheirBlockAndMirroredByTheirFlipBits) {
    struct Case {
        const char* name;
        bool xFlip, yFlip;
    };
    const Case cases[] = {
        {"plain", false, false}, {"x", true, false}, {"y", false, true}, {"both", true, true}};
    for (int tableTileSize : {16, 32}) {
        for (const Case& c : cases) {
            ClipboardSlot slot = Clip(2, 2);
            const uint16_t block = 1023; // the last block: column 31, row 31
            // Cell 17 is column 1, row 1 of the grid, so its drawing starts at pixel 14, 14.
            slot.ClipTiles[17] = LevelTile::Make(block, c.xFlip, c.yFlip, BlockType::Solid);
            ClipPreviewPictures pictures;
            DrawClipPreview(slot, pictures, Picker(tableTileSize), tableTileSize);
            for (int y = 0; y < 14; ++y) {
                for (int x = 0; x < 14; ++x) {
                    // The mirror applies to the 14 preview pixels, before scaling to the source:
                    // with xFlip, x = 0 reads SourceOf(13) = 14, not source pixel 15.
                    const int sx = SourceOf(c.xFlip ? 13 - x : x);
                    const int sy = SourceOf(c.yFlip ? 13 - y : y);
                    ASSERT_EQ(pictures.PreviewClip.Pixel(14 + x, 14 + y),
                              PickerPixel(31 * 16 + sx, 31 * 16 + sy))
                        << c.name << " at table size " << tableTileSize << ", pixel " << x << "," << y;
                }
            }
            // Cell 0 holds block 0, unmirrored.
            EXPECT_EQ(pictures.PreviewClip.Pixel(13, 13), PickerPixel(SourceOf(13), SourceOf(13)));
        }
    }
}

TEST(ClipPreview, FlippingFromTheBufferMirrorsAndRestoresExactly) {
    ClipboardSlot slot = Clip(3, 2);
    ClipPreviewPictures pictures;
    DrawClipPreview(slot, pictures, Picker(16), 16);
    const Bitmap32 drawn = pictures.PreviewClip;

    struct Case {
        bool h, v;
    };
    for (const Case& c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        // Nothing is reset between the cases, yet each result is compared with the first drawing.
        // A flip that started from the shown picture would pile up on the one before.
        FlipClipPreview(pictures, c.h, c.v);
        for (int y = 0; y < 28; ++y)
            for (int x = 0; x < 42; ++x)
                ASSERT_EQ(pictures.PreviewClip.Pixel(x, y), drawn.Pixel(c.h ? 41 - x : x, c.v ? 27 - y : y))
                    << c.h << c.v << " at " << x << "," << y;
    }
    FlipClipPreview(pictures, false, false);
    EXPECT_EQ(pictures.PreviewClip.Pixels(), drawn.Pixels());
}

TEST(ClipPreview, SwitchedOffCellsKeepAOnePixelRim) {
    ClipboardSlot slot = Clip(3, 2);
    ClipPreviewPictures pictures;
    DrawClipPreview(slot, pictures, Picker(16), 16);
    const Bitmap32 drawn = pictures.PreviewClip;
    // The cell is switched off after the draw, because drawing sets the word of each cell in use
    // back to 0xFFFF.
    slot.ClipMask[17] = 0;
    MarkClipMaskedCells(slot, pictures);

    for (int y = 0; y < 28; ++y) {
        for (int x = 0; x < 42; ++x) {
            const int cx = x % 14;
            const int cy = y % 14;
            // Pixels 0 and 13 of the cell in either direction form the rim, which leaves 12 x 12
            // pixels covered.
            const bool covered = x / 14 == 1 && y / 14 == 1 && cx >= 1 && cx <= 12 && cy >= 1 && cy <= 12;
            ASSERT_EQ(pictures.PreviewClip.Pixel(x, y), covered ? kSwitchedOffCellColour : drawn.Pixel(x, y))
                << x << "," << y;
        }
    }
    // The buffer keeps the unmarked picture, so a redraw from it clears the marks.
    FlipClipPreview(pictures, false, false);
    EXPECT_EQ(pictures.PreviewClip.Pixels(), drawn.Pixels());
}

TEST(ClipPreview, DamagedPreviewSizesAreCutToWholeCellsThatFit) {
    struct Case {
        int16_t width, height;
        int16_t expectedWidth, expectedHeight;
    };
    // 1000 is cut to the 16 cells of a grid row (16 * 14 = 224), 30 to two whole cells, and 13 and
    // -14 to none. Each side is cut on its own: height 14 stays 14 beside a width of 0.
    const Case cases[] = {{1000, 30, 224, 28}, {-14, 14, 0, 14}, {13, 224, 0, 224}};
    for (const Case& c : cases) {
        ClipboardSlot slot = Clip(1, 1);
        slot.ClipPreviewWidth = c.width;
        slot.ClipPreviewHeight = c.height;
        ClipPreviewPictures pictures;
        DrawClipPreview(slot, pictures, Picker(16), 16);
        EXPECT_EQ(slot.ClipPreviewWidth, c.expectedWidth) << c.width;
        EXPECT_EQ(slot.ClipPreviewHeight, c.expectedHeight) << c.height;
        EXPECT_EQ(pictures.PreviewClip.Width(), c.expectedWidth);
        EXPECT_EQ(pictures.PreviewClip.Height(), c.expectedHeight);
        int inUse = 0;
        for (uint16_t word : slot.ClipMask)
            inUse += word == kClipCellInUse;
        // For 1000 x 30 this is 16 * 2 = 32 cells; a zero side gives 0, so no cell may stay in
        // use.
        EXPECT_EQ(inUse, (c.expectedWidth / 14) * (c.expectedHeight / 14));
        MarkClipMaskedCells(slot, pictures); // cells past the picture are simply not drawn
    }
}

} // namespace
