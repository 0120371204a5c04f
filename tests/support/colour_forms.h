#pragma once
#include <cstdint>
#include <string>

#include "core/hex_address.h"
#include "platform/snes_colour.h"
#include "render/colour_conversions.h"

// Colour forms the tests write their expectations in.

// A Windows colour to the 4 upper-case hex digits of its console colour (each channel divided
// by 8); also sets state.SnesRgb to those channels.
inline std::string ColorToSnesHex(uint32_t windowsColour, ColourState& state) {
    const uint32_t red = (windowsColour & 255) / 8;
    const uint32_t green = ((windowsColour >> 8) & 255) / 8;
    const uint32_t blue = ((windowsColour >> 16) & 255) / 8;
    state.SnesRgb = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
    return HexPad(red + green * 32 + blue * 1024, 4);
}

// Masks the value to 15 bits in place and sets state.SnesRgb to its channels.
inline void SplitSnesColor(int32_t& value, ColourState& state) {
    value &= kSnesColourMask;
    const auto word = static_cast<uint32_t>(value);
    state.SnesRgb = {static_cast<uint8_t>(word & 31), static_cast<uint8_t>((word >> 5) & 31),
                     static_cast<uint8_t>((word >> 10) & 31)};
}
