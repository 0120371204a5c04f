// The mouse of the level editor's room canvas: the handlers read the window's controls, run the
// editing rules of canvas_editing.h and show what they changed.
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>
#include <tuple>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/level_editor_host.h"
#include "platform/draw.h"
#include "render/room_redraw.h"
#include "room/default_block_types.h"
#include "room/scroll_data.h"
#include "room/scroll_plm.h"
#include "room/undo_rings.h"
#include "widgets/WindowServices.h"
#include "widgets/block_brush_panel_link.h"
#include "widgets/control_habits.h"
#include "widgets/draw_room_view.h"
#include "widgets/editor_services.h"

namespace {

// Turns presses, drags, releases and drops on the room canvas into edits of the document, and
// answers the block brush panel's questions about the canvas. DecideCanvasPress classifies a press
// and RoomPress carries it out; a move updates the cursor tile, then pans, moves the cursor box,
// replays the press on each new tile of a left drag, or stretches a right-drag selection. A
// release closes the left stroke with one undo step or copies the selection to the clipboard. The
// cursor box is kept in tiles as the document's selection, and ShowRoomChange draws what the
// document reports as changed.
constexpr int kCursorBox = 1; // Target(1), the room canvas's cursor box
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// A press names the cursor cell as the tile the block-type picker re-types; before the pointer
// was on a tile of this room there is none.
void PressTile(AppState& state) {
    const int tile = state.Document.CursorTile();
    if (tile != kNoCursorTile) state.Document.SetPressedTile(tile);
}

PixelRect BoxOf(const QWidget& box) {
    return PixelRect{box.x(), box.y(), box.width(), box.height()};
}

} // namespace

// LinkBlockBrush gave the panel a pointer to this object, so the link must be cleared before the
// object goes. The host is asked for the panel again, which means host_ must still be alive here.
LevelEditor::~LevelEditor() {
    // The panel falls back to the program's state once the canvas is gone.
    if (blockBrushLinked_)
        if (BlockBrushPanelLink* brush = host_->BlockBrush()) brush->SetRoomLink(nullptr);
}

// Links at most once. While the host has no panel the call does nothing and leaves
// blockBrushLinked_ false, so it can be repeated later.
void LevelEditor::LinkBlockBrush() {
    BlockBrushPanelLink* brush = blockBrushLinked_ ? nullptr : host_->BlockBrush();
    if (!brush) return;
    brush->SetRoomLink(this);
    // Qt runs the filter installed last first, so this call has to stay ahead of
    // installEventFilter.
    brush->AcceptDropsOn(*RoomLevel, *this);
    // After the panel's filter, so this one sees every drag over the canvas first.
    RoomLevel->installEventFilter(this);
    blockBrushLinked_ = true;
}

void LevelEditor::RoomLevel_DragOver() {
    services_.RequestAutoFocus("LevelEditor", "RoomLevel");
}

// --- What the block brush panel asks of the canvas

bool LevelEditor::Layer1Shown() const {
    return state_.LevelView.View.Layer1Shown;
}

int LevelEditor::CursorTileIndex() const {
    return state_.Document.CursorTile();
}

int LevelEditor::RoomWidthTiles() const {
    return state_.Geometry.RoomWidthTiles;
}

bool LevelEditor::TileLayerShown() const {
    return state_.LevelView.View.Layer1Shown || state_.LevelView.View.Layer2Shown;
}

// Converts the selection from tiles to pixels: with 16-pixel tiles, column 3, row 2, 2 by 1 cells
// gives 48, 32, 32, 16. With no selection or no tile size it answers with the box widget's own
// geometry instead, so that widget must exist.
PixelRect LevelEditor::CursorBoxPixels() const {
    const TileBox& cells = state_.Document.Selection();
    const int size = state_.Geometry.TileSize;
    if (cells.Empty() || size <= 0) return BoxOf(*Target[kCursorBox]);
    return PixelRect{cells.Column * size, cells.Row * size, cells.Columns * size, cells.Rows * size};
}

// Stores a pixel rectangle as whole tiles: the corner rounds down, the extents round up and are at
// least one cell. With 16-pixel tiles, X 35 and width 20 become column 2 and (20 + 15) / 16 = 2
// columns. Only the selection is set here; the widget follows through ShowCursorBox when the
// cursor change is shown.
void LevelEditor::SetCursorBox(const PixelRect& box) {
    const int size = state_.Geometry.TileSize;
    if (size <= 0) return;
    const auto cells = [size](int pixels) { return std::max(1, (pixels + size - 1) / size); };
    state_.Document.SetSelection(TileBox{box.X / size, box.Y / size, cells(box.Width), cells(box.Height)});
}

