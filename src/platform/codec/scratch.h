#pragma once
// The memory a compression works in from its copy search to its end, which the copy searches
// share.
#include <cstddef>
#include <cstdint>

#include "platform/codec/arena.h"
#include "platform/codec/runs.h"

namespace codec {

// A source position or distance not found.
constexpr uint16_t kNoSource = UINT16_MAX;

// What a compression keeps from its copy search to its end: the runs, at the arena's start. Each
// phase (the triples and chains, the sort and copy search, the parse) works in memory of its own
// right after them, which the next phase takes over, so a block whose copies the chains find
// works in the arena's first 2 MB, one huge page.
struct Scratch {
    Scratch(std::byte* arena, size_t arenaSize, size_t n)
        : lasting_(arena, arena + LastingBytes(n)), phase_(arena + LastingBytes(n), arena + arenaSize),
          phaseStart_(arena + LastingBytes(n)), arenaEnd_(arena + arenaSize), runs(Alloc(&lasting_)) {}
    // The working memory of a new phase: what the last one allocated must not be used again.
    Alloc NextPhase() {
        phase_.Restart(phaseStart_, arenaEnd_);
        return Alloc(&phase_);
    }
    // Bytes the lasting part takes for a block of n bytes: the runs' eleven arrays, of an even
    // number of bytes each, so one after the other.
    static size_t LastingBytes(size_t n) { return (11 * n * sizeof(uint16_t) + 63) & ~size_t{63}; }

  private:
    ArenaStretch lasting_, phase_;
    std::byte* phaseStart_;
    std::byte* arenaEnd_;

  public:
    Runs runs;
};

} // namespace codec
