#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/window_service_rules.h"
#include "platform/bitmap32.h"
#include "render/room_redraw.h"
#include "render/room_view_geometry.h"

// The Mode 7 view: a room whose tileset graphics are a Mode 7 block is a 128 x 128 map of
// one-byte tile numbers, shown (with "Enable Mode 7" checked) on a canvas of its own, 64 blocks
// of 2 x 2 tiles square, each tile TileSize / 2 pixels.

inline constexpr int kMode7MapSide = 128;
inline constexpr int kMode7MapBlocksPerRow = kMode7MapSide / 2;
inline constexpr int kMode7MapBlocks = kMode7MapBlocksPerRow * kMode7MapBlocksPerRow;
inline constexpr int kMode7BlockTableBytes = 512; // 128 blocks: TL, TR, BL, BR tile numbers
inline constexpr int kMode7Tiles = 256;
inline constexpr int kMode7PictureSide = 256; // 16 x 16 cells of 16 pixels
inline const std::string kLevelEditorMode7Title =
    ManagedWindowTitle(kManagedLevelEditor) + " - Mode 7 Enabled";
inline const std::string kTileTableTitle = ManagedWindowTitle(kManagedTileTable);
inline const std::string kTileTableMode7Title = ManagedWindowTitle(kManagedTileTable) + " - Mode 7 Enabled";

// The Mode 7 tile sheet: tile t in the 16 x 16 cell at ((t AND 15) x 16, t AND $F0), each pixel
// doubled. Pixel value v (bit 7 dropped) takes palette[v] (black past it), colour 0 included.
Bitmap32 BuildMode7Picture(std::span<const uint8_t> mode7Pixels, std::span<const uint32_t> palette);

// The map tiles a paste of the block table's entry at byte offset selectedBlockOffset (0-508)
// at block blockIndex (0-4095) writes: TL, TR, BL, BR at map column 2 x (blockIndex mod 64) + 0, 1
// and row 2 x (blockIndex div 64) + 0, 1. nullopt for an index or offset out of range.
struct Mode7BlockPaste {
    int Column = 0;
    int Row = 0;
    std::array<uint8_t, 4> Tiles{}; // TL, TR, BL, BR
};
std::optional<Mode7BlockPaste> Mode7BlockPasteAt(std::span<const uint8_t> mode7BlockTable,
                                                 int selectedBlockOffset, int blockIndex);

// The map's tiles in columns [column, column + columns) and rows [row, row + rows), cut to the
// map, drawn again on a canvas already made 64 x TileSize square (a canvas of another size
// waits for the whole redraw). Returns the canvas rectangle drawn.
PixelRect DrawMode7Cells(Bitmap32& mode7Level, std::span<const uint8_t> mode7Map,
                         const Bitmap32& mode7Picture, int tileSize, int column, int row, int columns,
                         int rows);

// blockIndex -1 redraws the whole map. Otherwise (0-4095) the block of the block table at byte
// offset selectedBlockOffset (0-508) is pasted at that block of the map, tiles TL, TR, BL, BR at
// map rows 2 x (blockIndex div 64) + 0, 1 and columns 2 x (blockIndex mod 64) + 0, 1, and those
// four tiles are drawn; an index or offset out of range changes nothing. The canvas is made
// 64 x TileSize square when it is not. Returns the canvas rectangle that changed.
PixelRect DrawMode7Map(Bitmap32& mode7Level, std::vector<uint8_t>& mode7Map, const Bitmap32& mode7Picture,
                       std::span<const uint8_t> mode7BlockTable, int selectedBlockOffset, int tileSize,
                       int blockIndex);

// Which canvas the level editor and the tile table show; the normal view at start.
struct Mode7ViewState {
    bool Mode7Shown = false;
};

// What a switch of views asks of the windows: the level editor shows Mode7Level or RoomLevel
// (the other hidden and disabled), the tile table its Mode 7 or normal page (PictureVScroll
// shown with the normal page), the clipboard notice and section follow.
struct Mode7ViewSwitch {
    bool Mode7Shown = false;
    std::string LevelEditorCaption;
    std::string TileTableCaption;
    std::optional<int> TileTableHeightTwips; // plus the system's extra height; nullopt: keep it
};

struct Mode7ViewChange {
    std::optional<RoomViewSizing> Sizing;  // keepSize clear: the view size applied again
    std::optional<Mode7ViewSwitch> Switch; // nullopt: the view already is the one asked for
};

// Shows the Mode 7 view when mode7 (the "Enable Mode 7" check) is set and the room is a Mode 7
// room, else the normal view. The captions keep what stood after the old title in
// levelEditorCaption; windows.LevelEditorTitle becomes the new title.
Mode7ViewChange SetMode7View(Mode7ViewState& state, RoomViewGeometry& geometry, WindowServicesState& windows,
                             bool mode7, bool keepSize, bool isMode7Room, std::string_view levelEditorCaption,
                             const LevelViewport& viewport);
