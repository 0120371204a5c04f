// Opening a ROM: "Open ROM" of the ROM menu, the quick reopen with Shift, the ROM named on the
// command line and the reopen of the last ROM as the main window loads.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "areamap/MapEditor1.h"
#include "core/file_services.h"
#include "core/settings_files.h"
#include "document/AppState.h"
#include "graphics/PaletteEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "objects/FX1Editor1.h"
#include "platform/file_door.h"
#include "room/level_data_file.h"
#include "room/room_loader.h"
#include "room/rooms_past_end.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kAlertBadRomSize = 3;
constexpr int kAlertPalRom = 11;
constexpr int kAlertCorruptedRom = 7;

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec) && !ec;
}

bool RomCanBeSaved(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    return ::access(path.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

constexpr const char* kRomFilter = "SNES|*.SFC;*.SMC;*.SWC";
constexpr const char* kRomNotOpenedCaption = " ROM Not Opened";
constexpr const char* kRomCutShortCaption = " ROM Cut Short";
// The bank labels of the "Room Scrolls" and "PLM Set" pointer boxes.
constexpr int kScrollBankLabel = 7;
constexpr int kPlmBankLabel = 8;

} // namespace

void Vorna::mnuOpen_Click() {
    const bool quickReopen = state_.Keys.IsDown(vk::Shift);
    if (!AskAboutUnsavedWork()) {
        RestoreRoomListText();
        return;
    }
    // The room's edits answered No are given up now, as the windows' are: a dialog cancelled
    // below leaves the room as the file holds it, not an edit a later save would still write.
    if (state_.Options.SaveWarning && RoomHoldsEdits(state_)) ReloadOpenRoom();
    state_.Document.SetLevelDataResizePending(false);
    // The temporary level data lies beside the ROM; with none open a bare ".bin" would name an
    // unrelated file. One left behind is no fault: the next save writes it anew.
    if (state_.Rom.IsOpen()) (void)DeleteFileIfAny(LevelDataFilePath(state_.Rom));

    OpenSave dialog(*this, windows_.FileDialogs());
    dialog.SetFilter(kRomFilter);
    if (!dialog.ShowOpen()) return;
    std::string path = dialog.FileName().toStdString();
    if (path.empty()) return;
    if (!FileHasBytes(path)) {
        // An empty file is refused with a message and left where it is.
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec)) ShowRomNotOpened(path, "the file is empty");
        return;
    }
    // Shift keeps the open room only for the same file: another file's offsets differ.
    const bool sameFile = quickReopen && state_.Rom.IsOpen() && SameFile(path, state_.Rom.RomPath);
    OpenRomFile(path, sameFile ? RomOpenKind::QuickReopen : RomOpenKind::Menu);
}

void Vorna::ReportRoomsPastImageEnd(const RomReader& rom) {
    const std::vector<std::string> past =
        RoomsPastImageEnd(rom, state_.Rom, state_.Tables.StateCodes, state_.Tables.Rooms.Keys);
    if (past.empty()) return;
    const std::string text = RoomsPastImageEndText(rom.ImageSize(), past);
    state_.Log.AddTaskLogLine(text);
    ShowMessage(kRomCutShortCaption, text, "The file may have been cut short. It is left as it is.");
}

void Vorna::ShowRomNotOpened(const std::string& path, const std::string& reason) {
    state_.Log.AddTaskLogLine(UnreadableRomLogLine(path, reason));
    ShowMessage(kRomNotOpenedCaption, "This file could not be opened as a ROM: " + reason + ".", path);
    // With no ROM open there is nothing for the room controls to act on.
    if (!state_.Rom.IsOpen()) EnableRomControls(false, false);
}

void Vorna::RestoreRoomListText() {
    SetTag(*MDBCombo, "1");
    SetListText(*MDBCombo, QString::fromStdString(state_.Document.Choice().LoadedKey),
                [this] { MDBCombo_Click(); });
    SetTag(*MDBCombo, "0");
}

