#pragma once
#include <string>

#include "room/level_data.h"

// Re-laying the open room's tile arrays for a new size in screens (the header's Width and
// Height). Tiles keep their place relative to the top-left corner; what falls outside the new
// size is dropped and new cells are kNewLevelTile with BTS 0. Layer 2 takes part only when the
// room has one. The arrays change in memory only; the caller redraws and remembers that the
// level data is unsaved.

struct RoomSizeScreens {
    int Width = 0;
    int Height = 0;
    bool operator==(const RoomSizeScreens&) const = default;
};

struct RoomResizeResult {
    bool Ok = false;      // false: the arrays are untouched and Message says why
    bool Changed = false; // the size differed and the arrays were re-laid
    std::string Message;
};

// oldSize is the room as the view lays it out; newSize comes from the header boxes and must be
// at least 1 x 1 and at most kMaxRoomScreens screens in all. Cells the old arrays lack (short
// level data) count as new cells.
[[nodiscard]] RoomResizeResult ResizeRoomTilemap(LevelData& level, RoomSizeScreens oldSize,
                                                 RoomSizeScreens newSize);
