/*
 * Turns mouse moves, presses and releases on the Mode 7 canvas into small action values for the
 * caller to carry out, keeping no state between calls. A move gives the snapped cursor corner; a
 * press takes that corner back, not the pointer, and makes a map index or a pan start of it.
 * During a pan, each step compares the pointer's block with that start.
 */
#include "leveleditor/mode7_canvas.h"

#include "render/mode7_view.h"

namespace {

bool Panning(int button, bool spaceHeld) {
    return button == kMode7ButtonMiddle || (button == kMode7ButtonLeft && spaceHeld);
}

} // namespace

Mode7MoveAction Mode7CanvasMove(int button, bool spaceHeld, int x, int y, int tileSize, int canvasWidth,
                                int canvasHeight) {
    Mode7MoveAction action;
    if (tileSize <= 0 || x < 0 || y < 0 || x > canvasWidth - 1 || y > canvasHeight - 1) return action;
    // Integer division snaps down to the block's corner: at tileSize 16, x = 37 gives 16 * 2 = 32.
    action.CursorLeft = tileSize * (x / tileSize);
    action.CursorTop = tileSize * (y / tileSize);
    if (Panning(button, spaceHeld)) {
        action.What = Mode7MoveAction::Pan;
    } else if (button == 0 || button == kMode7ButtonLeft || button == kMode7ButtonRight) {
        action.What = Mode7MoveAction::MoveCursor;
        action.Paint = button == kMode7ButtonLeft;
    }
    return action;
}

Mode7PressAction Mode7CanvasPress(int button, bool spaceHeld, int cursorLeft, int cursorTop, int tileSize) {
    Mode7PressAction action;
    if (tileSize <= 0) return action;
    // At tileSize 16 a cursor at left 48, top 32 gives 2 * 64 + 3 = 131.
    action.CursorTileIndex = (cursorTop / tileSize) * kMode7MapBlocksPerRow + cursorLeft / tileSize;
    if (button == kMode7ButtonMiddle || (button == kMode7ButtonLeft && spaceHeld)) {
        action.What = Mode7PressAction::PanStart;
        action.PanStartX = cursorLeft / tileSize;
        action.PanStartY = cursorTop / tileSize;
    } else if (button == kMode7ButtonLeft) {
        action.What = Mode7PressAction::Paint;
    } else if (button == kMode7ButtonRight) {
        action.What = Mode7PressAction::Pick;
    }
    return action;
}

Mode7PanValues Mode7PanStep(int column, int row, int panStartX, int panStartY, const Mode7ScrollBar& h,
                            const Mode7ScrollBar& v) {
    Mode7PanValues values{h.Value, v.Value};
    // A pointer right of the start lowers the value, so the picture follows the hand; at Min it
    // stays.
    if (column > panStartX && values.H - 1 >= h.Min)
        --values.H;
    else if (column < panStartX && values.H + 1 <= h.Max)
        ++values.H;
    if (row > panStartY && values.V - 1 >= v.Min)
        --values.V;
    else if (row < panStartY && values.V + 1 <= v.Max)
        ++values.V;
    return values;
}

bool Mode7ReleaseEndsStroke(int button, bool spaceHeld) {
    return button == kMode7ButtonLeft && !spaceHeld;
}
