// "Vantorel Tools" on the "ROM Stuff" page: the state and shift tools of the Vantorel ROM. Every
// other ROM gets alert 28 and nothing is read or written.
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/hex_address.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "mainwindow/RomToolSection.h"
#include "mainwindow/VantorelToolSection.h"
#include "mainwindow/Vorna.h"
#include "tools/room_reports.h"
#include "tools/vantorel_states.h"
#include "tools/vantorel_tools.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"

namespace {

constexpr int kAlertVantorelOnly = 28;
// The four kShift values are the indexes VantorelTool_Click receives; kRemoveState and kAddState
// are those of AddRemoveState_Click. 2 and 3 mean something else in each group, so a button must
// be wired to the handler its index belongs to. kShiftEntriesDown also serves as the upper bound
// of the index check.
constexpr int kShiftLevelData = 0;
constexpr int kShiftScrollPlms = 1;
constexpr int kShiftEntriesUp = 2;
constexpr int kShiftEntriesDown = 3;
constexpr int kRemoveState = 2;
constexpr int kAddState = 3;
constexpr const char* kShiftTip = "Move ALL Level Data from the current room down $100 bytes (Vantorel only)";

} // namespace

void BuildVantorelToolSection(Vorna& main, AppState& state) {
    QWidget* section = RomToolSection(*main.PageFrame[2], 4, "Vantorel Tools");
    auto* grid = new QGridLayout(section);
    grid->addWidget(NewLabel(section, "These tools only work with Kestrix: Vantorel."), 0, 0, 1, 2);
    // Each pair is the index passed to the handler and the button's caption. stateTips is matched
    // by position and not by that index, so both arrays must be reordered together.
    const std::pair<int, const char*> stateButtons[] = {{3, "Add Room State"}, {2, "Remove Room State"}};
    const char* stateTips[] = {"Add a state to current room (Vantorel Only)",
                               "Remove first state from current room (Vantorel Only)"};
    for (int k = 0; k < 2; ++k) {
        auto* button = NewButton(section, "AddRemoveState", stateButtons[k].first, stateButtons[k].second);
        button->setToolTip(stateTips[k]);
        grid->addWidget(button, 1, k);
        const int index = stateButtons[k].first;
        // With &main as context the connection ends when the main window goes. main and state are
        // held by reference and must outlive the buttons; index is a loop local and has to be
        // copied.
        QObject::connect(button, &QPushButton::clicked, &main,
                         [&main, &state, index] { AddRemoveState_Click(main, state, index); });
    }
    const char* captions[] = {"Shift Level Data", "Shift Scroll PLMs", "Shift LevelEntry [U] ",
                              "Shift LevelEntry [D]"};
    // Here i is at once the caption's position, the kShift index given to the handler and the grid
    // cell: i = 3 lands in row 2 + 3 / 2 = 3, column 3 % 2 = 1. Reordering the captions means
    // renumbering the constants.
    for (int i = 0; i < 4; ++i) {
        auto* button = NewButton(section, "VantorelTool", i, captions[i]);
        button->setToolTip(i == kShiftScrollPlms ? "Reorganise all Scroll PLM Data (Vantorel only)"
                                                 : kShiftTip);
        grid->addWidget(button, 2 + i / 2, i % 2);
        QObject::connect(button, &QPushButton::clicked, &main,
                         [&main, &state, i] { VantorelTool_Click(main, state, i); });
    }
}

namespace {

// Shift Scroll PLMs; the caller reads the open state again.
void ShiftScrollPLMs_Run(Vorna& main, AppState& state, const RomReader& rom) {
    TaskLog walkLog;
    // Nothing between DisableForms and EnableForms may return early, or the forms stay disabled.
    // The walk's lines gather in a log of their own and reach the task log once the forms are
    // back.
    DisableForms();
    const ScrollPLMShift shift = ShiftScrollPLMs(
        RoomWalkSource{state.Rom, state.Tables.StateCodes, rom, &walkLog}, state.Tables.Rooms.Keys);
    EnableForms();
    for (const std::string& line : walkLog.Lines())
        state.Log.AddTaskLogLine(line);
    // Having no scroll PLM is just logged; every other reason for not writing is shown in a
    // message. The caller reloads in all cases, as this function reports no result to it.
    if (!shift.Written) {
        if (shift.NoScrollPLM) {
            state.Log.AddTaskLogLine("Scroll PLMs: " + shift.Message);
            return;
        }
        main.ShowMessage(" Vantorel Tools", "Scroll PLMs not shifted:", shift.Message);
        return;
    }
    state.Log.AddTaskLogLine("Scroll PLM data gathered at $B8:D000: $" + HexPad(shift.GatheredBytes, 4) +
                             " bytes, " + std::to_string(shift.ListsChanged) + " PLM lists changed");
}

} // namespace

