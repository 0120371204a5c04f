/*
 * Builds gradients between lines of swatches, in place. RunPaletteTool first checks that a second
 * line is shown, then sets the end line where the tool needs one, and only then calls Ramp, which
 * reads its start and end colours from the swatches themselves. Channels are worked on as 5-bit
 * values and go back through Generate and Widen, which limit them. The order matters: a ramp
 * started before its end line is set would aim at the old colours.
 */
#include "graphics/palette_fades.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kLines = 16;

struct Channels {
    int Red = 0;
    int Green = 0;
    int Blue = 0;
};

Channels ChannelsOf(const PaletteSwatches& s, int index) {
    const uint32_t c = s.Colours[static_cast<size_t>(index)];
    return {static_cast<int>((c & 0xFF) / 8), static_cast<int>(((c >> 8) & 0xFF) / 8),
            static_cast<int>(((c >> 16) & 0xFF) / 8)};
}

uint32_t Widen(int value) {
    // Clamping to 16 bits first keeps the cast from wrapping. A value of 40 then becomes 320 and
    // is cut to 255, while -3 becomes 0.
    auto v = static_cast<int16_t>(std::clamp(value, -32768, 32767));
    return static_cast<uint32_t>(std::min(8 * ClampColorChannel(v), 255));
}

void Generate(PaletteSwatches& s, int index, int red, int green, int blue) {
    if (index < 0 || index >= kFadeSwatchCount) return;
    s.Colours[static_cast<size_t>(index)] = Widen(red) | Widen(green) << 8 | Widen(blue) << 16;
}

// Nearest integer, halves to the even neighbour.
int RoundHalfEven(double value) {
    // Relies on the default floating-point rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(value));
}

void Ramp(PaletteSwatches& s, int lineSize, bool glow, int midStart) {
    const int lastStart = LastLineStart(s, lineSize);
    const int end = glow ? midStart : lastStart;
    const double lines = static_cast<double>(end / lineSize);
    Channels start[kLines];
    double step[kLines][3];
    for (int j = 0; j < lineSize; ++j) {
        start[j] = ChannelsOf(s, j);
        const Channels e = ChannelsOf(s, end + j);
        step[j][0] = (e.Red - start[j].Red) / lines;
        step[j][1] = (e.Green - start[j].Green) / lines;
        step[j][2] = (e.Blue - start[j].Blue) / lines;
    }
    for (int k = 1;; ++k) {
        const int line = k * lineSize;
        if (line > lastStart || (glow && line >= midStart)) break;
        for (int j = 0; j < lineSize; ++j) {
            Generate(s, line + j, RoundHalfEven(k * step[j][0] + start[j].Red),
                     RoundHalfEven(k * step[j][1] + start[j].Green),
                     RoundHalfEven(k * step[j][2] + start[j].Blue));
            if (!glow) continue;
            // The middle line is not written during a glow, so reading it again here gives the
            // same colours for each k.
            const Channels mid = ChannelsOf(s, midStart + j);
            Generate(s, midStart + line + j, RoundHalfEven(mid.Red - k * step[j][0]),
                     RoundHalfEven(mid.Green - k * step[j][1]), RoundHalfEven(mid.Blue - k * step[j][2]));
        }
    }
}

} // namespace

int ClampColorChannel(int16_t& value) {
    value = std::clamp<int16_t>(value, 0, 255);
    return value;
}

int LastLineStart(const PaletteSwatches& swatches, int lineSize) {
    for (int j = kLines - 1; j >= 0; --j) {
        const int first = j * lineSize;
        if (first < kFadeSwatchCount && swatches.Shown[static_cast<size_t>(first)]) return first;
    }
    return 0;
}

int MiddleLineStart(int lastStart, int lineSize) {
    const int half = lastStart / 2;
    // Rounds up: a last start of 240 with 16 colours a line gives 120, then 135 / 16 = 8, so 128.
    return (half + lineSize - 1) / lineSize * lineSize;
}

bool RunPaletteTool(PaletteTool tool, PaletteSwatches& swatches, int lineSize, FadeOffsets offsets) {
    lineSize = std::clamp(lineSize, 1, 16);
    if (lineSize >= kFadeSwatchCount || !swatches.Shown[static_cast<size_t>(lineSize)]) return false;
    const int lastStart = LastLineStart(swatches, lineSize);
    const auto shifted = [&](int to, int from) {
        const Channels c = ChannelsOf(swatches, from);
        Generate(swatches, to, c.Red + offsets.Red, c.Green + offsets.Green, c.Blue + offsets.Blue);
    };
    switch (tool) {
    case PaletteTool::FadeOut:
        for (int j = 0; j < lineSize; ++j)
            shifted(lastStart + j, j);
        Ramp(swatches, lineSize, false, 0);
        return true;
    case PaletteTool::HeatGlow: {
        const int midStart = MiddleLineStart(lastStart, lineSize);
        if (midStart == 0) return false;
        for (int j = 0; j < lineSize; ++j) {
            shifted(midStart + j, j);
            swatches.Colours[static_cast<size_t>(lastStart + j)] = swatches.Colours[static_cast<size_t>(j)];
        }
        Ramp(swatches, lineSize, true, midStart);
        return true;
    }
    case PaletteTool::Transition:
        Ramp(swatches, lineSize, false, 0);
        return true;
    }
    return false;
}
