#pragma once
#include <cstdint>

#include "room/level_data.h"
#include "room/room_header.h"
#include "room/room_state_record.h"
#include "room/state_list.h"

// The open room state: what loading a room reads and what saving it writes back. One instance
// is owned by the application and passed by reference; later parts add their lists here.
struct RoomState {
    StateChoice Choice;                 // the room and state that are open
    RoomHeaderRecord RoomHeader;        // always the full layout, also on compact-header ROMs
    RoomStateRecord StateData;          // the open state's record
    int64_t StateDataOffset = 0;        // PC offset of StateData in the ROM
    StatePointerSet StatePointerValues; // the pointer boxes' working values
    uint8_t EnemyPopulationBank = kEnemyPopulationBankLow;
    LevelData Level; // layer 1, BTS and (when present) layer 2
};
