#include "platform/bitmap32.h"

#include <algorithm>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// Asks the system to back the whole 2 MB pages inside [data, data + bytes) with large pages. A
// canvas of tens of megabytes (a big room at 32 pixels a tile) otherwise takes one page fault per
// 4 KB on its first fill, and those faults cost many times the drawing itself. Where the system
// offers no such pages on request, nothing changes.
void AskForLargePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePageBytes - 1) & ~(kLargePageBytes - 1);
    const std::uintptr_t end = (start + bytes) & ~(kLargePageBytes - 1);
    if (first < end) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

} // namespace

Bitmap32::Bitmap32(int width, int height, uint32_t fill) {
    Resize(width, height, fill);
}

void Bitmap32::Resize(int width, int height, uint32_t fill) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    const std::size_t count = static_cast<std::size_t>(width_) * height_;
    if (count > pixels_.capacity()) {
        // The old pixels are never kept: they are freed before the larger storage is taken.
        std::vector<uint32_t>().swap(pixels_);
        pixels_.reserve(count);
        const std::size_t bytes = count * sizeof(uint32_t);
        if (bytes >= 2 * kLargePageBytes) AskForLargePages(pixels_.data(), bytes);
    }
    pixels_.assign(count, fill);
}

void Bitmap32::Fill(uint32_t value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
}
