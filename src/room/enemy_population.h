#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/room_list_save.h"

// One enemy of a room state's population: 16 bytes in the ROM, eight little-endian words.
struct EnemyPopulationEntry {
    uint16_t Species = 0; // species header address in bank $A0; NTSC numbering in memory
    uint16_t X = 0;       // pixels (16 a tile), signed for the markers
    uint16_t Y = 0;
    uint16_t Orientation = 0;
    uint16_t Special = 0; // kNewEnemySpecial for an enemy added by the editor
    uint16_t Graphics = 0;
    uint16_t Speed = 0;
    uint16_t Speed2 = 0;

    bool operator==(const EnemyPopulationEntry&) const = default;
};

// The list: entries, a Species word of $FFFF, then the "Clear Room" count byte.
inline constexpr int kEnemyEntrySize = 16;
inline constexpr int kMaxEnemies = 32; // one marker each
inline constexpr uint16_t kEnemyListEnd = 0xFFFF;
inline constexpr uint16_t kNewEnemySpecial = 0x2000;
// PAL images number every species $20 higher than NTSC images.
inline constexpr uint16_t kPalSpeciesShift = 0x20;

// The open state's enemy population.
struct EnemyPopulation {
    int64_t ListOffset = 0;                    // PC offset of the list; 0 when the state has none
    std::vector<EnemyPopulationEntry> Entries; // in list order; empty = no enemies
    int64_t ClearRoomCountOffset = 0;          // PC offset of the "Clear Room" byte
    uint8_t ClearRoomCount = 0;
    // Entries the list at ListOffset holds in the ROM now: a save pads over a longer old list.
    int RomEntryCount = 0;
    // The ROM list has more than kMaxEnemies entries; only the first ones were read, and a save
    // drops the rest, so it must be confirmed.
    bool RomListTooLong = false;
    // The reader could not take the list whole (an entry or the "Clear Room" byte lies past the
    // image's end): what it took is kept here, and a save that leaves it so writes nothing.
    bool ReadShort = false;
    std::vector<EnemyPopulationEntry> ShortEntries;
    uint8_t ShortClearRoomCount = 0;
};

struct EnemyLoadResult {
    EnemyPopulation Population;
    std::string Message; // why the list could not be read whole; empty when it was
};

// Species numbers between the ROM and memory (identity on NTSC images).
uint16_t SpeciesFromRom(uint16_t romSpecies, bool isPal);
uint16_t SpeciesToRom(uint16_t species, bool isPal);

// Reads the list at listOffset (0: the state has none).
[[nodiscard]] EnemyLoadResult LoadRoomEnemies(const RomReader& rom, const RomProfile& profile,
                                              int64_t listOffset);

// Sizes the list to the wanted count as Save Room does: extra entries are dropped, new ones get
// the default species (1 when that is 0), kNewEnemySpecial and the given position.
void ResizeEnemyPopulation(EnemyPopulation& population, int wanted, uint16_t defaultSpecies, uint16_t newX,
                           uint16_t newY);

// Points the list at a new place whose old contents are not a list of this state: nothing past
// the new list is padded there.
void MoveEnemyPopulationTo(EnemyPopulation& population, int64_t newListOffset);

// Stages the list (entries, end mark, "Clear Room" byte, padding over the old list) and the two
// species code operands into tx, allowing the old list's extent (within its bank). A list the
// save empties becomes an end mark with a count of 0; one read empty keeps its count byte. A list longer than
// the old one needs growthConfirmed (else NeedsGrowthConfirmation). A list read short and not edited since
// is KeptAsRead and stages nothing. Writes nothing and says why when the list cannot be saved.
[[nodiscard]] ListSaveResult StageRoomEnemies(const RomReader& rom, const RomProfile& profile,
                                              const EnemyPopulation& population, RomWriteTransaction& tx,
                                              bool longListConfirmed, bool growthConfirmed,
                                              const BlockStartLists& lists = {},
                                              const RomBytesAsRead* base = nullptr);
// Records that the staged list is now the ROM's (after a successful commit).
void MarkRoomEnemiesSaved(EnemyPopulation& population);
