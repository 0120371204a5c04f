/*
 * Draws a tileset's 8x8 tiles as one sheet and turns pointer positions on its doubled view into
 * tile numbers, and tile numbers into byte offsets. Drawing goes through one pen that the passes
 * hand on, so their order fixes where each tile lands. The pointer code relies on that same
 * layout: it adds the gap to a sheet index to get a tile number, and the result can go to the
 * offset lookup. Nothing is kept between calls except what the caller's buffer and flags hold.
 */
#include "graphics/tile_sheet.h"

#include <algorithm>

#include "core/rom_profile.h"
#include "platform/draw.h"
#include "platform/planar_tile.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;
constexpr int kColoursPerRow = 16;
constexpr int kViewCell = 16; // a tile of the view: the sheet is shown doubled

struct Pen {
    int X = 0;
    int Y = 0;
};

// Draws `count` tiles of `file` from byte `from` at the pen, 16 a row, and sets their flags
// from tile number `firstNumber` on.
void DrawPass(Bitmap32& buffer, TileNotBlankFlags& notBlank, std::span<const uint8_t> file, size_t from,
              int count, int firstNumber, std::span<const uint32_t> colours, Pen& pen) {
    for (int k = 0; k < count; ++k) {
        const size_t at = from + static_cast<size_t>(k) * kPlanarTileBytes;
        // A tile cut by the file's end is decoded from the bytes it has, and one wholly past it
        // from an empty span; testing the start first keeps the subtraction from wrapping.
        const std::span<const uint8_t> bytes =
            at < file.size() ? file.subspan(at, std::min<size_t>(kPlanarTileBytes, file.size() - at))
                             : std::span<const uint8_t>();
        const TilePixels pixels = DecodeTile(bytes, TileFormat::Planar4bpp);
        bool any = false;
        for (int p = 0; p < kTilePixelCount; ++p) {
            const uint8_t v = pixels[static_cast<size_t>(p)];
            any = any || v != 0;
            const uint32_t colour = v < colours.size() ? colours[v] : 0;
            buffer.SetPixel(pen.X + p % kTileSide, pen.Y + p / kTileSide, kOpaque | colour);
        }
        const int number = firstNumber + k;
        // Numbers outside the flag array are still drawn but set no flag.
        if (number >= 0 && number < kTileNotBlankCount) notBlank[static_cast<size_t>(number)] = any;
        pen.X += kTileSide;
        // The pen belongs to the caller, so the next pass starts in the cell after this one's last
        // tile.
        if (pen.X >= kSheetBufferWidth) {
            pen.X = 0;
            pen.Y += kTileSide;
        }
    }
}

} // namespace

int DrawTileSheet(Bitmap32& buffer, TileNotBlankFlags& notBlank, std::span<const uint8_t> ure,
                  std::span<const uint8_t> cre, bool wideTileset, std::span<const uint32_t> palette,
                  int paletteRow) {
    // A buffer that already has this size is not cleared: rows below the last one drawn keep their
    // earlier pixels.
    if (buffer.Width() != kSheetBufferWidth || buffer.Height() != kSheetBufferHeight)
        buffer.Resize(kSheetBufferWidth, kSheetBufferHeight, kOpaque);
    std::array<uint32_t, kColoursPerRow> colours{};
    // A row outside 0-7 is held to the nearest end; row 3 starts at colour 48.
    const size_t first = static_cast<size_t>(std::clamp(paletteRow, 0, 7)) * kColoursPerRow;
    for (size_t v = 0; v < colours.size(); ++v)
        colours[v] = first + v < palette.size() ? palette[first + v] : 0;

    Pen pen;
    DrawPass(buffer, notBlank, ure, 0, 512, 0, colours, pen);
    // Byte $4000 is 512 x 32, so this pass goes on exactly where the first stopped reading.
    DrawPass(buffer, notBlank, ure, kSecondPassByte, wideTileset ? 512 : 64, 512, colours, pen);
    if (!wideTileset) DrawPass(buffer, notBlank, cre, 0, 384, kCreTileStart, colours, pen);
    // Each pass draws a multiple of 16 tiles, so the pen ends at the start of a fresh row: 512 +
    // 64 + 384 = 960 tiles give 60.
    return pen.Y / kTileSide;
}

