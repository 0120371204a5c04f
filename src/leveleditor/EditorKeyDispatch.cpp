#include "leveleditor/EditorKeyDispatch.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/WindowServices.h"
#include "core/control_habits.h"
#include "core/key_state.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/room_view_drawing.h"
#include "widgets/window_placement.h"

namespace {

constexpr int kDoorOptionsSaveDestination = 0;
constexpr int kDoorOptionsDoorEditor = 2;
constexpr const char* kClipSlotBoxName = "ClipboardCopy";

int ShiftMaskOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? kShiftHeld : 0) |
           (modifiers & Qt::ControlModifier ? kCtrlHeld : 0) | (modifiers & Qt::AltModifier ? kAltHeld : 0);
}

int FirstCheckedItem(const std::vector<QAction*>& items, int none) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->isChecked()) return static_cast<int>(i);
    return none;
}

} // namespace

EditorKeyDispatch::EditorKeyDispatch(LevelEditor& editor, AppState& state, WindowRegistry& windows)
    : QObject(&editor), Keys(state.EditorKeys), editor_(editor), state_(state), windows_(windows) {
    setObjectName("EditorKeyDispatch");
}

EditorKeyView EditorKeyDispatch::ViewNow() const {
    EditorKeyView view;
    view.CursorTileIndex = state_.LevelView.CursorTileIndex;
    if (editor_.Target.size() > 1) {
        const QLabel& box = *editor_.Target[1];
        view.BoxLeft = box.x();
        view.BoxTop = box.y();
        view.BoxWidth = box.width();
        view.BoxHeight = box.height();
    }
    view.TileSize = state_.Geometry.TileSize;
    view.RoomWidthTiles = state_.Geometry.RoomWidthTiles;
    view.Layer1Shown = state_.LevelView.View.Layer1Shown;
    view.Layer1Checked = view.Layer1Shown;
    view.GraphicOnly = state_.Clipboard.Options.GraphicOnly;
    view.BtsOnly = state_.Clipboard.Options.BtsOnly;
    view.LightBulbMode = state_.Preferences.LightBulbMode;
    view.IsMode7Room = state_.LevelView.Tileset.IsMode7Room;
    view.LevelTileSizeItem = kNoLevelTileSizeChecked;
    view.HasFXData = editor_.FXLiquid.HasFXData;
    view.LiquidLineTop = editor_.Layer3Picture1->y();
    if (windows_.MainWindowLoaded()) {
        const Vorna& main = windows_.MainWindow();
        if (main.mnuLayers.size() > kLayer1Item)
            view.Layer1Checked = main.mnuLayers[kLayer1Item]->isChecked();
        view.LevelTileSizeItem = FirstCheckedItem(main.mnuLevelTileSize, kNoLevelTileSizeChecked);
        if (main.BlockBrush && main.BlockBrush->VScroll1)
            view.PickerType = main.BlockBrush->VScroll1->value();
    }
    return view;
}

EditorKeyWindow EditorKeyDispatch::FocusedCanvas() const {
    return state_.LevelView.Mode7.Mode7Shown ? EditorKeyWindow::Mode7Canvas : EditorKeyWindow::RoomCanvas;
}

EditorKeyContext EditorKeyDispatch::ContextNow() {
    return {Keys,
            state_.Housekeeping.ArrowFlipTicks,
            state_.LevelView.BtsEntryTicks,
            state_.Room.Room.Level,
            state_.Room.Doors,
            state_.Tables.Rooms.Keys,
            ViewNow()};
}

void EditorKeyDispatch::KeyDown(EditorKeyWindow window, int& keyCode, int shift) {
    EditorKeyContext context = ContextNow();
    const EditorKeyActions actions = EditorKeyDown(context, window, keyCode, shift);
    keyCode = actions.KeyCode;
    Apply(actions);
}

void EditorKeyDispatch::KeyUp(EditorKeyWindow window, int keyCode, int shift) {
    EditorKeyContext context = ContextNow();
    Apply(EditorKeyUp(context, window, keyCode, shift));
}

void EditorKeyDispatch::HandleEditorKey(int& keyCode, int shift, bool pushUndo, bool fromTileWindow) {
    EditorKeyContext context = ContextNow();
    const EditorKeyActions actions = ::HandleEditorKey(context, keyCode, shift, pushUndo, fromTileWindow);
    keyCode = actions.KeyCode;
    Apply(actions);
}

