#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "objects/save_commit.h"

// A species' palette: 16 colour words (little-endian, bits 0-4 red, 5-9 green, 10-14 blue) at
// the palette pointer in the species' AI bank; no header, no count.

inline constexpr int kSpeciesPaletteColours = 16;
using SpeciesPaletteWords = std::array<uint16_t, kSpeciesPaletteColours>;

std::optional<SpeciesPaletteWords> ReadSpeciesPalette(const RomReader& rom, int64_t pc);
// The 32 bytes in one transaction allowing exactly them, refused across the end of their bank;
// each word as given (the caller keeps or clears bit 15).
[[nodiscard]] WriteStatus WriteSpeciesPalette(const RomProfile& profile, int64_t pc,
                                              const SpeciesPaletteWords& words,
                                              const SaveCommit& commit = CommitPlainly);