int SheetScrollMax(int rowsDrawn) {
    return std::max(0, rowsDrawn - kSheetViewRows);
}

SheetPointer SheetPointerAt(int x, int y, int scroll, bool copy16, bool wideTileset) {
    SheetPointer pointer;
    // The index is taken from the point before it is held inside the view.
    pointer.HoverIndex = (y / kViewCell) * kSheetTilesPerRow + x / kViewCell + kSheetTilesPerRow * scroll;
    x = std::clamp(x, 0, kSheetViewWidth - 1);
    y = std::clamp(y, 0, kSheetViewHeight - 1);
    if (copy16) {
        // The 2 x 2 selection stays inside the view.
        x = std::min(x, kSheetViewWidth - 17);
        // In the last column the index steps back with the frame: x = 250 is held to 239, column
        // 14, and index 15 becomes 14, so the frame's right half is still on the sheet.
        if ((pointer.HoverIndex & 15) == 15) --pointer.HoverIndex;
        if (y > kSheetViewHeight - 17) {
            y = kSheetViewHeight - 17;
            pointer.HoverIndex -= kSheetTilesPerRow;
        }
    }
    // This must follow the row step above. Index 576 moved up a row is 560 and needs no gap; with
    // the gap added first it would be 640 - 16 = 624, a number that is not on the sheet.
    if (!wideTileset && pointer.HoverIndex >= kSheetGapStart) pointer.HoverIndex += kSheetGap;
    pointer.FrameLeft = (x / kViewCell) * kViewCell;
    pointer.FrameTop = (y / kViewCell) * kViewCell;
    pointer.FrameSide = copy16 ? 2 * kViewCell : kViewCell;
    return pointer;
}

int SheetPanStep(int row, int anchorRow, int value, int min, int max) {
    // The bar moves against the pointer, one row a call however far the pointer went, and stays
    // put at either limit.
    if (row > anchorRow && value - 1 >= min) return value - 1;
    if (row < anchorRow && value + 1 <= max) return value + 1;
    return value;
}

TileSource QuarterTileSource(int tile, bool wideTileset) {
    // Tile 641 gives offset 32 in the common file; in a wide tileset the same number is offset
    // 20512 of its own file.
    if (!wideTileset && tile >= kCreTileStart)
        return {true, static_cast<int64_t>(tile - kCreTileStart) * kPlanarTileBytes};
    return {false, static_cast<int64_t>(tile) * kPlanarTileBytes};
}

Bitmap32 DrawLargeQuarter(std::span<const uint8_t> tileBytes, std::span<const uint32_t> palette, int row,
                          bool xFlip, bool yFlip) {
    Bitmap32 small(kTileSide, kTileSide, kOpaque);
    const TilePixels pixels = DecodeTile(tileBytes, TileFormat::Planar4bpp);
    const size_t first = static_cast<size_t>(std::clamp(row, 0, 7)) * kColoursPerRow;
    for (int p = 0; p < kTilePixelCount; ++p) {
        const size_t index = first + pixels[static_cast<size_t>(p)];
        small.SetPixel(p % kTileSide, p / kTileSide, kOpaque | (index < palette.size() ? palette[index] : 0));
    }
    Bitmap32 large(kLargeQuarterSide, kLargeQuarterSide, kOpaque);
    for (int y = 0; y < kLargeQuarterSide; ++y)
        for (int x = 0; x < kLargeQuarterSide; ++x) {
            // Each tile pixel covers 6 x 6. The flip mirrors the large coordinate before scaling:
            // x = 0 becomes 47 and reads column 47 x 8 / 48 = 7.
            const int sx = (xFlip ? kLargeQuarterSide - 1 - x : x) * kTileSide / kLargeQuarterSide;
            const int sy = (yFlip ? kLargeQuarterSide - 1 - y : y) * kTileSide / kLargeQuarterSide;
            large.SetPixel(x, y, small.Pixel(sx, sy));
        }
    return large;
}

bool Area6Mode(int areaIndex, uint8_t romVariantByte) {
    return areaIndex == 6 && romVariantByte != kVariantLayoutByte;
}
