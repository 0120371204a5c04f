#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "objects/save_commit.h"

// A state's enemy graphics set: 4-byte entries {species id, palette index} in bank $B4 at the
// state's EnemyGFX pointer, ended by a species word of $FFFF (an empty set is that word alone).
// The set holds at most 4 entries, or 6 on an image whose word at PC $100C87 is $173C. Ids are
// stored as the image numbers species (PAL: $20 above NTSC); in memory they are NTSC ids.
// A pointer below $8000 names no set: nothing is read there and nothing is written.

struct EnemyGFXEntry {
    uint16_t Species = 0; // NTSC id
    uint16_t PaletteIndex = 0;
    bool operator==(const EnemyGFXEntry&) const = default;
};

inline constexpr int64_t kEnemyGfxCapacityWordPc = 0x100C87;
inline constexpr uint16_t kSixEntrySetMark = 0x173C;
inline constexpr uint8_t kEnemyGfxBank = 0xB4;
inline constexpr uint16_t kEnemyGfxSetEnd = 0xFFFF;
inline constexpr uint16_t kFirstEnemyGfxSetPointer = 0x8000;

// 4, or 6 with the mark.
int EnemyGfxCapacity(const RomReader& rom);

struct EnemyGfxSetRead {
    std::vector<EnemyGFXEntry> Entries; // at most the capacity
    // Entries the set holds in the ROM up to its $FFFF (may be more than the capacity): the set
    // owns 4 x this + 2 bytes.
    int RomEntryCount = 0;
    bool NoSet = false; // the pointer is below $8000
    bool Ended = false; // the $FFFF end mark was found
};
EnemyGfxSetRead ReadEnemyGfxSet(const RomReader& rom, const RomProfile& profile, uint16_t pointer,
                                int capacity);

// The palette index a new entry gets: the first of 1, 2, 3, 7, 8, 9 that no entry holds.
uint16_t NextEnemyPaletteIndex(const std::vector<EnemyGFXEntry>& entries);

// Asked before a set grown past its old extent is written over the bytes after it, and before a
// set holding more entries than the editor does is written cut to the editor's; the text names
// the bytes or the entries. No writes nothing.
using GrownSetQuestion = std::function<bool(const std::string& message)>;

struct EnemyGfxSaveRequest {
    uint16_t Pointer = 0;
    std::vector<EnemyGFXEntry> Entries;
    int RomEntryCount = 0;            // as read: the set's old extent
    int64_t ClearRoomCountOffset = 0; // 0: the state has no population, no count to write
    uint8_t ClearRoomCount = 0;
    // The set as the ROM holds it: a set without its end mark whose entries are as read is kept
    // as stored (no $FFFF is written into the bytes after it).
    std::vector<EnemyGFXEntry> RomEntries = {};
    bool RomSetEnded = true;
    int RomEntryCountNow = 0; // the entries the set holds now, up to its end
    // The most entries the editor holds (its capacity); 0: no limit. A set ended after more
    // entries than this is cut by the save, which asks first.
    int EditorHolds = 0;
};

struct EnemyGfxSaveResult {
    bool Written = false;
    bool Declined = false;    // the grown-set or cut-set question was answered No
    bool KeptUnended = false; // the set has no end mark and was not edited: its bytes stay
    std::string Message;      // why nothing was written
};

// Writes the set, its $FFFF and the clear count in one transaction allowing the set's old
// extent (grown only after a Yes) and the count byte; an unedited set without an end mark is
// left as it is (the count alone is written). A set ended after more entries than the editor
// holds is cut only after a Yes, edited or not; No writes nothing. Refused, with nothing written, for a
// pointer below $8000 and for a set that would run past the end of bank $B4.
[[nodiscard]] EnemyGfxSaveResult SaveEnemyGfxSet(const RomProfile& profile,
                                                 const EnemyGfxSaveRequest& request,
                                                 const GrownSetQuestion& confirmGrown,
                                                 const SaveCommit& commit = CommitPlainly);
// The set's old extent and the clear count byte as `rom` holds them: what the window showing the
// set read where its save writes.
RomBytesAsRead EnemyGfxSetAsRead(const RomReader& rom, const RomProfile& profile, uint16_t pointer,
                                 const EnemyGfxSetRead& read, int64_t clearRoomCountOffset);
