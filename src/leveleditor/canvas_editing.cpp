/*
 * Turns mouse input on a room canvas into decisions, cell edits and box geometry, holding no state
 * of its own. The two Decide functions choose an action from buttons, keys and view. PasteClip and
 * ExtensionStep then change the level through WriteRoomCell and gather the boxes it returns for
 * the redraw, while CopyRoomToClip goes the other way, from the room into the clip. What has to
 * last between moves, such as a stroke's anchor or the origin of an axis lock, belongs to the
 * caller and is passed in by reference.
 */
#include "leveleditor/canvas_editing.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The graphic part of a word: block number and flip bits; its type is the high nibble.
constexpr uint16_t kGraphicMask = 0x0FFF;
constexpr uint16_t kTypeMask = 0xF000;
// The arrow-key flips XOR the word's high byte with these.
constexpr uint16_t kXFlipWordBit = LevelTile::kXFlipBit;
constexpr uint16_t kYFlipWordBit = LevelTile::kYFlipBit;

LevelTile WithType(LevelTile tile, BlockType type) {
    tile.SetType(type);
    return tile;
}

// The tile of a cell inside the room's width, or -1.
int64_t TileOf(int column, int row, int roomWidthTiles) {
    // The column is checked here because the index alone cannot show the error: in a room 16 wide,
    // column 16 of row 0 would be tile 16, the first cell of row 1. A row past the bottom is left
    // for InArray to catch.
    if (roomWidthTiles <= 0 || column < 0 || column >= roomWidthTiles || row < 0) return -1;
    return static_cast<int64_t>(row) * roomWidthTiles + column;
}

template <typename Array> bool InArray(const Array& array, int64_t tile) {
    return tile >= 0 && static_cast<uint64_t>(tile) < array.size();
}

// Does no range check, so InArray has to pass first. It returns a copy: changing the result leaves
// the room alone until WriteRoomCell.
template <typename Array> auto At(const Array& array, int64_t tile) {
    return array[static_cast<size_t>(tile)];
}

// The flip an arrow key gives one tile, by the copy options: on layer 1 the word's flip bit
// unless "BTS Only", the BTS (a slope's own flips, a shot block's pair) unless "Graphic Only";
// on layer 2 the word's flip bit unless "BTS Only".
void FlipPastedCell(CellWrite& write, FlipAxis axis, const ClipboardOptions& copy) {
    const uint16_t bit = axis == FlipAxis::X ? kXFlipWordBit : kYFlipWordBit;
    if (write.Layer1) {
        if (!copy.BtsOnly) write.Layer1->Word ^= bit;
        // The word is flipped before this, so the BTS is worked out from the new flip bits. Bts is
        // dereferenced unchecked: whoever sets Layer1 must set Bts too.
        if (!copy.GraphicOnly)
            write.Bts = FlipBTSValue(*write.Bts, static_cast<uint8_t>(write.Layer1->Word >> 8), axis);
    } else if (write.Layer2 && !copy.BtsOnly) {
        write.Layer2->Word ^= bit;
    }
}

} // namespace

// --- Press and release

CanvasPressAction DecideCanvasPress(const CanvasPressInputs& in) {
    if (in.IgnoreNextClick) return CanvasPressAction::Swallowed;
    const bool left = in.Button == kCanvasLeftButton;
    // Buttons are summed, so "below middle" takes in left (1), right (2) and both together (3).
    if (in.TileSize == kCanvasScrollViewTileSize && in.Button < kCanvasMiddleButton && !in.SpaceHeld)
        return CanvasPressAction::CycleScroll;
    if (in.Button == kCanvasMiddleButton || (left && in.SpaceHeld)) return CanvasPressAction::PanStart;
    // Alt has to be the sole modifier here, whereas Ctrl below is tested by its bit and also
    // counts with Shift held. Standing before the layer check, this lets the liquid line move
    // while no tile layer is shown.
    if (left && in.Shift == kCanvasAltKey && in.LiquidLineMovable) return CanvasPressAction::LiquidLine;
    if (in.Button < kCanvasMiddleButton && !in.TileLayerShown) return CanvasPressAction::Nothing;
    if (left && (in.Shift & kCanvasCtrlKey) != 0) return CanvasPressAction::ExtensionStep;
    if (left) return CanvasPressAction::Paste;
    if (in.Button == kCanvasRightButton) return CanvasPressAction::Pick;
    return CanvasPressAction::Nothing;
}

CanvasReleaseAction DecideCanvasRelease(int button, bool spaceHeld, int tileSize, bool tileLayerShown) {
    if (tileSize == kCanvasScrollViewTileSize || !tileLayerShown) return CanvasReleaseAction::Nothing;
    if (button == kCanvasLeftButton) {
        if (spaceHeld) return CanvasReleaseAction::Nothing; // the end of a pan
        return CanvasReleaseAction::EndLeftStroke;
    }
    if (button == kCanvasRightButton) return CanvasReleaseAction::CopyRightDrag;
    return CanvasReleaseAction::Nothing;
}