void LevelEditor::ShowCursorBox() {
    const TileBox& cells = state_.Document.Selection();
    // An empty selection or a missing tile size would make CursorBoxPixels hand back the widget's
    // present geometry, so there is nothing to place.
    if (cells.Empty() || state_.Geometry.TileSize <= 0 || static_cast<int>(Target.size()) <= kCursorBox)
        return;
    const PixelRect box = CursorBoxPixels();
    Target[kCursorBox]->setGeometry(box.X, box.Y, box.Width, box.Height);
}

void LevelEditor::RedrawRoomTiles(const TileRedrawArea& area) {
    DrawRoomTiles(area, true);
}

void LevelEditor::DrawRoomTiles(const TileRedrawArea& area, bool iconPass) {
    const std::optional<RoomDrawOptions> options = host_->DrawOptions();
    if (!options) return;
    // DrawRoomView works on local copies, so the caller's area keeps its values. The rectangle it
    // returns limits the refresh to the part really drawn.
    int columns = area.Columns;
    int rows = area.Rows;
    const PixelRect drawn = DrawRoomView(state_, *options, area.StartTile, columns, rows, iconPass);
    if (!drawn.Empty()) RefreshRoomCanvas(drawn);
}

void LevelEditor::RedrawRoomTileRuns(const std::vector<TileRun>& runs) {
    const std::optional<RoomDrawOptions> options = host_->DrawOptions();
    if (!options || runs.empty()) return;
    // The drawn parts are gathered into one rectangle, so the canvas is refreshed once after the
    // last run and not once for each.
    PixelRect all;
    for (size_t i = 0; i < runs.size(); ++i) {
        // Columns and rows count the tiles beyond the first, so a run of 5 tiles in one row is
        // passed as 4 and 0. The icon pass is asked for with the last run only.
        int columns = runs[i].Count - 1;
        int rows = 0;
        const PixelRect drawn =
            DrawRoomView(state_, *options, runs[i].StartTile, columns, rows, i + 1 == runs.size());
        all = Union(all, drawn);
    }
    if (!all.Empty()) RefreshRoomCanvas(all);
}

void LevelEditor::RedrawWholeRoom() {
    host_->RedrawWholeRoom();
}

void LevelEditor::ShowCanvasEdit(const CanvasEdit& edit) {
    // The cells were drawn again on the document's change.
    if (edit.WordsDiffered) host_->UpdateRoomSizeCaption();
}

void LevelEditor::ShowRoomChange(const RoomChange& change) {
    const int width = state_.Geometry.RoomWidthTiles;
    switch (change.Part) {
    case RoomPart::Cells: {
        if (change.Cells.Empty()) return;
        TileRedrawArea area = RedrawAreaOf(change.Cells, width);
        // Reach extends the redraw to the right and downward only; the start tile stays where the
        // changed cells begin.
        area.Columns += change.Reach;
        area.Rows += change.Reach;
        // Flipped cells are drawn without the special-block icons, as the flip keys always were.
        DrawRoomTiles(area, !change.Flipped);
        return;
    }
    case RoomPart::Mode7Cells:
        ShowMode7Cells(change.Cells);
        return;
    case RoomPart::Scrolls: {
        // Scroll values and changes show in the scroll view only: each screen's tiles, then its
        // frames, which the redraw lays over them.
        if (state_.Geometry.TileSize != kCanvasScrollViewTileSize) return;
        // The redraw area counts tiles past the first one, hence one less than a screen's side in
        // both directions.
        const int last = kTilesPerScreenSide - 1;
        // EndEntry is exclusive: a change of screen 4 alone arrives as 4 and 5.
        for (int screen = change.FirstEntry; screen < change.EndEntry; ++screen)
            RedrawRoomTiles(TileRedrawArea{ScreenToBlockIndex(screen, width), last, last});
        return;
    }
    case RoomPart::Enemies:
    case RoomPart::PLMs:
        if (!markersPlacedByDrag_)
            RefreshMarkers(change.Part == RoomPart::Enemies, change.FirstEntry, change.EndEntry);
        return;
    case RoomPart::UndoSteps:
        host_->ShowUndoMenuState();
        return;
    case RoomPart::Cursor:
        ShowCursorBox();
        return;
    default:
        // A whole-room change is drawn by the main window, which sizes the view to the room.
        return;
    }
}

