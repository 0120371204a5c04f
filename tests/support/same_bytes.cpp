#include "support/same_bytes.h"

#include <algorithm>
#include <ios>
#include <sstream>

namespace {

// The index of the first byte from `from` on where the two differ, within the length they share:
// whole files are compared a run at a time, not byte by byte.
size_t NextDifference(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after, size_t from) {
    const size_t shared = std::min(before.size(), after.size());
    if (from >= shared) return shared;
    return static_cast<size_t>(std::mismatch(before.begin() + static_cast<std::ptrdiff_t>(from),
                                             before.begin() + static_cast<std::ptrdiff_t>(shared),
                                             after.begin() + static_cast<std::ptrdiff_t>(from))
                                   .first -
                               before.begin());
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
