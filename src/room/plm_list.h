#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/room_list_save.h"

// One PLM of a room state's list: 6 bytes (Id, X, Y, Parameter), or 8 bytes with Parameter2
// when the ROM's flag byte asks for the long layout.
struct PLMEntry {
    uint16_t Id = 0; // header address in bank $84; NTSC numbering in memory
    uint8_t X = 0;   // tile column; $F8-$FF count as -8..-1 for the markers
    uint8_t Y = 0;   // tile row
    uint16_t Parameter = 0;
    uint16_t Parameter2 = 0; // kept in the 8-byte layout only
    // The id the ROM holds for this entry. PAL numbering cannot be undone for every id, so an
    // entry whose Id is still what this maps to is written back with this value.
    std::optional<uint16_t> RomId;

    bool operator==(const PLMEntry&) const = default;
};

// The list ends with an Id word of $0000 (reading also stops at $FFFF).
inline constexpr int kShortPLMEntrySize = 6;
inline constexpr int kLongPLMEntrySize = 8;
inline constexpr uint8_t kLongPLMEntriesFlag = 0x10; // bit 4 of the ROM's flag byte
inline constexpr int kMaxPLMs = 40;                  // one marker each
inline constexpr uint16_t kPLMListEnd = 0x0000;
inline constexpr uint16_t kPLMListStop = 0xFFFF;
// PAL images number the PLMs from $D4E8 up 6 higher than NTSC images.
inline constexpr uint16_t kPalPLMShiftFrom = 0xD4E8;
inline constexpr uint16_t kPalPLMShift = 6;

// The open state's PLM list.
struct PLMList {
    int64_t ListOffset = 0;        // PC offset of the list; 0 when the state has none
    std::vector<PLMEntry> Entries; // in list order; empty = no PLMs
    // Entries the list at ListOffset holds in the ROM now: a save pads over a longer old list.
    int RomEntryCount = 0;
    // The ROM list has more than kMaxPLMs entries; only the first ones were read, and a save
    // drops the rest, so it must be confirmed.
    bool RomListTooLong = false;
    // The entries and the end word as the ROM holds them: a save of an unedited list writes the
    // end word it read (a $FFFF stop stays), an edited one ends with $0000.
    std::vector<PLMEntry> RomEntries;
    uint16_t RomEndWord = kPLMListEnd;
    // The reader could not take the list whole (an entry or the end word lies past the image's
    // end): RomEntries are what it took, and a save that leaves them so writes nothing.
    bool ReadShort = false;
};

struct PLMLoadResult {
    PLMList List;
    std::string Message; // why the list could not be read whole; empty when it was
};

int PLMEntrySize(const RomProfile& profile);

// PLM ids between the ROM and memory (identity on NTSC images). PLMIdToRom leaves ids of the
// ambiguous range $D4E2-$D4E7 unchanged, and never turns an id into an end mark.
uint16_t PLMIdFromRom(uint16_t romId, bool isPal);
uint16_t PLMIdToRom(uint16_t id, bool isPal);
// The id an entry is written with: its RomId while Id is unedited, else PLMIdToRom(Id).
uint16_t PLMEntryRomId(const PLMEntry& entry, bool isPal);

// Reads the list at listOffset (0: the state has none).
[[nodiscard]] PLMLoadResult LoadRoomPLMs(const RomReader& rom, const RomProfile& profile, int64_t listOffset);

// Sizes the list to the wanted count as Save Room does: extra entries are dropped, new ones get
// the default id (1 when that is 0) and the given tile.
void ResizePLMList(PLMList& list, int wanted, uint16_t defaultId, uint8_t newX, uint8_t newY);

// Points the list at a new place whose old contents are not a list of this state: nothing past
// the new list is padded there.
void MovePLMListTo(PLMList& list, int64_t newListOffset);

// Stages the list (entries, end mark, padding over the old list) into tx, allowing the old
// list's extent (within its bank). A list longer than the old one needs growthConfirmed (else
// NeedsGrowthConfirmation). A list read short and not edited since is KeptAsRead and stages
// nothing. Writes nothing and says why when the list cannot be saved.
[[nodiscard]] ListSaveResult StageRoomPLMs(const RomProfile& profile, const PLMList& list,
                                           RomWriteTransaction& tx, bool longListConfirmed,
                                           bool growthConfirmed, const BlockStartLists& lists = {},
                                           const RomBytesAsRead* base = nullptr);
// Records that the staged list is now the ROM's (after a successful commit).
void MarkRoomPLMsSaved(PLMList& list, const RomProfile& profile);
