/*
 * Converts colours between packed words and separate channels; the two functions that take the
 * state leave their split channels there until the next such call overwrites them.
 */
#include "render/colour_conversions.h"

#include "platform/snes_colour.h"

namespace {

SnesRgbChannels ChannelsOf(uint32_t word) {
    return {static_cast<uint8_t>(word & 31), static_cast<uint8_t>((word >> 5) & 31),
            static_cast<uint8_t>((word >> 10) & 31)};
}

} // namespace

uint32_t LibraryRgbToColor(uint32_t libraryRgb, ColourState& state) {
    // 0x123456 leaves blue 0x56, green 0x34 and red 0x12.
    state.ColorBytes = {static_cast<uint8_t>(libraryRgb & 255), static_cast<uint8_t>((libraryRgb >> 8) & 255),
                        static_cast<uint8_t>((libraryRgb >> 16) & 255)};
    return WindowsColourFromLibraryRgb(libraryRgb);
}

void SplitSnesColorBytes(std::span<const uint8_t> bytes, ColourState& state) {
    const uint32_t low = bytes.size() > 0 ? bytes[0] : 0;
    const uint32_t high = bytes.size() > 1 ? bytes[1] : 0;
    // Bytes E0 03 make the word 0x03E0: green 31, red and blue 0.
    state.SnesRgb = ChannelsOf((low | (high << 8)) & kSnesColourMask);
}

// Channels must be 0-31, as a larger one times 8 no longer fits its byte.
uint32_t WidenSnesChannels(const SnesRgbChannels& channels) {
    return LibraryRgb(static_cast<uint8_t>(channels.Red * 8), static_cast<uint8_t>(channels.Green * 8),
                      static_cast<uint8_t>(channels.Blue * 8));
}
