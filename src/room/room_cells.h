#pragma once
#include <cstdint>
#include <optional>

#include "room/level_data.h"

// The one door through which the edit paths write a room cell, and the boxes of tiles it reports.
// A cell is (column, row) of the room, its tile index row x roomWidthTiles + column.

// The tiles a redraw covers, as RedrawRoomArea takes them: from StartTile, a box of Columns + 1
// by Rows + 1 tiles (the redraw itself adds one more column and row, for the glyphs that reach
// into the neighbours).
struct TileRedrawArea {
    int StartTile = 0;
    int Columns = 0;
    int Rows = 0;
    bool operator==(const TileRedrawArea&) const = default;
};

// Columns [Column, Column + Columns) by rows [Row, Row + Rows); empty when either is 0.
struct TileBox {
    int Column = 0;
    int Row = 0;
    int Columns = 0;
    int Rows = 0;

    bool Empty() const { return Columns <= 0 || Rows <= 0; }
    // Grows the box to cover another box.
    void Include(const TileBox& other);
    bool operator==(const TileBox&) const = default;
};

// The redraw of a box: from its top-left tile, the box less one column and row.
TileRedrawArea RedrawAreaOf(const TileBox& box, int roomWidthTiles);
// The redraw of what an edit changed; nullopt when it changed nothing.
std::optional<TileRedrawArea> RedrawOfChange(const TileBox& changed, int roomWidthTiles);

// What a write puts into one room cell; a part left unset stays as it is.
struct CellWrite {
    std::optional<LevelTile> Layer1 = std::nullopt;
    std::optional<uint8_t> Bts = std::nullopt;
    std::optional<LevelTile> Layer2 = std::nullopt;
};

// Writes one room cell. Nothing is written unless the column lies inside the room's width and
// the tile inside every array the write touches. Returns the cell as a one-tile box when a value
// changed, an empty box otherwise.
TileBox WriteRoomCell(LevelData& level, int roomWidthTiles, int column, int row, const CellWrite& write);
// The same for the cell of tile index `tile`.
TileBox WriteRoomTile(LevelData& level, int roomWidthTiles, int64_t tile, const CellWrite& write);
