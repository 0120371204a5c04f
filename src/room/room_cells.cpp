/*
 * Writes single cells of the level arrays behind bounds checks and turns the changed cells into
 * redraw areas. Each write returns a box, Include can merge the boxes of a larger edit, and
 * RedrawOfChange converts the sum, giving nothing when no value changed.
 */
#include "room/room_cells.h"

#include <algorithm>

namespace {

// The tile of a cell inside the room's width, or -1.
int64_t TileOf(int column, int row, int roomWidthTiles) {
    // The column needs its own test: in a room 16 wide, column 16 of row 0 would otherwise become
    // tile 16, the first cell of row 1.
    if (roomWidthTiles <= 0 || column < 0 || column >= roomWidthTiles || row < 0) return -1;
    return static_cast<int64_t>(row) * roomWidthTiles + column;
}

template <typename Array> bool InArray(const Array& array, int64_t tile) {
    return tile >= 0 && static_cast<uint64_t>(tile) < array.size();
}

} // namespace

void TileBox::Include(const TileBox& other) {
    if (other.Empty()) return;
    if (Empty()) {
        *this = other;
        return;
    }
    // The far edges are taken before Column and Row change. Columns 2-4 joined with column 7 give
    // right 8, Column 2 and Columns 6.
    const int right = std::max(Column + Columns, other.Column + other.Columns);
    const int bottom = std::max(Row + Rows, other.Row + other.Rows);
    Column = std::min(Column, other.Column);
    Row = std::min(Row, other.Row);
    Columns = right - Column;
    Rows = bottom - Row;
}

TileRedrawArea RedrawAreaOf(const TileBox& box, int roomWidthTiles) {
    // In a room 32 wide, a 4 by 1 box at column 3, row 2 gives StartTile 67, Columns 3, Rows 0.
    return TileRedrawArea{box.Row * roomWidthTiles + box.Column, box.Columns - 1, box.Rows - 1};
}

std::optional<TileRedrawArea> RedrawOfChange(const TileBox& changed, int roomWidthTiles) {
    if (changed.Empty()) return std::nullopt;
    return RedrawAreaOf(changed, roomWidthTiles);
}

TileBox WriteRoomCell(LevelData& level, int roomWidthTiles, int column, int row, const CellWrite& write) {
    const int64_t tile = TileOf(column, row, roomWidthTiles);
    if (tile < 0) return {};
    // All parts are tested before the first is written, so a cell is never half written.
    if ((write.Layer1 && !InArray(level.Layer1, tile)) || (write.Bts && !InArray(level.BTS, tile)) ||
        (write.Layer2 && !InArray(level.Layer2, tile)))
        return {};
    const auto index = static_cast<size_t>(tile);
    bool changed = false;
    const auto put = [&changed](auto& cell, const auto& value) {
        if (cell == value) return;
        cell = value;
        changed = true;
    };
    if (write.Layer1) put(level.Layer1[index], *write.Layer1);
    if (write.Bts) put(level.BTS[index], *write.Bts);
    if (write.Layer2) put(level.Layer2[index], *write.Layer2);
    return changed ? TileBox{column, row, 1, 1} : TileBox{};
}

TileBox WriteRoomTile(LevelData& level, int roomWidthTiles, int64_t tile, const CellWrite& write) {
    // Keeps the division below from a zero width.
    if (roomWidthTiles <= 0 || tile < 0) return {};
    return WriteRoomCell(level, roomWidthTiles, static_cast<int>(tile % roomWidthTiles),
                         static_cast<int>(tile / roomWidthTiles), write);
}
