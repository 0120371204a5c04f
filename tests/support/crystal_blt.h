#pragma once
#include <cstdint>

#include "platform/bitmap32.h"
#include "platform/draw.h"

// The masked block blit the room canvas's drawing is measured against: block n = tileHigh * 256 +
// tileLow of the tileset picture `source` (cells of cellWidth x cellHeight, 32 a row) stretched
// into the rectangle at (x, y), width x height, with StretchBlt's mirroring for negative extents.
// `mask` is the same size as the source: black where a block pixel is drawn, white where it is
// transparent. With `transparent` only the pixels over black mask pixels are drawn.
inline void CrystalBlt(Bitmap32& dest, int x, int y, int width, int height, const Bitmap32& mask,
                       const Bitmap32& source, uint8_t tileLow, uint8_t tileHigh, int cellWidth,
                       int cellHeight, bool transparent) {
    if (cellWidth <= 0 || cellHeight <= 0) return;
    const int block = tileHigh * 256 + tileLow;
    const int cellX = (block % kTilesetCellsPerRow) * cellWidth;
    const int cellY = (block / kTilesetCellsPerRow) * cellHeight;
    if (!transparent) {
        StretchBlt(dest, x, y, width, height, source, cellX, cellY, cellWidth, cellHeight);
        return;
    }
    // The cell and its mask laid out as they land; pixels the mask leaves white stay as they were.
    Bitmap32 drawn = dest;
    StretchBlt(drawn, x, y, width, height, source, cellX, cellY, cellWidth, cellHeight);
    Bitmap32 landedMask(dest.Width(), dest.Height(), 0xFFFFFF);
    StretchBlt(landedMask, x, y, width, height, mask, cellX, cellY, cellWidth, cellHeight);
    for (int row = 0; row < dest.Height(); ++row)
        for (int column = 0; column < dest.Width(); ++column)
            if ((landedMask.Pixel(column, row) & 0xFFFFFF) == 0)
                dest.SetPixel(column, row, drawn.Pixel(column, row));
}
