/*
 * Turns the console's tile bytes into one value per pixel and paints them through tilemap entries.
 * A PixelMap runs DecodeTile over a sheet once, in its constructor; Render8x8 then reads single
 * values back with Pixel and looks up their colours. Missing bytes and tile numbers past the map
 * come out as 0, which the drawing treats as transparent.
 */
#include "platform/planar_tile.h"

#include <algorithm>

namespace {

uint8_t ByteAt(std::span<const uint8_t> bytes, size_t index) {
    return index < bytes.size() ? bytes[index] : 0;
}

} // namespace

TilePixels DecodeTile(std::span<const uint8_t> bytes, TileFormat format) {
    TilePixels pixels{};
    if (format == TileFormat::Mode7) {
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = ByteAt(bytes, i) & 0x7F;
        return pixels;
    }
    const int planes = TilePlaneCount(format);
    for (int row = 0; row < kTileSide; ++row) {
        for (int plane = 0; plane < planes; ++plane) {
            const uint8_t bits = ByteAt(bytes, TilePlaneByte(plane, row));
            for (int x = 0; x < kTileSide; ++x) {
                // Each plane adds one bit of the value: with planes 0 and 2 set at x = 5 (mask
                // 0x04), the pixel becomes 1 | 4 = 5.
                if (bits & (0x80 >> x)) pixels[row * kTileSide + x] |= static_cast<uint8_t>(1 << plane);
            }
        }
    }
    return pixels;
}

PixelMap::PixelMap(std::span<const uint8_t> sheet, TileFormat format, int tileCount) : format_(format) {
    const int count = std::clamp(tileCount, 0, kMaxTiles);
    const size_t tileBytes = static_cast<size_t>(TileByteCount(format));
    pixels_.resize(static_cast<size_t>(count) * kTilePixelCount);
    for (int tile = 0; tile < count; ++tile) {
        const size_t start = static_cast<size_t>(tile) * tileBytes;
        // subspan needs a start within the sheet, hence the test. A 40-byte sheet of 32-byte tiles
        // gives tile 1 its last 8 bytes and tile 2 an empty span.
        const std::span<const uint8_t> bytes =
            start < sheet.size() ? sheet.subspan(start, std::min(tileBytes, sheet.size() - start))
                                 : std::span<const uint8_t>{};
        const TilePixels pixels = DecodeTile(bytes, format);
        std::copy(pixels.begin(), pixels.end(),
                  pixels_.begin() + static_cast<ptrdiff_t>(tile) * kTilePixelCount);
    }
}

uint8_t PixelMap::Pixel(int tile, int x, int y) const {
    if (tile < 0 || tile >= TileCount() || x < 0 || y < 0 || x >= kTileSide || y >= kTileSide) return 0;
    return pixels_[static_cast<size_t>(tile) * kTilePixelCount + static_cast<size_t>(y * kTileSide + x)];
}

void Render8x8(Bitmap32& image, int x, int y, const PixelMap& map, std::span<const uint32_t> palette,
               uint16_t entry) {
    const int tile = TilemapTileNumber(entry);
    const bool xFlip = TilemapXFlip(entry);
    const bool yFlip = TilemapYFlip(entry);
    const size_t lineStart =
        map.Format() == TileFormat::Mode7
            ? 0
            : static_cast<size_t>(TilemapPaletteLine(entry) * ColoursPerLine(map.Format()));
    for (int row = 0; row < kTileSide; ++row) {
        // A flip mirrors the place read, not the place drawn: with yFlip, row 0 takes source row
        // 7.
        const int sourceRow = yFlip ? kTileSide - 1 - row : row;
        for (int column = 0; column < kTileSide; ++column) {
            const int sourceColumn = xFlip ? kTileSide - 1 - column : column;
            const uint8_t value = map.Pixel(tile, sourceColumn, sourceRow);
            if (value == 0) continue;
            const size_t index = lineStart + value;
            image.SetPixel(x + column, y + row, index < palette.size() ? palette[index] : 0);
        }
    }
}
