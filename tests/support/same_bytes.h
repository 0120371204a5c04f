#pragma once
#include <gtest/gtest.h>

#include <cstdint>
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
::testing::AssertionResult SameBytesOutside(const std::vector<uint8_t>& before,
                                            const std::vector<uint8_t>& after,
                                            const std::vector<ByteRange>& ranges, int64_t origin = 0);

// The offsets (from `origin`, as above) of the bytes that differ, over the length the two share.
std::vector<int64_t> ChangedOffsets(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                    int64_t origin = 0);