bool Vorna::OpenRomFile(const std::string& path, RomOpenKind kind) {
    RomOpenQuestions questions;
    questions.AskBadRomSize = [this] { return ShowAlert(kAlertBadRomSize, AlertMode::MayBeSuppressed); };
    if (kind != RomOpenKind::StartupReopen)
        questions.AskPalRom = [this] {
            return ShowAlert(kAlertPalRom, AlertMode::MayBeSuppressed) == kAlertOK;
        };
    const RomFileCheck check = CheckRomFile(path, questions);
    if (check.Outcome == RomCheckOutcome::Cancelled) return false;
    if (check.Outcome == RomCheckOutcome::Unreadable) {
        ShowRomNotOpened(path, check.Message);
        return false;
    }

    // Nothing was changed before this point: a cancelled or unreadable file leaves the open ROM.
    const bool wasLoading = state_.IsLoading;
    state_.IsLoading = true;
    // A special editor left open would write the old ROM's data into the new one.
    windows_.CloseSpecialEditors();
    state_.Rom = check.Identity.Profile;
    state_.RomPaletteMark = check.Identity.RomPaletteMark;
    PointerTextLabel[kPlmBankLabel]->setText(QString::fromStdString(BankLabel(state_.Rom.PlmBank)));
    PointerTextLabel[kScrollBankLabel]->setText(QString::fromStdString(BankLabel(state_.Rom.ScrollBank)));

    const bool keepLists = kind == RomOpenKind::QuickReopen;
    const bool selectsRoom = kind != RomOpenKind::StartupReopen;
    // The room of the file open so far was asked about before this one was chosen: the new
    // file's room loads do not ask about it again.
    if (!keepLists) TakeRoomAsRead(state_);
    LevelEditor& editor = windows_.LevelEditorWindow();
    if (!keepLists && selectsRoom) editor.RoomLevel->hide();
    const RomTablesScope scope = keepLists ? RomTablesScope::KeepRoomLists : RomTablesScope::Full;
    LoadRomTables(state_.Rom, *check.Rom, scope, state_.Tables);
    for (const std::string& problem : RomTableProblems(state_.Tables, scope))
        state_.Log.AddTaskLogLine(problem);
    for (const std::string& missing : MissingTableLines(state_.Tables, scope))
        state_.Log.AddTaskLogLine(missing);
    // The palette editor's presets come with the ROM's palette list; an editor not yet made
    // reads them when it is made.
    if (PaletteEditor* palettes = windows_.MadePaletteEditor()) palettes->MakeCustomPaletteList();
    windows_.FXEditorWindow().LoadFX1Types();
    if (!keepLists) FillRoomLists();
    ReportRoomsPastImageEnd(*check.Rom);
    FillAreaAndMusicLists();
    if (!keepLists) FillTilesetLists();

    bool opened = true;
    if (!selectsRoom) {
        // The settings loader selects the last room next.
        state_.Log.AddTaskLogLine(OpenedPreviousRomLogLine(state_.Rom.RomPath));
    } else {
        if (!keepLists && SelectRoomEntry(false, "").ShowCorruptRomAlert) {
            AlertDetails details;
            details.MissingTables = MissingTablesAlertText(state_.Tables);
            ShowAlert(kAlertCorruptedRom, AlertMode::MayBeSuppressed, details);
            opened = false;
        }
        editor.RoomLevel->show();
        // A ROM in which no room loads is closed again: the log must not call it opened.
        state_.Log.AddTaskLogLine(opened ? OpenedRomLogLine(state_.Rom.RomPath)
                                         : NoRoomLoadsLogLine(state_.Rom.RomPath));
    }
    // A save replaces the file through a new one beside it: both must be writable.
    if (opened && !RomCanBeSaved(state_.Rom.RomPath))
        state_.Log.AddTaskLogLine("The ROM " + state_.Rom.RomPath +
                                  " cannot be saved: its file or its folder cannot be written.");
    EnableRomControls(opened, !opened);
    if (opened) {
        // The map's palettes and tiles belong to the ROM; a full open also rereads the map.
        MapEditor1& map = windows_.MapEditorWindow();
        map.LoadMapGFX();
        if (selectsRoom) map.LoadMapData->click();
    }
    // The slope sheet's shapes depend on the new ROM's flag byte.
    if (opened && BlockBrush) BlockBrush->RedrawSlopeSheet();
    state_.IsLoading = wasLoading;
    return opened;
}

void Vorna::mnuOpenLast_Click() {
    // A ROM named on the command line is opened as the menu opens one, its first room
    // included; the last room of the settings belongs to the last ROM, not to it.
    if (!state_.Start.RomPath.empty()) {
        state_.ReopenAtStart = false;
        // The file the user named is only read: an empty one is reported, not deleted.
        std::error_code error;
        const std::string& named = state_.Start.RomPath;
        const std::string notAFile = NotARegularFileReason(named);
        const uintmax_t size = notAFile.empty() ? std::filesystem::file_size(named, error) : 0;
        if (notAFile.empty() && !error && size > 0)
            OpenRomFile(named, RomOpenKind::CommandLine);
        else
            ShowRomNotOpened(named, notAFile.empty() ? "the file is empty" : notAFile);
        return;
    }
    const std::string path = ReadStoredRomPath(ConfigFilePath());
    if (state_.Start.NoReopen || state_.Keys.IsDown(vk::Escape) || path.empty() || !FileHasBytes(path)) {
        state_.ReopenAtStart = false;
        return;
    }
    // Cancelled at the header question or unreadable: nothing is open, and the settings loader
    // must not look for the last room.
    if (!OpenRomFile(path, RomOpenKind::StartupReopen)) state_.ReopenAtStart = false;
}
