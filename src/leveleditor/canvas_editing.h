#pragma once
#include <cstdint>
#include <optional>

#include "render/room_redraw.h"
#include "room/block_presets.h"
#include "room/clipboard_slot.h"
#include "room/level_data.h"
#include "room/room_cells.h"
#include "room/tile_clipboard.h"

// The editing rules of the level editor's room canvas without the window: what a press does,
// the paste of the tile clip, the "H-Copy" and "V-Copy" strokes, the copy of a rectangle into
// the clip and the cursor box's moves. Cells are written through WriteRoomCell. Points are canvas pixels;
// a cell is (column, row) of the room, its tile index row x roomWidthTiles + column. Every index
// is checked against the room: nothing is written outside it and nothing wraps into the next row.

// Mouse buttons (summed when several are held) and modifiers, as the canvas handlers get them.
inline constexpr int kCanvasLeftButton = 1;
inline constexpr int kCanvasRightButton = 2;
inline constexpr int kCanvasMiddleButton = 4;
inline constexpr int kCanvasShiftKey = 1;
inline constexpr int kCanvasCtrlKey = 2;
inline constexpr int kCanvasAltKey = 4;
// The scroll view: 8-pixel tiles, where presses edit the scroll values.
inline constexpr int kCanvasScrollViewTileSize = 8;
// A right drag copies at most this many columns and rows.
inline constexpr int kCopyBoxMaxTiles = kClipSide;

// What an edit changed: the box to redraw, and whether a pasted word differed from the room's
// (the room-size caption is then measured again).
struct CanvasEdit {
    TileBox Changed;
    bool WordsDiffered = false;
};

// --- Press and release

enum class CanvasPressAction {
    Nothing,       // the press changes nothing
    Swallowed,     // the press that closed a file dialog: IgnoreNextClick is lowered, nothing else
    CycleScroll,   // the scroll view: the screen's scroll value steps up (left) or down (right)
    PanStart,      // middle button, or left with Space held: the pan starts at the point's cell
    LiquidLine,    // Alt+left with a liquid line and no marker drag: the line moves to the point
    ExtensionStep, // Ctrl+left: an "H-Copy" / "V-Copy" step at the cursor box
    Paste,         // left: the clip is pasted at the cursor box
    Pick,          // right: the tile under the box goes to the block brush; the copy starts
};

struct CanvasPressInputs {
    int Button = 0;
    int Shift = 0;
    bool SpaceHeld = false;
    int TileSize = 0;
    bool IgnoreNextClick = false;
    bool LiquidLineMovable = false; // HasFXData, and no marker is being dragged
    bool TileLayerShown = false;    // "Layer 1" or layer 2 is shown
};

// The first rule that applies decides.
CanvasPressAction DecideCanvasPress(const CanvasPressInputs& in);

// A release pushes the left stroke's undo step, or copies the right drag's rectangle.
enum class CanvasReleaseAction { Nothing, EndLeftStroke, CopyRightDrag };
CanvasReleaseAction DecideCanvasRelease(int button, bool spaceHeld, int tileSize, bool tileLayerShown);

// --- Paste

struct PasteOptions {
    ClipboardOptions Copy;   // "Graphic Only", "BTS Only" and the masked write
    bool XFlip = false;      // "X Flip": every pasted tile is flipped as the Left arrow flips it
    bool YFlip = false;      // "Y Flip": as the Up arrow flips it
    bool Layer1Shown = true; // else the paste writes layer 2 and never the BTS
    // Cell 0 keeps the room's type: the anchor of a preset brush pasted under "BTS Only".
    bool AnchorKeepsType = false;
};

// Pastes the clip with its cell 0 on cell (column, row). Cells switched off in the mask, cells
// right of the room's right edge or below its last row, and cells the masked write leaves alone
// are skipped. On layer 1 the graphic part (block and flips) comes from the clip unless "BTS
// Only" is checked, the type and BTS unless "Graphic Only" is; on layer 2 the whole word unless
// "BTS Only". No undo step is pushed: the stroke's release does that.
CanvasEdit PasteClip(LevelData& level, int roomWidthTiles, const ClipboardSlot& clip, int column, int row,
                     const PasteOptions& options);

