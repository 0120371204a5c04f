// The fills of one and two operand bytes at every position of a block.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "platform/codec/format.h"
#include "platform/codec/runs.h"

namespace codec {

namespace {

constexpr uint32_t kCap = kLongMaxLength;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t Load8(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The bytes of a little-endian word that are zero, as the lowest bits of a byte-wide mask (bit k
// for byte k). Exact: the low seven bits of each byte add up without carrying into the next.
unsigned ZeroBytes(uint64_t v) {
    const uint64_t zero = ~(((v & ~kHighBits) + ~kHighBits) | v | ~kHighBits);
    // Bit 7 of byte k lands on bit 56 + k; no two products meet, so nothing carries.
    return static_cast<unsigned>(((zero >> 7) * 0x0102040810204080ull) >> 56);
}

// A fill's run at position i carries on the run at i + 1 where the byte kAhead past i is the
// one the fill puts there after the byte at i; elsewhere the run is kBase long. Diff(p) is zero
// in byte k where the position p + k carries its run on.
struct ByteFill {
    static constexpr uint32_t kBase = 1;
    static constexpr size_t kAhead = 1;
    static bool Carries(const uint8_t* d, size_t i) { return d[i + 1] == d[i]; }
    static uint64_t Diff(const uint8_t* p) { return Load8(p) ^ Load8(p + 1); }
};
struct IncreasingFill {
    static constexpr uint32_t kBase = 1;
    static constexpr size_t kAhead = 1;
    static bool Carries(const uint8_t* d, size_t i) { return d[i + 1] == static_cast<uint8_t>(d[i] + 1); }
    // Each byte plus one, wrapping within the byte: the low seven bits carry only into bit 7.
    static uint64_t Diff(const uint8_t* p) {
        const uint64_t x = Load8(p);
        return (((x & ~kHighBits) + 0x0101010101010101ull) ^ (x & kHighBits)) ^ Load8(p + 1);
    }
};
// A word fill repeats b0 b1: every byte from the third on equals the one two before it.
struct WordFill {
    static constexpr uint32_t kBase = 2;
    static constexpr size_t kAhead = 2;
    static bool Carries(const uint8_t* d, size_t i) { return d[i + 2] == d[i]; }
    static uint64_t Diff(const uint8_t* p) { return Load8(p) ^ Load8(p + 2); }
};

// Writes `count` values from p on: `first`, then each one less (step 1) or the same (step 0).
// Sixteen at a time by a loop of fixed length, which the compiler vectorises.
CODEC_ALWAYS_INLINE void WriteDown(uint16_t* p, size_t count, uint32_t first, uint32_t step) {
    constexpr uint32_t kGroup = 16;
    for (; count >= kGroup; count -= kGroup, p += kGroup, first -= kGroup * step)
        for (uint32_t k = 0; k < kGroup; ++k)
            p[k] = static_cast<uint16_t>(first - k * step);
    for (uint32_t k = 0; k < count; ++k)
        p[k] = static_cast<uint16_t>(first - k * step);
}

// For each byte-wide mask of the positions of eight that carry their run on (bit k for the
// k-th), how many of them from each position on do so without a break.
constexpr auto kCarried = [] {
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (unsigned mask = 0; mask < 256; ++mask)
        for (unsigned k = 0; k < 8; ++k) {
            unsigned count = 0;
            while (k + count < 8 && (mask >> (k + count) & 1) != 0)
                ++count;
            table[mask][k] = static_cast<uint8_t>(count);
        }
    return table;
}();

// The next run down from `run`: without a branch, since whether a byte carries the run on
// follows no pattern a branch predicts.
CODEC_ALWAYS_INLINE uint32_t Step(uint32_t run, bool carries, uint32_t base) {
    return base + ((std::min(run + 1, kCap) - base) & (0u - static_cast<uint32_t>(carries)));
}

// One fill's runs from the block's end down. Eight positions at a time: a stretch of positions
// that all carry their run on (a long run) or none does (no run) is found with 8-byte compares
// and its lengths written by plain loops the compiler vectorises; eight positions of both take
// their runs from a table of their carries.
template <typename Fill> void FindRuns(const uint8_t* d, size_t n, uint16_t* out) {
    constexpr uint32_t base = Fill::kBase;
    // The last positions have no byte `kAhead` past them: their run reaches the block's end.
    const size_t tail = std::min(n, Fill::kAhead);
    for (size_t i = n - tail; i < n; ++i)
        out[i] = static_cast<uint16_t>(n - i);
    if (n <= Fill::kAhead) return;
    uint32_t run = out[n - Fill::kAhead];
    size_t i = n - Fill::kAhead;
    // Eight positions [i - 8, i) read the bytes up to i + kAhead - 1: within the block from
    // i = n - 2 down.
    const size_t blocksFrom = n >= 10 ? n - 2 : 0;
    for (; i > blocksFrom; --i) {
        run = Step(run, Fill::Carries(d, i - 1), base);
        out[i - 1] = static_cast<uint16_t>(run);
    }
    if constexpr (std::endian::native == std::endian::little) {
        while (i >= 8) {
            const uint64_t diff = Fill::Diff(d + i - 8);
            if (diff == 0) {
                size_t from = i - 8;
                while (from >= 8 && Fill::Diff(d + from - 8) == 0)
                    from -= 8;
                // The lengths grow by one a position down from the run after it, up to the cap:
                // only the last `below` positions are under it.
                const size_t below = run >= kCap ? 0 : std::min<size_t>(i - from, kCap - 1 - run);
                WriteDown(out + from, i - below - from, kCap, 0);
                WriteDown(out + (i - below), below, run + static_cast<uint32_t>(below), 1);
                run = out[from];
                i = from;
                continue;
            }
            const unsigned carries = ZeroBytes(diff);
            if (carries == 0) {
                size_t from = i - 8;
                while (from >= 8 && ZeroBytes(Fill::Diff(d + from - 8)) == 0)
                    from -= 8;
                WriteDown(out + from, i - from, base, 0);
                run = base;
                i = from;
                continue;
            }
            // Each position's run from how far its own carries go: on past the eight into the
            // run after them, or ended by one that does not carry on.
            const uint8_t* carried = kCarried[carries].data();
            for (unsigned k = 0; k < 8; ++k) {
                const bool through = (carries | ((1u << k) - 1)) == 0xFF;
                out[i - 8 + k] = static_cast<uint16_t>(std::min(carried[k] + (through ? run : base), kCap));
            }
            run = out[i - 8];
            i -= 8;
        }
    }
    for (; i > 0; --i) {
        run = Step(run, Fill::Carries(d, i - 1), base);
        out[i - 1] = static_cast<uint16_t>(run);
    }
}

} // namespace

void FindFillRuns(std::span<const uint8_t> data, Runs& runs) {
    const size_t n = data.size();
    if (n == 0) return;
    FindRuns<ByteFill>(data.data(), n, runs.byteFill.data());
    FindRuns<IncreasingFill>(data.data(), n, runs.increasing.data());
    FindRuns<WordFill>(data.data(), n, runs.wordFill.data());
}

bool OneFillThroughout(std::span<const uint8_t> data) {
    const size_t n = data.size();
    const uint8_t* d = data.data();
    if (n < 2 || std::memcmp(d, d + 1, n - 1) == 0) return true;
    if (d[1] != static_cast<uint8_t>(d[0] + 1)) return false;
    // Steps of fixed length without an early exit inside, which the compiler vectorises.
    constexpr size_t kStep = 64;
    size_t i = 0;
    for (; i + kStep < n; i += kStep) {
        uint8_t off = 0;
        for (size_t k = 0; k < kStep; ++k)
            off |= static_cast<uint8_t>(d[i + k + 1] - d[i + k] - 1);
        if (off != 0) return false;
    }
    for (; i + 1 < n; ++i)
        if (d[i + 1] != static_cast<uint8_t>(d[i] + 1)) return false;
    return true;
}

} // namespace codec
