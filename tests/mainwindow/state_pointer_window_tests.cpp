// The "Room State Pointers" section through the real main window: the boxes as a room load
// fills them, their validity colours, the converter, and "Save Room Pointers" with the ROM file
// and level_entries.txt checked afterwards.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "platform/process_launcher.h"
#include "room/plm_list.h"
#include "room/room_header_save.h"
#include "room/state_pointer_panel.h"
#include "room/state_pointer_save.h"
#include "room/undo_rings.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_level_space.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/test_faults.h"
#include "widgets/control_habits.h"

namespace {

// These numbers key the alerts: a test stores its answer under one in alerts_->Buttons and reads
// from Count how often that question was asked.
constexpr int kTooLarge = 1, kRoomDimensions = 2, kInvalidPointers = 12;
constexpr size_t kLevelBox = 0, kEnemyBox = 9;
// Boxes 3, 4 and 6 are absent because their check box is hidden, so nothing can be chosen for
// them.
constexpr size_t kMovableBoxes[] = {0, 1, 2, 5, 7, 8, 9, 10};

// Drives the real main window on the sample ROM. A test calls Begin first, chooses a room, types
// into the boxes and clicks save, then compares the file on disk as well as the document.
class StatePointerWindowTest : public SampleProgramTest {
  protected:
    void Begin(const std::function<void(SampleRom&)>& change = {}) {
        OpenSample({.romFileName = "Sample.sfc", .change = change});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // By default the question about invalid pointers is answered OK, so a save goes on; a test
        // that wants Cancel sets it after Begin.
        alerts_->Buttons[kInvalidPointers] = AlertButton::OK;
        // The move boxes as designed (a missing settings file leaves them all unchecked).
        for (size_t i : kMovableBoxes)
            SetCheckValue(*Drive(Main()).Find<QCheckBox>("OverwritePointer", i), true,
                          [this, i] { Main().OverwritePointer_Click(static_cast<int>(i)); });
    }
    void ChooseRoom(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    // Takes a row of the room's state list; the document's StateData and enemies then belong to
    // that state.
    void ChooseState(int row) {
        SetListIndex(*Drive(Main()).Find<QListWidget>("TestCodeList1"), row,
                     [this] { Main().TestCodeList1_Click(); });
    }
    // setText replaces the whole text and emits textChanged but sends no key events, so a test
    // that needs real typing uses QTest::keyClicks instead.
    void Type(QLineEdit* box, const QString& text) { box->setText(text); }
    QColor LabelColour(size_t box) {
        return Drive(Main()).Find<QLabel>("PointerLabel", box)->palette().color(QPalette::Window);
    }
    std::string EntriesText() {
        const std::vector<uint8_t> bytes = ReadFile(State().Tables.Paths.LevelEntriesPath);
        return std::string(bytes.begin(), bytes.end());
    }
    // Reads three bytes, lowest first, from the file as it is on disk at this moment: 00 80 FF
    // gives $FF8000. The caller must keep pc at least three bytes before the end.
    uint32_t LongInFile(int64_t pc) {
        const std::vector<uint8_t> file = ReadFile(romPath_);
        return file[pc] | file[pc + 1] << 8 | file[pc + 2] << 16;
    }
};

TEST_F(StatePointerWindowTest, TheBoxesShowTheLoadedPointersAndTheirValidity) {
    Begin();
    ChooseRoom(1);
    const StatePointerSet& pointers = State().Document.Room().Room.StatePointerValues;
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("PointerText1", kLevelBox)->text().toStdString(),
              HexPad(pointers.LevelDataPointer, 6));
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("PointerText1", kEnemyBox)->text().toStdString(),
              HexPad(pointers.EnemyPopulationPointer, 4));
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PointerTextLabel", kEnemyBox)->text(), "$A1")
        << "flag byte 0: bank $A1 for every room";
    EXPECT_EQ(LabelColour(kLevelBox), QColor(192, 255, 192));
    // ROM appears only in the upper half of a LoROM bank, so a low word of $0000 turns the label
    // red, while $8000, the lowest one allowed, turns it green again.
    Type(Drive(Main()).Find<QLineEdit>("PointerText1", kLevelBox), "FF0000");
    EXPECT_EQ(LabelColour(kLevelBox), QColor(255, 192, 192));
    Type(Drive(Main()).Find<QLineEdit>("PointerText1", kLevelBox), "FF8000");
    EXPECT_EQ(LabelColour(kLevelBox), QColor(192, 255, 192));

