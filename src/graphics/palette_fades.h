#pragma once
#include <array>
#include <cstdint>

// The palette editor's fades: lines of colours built as linear ramps from the first line, on
// the swatches' 5-bit channels (8-bit channel / 8). Line k of line size LS is swatches
// k LS .. k LS + LS - 1. A generated channel value is limited to 0-255 and shown as 8 times the
// value, at most 255 (so 31 shows as 248, 32 and up as 255).
//
// LastStart: the first swatch of the last shown line (looking at 15 LS, 14 LS, ... 0).
// MidStart (Heat Glow): the smallest multiple of LS not below LastStart div 2.

inline constexpr int kFadeSwatchCount = 256;

struct PaletteSwatches {
    std::array<uint32_t, kFadeSwatchCount> Colours{}; // Windows RGB
    std::array<bool, kFadeSwatchCount> Shown{};
};

struct FadeOffsets {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
};

enum class PaletteTool { FadeOut, HeatGlow, Transition };

// Limits value to 0-255 in place and returns it.
int ClampColorChannel(int16_t& value);

int LastLineStart(const PaletteSwatches& swatches, int lineSize);
int MiddleLineStart(int lastStart, int lineSize);

// Runs the tool on the swatches (hidden swatches of a half-shown last line included). Nothing
// changes and false comes back with fewer than two lines shown, or for a Heat Glow whose middle
// line would be line 0 (line size 1, two colours), which has no line to ramp over.
bool RunPaletteTool(PaletteTool tool, PaletteSwatches& swatches, int lineSize, FadeOffsets offsets);
