// The fills of one and two operand bytes at every position of a block.
#include <algorithm>
#include <cstring>

#include "platform/codec/format.h"
#include "platform/codec/runs.h"

namespace codec {

// Each run is carried back from the next position, the three in registers and each array
// written once.
void FindFillRuns(std::span<const uint8_t> data, Runs& runs) {
    const size_t n = data.size();
    const uint8_t* d = data.data();
    uint16_t* byteFill = runs.byteFill.data();
    uint16_t* increasing = runs.increasing.data();
    uint16_t* wordFill = runs.wordFill.data();
    uint32_t same = 1, up = 1, word = 1;
    byteFill[n - 1] = increasing[n - 1] = wordFill[n - 1] = 1;
    if (n >= 2) {
        same = d[n - 1] == d[n - 2] ? 2 : 1;
        up = d[n - 1] == static_cast<uint8_t>(d[n - 2] + 1) ? 2 : 1;
        word = 2;
        byteFill[n - 2] = static_cast<uint16_t>(same);
        increasing[n - 2] = static_cast<uint16_t>(up);
        wordFill[n - 2] = static_cast<uint16_t>(word);
    }
    const uint32_t cap = kLongMaxLength;
    for (size_t i = n < 2 ? 0 : n - 2; i-- > 0;) {
        same = d[i + 1] == d[i] ? std::min(same + 1, cap) : 1;
        up = d[i + 1] == static_cast<uint8_t>(d[i] + 1) ? std::min(up + 1, cap) : 1;
        // A word fill repeats b0 b1: every byte from the third on equals the one two before it.
        // With a mask: whether a pair repeats follows no pattern a branch predicts.
        word = 2 + ((std::min(word + 1, cap) - 2) & (0u - static_cast<uint32_t>(d[i + 2] == d[i])));
        byteFill[i] = static_cast<uint16_t>(same);
        increasing[i] = static_cast<uint16_t>(up);
        wordFill[i] = static_cast<uint16_t>(word);
    }
}

bool OneFillThroughout(std::span<const uint8_t> data) {
    const size_t n = data.size();
    const uint8_t* d = data.data();
    if (n < 2 || std::memcmp(d, d + 1, n - 1) == 0) return true;
    if (d[1] != static_cast<uint8_t>(d[0] + 1)) return false;
    // Steps of 256 bytes without an early exit inside, which the compiler vectorises.
    constexpr size_t kStep = 256;
    for (size_t i = 0; i + 1 < n; i += kStep) {
        const size_t end = std::min(n - 1, i + kStep);
        uint8_t off = 0;
        for (size_t k = i; k < end; ++k)
            off |= static_cast<uint8_t>(d[k + 1] - d[k] - 1);
        if (off != 0) return false;
    }
    return true;
}

} // namespace codec
