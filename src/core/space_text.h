#pragma once
#include <cstdint>
#include <span>
#include <string>

class RomReader;

// Texts about ROM space: a PC range, and what a write that grows past its old end would take.
// Bytes that hold only $FF are the filler of space nothing uses, and so are the bytes a list of
// block starts shows unused; a growth question says so rather than warn of an overwrite.

// A half-open range [Start, End) of PC offsets.
struct PcSpan {
    int64_t Start = 0;
    int64_t End = 0;
    bool operator==(const PcSpan&) const = default;
};

// "$start-$last" of the half-open range [start, end), PC offsets in 6 hex digits.
std::string PcRangeText(int64_t start, int64_t end);

// Whether every byte of [start, end) lies in the image and holds $FF. An empty range does.
bool HoldsOnlyFreeBytes(const RomReader& rom, int64_t start, int64_t end);

// The sentence of every growth question about [start, end): that those bytes hold only $FF, or
// are each $FF or inside `listedUnused` (bytes a list of block starts shows unused), and nothing
// is overwritten; or that the write would overwrite them.
std::string GrowthTakesText(const RomReader& rom, int64_t start, int64_t end,
                            std::span<const PcSpan> listedUnused = {});
