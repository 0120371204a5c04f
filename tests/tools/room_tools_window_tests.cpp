// The room tools of the "ROM Stuff" page through the real main window: the buttons of "PLM
// Index Tools" and "MDB Tools" on the sample ROM with the walk rooms, the reports beside the
// ROM, the task log, and the open room with its unsaved edits left as they were.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "areamap/MapEditor1.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "platform/process_launcher.h"
#include "support/file_size_limit.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/sample_rom_walk.h"
#include "support/test_faults.h"
#include "widgets/control_habits.h"
#include <QAction>

namespace fs = std::filesystem;

namespace {

// Presses the real buttons of the main window and checks what they leave behind. Each test calls
// Begin first, which opens a sample ROM with extra rooms, puts a recorder in place of the
// desktop's file opener and keeps the ROM's bytes. Buttons, check boxes and lists are then found
// by name, with an index for control arrays, and clicked. Results are read from the report files,
// the task log, the alerts and the document, and several tests finish by comparing the ROM with
// the bytes kept at the start.
constexpr int kCorruptedRoomHeader = 5;

// Shares one recorder, one set of extra rooms and one copy of the ROM bytes between the helpers
// and the test bodies. The test bodies may replace the recorder after Begin.
class RoomToolsWindowTest : public SampleProgramTest {
  protected:
    // Fills walkRooms_ and romBefore_, so nothing that uses them may run earlier. A failed ASSERT
    // in here ends this helper, not the calling test.
    void Begin() {
        OpenSample({.romFileName = "Walk_v1.sfc",
                    .change = [this](SampleRom& rom) { walkRooms_ = AddSampleWalkRooms(rom, 3); },
                    .beforeOpen =
                        [this] {
                            // Set before the program opens, so no path reaches the real desktop.
                            // Returning true tells the program that the file was opened; the path
                            // is kept in order of arrival.
                            TestFaults().openWithDesktop = [this](const std::string& path) {
                                opened_.push_back(path);
                                return true;
                            };
                        }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // Read once the program has the ROM open, as the baseline for the checks that the tools
        // never write to it.
        romBefore_ = ReadFile(romPath_);
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it is dropped before the fixture goes away;
        // a later call would otherwise reach a dead object.
        TestFaults().openWithDesktop = nullptr;
        SampleProgramTest::TearDown();
    }
    // Looks the room up by its key text. findText gives -1 for an unknown key, which stops here
    // with the key in the message. The click handler is handed over with the index so that the
    // room is loaded as after a user's choice.
    void ChooseRoom(const std::string& key) {
        const int index = Drive(Main()).Find<QComboBox>("MDBCombo")->findText(QString::fromStdString(key));
        ASSERT_GE(index, 0) << key;
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    // Compares whole lines. To look for part of a line, tests search the log themselves.
    bool LogHas(const std::string& line) const {
        const std::vector<std::string>& lines = program_->State.Log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // Returns the last lines in their order, or the whole log when it is shorter: asking for 4 of
    // 3 lines gives 3. Without the min the start would lie before the first line. An empty log
    // gives an empty vector, so taking element 0 needs at least one line.
    std::vector<std::string> LogTail(size_t count) const {
        const std::vector<std::string>& lines = program_->State.Log.Lines();
        return {lines.end() - static_cast<long>(std::min(count, lines.size())), lines.end()};
    }

    SampleWalkRooms walkRooms_;
    // Paths handed to the desktop opener, oldest first; empty means that no report was shown.
    std::vector<std::string> opened_;
    std::vector<uint8_t> romBefore_;
};

TEST_F(RoomToolsWindowTest, ExportRoomDetailsLeavesTheOpenRoomAndItsEditsAlone) {
    Begin();
    ChooseRoom(HexPad(kSampleRoom3x2Pc, 5));
    // Unsaved edits of every kind, and the flags that go with them.
    OpenRoom& open = State().Document.RoomInPlace();
    // The variable open refers to the document's own room, so the checks after the click read the
    // live room and not a copy.
    open.Room.Level.Layer1[5].Word = 0x1234;
    ASSERT_FALSE(open.PLMs.Entries.empty());
    open.PLMs.Entries[0].X = 0x3E;
    ASSERT_FALSE(open.Enemies.Entries.empty());
    open.Enemies.Entries[0].X = 0x0777;
    // The values above are written straight into the document. This key goes through the map
    // editor window, whose own unsaved flag is checked again after the report.
    Windows().MapEditorWindow().MapPicture2_KeyDown('H');
    Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
    // Choice, record and list text are taken by value; references would follow the room and hide a
    // reload.
    const StateChoice choice = open.Room.Choice;
    const RoomStateRecord record = open.Room.StateData;
    const QString stateText = Drive(Main()).Find<QListWidget>("TestCodeList1")->currentItem()->text();

    Drive(Main()).Find<QPushButton>("cmdScanRooms")->click();

    const std::string report = State().Rom.RomPath + "_Room_Details.txt";
    // Comparing the whole vector also proves that the report was opened exactly once.
    ASSERT_EQ(opened_, std::vector<std::string>{report});
    const std::string text = ReadFileString(report);
    // Searching backwards from position 0 can match at the start alone, so this is a test for a
    // prefix. The bare line feed between the two line ends belongs to the report's format.
    EXPECT_EQ(text.rfind("ROM: " + State().Rom.RomPath + "\r\n\n\r\nRoom\tIndex", 0), 0u);
    EXPECT_NE(
        text.find("$" + walkRooms_.UnknownStateRoom + "\tCorrupted Room MDB or Unknown Event State\n\r\n"),
        std::string::npos);
    // The row of the 3 by 2 room as the ROM has it: area 1, map position $0A/$03, size $03 by $02.
    EXPECT_NE(text.find("$" + HexPad(kSampleRoom3x2Pc, 5) + "\t$85\t\t$01\t\t$0A $03\t\t$03 $02\t\t$90 $A0"),
              std::string::npos);
    // The failed room is a log line, never alert 5; the windows are enabled again.
    EXPECT_EQ(alerts_->Count(kCorruptedRoomHeader), 0);
    EXPECT_TRUE(std::any_of(State().Log.Lines().begin(), State().Log.Lines().end(),
                            [](const std::string& line) { return line.find("ABCD") != std::string::npos; }));
    // The main window has to accept input again once the walk over the rooms has ended.
    EXPECT_TRUE(Main().isEnabled());
    // Nothing of the open room changed and it was not loaded again.
    EXPECT_EQ(open.Room.Choice, choice);
    EXPECT_EQ(open.Room.StateData, record);
    EXPECT_EQ(open.Room.Level.Layer1[5].Word, 0x1234);
    EXPECT_EQ(open.PLMs.Entries[0].X, 0x3E);
    EXPECT_EQ(open.Enemies.Entries[0].X, 0x0777);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(Windows().MapEditorWindow().HasUnsavedEdits());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked());
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->currentItem()->text(), stateText);
    EXPECT_EQ(ReadFile(romPath_), romBefore_);

    // A second run replaces the file.
    fs::resize_file(report, 3);
    // The file was just cut to 3 bytes, so equal text can come only from a complete new write.
    Drive(Main()).Find<QPushButton>("cmdScanRooms")->click();
    EXPECT_EQ(ReadFileString(report), text);
}

TEST_F(RoomToolsWindowTest, AReportThatCannotBeWrittenOpensNothing) {
    Begin();
    const std::string report = State().Rom.RomPath + "_Room_Details.txt";
    // A directory takes the report's name, and the one inside keeps it from being empty. A file
    // can neither be opened there for writing nor be moved over it.
    fs::create_directory(report);
    fs::create_directory(fs::path(report) / "inside");
    Drive(Main()).Find<QPushButton>("cmdScanRooms")->click();
    // The opener must not run after a failed write, or the user would be shown something other
    // than the new report.
    EXPECT_TRUE(opened_.empty());
    ASSERT_FALSE(alerts_->Texts.empty());
    EXPECT_NE(alerts_->Texts.back().find("could not be written"), std::string::npos);
    EXPECT_TRUE(Main().isEnabled());
}

// On a disk that takes only 16 bytes of a file every report and list fails: each says so in
// its message and in the task log and opens nothing; the room details report, the index report
// and the room list stay as they were.
TEST_F(RoomToolsWindowTest, WritesThatFailOnAFullDiskAreSaidAndLeaveNoHalfFile) {
    Begin();
    const fs::path details = State().Rom.RomPath + "_Room_Details.txt";
    const fs::path index = RomSiblingPath(State().Rom, "_Door Index.txt");
    const fs::path list = RomSiblingPath(State().Rom, "_MDB.txt");
    // 1000 bytes, well above the 16 that can be written. Writing over the old file directly would
    // leave it shortened or with new text at its start, and the comparison would show it.
    const std::string old(1000, 'o');
    for (const fs::path& file : {details, index, list})
        std::ofstream(file, std::ios::binary) << old;
    const std::vector<std::string> keys = State().Tables.Rooms.Keys;
    // Counts the entries in the ROM's folder. An equal count afterwards means that no temporary
    // file was left beside the reports.
    const auto filesBeside = [&details] {
        return std::distance(fs::directory_iterator(details.parent_path()), fs::directory_iterator());
    };
    const auto filesBefore = filesBeside();
    // Only messages after this point count, whatever was shown while the program opened.
    const size_t messages = alerts_->Texts.size();
    {
        FileSizeLimit limit(16);
        // If the limit did not take hold the writes would succeed, and the checks below would fail
        // for an unrelated reason. The block ends the limit's life before the files are read back.
        ASSERT_TRUE(limit.Lowered());
        Drive(Main()).Find<QPushButton>("cmdScanRooms")->click();
        Drive(Main()).Find<QPushButton>("FindIndex", 1)->click();
        Drive(Main()).Find<QPushButton>("MakeMDB")->click();
    }
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(ReadFileString(details), old);
    EXPECT_EQ(ReadFileString(index), old);
    EXPECT_EQ(ReadFileString(list), old);
    // The list in memory keeps its keys as well: a search whose file could not be written must not
    // leave the window showing a list that differs from the one on disk.
    EXPECT_EQ(State().Tables.Rooms.Keys, keys);
    EXPECT_EQ(filesBeside(), filesBefore);
    // Three buttons, three messages: one for each failed write, none doubled and none swallowed.
    ASSERT_EQ(alerts_->Texts.size(), messages + 3);
    for (size_t i = messages; i < alerts_->Texts.size(); ++i)
        EXPECT_NE(alerts_->Texts[i].find("could not be written"), std::string::npos) << alerts_->Texts[i];
    // Each path must head exactly one log line. The match is on the start, since more text may
    // follow the path.
    for (const fs::path& file : {details, index, list})
        EXPECT_EQ(std::count_if(State().Log.Lines().begin(), State().Log.Lines().end(),
                                [&](const std::string& line) {
                                    return line.rfind("Not written: " + file.string(), 0) == 0;
                                }),
                  1)
            << file;
    EXPECT_FALSE(LogHas("Door PLM Indexes saved"));
    EXPECT_EQ(ReadFile(romPath_), romBefore_);
}

// A report written but with no program to open it is a task-log line.
TEST_F(RoomToolsWindowTest, AReportNoProgramOpensIsSaidInTheLog) {
    Begin();
    // Has to follow Begin, which installs the recorder that this replaces. From here on the opener
    // reports failure.
    TestFaults().openWithDesktop = [](const std::string&) { return false; };
    Drive(Main()).Find<QPushButton>("cmdScanRooms")->click();
    Drive(Main()).Find<QPushButton>("FindIndex", 1)->click();
    const std::string details = State().Rom.RomPath + "_Room_Details.txt";
    const std::string index = RomSiblingPath(State().Rom, "_Door Index.txt");
    // The report stays on disk although nothing could show it; the log line tells the user where
    // it is.
    EXPECT_TRUE(fs::exists(details));
    EXPECT_TRUE(LogHas("Not opened: " + details));
    EXPECT_TRUE(LogHas("Not opened: " + index));
}

TEST_F(RoomToolsWindowTest, FindIndexLogsEachUseAndShowAllWritesTheReport) {
    Begin();
    // The pair: a click on the checked box keeps it, a click on the other moves the check.
    Drive(Main()).Find<QCheckBox>("FindIndexOption", 0)->click();
    // The two check boxes act as a pair with exactly one checked, so the click on the checked one
    // above must not clear it.
    EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("FindIndexOption", 0)->isChecked());
    Drive(Main()).Find<QCheckBox>("FindIndexOption", 1)->click();
    EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("FindIndexOption", 1)->isChecked());
    EXPECT_FALSE(Drive(Main()).Find<QCheckBox>("FindIndexOption", 0)->isChecked());
    Drive(Main()).Find<QCheckBox>("FindIndexOption", 0)->click();
    ASSERT_TRUE(Drive(Main()).Find<QCheckBox>("FindIndexOption", 0)->isChecked());

