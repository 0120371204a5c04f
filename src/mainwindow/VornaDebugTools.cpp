// "Data Watcher", the compressed data search of "ROM Data", and "Debug Stuff" on the "ROM Stuff"
// page: two watched ranges of the ROM file checked on every housekeeping tick, the search
// window, and the debugging commands (open files, a ROM from bank parts, the level-pointer
// decode, the door count, the layer lock).
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "core/app_paths.h"
#include "core/hex_address.h"
#include "core/rom_profile.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "mainwindow/RomToolSection.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "room/room_state_record.h"
#include "tools/DecompressionSearch.h"
#include "tools/debug_tools.h"
#include "tools/room_reports.h"
#include "widgets/HexBox.h"
#include "widgets/OpenSave.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"

namespace {

// Builds three tool sections on one page and runs what their controls ask for. Edits in the watch
// boxes are copied to the watch slots and lead to new snapshots, which CheckWatchedRomData later
// compares with the ROM file, slot by slot. The compressed data search lives in a window of its
// own, while the debug buttons share one handler that branches on the button's number. Commands
// that may rewrite the open ROM are wrapped so that the loaded room is dealt with around them;
// those that just read are not.
constexpr const char* kMainCaption = " Vorna Ko";
constexpr const char* kMessageTitle = " Vorna Ko";
// The numbers are both the slots of DebugCommand and the argument of DebugCommand_Click. No button
// has number 2, so that slot stays null.
constexpr int kCheckOpenFiles = 0;
constexpr int kBuildBinRom = 1;
constexpr int kDecodeLevelPointers = 3;
constexpr int kCountAllDoors = 4;
constexpr int kLockLayers = 5;
constexpr const char* kUnlockTip =
    "Allows Layer 1, Layer 2 and BTS to be enabled or disabled independently of each other.";
constexpr const char* kLockTip =
    "Prevent Layer 1, Layer 2 and BTS from being enabled or disabled independently of each other.";

} // namespace

