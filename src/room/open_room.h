#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "room/doors.h"
#include "room/enemy_population.h"
#include "room/level_data.h"
#include "room/plm_list.h"
#include "room/room_state.h"
#include "room/undo_rings.h"

// The open room: the records of the open state and everything loading a room reads besides
// them. One instance is owned by the application and passed by reference; LoadRoom replaces
// it part by part, and only after the room's state list has been read whole.

// The per-screen scroll bytes of the open state (one per screen, row by row, always held
// unpacked) and the two probes of the game's code that say how to read them.
struct RoomScrolls {
    std::vector<uint8_t> ScrollValues;
    std::vector<uint8_t> ScrollPLMChanges; // 0: no change, else the new value + 1
    bool NoScrollData = true;              // the state's scroll pointer is below $8000
    int64_t ScrollDataOffset = 0;          // PC offset of the bytes when there are some
    int ScrollValueCount = 6;              // 3 or 6 values a screen may take
    bool PackedScrollsActive = false;      // the ROM packs four screens to a byte
};

struct OpenRoom {
    RoomState Room; // choice, header, state record and its offset, pointer set, level arrays
    bool HasRoom = false;

    // The state list as the last successful walk left it: one item per entry (the table item
    // text, a blank, the occurrence) and the chosen one.
    std::vector<std::string> StateListItems;
    int StateListIndex = -1;
    std::array<uint8_t, 4> StateArgumentBytes{}; // of the chosen entry; 0 when it has none

    // The PC offsets of the state's enemy population and PLM list (0: the state has none),
    // shown by the level editor's hidden labels.
    int64_t EnemyListOffset = 0;
    int64_t PLMListOffset = 0;
    EnemyPopulation Enemies;
    PLMList PLMs;
    RoomDoorList Doors;
    RoomScrolls Scrolls;
    // A full load restarts the tile ring with the room as loaded in slot 0.
    TileUndoRing TileUndo;
    UndoMenuState UndoMenu;

    // Raised instead of an alert when a load during start-up or ROM opening met a room whose
    // state list cannot be read; lowered by every load whose list was read whole.
    bool RoomLoadFailed = false;

    // The state's level data could not be decompressed: the arrays hold an empty room of the
    // header's size, and saving them would overwrite the block with that empty room.
    bool LevelDataSaveBlocked = false;
    std::string LevelDataProblem;
    // The PC offset of the state's level block when reading it had to mend it (its size word did
    // not fit its bytes, or its cell count the room): such a block may be other data a damaged
    // pointer leads to, or hold cells the room does not show, so a save asks before it writes there.
    std::optional<int64_t> MendedLevelBlock;

    int64_t OldLevelDataOffset = 0; // the level-data pointer save's record of the old block
};

// Why the open room's level data may not be saved; nullopt when it may.
inline std::optional<std::string> LevelDataSaveRefusal(const OpenRoom& open) {
    if (!open.HasRoom) return std::string("No room is open");
    if (open.LevelDataSaveBlocked) return open.LevelDataProblem;
    return std::nullopt;
}
