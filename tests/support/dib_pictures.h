#pragma once
#include <algorithm>
#include <cstdint>

#include "core/cDIBSection.h"

// The picture of a bitmap whose memory is bottom-up, read and turned in picture coordinates
// (top-left origin).

// A pixel of the picture; 0 outside it or without a bitmap.
inline uint32_t PicturePixel(const cDIBSection& dib, int x, int y) {
    const Bitmap32* bits = dib.DIBSectionBitsPtr();
    return bits ? bits->Pixel(x, bits->Height() - 1 - y) : 0;
}

// Mirrors the picture left to right.
inline void MirrorPicture(cDIBSection& dib) {
    Bitmap32* bits = dib.DIBSectionBitsPtr();
    if (!bits) return;
    for (int y = 0; y < bits->Height(); ++y)
        std::reverse(bits->Row(y), bits->Row(y) + bits->Width());
}
