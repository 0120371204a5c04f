#pragma once
#include <cstdint>
#include <string>

class RomReader;

// Texts about ROM space: a PC range, and what a write that grows past its old end would take.
// Bytes that hold only $FF are the filler of space nothing uses; a growth question says so
// rather than warn of an overwrite.

// "$start-$last" of the half-open range [start, end), PC offsets in 6 hex digits.
std::string PcRangeText(int64_t start, int64_t end);

// Whether every byte of [start, end) lies in the image and holds $FF. An empty range does.
bool HoldsOnlyFreeBytes(const RomReader& rom, int64_t start, int64_t end);

// The sentence of a growth question about [start, end): that those bytes hold only $FF and
// nothing is overwritten, or that the write would overwrite them.
std::string GrowthTakesText(const RomReader& rom, int64_t start, int64_t end);
