// The main window's door options: saving the door under the level editor's cursor as a
// destination (Ctrl+C) and showing the door editor (Ctrl+D).
#include <QComboBox>
#include <QSignalBlocker>
#include <memory>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "objects/DoorForm1.h"
#include "room/state_list.h"
#include "widgets/control_habits.h"
#include "widgets/refusal_caption.h"

namespace {
// Turns the level editor's cursor tile into door data, and moves the main window to the room a
// door leads to. Saving a destination converts the tile index to a pixel position, while opening
// the editor collects pointers and callbacks in a context and runs a modal window on it. Both do
// nothing without an open ROM and room. OpenDoorRoom selects its room through the room list, so
// the usual load by MDBCombo_Click takes place.
constexpr int kSaveDestination = 0, kDoorEditor = 2;
} // namespace

void Vorna::mnuDoorPopOptions_Click(int index) {
    if (index == kSaveDestination) SaveDoorDestinationAtCursor();
    if (index == kDoorEditor) OpenDoorEditorAtCursor();
}

void Vorna::SaveDoorDestinationAtCursor() {
    const OpenRoom& open = state_.Document.Room();
    if (!state_.Rom.IsOpen() || !open.HasRoom) return;
    const int cursor = state_.Document.CursorTile();
    const int width = open.Room.RoomHeader.Width * kTilesPerScreenSide;
    // A width of zero would divide by zero below, and a negative cursor stands on no tile.
    if (width <= 0 || cursor < 0) return;
    DoorCursor at;
    at.TileSize = state_.Geometry.TileSize;
    at.RoomWidthTiles = width;
    // The cursor counts tiles row by row. In a room 48 tiles wide with a tile size of 16, cursor
    // 100 is column 4 of row 2, so Left is 64 and Top is 32.
    at.Left = (cursor % width) * at.TileSize;
    at.Top = (cursor / width) * at.TileSize;
    const DoorDestinationResult result = SaveDoorDestination(
        state_.SavedDoorList, at, state_.Document.Choice().LoadedKey, open.Room.Level.BTS);
    if (!result.CaptionStatus.empty()) ShowLevelEditorStatus(result.CaptionStatus);
}

void Vorna::OpenDoorEditorAtCursor() {
    const OpenRoom& open = state_.Document.Room();
    if (!state_.Rom.IsOpen() || !open.HasRoom) return;
    const LevelData& level = open.Room.Level;
    const int cursor = state_.Document.CursorTile();
    // The context points into the main window's state, which must outlive the editor; edits return
    // through SetDoors, as the room is const here.
    DoorEditorContext context;
    context.Document = &windows_.Documents().Objects.Doors;
    context.SetDoors = [this](const RoomDoorList& doors) { state_.Document.SetDoors(doors); };
    context.Saved = &state_.SavedDoorList;
    context.Rom = &state_.Rom;
    context.RoomPc = open.Room.Choice.Room;
    context.VariantLayout = UsesVariantStateLayout(state_.Rom);
    // BTS may be shorter than Layer1 and gets its own check. Outside the level the cursor fields
    // keep their defaults.
    if (cursor >= 0 && static_cast<size_t>(cursor) < level.Layer1.size()) {
        context.CursorBlockType = static_cast<int>(level.Layer1[static_cast<size_t>(cursor)].Type());
        if (static_cast<size_t>(cursor) < level.BTS.size())
            context.CursorBts = level.BTS[static_cast<size_t>(cursor)];
    }
    context.Log = [this](const std::string& line) { state_.Log.AddTaskLogLine(line); };
    context.Services = &windows_;
    context.ShowSaved = [this](const std::string& line) {
        ::ShowSaved(windows_.LevelEditorWindow(), line, state_.Log);
    };
    // Housekeeping ticks return at once while this is set. It is cleared before exec, or they
    // would stand still for as long as the editor is open.
    state_.IsLoading = true;
    auto editor = std::make_unique<DoorForm1>(std::move(context), this);
    editor->setWindowIcon(windowIcon());
    state_.IsLoading = false;
    // A hook takes the place of exec, and the editor is destroyed when the hook returns.
    if (DoorEditorHook) {
        DoorEditorHook(*editor);
        return;
    }
    editor->exec();
}

void Vorna::OpenDoorRoom(const DoorFollow& follow) {
    MdbList& rooms = state_.Tables.Rooms;
    // An unlisted room gets the index it is about to have: with 200 keys that is 200, so the size
    // must be read before the push.
    const size_t index = follow.ListIndex.value_or(rooms.Keys.size());
    if (!follow.ListIndex) {
        // The room joins the list for this run; mdb.txt is left as it is.
        rooms.Keys.push_back(follow.RoomKey);
        // Keys, names and both combo boxes share one index, so an empty name is added too.
        rooms.Names.emplace_back();
        const QSignalBlocker quietKeys(MDBCombo);
        const QSignalBlocker quietNames(MDBName);
        MDBCombo->addItem(QString::fromStdString(follow.RoomKey));
        MDBName->addItem(QString());
    }
    if (index < static_cast<size_t>(MDBCombo->count())) {
        // The scroll position has to be in place before the selection loads the room, and the flag
        // covers just this one load.
        state_.Geometry.LevelScrollX = follow.LevelScrollX;
        state_.Geometry.LevelScrollY = follow.LevelScrollY;
        state_.Choice.KeepViewScroll = true;
        SetListIndex(*MDBCombo, static_cast<int>(index), [this] { MDBCombo_Click(); });
        state_.Choice.KeepViewScroll = false;
    }
}
