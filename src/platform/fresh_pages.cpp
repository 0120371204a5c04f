/*
 * Tells Linux how to back the whole pages inside a range of memory; on other systems it does
 * nothing.
 */
#include "platform/fresh_pages.h"

#include <cstdint>
#if defined(__linux__)
#include <sys/mman.h>
#endif

void AdviseWholePages([[maybe_unused]] void* data, [[maybe_unused]] std::size_t bytes,
                      [[maybe_unused]] PageAdvice advice) {
#if defined(__linux__)
#if !defined(MADV_POPULATE_WRITE)
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
#if defined(MADV_HUGEPAGE)
    constexpr int kLargePagesFlag = MADV_HUGEPAGE;
#else
    constexpr int kLargePagesFlag = -1; // not offered
#endif
    constexpr std::uintptr_t kSmallPage = 4096;
    const bool large = advice == PageAdvice::LargePages;
    const int flag = large ? kLargePagesFlag : MADV_POPULATE_WRITE;
    const std::uintptr_t page = large ? kLargePageBytes : kSmallPage;
    if (flag < 0) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // The start rounds up and the end down, so no page shared with other data is touched: at 4 KB,
    // 0x3000 bytes from 0x1010 give 0x2000 to 0x4000.
    const std::uintptr_t first = (start + page - 1) & ~(page - 1);
    const std::uintptr_t end = (start + bytes) & ~(page - 1);
    // A range without a whole page would make the unsigned length wrap.
    if (first < end) (void)madvise(reinterpret_cast<void*>(first), end - first, flag);
#endif
}
