// "Save Screenshot to .BMP": the open room as the level editor draws it, the whole area of the
// open room assembled from its rooms at their map places, or the area map, saved beside the ROM.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

#include "areamap/MapEditor1.h"
#include "core/hex_address.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/RestoredRoomShown.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/main_window_redraw.h"
#include "platform/bmp_canvas.h"
#include "render/room_screenshot.h"
#include "room/room_backup.h"
#include "room/room_header.h"
#include "room/state_list.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/draw_room_view.h"

namespace {

// These are the indexes mnuLevelToBitmap_Click receives. The two area items also serve as factors
// for the tile size, so they cannot be renumbered freely.
constexpr int kRoomItem = 0;
constexpr int kArea8Item = 1;
constexpr int kArea16Item = 2;
constexpr int kMapItem = 3;
constexpr int kCreateAreaAlert = 15;
constexpr int kAreaSavedAlert = 16;
constexpr int kPixelsPerTileStep = 8; // item k draws 8k pixels a tile

// A screenshot that could not be written: the command's own line, then the "Not written" line.
void LogNotWritten(TaskLog& log, const std::string& what, const std::string& path, const std::string& error) {
    log.AddTaskLogLine(what + " not saved: " + error);
    log.AddTaskLogLine(NotWrittenLogLine(path, error));
}

} // namespace

// The room and the map are saved from what is already in memory. An area needs other rooms loaded,
// so it is asked about first and then left to SaveAreaScreenshot.
void Vorna::mnuLevelToBitmap_Click(int index) {
    if (!state_.Rom.IsOpen() || !state_.Document.Room().HasRoom) return;
    // The kind is one less than the index and is kept in a byte: items 1, 2 and 3 give 0, 1 and 2,
    // while the room item 0 wraps round to 255.
    state_.Alerts.AlertSubKind = static_cast<uint8_t>(index - 1);
    if (index == kRoomItem) {
        const std::string path = RoomScreenshotPath(state_.Rom, state_.Document.Choice().LoadedKey);
        std::string error;
        const Bitmap32 room = DrawRoomPicture(state_, MainWindowDrawOptions(state_));
        if (!WriteBmp24(path, RoomScreenshotPicture(room), &error))
            LogNotWritten(state_.Log, "Room screenshot", path, error);
        else
            state_.Log.AddTaskLogLine("Room screenshot saved: " + path);
        return;
    }
    // With the variant layout the area is the low hex digit of the room index, so 2A gives 10.
    // Otherwise it is the row of the region list, and no selection (-1) counts as area 0.
    const int area = state_.Rom.RomVariantByte == kVariantLayoutByte
                         ? static_cast<int>(HexValue(RoomIndexText1->text().toStdString()) & 0x0F)
                         : std::max(RegionCombo1->currentIndex(), 0);
    if (index == kMapItem) {
        const Bitmap32 picture = windows_.MapEditorWindow().MapPicture();
        if (picture.Empty()) {
            state_.Log.AddTaskLogLine("Map screenshot not saved: the map editor has no map picture");
            return;
        }
        std::string error;
        const std::string path = MapScreenshotPath(state_.Rom, area);
        if (!WriteBmp24(path, picture, &error)) LogNotWritten(state_.Log, "Map screenshot", path, error);
        return;
    }
    // From here on the index is 1 or 2, which the tile size below depends on.
    if (index != kArea8Item && index != kArea16Item) return;
    if (UsesCompactRoomHeader(state_.Rom)) {
        // The compact headers hold no area byte or map place to lay the rooms out by.
        const std::string refusal =
            "       Area Screenshot Not Saved - Compact Room Headers Have No Map Places";
        ShowLevelEditorStatus(refusal);
        state_.Log.AddTaskLogLine(
            "Area screenshot not saved: compact room headers have no area or map place");
        return;
    }
    AlertService alerts(state_.Alerts, windows_.Alerts());
    // Any answer but OK ends the command before a file is created or a room is loaded.
    if (alerts.ShowAlert(kCreateAreaAlert, AlertMode::MayBeSuppressed) != kAlertOK) return;
    // Item 1 gives 8 pixels a tile and item 2 gives 16.
    SaveAreaScreenshot(area, kPixelsPerTileStep * index);
}

