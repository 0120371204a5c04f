#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ios>
#include <sstream>
#include <utility>
#include <vector>

// A half-open range [start, end) of offsets.
using ByteRange = std::pair<int64_t, int64_t>;

// Success when `after` is as long as `before` and every byte outside the ranges [start, end) is
// as it was; otherwise names the first byte that changed. The ranges are offsets from `origin`,
// the index in the two files of offset 0 (the ROM's header size when they are PC offsets into a
// file read whole); a failure names the byte by its offset too.
inline ::testing::AssertionResult SameBytesOutside(const std::vector<uint8_t>& before,
                                                   const std::vector<uint8_t>& after,
                                                   const std::vector<ByteRange>& ranges, int64_t origin = 0) {
    if (before.size() != after.size())
        return ::testing::AssertionFailure()
               << "the file was " << before.size() << " bytes long and is " << after.size();
    for (size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        const int64_t offset = static_cast<int64_t>(i) - origin;
        if (std::any_of(ranges.begin(), ranges.end(), [&](const ByteRange& range) {
                return offset >= range.first && offset < range.second;
            }))
            continue;
        std::ostringstream text;
        text << "byte $" << std::hex << std::uppercase << offset << " outside the saved ranges changed from $"
             << int{before[i]} << " to $" << int{after[i]};
        return ::testing::AssertionFailure() << text.str();
    }
    return ::testing::AssertionSuccess();
}
