#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// A 32-bit bitmap: one uint32 per pixel, rows top to bottom, no padding.
// Pixels hold library RGB (red in bits 16-23, green 8-15, blue 0-7); the top byte is alpha
// where a caller needs transparency (0xFF opaque), else ignored.
class Bitmap32 {
  public:
    Bitmap32() = default;
    Bitmap32(int width, int height, uint32_t fill = 0);

    void Resize(int width, int height, uint32_t fill = 0);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Out-of-range reads give 0; out-of-range writes are ignored.
    uint32_t Pixel(int x, int y) const { return Contains(x, y) ? pixels_[Index(x, y)] : 0; }
    void SetPixel(int x, int y, uint32_t value) {
        if (Contains(x, y)) pixels_[Index(x, y)] = value;
    }
    void Fill(uint32_t value);

    uint32_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    const uint32_t* Row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
    std::vector<uint32_t>& Pixels() { return pixels_; }
    const std::vector<uint32_t>& Pixels() const { return pixels_; }

  private:
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
};

// All ones for a pixel whose alpha byte has its top bit set, all zeros for any other: the mask that
// puts an opaque pixel over a canvas and leaves the canvas under a transparent one.
inline uint32_t OpaqueMask(uint32_t pixel) {
    return static_cast<uint32_t>(static_cast<int32_t>(pixel) >> 31);
}
