#include "support/same_bytes.h"

#include <algorithm>
#include <cstring>
#include <ios>
#include <sstream>

namespace {

// The index of the first byte from `from` on where the two differ, within the length they share.
// Whole files are compared a block at a time with memcmp, on raw pointers: a template of the
// standard library here could be linked in the unoptimised build of a test file instead.
size_t NextDifference(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, size_t from) {
    constexpr size_t kBlock = 4096;
    const size_t shared = std::min(before.size(), after.size());
    const uint8_t* a = before.data();
    const uint8_t* b = after.data();
    size_t at = from;
    while (at < shared) {
        const size_t length = std::min(kBlock, shared - at);
        if (std::memcmp(a + at, b + at, length) != 0) {
            while (a[at] == b[at])
                ++at;
            return at;
        }
        at += length;
    }
    return shared;
}

} // namespace

::testing::AssertionResult SameBytesOutside(const std::vector<uint8_t>& before,
                                            const std::vector<uint8_t>& after,
                                            const std::vector<ByteRange>& ranges, int64_t origin) {
    if (before.size() != after.size())
        return ::testing::AssertionFailure()
               << "the file was " << before.size() << " bytes long and is " << after.size();
    for (size_t i = NextDifference(before, after, 0); i < before.size();
         i = NextDifference(before, after, i + 1)) {
        const int64_t offset = static_cast<int64_t>(i) - origin;
        if (std::any_of(ranges.begin(), ranges.end(),
                        [&](const ByteRange& range) { return offset >= range.Start && offset < range.End; }))
            continue;
        std::ostringstream text;
        text << "byte $" << std::hex << std::uppercase << offset << " outside the saved ranges changed from $"
             << int{before[i]} << " to $" << int{after[i]};
        return ::testing::AssertionFailure() << text.str();
    }
    return ::testing::AssertionSuccess();
}

std::vector<int64_t> ChangedOffsets(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                    int64_t origin) {
    std::vector<int64_t> changed;
    const size_t shared = std::min(before.size(), after.size());
    for (size_t i = NextDifference(before, after, 0); i < shared; i = NextDifference(before, after, i + 1))
        changed.push_back(static_cast<int64_t>(i) - origin);
    return changed;
}
