#include "platform/bitmap32.h"

#include <algorithm>

Bitmap32::Bitmap32(int width, int height, uint32_t fill) { Resize(width, height, fill); }

void Bitmap32::Resize(int width, int height, uint32_t fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    pixels_.assign(static_cast<size_t>(width_) * height_, fill);
}

void Bitmap32::Fill(uint32_t value) { std::fill(pixels_.begin(), pixels_.end(), value); }
