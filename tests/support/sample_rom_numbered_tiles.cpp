/*
 * Draws hex digits from a small bit font, either into 8 x 8 sheet tiles or over a bitmap. Both
 * drawing functions ask HexGlyphPixel about each pixel, and its range check lets them pass a digit
 * value without testing it first.
 */
#include "support/sample_rom_numbered_tiles.h"

#include <array>

#include "core/hex_address.h"

namespace {

constexpr int kGlyphWidth = 3;
constexpr int kGlyphHeight = 5;
constexpr int kGlyphStep = 4; // a glyph and one column of space

// Rows of the 16 glyphs, bit 2 the leftmost column.
constexpr std::array<std::array<uint8_t, kGlyphHeight>, 16> kHexGlyphs = {{
    {7, 5, 5, 5, 7}, // 0
    {2, 6, 2, 2, 7}, // 1
    {7, 1, 7, 4, 7}, // 2
    {7, 1, 3, 1, 7}, // 3
    {5, 5, 7, 1, 1}, // 4
    {7, 4, 7, 1, 7}, // 5
    {7, 4, 7, 5, 7}, // 6
    {7, 1, 2, 2, 2}, // 7
    {7, 5, 7, 5, 7}, // 8
    {7, 5, 7, 1, 7}, // 9
    {2, 5, 7, 5, 5}, // A
    {6, 5, 6, 5, 6}, // B
    {3, 4, 4, 4, 3}, // C
    {6, 5, 5, 5, 6}, // D
    {7, 4, 6, 4, 7}, // E
    {7, 4, 6, 4, 4}, // F
}};

} // namespace

bool HexGlyphPixel(int digit, int x, int y) {
    if (digit < 0 || digit > 15 || x < 0 || x >= kGlyphWidth || y < 0 || y >= kGlyphHeight) return false;
    // The shift brings column x down to bit 0. Row 1 of digit 1 is 6 (binary 110), so x = 0 and 1
    // are inked and x = 2 is not.
    return (kHexGlyphs[static_cast<size_t>(digit)][static_cast<size_t>(y)] >> (kGlyphWidth - 1 - x) & 1) != 0;
}

TilePixels NumberedTilePixels(int number, uint8_t paper, uint8_t ink) {
    TilePixels pixels;
    pixels.fill(paper);
    const int digits[2] = {(number >> 4) & 0xF, number & 0xF};
    for (int d = 0; d < 2; ++d)
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphWidth; ++x)
                if (HexGlyphPixel(digits[d], x, y))
                    pixels[static_cast<size_t>((y + 1) * kTileSide + d * kGlyphStep + x)] = ink;
    // Tile $3A7 shows A and 7 with dots at columns 1, 3 and 5. The loop ends at the tile's edge,
    // so a high digit of 4 or more gives four dots.
    const int high = (number >> 8) & 0xF;
    for (int dot = 0; dot < high && 2 * dot + 1 < kTileSide; ++dot)
        pixels[static_cast<size_t>((kTileSide - 1) * kTileSide + 2 * dot + 1)] = ink;
    return pixels;
}

void DrawHexText(Bitmap32& bitmap, int left, int top, std::string_view text, uint32_t colour) {
    for (size_t i = 0; i < text.size(); ++i) {
        // The position comes from i, so a character without a glyph still takes up its 4 pixels.
        // Pixels without ink keep what the bitmap held.
        const int digit = HexDigitValue(text[i]);
        for (int y = 0; y < kGlyphHeight; ++y)
            for (int x = 0; x < kGlyphWidth; ++x)
                if (HexGlyphPixel(digit, x, y))
                    bitmap.SetPixel(left + static_cast<int>(i) * kGlyphStep + x, top + y, colour);
    }
}
