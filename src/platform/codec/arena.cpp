// The per-thread arena of the compressions.
#include "platform/codec/arena.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace codec {

CompressionArena::CompressionArena() {
#if defined(__linux__)
    // The extra kAlign bytes leave room to round the start up and still have kSize bytes after it.
    void* raw = mmap(nullptr, kSize + kAlign, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw != MAP_FAILED) {
        mapped_ = raw;
        const uintptr_t start = (reinterpret_cast<uintptr_t>(raw) + kAlign - 1) & ~(uintptr_t{kAlign} - 1);
        base_ = reinterpret_cast<std::byte*>(start);
        AdviseWholePages(base_, kSize, PageAdvice::LargePages);
        return;
    }
#endif
    // Also reached on Linux when the mapping fails; mapped_ then stays null and owned_ frees the
    // memory.
    owned_.reset(new std::byte[kSize]);
    base_ = owned_.get();
}
CompressionArena::~CompressionArena() {
#if defined(__linux__)
    // Needs the address mmap returned, not the rounded base_, and the same padded length.
    if (mapped_ != nullptr) munmap(mapped_, kSize + kAlign);
#endif
}
} // namespace codec