// Loads the rooms of the area one after another through the room list, merges each picture into
// the canvas, and then brings back the user's room, state, view and edits. The early returns all
// come before the open room is touched.
void Vorna::SaveAreaScreenshot(int area, int pixelsPerTile) {
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        state_.Log.AddTaskLogLine("Area screenshot not saved: " + error);
        return;
    }
    const std::vector<AreaRoom> rooms =
        RoomsOfArea(*rom, state_.Tables.Rooms.Keys, area, state_.Rom.RomVariantByte == kVariantLayoutByte);
    // The canvas size and the room positions are both multiples of this, so a room at map column 3
    // starts 3 * screenPixels from the left.
    const int screenPixels = kScreenTiles * pixelsPerTile;
    const std::string path = AreaScreenshotPath(state_.Rom, area, pixelsPerTile);
    std::optional<BmpCanvas> canvas =
        BmpCanvas::Create(path, kAreaScreensWide * screenPixels, kAreaScreensHigh * screenPixels, &error);
    if (!canvas) {
        LogNotWritten(state_.Log, "Area screenshot", path, error);
        return;
    }

    const std::vector<std::string>& keys = state_.Tables.Rooms.Keys;
    // The rows of the room list are taken to follow the order of the keys, so the key's position
    // is the row to choose afterwards.
    const int rememberedRoom = static_cast<int>(
        std::find(keys.begin(), keys.end(), state_.Document.Choice().LoadedKey) - keys.begin());
    // The state is remembered by its text, because loading other rooms fills the state list anew
    // and its rows lose their meaning.
    const std::string rememberedState = AcceptedStateItem(state_.Document.Room());
    const LevelEditor& editor = windows_.LevelEditorWindow();
    const int viewColumn = editor.MapHScroll1->value();
    const int viewRow = editor.MapVScroll1->value();
    // The walk's own loads ask nothing; the pending resize comes back with the restore.
    const bool resizePending = state_.Document.LevelDataResizePending();
    state_.Document.SetLevelDataResizePending(false);
    bool checkUnsaved = state_.Options.SaveWarning;
    // The same targets serve the backup here and the restore after the walk.
    RoomBackupTargets targets = OpenRoomBackupTargets(state_, checkUnsaved);
    RestoredRoomShown shown(*this, state_.Document);
    DisableForms();
    // The backup has to be taken before the first load, which replaces the open room and its
    // unsaved edits.
    BackupRestoreRoom(state_.Backup, RoomBackupStep::Backup, targets, &shown);
    state_.Choice.LevelToBitmapRunning = true;
    const int tileSize = state_.Geometry.TileSize;
    bool drawn = true;
    for (const AreaRoom& room : rooms) {
        const int listIndex = static_cast<int>(room.ListIndex);
        // Stays false unless the handler runs and the load succeeds; such a room is left out and
        // the walk goes on with the next.
        bool loaded = false;
        SetListIndex(*MDBCombo, listIndex,
                     [this, listIndex, &loaded] { loaded = LoadRoomOfListItem(listIndex); });
        if (loaded) {
            const Bitmap32 picture = ScaledRoomPicture(DrawRoomPicture(state_, MainWindowDrawOptions(state_)),
                                                       tileSize, pixelsPerTile);
            if (!canvas->OrPicture(room.MapX * screenPixels, room.MapY * screenPixels, picture, &error)) {
                // The loop is left with break, not return, so that the user's room is still
                // restored; the failure is reported after that.
                drawn = false;
                break;
            }
        }
        // Pending events are handled between rooms so that the windows can repaint during a long
        // walk; the forms were disabled beforehand.
        QApplication::processEvents();
    }
    // Cleared before the user's room is loaded again, so that load does not count as part of the
    // walk.
    state_.Choice.LevelToBitmapRunning = false;

    // The user's room and state come back where the view was, then their unsaved edits.
    state_.Geometry.LevelScrollX = viewColumn;
    state_.Geometry.LevelScrollY = viewRow;
    // Without this flag TestCodeList1_Click would take the scroll position from the editor again
    // and overwrite the remembered one.
    state_.Choice.KeepViewScroll = true;
    SetListIndex(*MDBCombo, rememberedRoom, [this, rememberedRoom] { LoadRoomOfListItem(rememberedRoom); });
    // The state is chosen only if the reloaded room came up in another one, which saves a second
    // load. If no item has the remembered text, the loaded state stays.
    if (AcceptedStateItem(state_.Document.Room()) != rememberedState) {
        const QList<QListWidgetItem*> found =
            TestCodeList1->findItems(QString::fromStdString(rememberedState), Qt::MatchExactly);
        if (!found.isEmpty())
            SetListIndex(*TestCodeList1, TestCodeList1->row(found.first()),
                         [this] { TestCodeList1_Click(); });
    }
    state_.Choice.KeepViewScroll = false;
    // The edits go back last, since either of the loads above would replace them.
    BackupRestoreRoom(state_.Backup, RoomBackupStep::Restore, targets, &shown);
    state_.Document.SetLevelDataResizePending(resizePending);

    // Finish is tried only when the whole walk was drawn. Either failure leaves its reason in
    // error, and the canvas is abandoned.
    if (!drawn || !canvas->Finish(&error)) {
        canvas->Abandon();
        LogNotWritten(state_.Log, "Area screenshot", path, error);
        EnableForms();
        return;
    }
    state_.Log.AddTaskLogLine("Area screenshot saved: " + path);
    AlertService alerts(state_.Alerts, windows_.Alerts());
    alerts.ShowAlert(kAreaSavedAlert, AlertMode::MayBeSuppressed);
    EnableForms();
}
