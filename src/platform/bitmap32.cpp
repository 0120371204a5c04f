#include "platform/bitmap32.h"

#include "platform/fresh_pages.h"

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
    const int newWidth = std::max(0, width);
    const int newHeight = std::max(0, height);
    const std::size_t count = static_cast<std::size_t>(newWidth) * newHeight;
    if (count > pixels_.capacity()) {
        // The larger storage is taken before anything changes: when it cannot be had, the
        // bitmap keeps its size and pixels (the allocation's exception reaches the caller).
        std::vector<uint32_t> larger;
        larger.reserve(count);
        const std::size_t bytes = count * sizeof(uint32_t);
        if (bytes >= 2 * kLargePageBytes) AskForLargePages(larger.data(), bytes);
        if (bytes >= kFreshStorageBytes) MapPagesForWriting(larger.data(), bytes);
        pixels_.swap(larger);
    }
    pixels_.assign(count, fill);
    width_ = newWidth;
    height_ = newHeight;
}

void Bitmap32::Fill(uint32_t value) {
    std::fill(pixels_.begin(), pixels_.end(), value);
}
