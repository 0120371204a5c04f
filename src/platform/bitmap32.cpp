#include "platform/bitmap32.h"

#include "platform/fresh_pages.h"

#include <algorithm>

Bitmap32::Bitmap32(int width, int height, uint32_t fill) {
    Resize(width, height, fill);
}

void Bitmap32::Resize(int width, int height, uint32_t fill) {
    const int newWidth = std::max(0, width);
    const int newHeight = std::max(0, height);
    const std::size_t count = static_cast<std::size_t>(newWidth) * newHeight;
    // When larger storage cannot be had, the bitmap keeps its size and pixels.
    ReserveFreshStorage(pixels_, count, LargePages::Yes);
    pixels_.assign(count, fill);
    width_ = newWidth;
    height_ = newHeight;
}

void Bitmap32::Fill(uint32_t value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
}
