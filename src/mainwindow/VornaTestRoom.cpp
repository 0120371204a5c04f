// Ctrl+E's test run: the open room saved into a copy of the ROM with a boot program and the
// cursor tile as the start, and the emulator started on the copy. The user's ROM file and the
// program's record of unsaved work come out of a run as they went in.
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalBlocker>

#include "core/hex_address.h"
#include "core/message_presenter.h"
#include "core/program_arguments.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/AssemblerWaitBox.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/process_launcher.h"
#include "room/save_room.h"
#include "room/state_panel_texts.h"
#include "testroom/quicklox_settings.h"
#include "testroom/save_ram_builder.h"
#include "testroom/test_run.h"
#include "widgets/control_habits.h"

namespace {

constexpr const char* kEmulatorTitle = "Choose Emulator";
constexpr const char* kRunTitle = "Test room";
// "05 = Song One": a state that keeps the music plays a song in the saved copy.
constexpr int kNoChangeItem = 0;
constexpr int kSongOneItem = 5;
// The layer-2 bars remember which load they show by this property (see VornaSaveRoom.cpp);
// its text begins with the ROM path.
constexpr const char* kShownForProperty = "ShownFor";

// Runs `undo` when the scope ends, whichever way it ends.
class ScopeGuard {
  public:
    explicit ScopeGuard(std::function<void()> undo) : undo_(std::move(undo)) {}
    ~ScopeGuard() { undo_(); }
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;

  private:
    std::function<void()> undo_;
};

std::string ShownForOnCopy(const QVariant& shown, const std::string& from, const std::string& to) {
    const std::string text = shown.toString().toStdString();
    if (text.rfind(from, 0) != 0) return text;
    return to + text.substr(from.size());
}

} // namespace

void Vorna::ConnectTestRoom(LevelEditor& editor) {
    if (EditorKeyDispatch* keys = EditorKeysOf(editor)) keys->Hooks.TestRoom = [this] { TestRoom(); };
}

bool Vorna::WaitForAssembler(ProcessRun& run) {
    if (!run.Running()) return true;
    // Cancel ends the assembler: the copy it writes is of no use any more.
    AssemblerWaitBox box(this, run, QString::fromUtf8("Waiting for the assembler\u2026"));
    if (box.exec() == QDialog::Accepted || !run.Running()) return true;
    run.Stop();
    return false;
}

