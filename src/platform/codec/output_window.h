#pragma once
// The output of a decompression walk: the first $10400 bytes kept, later ones in a ring.
#include <algorithm>
#include <array>
#include <cstring>
#include <span>

#include "platform/codec.h"
#include "platform/codec/format.h"

namespace codec {

// Absolute copies read at most address $FFFF + 1023, relative copies at most 255 bytes back, so
// the walk keeps the first kHeadSize bytes of output and a 256-byte ring for everything later.
constexpr size_t kHeadSize = 0x10000 + kLongMaxLength;
constexpr size_t kRingMask = 0xFF;

// Chunks are mostly 2-32 bytes: the walk writes whole 32-byte steps, which may run up to 31
// bytes past the chunk into the head's slack or into output not yet written.
constexpr size_t kStep = 32;

inline void FillSteps(uint8_t* dst, uint64_t pattern, size_t n) {
    for (size_t k = 0; k < n; k += kStep)
        for (size_t j = 0; j < kStep; j += 8)
            std::memcpy(dst + k + j, &pattern, 8);
}

class OutputWindow {
  public:
    // `head` holds kHeadSize + kStep bytes; the walk may leave anything in it.
    explicit OutputWindow(uint8_t* head) : head_(head) {}

    size_t size() const { return pos_; }
    const uint8_t* head() const { return head_; }

    // `available` bytes can be read from src, at least n.
    void Literal(const uint8_t* src, size_t n, size_t available) {
        if (Fits(n)) {
            uint8_t* dst = head_ + pos_;
            if (available >= n + kStep) {
                for (size_t k = 0; k < n; k += kStep)
                    std::memcpy(dst + k, src + k, kStep);
            } else {
                std::memcpy(dst, src, n);
            }
            pos_ += n;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            Put(src[i]);
    }

    // b0 b1 b0 b1 ... (a byte fill has b1 = b0).
    void Fill(uint8_t b0, uint8_t b1, size_t n) {
        if (Fits(n)) {
            FillSteps(head_ + pos_, (b0 | uint64_t{b1} << 8) * 0x0001000100010001ull, n);
            pos_ += n;
            return;
        }
        if (b0 != b1) {
            for (size_t i = 0; i < n; ++i)
                Put((i & 1) ? b1 : b0);
            return;
        }
        // Past the head only the ring's last 256 bytes are ever read again.
        for (; n > 0 && pos_ < kHeadSize; --n)
            Put(b0);
        if (n > kRingMask + 1) {
            pos_ += n - (kRingMask + 1);
            n = kRingMask + 1;
        }
        for (size_t i = 0; i < n; ++i)
            Put(b0);
    }

    void FillIncreasing(uint8_t b, size_t n) {
        if (Fits(n)) {
            uint8_t* dst = head_ + pos_;
            for (size_t i = 0; i < n; ++i)
                dst[i] = static_cast<uint8_t>(b + i);
            pos_ += n;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            Put(static_cast<uint8_t>(b + i));
    }

    // As if byte by byte, so the source may run into the bytes being written. src < size().
    void Copy(size_t src, size_t n, uint8_t invert) {
        if (Fits(n)) {
            uint8_t* dst = head_ + pos_;
            const uint8_t* from = head_ + src;
            const size_t distance = pos_ - src;
            if (distance >= kStep) {
                // Each step reads only bytes written before it.
                for (size_t k = 0; k < n; k += kStep) {
                    uint8_t step[kStep];
                    std::memcpy(step, from + k, kStep);
                    for (uint8_t& v : step)
                        v ^= invert;
                    std::memcpy(dst + k, step, kStep);
                }
            } else {
                // Near sources repeat: every `distance` bytes, or every 2 x distance inverted.
                // Byte by byte up to a period of at least one step, then whole steps from it.
                const size_t period = invert == 0 ? distance : 2 * distance;
                const size_t span = period * ((kStep + period - 1) / period);
                const size_t first = std::min(n, span);
                for (size_t i = 0; i < first; ++i)
                    dst[i] = from[i] ^ invert;
                for (size_t k = span; k < n; k += kStep)
                    std::memcpy(dst + k, dst + k - span, kStep);
            }
            pos_ += n;
            return;
        }
        for (size_t i = 0; i < n; ++i)
            Put(At(src + i) ^ invert);
    }

  private:
    bool Fits(size_t n) const { return n <= kHeadSize - std::min(pos_, kHeadSize); }
    void Put(uint8_t v) {
        if (pos_ < kHeadSize)
            head_[pos_] = v;
        else
            ring_[pos_ & kRingMask] = v;
        ++pos_;
    }
    uint8_t At(size_t q) const { return q < kHeadSize ? head_[q] : ring_[q & kRingMask]; }

    uint8_t* head_;
    std::array<uint8_t, kRingMask + 1> ring_{};
    size_t pos_ = 0;
};

// Walks the block at input[offset] into `output`; size 0 where it is corrupt.
[[nodiscard]] DecompressResult Walk(std::span<const uint8_t> input, size_t offset, OutputWindow& output);

} // namespace codec
