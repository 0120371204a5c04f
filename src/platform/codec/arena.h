#pragma once
// Working memory of a compression: per-thread arena, its stretches and vectors in them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <utility>
#include <vector>

#include "platform/fresh_pages.h"

namespace codec {

// Working memory of the compression's phases.
using Alloc = std::pmr::polymorphic_allocator<std::byte>;

// Leaves the elements a vector grows by uninitialised (every vector here writes them before it
// reads them), so growing one costs no pass over its memory.
template <typename T> struct DefaultInit : std::pmr::polymorphic_allocator<T> {
    using Base = std::pmr::polymorphic_allocator<T>;
    using Base::Base;
    template <typename U> DefaultInit(const std::pmr::polymorphic_allocator<U>& other) : Base(other) {}
    template <typename U> struct rebind { using other = DefaultInit<U>; };
    template <typename U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        Base::construct(p, std::forward<Args>(args)...);
    }
};
template <typename T> using Vec = std::vector<T, DefaultInit<T>>;

// Memory handed out in turn from a stretch of the arena and taken back all at once; what does
// not fit comes from the heap.
class ArenaStretch final : public std::pmr::memory_resource {
  public:
    ArenaStretch(std::byte* begin, std::byte* end) : next_(begin), end_(end) {}
    // Hands out [begin, end) anew; what was handed out before must not be used again.
    void Restart(std::byte* begin, std::byte* end) {
        overflow_.release();
        next_ = begin;
        end_ = end;
    }

  private:
    void* do_allocate(size_t bytes, size_t alignment) override {
        const uintptr_t at =
            (reinterpret_cast<uintptr_t>(next_) + alignment - 1) & ~(uintptr_t{alignment} - 1);
        if (at <= reinterpret_cast<uintptr_t>(end_) && bytes <= reinterpret_cast<uintptr_t>(end_) - at) {
            next_ = reinterpret_cast<std::byte*>(at + bytes);
            return reinterpret_cast<void*>(at);
        }
        return overflow_.allocate(bytes, alignment);
    }
    void do_deallocate(void*, size_t, size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }

    std::byte* next_;
    std::byte* end_;
    std::pmr::monotonic_buffer_resource overflow_{std::pmr::new_delete_resource()};
};

// Per-thread memory for compressions. A block of $10000 bytes works in its first 2 MB where the
// chains find its copies, and in about 4 MB where the suffix array does; on Linux it is asked for
// in huge pages, since faulting in 4 KiB pages cost more than the search itself.
class CompressionArena {
  public:
    static constexpr size_t kSize = size_t{16} << 20;
    static constexpr size_t kAlign = kLargePageBytes;

    CompressionArena();
    ~CompressionArena();
    CompressionArena(const CompressionArena&) = delete;
    CompressionArena& operator=(const CompressionArena&) = delete;

    std::byte* base() const { return base_; }

  private:
    void* mapped_ = nullptr;
    std::unique_ptr<std::byte[]> owned_;
    std::byte* base_ = nullptr;
};

} // namespace codec
