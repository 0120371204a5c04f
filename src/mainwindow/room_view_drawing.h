#pragma once
#include "document/level_view_model.h"
#include "render/room_redraw.h"

struct AppState;
class Vorna;
class WindowRegistry;

// The one way the main window draws the room view: the tiles through RedrawRoomArea with the
// block-type glyphs, the tile highlights, the special-BTS icons and the scroll frames laid over
// them, as the main window's menus say.

// The Layers menu, "Show Special BTS Tiles" and the brush panel's highlight boxes that a redraw
// follows.
RoomDrawOptions MainWindowDrawOptions(const Vorna& main, const AppState& state);

// RedrawRoomArea of the open room with its overlays: from startTile (-1: the whole room), the
// columns and rows raised in the caller's variables as RedrawRoomArea does. Nothing is drawn
// without a room or while SuppressRedraw is set. Returns the canvas rectangle drawn.
PixelRect DrawRoomView(AppState& state, const RoomDrawOptions& options, int startTile, int& columns,
                       int& rows, bool iconPass);

// The whole room drawn again as the main window's menus say and shown on the level editor's
// canvas (RedrawRoomArea with start -1 and 0, 0, 0). Returns the rectangle drawn.
PixelRect RedrawRoomAndShow(AppState& state, WindowRegistry& windows);