    // These boxes offer no move of data: their check box is hidden and unchecked, and a label
    // takes its place.
    for (size_t i : {3u, 4u, 6u}) {
        EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("OverwritePointer", i)->isHidden());
        EXPECT_FALSE(Drive(Main()).Find<QCheckBox>("OverwritePointer", i)->isChecked());
        EXPECT_NE(Drive(Main()).Find<QLabel>("OverwritePointerFake", i), nullptr);
    }
    for (size_t i : kMovableBoxes) {
        EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("OverwritePointer", i)->isChecked()) << i;
        EXPECT_EQ(Drive(Main()).Find<QCheckBox>("OverwritePointer", i)->toolTip(), "Write Data at Pointer");
    }
    // click() toggles the box as a user would, here from checked to unchecked, and the tooltip has
    // to follow the new meaning.
    Drive(Main()).Find<QCheckBox>("OverwritePointer", kEnemyBox)->click();
    EXPECT_EQ(Drive(Main()).Find<QCheckBox>("OverwritePointer", kEnemyBox)->toolTip(),
              "Read Data from Pointer");
}

TEST_F(StatePointerWindowTest, TheConverterFollowsBothBoxesAndTheBoxClicks) {
    Begin();
    ChooseRoom(1);
    QLineEdit& loRom = *Drive(Main()).Find<QLineEdit>("SNESPCAddress", 0);
    QLineEdit& pc = *Drive(Main()).Find<QLineEdit>("SNESPCAddress", 1);
    // Offset $3F8000 is the start of the 32 KB bank $7F; with the high bit of the bank set and
    // $8000 added, that is $FF8000.
    Type(&pc, "3F8000");
    EXPECT_EQ(loRom.text(), "FF8000");
    // $400000 is the first offset past the 4 MB that LoROM banks can reach, so it has no address
    // and the other box is emptied.
    Type(&pc, "400000");
    EXPECT_EQ(loRom.text(), "");
    // The other direction: bank $8F without its high bit is $0F, and $0F * $8000 + $0123 =
    // $078123, padded to six digits.
    Type(&loRom, "8F8123");
    EXPECT_EQ(pc.text(), "078123");

    // The enemy box holds only four digits; clicking it joins them to the bank shown beside it,
    // $A1, to give $A19ABC. As an offset that is $21 * $8000 + $1ABC = $109ABC.
    Type(Drive(Main()).Find<QLineEdit>("PointerText1", kEnemyBox), "9ABC");
    QTest::mouseClick(Drive(Main()).Find<QLineEdit>("PointerText1", kEnemyBox), Qt::LeftButton);
    EXPECT_EQ(loRom.text(), "A19ABC");
    EXPECT_EQ(pc.text().toStdString(), HexPad(SnesToPc(0x9ABC, 0xA1, false), 6));
    // $7FFF lies just below the ROM half of the bank, so the click empties both converter boxes
    // instead of leaving the earlier address there.
    Type(Drive(Main()).Find<QLineEdit>("PointerText1", kEnemyBox), "7FFF");
    QTest::mouseClick(Drive(Main()).Find<QLineEdit>("PointerText1", kEnemyBox), Qt::LeftButton);
    EXPECT_EQ(loRom.text(), "");
    EXPECT_EQ(pc.text(), "");
}

// Every move goes onto itself: the ROM file stays byte for byte as it was.
TEST_F(StatePointerWindowTest, DefaultBoxesWithNothingChangedLeaveTheRomAsItWas) {
    // Begin checks all the move boxes, so this save writes every block back at the pointer it came
    // from. Any difference in how the data is packed again would show in the comparison.
    Begin();
    ChooseRoom(1);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::string entries = EntriesText();
    Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")->click();
    EXPECT_TRUE(ReadFile(romPath_) == before);
    EXPECT_EQ(EntriesText(), entries);
}

