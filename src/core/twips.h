#pragma once

// The window layouts are measured in twips; 15 twips make one pixel on the screens the layouts
// were drawn for, and every size is converted once, here.
inline constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel, halves away from zero, so a move up and the same move down
// cancel out. Worked in 64 bits: a damaged settings file may hold any 32-bit value.
constexpr int TwipsToPixels(int twips) {
    const long long t = twips;
    return static_cast<int>(t >= 0 ? (t + kTwipsPerPixel / 2) / kTwipsPerPixel
                                   : -((-t + kTwipsPerPixel / 2) / kTwipsPerPixel));
}

constexpr int PixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
