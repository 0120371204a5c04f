#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "room/enemy_population.h"
#include "room/level_data.h"
#include "room/open_room.h"
#include "room/plm_list.h"

struct SaveRoomResult;
struct RoomPointersResult;

// What Save Room writes of the open room and the question "Save Room Changes" covers: the level
// arrays, the enemy population with its "Clear Room" count, the PLM list, the scroll values and
// the Mode 7 map of the loaded tileset. The room holds edits while this differs from what the
// file held when the room was last read or written.
struct RoomContent {
    LevelData Level;
    std::vector<EnemyPopulationEntry> Enemies;
    uint8_t ClearRoomCount = 0;
    std::vector<PLMEntry> PLMs;
    std::vector<uint8_t> ScrollValues;
    std::vector<uint8_t> Mode7Map;
    bool operator==(const RoomContent&) const = default;
};

RoomContent RoomContentOf(const OpenRoom& open, std::span<const uint8_t> mode7Map);

// Compares in place: nothing is copied.
bool RoomContentDiffers(const OpenRoom& open, std::span<const uint8_t> mode7Map, const RoomContent& read);

// After a Save Room: `read` takes the parts that reached the file (all of them, some, or none
// when the commit failed). A part the save refused keeps what was read before.
void TakeSavedRoomParts(const SaveRoomResult& saved, const OpenRoom& open, std::span<const uint8_t> mode7Map,
                        RoomContent& read);

// After a Save Room Pointers: `read` takes the parts whose data was written at their pointer, and
// (when the record was written) those the open room read from their new pointer.
void TakeRepointedRoomParts(const RoomPointersResult& saved, const OpenRoom& open, RoomContent& read);