TEST_F(StatePointerWindowTest, InvalidBoxesAreAskedAboutFirst) {
    Begin();
    ChooseRoom(1);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    // One bad pointer is enough for the question. It must come before the first write, since
    // Cancel has to leave the file exactly as it was.
    Type(Drive(Main()).Find<QLineEdit>("PointerText1", 2), "0000");
    alerts_->Buttons[kInvalidPointers] = AlertButton::Cancel;
    Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")->click();
    EXPECT_EQ(alerts_->Count(kInvalidPointers), 1);
    EXPECT_TRUE(ReadFile(romPath_) == before);
}

// The 1x1 room's level data moves to the free stretch; level_entries.txt follows.
TEST_F(StatePointerWindowTest, MovingTheLevelDataWritesItThereAndListsIt) {
    Begin();
    ChooseRoom(0);
    // The level data pointer is the first field of the state record, so the record's own offset is
    // also where LongInFile finds that pointer.
    const int64_t recordPc = State().Document.Room().Room.StateDataOffset;
    // Kept as a file offset, because level_entries.txt is searched for six-digit file offsets and
    // not for SNES addresses. It has to be read before the save changes the pointer.
    const int64_t oldPc = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
    // A copy and not a reference: the room loads below replace the document's level, and this one
    // is compared with what comes back.
    const LevelData level = State().Document.Room().Room.Level;
    Type(Drive(Main()).Find<QLineEdit>("PointerText1", kLevelBox),
         QString::fromStdString(HexPad(kSampleFreeLevelPointer, 6)));
    Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")->click();
    EXPECT_EQ(LongInFile(recordPc), kSampleFreeLevelPointer);
    const std::string entries = EntriesText();
    EXPECT_EQ(entries.find(HexPad(oldPc, 6)), std::string::npos) << entries;
    EXPECT_NE(entries.find(HexPad(kSampleFreeLevelStretch.start, 6)), std::string::npos) << entries;
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("PointerText1", kLevelBox)->text().toStdString(),
              HexPad(kSampleFreeLevelPointer, 6));

    // Leaving the room and returning loads it again from the ROM, so the last checks see what was
    // written and not what was still in memory.
    ChooseRoom(1);
    ChooseRoom(0);
    EXPECT_EQ(State().Document.Room().Room.StateData.LevelDataPointer, kSampleFreeLevelPointer);
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1, level.Layer1);
}

// A room widened by the header panel does not fit its tight block: the block and its pointer
// are kept unasked (nothing past the block is written), and the other pointers are saved.
TEST_F(StatePointerWindowTest, AWidenedRoomKeepsItsLevelDataWhenItNoLongerFits) {
    Begin();
    // The row is looked up by the five-digit offset that its text starts with; findText gives -1
    // when no row matches, which the next assertion catches.
    const int tight =
        Drive(Main())
            .Find<QComboBox>("MDBCombo")
            ->findText(QString::fromStdString(HexPad(kSampleTightRoomPc, 5)), Qt::MatchStartsWith);
    ASSERT_GE(tight, 0);
    ChooseRoom(tight);
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleTightRoomPc);
    alerts_->Buttons[kRoomDimensions] = AlertButton::OK;
    QLineEdit& width = *Drive(Main()).Find<QLineEdit>("WidthText1");
    // The width goes in through key events. Backspace has to empty the box before the 2 arrives,
    // and the assertion on the text fails if a digit was left over.
    width.setFocus();
    QTest::keyClick(&width, Qt::Key_Backspace);
    QTest::keyClicks(&width, "2");
    ASSERT_EQ(width.text(), "2");
    Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->click();
    // Saving the header changes the room's size but not its level data in the ROM; this flag says
    // that the resized data still waits to be written.
    ASSERT_TRUE(State().Document.LevelDataResizePending());
    const int64_t recordPc = State().Document.Room().Room.StateDataOffset;
    const uint32_t levelPointer = LongInFile(recordPc);
    const int64_t levelPc = SnesLongToPc(levelPointer, false);
    // Taken after the header save, so that the bytes written by that save do not count as changes.
    const std::vector<uint8_t> before = ReadFile(romPath_);

    alerts_->Buttons[kTooLarge] = AlertButton::OK; // no answer lets it overwrite the next block
    Type(Drive(Main()).Find<QLineEdit>("PointerText1", 4), "8321"); // Main ASM: only the pointer
    Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")->click();
    EXPECT_EQ(alerts_->Count(kTooLarge), 0);
    const std::vector<uint8_t> after = ReadFile(romPath_);
    // The $400 bytes compared start at the block itself and run on past its end, so an overrun
    // into the neighbouring blocks is caught too.
    EXPECT_TRUE(
        std::equal(after.begin() + levelPc, after.begin() + levelPc + 0x400, before.begin() + levelPc))
        << "the block and the ones after it are as they were";
    EXPECT_EQ(LongInFile(recordPc), levelPointer);
    // The main code pointer is the word at offset 18 of the record, low byte first: 21 83 reads as
    // $8321.
    EXPECT_EQ(after[recordPc + 18] | after[recordPc + 19] << 8, 0x8321);
    // The level data lies where the record names it: it is left to Save Room, still unsaved.
    EXPECT_TRUE(Editor().windowTitle().endsWith(kPointersSavedStatus))
        << Editor().windowTitle().toStdString();
    EXPECT_TRUE(State().Document.LevelDataResizePending());
}