    Drive(Main()).Find<QLineEdit>("IndexSearch")->setText("5");
    // Button 0 looks for the one index in the box and answers in the log; button 1 writes a report
    // of all used indexes.
    Drive(Main()).Find<QPushButton>("FindIndex", 0)->click();
    const std::string a = walkRooms_.PlmRoomA;
    const std::string b = walkRooms_.PlmRoomB;
    // One head line and three uses. The 5 from the box is shown as three hex digits, and room B
    // appears twice, default state first, because both of its states hold the PLM.
    EXPECT_EQ(LogTail(4),
              (std::vector<std::string>{
                  "Door Index $005 Found In:", "   Room $" + a + "   E5E6 Default 1   PLM Index $00",
                  "   Room $" + b + "   E5E6 Default 1   PLM Index $00",
                  "   Room $" + b + "   E612 Event Flag Set 1   PLM Index $00"}));
    // A search also switches the log display on, so that the user sees the answer.
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuLog")->isChecked());

    Drive(Main()).Find<QLineEdit>("IndexSearch")->setText("7"); // a $F004 door: no door on this ROM
    Drive(Main()).Find<QPushButton>("FindIndex", 0)->click();
    // A search without a match gets this single line. The head line with Found In must not come
    // before it, which the next check confirms.
    EXPECT_EQ(LogTail(1), std::vector<std::string>{"Door Index $007 Not Found"});
    EXPECT_FALSE(LogHas("Door Index $007 Found In:"));

