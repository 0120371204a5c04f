// Save Room: the main window gathers what its controls and the level editor hold, hands the
// work to the room savers in one transaction, and shows what came back: the captions, the
// task-log lines, the count bars, the markers of the resized lists and the state list.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>

#include "areamap/MapEditor1.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "room/markers.h"
#include "room/plm_offsets.h"
#include "room/room_tilemap_tools.h"
#include "room/save_room.h"
#include "widgets/control_habits.h"
#include "widgets/refusal_caption.h"

namespace {

constexpr int kPLMBar = 0;
constexpr int kEnemyBar = 1;

// Asked before a list is cut or a scroll-PLM list runs over the bytes after it; through the
// alert window, so that it is never hidden and tests can answer it.
bool AskToGoOn(Vorna& main, const std::string& question) {
    return main.ShowMessage(" Vorna Ko", question, {}, true) == kAlertOK;
}

// What one save works with; it lives for the call that builds it.
SaveRoomContext SaveContextOf(AppState& state, Vorna& main, AlertService& alerts) {
    const TilesetData& tileset = state.LevelView.Tileset;
    const auto ask = [&main](const std::string& question) { return AskToGoOn(main, question); };
    return SaveRoomContext{
        .Profile = state.Rom,
        .StateCodes = state.Tables.StateCodes,
        .Alerts = alerts,
        .Windows = state.WindowServices,
        .Cells = state.RoomSaving,
        .SaveGraceTicks = state.Housekeeping.SaveGraceTicks,
        .LevelEntriesPath = state.Tables.Paths.LevelEntriesPath,
        .TilesetEntriesPath = state.Tables.Paths.TilesetEntriesPath,
        .Mode7 = {tileset.IsMode7Room, tileset.Mode7Map, tileset.Mode7Pixels},
        .RoomKeyText = state.Document.Choice().LoadedKey,
        .RoomKeys = state.Tables.Rooms.Keys,
        .ConfirmLongList = ask,
        .AskScrollListOverrun = ask,
    };
}

// The captions and task-log lines of a save.
void ShowSaveReport(const SaveReport& report, AppState& state, WindowRegistry& windows) {
    if (report.LevelEditorCaption)
        windows.LevelEditorWindow().setWindowTitle(QString::fromStdString(*report.LevelEditorCaption));
    if (report.TilesetEditorCaption)
        windows.TilesetEditorWindow().setWindowTitle(QString::fromStdString(*report.TilesetEditorCaption));
    for (const std::string& line : report.TaskLogLines)
        state.Log.AddTaskLogLine(line);
}

// Passes alerts on and counts them: a save refused after a question was the user's answer.
struct CountedAlerts : AlertPresenter {
    explicit CountedAlerts(AlertPresenter& shown) : Shown(shown) {}
    AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) override {
        ++Count;
        return Shown.Present(content, offersIgnoreCheck);
    }
    AlertPresenter& Shown;
    int Count = 0;
};

// A list the user chose not to cut or grow: the refusal was the user's own answer.
bool DeclinedByUser(const SaveRoomResult& result) {
    const auto declined = [](ListSaveStatus status) {
        return status == ListSaveStatus::NeedsConfirmation ||
               status == ListSaveStatus::NeedsGrowthConfirmation;
    };
    return declined(result.Enemies.Status) || declined(result.PLMs.Status);
}

// The reason of a refused save as the log has it; the caption when no line says more.
std::string RefusalText(const SaveReport& report) {
    std::string text;
    for (const std::string& line : report.TaskLogLines)
        text += (text.empty() ? "" : "\n") + line;
    if (text.empty() && report.LevelEditorCaption) text = CaptionLogLine(*report.LevelEditorCaption);
    return text;
}

// Which load the sections show: ROM, room, state record and the two lists' places.
QString LoadIdentity(const AppState& state) {
    const OpenRoom& open = state.Document.Room();
    return QString::fromStdString(state.Rom.RomPath + ":" + HexPad(open.Room.Choice.Room, 6) + ":" +
                                  HexPad(open.Room.StateDataOffset, 6) + ":" +
                                  HexPad(open.EnemyListOffset, 6) + ":" + HexPad(open.PLMListOffset, 6));
}

constexpr const char* kShownForProperty = "ShownFor";

} // namespace

bool Vorna::SaveRoom() {
    // A disabled item (no ROM open) runs nothing: there is nothing left unsaved then.
    lastSaveRoomWritten_ = true;
    mnuSaveRoom->trigger();
    return lastSaveRoomWritten_;
}

