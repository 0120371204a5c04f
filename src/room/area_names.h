#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/rom_access.h"

// The game's own area names: at PC $1166F, 12 little-endian words a name for areas 0-6 (the
// table is 96 words long; the rest is not used). The low byte of each word is a tile code.
inline constexpr int64_t kAreaNameTablePc = 0x1166F;
inline constexpr int kAreaNameTableWords = 96;
inline constexpr int kNamedAreaCount = 7;
inline constexpr int kAreaNameLength = 12;
inline constexpr int kDebugArea = 7;

// The character of a tile code; `first` is true while no character of the name has been kept
// (letters are upper case only there).
char AreaNameTileToChar(uint8_t tile, bool first);

// The name of one area from its 12 tile codes: a leading blank is dropped, trailing blanks
// are trimmed.
std::string AreaNameFromTiles(const uint8_t (&tiles)[kAreaNameLength]);

struct AreaNameList {
    // "$0", the area digit, a blank and the name for areas 0-6, then "$07 Debug".
    std::vector<std::string> Items;
    bool ReadFromRom = false; // false when the table lies outside the image (names empty)
};

AreaNameList LoadAreaNames(const RomReader& rom);
