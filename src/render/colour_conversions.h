#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>

// The console colour word and its conversions between the three colour forms: library RGB
// (red in bits 16-23; palettes and bitmaps), Windows colour (red in bits 0-7; swatches and
// drawing colours) and the 5-bit channels that the splitters leave behind.

// Red in bits 0-4, green 5-9, blue 10-14; bit 15 is not part of the colour.
using SnesColor = uint16_t;

// The 5-bit channels of the last colour split, 0-31 each.
struct SnesRgbChannels {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const SnesRgbChannels&) const = default;
};

// The channel bytes of the last colour LibraryRgbToColor converted, in the order of its
// pixel form: blue, green, red.
struct ColorByteTriple {
    uint8_t Blue = 0;
    uint8_t Green = 0;
    uint8_t Red = 0;
    bool operator==(const ColorByteTriple&) const = default;
};

// What the conversions and the single-tile painters keep between calls; many editors read
// SnesRgb or ColorBytes right after a conversion.
struct ColourState {
    // Library RGB colours that the tile painters load from a palette offset and reuse for
    // palette source -1 until the next load.
    std::array<uint32_t, 16> SingleTilePalette{};
    SnesRgbChannels SnesRgb;
    ColorByteTriple ColorBytes;
};

// Library RGB to the Windows colour with the same channels; also sets state.ColorBytes.
uint32_t LibraryRgbToColor(uint32_t libraryRgb, ColourState& state);

// The little-endian word of the first two bytes (missing bytes count as 0), masked to 15
// bits, split into state.SnesRgb.
void SplitSnesColorBytes(std::span<const uint8_t> bytes, ColourState& state);

// Library RGB of 5-bit channels widened by a plain shift (channel * 8; 31 becomes 248), the
// way the single-tile painters convert the palettes they read themselves.
uint32_t WidenSnesChannels(const SnesRgbChannels& channels);