void VantorelTool_Click(Vorna& main, AppState& state, int index) {
    if (index < 0 || index > kShiftEntriesDown || !state.Rom.IsOpen()) return;
    // The ROM is checked before the room, so another ROM gets its alert even with no room open,
    // while a Vantorel ROM without an open room ends silently.
    if (!IsVantorelRom(state.Rom)) {
        main.ShowAlert(kAlertVantorelOnly, AlertMode::AlwaysShown);
        return;
    }
    if (!state.Document.Room().HasRoom) return;
    // An image above 4 MB maps banks below $80 past $400000.
    std::error_code sizeError;
    // The error_code overload does not throw: a file whose size can't be read counts as not above
    // 4 MB. With RomBase 1 the limit is exactly $400000 bytes, and one byte more sets exLoRom.
    const auto fileSize = std::filesystem::file_size(state.Rom.RomPath, sizeError);
    const bool exLoRom = !sizeError && fileSize > static_cast<uintmax_t>(state.Rom.RomBase - 1) + 0x400000;
    // The open room's level data is where the shift starts. The offset is fixed here, ahead of any
    // move, so the entries file is later shifted from the same place as the ROM data, although the
    // reload in between reads the open state again.
    const int64_t threshold = SnesLongToPc(state.Document.Room().Room.StateData.LevelDataPointer, exLoRom);
    const std::string entries = state.Tables.Paths.LevelEntriesPath;
    const auto shiftEntries = [&](int64_t delta) {
        const LevelEntriesShift shifted = ShiftLevelEntries(entries, threshold, delta);
        state.Log.AddTaskLogLine(shifted.Written ? "level_entries.txt shifted from $" + HexPad(threshold, 6)
                                                 : "level_entries.txt not shifted: " + shifted.Message);
        if (!shifted.NotWritten.empty()) state.Log.AddTaskLogLine(shifted.NotWritten);
    };
    // [U] adds kLevelDataShift to the entries and [D] subtracts it. Both work on the text file
    // alone, so they return before the question about unsaved work and before the ROM is read.
    if (index == kShiftEntriesUp || index == kShiftEntriesDown) {
        shiftEntries(index == kShiftEntriesUp ? kLevelDataShift : -kLevelDataShift);
        return;
    }
    // Both shifts move data of every room, the open one's included; the ROM is read after the
    // question, whose Yes saves the room.
    if (!main.AskBeforeRomCommand()) return;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state.Rom, &error);
    if (!rom) {
        main.ShowMessage(" Vantorel Tools", "The ROM could not be read:", error);
        return;
    }
    TaskLog walkLog;
    if (index == kShiftScrollPlms) {
        ShiftScrollPLMs_Run(main, state, *rom);
        main.ReloadAfterRomCommand();
        return;
    }
    DisableForms();
    const LevelDataShift shift =
        ShiftLevelData(RoomWalkSource{state.Rom, state.Tables.StateCodes, *rom, &walkLog},
                       state.Tables.Rooms.Keys, threshold, entries);
    EnableForms();
    for (const std::string& line : walkLog.Lines())
        state.Log.AddTaskLogLine(line);
    // When the level data was not moved the entries file must stay as it is too, hence the return
    // ahead of the last shiftEntries. The open state is still reloaded, before the message
    // appears.
    if (!shift.Written) {
        main.ReloadAfterRomCommand();
        main.ShowMessage(" Vantorel Tools", "Level data not shifted:", shift.Message);
        return;
    }
    state.Log.AddTaskLogLine("Level data from $" + HexPad(threshold, 6) + " shifted by $100; " +
                             std::to_string(shift.PointersMoved) + " level data pointers moved");
    // The open state as the ROM holds it now; then the entries list follows the ROM.
    main.ReloadAfterRomCommand();
    shiftEntries(kLevelDataShift);
}