bool EditorKeyDispatch::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = VirtualKeyFromQtKey(key->key(), key->modifiers().testFlag(Qt::KeypadModifier));
    const int shift = ShiftMaskOf(key->modifiers());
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

    Vorna* main = windows_.MainWindowLoaded() ? &windows_.MainWindow() : nullptr;
    if (main) {
        if (actions.SaveRoom) main->SaveRoom();
        if (actions.UndoRedo != TileUndoCommand::None)
            main->mnuUndoRedo_Click(actions.UndoRedo == TileUndoCommand::Redo ? 1 : 0);
        if (actions.ClipSlot) ClickClipSlot(*actions.ClipSlot);
        if (actions.ToggleMode7) main->mnuEnableMode7_Click();
        if (actions.QuickBtsSlot && main->BlockBrush) main->BlockBrush->SetSavedBTS(*actions.QuickBtsSlot);
        if (actions.LightBulbItem) main->mnuLightBulb_Click(*actions.LightBulbItem);
        if (actions.LevelTileSizeItem) main->SetLevelTileSize(*actions.LevelTileSizeItem, false);
        if (actions.TableTileSizeItem) main->mnuTableTileSize_Click(*actions.TableTileSizeItem);
    } else if (actions.ClipSlot) {
        ClickClipSlot(*actions.ClipSlot);
    }

    OpenRoom& open = state_.Room;
    if (actions.PushUndo != UndoPush::None && open.HasRoom) {
        PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu, state_.Unsaved.RoomChanged,
                     actions.PushUndo == UndoPush::NewStep ? 1 : 0);
        if (main) main->ShowUndoMenuState();
    }
    if (actions.Redraw) RedrawTiles(*actions.Redraw, actions.RedrawIcons);
    if (main) {
        if (actions.UpdateRoomSizeCaption) main->Services().UpdateRoomSizeCaption(false);
        if (actions.SaveDoorDestination) main->mnuDoorPopOptions_Click(kDoorOptionsSaveDestination);
        if (actions.ShowDoorEditor) main->mnuDoorPopOptions_Click(kDoorOptionsDoorEditor);
        if (!actions.Status.empty()) main->ShowLevelEditorStatus(actions.Status);
        if (actions.FollowDoor) FollowDoor(*actions.FollowDoor);
    }
    if (actions.TestRoom && Hooks.TestRoom) Hooks.TestRoom();
    if (actions.ShowTileInfo) ShowTileInfo();
    if (actions.HideTileInfo) editor_.TileInfoFrame->hide();
    if (actions.LiquidLineShown) {
        const bool aboveCanvas = editor_.Layer3Picture1->y() < 0;
        for (QWidget* bar : {editor_.Layer3Picture1, editor_.Layer3Picture2}) {
            bar->setVisible(*actions.LiquidLineShown);
            if (aboveCanvas) bar->move(bar->x(), 0);
        }
    }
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

void EditorKeyDispatch::RedrawTiles(const TileRedrawArea& area, bool iconPass) {
    if (!windows_.MainWindowLoaded()) return;
    int columns = area.Columns;
    int rows = area.Rows;
    const PixelRect drawn = DrawRoomView(state_, MainWindowDrawOptions(windows_.MainWindow(), state_),
                                         area.StartTile, columns, rows, iconPass);
    if (!drawn.Empty()) editor_.RefreshRoomCanvas(drawn);
}

void EditorKeyDispatch::ClickClipSlot(int slot) {
    // The clipboard section's slot box runs the switch and draws its previews; without one the
    // clip switches all the same.
    if (windows_.MainWindowLoaded())
        for (QAbstractButton* box : windows_.MainWindow().findChildren<QAbstractButton*>(kClipSlotBoxName))
            if (ControlIndex(*box) == slot) {
                box->click();
                return;
            }
    SwitchClipSlot(state_.Clipboard, slot);
}

void EditorKeyDispatch::FollowDoor(const DoorFollow& follow) {
    Vorna& main = windows_.MainWindow();
    MdbList& rooms = state_.Tables.Rooms;
    size_t index = follow.ListIndex.value_or(rooms.Keys.size());
    if (!follow.ListIndex) {
        // The room joins the list for this run; mdb.txt is left as it is.
        rooms.Keys.push_back(follow.RoomKey);
        rooms.Names.emplace_back();
        const QSignalBlocker quietKeys(main.MDBCombo);
        const QSignalBlocker quietNames(main.MDBName);
        main.MDBCombo->addItem(QString::fromStdString(follow.RoomKey));
        main.MDBName->addItem(QString());
    }
    if (index < static_cast<size_t>(main.MDBCombo->count())) {
        state_.Geometry.LevelScrollX = follow.LevelScrollX;
        state_.Geometry.LevelScrollY = follow.LevelScrollY;
        state_.Choice.KeepViewScroll = true;
        SetListIndex(*main.MDBCombo, static_cast<int>(index), [&main] { main.MDBCombo_Click(); });
        state_.Choice.KeepViewScroll = false;
    }
    // The FX editor has preselected the entry door while the room loaded.
    Keys.FXDoorOffset = 0;
}

void EditorKeyDispatch::ShowTileInfo() {
    editor_.FillTileInfoFrame();
    editor_.MoveTileInfoFrame();
    editor_.TileInfoFrame->show();
    editor_.TileInfoFrame->raise();
}

void EditorKeyDispatch::GatherWindows() {
    ::GatherWindows(LoadedForms());
}

EditorKeyDispatch& InstallEditorKeys(LevelEditor& editor, AppState& state, WindowRegistry& windows) {
    auto* dispatch = new EditorKeyDispatch(editor, state, windows);
    // The window and each of its controls, so that the keys arrive whichever has the focus.
    editor.installEventFilter(dispatch);
    for (QWidget* control : editor.findChildren<QWidget*>())
        control->installEventFilter(dispatch);
    return *dispatch;
}

void InstallEditorKeys(TileTable& table, WindowRegistry& windows) {
    table.Hooks.EditorKey = [&windows](int virtualKey) {
        if (EditorKeyDispatch* dispatch = EditorKeysOf(windows.LevelEditorWindow())) {
            int keyCode = virtualKey;
            dispatch->KeyDown(EditorKeyWindow::TileTable, keyCode, 0);
        }
    };
}

EditorKeyDispatch* EditorKeysOf(const LevelEditor& editor) {
    return editor.findChild<EditorKeyDispatch*>("EditorKeyDispatch", Qt::FindDirectChildrenOnly);
}