// --- The liquid line's hook

bool LevelEditor::LiquidLineMovable() const {
    // MarkerDragging is 0 while no marker is held, so one drag cannot move a marker and the liquid
    // line together.
    return FXLiquid.HasFXData && MarkerDragging == 0;
}

void LevelEditor::MoveLiquidLine(int y) {
    float surface = static_cast<float>(y);
    MoveFX3Level(surface);
}

// --- Press

void LevelEditor::RoomLevel_MouseDown(int button, int shift, int x, int y) {
    // A new press belongs to the room now loaded. Until then the flag set by ForgetRoomWork keeps
    // a button still held from the former room from painting, stretching a selection or copying in
    // this one.
    roomLoadedSincePress_ = false;
    // A press before the pointer was on a tile of this room puts the cursor under it first.
    if (state_.Document.CursorTile() == kNoCursorTile) RoomLevel_MouseMove(0, shift, x, y);
    // The move above is given button 0, so it places the cursor without painting. With the real
    // button a left press could run RoomPress there and then a second time here.
    RoomPress(button, shift, x, y);
}

// Drops whatever a held button had begun in the former room. With leftStrokeOpen_ false, the
// coming release pushes no undo step, and -1 in the anchors and axis locks means none is set.
void LevelEditor::ForgetRoomWork() {
    roomLoadedSincePress_ = true;
    leftStrokeOpen_ = false;
    MarkerDragging = 0;
    MarkerDrag.PressPlace.reset();
    ExtensionAnchorX = ExtensionAnchorY = -1;
    AxisLockX = AxisLockY = -1;
    if (!EnemyBox.empty()) SetTag(*EnemyBox[0], QString());
    if (!PLMBox.empty()) SetTag(*PLMBox[0], QString());
}

// Runs for a real press and again from RoomLevel_MouseMove for each new tile of a left drag, so
// pasting and extension steps may happen many times within one stroke.
void LevelEditor::RoomPress(int button, int shift, int x, int y) {
    const int tileSize = state_.Geometry.TileSize;
    CanvasPressInputs in;
    in.Button = button;
    in.Shift = shift;
    in.SpaceHeld = state_.Keys.IsDown(vk::Space);
    in.TileSize = tileSize;
    in.IgnoreNextClick = state_.Housekeeping.IgnoreNextClick;
    in.LiquidLineMovable = LiquidLineMovable();
    in.TileLayerShown = TileLayerShown();
    const CanvasPressAction action = DecideCanvasPress(in);
    if (action == CanvasPressAction::Swallowed) {
        // The flag is spent by this one click, and before the room check, so it is cleared even
        // when no room is loaded.
        state_.Housekeeping.IgnoreNextClick = false;
        return;
    }
    if (!state_.Document.Room().HasRoom || tileSize <= 0) return;
    switch (action) {
    case CanvasPressAction::CycleScroll:
        CanvasCycleScroll(button, x, y);
        return;
    case CanvasPressAction::PanStart:
        // Remembers the grabbed tile; later moves compare the tile under the pointer with it to
        // work out how far to scroll.
        PanStartX = x / tileSize;
        PanStartY = y / tileSize;
        return;
    case CanvasPressAction::LiquidLine:
        // Opening the stroke is what lets the release push an undo step. The liquid line,
        // extension and paste cases do so; a pick, a pan or a scroll change does not.
        leftStrokeOpen_ = true;
        MoveLiquidLine(y);
        return;
    case CanvasPressAction::ExtensionStep:
        leftStrokeOpen_ = true;
        CanvasExtensionStep(shift);
        return;
    case CanvasPressAction::Paste:
        leftStrokeOpen_ = true;
        PressTile(state_);
        CanvasPaste();
        return;
    case CanvasPressAction::Pick:
        PressTile(state_);
        CanvasPick();
        return;
    case CanvasPressAction::Nothing:
    case CanvasPressAction::Swallowed:
        return;
    }
}

