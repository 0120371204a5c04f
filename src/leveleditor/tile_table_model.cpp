/*
 * Works out in sheet pixels and block cells what a drag over the tile table selects, and fills the
 * clip from the result. FollowPointer sets the anchor that StretchFrame later measures from, so it
 * must have run before a stretch. The release does not read the frame: SelectionOfRelease starts
 * from the pressed cell, and its result goes to BuildTileTableClip.
 */
#include "leveleditor/tile_table_model.h"

#include <algorithm>
#include <cstdlib>

#include "room/tile_clipboard.h"

namespace {

constexpr int kLargeTableTileSize = 32;
constexpr int kSmallTableTileSize = 16;

// The corner of the block under a pointer coordinate, the coordinate held inside the sheet.
int BlockCorner(int coordinate, int z) {
    // At z = 16, 37 gives 32, and 600 is first held at 511, whose block starts at 496.
    return HoldInsideSheet(coordinate, z) / z * z;
}

struct AxisRun {
    int First = 0;
    int Count = 1;
    int PressAfter = 0;
};

AxisRun OrderAxis(int pressed, int released) {
    AxisRun run;
    int last = 0;
    if (released >= pressed) {
        run.First = pressed;
        last = released;
    } else {
        // Pressed 20 and released 2 gives max(2, 5) = 5, so the run is 5 to 20 and still holds the
        // pressed block.
        run.First = std::max(released, pressed - (kMaxSelectionSide - 1));
        last = pressed;
    }
    // Pressed 3 and released 25 would be 23 blocks; the cut to 16 leaves 3 to 18, while PressAfter
    // still becomes 25.
    run.Count = std::min(last - run.First + 1, kMaxSelectionSide);
    run.PressAfter = std::max(pressed, released);
    return run;
}

void StretchAxis(int pointer, int anchor, int z, int& edge, int& extent) {
    const int corner = BlockCorner(pointer, z);
    const int span = z + std::abs(corner - anchor);
    // The span counts both end blocks: anchor 64 and corner 16 at z = 16 give 16 + 48 = 64, four
    // blocks. One that is too long leaves edge and extent as the last fitting move set them.
    if (span > kMaxSelectionSide * z) return;
    edge = std::min(corner, anchor);
    extent = span;
}

} // namespace

int SheetTileSize(int tableTileSize) {
    return tableTileSize == kLargeTableTileSize ? kLargeTableTileSize : kSmallTableTileSize;
}

int SheetSide(int z) {
    return kSheetBlocksPerRow * SheetTileSize(z);
}

int HoldInsideSheet(int coordinate, int z) {
    return std::clamp(coordinate, 0, SheetSide(z) - 1);
}

SheetCell SheetCellAt(int x, int y, int z) {
    // Any size but 32 becomes 16 here, so a z of 0 cannot reach the divisions.
    z = SheetTileSize(z);
    return {HoldInsideSheet(x, z) / z, HoldInsideSheet(y, z) / z};
}

TileTableSelection SelectionOfRelease(SheetCell press, int releaseX, int releaseY, int z) {
    const SheetCell released = SheetCellAt(releaseX, releaseY, z);
    const AxisRun columns = OrderAxis(std::clamp(press.Column, 0, kSheetBlocksPerRow - 1), released.Column);
    const AxisRun rows = OrderAxis(std::clamp(press.Row, 0, kSheetBlockRows - 1), released.Row);
    TileTableSelection selection;
    selection.FirstColumn = columns.First;
    selection.FirstRow = rows.First;
    selection.Columns = columns.Count;
    selection.Rows = rows.Count;
    selection.PressCellAfter = {columns.PressAfter, rows.PressAfter};
    return selection;
}

void FollowPointer(SelectionFrame& frame, int x, int y, int z) {
    z = SheetTileSize(z);
    frame.Left = frame.AnchorLeft = BlockCorner(x, z);
    frame.Top = frame.AnchorTop = BlockCorner(y, z);
    frame.Width = z;
    frame.Height = z;
}

void StretchFrame(SelectionFrame& frame, int x, int y, int z) {
    z = SheetTileSize(z);
    StretchAxis(x, frame.AnchorLeft, z, frame.Left, frame.Width);
    StretchAxis(y, frame.AnchorTop, z, frame.Top, frame.Height);
}

int DragScrollStep(int pointerCell, int pressCell, int value, int minimum, int maximum) {
    if (pointerCell > pressCell && value - 1 >= minimum) return value - 1;
    if (pointerCell < pressCell && value + 1 <= maximum) return value + 1;
    return value;
}

SheetOffset SheetOffsetOf(int hScrollValue, int vScrollValue, int z) {
    z = SheetTileSize(z);
    return {z == kLargeTableTileSize ? -hScrollValue * z : 0, -vScrollValue * z};
}

void BuildTileTableClip(ClipboardSlot& clip, const TileTableSelection& selection, int button,
                        const TileTableDefaultsBytes& defaults) {
    // Counts held to 1-16 keep c and r inside the clip's rows of 16; cell (2, 1) goes to index 18.
    const int columns = std::clamp(selection.Columns, 1, kMaxSelectionSide);
    const int rows = std::clamp(selection.Rows, 1, kMaxSelectionSide);
    SetClipRectangle(clip, columns, rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const TileTableCellDefaults cell =
                GetTileTableDefaults(button, selection.FirstColumn + c, selection.FirstRow + r, defaults);
            const auto index = static_cast<size_t>(ClipCellIndex(c, r));
            clip.ClipTiles[index] = cell.Tile;
            clip.ClipBTS[index] = cell.Bts;
        }
}
