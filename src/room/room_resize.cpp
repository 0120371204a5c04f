/*
 * Re-lays a room's tile arrays when its size in screens changes. ResizeRoomTilemap checks both
 * sizes before it touches the level, then passes layer 1, BTS and, when present, layer 2 through
 * Relaid, which builds a new array and copies the shared top-left part row by row. A refused size
 * leaves the level as it was.
 */
#include "room/room_resize.h"

#include <algorithm>
#include <vector>

#include "room/undo_rings.h"

namespace {

// Copies the top-left block that both sizes share into arrays of the new size filled with `fill`.
template <typename Cell>
std::vector<Cell> Relaid(const std::vector<Cell>& old, RoomSizeScreens oldSize, RoomSizeScreens newSize,
                         Cell fill) {
    // The arrays are stored row by row across the whole room, so a new width moves all rows but
    // the first: from one screen wide to two, row 1 starts at twice its old index.
    const size_t oldStride = static_cast<size_t>(oldSize.Width) * kTilesPerScreenSide;
    const size_t newStride = static_cast<size_t>(newSize.Width) * kTilesPerScreenSide;
    const size_t rows = static_cast<size_t>(std::min(oldSize.Height, newSize.Height)) * kTilesPerScreenSide;
    const size_t columns = std::min(oldStride, newStride);
    std::vector<Cell> out(newStride * static_cast<size_t>(newSize.Height) * kTilesPerScreenSide, fill);
    for (size_t y = 0; y < rows; ++y) {
        const size_t from = y * oldStride;
        // Short level data can end before the shared rows do; the rest keeps the fill value, and a
        // row cut in the middle is copied as far as it goes.
        if (from >= old.size()) break;
        const size_t count = std::min(columns, old.size() - from);
        std::copy_n(old.begin() + static_cast<std::ptrdiff_t>(from), count,
                    out.begin() + static_cast<std::ptrdiff_t>(y * newStride));
    }
    return out;
}

} // namespace

RoomResizeResult ResizeRoomTilemap(LevelData& level, RoomSizeScreens oldSize, RoomSizeScreens newSize) {
    RoomResizeResult result;
    if (newSize.Width < 1 || newSize.Height < 1 || newSize.Width * newSize.Height > kMaxRoomScreens) {
        result.Message = "The new room size " + std::to_string(newSize.Width) + " x " +
                         std::to_string(newSize.Height) + " must be 1 to " + std::to_string(kMaxRoomScreens) +
                         " screens.";
        return result;
    }
    if (oldSize.Width < 0 || oldSize.Height < 0) {
        result.Message = "The old room size " + std::to_string(oldSize.Width) + " x " +
                         std::to_string(oldSize.Height) + " is not a room size.";
        return result;
    }
    result.Ok = true;
    if (oldSize == newSize) return result;

    level.Layer1 = Relaid(level.Layer1, oldSize, newSize, kNewLevelTile);
    level.BTS = Relaid(level.BTS, oldSize, newSize, uint8_t{0});
    if (level.HasLayer2()) level.Layer2 = Relaid(level.Layer2, oldSize, newSize, kNewLevelTile);
    // Two bytes per layer 1 cell: a room of 2 x 3 screens has 1536 cells, so 3072 bytes.
    level.Layer1ByteCount = static_cast<uint16_t>(level.Layer1.size() * 2);
    result.Changed = true;
    return result;
}
