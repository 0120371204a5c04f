/*
 * Copies pixel blocks, draws lines and outlines into 32-bit bitmaps, places tiles and splits bytes
 * into bits. Both blits end in StretchBlt, which takes a row-copy path for equal extents and
 * otherwise maps pixel by pixel. DrawLine and DrawSquare share two run helpers that cut to the
 * image and need their ends in ascending order, so callers sort first.
 */
#include "platform/draw.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

void StretchBlt(Bitmap32& dest, int dx, int dy, int dw, int dh, const Bitmap32& source, int sx, int sy,
                int sw, int sh) {
    if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return;
    if (dw == sw && dh == sh) {
        // Same size, not mirrored: each row's pixels that lie in both bitmaps, as one run.
        const int64_t firstColumn = std::max({int64_t{0}, -int64_t{dx}, -int64_t{sx}});
        // The end is exclusive, and the sums are 64-bit so that extreme offsets do not overflow.
        // With dx = -3, sx = 0, sw = 8, a target 4 wide and a source 8 wide, the columns are 3 up
        // to 7: four pixels, landing on x = 0 to 3.
        const int64_t endColumn =
            std::min({int64_t{sw}, int64_t{dest.Width()} - dx, int64_t{source.Width()} - sx});
        for (int row = 0; row < sh && firstColumn < endColumn; ++row) {
            const int targetY = dy + row;
            const int sourceY = sy + row;
            if (targetY < 0 || targetY >= dest.Height() || sourceY < 0 || sourceY >= source.Height())
                continue;
            const uint32_t* from = source.Row(sourceY) + sx + firstColumn;
            std::copy(from, from + (endColumn - firstColumn), dest.Row(targetY) + dx + firstColumn);
        }
        return;
    }
    const int width = std::abs(dw);
    const int height = std::abs(dh);
    // Only the target direction flips; the source is still read forward from (sx, sy), so its
    // first column lands on dx and later ones to the left.
    const int stepX = dw < 0 ? -1 : 1;
    const int stepY = dh < 0 ? -1 : 1;
    for (int row = 0; row < height; ++row) {
        const int targetY = dy + stepY * row;
        const int sourceY = sy + static_cast<int>(static_cast<int64_t>(row) * sh / height);
        if (targetY < 0 || targetY >= dest.Height() || sourceY < 0 || sourceY >= source.Height()) continue;
        for (int column = 0; column < width; ++column) {
            const int targetX = dx + stepX * column;
            // Rounds down, and column < width keeps the offset below sw. Two source columns
            // stretched to five are read as 0, 0, 0, 1, 1.
            const int sourceX = sx + static_cast<int>(static_cast<int64_t>(column) * sw / width);
            if (!dest.Contains(targetX, targetY) || !source.Contains(sourceX, sourceY)) continue;
            dest.SetPixel(targetX, targetY, source.Pixel(sourceX, sourceY));
        }
    }
}

void BitBlt(Bitmap32& dest, int dx, int dy, int width, int height, const Bitmap32& source, int sx, int sy) {
    if (width <= 0 || height <= 0) return;
    // Passing the same extents twice selects the row-copy path.
    StretchBlt(dest, dx, dy, width, height, source, sx, sy, width, height);
}

void Figure_RoomTileXY(int& x, int& y, int index, int cellSize, int rowWidth) {
    if (rowWidth <= 0) {
        x = 0;
        y = 0;
        return;
    }
    // For index 35, cells of 16 and rows of 512, position is 560, giving x = 48 and y = 1 * 16 =
    // 16. The division must come before the multiplication, as it drops the part of a row.
    const int64_t position = static_cast<int64_t>(index) * cellSize;
    x = static_cast<int>(position % rowWidth);
    y = static_cast<int>(position / rowWidth * cellSize);
}

namespace {

// The pixels x1..x2 of row y (x1 <= x2), cut to the image.
void HorizontalRun(Bitmap32& image, int x1, int x2, int y, uint32_t colour) {
    if (y < 0 || y >= image.Height()) return;
    x1 = std::max(x1, 0);
    x2 = std::min(x2, image.Width() - 1);
    // A run wholly outside ends up reversed here: -5..-2 becomes 0..-2.
    if (x1 > x2) return;
    std::fill(image.Row(y) + x1, image.Row(y) + x2 + 1, colour);
}

// The pixels y1..y2 of column x (y1 <= y2), cut to the image.
void VerticalRun(Bitmap32& image, int x, int y1, int y2, uint32_t colour) {
    if (x < 0 || x >= image.Width()) return;
    y1 = std::max(y1, 0);
    y2 = std::min(y2, image.Height() - 1);
    for (int y = y1; y <= y2; ++y)
        image.Row(y)[x] = colour;
}

} // namespace

void DrawLine(Bitmap32& image, int x1, int y1, int x2, int y2, uint32_t colour) {
    // Level and upright lines are runs of pixels; the rest Bresenham's line, stepping from the
    // first end pixel to the last.
    if (y1 == y2) {
        HorizontalRun(image, std::min(x1, x2), std::max(x1, x2), y1, colour);
        return;
    }
    if (x1 == x2) {
        VerticalRun(image, x1, std::min(y1, y2), std::max(y1, y2), colour);
        return;
    }
    const int deltaX = std::abs(x2 - x1);
    const int deltaY = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    int error = deltaX + deltaY;
    int x = x1;
    int y = y1;
    for (;;) {
        image.SetPixel(x, y, colour);
        if (x == x2 && y == y2) break;
        // Both tests use the error from before this step, so both can pass and give a diagonal
        // move. From (0, 0) to (3, 1) the error starts at 2 and the pixels are (0, 0), (1, 0), (2,
        // 1), (3, 1).
        const int twice = 2 * error;
        if (twice >= deltaY) {
            error += deltaY;
            x += stepX;
        }
        if (twice <= deltaX) {
            error += deltaX;
            y += stepY;
        }
    }
}

void DrawSquare(Bitmap32& image, int x1, int y1, int x2, int y2, uint32_t colour) {
    // The run helpers draw nothing for reversed ends, so the corners are ordered first.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    HorizontalRun(image, x1, x2, y1, colour);
    HorizontalRun(image, x1, x2, y2, colour);
    VerticalRun(image, x1, y1, y2, colour);
    VerticalRun(image, x2, y1, y2, colour);
}

void ToBin(uint8_t value, BitArray& bits) {
    // The value 5 sets bits[5] and bits[7].
    for (int k = 0; k < 8; ++k)
        bits[k] = (value >> (7 - k)) & 1;
}

uint8_t FromBin(const BitArray& bits) {
    unsigned sum = 0;
    for (int k = 0; k < 8; ++k)
        sum += static_cast<unsigned>(bits[k]) << (7 - k);
    // Entries above 1 are not masked: bits[0] = 2 adds 256, which the cast drops.
    return static_cast<uint8_t>(sum);
}
