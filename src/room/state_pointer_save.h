#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/rom_profile.h"
#include "room/level_entries_update.h"
#include "room/open_room.h"
#include "room/state_code_table.h"
#include "room/state_repoint.h"

// Save Room Pointers: the eleven pointer boxes written into the open state's record and the
// room header. Each box whose move box is checked moves its data to the new place ("Write Data
// at Pointer", each move committed on its own); the others take what the new place holds ("Read
// Data from Pointer"). Then the record and header are written in one transaction and
// level_entries.txt follows the level-data pointer.

struct RoomPointersRequest {
    std::array<std::string, kStatePointerCount> Texts; // the boxes as typed, by StatePointer
    std::array<bool, kStatePointerCount> Move{};       // the move boxes (3, 4 and 6 have none: false)
};

struct RoomPointersContext {
    const RomProfile& Profile;
    StateRepointContext& Repoint; // LevelSave must be set for the level data to move
    std::filesystem::path LevelEntriesPath;
    std::span<const int64_t> Rooms; // every listed room, for the level entries
    const StateCodeTable& StateCodes;
    int16_t SaveGraceTicks = 0;
    // Alert 12 with the invalid boxes; true saves them as typed.
    std::function<bool(const std::bitset<kStatePointerCount>& invalid)> ConfirmInvalid;
    // A PLM or enemy list in the ROM longer than the editor keeps would be cut; true cuts it.
    std::function<bool(const std::string& message)> ConfirmLongList;
    // The record's and header's bytes as the room was read: the record and header are written
    // only where the boxes change them, and before anything is moved or written the save asks
    // through `Ask` when the file no longer holds what the room read there. None: no question.
    const RomBytesAsRead* AsRead = nullptr;
    AskWhenChanged Ask = nullptr;
};

// The window name the pointers' save asks with.
inline constexpr const char* kRoomPointersWindow = "Room Pointers";

enum class RoomPointersOutcome {
    Cancelled,         // alert 12 or a move's question answered Cancel: nothing moved or written
    ReadAgain,         // the file changed where the room was read, answered Yes: nothing written
    Saved,             // the record and header are written (single moves may have been refused)
    RecordWriteFailed, // the moves that committed stay; the record keeps its old pointers
};

struct RoomPointersResult {
    RoomPointersOutcome Outcome = RoomPointersOutcome::Cancelled;
    std::bitset<kStatePointerCount> Invalid;
    std::bitset<kStatePointerCount> Moved;   // the box's data was written at its pointer
    std::bitset<kStatePointerCount> Read;    // the open room took the data at the box's pointer
    std::bitset<kStatePointerCount> KeptOld; // a refused or failed move: the old pointer stays
    bool LevelSpaceExceeded = false;         // the level data was larger than the listed space there
    bool RedrawRoom = false;
    bool ReloadFX = false;
    bool NoLayer2 = false;
    bool ObjectsReloaded = false; // the PLM or enemy list was read or moved: markers anew
    std::string PLMLabel;         // the level editor's hidden labels, when they changed
    std::string EnemyLabel;
    std::string Status; // for the level editor's caption ("" when none)
    std::vector<std::string> LogLines;
    LevelEntriesUpdateResult Entries;
    std::string Message; // why the record write failed
};

inline constexpr const char* kPointersSavedStatus = "       Room Pointers Saved";
inline constexpr const char* kLevelDataKeptStatus =
    "       Room Pointers Saved.   Level Data Not Moved - Too Large For Its Space";
inline constexpr const char* kPointersNotSavedStatus = "       Room Pointers Not Saved";

[[nodiscard]] RoomPointersResult SaveRoomPointers(OpenRoom& open, const RoomPointersRequest& request,
                                                  RoomPointersContext& context);
