#pragma once
// The longest copy of each command at every position of a block.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/codec/arena.h"
#include "platform/codec/runs.h"

namespace codec {

// A source position or distance not found.
constexpr uint16_t kNoSource = UINT16_MAX;

// What a compression keeps from its copy search to its end. Each phase (the inverted triples,
// the sort and copy search, the parse) works in memory of its own, which the next phase takes
// over. Until the lasting part is sealed a phase starts past the most it may take; after that
// right where it ends, so a block whose text has no inverted half faults in fewer pages.
struct Scratch {
    Scratch(std::byte* arena, size_t arenaSize, size_t n)
        : lasting_(arena, arena + LastingBytes(n)), phase_(arena + LastingBytes(n), arena + arenaSize),
          phaseStart_(arena + LastingBytes(n)), arenaEnd_(arena + arenaSize), sa(Alloc(&lasting_)),
          rank(Alloc(&lasting_)), runs(Alloc(&lasting_)) {}
    // The working memory of a new phase: what the last one allocated must not be used again.
    Alloc NextPhase() {
        phase_.Restart(phaseStart_, arenaEnd_);
        return Alloc(&phase_);
    }
    // The lasting part takes no more: later phases start where it ends, and anything it is
    // still asked for comes from the heap.
    void SealLasting() {
        constexpr uintptr_t kLine = 64;
        phaseStart_ = reinterpret_cast<std::byte*>(
            (reinterpret_cast<uintptr_t>(lasting_.next()) + kLine - 1) & ~(kLine - 1));
        lasting_.Seal();
    }
    // Bytes the lasting part takes for a block of n bytes, with room for alignment.
    static size_t LastingBytes(size_t n) {
        return 2 * (2 * n + 2) * sizeof(int32_t) + 11 * n * sizeof(uint16_t) + 256;
    }

  private:
    ArenaStretch lasting_, phase_;
    std::byte* phaseStart_;
    std::byte* arenaEnd_;

  public:
    Vec<int32_t> sa, rank;
    Runs runs;
};

// Finds every position's longest copies of the four copy commands into w.runs, whose fill runs
// are found already.
void FindCopies(std::span<const uint8_t> data, Scratch& w);

} // namespace codec