void Vorna::mnuSaveRoom_Click() {
    const OpenRoom& open = state_.Document.Room();
    lastSaveRoomWritten_ = true;
    if (!state_.Rom.IsOpen() || !open.HasRoom) return;
    SyncRoomToolPanels();

    const LevelEditor& editor = windows_.LevelEditorWindow();
    // The panel's values and the lists' wanted lengths as the document holds them; the Mode 7
    // page's box and view besides.
    SaveRoomRequest request = state_.Document.SaveRequest(
        {.Mode7ViewEnabled = Options().EnableMode7, .Mode7Priority = state_.LevelView.Mode7PriorityChoice});
    request.ViewColumn = editor.MapHScroll1->value();
    request.ViewRow = editor.MapVScroll1->value();
    request.DefaultSpeciesId = static_cast<uint16_t>(state_.Preferences.Stored.DefaultSpeciesId);
    request.DefaultPLMId = static_cast<uint16_t>(state_.Preferences.Stored.DefaultPLMId);
    request.ScrollPLMEditMode = state_.Geometry.ScrollPLMEditMode;

    CountedAlerts asked(windows_.Alerts());
    AlertService alerts(state_.Alerts, asked);
    SaveRoomContext context = SaveContextOf(state_, *this, alerts);
    const SaveRoomResult result = state_.Document.Save(request, context);
    if (result.Path == SaveRoomPath::ReadAgain) {
        ShowSaveReport(result.Report, state_, windows_);
        lastSaveRoomWritten_ = false;
        ReloadOpenRoom();
        return;
    }
    ShowSaveReport(result.Report, state_, windows_);
    lastSaveRoomWritten_ = result.Status == SaveStatus::Written;
    if (!lastSaveRoomWritten_ && asked.Count == 0 && !DeclinedByUser(result))
        ShowRefusedSaveAlert(windows_, RefusalText(result.Report));
    // A cancelled save wrote nothing, but the lists took the bars' lengths: their markers follow.
    if (result.Path != SaveRoomPath::Room && result.Path != SaveRoomPath::Cancelled) return;

    const int enemies = static_cast<int>(open.Enemies.Entries.size());
    const int plms = static_cast<int>(open.PLMs.Entries.size());
    RefreshObjectMarkers(true, std::min(result.OldEnemyCount, enemies),
                         std::max(result.OldEnemyCount, enemies));
    RefreshObjectMarkers(false, std::min(result.OldPLMCount, plms), std::max(result.OldPLMCount, plms));

    if (result.Rebuild.Status == StateListRebuildStatus::Rebuilt) {
        const QSignalBlocker quiet(TestCodeList1);
        TestCodeList1->clear();
        for (const std::string& item : result.Rebuild.Items)
            TestCodeList1->addItem(QString::fromStdString(item));
        TestCodeList1->setCurrentRow(result.Rebuild.SelectedIndex);
        if (!result.Rebuild.NewStateText.empty())
            NewStateText1->setText(QString::fromStdString(result.Rebuild.NewStateText));
        if (result.Rebuild.RefreshMapHighlight) windows_.MapEditorWindow().RefreshMapHighlight();
    }
}

bool Vorna::StoreLevelDataAtPointer() {
    const OpenRoom& open = state_.Document.Room();
    if (!state_.Rom.IsOpen() || !open.HasRoom) return true;
    AlertService alerts(state_.Alerts, windows_.Alerts());
    SaveRoomContext context = SaveContextOf(state_, *this, alerts);
    const ResizedLevelDataSave saved = state_.Document.SaveResizedLevel(context, AcceptedStateItem(open));
    ShowSaveReport(saved.Report, state_, windows_);
    if (saved.Answer == AsReadAnswer::ReadAgain) {
        ReloadOpenRoom();
        return false;
    }
    return saved.Status == SaveStatus::Written;
}

// --- The count bars: views of the lists' wanted lengths in the room document. Each bar's Tag holds
// the length its list has (as last read or saved).

namespace {

RoomPart ListOfBar(int index) {
    return index == kPLMBar ? RoomPart::PLMs : RoomPart::Enemies;
}

} // namespace

void Vorna::BindCountBars() {
    for (int i : {kPLMBar, kEnemyBar})
        connect(PLMEnemyScroll[static_cast<size_t>(i)], &QScrollBar::valueChanged, this,
                [this, i](int value) {
                    state_.Document.SetWantedLength(ListOfBar(i), value);
                    PLMEnemyScroll_Change(i);
                });
    connect(&state_.Document, &RoomDocument::Changed, this, [this](const RoomChange& change) {
        if (change.Part == RoomPart::Whole || change.Part == RoomPart::PLMs ||
            change.Part == RoomPart::Enemies)
            ShowObjectCounts();
    });
}

