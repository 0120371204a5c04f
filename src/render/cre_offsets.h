#pragma once
#include <cstdint>
#include <optional>

#include "core/rom_access.h"
#include "core/rom_profile.h"

// Where the CRE half of a tileset is, by the ROM's CRE mode (flag byte bits 0-1).
// Modes 1 and 2 keep up to four CRE sets: the LongPointer at PC 1 names a table of 16-bit
// pointers (one per set, in that pointer's bank), each to a 6-byte CRESetEntry: CRE table
// address, bank, CRE graphics address, bank. Any other mode reads the operands of the game's
// loading code: the table's address word and bank byte, and the graphics' address word and bank.
inline constexpr int64_t kCreSetTablePointerPc = 0x000001;
inline constexpr int64_t kCreTableAddressPc = 0x016841;
inline constexpr int64_t kCreTableBankPc = 0x01683D;
inline constexpr int64_t kCreGraphicsAddressPc = 0x01679B;
inline constexpr int64_t kCreGraphicsBankPc = 0x016797;

// Where the CRE pair of pointers lies (PC offsets of each address word and bank byte).
struct CrePlaces {
    int64_t TableAddress = 0, TableBank = 0, TilesAddress = 0, TilesBank = 0;
};

// The places of the CRE pair for the ROM's mode: the chosen set's entry (a negative creSet counts
// as 0) or the loading code's operands. nullopt when the set table or the entry lies outside the
// image.
std::optional<CrePlaces> FindCrePlaces(const RomReader& rom, uint8_t romFlagBits, int creSet);

struct CreOffsets {
    int32_t CRETableOffset = 0;
    int32_t CREGraphicsOffset = 0;
    bool operator==(const CreOffsets&) const = default;
};

// The PC offsets of the CRE tile table and graphics; creSet is the CRE-set choice (a negative
// one counts as 0). nullopt when a byte read lies outside the image.
std::optional<CreOffsets> FindCreOffsets(const RomReader& rom, uint8_t romFlagBits, int creSet);