    // Switching the pair to items changes the report's file name, its head and the line in the
    // log, all checked below.
    Drive(Main()).Find<QCheckBox>("FindIndexOption", 1)->click();
    Drive(Main()).Find<QPushButton>("FindIndex", 1)->click();
    const fs::path report = RomSiblingPath(State().Rom, "_Item Index.txt");
    // The two searches before this opened nothing, so the item report is the first and only path
    // recorded.
    ASSERT_EQ(opened_, std::vector<std::string>{report.string()});
    const std::string text = ReadFileString(report);
    EXPECT_EQ(text.rfind("PLM Indexes\t\t" + State().Rom.RomPath + "\r\n\r\nUsed Item PLM Indexes:\r\n", 0),
              0u);
    EXPECT_NE(text.find("\r\nIndex $010\tRoom $" + a + "   E5E6 Default 1      \tPLM Index $02\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("Index $011"), std::string::npos); // $EED6 is no item
    EXPECT_NE(text.find("Index $012"), std::string::npos);
    EXPECT_EQ(text.find("Index $013"), std::string::npos); // nor is $EFD0
    // Compared by its start because the rest of the line is the path.
    EXPECT_EQ(LogTail(1)[0].rfind("Item PLM Indexes saved ", 0), 0u);
    EXPECT_FALSE(LogHas("Item Index $007 Found In:"));
    EXPECT_EQ(ReadFile(romPath_), romBefore_);
}

TEST_F(RoomToolsWindowTest, SearchMdbEntriesNewFollowsTheDoorsAndReloadsTheOpenRoom) {
    Begin();
    const std::string r1 = HexPad(kSampleRoom1x1Pc, 5);
    const std::string r3 = HexPad(kSampleRoom3x2Pc, 5);
    ChooseRoom(r3);
    // The event state is open; the search brings the room back at its default state.
    SetListIndex(*Drive(Main()).Find<QListWidget>("TestCodeList1"), 0,
                 [this] { Main().TestCodeList1_Click(); });
    // Confirms that a state other than the default is open; otherwise the empty state code checked
    // at the end would prove nothing.
    ASSERT_EQ(State().Document.Room().Room.Choice.StateCode, "E612");
    // The key list and the name list run in parallel: the entry at the same index belongs to the
    // same room. The name is taken now because the search reorders both.
    const std::string name3 = Drive(Main())
                                  .Find<QComboBox>("MDBName")
                                  ->itemText(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex())
                                  .toStdString();

    // Option 1 builds a new list from the doors; option 0, checked at the start, appends to the
    // present one.
    Drive(Main()).Find<QCheckBox>("FindMDBOption", 1)->click();
    ASSERT_FALSE(Drive(Main()).Find<QCheckBox>("FindMDBOption", 0)->isChecked());
    Drive(Main()).Find<QPushButton>("MakeMDB")->click();

    // A reference to the program's own table, read after the search has replaced its content.
    const std::vector<std::string>& keys = State().Tables.Rooms.Keys;
    ASSERT_GE(keys.size(), 3u);
    // The new list begins with the room that was open, followed by the rooms its doors lead to in
    // the order they are found.
    EXPECT_EQ(keys[0], r3);
    EXPECT_EQ(keys[1], r1);
    EXPECT_EQ(keys[2], HexPad(kSampleUnlistedRoomPc, 5));
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), static_cast<int>(keys.size()));
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString(), r3);
    // The names stay with their keys; the unlisted room has none.
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBName")->itemText(0).toStdString(), name3);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBName")->itemText(2).toStdString(), "");
    // Same room as before but with an empty state code, which stands for the default state: the
    // room was loaded again.
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    EXPECT_EQ(State().Document.Room().Room.Choice.StateCode, "");
    std::string file;
    // The list file holds bare keys, each closed by a carriage return and line feed, the last one
    // included. Names are not written to it.
    for (const std::string& key : keys)
        file += key + "\r\n";
    EXPECT_EQ(ReadFileString(RomSiblingPath(State().Rom, "_MDB.txt")), file);
    EXPECT_EQ(ReadFile(romPath_), romBefore_);
}

