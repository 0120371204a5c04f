#pragma once
#include "document/level_view_model.h"
#include "render/room_redraw.h"

struct AppState;

// The one way the room view is drawn: the tiles through RedrawRoomArea with the block-type
// glyphs, the tile highlights, the special-BTS icons and the scroll frames laid over them, as
// the draw options (the main window's menus) say.

// RedrawRoomArea of the open room with its overlays: from startTile (-1: the whole room), the
// columns and rows raised in the caller's variables as RedrawRoomArea does. Nothing is drawn
// without a room or while SuppressRedraw is set. Returns the canvas rectangle drawn.
PixelRect DrawRoomView(AppState& state, const RoomDrawOptions& options, int startTile, int& columns,
                       int& rows, bool iconPass);
