#pragma once
#include "widgets/draw_room_view.h"

struct AppState;
class WindowRegistry;

// The main window's side of drawing the room view: the draw options its menus set.

// The Layers menu, "Show Special BTS Tiles" and the brush panel's highlight boxes that a redraw
// follows, as the view options hold them.
RoomDrawOptions MainWindowDrawOptions(const AppState& state);

// The whole room drawn again as the main window's menus say and shown on the level editor's
// canvas (RedrawRoomArea with start -1 and 0, 0, 0). Returns the rectangle drawn.
PixelRect RedrawRoomAndShow(AppState& state, WindowRegistry& windows);
