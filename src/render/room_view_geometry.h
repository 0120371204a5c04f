#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/managed_windows.h"
#include "core/window_service_rules.h"
#include "render/tileset_pictures.h"

// The numbers every drawing and canvas routine of the room view multiplies and divides by, and
// the three procedures that set them. The model keeps the numbers and says what the windows are
// to apply (canvas sizes, scroll ranges, menu checks, captions); it shows nothing itself.

struct RoomViewGeometry {
    int TileSize = 0;        // pixels per room tile: 16, 24, 32, 48, or 8 (the scroll view)
    int RoomWidthTiles = 0;  // screens x 16: the row stride of the tile arrays
    int RoomHeightTiles = 0; // screens x 16
    int TableTileSize = 0;   // pixels per block in the tile table picker: 16 or 32
    int LevelScrollX = 0;    // saved scroll positions of the level editor, in tiles
    int LevelScrollY = 0;
    bool ScrollPLMEditMode = false; // the 8-pixel view edits a scroll PLM's changes
};

inline constexpr int kDefaultTileSize = 16;
// The Mode 7 canvas is 64 blocks of two Mode 7 tiles square.
inline constexpr int kMode7CanvasTiles = 64;
inline const std::string kLevelEditorTitle = ManagedWindowTitle(kManagedLevelEditor);
// The tile table window's height in twips, without the system's extra height.
inline constexpr int kTileTableHeightTwips16 = 4200;
inline constexpr int kTileTableHeightTwips32 = 4455;

// The pixel extents of the level editor's two scroll bars, which give the visible tiles.
struct LevelViewport {
    int HScrollWidthPx = 0;
    int VScrollHeightPx = 0;
};

// What SetRoomViewSize asks of the level editor. Setting the bars' values runs their change
// handlers, horizontal first.
struct RoomViewSizing {
    int RoomCanvasWidth = 0;
    int RoomCanvasHeight = 0;
    int Mode7CanvasSide = 0;
    int HScrollMax = 0;
    int VScrollMax = 0;
    int HScrollValue = 0; // the saved positions, clamped to the maxima
    int VScrollValue = 0;
};

// Whether a room of this size is shown: at most the screens a room may have in all (as the header
// save accepts). A larger size comes from a damaged header, and its canvas would take gigabytes.
bool RoomViewSizeAccepted(int widthScreens, int heightScreens);

// Stores the room size and tile size and works out the canvases and scroll ranges; in the Mode 7
// view (a Mode 7 room with "Enable Mode 7" checked) the ranges are 64 tiles less the visible ones.
// A size RoomViewSizeAccepted refuses is stored as 0 x 0: the view shows no room.
RoomViewSizing SetRoomViewSize(RoomViewGeometry& geometry, int tileSizePx, int widthScreens,
                               int heightScreens, const LevelViewport& viewport, bool mode7View);

// The tile size of each item of the "Level Tile Size" menu; 0 for the separator (4) and
// indexes past the menu.
int LevelTileSizeOfMenuIndex(int menuIndex);

// What a change of the level tile size asks of the windows, in this order: the caption (unless
// in the scroll-PLM view, whose caller sets its own), the menu's check mark, the bitmap item's
// caption, the view size; then the room is redrawn whole (and the Mode 7 map for a Mode 7 room),
// the cursor boxes scale by NewSize / OldSize and the enemy and PLM markers are made anew.
struct LevelTileSizeChange {
    int MenuIndex = 0;
    int OldSize = 0;
    int NewSize = 0;
    std::optional<std::string> LevelEditorCaption; // the title and the room-size text
    std::string BitmapMenuCaption;                 // "Room 16x16"
    RoomViewSizing Sizing;
};

// nullopt when nothing is to change: an unknown menu index, or the current size again outside
// start-up (isLoading clear) unless scroll-PLM editing starts. A TileSize of 0 becomes 16 first, whatever the
// index.
std::optional<LevelTileSizeChange> SetLevelTileSize(RoomViewGeometry& geometry, int menuIndex,
                                                    bool scrollPlmEdit, bool isLoading,
                                                    WindowServicesState& windows,
                                                    const LevelViewport& viewport, bool mode7View);

// What a change of the tile table zoom asks of the tile table: the picker is re-stretched in
// `pictures`; the window applies the rest.
struct TableTileSizeChange {
    int MenuIndex = 0;
    int NewSize = 0;
    int PickerSide = 0;
    int PictureVScrollMax = 0;
    std::optional<int> WindowHeightTwips; // plus the system's extra height; nullopt: keep it
    bool ResetScrolls = false;            // both picker scroll bars go back to 0
};

// Menu index 0 is 16 pixels, 1 is 32; any other index changes nothing. shortTabled: the area-6
// layout of the tileset picture (TilesetImageShifted); mode7TilesVisible: the tile table shows
// its Mode 7 page, whose height a change to 32 leaves alone.
std::optional<TableTileSizeChange> SetTileTableTileSize(RoomViewGeometry& geometry, int menuIndex,
                                                        bool shortTabled, bool mode7TilesVisible,
                                                        TileTablePictures& pictures);
