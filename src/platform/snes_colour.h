#pragma once
#include <cstdint>

// The console's 15-bit colour word: red in bits 0-4, green in 5-9, blue in 10-14; bit 15 is
// not part of the colour.
//
// Two 32-bit forms are used on the PC side:
// - library RGB: red in bits 16-23, green 8-15, blue 0-7 (palettes and bitmap pixels);
// - Windows colour: red in bits 0-7, green 8-15, blue 16-23 (swatches and drawing colours).

inline constexpr uint16_t kSnesColourMask = 0x7FFF;

// Widens each 5-bit channel to the full 8-bit range (c * 8 + c / 4: 0 stays 0, 31 becomes 255),
// so that converting back with SnesFromLibraryRgb gives the same word.
uint32_t LibraryRgbFromSnes(uint16_t snesColour);

// Narrows each 8-bit channel to 5 bits (c / 8); bit 15 of the result is 0.
uint16_t SnesFromLibraryRgb(uint32_t libraryRgb);

// Swaps the red and blue bytes; the top byte is dropped. The same swap works both ways.
constexpr uint32_t WindowsColourFromLibraryRgb(uint32_t libraryRgb) {
    return ((libraryRgb >> 16) & 0xFF) | (libraryRgb & 0xFF00) | ((libraryRgb & 0xFF) << 16);
}
constexpr uint32_t LibraryRgbFromWindowsColour(uint32_t windowsColour) {
    return WindowsColourFromLibraryRgb(windowsColour);
}

// Library RGB from 8-bit channels.
constexpr uint32_t LibraryRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

// A bitmap pixel: library RGB from 8-bit channels with the alpha byte (bits 24-31) fully opaque.
constexpr uint32_t OpaqueRgb(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | LibraryRgb(red, green, blue);
}
