#pragma once
#include <array>
#include <cstdint>

#include "platform/bitmap32.h"

// Block blits, tile positions, lines and boxes over Bitmap32, and bit unpacking. Colours are
// pixel values in the bitmap's own form (library RGB).

// Copies the source rectangle at (sx, sy), sw x sh pixels, stretched (nearest pixel) onto
// |dw| x |dh| destination pixels. A negative destination extent mirrors that axis: the
// destination then starts at its last pixel, (dx, dy) naming the rightmost column or the bottom
// row, and runs back from it. Destination pixels outside `dest`, and those whose source pixel
// lies outside `source`, are left alone. A zero or negative source extent draws nothing.
// `dest` and `source` must be different bitmaps.
void StretchBlt(Bitmap32& dest, int dx, int dy, int dw, int dh, const Bitmap32& source, int sx, int sy,
                int sw, int sh);

// StretchBlt without stretching: width x height pixels from (sx, sy) to (dx, dy).
void BitBlt(Bitmap32& dest, int dx, int dy, int width, int height, const Bitmap32& source, int sx, int sy);

// The tileset picture's cells stand 32 a row.
inline constexpr int kTilesetCellsPerRow = 32;

// The top-left pixel of cell `index` in rows of rowWidth pixels of cellSize-wide cells:
// x = (index * cellSize) mod rowWidth, y = ((index * cellSize) div rowWidth) * cellSize.
// A rowWidth of 0 or less gives (0, 0).
void Figure_RoomTileXY(int& x, int& y, int index, int cellSize, int rowWidth);

// A one-pixel line from (x1, y1) to (x2, y2), both end pixels included.
void DrawLine(Bitmap32& image, int x1, int y1, int x2, int y2, uint32_t colour);

// The one-pixel outline of the rectangle whose opposite corner pixels are (x1, y1) and
// (x2, y2), given in either order.
void DrawSquare(Bitmap32& image, int x1, int y1, int x2, int y2, uint32_t colour);

// Eight bits of a byte, most significant first: bits[k] is bit 7 - k.
using BitArray = std::array<uint8_t, 8>;

void ToBin(uint8_t value, BitArray& bits);
// The byte sum of bits[k] * 2^(7 - k), kept to 8 bits.
uint8_t FromBin(const BitArray& bits);