void Vorna::TestRoom() {
    if (!state_.Rom.IsOpen() || !state_.Document.Room().HasRoom) return;
    MessagePresenter& messages = windows_.Messages();
    const auto stop = [&](const std::string& why) {
        messages.Show({kRunTitle, "The test run was stopped.\n\n" + why, MessageIcon::Warning});
    };

    // Every input is checked before anything is written.
    std::optional<std::string>& emulator = state_.Preferences.Stored.EmulatorPath;
    if (!emulator || !IsStartableProgram(*emulator)) {
        const std::optional<std::string> chosen = ChooseProgram(kEmulatorTitle, emulator);
        if (!chosen) return;
        emulator = *chosen;
    }
    const DataTablePaths& paths = state_.Tables.Paths;
    if (!NonEmptyFileExists(paths.QuickLoxSrmPath)) {
        stop("The template save file " + paths.QuickLoxSrmPath + " is missing.");
        return;
    }
    std::string bootError;
    const std::optional<std::vector<uint8_t>> boot = ReadBootProgram(paths.QuickLoxBinPath, bootError);
    if (!boot) {
        stop(bootError);
        return;
    }
    // The room as the document holds it: the width typed in the header, the key the list shows.
    const std::optional<TestRoomStart> start =
        TestRoomStartOf(state_.Document.CursorTile(), state_.Document.HeaderValues().Width,
                        state_.Document.Choice().PickedKey);
    if (!start) {
        stop("The room key or the room width cannot be read.");
        return;
    }

    // What the run changes of the program's own state comes back on every path.
    const std::string userRom = state_.Rom.RomPath;
    const std::string copyPath = TestRoomCopyPath().string();
    const int playIndex = MusicControl1->currentIndex();
    const uint8_t musicControl = state_.Document.StateValues().MusicControl;
    const OpenRoom room = state_.Document.Room();
    const RoomContent asReadBefore = state_.Document.AsRead();
    const bool resizePending = state_.Document.LevelDataResizePending();
    const RoomSaveCells saving = state_.RoomSaving;
    // The lists' lengths the count bars hold: Save Room brings the copy's lists to them.
    const int wantedLengths[] = {state_.Document.WantedLength(RoomPart::PLMs),
                                 state_.Document.WantedLength(RoomPart::Enemies)};
    const QVariant shownFor = XYScroll1[0]->property(kShownForProperty);
    // The room's bytes as read from the user's ROM: the save into the copy compares nothing and
    // records the copy's, and a later Save Room compares the user's ROM with these again.
    const RomBytesAsRead bytesBefore = state_.Document.BytesAsRead();
    state_.Document.RestoreAsRead(asReadBefore, {});
    ScopeGuard restore([&] {
        state_.Rom.RomPath = userRom;
        state_.Document.ReplaceRoom(room);
        state_.RoomSaving = saving;
        state_.Document.RestoreAsRead(asReadBefore, bytesBefore);
        state_.Document.SetLevelDataResizePending(resizePending);
        state_.Document.SetWantedLength(RoomPart::PLMs, wantedLengths[0]);
        state_.Document.SetWantedLength(RoomPart::Enemies, wantedLengths[1]);
        XYScroll1[0]->setProperty(kShownForProperty, shownFor);
        {
            const QSignalBlocker quiet(MusicControl1);
            MusicControl1->setCurrentIndex(playIndex);
        }
        state_.Document.SetMusicControl(musicControl);
        ShowUndoMenuState();
    });

    const WriteStatus copied = CopyFileOver(userRom, copyPath, FileOwner::Program);
    if (!copied.ok) {
        stop("The ROM could not be copied: " + copied.message);
        state_.Log.AddTaskLogLine(NotWrittenLogLine(copyPath, copied.message));
        return;
    }
    state_.Rom.RomPath = copyPath;
    // The layer-2 bars show the same load on the copy: Save Room must not reset them.
    XYScroll1[0]->setProperty(kShownForProperty,
                              QString::fromStdString(ShownForOnCopy(shownFor, userRom, copyPath)));
    // The copy plays the room's music: Save Room writes the first song where the state keeps the
    // music playing.
    if (playIndex == kNoChangeItem) {
        {
            const QSignalBlocker quiet(MusicControl1);
            MusicControl1->setCurrentIndex(kSongOneItem);
        }
        if (const auto song = LeadingHexByte(MusicControl1->currentText().toStdString()))
            state_.Document.SetMusicControl(*song);
    }

    // Save Room decides and reports for itself; the run goes on with what it wrote.
    state_.RoomSaving.LevelSave.SkipSpaceCheck = true;
    SaveRoom();

    const std::string savePath = TestRoomSavePath().string();
    const WriteStatus template_ = CopyFileOver(paths.QuickLoxSrmPath, savePath, FileOwner::Program);
    if (!template_.ok) {
        stop("The template save file could not be copied: " + template_.message);
        state_.Log.AddTaskLogLine(NotWrittenLogLine(savePath, template_.message));
        return;
    }
    if (mnuAutoApplyLastPatch->isChecked() && LastPatch.Kind != PatchKind::None) {
        const WriteStatus patched =
            ApplyLastPatch(copyPath, [this](ProcessRun& run) { return WaitForAssembler(run); });
        if (!patched.ok) {
            stop("The last patch was not applied to the copy.\n\n" + patched.message);
            return;
        }
    }

    const QuickLoxRead settings = ReadQuickLoxSettings(paths.QuickLoxIniPath);
    if (!settings.LogLine.empty()) state_.Log.AddTaskLogLine(settings.LogLine);
    QuickLoxRoomState shown;
    shown.StateCode = AcceptedStateItem(state_.Document.Room()).substr(0, 4);
    // The condition's argument byte and the area the panel holds.
    shown.Argument =
        static_cast<uint8_t>(ArgumentBox(state_.Document.StateValues().Arguments, kArgumentByte));
    shown.Area = AreaListItem(state_.Document.HeaderValues().Area, state_.Tables.Areas.Items.size());
    const WriteStatus built = WriteQuickLoxSave(settings.Settings, savePath, state_.Rom, shown);
    if (!built.ok) {
        stop("The save file could not be built: " + built.message);
        state_.Log.AddTaskLogLine(NotWrittenLogLine(savePath, built.message));
        return;
    }
    // A second copy for emulators that look in their own folder; it may fail without harm.
    if (const std::optional<std::filesystem::path> saveRamCopy =
            SaveRamCopyPath(state_.Preferences.Stored.SaveRamFolder.value_or("")))
        (void)CopyFileOver(savePath, *saveRamCopy, FileOwner::User);

    const WriteStatus booted = WriteTestRoomBoot(state_.Rom, *boot, *start);
    if (!booted.ok) {
        stop("The boot program could not be written into the copy: " + booted.message);
        return;
    }

    const std::vector<std::string> arguments = ExpandArguments(
        ReadProgramArguments(kEmulatorArgumentsKey, kDefaultEmulatorArguments), {{"%ROM%", copyPath}});
    std::string error;
    if (!StartDetached(*emulator, arguments, &error)) stop("The emulator could not be started: " + error);
}