// --- Paste

CanvasEdit PasteClip(LevelData& level, int roomWidthTiles, const ClipboardSlot& clip, int column, int row,
                     const PasteOptions& options) {
    CanvasEdit edit;
    const ClipboardOptions& copy = options.Copy;
    for (int cell = kClipCellCount - 1; cell >= 0; --cell) {
        // With a clip side of 16, cell 18 lands 2 columns right of and 1 row below the anchor.
        const int c = column + cell % kClipSide;
        const int r = row + cell / kClipSide;
        const int64_t tile = TileOf(c, r, roomWidthTiles);
        // Right of the room's right edge or below its last row: skipped, nothing wraps.
        if (tile < 0 || !InArray(level.Layer1, tile)) continue;
        if (clip.ClipMask[static_cast<size_t>(cell)] == kClipCellOff) continue;
        const LevelTile source = clip.ClipTiles[static_cast<size_t>(cell)];

        CellWrite write;
        if (options.Layer1Shown) {
            if (!InArray(level.BTS, tile)) continue;
            LevelTile word = At(level.Layer1, tile);
            if (copy.MaskedTileData && !ClipPasteWritesCell(copy, word)) continue;
            // Compares whole words before the copy options apply, so a differing type counts even
            // when "Graphic Only" then leaves that type in place.
            if (word != source) edit.WordsDiffered = true;
            uint8_t bts = At(level.BTS, tile);
            // Type from the room, the rest from the clip: room word $8123 and clip word $A456 give
            // $8456. The type is replaced further down unless "Graphic Only" is set.
            if (!copy.BtsOnly)
                word.Word = static_cast<uint16_t>((word.Word & kTypeMask) | (source.Word & kGraphicMask));
            if (!copy.GraphicOnly) {
                if (!(cell == 0 && options.AnchorKeepsType)) word = WithType(word, source.Type());
                bts = clip.ClipBTS[static_cast<size_t>(cell)];
            }
            write.Layer1 = word;
            write.Bts = bts;
        } else {
            if (!InArray(level.Layer2, tile)) continue;
            const LevelTile word = At(level.Layer2, tile);
            if (copy.MaskedTileData && !ClipPasteWritesCell(copy, word)) continue;
            if (word != source) edit.WordsDiffered = true;
            write.Layer2 = copy.BtsOnly ? word : source;
        }
        // The flips come after the merge and work on what will be written, including parts kept
        // from the room. With both set, the second BTS flip starts from the result of the first.
        if (options.XFlip) FlipPastedCell(write, FlipAxis::X, copy);
        if (options.YFlip) FlipPastedCell(write, FlipAxis::Y, copy);
        edit.Changed.Include(WriteRoomCell(level, roomWidthTiles, c, r, write));
    }
    return edit;
}

// --- "H-Copy" and "V-Copy" strokes

CanvasEdit ExtensionStep(LevelData& level, int roomWidthTiles, ExtensionStroke& stroke, int column, int row,
                         bool shiftHeld) {
    CanvasEdit edit;
    if (stroke.AnchorX == -1) {
        stroke.AnchorX = column;
        stroke.DistanceX = 0;
    }
    // Adds the step since the last cell: from column 5 to 6 gives -1 (BTS $FF), on to 7 gives -2
    // ($FE). Dragging back to 5 returns it to 0, and nothing is written there.
    stroke.DistanceX += stroke.AnchorX - column;
    if (stroke.AnchorY == -1) {
        stroke.AnchorY = row;
        stroke.DistanceY = 0;
    }
    stroke.DistanceY += stroke.AnchorY - row;

    const int64_t tile = TileOf(column, row, roomWidthTiles);
    const auto extend = [&](BlockType type, int distance) {
        if (distance == 0 || shiftHeld || !InArray(level.Layer1, tile)) return;
        CellWrite write;
        write.Layer1 = WithType(At(level.Layer1, tile), type);
        write.Bts = static_cast<uint8_t>(distance & 0xFF);
        edit.Changed.Include(WriteRoomCell(level, roomWidthTiles, column, row, write));
    };
    // The column goes first, and clearing DistanceY is what makes a diagonal step write no
    // "V-Copy": the row branch then finds distance 0. That branch clears DistanceX in turn, so the
    // next run counts from this cell.
    if (column != stroke.AnchorX) {
        extend(BlockType::HCopy, stroke.DistanceX);
        stroke.AnchorX = column;
        stroke.DistanceY = 0;
    }
    if (row != stroke.AnchorY) {
        extend(BlockType::VCopy, stroke.DistanceY);
        stroke.AnchorY = row;
        stroke.DistanceX = 0;
    }
    return edit;
}

// --- Right drag

