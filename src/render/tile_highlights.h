#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "platform/bitmap32.h"
#include "platform/planar_tile.h"
#include "room/level_data.h"

// The marks that the room view lays over a layer-1 tile after its block-type glyph: the search
// highlights chosen in the main window (same block type, flipped tiles), the marks of block
// types whose BTS byte carries data (X-ray air, horizontal and vertical copy) and the
// layer-priority marks of the tile's four 8 x 8 quarters. Each painter tests its own conditions
// and draws one-pixel box outlines in a fixed colour into the tile at (x, y).

// Colours (library RGB, opaque).
inline constexpr uint32_t kSameTypeOuterColour = 0xFFB42850; // 180, 40, 80
inline constexpr uint32_t kSameTypeInnerColour = 0xFFB42828; // 180, 40, 40
inline constexpr uint32_t kFlipHighlightColour = 0xFFDCDC28; // 220, 220, 40
inline constexpr uint32_t kXRayAirColour = 0xFFA000C8;       // 160, 0, 200
inline constexpr uint32_t kCopyBarColour = 0xFF64B4FA;       // 100, 180, 250
inline constexpr uint32_t kCopyBoxColour = 0xFF508CF0;       // 80, 140, 240
inline constexpr uint32_t kPriorityOuterColour = 0xFFC8C8DC; // 200, 200, 220
inline constexpr uint32_t kPriorityInnerColour = 0xFFC81E1E; // 200, 30, 30

// One flag per 8 x 8 tile number of the loaded tileset: whether the tile has a pixel of a value
// other than 0. All false until a tileset is loaded.
inline constexpr int kTileNotBlankCount = 1024;
using TileNotBlankFlags = std::array<bool, kTileNotBlankCount>;

// The flags of the tiles of a decoded sheet; tiles the map does not hold are blank.
TileNotBlankFlags FindNonBlankTiles(const PixelMap& tiles);

// The main window's choices that the painters follow.
struct TileHighlightOptions {
    bool HighlightSameTileType = false; // "Highlight Same Tile Type"
    bool XFlip = false;                 // "X Flip"
    bool YFlip = false;                 // "Y Flip"
    bool XYFlip = false;                // "XY Flip"
    bool ShowLayerPriority = false;     // "Show Layer Priority" of the "Layers" menu
    bool BtsShown = false;              // "BTS" of the "Layers" menu
    int ChosenBlockType = 0;            // the block type picked in the main window (0-15)
};

// What the painters read; all owned elsewhere.
struct TileHighlightSources {
    const LevelData& Level;
    int TileSize = 16;
    bool AllLayersUnlocked = false;
    bool VantorelLayout = false; // '?' ROMs keep X-ray air in block type 6
    TileHighlightOptions Options{};
    std::span<const uint8_t> CRETileTable{}; // blocks 0-255, 8 bytes a block
    std::span<const uint8_t> SCETileTable{}; // blocks 256-1023
    std::span<const bool> TileNotBlank{};    // TileNotBlankFlags; tiles past it count as blank
};

// The layers the last redraw showed.
struct ShownLayers {
    bool Layer1 = false;
    bool Layer2 = false;
};

// The shown layer's tile: layer 1 when shown, else layer 2 when shown, else 0.
uint16_t ShownLayerTile(const TileHighlightSources& sources, ShownLayers shown, int index);

void HighlightSameTileType(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown,
                           int index, int x, int y);
void HighlightHFlipTile(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                        int x, int y);
void HighlightVFlipTile(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                        int x, int y);
void HighlightHVFlipTile(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                         int x, int y);
void MarkXRayAirBts(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                    int x, int y);
// horizontal: an H-Copy tile (a BTS above $80 points left), else a V-Copy tile (above $80 up).
void DrawCopyTileArrows(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                        int x, int y, uint8_t bts, bool horizontal);
void DrawLayerPriorityMarks(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown,
                            int index, int x, int y);

// Which quarters (top-left, top-right, bottom-left, bottom-right, as shown) of the shown layer's
// tile get priority marks: the block's tilemap entry has its priority bit and points at a tile
// that is not blank; the tile's flips move the marks with the quarters.
std::array<bool, 4> PriorityMarkedQuarters(const TileHighlightSources& sources, ShownLayers shown, int index);

// All seven in the room view's order, each where the tile and the options call for it: same
// type, X, Y and XY flip, X-ray air (block type 2, or 6 on '?' ROMs), copy arrows (block type 5
// H-Copy, $D V-Copy), priority marks. An index outside Layer1 draws nothing.
void DrawTileHighlights(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                        int x, int y);
