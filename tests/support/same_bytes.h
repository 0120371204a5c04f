#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ios>
#include <sstream>
#include <vector>

// A half-open range [Start, End) of offsets.
struct ByteRange {
    int64_t Start = 0;
    int64_t End = 0; // one past the last byte
};

// Success when `after` is as long as `before` and every byte outside the ranges is as it was;
// otherwise names the first byte that changed. The ranges are offsets from `origin`, the index in
// the two files of offset 0 (the ROM's header size when they are PC offsets into a file read
// whole); a failure names the byte by its offset too.
inline ::testing::AssertionResult SameBytesOutside(const std::vector<uint8_t>& before,
                                                   const std::vector<uint8_t>& after,
                                                   const std::vector<ByteRange>& ranges, int64_t origin = 0) {
    if (before.size() != after.size())
        return ::testing::AssertionFailure()
               << "the file was " << before.size() << " bytes long and is " << after.size();
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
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

// The offsets (from `origin`, as above) of the bytes that differ, over the length the two share.
inline std::vector<int64_t> ChangedOffsets(const std::vector<uint8_t>& before,
                                           const std::vector<uint8_t>& after, int64_t origin = 0) {
    std::vector<int64_t> changed;
    for (size_t i = 0; i < before.size() && i < after.size(); ++i)
        if (before[i] != after[i]) changed.push_back(static_cast<int64_t>(i) - origin);
    return changed;
}