// The open room's state as the ROM holds it after the move: the state list's handler loads it
// (nothing is unsaved, so it asks nothing). An added $FF85 entry in front counts before an open
// $FF85 state; a removed state leaves the default one. A friend of the main window.
void ReloadOpenState(Vorna& main, bool added) {
    QListWidget& states = *main.TestCodeList1;
    // Row and text change while the tag is "1"; the handler is then called directly, once, with
    // the tag back at "0".
    SetTag(states, "1");
    if (!added) {
        states.setCurrentRow(states.count() - 1);
    } else if (QListWidgetItem* item = states.currentItem()) {
        const std::string text = item->text().toStdString();
        const size_t blank = text.find_last_of(' ');
        // Text that starts with the added code ends in a blank and an occurrence number. "FF85 1"
        // has its last blank at 4, so "FF85 " is kept, 1 is read and the item becomes "FF85 2".
        // States with another code keep their text, as the new entry does not count among them.
        if (text.rfind(HexPad(kVantorelAddedStateCode, 4), 0) == 0 && blank != std::string::npos) {
            const int occurrence = std::atoi(text.c_str() + blank + 1);
            item->setText(QString::fromStdString(text.substr(0, blank + 1) + std::to_string(occurrence + 1)));
        }
    }
    SetTag(states, "0");
    main.TestCodeList1_Click();
}

// Unlike the shifts, this refuses to run on unsaved edits instead of asking about them. After the
// edit is written, the room keys, the room list and the state list are brought in line with the
// ROM, in that order.
void AddRemoveState_Click(Vorna& main, AppState& state, int index) {
    if ((index != kAddState && index != kRemoveState) || !state.Rom.IsOpen()) return;
    if (!IsVantorelRom(state.Rom)) {
        main.ShowAlert(kAlertVantorelOnly, AlertMode::AlwaysShown);
        return;
    }
    if (!state.Document.Room().HasRoom) return;
    const bool adding = index == kAddState;
    const OpenRoom& room = state.Document.Room();
    // With three items, row 2 is the default state: 2 + 1 >= 3 returns, while rows 0 and 1 go on.
    // No selection (-1) returns as well, which makes the later cast to size_t valid for a removal.
    // Adding ignores the selection.
    const int selected = room.StateListIndex;
    // The default state (the list's last item) is not removed, and nothing is said.
    if (!adding && (selected < 0 || static_cast<size_t>(selected) + 1 >= room.StateListItems.size())) return;
    const char* caption = " Vantorel Tools";
    const std::string failed = adding ? "No state was added:" : "No state was removed:";
    // The open state's record moves: a save of edits made before would write to its old place.
    if (RoomHoldsEdits(state) || state.Document.LevelDataResizePending()) {
        main.ShowMessage(caption, failed, "save the open room first; the tool moves its state data.");
        return;
    }
    std::vector<std::string>& keys = state.Tables.Rooms.Keys;
    // The key is copied because the log line needs it after the edit. open is its position in
    // keys, or keys.size() if it is not there.
    const std::string openKey = state.Document.Choice().LoadedKey;
    const auto open = static_cast<size_t>(std::find(keys.begin(), keys.end(), openKey) - keys.begin());
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state.Rom, &error);
    if (!rom) {
        main.ShowMessage(caption, "The ROM could not be read:", error);
        return;
    }
    const VantorelStateEdit edit =
        adding ? AddVantorelRoomState(state.Rom, *rom, keys, open)
               : RemoveVantorelRoomState(state.Rom, *rom, keys, open, static_cast<size_t>(selected));
    if (!edit.Written) {
        if (!edit.UnknownCode.empty())
            main.ShowMessage(caption, edit.UnknownCode, "is no state code of this ROM; nothing was written.");
        else
            main.ShowMessage(caption, failed, edit.Message);
        return;
    }
    state.Log.AddTaskLogLine(std::string(adding ? "State added to room $" : "State removed from room $") +
                             openKey + "; the rooms after it moved by " + std::to_string(edit.Shift) +
                             " bytes, " + std::to_string(edit.DoorsMoved) + " door destinations and " +
                             std::to_string(edit.PointersMoved) + " state pointers with them");
    // A failed write of the list does not stop here: the ROM has already changed, so the keys in
    // memory must take the new places regardless.
    if (!WriteAdjustedRoomList(state.Tables.Paths.MDBPath, edit.AdjustedKeys, &error)) {
        state.Log.AddTaskLogLine(
            NotWrittenLogLine(AdjustedRoomListPath(state.Tables.Paths.MDBPath).string(), error));
        main.ShowMessage(caption, "The adjusted room list could not be written:", error);
    }
    // The room list takes the moved keys; the open room, which did not move, stays chosen.
    keys = edit.AdjustedKeys;
    QComboBox& list = *main.MDBCombo;
    // clear() and the first addItem() change a combo box's current index by themselves, so the tag
    // stays "1" until the open room is chosen again.
    SetTag(list, "1");
    list.clear();
    for (const std::string& key : keys)
        list.addItem(QString::fromStdString(key));
    // The room is found again by position, not by key, so AdjustedKeys has to keep the order of
    // the old keys.
    list.setCurrentIndex(static_cast<int>(open));
    SetTag(list, "0");
    ReloadOpenState(main, adding);
}