void Vorna::BuildDebugToolSections() {
    QWidget& page = *PageFrame[2];

    QWidget* watcher = RomToolSection(page, 0, "Data Watcher");
    auto* watchGrid = new QGridLayout(watcher);
    watchGrid->addWidget(NewLabel(watcher, "Address"), 0, 1);
    watchGrid->addWidget(NewLabel(watcher, "Size"), 0, 2);
    // One filter serves the watch boxes and, further down, the XOR value box in another section.
    // It is owned by the watcher widget, so that widget must live as long as they do.
    auto* filter = new HexKeyPressFilter(watcher);
    for (int slot = 0; slot < kWatchSlots; ++slot) {
        for (int box = 0; box < 2; ++box) {
            // Address and size alternate: slot 1 has its address at 2 and its size at 3.
            // ChangedDataChecker_Change reads the boxes back by the same sum, so the vector must
            // be empty before this loop fills it.
            const int index = slot * 2 + box;
            QLineEdit* text = NewHexBox(watcher, "ChangedDataChecker", index, box == 0 ? 6 : 2, filter);
            ChangedDataChecker.push_back(text);
            watchGrid->addWidget(text, slot + 1, box + 1);
            // The handler reads the boxes of every slot, so no box may be given text before the
            // loop has made them all.
            connect(text, &QLineEdit::textChanged, this, [this] { ChangedDataChecker_Change(); });
        }
        auto* enabled = NewCheckBox(watcher, "DataCheckEnabled", slot, "Enabled");
        DataCheckEnabled.push_back(enabled);
        watchGrid->addWidget(enabled, slot + 1, 3);
    }
    watcher->setToolTip(QStringLiteral("Watches chunks of ROM data for changes"));

    // In "ROM Data": the section's own tools put it beside "Use with caution", below the transfer
    // buttons (BuildRomDataTools).
    QWidget* romData = ROMFrame.size() > 3 ? ROMFrame[3] : RomToolSection(page, 3, "ROM Data");
    // The button keeps number 1, the one value HexDataSearch_Click accepts; slot 0 stays null.
    HexDataSearch.assign(2, nullptr);
    HexDataSearch[1] = NewButton(romData, "HexDataSearch", 1, "Compressed  Data  Search");
    HexDataSearch[1]->setToolTip(QStringLiteral(
        "Searches through the entire ROM for compressed data which matches the data in the textbox when "
        "uncompressed. *Very slow*. Press Esc to cancel."));
    // A section without a layout just becomes the button's parent here, and the button still has
    // to be placed.
    if (romData->layout()) romData->layout()->addWidget(HexDataSearch[1]);
    connect(HexDataSearch[1], &QPushButton::clicked, this, [this] { HexDataSearch_Click(1); });

    QWidget* debug = RomToolSection(page, 5, "Debug Stuff");
    auto* debugGrid = new QGridLayout(debug);
    // One row of the button table: the number the click handler gets, the place in the grid and
    // the texts.
    struct Command {
        int index;
        // Two columns, so that the five commands and the XOR value fit the section.
        int row, column, span;
        const char* caption;
        const char* tip;
    };
    // The decode button stands in row 1 across both columns. Its "$" and value box go to row 2,
    // which is why the next buttons start at row 3.
    const Command commands[] = {
        {kCheckOpenFiles, 0, 0, 1, "Check Open Files", "Checks for currently opened internal files in Ko"},
        {kBuildBinRom, 0, 1, 1, "Build .BIN ROM ",
         "Builds a ROM using .BIN files in a directory. Filename format [ROMName][Bank ##].BIN"},
        {kDecodeLevelPointers, 1, 0, 2, "XOR Decrypt Level Pointers", "Decodes Level Data Pointers with XOR"},
        {kCountAllDoors, 3, 0, 1, "Count All Doors",
         "Counts all doors in each room in the ROM.  If multiple rooms share the same Doors Pointer, this "
         "will be "
         "wrong."},
        {kLockLayers, 3, 1, 1, "Unlock All Layers",
         "Allows Layer 1, Layer 2 and BTS to be enabled or disabled independently of each other. "},
    };
    DebugCommand.assign(kLockLayers + 1, nullptr);
    for (const Command& command : commands) {
        auto* button = NewButton(debug, "DebugCommand", command.index, QString::fromLatin1(command.caption));
        button->setToolTip(QString::fromLatin1(command.tip));
        DebugCommand[static_cast<size_t>(command.index)] = button;
        debugGrid->addWidget(button, command.row, command.column, 1, command.span);
        // The lambda outlives the table, so it captures a copy of the number and not a reference
        // to the entry.
        const int index = command.index;
        connect(button, &QPushButton::clicked, this, [this, index] { DebugCommand_Click(index); });
        if (command.index == kDecodeLevelPointers) {
            debugGrid->addWidget(NewLabel(debug, "$"), command.row + 1, 0, Qt::AlignRight);
            LevelDataDecodeVal = NewHexBox(debug, "LevelDataDecodeVal", -1, 6, filter, false);
            LevelDataDecodeVal->setText("3A91C7");
            LevelDataDecodeVal->setToolTip(
                QStringLiteral("Value to use for XOR when decoding Level Data Pointers"));
            debugGrid->addWidget(LevelDataDecodeVal, command.row + 1, 1);
        }
    }
}

// A change in one box copies the texts of all slots again and asks for snapshots for the whole of
// DataWatch, not just for the slot that was edited.
void Vorna::ChangedDataChecker_Change() {
    for (int slot = 0; slot < kWatchSlots; ++slot) {
        WatchSlot& watched = DataWatch.Slots[static_cast<size_t>(slot)];
        watched.AddressText = ChangedDataChecker[static_cast<size_t>(slot * 2)]->text().toStdString();
        watched.SizeText = ChangedDataChecker[static_cast<size_t>(slot * 2 + 1)]->text().toStdString();
    }
    // The texts are stored before this test, so they are kept without a ROM; just the snapshots
    // are left out.
    if (!state_.Rom.IsOpen()) return;
    const RomProfile& rom = state_.Rom;
    // The reader maps a PC address to a file position with FileOffset, exactly as
    // CheckWatchedRomData does, so the snapshot and the later check read the same bytes.
    TakeWatchSnapshots(
        DataWatch,
        [&rom](int64_t pc, int count) { return ReadFileBytesAt(rom.RomPath, rom.FileOffset(pc), count); },
        [&rom](const std::string& text) { return SnesTextToPc(text, rom); });
}

