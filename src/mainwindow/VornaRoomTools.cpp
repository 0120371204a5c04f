// The room tools of the "ROM Stuff" page: "PLM Index Tools" (find a door or item PLM index, or
// list every used one) and "MDB Tools" (the room details report and the room list rebuilt
// from the doors). The walks load into a scratch room of their own, so the open room, its
// unsaved edits and flags stay as they are and nothing has to be reloaded afterwards.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/data_table_paths.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/task_log.h"
#include "document/AppState.h"
#include "mainwindow/RomToolSection.h"
#include "mainwindow/Vorna.h"
#include "tools/room_list_search.h"
#include "tools/room_reports.h"
#include "tools/room_walk.h"
#include "widgets/HexBox.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"
#include "widgets/form_kit.h"
#include "widgets/refusal_caption.h"

namespace {

constexpr int kTaskLogWindowIndex = 6; // OpenWindows index of the Task Log

// An exclusive pair of check boxes: a click on the checked box leaves it checked, a click on
// the other moves the check.
std::vector<QCheckBox*> CheckPair(QWidget* parent, QGridLayout* grid, int row, const char* name,
                                  const char* first, const char* second) {
    // Qt deletes the group together with parent, so nothing here has to keep the pointer.
    auto* group = new QButtonGroup(parent);
    group->setExclusive(true);
    std::vector<QCheckBox*> pair;
    const char* captions[] = {first, second};
    for (int k = 0; k < 2; ++k) {
        auto* box = NewCheckBox(parent, name, k, QString::fromLatin1(captions[k]));
        group->addButton(box, k);
        grid->addWidget(box, row, k);
        pair.push_back(box);
    }
    // The user cannot clear an exclusive group by clicking, so from here on one box of the pair is
    // checked. The click handlers rely on that: they test box 0 alone and take an unchecked box 0
    // to mean the second choice.
    pair[0]->setChecked(true);
    return pair;
}

// A report that no text editor could open is said in the task log.
void OpenReport(TaskLog& log, const std::string& path) {
    // An empty string back means that an editor took the report; anything else is the line to log.
    const std::string notOpened = OpenReportInTextEditor(path);
    if (!notOpened.empty()) log.AddTaskLogLine(notOpened);
}

// A walk writes its problems to a log of its own, and this copies them over in their order. The
// caller thereby decides where they stand among its own lines.
void AddWalkProblems(TaskLog& log, const TaskLog& walkLog) {
    for (const std::string& line : walkLog.Lines())
        log.AddTaskLogLine(line);
}

} // namespace

void Vorna::BuildRoomToolSections() {
    // The page frames must exist before this runs, because both sections are placed on the third
    // one.
    QWidget& page = *PageFrame[2];

    QWidget* plm = RomToolSection(page, 1, "PLM Index Tools");
    auto* plmGrid = new QGridLayout(plm);
    FindIndexOption = CheckPair(plm, plmGrid, 0, "FindIndexOption", "Door", "Item");
    IndexSearch = NewHexBox(plm, "IndexSearch", -1, 3);
    plmGrid->addWidget(IndexSearch, 0, 2);
    for (int n = 0; n < 2; ++n) {
        FindIndex.push_back(NewButton(plm, "FindIndex", n, n == 0 ? "Find Index" : "Show All Indexes"));
        // Button 0 takes one cell, at column 0. Button 1 starts at column 1 and spans two, so it
        // ends below the hex box in column 2.
        plmGrid->addWidget(FindIndex.back(), 1, n == 0 ? 0 : 1, 1, n == 0 ? 1 : 2);
        // The button number is captured by value, since n is gone when the click comes. It arrives
        // as the index of FindIndex_Click, where 1 asks for the full list.
        connect(FindIndex.back(), &QPushButton::clicked, this, [this, n] { FindIndex_Click(n); });
    }
    FindIndex[0]->setToolTip(QStringLiteral("Search for specific PLM indexes; the results go to the log"));

    QWidget* mdb = RomToolSection(page, 2, "MDB Tools");
    auto* mdbGrid = new QGridLayout(mdb);
    cmdScanRooms = NewButton(mdb, "cmdScanRooms", -1, "Export Room Details");
    cmdScanRooms->setToolTip(QStringLiteral("Compiles all room data and pointers into one text file"));
    mdbGrid->addWidget(cmdScanRooms, 0, 0);
    connect(cmdScanRooms, &QPushButton::clicked, this, [this] { cmdScanRooms_Click(); });
    FindMDBOption = CheckPair(mdb, mdbGrid, 1, "FindMDBOption", "Append", "New");
    MakeMDB = NewButton(mdb, "MakeMDB", -1, "Search MDB Entries");
    MakeMDB->setToolTip(QStringLiteral("Search for linked room MDBs"));
    mdbGrid->addWidget(MakeMDB, 0, 1);
    connect(MakeMDB, &QPushButton::clicked, this, [this] { MakeMDB_Click(); });
}

// Builds the whole report in memory from the listed rooms and only then writes it, so a ROM that
// cannot be read leaves an earlier report file untouched.
void Vorna::cmdScanRooms_Click() {
    if (!state_.Rom.IsOpen()) return;
    const std::string path = state_.Rom.RomPath + kRoomDetailsSuffix;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        ShowMessage(" Room Details", "The ROM could not be read:", error);
        return;
    }
    TaskLog walkLog;
    // The forms are disabled for just the walk. No return may be added between this call and
    // EnableForms, or the windows would stay disabled.
    DisableForms();
    const std::string text = RoomDetailsReportText(
        RoomWalkSource{state_.Rom, state_.Tables.StateCodes, *rom, &walkLog}, state_.Tables.Rooms.Keys);
    EnableForms();
    // The walk's problems are logged before the file is written, so they are on record even when
    // the write fails and the method returns early.
    AddWalkProblems(state_.Log, walkLog);
    if (!WriteReportFile(path, text, &error)) {
        state_.Log.AddTaskLogLine(NotWrittenLogLine(path, error));
        ShowMessage(" Room Details", "The room details could not be written to " + path, error);
        return;
    }
    ::ShowSaved(*this, "Room details exported to " + path + " (" + std::to_string(text.size()) + " bytes)",
                state_.Log);
    OpenReport(state_.Log, path);
}

