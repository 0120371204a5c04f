#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/open_room.h"
#include "room/state_code_table.h"

class TaskLog;

// The all-rooms walk: every room of the room list, and every state of a room the room step
// chooses, loaded in batch form (header, state list, state record and the list offsets) into
// a scratch room of the walk's own. The editor's open room is never touched, so nothing has to
// be backed up or reloaded around a walk. The image is read once by the caller.

struct RoomWalkVisit {
    size_t RoomIndex = 0;
    std::string RoomKey;    // the room list's item
    int64_t RoomOffset = 0; // the key as a PC offset
    bool Loaded = false;    // false: the room's state list could not be read
    // The walk's scratch room as the last load left it: header, state record and its offset,
    // state list items, PLM and enemy list offsets. Meaningful only while Loaded.
    const OpenRoom* Room = nullptr;
};

// True when the visited room failed to load; its header and record must not be read then.
inline bool RoomMarkedFailed(const RoomWalkVisit& visit) {
    return !visit.Loaded;
}

struct RoomWalkSteps {
    // After the room's default state is loaded (or failed): whether its states are walked.
    std::function<bool(const RoomWalkVisit&)> RoomStep;
    // After state `stateIndex` (its item `stateItem`) is loaded, from the last item (the
    // default state) down to 0. A state that failed to load comes with Loaded false.
    std::function<void(const RoomWalkVisit&, size_t stateIndex, const std::string& stateItem)> StateStep;
    // Once, after the last room.
    std::function<void()> EndStep;
};

struct RoomWalkSource {
    const RomProfile& Profile;
    const StateCodeTable& StateCodes;
    const RomReader& Rom;
    TaskLog* Log = nullptr; // a line for each room that fails to load
};

struct RoomWalkSummary {
    size_t RoomsVisited = 0;
    size_t RoomsFailed = 0;
    size_t Loads = 0;
};

RoomWalkSummary WalkAllRooms(const RoomWalkSource& source, std::span<const std::string> roomKeys,
                             const RoomWalkSteps& steps);