void LevelEditor::CanvasCycleScroll(int button, int x, int y) {
    const RoomViewGeometry& geometry = state_.Geometry;
    // Works on a copy: CycleScrollAtPoint steps the value in it, and SetScrolls then compares and
    // stores the whole set, so the document's own scrolls are not altered behind its back.
    RoomScrolls scrolls = state_.Document.Room().Scrolls;
    const ScrollCycleResult cycled =
        CycleScrollAtPoint(scrolls, x, y, button, RoomLevel->width(), geometry.ScrollPLMEditMode);
    // A negative screen means the point yielded no screen to step or to redraw.
    if (cycled.Screen < 0) return;
    // The screen is shown anew on the change, and as the change would show it when its button
    // stepped nothing.
    if (!state_.Document.SetScrolls(scrolls))
        ShowRoomChange(RoomChange{
            .Part = RoomPart::Scrolls, .FirstEntry = cycled.Screen, .EndEntry = cycled.Screen + 1});
}

void LevelEditor::SizeCursorBox(int width, int height) {
    if (static_cast<int>(Target.size()) <= kCursorBox) return;
    // The widget is resized first because CursorBoxPixels reads its geometry while the selection
    // is empty. The upper left corner is kept, and SetCursorBox rounds the new size up to whole
    // tiles.
    Target[kCursorBox]->resize(width, height);
    const PixelRect box = CursorBoxPixels();
    SetCursorBox(PixelRect{box.X, box.Y, width, height});
}

void LevelEditor::CanvasExtensionStep(int shift) {
    const TileBox& box = state_.Document.Selection();
    const RoomViewGeometry& geometry = state_.Geometry;
    // The stroke carries the anchor and distances from one step of the drag to the next.
    // ExtensionStep gets them as a local value, and they are written back to the members after the
    // edit.
    ExtensionStroke stroke{ExtensionAnchorX, ExtensionAnchorY, ExtensionDistanceX, ExtensionDistanceY};
    CanvasEdit edit;
    state_.Document.EditCells([&](LevelData& level, int) {
        // The result is kept outside the lambda because EditCells is told only which cells
        // changed, while ShowCanvasEdit needs the whole edit.
        edit = ExtensionStep(level, geometry.RoomWidthTiles, stroke, box.Column, box.Row,
                             (shift & kCanvasShiftKey) != 0);
        return edit.Changed;
    });
    ExtensionAnchorX = stroke.AnchorX;
    ExtensionAnchorY = stroke.AnchorY;
    ExtensionDistanceX = stroke.DistanceX;
    ExtensionDistanceY = stroke.DistanceY;
    ShowCanvasEdit(edit);
}

void LevelEditor::CanvasPaste() {
    // The clip's cell 0 lands on the cursor box's upper left cell.
    const TileBox& box = state_.Document.Selection();
    if (box.Empty()) return;
    const RoomViewGeometry& geometry = state_.Geometry;
    const TileClipboard& clip = state_.Clipboard;
    PasteOptions options;
    options.Copy = clip.Options;
    options.XFlip = clip.HFlip;
    options.YFlip = clip.VFlip;
    options.Layer1Shown = Layer1Shown();
    // Asked about clip cell 0, the one that lands on the anchor: when the brush would not write
    // that cell's type, the room's own type stays there.
    options.AnchorKeepsType = !PasteWritesCellType(state_.BlockBrush, clip.Active, 0);
    CanvasEdit edit;
    state_.Document.EditCells([&](LevelData& level, int) {
        edit = PasteClip(level, geometry.RoomWidthTiles, clip.Active, box.Column, box.Row, options);
        return edit.Changed;
    });
    ShowCanvasEdit(edit);
}

// Begins a right drag. The press cell is remembered as the fixed corner for CanvasCopyRightDrag,
// the selection shrinks to one cell, and the picker is set to the tile under the cursor.
void LevelEditor::CanvasPick() {
    const TileBox& box = state_.Document.Selection();
    PressCellX = box.Column;
    PressCellY = box.Row;
    state_.Document.SetSelection(TileBox{box.Column, box.Row, 1, 1});

    // Type 0 and "00" are what the picker gets when layer 1 is hidden or the tile lies outside
    // either array. Taking the smaller of the two sizes keeps both reads in range.
    int type = 0;
    std::string bts = "00";
    const LevelData& level = state_.Document.Room().Room.Level;
    const int tile = state_.Document.CursorTile();
    if (Layer1Shown() && tile >= 0 &&
        static_cast<size_t>(tile) < std::min(level.Layer1.size(), level.BTS.size())) {
        type = static_cast<int>(level.Layer1[static_cast<size_t>(tile)].Type());
        bts = HexPad(level.BTS[static_cast<size_t>(tile)], 2);
    }
    // The picker shows the tile; it must not write it back while being set.
    state_.SettingTypePicker = true;
    if (BlockBrushPanelLink* brush = host_->BlockBrush()) {
        brush->EndPickerBrush();
        brush->SetBlockTypePicker(type, bts); // redraws the room itself for "Highlight Same Tile Type"
    } else {
        // Without a panel the brush state is set directly, and the redraw that the panel would
        // have done for highlighted types has to be made here.
        EndPickerBrush(state_.BlockBrush, state_.Clipboard.Options);
        state_.BlockBrush.ChosenBlockType = type;
        if (state_.BlockBrush.HighlightSameTileType) RedrawWholeRoom();
    }
    state_.SettingTypePicker = false;
}