// Reading another population from its pointer: the markers show it, and a reload keeps it.
TEST_F(StatePointerWindowTest, AnotherEnemySetIsReadFromItsPointer) {
    Begin();
    ChooseRoom(1);
    const int defaultRow = Drive(Main()).Find<QListWidget>("TestCodeList1")->currentRow();
    // Row arithmetic for a room with two states: 1 - 0 = 1 and 1 - 1 = 0, so this picks whichever
    // state is not the default one.
    ChooseState(1 - defaultRow);
    const uint16_t otherSet = State().Document.Room().Room.StateData.EnemyPopulationPointer;
    // Copied while the other state is loaded, because going back to the default state replaces the
    // document's enemies.
    const std::vector<EnemyPopulationEntry> otherEntries = State().Document.Room().Enemies.Entries;
    ChooseState(defaultRow);
    // If both states shared one enemy set, the rest of the test would pass without proving
    // anything.
    ASSERT_NE(State().Document.Room().Room.StateData.EnemyPopulationPointer, otherSet);

    // Unchecks the move box, so the save reads the enemies at the typed pointer. Left checked, it
    // would write the present enemies over the other set.
    Drive(Main()).Find<QCheckBox>("OverwritePointer", kEnemyBox)->click();
    Type(Drive(Main()).Find<QLineEdit>("PointerText1", kEnemyBox),
         QString::fromStdString(HexPad(otherSet, 4)));
    Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")->click();
    EXPECT_EQ(State().Document.Room().Room.StateData.EnemyPopulationPointer, otherSet);

    ChooseState(1 - defaultRow);
    ChooseState(defaultRow);
    EXPECT_EQ(State().Document.Room().Room.StateData.EnemyPopulationPointer, otherSet);
    ASSERT_EQ(State().Document.Room().Enemies.Entries.size(), otherEntries.size());
    // One enemy box is enabled for each entry, and the first box after them must be disabled; the
    // set therefore has to be smaller than the number of boxes.
    for (size_t i = 0; i < otherEntries.size(); ++i)
        EXPECT_TRUE(Editor().EnemyBox[i]->isEnabled()) << i;
    EXPECT_FALSE(Editor().EnemyBox[otherEntries.size()]->isEnabled());
}

