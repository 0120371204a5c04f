/*
 * Keeps an off-screen picture in bottom-up memory and copies parts of it into other bitmaps.
 * Create must have succeeded before Render or VFlip do anything; hasBitmap_ is the shared state
 * that tells them whether there are pixels. Render translates picture rows to memory rows as it
 * reads, while VFlip swaps the memory rows in place.
 */
#include "core/cDIBSection.h"

#include <algorithm>

bool cDIBSection::Create(int width, int height) {
    width_ = width;
    height_ = height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        CleanUp();
        return false;
    }
    // The old pixels' storage is cleared and reused: a new tileset picture of the same size
    // takes no fresh memory.
    bits_.Resize(width, height, 0);
    hasBitmap_ = true;
    return true;
}

void cDIBSection::CleanUp() {
    bits_ = Bitmap32();
    hasBitmap_ = false;
}

void cDIBSection::Render(Bitmap32& dest, int destLeft, int destTop, int destWidth, int destHeight,
                         int srcLeft, int srcTop) const {
    if (!hasBitmap_) return;
    const int width = destWidth < 0 ? bits_.Width() : destWidth;
    const int height = destHeight < 0 ? bits_.Height() : destHeight;
    for (int row = 0; row < height; ++row) {
        const int sourceY = srcTop + row;
        const int targetY = destTop + row;
        if (sourceY < 0 || sourceY >= bits_.Height() || targetY < 0 || targetY >= dest.Height()) continue;
        // In a 100-row bitmap, picture row 0 is memory row 99 and picture row 99 is memory row 0.
        const uint32_t* source = bits_.Row(bits_.Height() - 1 - sourceY);
        for (int column = 0; column < width; ++column) {
            const int sourceX = srcLeft + column;
            const int targetX = destLeft + column;
            if (sourceX < 0 || sourceX >= bits_.Width() || targetX < 0 || targetX >= dest.Width()) continue;
            dest.Row(targetY)[targetX] = source[sourceX];
        }
    }
}

void cDIBSection::VFlip() {
    if (!hasBitmap_) return;
    // With an odd height the middle row stays where it is.
    for (int top = 0, bottom = bits_.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bits_.Row(top), bits_.Row(top) + bits_.Width(), bits_.Row(bottom));
}