TEST_F(RoomToolsWindowTest, SearchMdbEntriesAppendKeepsTheListAndAddsRoomsBehindDoors) {
    Begin();
    // A copy, since the search changes the program's list in place.
    const std::vector<std::string> before = State().Tables.Rooms.Keys;
    ASSERT_TRUE(Drive(Main()).Find<QCheckBox>("FindMDBOption", 0)->isChecked());
    Drive(Main()).Find<QPushButton>("MakeMDB")->click();
    const std::vector<std::string>& after = State().Tables.Rooms.Keys;
    ASSERT_GT(after.size(), before.size());
    // The old keys must stay at the front in their old order; new rooms may come only behind them.
    EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));
    // The rooms only doors lead to: the unlisted room and the one with an unknown state code.
    std::vector<std::string> added(after.begin() + static_cast<std::ptrdiff_t>(before.size()), after.end());
    // Sorting takes the order of discovery out of the comparison, so the expected pair is written
    // in key order.
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<std::string>{HexPad(kSampleUnlistedRoomPc, 5),
                                               HexPad(kSampleUnknownCodeRoomPc, 5)}));
    // A second search finds the list complete.
    Drive(Main()).Find<QPushButton>("MakeMDB")->click();
    EXPECT_EQ(State().Tables.Rooms.Keys, after);
}

} // namespace
