#pragma once

#include <cstddef>
#include <vector>

// Storage of this size or more comes fresh from the system (not from memory the process already
// touched), and takes one page fault per 4 KB when it is first written.
inline constexpr std::size_t kFreshStorageBytes = std::size_t{128} << 10;
// The system's large pages, asked for by storage of twice this size or more.
inline constexpr std::size_t kLargePageBytes = std::size_t{2} << 20;

// What the system is told of a range of fresh storage.
enum class PageAdvice {
    // Map the 4 KB pages at once, ahead of a fill that writes every one of them: one call in
    // place of a page fault per page, about half the cost of the first fill of new storage.
    MapForWriting,
    // Back the 2 MB pages with large pages: a canvas of tens of megabytes otherwise takes one
    // page fault per 4 KB on its first fill, and those faults cost many times the drawing itself.
    LargePages,
};

// Gives the advice for the whole pages (of the size the advice concerns) inside
// [data, data + bytes). Where the system does not follow it, nothing changes: the fill's faults
// map the pages as before.
void AdviseWholePages(void* data, std::size_t bytes, PageAdvice advice);

// Whether ReserveFreshStorage asks for large pages as well.
enum class LargePages { No, Yes };

// Makes room for `count` elements in `storage` ahead of a fill that writes all of them. Storage too
// small is replaced by new storage of exactly that capacity, its old elements dropped, and new
// storage of kFreshStorageBytes or more has its pages mapped at once (and, when asked and large
// enough, large pages first). The new storage is taken before anything changes: when it cannot be
// had, `storage` is as it was (the allocation's exception reaches the caller).
template <typename T>
void ReserveFreshStorage(std::vector<T>& storage, std::size_t count, LargePages large = LargePages::No) {
    if (count <= storage.capacity()) return;
    std::vector<T> larger;
    larger.reserve(count);
    const std::size_t bytes = count * sizeof(T);
    if (large == LargePages::Yes && bytes >= 2 * kLargePageBytes)
        AdviseWholePages(larger.data(), bytes, PageAdvice::LargePages);
    if (bytes >= kFreshStorageBytes) AdviseWholePages(larger.data(), bytes, PageAdvice::MapForWriting);
    storage.swap(larger);
}
