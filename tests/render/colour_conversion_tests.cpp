/*
 * Pins the conversions between three colour layouts: 15-bit SNES words with red in the low five
 * bits, Windows colours with red in the low byte, and library RGB with red in the high byte. Some
 * functions also leave the split channels or bytes in a ColourState, which the tests read back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/snes_colour.h"
#include "render/colour_conversions.h"
#include "support/colour_forms.h"

namespace {

// For 0x102030, red is 0x30 / 8 = 6, green 0x20 / 8 = 4 and blue 0x10 / 8 = 2, and 2 * 1024 + 4 *
// 32 + 6 = 0x0886. The text is padded to four digits.
TEST(ColorToSnesHex, DividesEachWindowsChannelByEight) {
    const struct {
        uint32_t windowsColour;
        const char* hex;
        SnesRgbChannels channels;
    } cases[] = {
        {0xFFFFFF, "7FFF", {31, 31, 31}}, {0x0000FF, "001F", {31, 0, 0}}, {0x00FF00, "03E0", {0, 31, 0}},
        {0xFF0000, "7C00", {0, 0, 31}},   {0x070707, "0000", {0, 0, 0}},  {0x080808, "0421", {1, 1, 1}},
        {0x102030, "0886", {6, 4, 2}},
    };
    for (const auto& c : cases) {
        ColourState state;
        EXPECT_EQ(ColorToSnesHex(c.windowsColour, state), c.hex);
        EXPECT_EQ(state.SnesRgb, c.channels) << c.hex;
    }
}

TEST(SplitSnesColor, MasksToFifteenBitsInPlace) {
    const struct {
        int32_t value, masked;
        SnesRgbChannels channels;
    } cases[] = {
        {0xFFFF, 0x7FFF, {31, 31, 31}}, {0x8000, 0, {0, 0, 0}},       {0x001F, 0x001F, {31, 0, 0}},
        {0x03E0, 0x03E0, {0, 31, 0}},   {0x7C00, 0x7C00, {0, 0, 31}}, {0x1234, 0x1234, {20, 17, 4}},
        {-1, 0x7FFF, {31, 31, 31}},
    };
    for (const auto& c : cases) {
        ColourState state;
        int32_t value = c.value;
        // The argument is changed by the call, so the test passes a copy; -1 has all bits set and
        // comes back as 0x7FFF.
        SplitSnesColor(value, state);
        EXPECT_EQ(value, c.masked);
        EXPECT_EQ(state.SnesRgb, c.channels) << c.value;
    }
}

TEST(SplitSnesColorBytes, ReadsTheLittleEndianWord) {
    ColourState state;
    // Only the first two bytes count; 0x77 must not reach the channels.
    SplitSnesColorBytes(std::vector<uint8_t>{0x34, 0x92, 0x77}, state); // $9234 -> $1234
    EXPECT_EQ(state.SnesRgb, (SnesRgbChannels{20, 17, 4}));
    SplitSnesColorBytes(std::vector<uint8_t>{0x1F}, state); // a missing high byte counts as 0
    EXPECT_EQ(state.SnesRgb, (SnesRgbChannels{31, 0, 0}));
    SplitSnesColorBytes({}, state);
    EXPECT_EQ(state.SnesRgb, (SnesRgbChannels{0, 0, 0}));
}

TEST(LibraryRgbToColor, SwapsRedAndBlueAndKeepsTheBytes) {
    ColourState state;
    EXPECT_EQ(LibraryRgbToColor(0x123456, state), 0x563412u);
    // The bytes are stored from the high end of the result down: blue, green, red.
    EXPECT_EQ(state.ColorBytes, (ColorByteTriple{0x56, 0x34, 0x12}));
    EXPECT_EQ(LibraryRgbToColor(0xFF0000, state), 0x0000FFu);
}

TEST(SnesFromLibraryRgb, NarrowsLibraryRgb) {
    EXPECT_EQ(SnesFromLibraryRgb(0xFFFFFF), 0x7FFF);
    EXPECT_EQ(SnesFromLibraryRgb(0xF80000), 0x001F);
    EXPECT_EQ(SnesFromLibraryRgb(0x0000F8), 0x7C00);
    EXPECT_EQ(SnesFromLibraryRgb(0x070707), 0x0000);
}

TEST(WidenSnesChannels, ShiftsEachChannelByThree) {
    // Full intensity widens to 0xF8, not 0xFF, since the low three bits stay 0. Red lands in the
    // high byte.
    EXPECT_EQ(WidenSnesChannels({31, 31, 31}), 0xF8F8F8u);
    EXPECT_EQ(WidenSnesChannels({1, 2, 3}), 0x081018u);
}

} // namespace
