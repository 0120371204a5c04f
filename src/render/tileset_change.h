#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/bitmap32.h"
#include "render/pixel_rect.h"
#include "render/room_view_geometry.h"
#include "room/level_data.h"

// What the room view draws from the loaded tileset: the blocks' picture (TileTablePictures::
// MenuPicture2) and the tables and tile flags the highlights read.
// A run of tiles of one row: StartTile and the Count tiles right of it.
struct TileRun {
    int StartTile = 0;
    int Count = 0;
    bool operator==(const TileRun&) const = default;
};

struct TilesetDrawing {
    Bitmap32 Picture;
    std::vector<uint8_t> CRETable;
    std::vector<uint8_t> SCETable;
    std::vector<bool> TileNotBlank;
};

// The tiles of the canvas's window that a change of the tileset from `before` to `after` changes:
// the runs, row by row, of tiles showing a block whose picture differs on either layer (none when
// there is none); nullopt when the whole canvas may change (the tables or the tile flags differ,
// or the pictures' sizes).
std::optional<std::vector<TileRun>> TilesetChangedTiles(const TilesetDrawing& before,
                                                        const TilesetDrawing& after, const LevelData& level,
                                                        const RoomViewGeometry& geometry,
                                                        const PixelRect& window);
