#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"

// The state tools of the Vantorel ROM. That ROM keeps every room as one packed block in bank
// $8F, the next room's block following directly:
//
//   header (11) | n entries of 8 bytes: code, state pointer, argument 1, argument 2 |
//   $FFB0 (2) | the default state's record (26) | the n other records (26 each)
//
// so a block is 11 + 34n + 28 bytes. Adding or removing a state moves every block after the
// room by 34 bytes; room keys, door destinations and state pointers into the moved stretch
// follow it.

inline constexpr int64_t kVantorelHeaderBytes = 11;
inline constexpr int64_t kVantorelEntryBytes = 8;
inline constexpr int64_t kVantorelRecordBytes = 26;
inline constexpr int64_t kVantorelStateBytes = kVantorelEntryBytes + kVantorelRecordBytes; // 34
inline constexpr uint16_t kVantorelDefaultCode = 0xFFB0;
inline constexpr uint16_t kVantorelAddedStateCode = 0xFF85;
// The door table the state tools adjust: 937 entries of 12 bytes at the start of bank $83.
inline constexpr int64_t kVantorelDoorTablePc = 0x018000;
inline constexpr int kVantorelDoorCount = 937;
inline constexpr int64_t kVantorelDoorBytes = 12;

// Whether a code is one of the four state codes of the layout ($FF77, $FF85, $FF94, $FFA2).
bool IsVantorelStateCode(uint16_t code);

struct VantorelStateEdit {
    bool Written = false;
    std::string Message;     // why nothing was written
    std::string UnknownCode; // 4 hex digits, when a state list holds a code of no state
    int64_t Shift = 0;       // +34 or -34 once written
    // The room list after the move: keys of moved rooms as 5 hex digits, every other item as
    // it was; one item per item of the list given.
    std::vector<std::string> AdjustedKeys;
    int DoorsMoved = 0;
    int PointersMoved = 0; // state pointers that followed the move (the open room's among them)
};

// Adds a state to the room roomKeys[openRoom]: a $FF85 entry (arguments 0) in front of its
// list, whose record is a copy of the default state's, placed after the room's other records.
// The rooms after it in the list must follow it block by block, and the 34 bytes after the
// last one must be $FF. Every list is read and every check made first; then one transaction.
VantorelStateEdit AddVantorelRoomState(const RomProfile& profile, const RomReader& rom,
                                       std::span<const std::string> roomKeys, size_t openRoom);

// Removes entry stateIndex (0-based, in list order; the default state is not removable) of the
// room roomKeys[openRoom] with its record; the stretch closes up and 34 bytes of $FF are left
// after the last room. A record another entry shares is refused.
VantorelStateEdit RemoveVantorelRoomState(const RomProfile& profile, const RomReader& rom,
                                          std::span<const std::string> roomKeys, size_t openRoom,
                                          size_t stateIndex);

// The path of the adjusted room list: the room list's path followed by "_Adjusted.txt".
std::filesystem::path AdjustedRoomListPath(const std::filesystem::path& mdbPath);
// Writes the keys, one a line (CR LF), in place of any older file, which a failed write leaves as
// it was. False with *error.
[[nodiscard]] bool WriteAdjustedRoomList(const std::filesystem::path& mdbPath,
                                         std::span<const std::string> keys, std::string* error);
