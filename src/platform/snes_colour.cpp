/*
 * Converts colours between the console's 15-bit word and library RGB, channel by channel.
 */
#include "platform/snes_colour.h"

namespace {

uint32_t Widen(uint32_t channel5) {
    // The top bits are repeated below: 16 becomes 128 | 4 = 132, and 132 >> 3 is 16 again.
    return (channel5 << 3) | (channel5 >> 2);
}

} // namespace

uint32_t LibraryRgbFromSnes(uint16_t snesColour) {
    const uint32_t red = snesColour & 0x1F;
    const uint32_t green = (snesColour >> 5) & 0x1F;
    const uint32_t blue = (snesColour >> 10) & 0x1F;
    return (Widen(red) << 16) | (Widen(green) << 8) | Widen(blue);
}

uint16_t SnesFromLibraryRgb(uint32_t libraryRgb) {
    const uint32_t red = ((libraryRgb >> 16) & 0xFF) >> 3;
    const uint32_t green = ((libraryRgb >> 8) & 0xFF) >> 3;
    const uint32_t blue = (libraryRgb & 0xFF) >> 3;
    return static_cast<uint16_t>(red | (green << 5) | (blue << 10));
}
