#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bitmap32.h"

// The console's 8x8 tile formats. In the planar formats pixel x of a row (x = 0 the leftmost)
// is bit 7 - x of each plane byte.
// - 4 bits per pixel, 32 bytes: row r has planes 0 and 1 in bytes 2r and 2r+1, planes 2 and 3
//   in bytes 16+2r and 17+2r.
// - 2 bits per pixel, 16 bytes: row r has planes 0 and 1 in bytes 2r and 2r+1.
// - Mode 7, 64 bytes: one byte per pixel, row by row; bit 7 is not part of the colour.
enum class TileFormat { Planar4bpp, Planar2bpp, Mode7 };

inline constexpr int kTileSide = 8;
inline constexpr int kTilePixelCount = 64;

constexpr int TileByteCount(TileFormat format) {
    switch (format) {
    case TileFormat::Planar4bpp:
        return 32;
    case TileFormat::Planar2bpp:
        return 16;
    case TileFormat::Mode7:
        return 64;
    }
    return 0;
}

// A 4 bits-per-pixel tile as files and the ROM hold it.
inline constexpr int kPlanarTileBytes = TileByteCount(TileFormat::Planar4bpp);

// The bit planes of a planar format, and the byte of a planar tile that holds plane p of row r.
constexpr int TilePlaneCount(TileFormat format) {
    return format == TileFormat::Planar4bpp ? 4 : 2;
}
constexpr size_t TilePlaneByte(int plane, int row) {
    return static_cast<size_t>((plane / 2) * 16 + 2 * row + (plane & 1));
}

// Colours in one palette line of the format (Mode 7 tiles index the palette directly).
constexpr int ColoursPerLine(TileFormat format) {
    switch (format) {
    case TileFormat::Planar4bpp:
        return 16;
    case TileFormat::Planar2bpp:
        return 4;
    case TileFormat::Mode7:
        return 128;
    }
    return 0;
}

// Pixel values of one tile, row by row, left to right.
using TilePixels = std::array<uint8_t, kTilePixelCount>;

// Decodes one tile from the start of `bytes`; bytes that the span lacks count as 0.
TilePixels DecodeTile(std::span<const uint8_t> bytes, TileFormat format);

// A 16-bit tilemap entry: tile number in bits 0-9, palette line in 10-12, priority in 13,
// X flip in 14, Y flip in 15.
constexpr int TilemapTileNumber(uint16_t entry) {
    return entry & 0x3FF;
}
constexpr int TilemapPaletteLine(uint16_t entry) {
    return (entry >> 10) & 7;
}
constexpr bool TilemapPriority(uint16_t entry) {
    return (entry & 0x2000) != 0;
}
constexpr bool TilemapXFlip(uint16_t entry) {
    return (entry & 0x4000) != 0;
}
constexpr bool TilemapYFlip(uint16_t entry) {
    return (entry & 0x8000) != 0;
}
constexpr uint16_t MakeTilemapEntry(int tile, int paletteLine, bool priority = false, bool xFlip = false,
                                    bool yFlip = false) {
    return static_cast<uint16_t>((tile & 0x3FF) | ((paletteLine & 7) << 10) | (priority ? 0x2000 : 0) |
                                 (xFlip ? 0x4000 : 0) | (yFlip ? 0x8000 : 0));
}

// A sheet of decoded tiles (one byte per pixel), made once and drawn from many times.
class PixelMap {
  public:
    static constexpr int kMaxTiles = 1024;

    PixelMap() = default;
    // Decodes the first `tileCount` tiles of the sheet (at most kMaxTiles); tiles that lie past
    // the sheet's end, wholly or in part, read their missing bytes as 0.
    PixelMap(std::span<const uint8_t> sheet, TileFormat format, int tileCount = kMaxTiles);

    TileFormat Format() const { return format_; }
    int TileCount() const { return static_cast<int>(pixels_.size() / kTilePixelCount); }
    // 0 for a tile or a position outside the map.
    uint8_t Pixel(int tile, int x, int y) const;

  private:
    TileFormat format_ = TileFormat::Planar4bpp;
    std::vector<uint8_t> pixels_;
};

// Draws tile TilemapTileNumber(entry) of the map into image with its top-left pixel at (x, y),
// mirrored by the entry's flips, in palette line TilemapPaletteLine(entry): pixel value v takes
// palette[line * ColoursPerLine + v] (Mode 7 tiles: palette[v]). Pixel value 0 is transparent
// and leaves the image as it was; a palette index past the palette paints 0 (black). The
// priority bit does not change the drawing. Pixels outside the image are dropped.
void Render8x8(Bitmap32& image, int x, int y, const PixelMap& map, std::span<const uint32_t> palette,
               uint16_t entry);
