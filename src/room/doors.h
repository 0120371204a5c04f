#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"

// A room's doors. The header's DoorListPointer (bank $8F) leads to a run of 16-bit addresses
// in bank $83, one per door in door-index order; the run has no count and no end mark: it ends
// at the first word below $8000, and at most 128 words are taken. A door tile (block type 9)
// carries the index of its door in its BTS byte.

inline constexpr uint8_t kDoorEntryBank = 0x83;
inline constexpr int kDoorEntrySize = 12;
inline constexpr int kMaxDoors = 128;
inline constexpr uint16_t kFirstValidDoorPointer = 0x8000; // also the rule of the list pointer

// The 12-byte door record (bank $83), little-endian:
//   0 RoomId (2) | 2 BitFlag | 3 Direction | 4 CapX | 5 CapY | 6 ScreenX | 7 ScreenY |
//   8 DistanceToSpawn (2) | 10 AsmPointer (2)
struct DoorEntry {
    uint16_t RoomId = 0; // bank-$8F address of the destination room's header
    uint8_t BitFlag = 0;
    uint8_t Direction = 0; // bits 0-1: 0 right, 1 left, 2 down, 3 up; +4: a cap closes behind
    uint8_t CapX = 0;      // CapX, CapY: in tiles of the destination room
    uint8_t CapY = 0;
    uint8_t ScreenX = 0; // destination screen column
    uint8_t ScreenY = 0; // destination screen row
    uint16_t DistanceToSpawn = 0;
    uint16_t AsmPointer = 0; // code run on the transition; 0 = none

    bool operator==(const DoorEntry&) const = default;
};

DoorEntry DoorEntryFromBytes(std::span<const uint8_t, kDoorEntrySize> bytes);
std::array<uint8_t, kDoorEntrySize> DoorEntryBytes(const DoorEntry& door);

// The doors of one room as read from the ROM.
struct RoomDoorList {
    int64_t RoomPc = -1;      // the room whose header named the list; -1 before any load
    uint16_t ListPointer = 0; // the header's DoorListPointer
    int64_t ListOffset = 0;   // PC offset of the pointer list (the door editor's hidden label)
    // One entry per door; a room without doors holds one zero entry for the door editor.
    std::vector<DoorEntry> RoomDoors{DoorEntry{}};
    // PC offset of each door that has a place in the ROM: RoomDoors[n] lives at DoorOffsets[n].
    // Entries of RoomDoors past its size (the zero entry of an empty list) have no place.
    std::vector<int64_t> DoorOffsets;

    size_t DoorCount() const { return DoorOffsets.size(); }
    // The place of door n (the door of a tile whose BTS is n); nullopt past the list.
    std::optional<int64_t> DoorOffset(size_t n) const;
};

struct DoorListRead {
    RoomDoorList Doors;
    std::string Message; // why the list was cut short or not read; empty when read whole
    bool Ok() const { return Message.empty(); }
};

// The door pointers of the list at listOffset: words from $8000 up, at most 128; a word past
// the end of the image reads as 0 and ends the list.
std::vector<uint16_t> ReadDoorPointerWords(const RomReader& rom, int64_t listOffset);

// Reads the header of the room at roomPc (in the ROM's header layout), its door list and every
// door. Changes nothing but its result, so room scans may call it for any room. A list pointer
// below $8000 means no doors; a door whose 12 bytes leave the image ends the list there.
DoorListRead ReadRoomDoors(const RomReader& rom, const RomProfile& profile, int64_t roomPc);

// The door list of the open room: `doors` is replaced only when the header could be read.
// Loading a room calls it with the open room's header offset.
DoorListRead LoadRoomDoors(const RomReader& rom, const RomProfile& profile, int64_t roomPc,
                           RoomDoorList& doors);

enum class DoorSaveStatus {
    Saved,          // every door of the list was written
    NothingToWrite, // the list holds no door
    Refused,        // the doors held are not room R's, or R cannot be read; nothing was written
    WriteFailed,    // the transaction refused or failed; nothing was written
};

struct DoorSaveResult {
    DoorSaveStatus Status = DoorSaveStatus::Saved;
    int DoorsWritten = 0;
    std::string Message; // why nothing was written; empty otherwise
    // The answer to the window's question where the file changed since it read (see below).
    std::optional<AsReadAnswer> Answer;
};

// Writes every door of `doors` into the ROM in one transaction. The list is found from room
// roomPc's own header as the ROM holds it now, and `doors` must have been loaded for that
// room. Each door is written at the place its list word names, and the transaction allows
// exactly the 12 bytes of each door written. Doors the ROM's list holds beyond the loaded
// ones are left alone; the pointer list itself is never written. On success the door offsets
// follow the list. With `asRead` (a window's save) the commit compares the entries with what the
// window read, a door at a place it did not read as the file holds it now, and asks where the
// file changed since: an answer that ends the save leaves Status WriteFailed without a message.
[[nodiscard]] DoorSaveResult SaveRoomDoors(const RomProfile& profile, int64_t roomPc, RoomDoorList& doors,
                                           const WindowAsRead* asRead = nullptr);

// A door record leading into a room, kept for the door editor to copy into a door of another
// room. Index 0 of the list is an empty placeholder; saved doors start at index 1.
struct SavedDoor {
    std::string Label; // "$" + room key + " $" + BTS (2 digits), padded with blanks to 50
    DoorEntry Door;
};
inline constexpr size_t kSavedDoorLabelLength = 50;
inline constexpr size_t kSavedDoorKeyLength = 10; // "$78000 $01"

struct SavedDoors {
    std::vector<SavedDoor> Items{SavedDoor{}};
    // "Clear Saved Doors": back to the placeholder alone.
    void Clear() { Items.assign(1, SavedDoor{}); }
};

// The level editor's room cursor and the room under it.
struct DoorCursor {
    int Left = 0; // Left, Top: canvas pixels, multiples of TileSize
    int Top = 0;
    int TileSize = 16; // pixels a tile in the level view
    int RoomWidthTiles = 16;
};

enum class DoorDestinationStatus {
    Saved,
    AlreadySaved,    // a saved door has the same room and BTS; nothing changed
    NotOnScreenEdge, // the tile is not in the first or last row or column of its screen
    OutsideRoom,     // the cursor is not on a tile of the room
};

struct DoorDestinationResult {
    DoorDestinationStatus Status = DoorDestinationStatus::Saved;
    std::string CaptionStatus; // for the level editor's caption after its title; empty unless saved
};

// A door's cap and spawn distance from the edge of the screen a tile lies on:
//   left column: direction 4, cap x1/y6, $8000     right column: direction 5, cap xE/y6, $8000
//   top row:     direction 6, cap x6/y2, $01C0     bottom row:   direction 7, cap x6/yD, $8000
// (x/y: the screen's last hex digit, then the fixed digit). The row tests win over the column
// tests, so a corner tile takes 6 or 7. nullopt when the tile is not on a screen edge.
std::optional<DoorEntry> DoorDestinationForTile(uint16_t roomId, int column, int row);

// Builds a door leading into the open room from the cursor tile on a screen edge and appends
// it to `saved`, keyed by room and BTS. roomKeyText is the room list's text (its last 5
// characters are the room key); bts the open room's BTS bytes.
[[nodiscard]] DoorDestinationResult SaveDoorDestination(SavedDoors& saved, const DoorCursor& cursor,
                                                        std::string_view roomKeyText,
                                                        std::span<const uint8_t> bts);