// Both buttons run the same search. Find Index leaves its answer in the task log alone, while Show
// All Indexes goes on to write the slots found to a report file.
void Vorna::FindIndex_Click(int index) {
    if (!state_.Rom.IsOpen()) return;
    const bool showAll = index == 1;
    const PlmIndexKind kind = FindIndexOption[0]->isChecked() ? PlmIndexKind::Door : PlmIndexKind::Item;
    // The text is read once, so the search and the head lines in the log speak of the same index
    // even if the box changes later.
    const std::string indexText = IndexSearch->text().toStdString();
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        ShowMessage(" PLM Index Tools", "The ROM could not be read:", error);
        return;
    }
    TaskLog& log = state_.Log;
    // The line count is taken at each call, not here, so this clears whichever line is last at
    // that moment.
    const auto removeLastLine = [&log] { log.ClearLine(static_cast<int>(log.Lines().size()) - 1); };
    TaskLog walkLog;
    DisableForms();
    const PlmIndexResult result =
        SearchPlmIndexes(RoomWalkSource{state_.Rom, state_.Tables.StateCodes, *rom, &walkLog},
                         state_.Tables.Rooms.Keys, PlmIndexSearch{kind, showAll, indexText});
    EnableForms();
    // The rooms that failed to load come first, so that the search's own lines stay together.
    AddWalkProblems(log, walkLog);
    // The head line is first logged in its "found" wording, because the matches have to follow it.
    // A search without a result replaces it below.
    log.AddTaskLogLine(PlmIndexHeadLine(kind, indexText, true));
    for (const std::string& line : result.MatchLines)
        log.AddTaskLogLine(line);
    if (result.Found) {
        OpenWindows(kTaskLogWindowIndex, true);
    } else {
        // Only the last line is cleared, so this hits the head line just as long as MatchLines is
        // empty whenever Found is false.
        removeLastLine();
        log.AddTaskLogLine(PlmIndexHeadLine(kind, indexText, false));
    }
    if (!showAll) return;
    // For the full list, the line logged last by the steps above is cleared before the outcome of
    // the report file is logged.
    removeLastLine();
    const std::string path = RomSiblingPath(state_.Rom, PlmIndexReportSuffix(kind));
    if (!WriteReportFile(path, PlmIndexReportText(state_.Rom.RomPath, kind, result.Slots), &error)) {
        log.AddTaskLogLine(NotWrittenLogLine(path, error));
        ShowMessage(" PLM Index Tools", "The index report could not be written to " + path, error);
        return;
    }
    log.AddTaskLogLine(PlmIndexSavedLogLine(path, kind));
    OpenReport(log, path);
}

// Follows the doors from the starting rooms, writes the rooms reached to a file, and then makes
// them the room list in memory.
void Vorna::MakeMDB_Click() {
    if (!state_.Rom.IsOpen()) return;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(state_.Rom, &error);
    if (!rom) {
        ShowMessage(" MDB Tools", "The ROM could not be read:", error);
        return;
    }
    // This is a reference, not a copy: once Tables.Rooms is assigned below, it shows the new list.
    const MdbList& old = state_.Tables.Rooms;
    // The key is copied because it is needed again after the room lists have been refilled, to
    // choose the same room.
    const std::string openKey = state_.Document.Choice().LoadedKey;
    // Append starts the search from every room already listed; New starts from the open room
    // alone.
    const std::vector<std::string> start =
        FindMDBOption[0]->isChecked() ? old.Keys : std::vector<std::string>{openKey};
    const std::vector<std::string> found = SearchLinkedRooms(*rom, state_.Rom, start);
    const std::string path = RomSiblingPath(state_.Rom, kRoomListSearchSuffix);
    // The file comes before the change in memory, so a failed write leaves the current room list
    // as it was.
    if (!WriteReportFile(path, RoomListFileText(found), &error)) {
        state_.Log.AddTaskLogLine(NotWrittenLogLine(path, error));
        ShowMessage(" MDB Tools", "The room list could not be written to " + path, error);
        return;
    }
    const std::string written = std::to_string(found.size()) + " rooms written to " + path;
    state_.Log.AddTaskLogLine("Room list saved: " + written);
    // The folders serve the message only. The user has to copy the file there, as the new list
    // otherwise lives just in memory and in the search file.
    const TableFolderPaths folders = DataTableFolders(state_.Tables.Paths.RomBaseName);
    ShowMessage(" MDB Tools", "Search MDB Entries: " + written + ".",
                "Copy it over " + folders.Default + "mdb.txt or " + folders.Custom + "mdb.txt to keep it.");
    // The right side is worked out in full before the assignment, so old still holds the previous
    // list when it is passed on.
    state_.Tables.Rooms = RoomListWithNames(found, old);
    // The lists are refilled only after the table is replaced, and before the open room is chosen
    // in them again.
    FillRoomLists();
    // Choosing the open room again loads it at its default state, with the usual questions.
    SetListText(*MDBCombo, QString::fromStdString(HexPad(HexValue(openKey), 5)),
                [this] { MDBCombo_Click(); });
}
