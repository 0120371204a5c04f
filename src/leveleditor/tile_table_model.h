#pragma once
#include "room/clipboard_slot.h"
#include "room/default_block_types.h"

// The tile table's block sheet and what a drag on it selects. The sheet holds blocks 0-1023,
// 32 to a row: block n lies in column n mod 32 and row n div 32. At z pixels per block
// (TableTileSize, 16 or 32) a sheet pixel (x, y) belongs to column x div z and row y div z.
// Scrolling moves the sheet inside its view and never changes these coordinates.

inline constexpr int kSheetBlockRows = 32;
// A selection, and the frame that shows it, spans at most this many blocks on each axis.
inline constexpr int kMaxSelectionSide = kClipSide;

// The table tile size the sheet is drawn at: 32 stays 32, anything else is 16.
int SheetTileSize(int tableTileSize);
// The sheet's side in pixels: 512 at 16 pixels per block, 1024 at 32.
int SheetSide(int z);
// A sheet coordinate held inside the sheet: below 0 it is 0, past the last pixel the last pixel.
int HoldInsideSheet(int coordinate, int z);

struct SheetCell {
    int Column = 0;
    int Row = 0;
    bool operator==(const SheetCell&) const = default;
};

// The block under a sheet pixel, the pixel first held inside the sheet.
SheetCell SheetCellAt(int x, int y, int z);

// A rectangle of Columns x Rows blocks (1-16 each) from (FirstColumn, FirstRow). Its cell
// (c, r) holds the block at column FirstColumn + c and row FirstRow + r and has the clip index
// r x 16 + c.
struct TileTableSelection {
    int FirstColumn = 0;
    int FirstRow = 0;
    int Columns = 1;
    int Rows = 1;
    // What the press cell becomes after the release: the larger column and the larger row of
    // press and release (the defaults dialog of a double click reads its block from it).
    SheetCell PressCellAfter;
    bool operator==(const TileTableSelection&) const = default;
};

// The selection of a drag from the pressed block to the release pixel (held inside the sheet).
// Dragged right or down it runs from the pressed block and keeps the first 16; dragged left or
// up it keeps the 16 nearest the pressed block.
TileTableSelection SelectionOfRelease(SheetCell press, int releaseX, int releaseY, int z);

// The selection frame on the sheet, in sheet pixels, and the corner of the block that was under
// the pointer at the last move with no button held.
struct SelectionFrame {
    int Left = 0;
    int Top = 0;
    int Width = 16;
    int Height = 16;
    int AnchorLeft = 0;
    int AnchorTop = 0;
    bool operator==(const SelectionFrame&) const = default;
};

// A move with no button held: the frame becomes the block under the pointer, which becomes the
// anchor.
void FollowPointer(SelectionFrame& frame, int x, int y, int z);
// A move with a selecting button held: the frame stretches from the anchor to the block under
// the pointer, each axis by itself, and stops growing on an axis that would pass 16 blocks.
void StretchFrame(SelectionFrame& frame, int x, int y, int z);

// One step of a scroll bar while the sheet is dragged: one back when the pointer's cell lies
// past the pressed cell, one on when before it, kept within [minimum, maximum].
int DragScrollStep(int pointerCell, int pressCell, int value, int minimum, int maximum);

// Where the sheet's top-left corner lies in its view for the two scroll values: rows move by
// z pixels; columns move only at 32 pixels per block (at 16 the sheet is as wide as the view).
struct SheetOffset {
    int X = 0;
    int Y = 0;
    bool operator==(const SheetOffset&) const = default;
};
SheetOffset SheetOffsetOf(int hScrollValue, int vScrollValue, int z);

// The release's clip: the preview size 14 x Columns by 14 x Rows, every cell of the selection
// filled by GetTileTableDefaults for `button` with mask $FFFF, and every other mask word 0. The
// tile words and BTS of the cells outside the selection keep their old values.
void BuildTileTableClip(ClipboardSlot& clip, const TileTableSelection& selection, int button,
                        const TileTableDefaultsBytes& defaults);
