/*
 * Turns key events of the level editor, its controls and the tile table into changes of the room
 * and the windows. InstallEditorKeys puts an event filter on the editor and its child widgets;
 * KeyDown and KeyUp then go through RunKey, where the key rules run inside a document edit and
 * hand back an EditorKeyActions. Apply carries the actions out after RunKey has returned, so that
 * saving, undo or opening another room does not start within that edit. Tile table keys bypass the
 * filter and enter at KeyDown.
 */
#include "leveleditor/EditorKeyDispatch.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

#include "core/key_state.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "leveleditor/level_editor_host.h"
#include "widgets/WindowServices.h"
#include "widgets/block_brush_panel_link.h"
#include "widgets/control_habits.h"
#include "widgets/draw_room_view.h"
#include "widgets/window_placement.h"

EditorKeyDispatch::EditorKeyDispatch(LevelEditor& editor, AppState& state, LevelEditorHost& host)
    : QObject(&editor), Keys(state.EditorKeys), editor_(editor), state_(state), host_(host) {
    // EditorKeysOf finds the dispatcher by this name among the editor's direct children, so both
    // the name and the parent must stay as they are.
    setObjectName("EditorKeyDispatch");
}

EditorKeyView EditorKeyDispatch::ViewNow() const {
    EditorKeyView view;
    view.CursorTileIndex = state_.Document.CursorTile();
    if (editor_.Target.size() > 1) {
        const PixelRect box = editor_.CursorBoxPixels();
        view.BoxLeft = box.X;
        view.BoxTop = box.Y;
        view.BoxWidth = box.Width;
        view.BoxHeight = box.Height;
    }
    view.TileSize = state_.Geometry.TileSize;
    view.RoomWidthTiles = state_.Geometry.RoomWidthTiles;
    view.Layer1Shown = state_.LevelView.View.Layer1Shown;
    view.Layer1Checked = view.Layer1Shown;
    view.GraphicOnly = state_.Clipboard.Options.GraphicOnly;
    view.BtsOnly = state_.Clipboard.Options.BtsOnly;
    view.LightBulbMode = state_.Preferences.LightBulbMode;
    view.IsMode7Room = state_.LevelView.Tileset.IsMode7Room;
    view.HasFXData = editor_.FXLiquid.HasFXData;
    view.LiquidLineTop = editor_.Layer3Picture1->y();
    // The host's layer item has the last word; Layer1Shown stands only where the host gives no
    // value.
    view.Layer1Checked = host_.LayerChecked(kLayer1Item).value_or(view.Layer1Checked);
    view.LevelTileSizeItem = host_.CheckedLevelTileSizeItem();
    if (BlockBrushPanelLink* brush = host_.BlockBrush())
        if (const std::optional<int> type = brush->PickerType()) view.PickerType = *type;
    return view;
}

EditorKeyWindow EditorKeyDispatch::FocusedCanvas() const {
    return state_.LevelView.Mode7.Mode7Shown ? EditorKeyWindow::Mode7Canvas : EditorKeyWindow::RoomCanvas;
}

EditorKeyContext EditorKeyDispatch::ContextNow(LevelData& level) {
    // The values fill the struct by position, so their order must match its fields.
    return {Keys,     state_.Housekeeping.ArrowFlipTicks, state_.LevelView.BtsEntryTicks,
            level,    state_.Document.Room().Doors,       state_.Tables.Rooms.Keys,
            ViewNow()};
}

EditorKeyActions EditorKeyDispatch::RunKey(const std::function<EditorKeyActions(EditorKeyContext&)>& key) {
    EditorKeyActions actions;
    state_.Document.EditCellsFlipping([&](LevelData& level, int, bool& flipped) {
        EditorKeyContext context = ContextNow(level);
        actions = key(context);
        if (!actions.Redraw) return TileBox{};
        // The keys that draw no special-block icons over what they changed are the flips.
        flipped = !actions.RedrawIcons;
        const TileRedrawArea& area = *actions.Redraw;
        // StartTile counts along the rows: in a room 32 tiles wide, 70 gives column 6, row 2.
        // Columns and Rows hold one less than the tiles covered, hence the + 1 on each. A width of
        // 0 is raised to 1 to keep the division valid.
        const int width = std::max(context.View.RoomWidthTiles, 1);
        return TileBox{area.StartTile % width, area.StartTile / width, area.Columns + 1, area.Rows + 1};
    });
    return actions;
}

void EditorKeyDispatch::KeyDown(EditorKeyWindow window, int& keyCode, int shift) {
    // The key is copied first because `keyCode` is also the output: it receives the code the key
    // rules leave, before Apply runs.
    const int code = keyCode;
    const EditorKeyActions actions =
        RunKey([&](EditorKeyContext& context) { return EditorKeyDown(context, window, code, shift); });
    keyCode = actions.KeyCode;
    Apply(actions);
}

void EditorKeyDispatch::KeyUp(EditorKeyWindow window, int keyCode, int shift) {
    Apply(RunKey([&](EditorKeyContext& context) { return EditorKeyUp(context, window, keyCode, shift); }));
}

bool EditorKeyDispatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = VirtualKeyFromQtKey(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
    const int shift = ShiftMask(key->modifiers());
    if (type == QEvent::KeyPress) {
        int keyCode = code;
        KeyDown(FocusedCanvas(), keyCode, shift);
    } else if (!key->isAutoRepeat()) {
        // A held key repeats its key-down only: the key-up comes once, at the real release.
        KeyUp(FocusedCanvas(), code, shift);
    }
    // Taken here, so that the key does not reach the window again as the event passes upward.
    return true;
}

