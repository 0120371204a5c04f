#pragma once
// The common prefix of two places of a block, as the copy searches compare them.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/codec/format.h"

namespace codec {

// Length of the common prefix of data[i..] and data[source..] (each byte inverted when `invert`
// is all ones), known to be at least `known`, capped at kLongMaxLength. source < i.
// Inlined: it runs a few times per position, mostly for a step or two.
CODEC_ALWAYS_INLINE size_t CommonLength(const uint8_t* data, size_t n, size_t i, size_t source, size_t known,
                                        uint64_t invert) {
    const size_t limit = std::min(n - i, kLongMaxLength);
    size_t h = std::min(known, limit);
    while (h + 8 <= limit) {
        uint64_t a, b;
        std::memcpy(&a, data + i + h, 8);
        std::memcpy(&b, data + source + h, 8);
        if (const uint64_t diff = a ^ b ^ invert) {
            // The first differing byte is the lowest one in memory order.
            if constexpr (std::endian::native == std::endian::little)
                return h + static_cast<size_t>(std::countr_zero(diff)) / 8;
            else
                return h + static_cast<size_t>(std::countl_zero(diff)) / 8;
        }
        h += 8;
    }
    const uint8_t invertByte = static_cast<uint8_t>(invert);
    while (h < limit && data[i + h] == (data[source + h] ^ invertByte))
        ++h;
    return h;
}

} // namespace codec
