#pragma once

// The window layouts are measured in twips; 15 twips make one pixel on the screens the layouts
// were drawn for, and every size is converted once, here.
inline constexpr int kTwipsPerPixel = 15;

// Rounds to the nearest pixel, halves away from zero, so a move up and the same move down
// cancel out.
constexpr int TwipsToPixels(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

constexpr int PixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}