void EditorKeyDispatch::Apply(const EditorKeyActions& actions) {
    if (actions.CaptionRestoreOff) state_.WindowServices.CaptionRestoreOff = *actions.CaptionRestoreOff;
    if (actions.RaiseSaveGrace) state_.Housekeeping.SaveGraceTicks = kSaveGraceKeyTicks;

    if (actions.SaveRoom) host_.SaveRoom();
    if (actions.UndoRedo != TileUndoCommand::None) host_.UndoRedo(actions.UndoRedo == TileUndoCommand::Redo);
    if (actions.ClipSlot) ClickClipSlot(*actions.ClipSlot);
    if (actions.ToggleMode7) host_.ToggleMode7();
    if (actions.QuickBtsSlot)
        if (BlockBrushPanelLink* brush = host_.BlockBrush()) brush->SetSavedBTS(*actions.QuickBtsSlot);
    if (actions.LightBulbItem) host_.ChooseLightBulb(*actions.LightBulbItem);
    if (actions.LevelTileSizeItem) host_.SetLevelTileSize(*actions.LevelTileSizeItem);
    if (actions.TableTileSizeItem) host_.SetTableTileSize(*actions.TableTileSizeItem);

    // The undo menu follows on the document's change.
    if (actions.PushUndo != UndoPush::None && state_.Document.Room().HasRoom)
        state_.Document.PushUndo(actions.PushUndo == UndoPush::NewStep ? 1 : 0);
    if (actions.UpdateRoomSizeCaption) host_.UpdateRoomSizeCaption();
    if (actions.SaveDoorDestination) host_.SaveDoorDestination();
    if (actions.ShowDoorEditor) host_.ShowDoorEditor();
    if (!actions.Status.empty()) host_.ShowLevelEditorStatus(actions.Status);
    // The FX editor has preselected the entry door while the room loaded.
    if (actions.FollowDoor && host_.OpenDoorRoom(*actions.FollowDoor)) Keys.FXDoorOffset = 0;
    if (actions.TestRoom && Hooks.TestRoom) Hooks.TestRoom();
    if (actions.ShowTileInfo) ShowTileInfo();
    if (actions.HideTileInfo) editor_.TileInfoFrame->hide();
    if (actions.LiquidLineShown) {
        // Read before the loop, since moving the first bar to 0 would change the answer for the
        // second. Both bars follow the first one's position.
        const bool aboveCanvas = editor_.Layer3Picture1->y() < 0;
        for (QWidget* bar : {editor_.Layer3Picture1, editor_.Layer3Picture2}) {
            bar->setVisible(*actions.LiquidLineShown);
            if (aboveCanvas) bar->move(bar->x(), 0);
        }
    }
    // Comes after LiquidLineShown, so hiding wins when both are set.
    if (actions.HideLiquidLine) {
        editor_.Layer3Picture1->hide();
        editor_.Layer3Picture2->hide();
    }
    if (actions.ClearAxisLock) {
        editor_.AxisLockX = -1;
        editor_.AxisLockY = -1;
    }
    if (actions.GatherWindows) GatherWindows();
}

void EditorKeyDispatch::ClickClipSlot(int slot) {
    // The clipboard section's slot box runs the switch and draws its previews; without one the
    // clip switches all the same.
    if (host_.ClickClipSlot(slot)) return;
    SwitchClipSlot(state_.Clipboard, slot);
}

void EditorKeyDispatch::ShowTileInfo() {
    // Content and place are set before the frame is shown, so it does not appear with old details;
    // raise then puts it above its siblings.
    editor_.FillTileInfoFrame();
    editor_.MoveTileInfoFrame();
    editor_.TileInfoFrame->show();
    editor_.TileInfoFrame->raise();
}

// The leading :: in the body reaches the free function; the bare name would find this member,
// which takes no argument.
void EditorKeyDispatch::GatherWindows() {
    ::GatherWindows(LoadedForms());
}

EditorKeyDispatch& InstallEditorKeys(LevelEditor& editor, AppState& state, LevelEditorHost& host) {
    // Qt deletes the dispatcher with the editor, its parent, so the returned reference must not be
    // used after that.
    auto* dispatch = new EditorKeyDispatch(editor, state, host);
    // The window and each of its controls, so that the keys arrive whichever has the focus.
    editor.installEventFilter(dispatch);
    // Nested widgets are reached too, but only those that exist now, so this has to run after the
    // editor's controls are built.
    for (QWidget* control : editor.findChildren<QWidget*>())
        control->installEventFilter(dispatch);
    return *dispatch;
}

void InstallEditorKeys(TileTable& table, LevelEditorHost& host) {
    // The hook holds a reference to `host`, which must outlive the table's use of it.
    table.Hooks.EditorKey = [&host](int virtualKey) { host.PressTileTableKey(virtualKey); };
}

// Acts as a key-down without modifiers and drops the code that comes back. An editor without a
// dispatcher ignores the key.
void PressTileTableKey(LevelEditor& editor, int virtualKey) {
    if (EditorKeyDispatch* dispatch = EditorKeysOf(editor)) {
        int keyCode = virtualKey;
        dispatch->KeyDown(EditorKeyWindow::TileTable, keyCode, 0);
    }
}

// Gives null when InstallEditorKeys has not run for this editor.
EditorKeyDispatch* EditorKeysOf(const LevelEditor& editor) {
    return editor.findChild<EditorKeyDispatch*>("EditorKeyDispatch", Qt::FindDirectChildrenOnly);
}
