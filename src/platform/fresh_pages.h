#pragma once

#include <cstddef>

// Storage of this size or more comes fresh from the system (not from memory the process already
// touched), and takes one page fault per 4 KB when it is first written.
inline constexpr std::size_t kFreshStorageBytes = std::size_t{128} << 10;

// Has the system map the whole pages inside [data, data + bytes) at once, ahead of a fill that
// writes every one of them: one call in place of a page fault per page, about half the cost of
// the first fill of new storage. Where the system cannot, the fill's faults map them as before.
void MapPagesForWriting(void* data, std::size_t bytes);
