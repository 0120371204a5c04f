// The fades on the palette editor's swatches: ramps on 5-bit channels with halves rounded to
// even, the last and middle line starts, and the cases where nothing may change.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/palette_fades.h"

namespace {

// A colour of three 5-bit channels as the swatches show it.
uint32_t Colour(int red, int green, int blue) {
    // Red sits in the lowest byte and blue in the third. Times 8 maps 31 to 248, so a channel byte
    // of 255 cannot come from here.
    return static_cast<uint32_t>(red * 8) | static_cast<uint32_t>(green * 8) << 8 |
           static_cast<uint32_t>(blue * 8) << 16;
}
// The division drops the remainder, so 248 and 255 both give 31; a test that must tell them apart
// has to compare the raw byte.
int Red(uint32_t colour) {
    return static_cast<int>((colour & 0xFF) / 8);
}

PaletteSwatches Shown(int count, uint32_t fill = 0) {
    PaletteSwatches s;
    for (int i = 0; i < kFadeSwatchCount; ++i) {
        s.Shown[static_cast<size_t>(i)] = i < count;
        // Adding the index gives each swatch its own value, so an unwanted copy or write shows up.
        s.Colours[static_cast<size_t>(i)] = fill + static_cast<uint32_t>(i);
    }
    return s;
}

TEST(PaletteFades, TransitionRoundsHalvesToEven) {
    struct Case {
        int start, end, middle;
    };
    // The middle of 0 and 5 is 2.5 and goes to 2, that of 1 and 6 is 3.5 and goes to 4. Rounding
    // halves up would fail the first case, truncating the second and the last.
    for (const Case c : {Case{0, 5, 2}, Case{1, 6, 4}, Case{0, 4, 2}, Case{31, 0, 16}}) {
        PaletteSwatches s = Shown(48);
        for (int j = 0; j < 16; ++j) {
            s.Colours[static_cast<size_t>(j)] = Colour(c.start, 0, 0);
            s.Colours[static_cast<size_t>(32 + j)] = Colour(c.end, 0, 0);
        }
        ASSERT_TRUE(RunPaletteTool(PaletteTool::Transition, s, 16, {}));
        EXPECT_EQ(Red(s.Colours[16]), c.middle) << c.start << "->" << c.end;
        EXPECT_EQ(Red(s.Colours[32]), c.end);
    }
}

TEST(PaletteFades, FadeOutToBlackStepsEvenly) {
    PaletteSwatches s = Shown(256);
    for (int j = 0; j < 16; ++j)
        s.Colours[static_cast<size_t>(j)] = Colour(30, 15, 2 * j);
    // The last line becomes the first plus these amounts, held at 0: red 30 - 31 gives 0, not -1.
    // Fifteen steps then cover 30, so red drops by 2 a line.
    ASSERT_TRUE(RunPaletteTool(PaletteTool::FadeOut, s, 16, {-31, -31, -31}));
    for (int j = 0; j < 16; ++j)
        EXPECT_EQ(s.Colours[static_cast<size_t>(240 + j)], 0u) << j;
    for (int k = 1; k < 15; ++k)
        EXPECT_EQ(Red(s.Colours[static_cast<size_t>(16 * k)]),
                  static_cast<int>(std::nearbyint(30.0 - 2.0 * k)))
            << k;
    EXPECT_EQ(s.Colours[0], Colour(30, 15, 0)); // the first line stays
}

TEST(PaletteFades, AChannelPushedPast31ShowsAs255) {
    PaletteSwatches s = Shown(32);
    s.Colours[0] = Colour(31, 0, 0);
    ASSERT_TRUE(RunPaletteTool(PaletteTool::FadeOut, s, 16, {31, 0, 0}));
    EXPECT_EQ(s.Colours[16] & 0xFF, 248u); // rewritten by the ramp from red 31
    PaletteSwatches g = Shown(48);
    g.Colours[0] = Colour(31, 0, 0);
    // 31 + 5 = 36 is past the 5-bit limit. Three lines are needed here, because with two there is
    // no line between the first and the last to hold the peak.
    ASSERT_TRUE(RunPaletteTool(PaletteTool::HeatGlow, g, 16, {5, 0, 0}));
    EXPECT_EQ(g.Colours[16] & 0xFF, 255u); // the middle line keeps it
}

TEST(PaletteFades, HeatGlowRisesToTheMiddleLineAndFallsBack) {
    // 16 lines: MidStart 128, line 15 one step from line 0.
    PaletteSwatches s = Shown(256);
    for (int j = 0; j < 16; ++j)
        s.Colours[static_cast<size_t>(j)] = Colour(0, 0, 0);
    EXPECT_EQ(LastLineStart(s, 16), 240);
    EXPECT_EQ(MiddleLineStart(240, 16), 128);
    ASSERT_TRUE(RunPaletteTool(PaletteTool::HeatGlow, s, 16, {16, 0, 0}));
    EXPECT_EQ(Red(s.Colours[128]), 16);
    EXPECT_EQ(Red(s.Colours[64]), 8);
    EXPECT_EQ(Red(s.Colours[16 * 9]), 14);
    EXPECT_EQ(Red(s.Colours[240]), 2);

    // 5 lines: line 2 the peak, line 4 a copy of line 0.
    PaletteSwatches five = Shown(80);
    five.Colours[0] = Colour(3, 4, 5);
    ASSERT_TRUE(RunPaletteTool(PaletteTool::HeatGlow, five, 16, {8, 0, 0}));
    EXPECT_EQ(five.Colours[32], Colour(11, 4, 5));
    EXPECT_EQ(five.Colours[16], Colour(7, 4, 5));
    EXPECT_EQ(five.Colours[48], Colour(7, 4, 5));
    EXPECT_EQ(five.Colours[64], Colour(3, 4, 5));

    // 2 lines: line 1 copies line 0.
    PaletteSwatches two = Shown(32);
    two.Colours[5] = Colour(9, 9, 9);
    ASSERT_TRUE(RunPaletteTool(PaletteTool::HeatGlow, two, 16, {8, 8, 8}));
    EXPECT_EQ(two.Colours[21], Colour(9, 9, 9));
}

TEST(PaletteFades, HeatGlowWithLineSizeOne) {
    PaletteSwatches s = Shown(4);
    s.Colours[0] = Colour(1, 2, 3);
    // Swatch 2 lies between the peak at swatch 1 and the last line at swatch 3. It must keep its
    // starting value, which a ramp over it would replace.
    const uint32_t second = s.Colours[2];
    ASSERT_TRUE(RunPaletteTool(PaletteTool::HeatGlow, s, 1, {1, 1, 1}));
    EXPECT_EQ(s.Colours[1], Colour(2, 3, 4));
    EXPECT_EQ(s.Colours[2], second);
    EXPECT_EQ(s.Colours[3], Colour(1, 2, 3));
}

TEST(PaletteFades, NothingChangesWithOneLineOrWithTwoColoursOfLineSizeOne) {
    for (const auto& [count, lineSize] : {std::pair{16, 16}, {10, 16}, {2, 1}, {1, 1}}) {
        for (const PaletteTool tool :
             {PaletteTool::FadeOut, PaletteTool::HeatGlow, PaletteTool::Transition}) {
            // Two lines of one colour are claimed to stay unchanged for HeatGlow alone; nothing is
            // checked for the other two tools.
            if (count == 2 && tool != PaletteTool::HeatGlow) continue;
            PaletteSwatches s = Shown(count, 0x080808);
            const PaletteSwatches before = s;
            EXPECT_FALSE(RunPaletteTool(tool, s, lineSize, {5, 5, 5})) << count;
            // The whole array is compared, so a write to a hidden swatch fails the test too.
            EXPECT_EQ(s.Colours, before.Colours);
        }
    }
}

TEST(PaletteFades, AHalfShownLastLineChangesItsHiddenSwatchesToo) {
    PaletteSwatches s = Shown(20);
    for (int j = 0; j < 16; ++j)
        s.Colours[static_cast<size_t>(j)] = Colour(10, 10, 10);
    ASSERT_TRUE(RunPaletteTool(PaletteTool::FadeOut, s, 16, {-10, 0, 0}));
    EXPECT_EQ(s.Colours[31], Colour(0, 10, 10));
    EXPECT_FALSE(s.Shown[31]);
    EXPECT_EQ(s.Colours[32], 32u); // past the last line: untouched
}

TEST(PaletteFades, ClampColorChannelLimitsInPlace) {
    // The limits are those of a byte, not of a 5-bit channel: 300 becomes 255 while 31 passes
    // unchanged.
    for (const auto& [in, out] : {std::pair<int16_t, int>{-5, 0}, {0, 0}, {255, 255}, {300, 255}, {31, 31}}) {
        int16_t value = in;
        EXPECT_EQ(ClampColorChannel(value), out);
        EXPECT_EQ(value, out);
    }
}

} // namespace
