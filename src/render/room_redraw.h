#pragma once
#include <cstdint>
#include <optional>

#include "platform/bitmap32.h"
#include "render/pixel_rect.h"
#include "render/room_view_geometry.h"
#include "room/level_data.h"

// Drawing the room's two tile layers into the level editor's canvas. RedrawRoomArea is the one
// place that draws cells: every edit, undo, tile-size, layer, tileset and brightness change ends
// in it, and it reports the rectangle it drew so that the canvas repaints only that.

// The "Layers" menu items the redraw reads.
struct LayerMenuState {
    bool Layer1 = true;
    bool Layer2 = true;
    bool BTS = false;
    bool Scrolls = false;
    bool ShowLayerPriority = false;
};

// The canvas the level editor shows (opaque pixels) and the layer flags of the last redraw, which
// the overlay painters read. The canvas holds the room pixels of `Window`, its (0, 0) being room
// pixel (Window.X, Window.Y): the whole room (RoomWidthTiles x TileSize by RoomHeightTiles x
// TileSize) unless `Wanted` names the part the view shows and the whole room is larger than
// kWholeRoomCanvasPixels, when it holds that part and `Margin` pixels around it (whole tiles,
// within the room), so that its cost follows the view, not the room. A room within that size is
// held whole: scrolling it never draws.
inline constexpr int64_t kWholeRoomCanvasPixels = int64_t{2} << 20; // 8 MiB of pixels
struct RoomView {
    Bitmap32 RoomLevel;
    bool Layer1Shown = false;
    bool Layer2Shown = false;
    std::optional<PixelRect> Wanted{}; // in room pixels; nullopt: the whole room
    int Margin = 0;
    // Set by each redraw that draws the canvas whole: the room pixels it holds, and the tile size
    // and room size (in tiles) they were drawn at.
    PixelRect Window{};
    int WindowTileSize = 0;
    int WindowRoomWidthTiles = 0;
    int WindowRoomHeightTiles = 0;
};

// The room pixels a whole redraw of `view` at `geometry` draws: the whole room (no Wanted, or a
// room of at most kWholeRoomCanvasPixels), or Wanted and the margin around it, widened to whole
// tiles and cut to the room.
PixelRect RoomViewWindowFor(const RoomView& view, const RoomViewGeometry& geometry);
// Whether the canvas was drawn at `geometry` and holds the part the view wants.
bool RoomViewHoldsWanted(const RoomView& view, const RoomViewGeometry& geometry);
// Whether the canvas was drawn at `geometry` (its room and tile size), whatever part it holds.
bool RoomViewDrawnAt(const RoomView& view, const RoomViewGeometry& geometry);

// The painters that lie over the tiles, each a later part of the room view. The redraw calls
// them where they paint; a painter applies its own menu and layer tests. (x, y) is the tile's
// top-left pixel.
class RoomOverlayPainter {
  public:
    virtual ~RoomOverlayPainter() = default;
    // The block-type glyph of a layer-1 tile; called when "BTS" is checked and layer 1 is shown
    // or the layers are unlocked.
    virtual void DrawTileBtsGlyph(RoomView& /*view*/, int /*index*/, int /*x*/, int /*y*/) {}
    // After the glyph, for every layer-1 tile drawn: the same-type and flip highlights, the X-ray
    // air and copy marks, the layer-priority marks.
    virtual void DrawTileHighlights(RoomView& /*view*/, int /*index*/, int /*x*/, int /*y*/) {}
    // The icon pass: the special-BTS icons of every tile, last to first.
    virtual void RedrawSpecialBtsIcons(RoomView& /*view*/) {}
    // Last of every redraw: the scroll frames of every screen.
    virtual void DrawScrollOverlay(RoomView& /*view*/) {}
};

struct RoomRedrawSources {
    const LevelData& Level;
    const RoomViewGeometry& Geometry;
    // The tileset picture (TileTablePictures::MenuPicture2): block n in the 16 x 16 cell at
    // ((n AND 31) x 16, (n div 32) x 16); pixels with alpha 0 are transparent.
    const Bitmap32& TilesetPicture;
    LayerMenuState Layers;
    bool SuppressRedraw = false;    // room loading is choosing the tileset
    bool AllLayersUnlocked = false; // the debug command has unlocked the layers
    RoomOverlayPainter* Overlays = nullptr;
};

// Redraws the whole room (startTile -1) or the tiles from startTile on: columns and rows are the
// caller's box less 1 and are raised by 1 in the caller's variables (not while SuppressRedraw is
// set, when nothing happens); then (columns + 1) x (rows + 1) tiles are drawn, the box and one
// more column right and row below, wrapping to the next row at the room's right edge. Layer 2
// first, then layer 1 over it (transparent where layer 2 is shown), then the icon pass when
// iconPass is set, then the scroll overlay. With both layers hidden the canvas is cleared to
// black first. A canvas not drawn at this geometry, or not holding the part the view wants, is
// made anew and drawn whole; a whole redraw draws the tiles of the canvas's window only. Tiles
// outside the window are left out. Returns the rectangle that changed, in room pixels.
PixelRect RedrawRoomArea(RoomView& view, const RoomRedrawSources& sources, int startTile, int& columns,
                         int& rows, bool iconPass);

// One layer-1 tile and what lies on top of it; an index outside Layer1 does nothing.
void DrawLayer1Tile(RoomView& view, const RoomRedrawSources& sources, int index);
// Layer-2 tiles of the room (startTile -1) or of the (columns + 1) x (rows + 1) box, top-left first.
void RedrawLayer2Area(RoomView& view, const RoomRedrawSources& sources, int startTile, int columns, int rows);
// One layer-2 tile, opaque, shrunk with averaging at tile sizes below 16; an index outside
// Layer2 does nothing.
void DrawLayer2Tile(RoomView& view, const RoomRedrawSources& sources, int index);
