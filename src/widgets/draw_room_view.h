#pragma once
#include <optional>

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
// The same drawing into `view`, a picture of the open room beside the level editor's canvas.
PixelRect DrawRoomView(AppState& state, RoomView& view, const RoomDrawOptions& options, int startTile,
                       int& columns, int& rows, bool iconPass);

// A picture of the open room as the level editor shows it: the room pixels of `part`, or the whole
// room (the screenshots). Empty without a room or while SuppressRedraw is set.
Bitmap32 DrawRoomPicture(AppState& state, const RoomDrawOptions& options,
                         const std::optional<PixelRect>& part = std::nullopt);