void Vorna::ShowObjectCounts() {
    const OpenRoom& open = state_.Document.Room();
    const int lengths[] = {static_cast<int>(open.PLMs.Entries.size()),
                           static_cast<int>(open.Enemies.Entries.size())};
    for (int i : {kPLMBar, kEnemyBar}) {
        QScrollBar& bar = *PLMEnemyScroll[static_cast<size_t>(i)];
        SetTag(bar, QString::number(lengths[i]));
        const int wanted = state_.Document.WantedLength(ListOfBar(i));
        if (bar.value() == wanted) continue;
        {
            const QSignalBlocker quiet(bar);
            bar.setValue(wanted);
        }
        PLMEnemyScroll_Change(i);
    }
}

void Vorna::PLMEnemyScroll_Change(int index) {
    const QScrollBar& bar = *PLMEnemyScroll[static_cast<size_t>(index)];
    PLMEnemyLabel[static_cast<size_t>(index)]->setText(QString::fromStdString(ObjectCountLabel(bar.value())));
}

void Vorna::SyncRoomToolPanels() {
    const OpenRoom& open = state_.Document.Room();
    if (!open.HasRoom) return;
    const QString shown = LoadIdentity(state_);
    if (XYScroll1[0]->property(kShownForProperty).toString() != shown) {
        const uint16_t word = open.Room.StateData.Layer2Scroll;
        const auto rate = [](unsigned digit) { return digit == 0 ? 16 : static_cast<int>(digit); };
        ShowLayer2Panel(rate((word >> 4) & 0xF), rate((word >> 12) & 0xF), word & 1);
    }
}

void Vorna::ShowLayer2Panel(int xRate, int yRate, int typeBox) {
    const int rates[] = {xRate, yRate};
    for (int i = 0; i < 2; ++i) {
        QScrollBar& bar = *XYScroll1[static_cast<size_t>(i)];
        {
            const QSignalBlocker quiet(bar);
            bar.setValue(rates[i]);
        }
        XYScroll1_Change(i);
    }
    const int box = typeBox == 1 ? 1 : 0;
    SetCheckValue(*Layer2TypeCheck[static_cast<size_t>(box)], true,
                  [this, box] { Layer2TypeCheck_Click(box); });
    XYScroll1[0]->setProperty(kShownForProperty, LoadIdentity(state_));
    // What the panel shows is what Save Room writes.
    if (!showingDocument_) state_.Document.SetLayer2(xRate, yRate, box == 1);
}

// --- Markers

void Vorna::RefreshObjectMarkers(bool enemies, int from, int to) {
    LevelEditor& editor = windows_.LevelEditorWindow();
    std::vector<QLabel*>& markers = enemies ? editor.EnemyBox : editor.PLMBox;
    const OpenRoom& open = state_.Document.Room();
    const int count =
        enemies ? static_cast<int>(open.Enemies.Entries.size()) : static_cast<int>(open.PLMs.Entries.size());
    const bool layerShown = state_.Options.Layers[enemies ? kEnemiesItem : kPlmsItem];
    const std::filesystem::path folder =
        enemies ? state_.Tables.Paths.EnemiesFolder : state_.Tables.Paths.PLMFolder;
    std::vector<std::string> offsets;
    if (!enemies && from < count) offsets = ReadPLMOffsetLines(folder / kPLMOffsetFileName);
    const int tileSize = state_.Geometry.TileSize;
    to = std::min(to, static_cast<int>(markers.size()));
    for (int i = std::max(from, 0); i < to; ++i) {
        QLabel& marker = *markers[static_cast<size_t>(i)];
        if (i >= count) {
            marker.setEnabled(false);
            marker.hide();
            continue;
        }
        const auto at = static_cast<size_t>(i);
        const MarkerPlacement placement =
            enemies ? EnemyMarkerPlacement(open.Enemies.Entries[at], tileSize, folder)
                    : PLMMarkerPlacement(open.PLMs.Entries[at], tileSize, folder, offsets);
        marker.setEnabled(true);
        const QPixmap picture(QString::fromStdString(placement.Picture.File.string()));
        if (!picture.isNull()) marker.setPixmap(picture.scaled(placement.Width, placement.Height));
        marker.setGeometry(placement.Left, placement.Top, placement.Width, placement.Height);
        marker.setVisible(layerShown && placement.Shown);
    }
    if (enemies)
        editor.MoveEnemyIndexInfo(-1);
    else
        editor.MovePLMIndexInfo(-1);
}