// --- Move

void LevelEditor::RoomLevel_MouseMove(int button, int shift, int x, int y) {
    services_.RequestAutoFocus("LevelEditor", "RoomLevel");
    state_.RoomSaving.ScrollPLM.ScrollPLMHover = false;
    MoveTileInfoFrame();
    const RoomViewGeometry& geometry = state_.Geometry;
    const int tileSize = geometry.TileSize;
    if (tileSize <= 0) return;

    if (button == kCanvasLeftButton && shift == kCanvasAltKey && LiquidLineMovable() &&
        tileSize != kCanvasScrollViewTileSize) {
        MoveLiquidLine(y);
        // The drag has been used up by the liquid line. With button 0 the rest of the move still
        // follows the pointer but neither paints nor locks an axis.
        button = 0;
    }
    // The axis lock lasts only while Shift is held and the extension anchor only while Ctrl is;
    // letting go makes the next stroke choose anew.
    if ((shift & kCanvasShiftKey) == 0) AxisLockX = AxisLockY = -1;
    if ((shift & kCanvasCtrlKey) == 0) ExtensionAnchorX = ExtensionAnchorY = -1;

    const int width = RoomLevel->width();
    const int height = RoomLevel->height();
    const bool spaceHeld = state_.Keys.IsDown(vk::Space);
    // Tested before clamping, since clamped coordinates would no longer show how far out the
    // pointer is. A left drag far outside is ignored, while a nearer one is pulled to the edge and
    // goes on.
    if (button == kCanvasLeftButton && FarOutsideCanvas(x, y, width, height, tileSize)) return;
    x = ClampIntoCanvas(x, width);
    y = ClampIntoCanvas(y, height);
    // Has to come before the column and row are derived, so that the cursor tile, the box and the
    // painting all keep to the locked line.
    if (button == kCanvasLeftButton && shift == kCanvasShiftKey) ApplyAxisLock(AxisLockX, AxisLockY, x, y);

    const int column = x / tileSize;
    const int row = y / tileSize;
    // Tiles are numbered row by row: in a room 32 tiles wide, row 2 and column 5 give 2 * 32 + 5 =
    // 69.
    state_.Document.SetCursorTile(row * geometry.RoomWidthTiles + column);
    const int sx = column * tileSize;
    const int sy = row * tileSize;

    // Left with Space held pans like the middle button. Returning here keeps a pan from painting
    // or moving the cursor box, though the cursor tile has already been updated.
    if (button == kCanvasMiddleButton || (button == kCanvasLeftButton && spaceHeld)) {
        // Each bar's value change scrolls the canvas and brings the grabbed tile back under the hand.
        for (const auto& [bar, cell, start] :
             {std::tuple{MapHScroll1, column, PanStartX}, std::tuple{MapVScroll1, row, PanStartY}}) {
            const int step = PanScrollStep(cell, start, bar->value(), bar->minimum(), bar->maximum());
            if (step != 0) bar->setValue(bar->value() + step);
        }
        return;
    }
    QLabel& box = *Target[kCursorBox];
    if (tileSize == kCanvasScrollViewTileSize) {
        // At the scroll view's tile size there is no cursor box, and leaving here also means a
        // drag paints nothing.
        box.hide();
        return;
    }
    box.show();
    if (button == 0 || button == kCanvasLeftButton) {
        const ClipboardSlot& clip = state_.Clipboard.Active;
        const CursorBoxFollow follow =
            FollowCursorBox(CursorBoxPixels(), sx, sy, ClipColumns(clip), ClipRows(clip), tileSize);
        SetCursorBox(follow.Box);
        if (follow.Moved) {
            // Entries 4 and 5 keep the pixel corner of the last tile the box followed to. A right
            // drag does not change them while it moves, so they serve as the fixed point its
            // selection grows from.
            TargetPositions[4] = sx;
            TargetPositions[5] = sy;
            // A left drag paints, or draws extension tiles, once per new tile.
            if (button == kCanvasLeftButton && !roomLoadedSincePress_) RoomPress(button, shift, x, y);
        }
    } else if (button == kCanvasRightButton && !roomLoadedSincePress_) {
        const PixelRect shown = CursorBoxPixels();
        // Each axis is worked out by itself from the fixed corner, the tile now under the pointer
        // and the present span, so the selection can grow to the left or upward as well.
        const BoxSpan across = GrowSelectionSpan(TargetPositions[4], sx, tileSize, {shown.X, shown.Width});
        const BoxSpan down = GrowSelectionSpan(TargetPositions[5], sy, tileSize, {shown.Y, shown.Height});
        SetCursorBox(PixelRect{across.Start, down.Start, across.Extent, down.Extent});
    }
}