void Vorna::CheckWatchedRomData(int slot) {
    // The tick calls this with fixed slot numbers, and DataCheckEnabled is empty until the section
    // is built.
    if (slot < 0 || slot >= static_cast<int>(DataCheckEnabled.size())) return;
    if (!DataCheckEnabled[static_cast<size_t>(slot)]->isChecked() || !state_.Rom.IsOpen()) return;
    WatchSlot& watched = DataWatch.Slots[static_cast<size_t>(slot)];
    const RomProfile& rom = state_.Rom;
    // The leading :: picks the free function; without it the member of the same name would hide
    // it.
    const std::optional<std::string> report = ::CheckWatchedRomData(watched, [&rom](int64_t pc, int count) {
        return ReadFileBytesAt(rom.RomPath, rom.FileOffset(pc), count);
    });
    if (!report) return;
    // Ticks go on while the box is open; this slot waits until it is closed.
    watched.ReportShown = true;
    ShowMessage(kMessageTitle, *report);
    // Ends this slot's wait, so that later changes can be reported again.
    watched.ReportShown = false;
}

// Null while there is no search window. The result can also be a window that is hidden, since a
// hidden one is deleted only at the next click.
DecompressionSearch* Vorna::DecompressionSearchShown() const {
    return DecompressionSearchWindow.data();
}

void Vorna::HexDataSearch_Click(int index) {
    if (index != 1 || !state_.Rom.IsOpen()) return;
    // The search gets its ROM path when it is constructed, so a hidden window is thrown away and
    // made again for the ROM open now. A visible one is kept, with the path it was made for.
    if (DecompressionSearchWindow && !DecompressionSearchWindow->isVisible()) {
        delete DecompressionSearchWindow.data();
    }
    // This relies on the pointer turning null by itself when the window is deleted above.
    if (!DecompressionSearchWindow) {
        // The path is handed over once, but the header size is asked for through a callback and so
        // follows the current ROM base.
        DecompressionSearchWindow = new DecompressionSearch(
            this, state_.Rom.RomPath, [this] { return CopierHeaderBytes(state_.Rom.RomBase); },
            [this](const std::string& text) { ShowMessage(" Compressed Data Search", text); },
            [this](const std::string& line) { state_.Log.AddTaskLogLine(line); });
    }
    DecompressionSearchWindow->show();
    // Brings a window that was already open in front of the others.
    DecompressionSearchWindow->raise();
}