// --- "H-Copy" and "V-Copy" strokes

// A Ctrl+left stroke: the cell of its last step and the running distances back to the start of
// the current straight run. An anchor of -1 means no stroke.
struct ExtensionStroke {
    int AnchorX = -1;
    int AnchorY = -1;
    int DistanceX = 0;
    int DistanceY = 0;
};

// One step of the stroke onto cell (column, row). A step along a row makes the layer-1 tile an
// "H-Copy" with the distance back to the run's start as its BTS (two's complement: $FF, $FE, ...
// to the right, $01, $02, ... to the left); a step along a column a "V-Copy" likewise. The
// stroke's first cell is not written; a turn starts a new run at the turning cell; a diagonal
// step writes the "H-Copy" only. With Shift held nothing is written but the distances go on.
CanvasEdit ExtensionStep(LevelData& level, int roomWidthTiles, ExtensionStroke& stroke, int column, int row,
                         bool shiftHeld);

// --- Right drag

// The box a right drag copies from the press cell to the release cell: to the right (down) the
// at most 16 columns (rows) starting at the press, to the left (up) the at most 16 ending at the
// press. The box is cut to the room; it is empty when the press lies outside the room.
TileBox RightDragCopyBox(int pressColumn, int pressRow, int releaseColumn, int releaseRow, int roomWidthTiles,
                         int roomHeightTiles);

// Fills the clip from the room's box: layer-1 words with their BTS, or layer-2 words with BTS 0
// when layer1Shown is false. The mask is $FFFF on exactly the box's cells and the preview size
// follows the box; the flip fields stay. Returns false, leaving the clip alone, for an empty box,
// one larger than 16 x 16, or one reaching outside the arrays.
bool CopyRoomToClip(const LevelData& level, int roomWidthTiles, const TileBox& box, bool layer1Shown,
                    ClipboardSlot& clip);

// --- Pointer and cursor box

// A coordinate of a move clamped into 1 .. extent - 1 of the canvas.
int ClampIntoCanvas(int value, int extent);

// A left drag more than one tile outside the canvas moves nothing, paints nothing, pans nothing.
bool FarOutsideCanvas(int x, int y, int canvasWidth, int canvasHeight, int tileSize);

// The Shift lock of a left drag: the first locked move keeps its point as the origin (where the
// lock is -1); then the axis that moved farther from it goes on and the other stays (a tie keeps
// the row).
void ApplyAxisLock(int& lockX, int& lockY, int& x, int& y);

// One pan step of a scroll bar: -1 when the pointer's cell lies past the pan's start cell and the
// bar can go down, +1 when before it and the bar can go up, else 0. The room follows the hand,
// one tile per axis and move.
int PanScrollStep(int pointerCell, int panStartCell, int value, int minimum, int maximum);

// The cursor box after a hover or left move with its snapped corner at (sx, sy): when the corner
// changed, the box moves there with the active clip's size (clipColumns x clipRows tiles); a box
// smaller than one tile becomes one tile at the corner. Moved says whether the corner changed
// (a left drag then paints at the new place).
struct CursorBoxFollow {
    PixelRect Box;
    bool Moved = false;
};
CursorBoxFollow FollowCursorBox(const PixelRect& box, int sx, int sy, int clipColumns, int clipRows,
                                int tileSize);

// One axis of the box a right drag grows from the hover corner `origin` to the snapped pointer
// `snapped`: it spans both tiles while that is at most 16 tiles, else it keeps its extent.
struct BoxSpan {
    int Start = 0;
    int Extent = 0;
    bool operator==(const BoxSpan&) const = default;
};
BoxSpan GrowSelectionSpan(int origin, int snapped, int tileSize, BoxSpan current);