// --- Release

void LevelEditor::RoomLevel_MouseUp(int button, int /*shift*/, int x, int y) {
    if (!state_.Document.Room().HasRoom || state_.Geometry.TileSize <= 0) return;
    const CanvasReleaseAction action = DecideCanvasRelease(button, state_.Keys.IsDown(vk::Space),
                                                           state_.Geometry.TileSize, TileLayerShown());
    if (action == CanvasReleaseAction::EndLeftStroke)
        EndLeftStroke();
    else if (action == CanvasReleaseAction::CopyRightDrag && !roomLoadedSincePress_)
        CanvasCopyRightDrag(x, y);
}

void LevelEditor::EndLeftStroke() {
    // A release whose press never reached the canvas (swallowed, or a pan) ends no stroke.
    if (!leftStrokeOpen_) return;
    // Closed before the push, so a second release without a new press does nothing.
    leftStrokeOpen_ = false;
    // The edits of a stroke go in one by one without undo steps; this single push makes the whole
    // drag one step.
    state_.Document.PushUndo();
    state_.RoomSaving.LevelSave.LevelSpaceLookupValid = false;
}

void LevelEditor::UncheckClipFlipBoxes() {
    host_->UncheckClipFlips();
}

// Ends a right drag: the tiles between press and release go into the active clipboard slot, then
// the preview and the cursor box are brought in line with them.
void LevelEditor::CanvasCopyRightDrag(int x, int y) {
    const RoomViewGeometry& geometry = state_.Geometry;
    const int tileSize = geometry.TileSize;
    x = ClampIntoCanvas(x, RoomLevel->width());
    y = ClampIntoCanvas(y, RoomLevel->height());
    // The flip boxes are cleared and the corner below is moved before the copy is tried, so both
    // changes stay even if CopyRoomToClip copies nothing.
    UncheckClipFlipBoxes();
    const int releaseColumn = x / tileSize;
    const int releaseRow = y / tileSize;
    TargetPositions[4] = releaseColumn * tileSize;
    TargetPositions[5] = releaseRow * tileSize;
    const TileBox copied = RightDragCopyBox(PressCellX, PressCellY, releaseColumn, releaseRow,
                                            geometry.RoomWidthTiles, geometry.RoomHeightTiles);
    if (!CopyRoomToClip(state_.Document.Room().Room.Level, geometry.RoomWidthTiles, copied, Layer1Shown(),
                        state_.Clipboard.Active))
        return;
    // From here these members hold the first and last copied cells: column 3 with 4 columns gives
    // 3 and 3 + 4 - 1 = 6.
    PanStartX = copied.Column;
    PanStartY = copied.Row;
    PressCellX = copied.Column + copied.Columns - 1;
    PressCellY = copied.Row + copied.Rows - 1;
    ShowCopiedClipPreview(copied);
    const PixelRect box = CursorBoxPixels();
    // Only the cursor box is held to this size; the clip was taken from the uncapped tile box.
    const int most = kCopyBoxMaxTiles * tileSize;
    SetCursorBox(PixelRect{box.X, box.Y, std::min(box.Width, most), std::min(box.Height, most)});
}