void Vorna::DebugCommand_Click(int index) {
    switch (index) {
    case kCheckOpenFiles: {
        std::vector<std::filesystem::path> folders{AppFolder()};
        // The ROM may lie outside the program's folder, so its own folder is searched as well.
        if (state_.Rom.IsOpen()) folders.push_back(std::filesystem::path(state_.Rom.RomPath).parent_path());
        const std::vector<std::string> files = OpenFilesUnder(folders);
        for (const std::string& file : files)
            ShowMessage(kMessageTitle, file);
        if (files.empty()) ShowMessage(kMessageTitle, "No Files Open");
        return;
    }
    case kBuildBinRom: {
        OpenSave dialog(*this, windows_.FileDialogs());
        dialog.SetDialogTitle("Choose Backup ROM");
        dialog.SetFilter("ROM Parts|*.BIN");
        if (!dialog.ShowOpen()) return;
        std::string chosen = dialog.FileName().toStdString();
        if (chosen.empty()) return;
        // Kept as a lambda because it is run either directly or inside RunRomCommand. It holds
        // chosen by reference, so it has to run before this case ends.
        const auto buildRom = [this, &chosen] {
            const BankPartBuild build = BuildRomFromBankParts(chosen, [this](int bank) {
                setWindowTitle(QString::fromStdString(
                    std::string(kMainCaption) + "        Build ROM   Bank $" + HexPad(bank, 2) + "/$FF"));
            });
            // The progress text is taken off the title before the result is looked at, so a failed
            // build does not leave it there.
            setWindowTitle(kMainCaption);
            // Parts that could not be read are logged even when the ROM was written.
            for (const std::string& skipped : build.Skipped)
                state_.Log.AddTaskLogLine("Not read: " + skipped);
            if (!build.Written) {
                state_.Log.AddTaskLogLine(NotWrittenLogLine(build.RomPath, build.Message));
                ShowMessage(kMessageTitle, "The ROM " + build.RomPath + " was not built:", build.Message);
            } else
                state_.Log.AddTaskLogLine("ROM built from bank parts: " + build.RomPath);
        };
        // A ROM built over the open one replaces every byte the open room was read from.
        std::error_code ec;
        // The comparison goes by file identity, so two spellings of one path still match. Through
        // ec a failed comparison, such as for a target that does not exist yet, gives false
        // instead of throwing, and the build runs directly.
        if (state_.Rom.IsOpen() &&
            std::filesystem::equivalent(BankPartRomPath(chosen), state_.Rom.RomPath, ec))
            RunRomCommand(buildRom);
        else
            buildRom();
        return;
    }
    case kDecodeLevelPointers: {
        if (!state_.Rom.IsOpen()) return;
        // The pointers are read after the question, whose Yes saves the room.
        if (!AskBeforeRomCommand()) return;
        std::string error;
        const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
        if (!rom) {
            ShowMessage(kMessageTitle, "The ROM could not be read:", error);
            return;
        }
        // The walk writes to a log of its own, whose lines are copied to the program's log once
        // the forms are enabled again.
        TaskLog walkLog;
        // DisableForms and EnableForms form a pair: an early return between them would leave the
        // forms disabled.
        DisableForms();
        // XOR is its own inverse: byte $12 with $C7 gives $D5, and $D5 with $C7 gives $12 again.
        // The command is therefore not one to repeat on pointers that are already decoded.
        const LevelPointerDecode decode =
            DecodeAllLevelPointers(RoomWalkSource{state_.Rom, state_.Tables.StateCodes, *rom, &walkLog},
                                   state_.Tables.Rooms.Keys, LevelDataDecodeVal->text().toStdString());
        EnableForms();
        for (const std::string& line : walkLog.Lines())
            state_.Log.AddTaskLogLine(line);
        // Both outcomes are only logged, and both go on to the reload below.
        if (!decode.Written)
            state_.Log.AddTaskLogLine("Level data pointers not decoded: " + decode.Message);
        else
            state_.Log.AddTaskLogLine(
                "Level data pointers decoded: " + std::to_string(decode.RecordsDecoded) + " state records");
        // The open state's record as the ROM holds it now.
        ReloadAfterRomCommand();
        return;
    }
    // Counting changes nothing, so this case neither asks first nor reloads afterwards. If the ROM
    // cannot be read it ends without a message.
    case kCountAllDoors: {
        if (!state_.Rom.IsOpen()) return;
        const std::optional<RomReader> rom = RomReader::Open(state_.Rom);
        if (!rom) return;
        ShowMessage(kMessageTitle, std::to_string(CountAllDoors(*rom, state_.Rom, state_.Tables.Rooms.Keys)));
        return;
    }
    case kLockLayers: {
        LevelViewState& view = state_.LevelView;
        view.AllLayersUnlocked = !view.AllLayersUnlocked;
        // The caption names what the next click will do, not the present state: unlocked layers
        // give "Lock Layers".
        QPushButton& button = *DebugCommand[kLockLayers];
        if (view.AllLayersUnlocked) {
            button.setText("Lock Layers");
            button.setToolTip(kLockTip);
            ShowLevelEditorStatus("       Layers Unlocked");
        } else {
            button.setText("Unlock Layers");
            button.setToolTip(kUnlockTip);
            // Unlocked layers can be switched off one by one, so Layer 1 and Layer 2 may both be
            // hidden when the lock returns. The first layer menu entry is then triggered as if
            // picked; the flag is already changed, so its handler sees the locked state.
            if (!view.View.Layer1Shown && !view.View.Layer2Shown && !mnuLayers.empty())
                mnuLayers[0]->trigger();
            ShowLevelEditorStatus("       Layers Locked");
        }
        return;
    }
    default:
        return;
    }
}