// A PLM list that the ROM holds longer than the editor keeps: the write-back asks first,
// through the alert window. No leaves the file as it was; Yes ends the list after 40 PLMs.
TEST_F(StatePointerWindowTest, ALongPlmListIsAskedAboutThroughTheAlertWindow) {
    Begin();
    ChooseRoom(1);
    constexpr int64_t kLongList = 0x07B800; // a spare stretch of the room bank
    constexpr size_t kPlmPointerInRecord = 20;
    constexpr int kMessage = 0; // the alert window's free-text questions
    const auto recordPc = static_cast<size_t>(State().Document.Room().Room.StateDataOffset);
    std::vector<uint8_t> file = ReadFile(romPath_);
    // The <= is intended: it writes 41 entries of six bytes, one more than the editor keeps. The
    // third byte carries the index, so no two entries are alike.
    for (int i = 0; i <= kMaxPLMs; ++i) {
        const uint8_t entry[] = {0x03, 0xB7, static_cast<uint8_t>(i), 0x01, 0x00, 0x00};
        std::copy(std::begin(entry), std::end(entry), file.begin() + kLongList + i * 6);
    }
    // A zero word ends the list. After 41 entries it lies at $07B800 + 41 * 6 = $07B8F6.
    file[kLongList + (kMaxPLMs + 1) * 6] = 0;
    file[kLongList + (kMaxPLMs + 1) * 6 + 1] = 0;
    // The record holds only the low word, $B800 stored as 00 B8; in bank $8F that is file offset
    // $07B800.
    file[recordPc + kPlmPointerInRecord] = 0x00;
    file[recordPc + kPlmPointerInRecord + 1] = 0xB8;
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before the rooms are loaded again.
    std::ofstream(romPath_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    ChooseRoom(0);
    ChooseRoom(1);
    ASSERT_EQ(State().Document.Room().PLMListOffset, kLongList);
    ASSERT_TRUE(State().Document.Room().PLMs.RomListTooLong);
    // Drops whatever was asked while loading, so the counts below begin with the save.
    alerts_->Asked.clear();

    // A question asked around the alert window would wait for a user: close it and fail.
    QTimer guard;
    // With a delay of 0 the timer fires as soon as an event loop runs. A message box opened during
    // the click would run its own loop, so the guard can close it there and the test does not
    // hang.
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            ADD_FAILURE() << "asked in a message box of its own: " << box->text().toStdString();
            box->reject();
        }
    });
    guard.start(0);

    // Cancel is the answer that the alert window gives for No.
    alerts_->Buttons[kMessage] = AlertButton::Cancel;
    QTest::mouseClick(Drive(Main()).Find<QPushButton>("CmdSavePointersCheck"), Qt::LeftButton);
    ASSERT_EQ(alerts_->Count(kMessage), 1);
    EXPECT_NE(alerts_->Texts.back().find("more than 40 PLMs"), std::string::npos) << alerts_->Texts.back();
    EXPECT_TRUE(ReadFile(romPath_) == file) << "No writes nothing";

    alerts_->Buttons[kMessage] = AlertButton::OK;
    QTest::mouseClick(Drive(Main()).Find<QPushButton>("CmdSavePointersCheck"), Qt::LeftButton);
    EXPECT_EQ(alerts_->Count(kMessage), 2);
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), file.size());
    // The new end mark goes over the start of the 41st entry, at $07B800 + 240 = $07B8F0. Its
    // bytes 03 B7 both become 0, so exactly two offsets differ; the entry's other bytes remain
    // behind the mark.
    const int64_t endMark = kLongList + kMaxPLMs * 6;
    EXPECT_EQ(ChangedOffsets(file, after), (std::vector<int64_t>{endMark, endMark + 1}))
        << "the end mark after the 40th PLM";
    EXPECT_FALSE(State().Document.Room().PLMs.RomListTooLong);
}

TEST_F(StatePointerWindowTest, EditLevelEntriesOpensTheFileThroughTheLauncher) {
    Begin();
    // Keyboard focus needs a shown, active window; without it the focus check after the click
    // would prove nothing.
    Main().show();
    Main().activateWindow();
    Drive(Main()).Find<QLineEdit>("PointerText1", kLevelBox)->setFocus();
    // No editor chosen: the desktop's default application gets the file.
    std::vector<std::string> opened;
    // Records the path instead of starting a program. The lambda refers to a local vector, so the
    // hook has to be cleared before the test ends.
    TestFaults().openWithDesktop = [&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    };
    Drive(Main()).Find<QPushButton>("EditLevelPointers")->click();
    EXPECT_FALSE(Drive(Main()).Find<QLineEdit>("PointerText1", kLevelBox)->hasFocus());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], State().Tables.Paths.LevelEntriesPath);
    // A chosen editor that cannot be started is reported in the task log, nothing else opens.
    ASSERT_TRUE(
        WriteTextEditorSetting((std::filesystem::path(romPath_).parent_path() / "no such editor").string()));
    // Counted just before the click, so that exactly one new log line can be required.
    const size_t lines = State().Log.Lines().size();
    Drive(Main()).Find<QPushButton>("EditLevelPointers")->click();
    TestFaults().openWithDesktop = nullptr;
    EXPECT_EQ(opened.size(), 1u);
    ASSERT_EQ(State().Log.Lines().size(), lines + 1);
    EXPECT_TRUE(State().Log.Lines().back().starts_with("Not opened: "));
    (void)WriteTextEditorSetting("");
}

} // namespace
