#pragma once
#include <cstdint>

// A slope tile's BTS: its shape in the low bits and its flips in the top two, which turn the shape
// over without changing the tile's own flip bits.
inline constexpr uint8_t kSlopeXFlipBit = 0x40;
inline constexpr uint8_t kSlopeYFlipBit = 0x80;
