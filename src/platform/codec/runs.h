#pragma once
// What each command reproduces at every position of a block.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/codec/arena.h"
#include "platform/codec/format.h"

namespace codec {

// For each position, the longest run a copy command reproduces there and a source that does.
struct CopyMatches {
    explicit CopyMatches(Alloc a) : length(a), source(a) {}
    Vec<uint16_t> length;
    Vec<uint16_t> source; // address (commands 4, 5) or distance (commands 6, 7)

    // Every position is set once.
    void Reset(size_t n) {
        length.resize(n);
        source.resize(n);
    }
    void Set(size_t pos, uint16_t len, uint16_t src) {
        length[pos] = len;
        source[pos] = src;
    }
};

// Per-position lengths each command can reproduce, all capped at kLongMaxLength.
struct Runs {
    explicit Runs(Alloc a)
        : byteFill(a), wordFill(a), increasing(a), copy(a), inverted(a), relative(a), relativeInverted(a) {}
    // Every position is set once, by FindFillRuns and the copy search.
    void Reset(size_t n) {
        byteFill.resize(n);
        wordFill.resize(n);
        increasing.resize(n);
        copy.Reset(n);
        inverted.Reset(n);
        relative.Reset(n);
        relativeInverted.Reset(n);
    }
    Vec<uint16_t> byteFill, wordFill, increasing;
    CopyMatches copy, inverted, relative, relativeInverted;
};

// Whether a byte or increasing fill reaches a whole chunk's length at i. One operand byte wins
// there: no copy is longer, and none costs less, so no copy there changes the stream.
inline bool CoveredByFill(const Runs& runs, size_t i) {
    return std::max(runs.byteFill[i], runs.increasing[i]) >= kLongMaxLength;
}

// Whether a byte or increasing fill at i reaches as far as any chunk may: a whole chunk's length,
// or the block's end. No copy there is longer or cheaper than the fill, so none changes the stream.
inline bool FillReachesFurthest(const Runs& runs, size_t i, size_t n) {
    return std::max(runs.byteFill[i], runs.increasing[i]) >= std::min(n - i, kLongMaxLength);
}

// Fills each position's byte, word and increasing fill runs.
void FindFillRuns(std::span<const uint8_t> data, Runs& runs);

// Whether the block is one byte fill or one increasing fill from its first byte to its last. That
// is FillReachesFurthest at every position: a fill that reaches the end from every position of
// the last 1024 makes those one fill of one kind (a pair of bytes is of one kind only), and each
// position before that reaches on over at least two pairs of the same fill.
bool OneFillThroughout(std::span<const uint8_t> data);

} // namespace codec
