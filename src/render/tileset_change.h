#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/bitmap32.h"
#include "render/room_redraw.h"

// What the room view draws from the loaded tileset: the blocks' picture (TileTablePictures::
// MenuPicture2) and the tables and tile flags the highlights read.
struct TilesetDrawing {
    Bitmap32 Picture;
    std::vector<uint8_t> CRETable;
    std::vector<uint8_t> SCETable;
    std::vector<bool> TileNotBlank;
};

// The room pixels of the canvas's window that a change of the tileset from `before` to `after`
// changes: the box of the window's tiles showing a block whose picture differs, on either layer
// (empty when there is none); nullopt when the whole canvas may change (the tables or the tile
// flags differ, or the pictures' sizes).
std::optional<PixelRect> TilesetChangeRect(const TilesetDrawing& before, const TilesetDrawing& after,
                                           const LevelData& level, const RoomViewGeometry& geometry,
                                           const PixelRect& window);