void LevelEditor::ShowCopiedClipPreview(const TileBox& copied) {
    // The room's picture of the copied tiles, shrunk to 14 pixels a cell: the canvas's where it
    // holds them, else drawn for the preview.
    const int tileSize = state_.Geometry.TileSize;
    const PixelRect box{copied.Column * tileSize, copied.Row * tileSize, copied.Columns * tileSize,
                        copied.Rows * tileSize};
    const RoomView& view = state_.LevelView.View;
    const Bitmap32* source = &view.RoomLevel;
    // The canvas bitmap holds just a window of the room, so room pixels are shifted by the
    // window's corner: X 640 with a window starting at 512 is read at 128.
    PixelRect from{box.X - view.Window.X, box.Y - view.Window.Y, box.Width, box.Height};
    Bitmap32 drawn;
    // The bitmap serves only if it was drawn for the present geometry and contains the whole
    // rectangle; a part held is treated like none.
    const bool held = RoomViewDrawnAt(view, state_.Geometry) &&
                      Contains(PixelRect{0, 0, view.RoomLevel.Width(), view.RoomLevel.Height()}, from);
    if (!held) {
        if (const std::optional<RoomDrawOptions> options = host_->DrawOptions())
            drawn = DrawRoomPicture(state_, *options, box);
        // The drawn picture covers the window computed for this box, which need not start at the
        // box's corner, so the same window is worked out again to find the offset inside the
        // picture.
        RoomView wanted;
        wanted.Wanted = box;
        const PixelRect part = RoomViewWindowFor(wanted, state_.Geometry);
        source = &drawn;
        from = {box.X - part.X, box.Y - part.Y, box.Width, box.Height};
    }
    // The preview takes its size from the active slot, so the copy must have filled that slot
    // before this runs.
    const ClipboardSlot& clip = state_.Clipboard.Active;
    Bitmap32& preview = clipPreview_.PreviewClip;
    preview.Resize(clip.ClipPreviewWidth, clip.ClipPreviewHeight, kOpaqueBlack);
    StretchBlt(preview, 0, 0, preview.Width(), preview.Height(), *source, from.X, from.Y, from.Width,
               from.Height);
    // Has to follow the stretch, as it keeps what PreviewClip holds at this moment.
    SaveClipPreviewBuffer(clipPreview_);
    // The clipboard section's active slot takes the picture and its unmirrored copy.
    host_->ShowClipPreview(clipPreview_);
}

// --- Drop

std::span<const uint8_t> LevelEditor::BlockDefaultsLeftHalf() const {
    const int tileset = host_->CurrentTileset();
    // The data is kept in a member because only a span is returned. That view is good until the
    // next call, which fills the member again for the tileset then current.
    defaultsLeftHalf_ = ReadDefaultsLeftHalf(state_.Tables.Paths.MenusFolder, tileset);
    return defaultsLeftHalf_;
}

void LevelEditor::BlockBrushDropped(const BlockBrushDrop& drop, int x, int y) {
    const RoomViewGeometry& geometry = state_.Geometry;
    // Negative positions are turned away before dividing, since integer division rounds toward
    // zero: -5 / 16 is 0 and would land the drop in the first column.
    if (!state_.Document.Room().HasRoom || geometry.TileSize <= 0 || x < 0 || y < 0) return;
    const int column = x / geometry.TileSize;
    // A column past the room's right edge would wrap into the next row: in a room 32 wide, column
    // 33 of row 0 gives index 33, which is row 1, column 1.
    if (column >= geometry.RoomWidthTiles) return;
    state_.Document.SetCursorTile((y / geometry.TileSize) * geometry.RoomWidthTiles + column);
    BlockPresetInputs inputs;
    inputs.CursorTileIndex = state_.Document.CursorTile();
    inputs.RoomWidthTiles = geometry.RoomWidthTiles;
    inputs.Returning = drop.Returning;
    inputs.DefaultsLeftHalf = BlockDefaultsLeftHalf();
    std::optional<TileBox> changed;
    state_.Document.EditCells([&](LevelData& level, int) {
        changed = ApplyBlockBrushDrop(level, state_.BlockBrush.LastBlockPreset, drop, inputs);
        // No value means the preset did not land, an empty box that it landed but changed no cell.
        // EditCells sees both as empty, so the optional is kept outside to tell them apart for the
        // undo step.
        return changed.value_or(TileBox{});
    });
    // A preset that lands pushes its undo step even where it changed no cell.
    if (changed) state_.Document.PushUndo();
}