TileBox RightDragCopyBox(int pressColumn, int pressRow, int releaseColumn, int releaseRow, int roomWidthTiles,
                         int roomHeightTiles) {
    // One axis: [first, last] from the press towards the release, at most 16 cells, cut to the room.
    const auto span = [](int press, int release, int cells, int& first, int& count) {
        // The press cell counts as one of the 16, so the reach is 15: press 20 and release 40 give
        // 20 to 35, press 20 and release 2 give 5 to 20.
        const int reach = kCopyBoxMaxTiles - 1;
        int last = press;
        first = press;
        if (release < press)
            first = std::max(release, press - reach);
        else
            last = std::min(release, press + reach);
        first = std::max(first, 0);
        last = std::min(last, cells - 1);
        // A press outside the room gives no cells, even if the drag ends inside it.
        count = press < 0 || press >= cells ? 0 : std::max(last - first + 1, 0);
    };
    TileBox box;
    span(pressColumn, releaseColumn, roomWidthTiles, box.Column, box.Columns);
    span(pressRow, releaseRow, roomHeightTiles, box.Row, box.Rows);
    if (box.Empty()) return {};
    return box;
}

bool CopyRoomToClip(const LevelData& level, int roomWidthTiles, const TileBox& box, bool layer1Shown,
                    ClipboardSlot& clip) {
    if (box.Empty() || box.Columns > kClipSide || box.Rows > kClipSide) return false;
    // Tile numbers grow along rows and downwards, so checking the box's first and last cells
    // covers those between. The checks come before the first write, which leaves the clip
    // untouched on failure.
    const int64_t last = TileOf(box.Column + box.Columns - 1, box.Row + box.Rows - 1, roomWidthTiles);
    if (TileOf(box.Column, box.Row, roomWidthTiles) < 0 || last < 0) return false;
    if (layer1Shown ? !InArray(level.Layer1, last) || !InArray(level.BTS, last)
                    : !InArray(level.Layer2, last))
        return false;
    for (int r = 0; r < box.Rows; ++r) {
        for (int c = 0; c < box.Columns; ++c) {
            const int64_t source = TileOf(box.Column + c, box.Row + r, roomWidthTiles);
            const auto cell = static_cast<size_t>(ClipCellIndex(c, r));
            clip.ClipTiles[cell] = layer1Shown ? At(level.Layer1, source) : At(level.Layer2, source);
            clip.ClipBTS[cell] = layer1Shown ? At(level.BTS, source) : uint8_t{0};
        }
    }
    SetClipRectangle(clip, box.Columns, box.Rows);
    return true;
}

// --- Pointer and cursor box

int ClampIntoCanvas(int value, int extent) {
    // The lower bound is applied last, so a canvas of extent 1 or less still gives 1. With extent
    // 256, 300 becomes 255 and 0 becomes 1.
    return std::max(1, std::min(value, extent - 1));
}

bool FarOutsideCanvas(int x, int y, int canvasWidth, int canvasHeight, int tileSize) {
    return x < -tileSize || y < -tileSize || x > canvasWidth + tileSize || y > canvasHeight + tileSize;
}

void ApplyAxisLock(int& lockX, int& lockY, int& x, int& y) {
    // On the first locked move both distances are 0 and the point stays as it is. Later, with
    // origin (40, 40), point (70, 48) becomes (70, 40). The caller has to put -1 back for a new
    // origin to be taken.
    if (lockX == -1) lockX = x;
    if (lockY == -1) lockY = y;
    if (std::abs(lockY - y) > std::abs(lockX - x))
        x = lockX;
    else
        y = lockY;
}

int PanScrollStep(int pointerCell, int panStartCell, int value, int minimum, int maximum) {
    if (pointerCell > panStartCell && value - 1 >= minimum) return -1;
    if (pointerCell < panStartCell && value + 1 <= maximum) return 1;
    return 0;
}

CursorBoxFollow FollowCursorBox(const PixelRect& box, int sx, int sy, int clipColumns, int clipRows,
                                int tileSize) {
    CursorBoxFollow follow{box, false};
    if (sx != box.X || sy != box.Y) {
        follow.Box = PixelRect{sx, sy, clipColumns * tileSize, clipRows * tileSize};
        follow.Moved = true;
    }
    // Catches an empty clip size as well as a box that never had a size. Moved stays as it was, so
    // this repair alone does not count as a move.
    if (follow.Box.Width < tileSize || follow.Box.Height < tileSize)
        follow.Box = PixelRect{sx, sy, tileSize, tileSize};
    return follow;
}

BoxSpan GrowSelectionSpan(int origin, int snapped, int tileSize, BoxSpan current) {
    const int extent = std::abs(origin - snapped) + tileSize;
    // At 16-pixel tiles 256 is the largest extent accepted. Origin 32 and snapped 80 give start 32
    // and extent 64; past the limit both start and extent stay as they were.
    if (extent >= kCopyBoxMaxTiles * tileSize + 1) return current;
    return BoxSpan{std::min(origin, snapped), extent};
}
