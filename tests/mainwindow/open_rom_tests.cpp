// Opening a ROM through the real main window: the menu command with its questions and file
// dialog, the quick reopen, the ROM of the command line and the reopen at start-up.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "areamap/MapEditor1.h"
#include "core/file_services.h"
#include "core/settings_files.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "platform/file_replace.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/room_edit.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"
#include "support/test_faults.h"
#include "support/window_fixture.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

// Alert numbers, used both as keys of the prepared answers and as entries in the record of what
// was asked.
constexpr int kBadRomSize = 3, kCorruptedRom = 7, kSaveMapChanges = 8, kSaveRoomChanges = 9, kPalRom = 11,
              kRoomDimensionsChanged = 24;

// Appends `count` bytes to a file, so that its length is no longer whole banks.
void AppendBytes(const fs::path& path, int count) {
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the program opens it. A count of 0 leaves the file as it was.
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(static_cast<size_t>(count), '\xFF');
}

// The keys of a room list whose rooms have no valid header: each fails to load.
constexpr const char* kBrokenRooms = "7F000 Broken\r\n7F200 Broken too\r\n";

// The program folder holds the sample's tables; Prepare leaves the program unstarted.
class OpenRomTest : public SampleProgramTest {
  protected:
    // Prepares, starts and opens the sample ROM through the menu.
    void StartAndOpenSample(const SampleRomOptions& options = {}) {
        // Tests that change files, settings or start options before the program runs take these
        // three steps themselves instead of calling this helper.
        Prepare(options);
        Start();
        OpenThroughMenu(romPath_);
    }
    // Wants the whole line to match; LoggedStarting is for lines whose end varies, such as a
    // reason or a path.
    bool Logged(const std::string& line) const {
        const auto& lines = program_->State.Log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool LoggedStarting(const std::string& start) const {
        for (const std::string& line : program_->State.Log.Lines())
            if (line.starts_with(start)) return true;
        return false;
    }
    fs::path MdbFile() const { return folder_->FilePath("Data/mdb.txt"); }

    // Looked up through the program at each call, because tests that loop over cases end one
    // program and start another.
    const RomProfile& Rom() { return program_->State.Rom; }
};

TEST_F(OpenRomTest, OpensTheSampleAndItsFirstRoom) {
    StartAndOpenSample();
    // One request means that one use of the menu command asked for a file once.
    ASSERT_EQ(dialogs_->Requests.size(), 1u);
    EXPECT_EQ(dialogs_->Requests[0].kind, FileDialogRequest::Open);
    const QStringList& filters = dialogs_->Requests[0].nameFilters;
    ASSERT_EQ(filters.size(), 1) << "only the ROM types, no \"All Files\"";
    EXPECT_TRUE(filters[0].startsWith("SNES (*.SFC")) << filters[0].toStdString();
    EXPECT_TRUE(alerts_->Asked.empty());

    EXPECT_EQ(Rom().RomPath, romPath_.string());
    // The base is the position of the image's first byte counted from 1, so a file without a
    // copier header has base 1.
    EXPECT_EQ(Rom().RomBase, 1);
    EXPECT_FALSE(Rom().IsPal);
    EXPECT_EQ(Rom().PlmBank, 0x8F);
    EXPECT_EQ(Rom().ScrollBank, 0x8F);
    // Both bank labels show the banks checked above as two hexadecimal digits: 0x8F reads $8F.
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PointerTextLabel", 8)->text(), "$8F");
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PointerTextLabel", 7)->text(), "$8F");
    EXPECT_FALSE(State().IsLoading);

    const MdbList& rooms = State().Tables.Rooms;
    ASSERT_FALSE(rooms.Empty());
    // The two combo boxes are parallel lists: a row holds a room's key in one and its name in the
    // other, so their counts must agree with the table and with each other.
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), static_cast<int>(rooms.Size()));
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBName")->count(), static_cast<int>(rooms.Size()));
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->itemText(0), "78000");
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBName")->itemText(0).toStdString(), rooms.Names[0]);
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("MDBStates")->count(),
              static_cast<int>(State().Tables.StateCodes.Items.size()));
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), 0);
    // The key is the hexadecimal text of the room number: "78000" here and 0x78000 in the loaded
    // room are the same room.
    EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey), "78000");
    EXPECT_TRUE(State().Document.Room().HasRoom);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, 0x78000);
    EXPECT_GT(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 0);

    EXPECT_EQ(Drive(Main()).Find<QComboBox>("RegionCombo1")->count(), 8);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("RegionCombo1")->currentText(), "$00 Landing");
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MusicControl1")->count(), 9);
    // LastTileset is the highest number, not a count, hence the + 1. The assertion after it keeps
    // an empty table from matching an empty list.
    const int tilesets = State().Tables.LastTileset + 1;
    ASSERT_GT(tilesets, 0);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->count(), tilesets);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->itemText(0), "$00");
    EXPECT_FALSE(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->isEnabled());
    EXPECT_TRUE(Main().findChild<QComboBox*>("MDBCombo") == Drive(Main()).Find<QComboBox>("MDBCombo"));

    // The expected line is built with the same shortening call the log line must match, so the
    // length of the temporary folder's path does not matter.
    EXPECT_TRUE(Logged("Opened " + ShortenText(romPath_.string(), kShortenLongPath)));
    EXPECT_FALSE(LoggedStarting("Missing table")) << "the sample brings every table";
    // isVisibleTo asks whether the canvas would show if its window did, so the level editor need
    // not be on screen.
    EXPECT_TRUE(Windows().LevelEditorWindow().RoomLevel->isVisibleTo(&Windows().LevelEditorWindow()));

    // The ROM controls are on.
    EXPECT_TRUE(Drive(Main()).Find<QComboBox>("MDBCombo")->isEnabled());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuSaveRoom")->isEnabled());
    EXPECT_TRUE(Drive(Main()).Find<QMenu>("mnuMainTools")->isEnabled());
    EXPECT_TRUE(Drive(Main()).Find<QRadioButton>("PageOption", 1)->isEnabled());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuExpandRom")->isEnabled());
}

// The level data a room load stages beside the ROM is a scratch copy made again at every load:
// choosing rooms flushes nothing to disk, and the ROM file stays byte for byte as it was.
TEST_F(OpenRomTest, ChoosingRoomsFlushesNothingToDisk) {
    StartAndOpenSample();
    // The Down key needs a second row to move to.
    ASSERT_GT(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), 1);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    // Read after the ROM is open, so that flushes made while opening are not counted. The counter
    // is compared by difference and need not start at zero.
    const uint64_t flushed = TestFaults().filesFlushed.load();
    Drive(Main()).Find<QComboBox>("MDBCombo")->setFocus();
    // A key press in the focused list goes through the list's own signals, as a user's choice
    // does, rather than through a direct call of the handler.
    QTest::keyClick(Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Down);
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), 1);
    // The row's text is parsed as base 16, so the loaded room is checked against whatever key the
    // sample's second row holds.
    EXPECT_EQ(State().Document.Room().Room.Choice.Room,
              std::strtoll(Drive(Main()).Find<QComboBox>("MDBCombo")->itemText(1).toStdString().c_str(),
                           nullptr, 16));
    QTest::keyClick(Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Up);
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), 0);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, 0x78000);
    EXPECT_EQ(TestFaults().filesFlushed.load() - flushed, 0u);
    EXPECT_TRUE(ReadFile(romPath_) == before) << "the ROM file is only read";
}

// The length of the file decides where the image starts. With no bytes over whole banks the base
// is 1; with 512 over it is 1 + 512 = 513. Any other remainder here, such as 200 or 512 + 200 =
// 712, brings up alert 3: Yes skips a header (513), No does not (1), and Cancel opens nothing.
TEST_F(OpenRomTest, CopierHeaderAndOddLengths) {
    struct Case {
        const char* name;
        bool copierHeader;
        int extraBytes;
        // An empty answer also states that the question must not come up.
        std::optional<AlertButton> answer; // alert 3
        int base;                          // 0: nothing opened
        bool roomLoads;
    };
    const std::vector<Case> cases = {
        {"whole banks", false, 0, std::nullopt, 1, true},
        {"a 512-byte header", true, 0, std::nullopt, 513, true},
        {"200 bytes more than a header, Yes", true, 200, AlertButton::Yes, 513, true},
        {"200 bytes more than whole banks, No", false, 200, AlertButton::No, 1, true},
        {"200 bytes more, Cancel", false, 200, AlertButton::Cancel, 0, false},
        // No: the header's 512 bytes are taken as the image, so no room is where the list says.
        {"200 bytes more than a header, No", true, 200, AlertButton::No, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare({.copierHeader = c.copierHeader});
        Start();
        // The bytes may be added after the start, because the file is read when the menu opens it.
        // The program must not have opened it before this point.
        AppendBytes(romPath_, c.extraBytes);
        if (c.answer) alerts_->Buttons[kBadRomSize] = *c.answer;
        // A misread image may look like a PAL one.
        alerts_->Buttons[kPalRom] = AlertButton::OK;
        OpenThroughMenu(romPath_);
        EXPECT_EQ(alerts_->Count(kBadRomSize), c.answer ? 1 : 0);
        if (c.base == 0) {
            EXPECT_FALSE(Rom().IsOpen());
            EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), 0) << "nothing was read";
        } else {
            EXPECT_EQ(Rom().RomBase, c.base);
            // In the last case RomBase still reads 1 although every room failed and no ROM counts
            // as open, which is why base and open state are checked apart.
            EXPECT_EQ(Rom().IsOpen(), c.roomLoads);
            EXPECT_EQ(alerts_->Count(kCorruptedRom), c.roomLoads ? 0 : 1);
        }
        // Ends this case's program before the next Prepare. The test framework calls TearDown once
        // more after the test body, so it has to cope with a program that is already gone.
        TearDown();
    }
}

// Both answers are given in one program: Cancel must leave it in a state from which the same file
// can be opened again.
TEST_F(OpenRomTest, APalImageIsAskedAbout) {
    Prepare({.pal = true});
    Start();
    alerts_->Buttons[kPalRom] = AlertButton::Cancel;
    OpenThroughMenu(romPath_);
    // Comparing the whole record, not a count, also shows that no other alert came up.
    EXPECT_EQ(alerts_->Asked, std::vector<int>{kPalRom});
    EXPECT_FALSE(Rom().IsOpen());

    alerts_->Buttons[kPalRom] = AlertButton::OK;
    OpenThroughMenu(romPath_);
    // The record is not cleared between the two attempts, so the second one brings the count to 2.
    EXPECT_EQ(alerts_->Count(kPalRom), 2);
    EXPECT_EQ(Rom().RomPath, romPath_.string());
    EXPECT_TRUE(Rom().IsPal);
    EXPECT_EQ(PalRomValue(Rom()), 8);
}

TEST_F(OpenRomTest, AVariantLayoutImageUsesBankB8) {
    Prepare({.variantLayout = true, .variantPalettes = true});
    Start();
    OpenThroughMenu(romPath_);
    // The plain sample has 0x8F for the PLM and scroll banks; this layout moves them together, and
    // the two labels have to follow.
    EXPECT_EQ(Rom().PlmBank, 0xB8);
    EXPECT_EQ(Rom().ScrollPlmBank, 0xB8);
    EXPECT_EQ(Rom().ScrollBank, 0xB8);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PointerTextLabel", 8)->text(), "$B8");
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PointerTextLabel", 7)->text(), "$B8");
    EXPECT_EQ(State().RomPaletteMark, 'i');
}

// The cases fit a rule on the two lowest bits: the list is on when exactly one of them is set.
// 0x41 ends in binary 01 and so enables it, whatever its higher bits hold; 0x03 has both set and
// does not.
TEST_F(OpenRomTest, CreSetListsFollowTheFlagByte) {
    struct Case {
        uint8_t flag;
        bool enabled;
    };
    for (const Case& c :
         {Case{0x00, false}, Case{0x01, true}, Case{0x02, true}, Case{0x03, false}, Case{0x41, true}}) {
        // Without the cast the byte would be traced as a character instead of a number.
        SCOPED_TRACE(int(c.flag));
        StartAndOpenSample({.flagByte = c.flag});
        ASSERT_TRUE(Rom().IsOpen()) << "a room of the sample loads";
        // The byte is kept whole: 0x41 must come back as 0x41, not cut down to its low bits.
        EXPECT_EQ(Rom().RomFlagBits, c.flag);
        EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->isEnabled(), c.enabled);
        // A list that is switched off must not go on showing a choice, and -1 is Qt's index for
        // none.
        if (!c.enabled) {
            EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), -1);
        }
        TearDown();
    }
}

TEST_F(OpenRomTest, AFailingFirstRoomOpensTheNextOne) {
    Prepare();
    // Puts a room that cannot load ahead of the sample's own list, so the sample's first room
    // moves from row 0 to row 1.
    WriteFileString(MdbFile(), "7F000 Broken\r\n" + ReadFileString(MdbFile()));
    Start();
    OpenThroughMenu(romPath_);
    EXPECT_TRUE(alerts_->Asked.empty()) << "a room that fails while a ROM opens fails quietly";
    // The failing room keeps its row; only the selection moves on to the next one.
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->itemText(0), "7F000");
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), 1);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, 0x78000);
    EXPECT_EQ(Rom().RomPath, romPath_.string());
    EXPECT_TRUE(Logged("Opened " + ShortenText(romPath_.string(), kShortenLongPath)));
}

// Three ways to end up without a room: keys that all fail, a list with no entries, and no list
// file. Each must leave the window as if no ROM were open, with one alert for the ROM as a whole.
TEST_F(OpenRomTest, NoRoomThatLoadsClosesTheRomAgain) {
    struct Case {
        const char* name;
        std::optional<std::string> mdb; // nullopt: no mdb.txt at all
    };
    for (const Case& c : {Case{"rooms that all fail", kBrokenRooms}, Case{"an empty room list", ""},
                          Case{"no room list", std::nullopt}}) {
        SCOPED_TRACE(c.name);
        Prepare();
        // The full paths of the two folders looked in.
        const std::string missingList = "Missing table mdb.txt (the room list): it is looked for in " +
                                        folder_->FilePath("Data").generic_string() + "/ and in " +
                                        folder_->FilePath("Custom/Sample/Data").generic_string() + "/";
        // The room list is changed between Prepare, which lays out the folder, and Start.
        if (c.mdb)
            WriteFileString(MdbFile(), *c.mdb);
        else
            fs::remove(MdbFile());
        Start();
        OpenThroughMenu(romPath_);
        // The first case has two failing rooms and still expects a single alert: the failure is
        // reported per ROM, not per room.
        EXPECT_EQ(alerts_->Asked, std::vector<int>{kCorruptedRom});
        EXPECT_FALSE(Rom().IsOpen());
        EXPECT_FALSE(Drive(Main()).Find<QComboBox>("MDBCombo")->isEnabled());
        EXPECT_FALSE(Drive(Main()).Find<QListWidget>("TestCodeList1")->isEnabled());
        EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), -1);
        // The list's background must turn grey as well, so this checks the palette and not just
        // the enabled flag.
        EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->palette().color(QPalette::Base),
                  QColor(224, 224, 224));
        EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuSaveRoom")->isEnabled());
        EXPECT_FALSE(Drive(Main()).Find<QMenu>("mnuMainTools")->isEnabled());
        EXPECT_FALSE(Drive(Main()).Find<QMenu>("mnuMainWindow")->isEnabled());
        EXPECT_FALSE(Drive(Main()).Find<QRadioButton>("PageOption", 0)->isEnabled());
        EXPECT_FALSE(Drive(Main()).Find<QStackedWidget>("RFContainer")->isEnabled());
        // Switched on themselves, inside the switched-off pages.
        EXPECT_TRUE(Drive(Main())
                        .Find<QComboBox>("StateGraphicSetCombo1")
                        ->isEnabledTo(Drive(Main()).Find<QStackedWidget>("RFContainer")));
        // isEnabledTo leaves out the switched-off container and what lies above it. It tells
        // whether the list would work again once the pages are switched on, which isEnabled could
        // not show here.
        EXPECT_TRUE(Drive(Main())
                        .Find<QComboBox>("StateCRESetCombo1")
                        ->isEnabledTo(Drive(Main()).Find<QStackedWidget>("RFContainer")));
        EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex(), -1);
        EXPECT_FALSE(LoggedStarting("Opened ")) << "a ROM that was closed again is not reported opened";
        EXPECT_TRUE(Logged(NoRoomLoadsLogLine(romPath_.string())));
        // A list without rooms is named with both places it is looked for; one whose rooms fail is not.
        EXPECT_EQ(Logged(missingList), c.mdb != kBrokenRooms);
        EXPECT_EQ(fs::exists(MdbFile()), c.mdb.has_value()) << "a missing room list is not created";
        EXPECT_FALSE(State().IsLoading);
        TearDown();
    }
}

TEST_F(OpenRomTest, ShiftKeepsTheListsAndTheRoomOfTheSameFile) {
    StartAndOpenSample();
    ASSERT_TRUE(Rom().IsOpen());
    const int rooms = Drive(Main()).Find<QComboBox>("MDBCombo")->count();
    ASSERT_GE(rooms, 2);
    // Row 1 is chosen because a fresh open selects row 0: finding row 1 afterwards proves that the
    // selection was kept. The callback runs the list's handler, which loads the room.
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
    const StateChoice shown = State().Document.Room().Room.Choice;
    const int tilesets = Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->count();

    // The same file again, with a room list of a single room on disk.
    WriteFileString(MdbFile(), "78000 Only\r\n");
    // The program reads held keys from this state, so Shift is set here directly. It has to be
    // released after the open, or the later open in this test would count as a Shift open too.
    State().Keys.KeyPressed(vk::Shift);
    OpenThroughMenu(romPath_);
    State().Keys.KeyReleased(vk::Shift);
    EXPECT_EQ(Rom().RomPath, romPath_.string());
    // The old count holds although the file on disk now has one room, so the list was not read
    // again.
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), rooms);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), 1);
    EXPECT_EQ(State().Document.Room().Room.Choice, shown);
    EXPECT_TRUE(State().Document.Room().HasRoom);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->count(), tilesets);
    EXPECT_TRUE(Logged("Opened " + ShortenText(romPath_.string(), kShortenLongPath)));

    // Without Shift the lists are read again.
    OpenThroughMenu(romPath_);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), 1);
    // The name is what follows the key in the line, with its leading space: "78000 Only" gives "
    // Only".
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBName")->itemText(0), " Only");
}

// Shift with another file: that file's offsets may hold anything, so its first room is loaded
// and a Save Room writes that room, never the old one at the old offsets.
TEST_F(OpenRomTest, ShiftWithAnotherFileLoadsItsFirstRoom) {
    StartAndOpenSample();
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
    // The room shown must differ from the first one, or the check for 0x78000 after the open would
    // prove nothing.
    ASSERT_NE(State().Document.Room().Room.Choice.Room, 0x78000);
    // The same image under another name: the path alone makes it another file.
    const fs::path other = folder_->WriteRom(*rom_, "Sample_v2.sfc");
    const std::vector<uint8_t> otherBefore = ReadFile(other);

    State().Keys.KeyPressed(vk::Shift);
    OpenThroughMenu(other);
    State().Keys.KeyReleased(vk::Shift);
    EXPECT_EQ(Rom().RomPath, other.string());
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, 0x78000);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), 0);
    // The accepted key has to move along with the loaded room, since the list is put back to it
    // after a cancel.
    EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey), "78000");

    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    EXPECT_EQ(ReadFile(other), otherBefore) << "an unedited save of the loaded room changes nothing";
}

// An empty file is refused with a message and left where it is.
TEST_F(OpenRomTest, AnEmptyFileIsRefusedAndKept) {
    // A ROM is opened first so that the refusal can be seen to leave it in place.
    StartAndOpenSample();
    const fs::path empty = folder_->Path() / "empty.sfc";
    WriteFileString(empty, "");
    OpenThroughMenu(empty);
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(Rom().RomPath, romPath_.string()) << "the open ROM stays open";
    // The reason follows in the parentheses, so only the start is matched; on a failure the last
    // log line is printed.
    EXPECT_TRUE(LoggedStarting("Not opened (")) << State().Log.Lines().back();
}

// A refused save at alert 24 counts as Cancel: the room and its unsaved flags stay.
TEST_F(OpenRomTest, ARefusedResizedSaveKeepsTheRomAndTheRoom) {
    StartAndOpenSample();
    std::vector<LevelTile>& layer1 = State().Document.RoomInPlace().Room.Level.Layer1;
    // Gives neighbouring tiles different words so that the level data packs badly. The multiplier
    // is odd, so the low ten bits run through all 1024 values before one repeats: tile 1 gets 7919
    // & 0x3FF = 751, tile 2 gets 15838 & 0x3FF = 478.
    for (size_t i = 0; i < layer1.size(); ++i)
        layer1[i] = LevelTile{static_cast<uint16_t>((i * 7919) & 0x3FF)};
    // This flag is what makes the open ask alert 24 about the changed dimensions.
    State().Document.SetLevelDataResizePending(true);
    State().Housekeeping.SaveGraceTicks = 0;
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const fs::path other = folder_->WriteRom(*rom_, "Sample_v2.sfc");
    // The level data no longer fits its block: the save is refused without alert 1.
    alerts_->Buttons = {{kRoomDimensionsChanged, AlertButton::Yes}, {1, AlertButton::OK}};
    // Drops what opening the sample recorded, so the checks below see the second open alone.
    alerts_->Asked.clear();
    dialogs_->Requests.clear();
    OpenThroughMenu(other);
    // An answer to alert 1 is prepared as well, so if that alert did come up it would show in this
    // record.
    EXPECT_EQ(alerts_->Asked, (std::vector<int>{kRoomDimensionsChanged}));
    EXPECT_TRUE(dialogs_->Requests.empty()) << "no file is asked for";
    EXPECT_EQ(Rom().RomPath, romPath_.string());
    EXPECT_TRUE(State().Document.LevelDataResizePending());
    EXPECT_TRUE(RoomHoldsEdits(State()));
    // Tile 1 still holds 751, the word written above, so the edit itself survived and not just its
    // flags.
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1[1].Word, 7919 & 0x3FF);
    // The refusal must come before anything is written: not one byte of the ROM file may differ.
    EXPECT_EQ(ReadFile(romPath_), before);
}

// Each case sets up some unsaved work, prepares the answers, uses the Open command and then checks
// which questions came, in what order, whether the file dialog was reached and which saves ran.
TEST_F(OpenRomTest, UnsavedWorkIsAskedAboutFirst) {
    struct Case {
        const char* name;
        bool resizePending, roomChanged, mapDirty;
        std::map<int, AlertButton> buttons;
        // In the order asked: the room question comes before the map question, and a Cancel ends
        // the row.
        std::vector<int> asked;
        bool dialogShown;
        // How often the Save Room item and the map editor's save button fired, not how often a
        // file was written.
        int roomSaves, mapSaves;
    };
    // A pending resize replaces the ordinary room question: the last two cases have room changes
    // too, yet ask alert 24 and not alert 9. Their roomSaves stays 0 even for Yes, because that
    // save does not go through the Save Room item.
    const std::vector<Case> cases = {
        {"nothing unsaved", false, false, false, {}, {}, true, 0, 0},
        {"room changes, Cancel",
         false,
         true,
         false,
         {{kSaveRoomChanges, AlertButton::Cancel}},
         {kSaveRoomChanges},
         false,
         0,
         0},
        {"room changes, Yes",
         false,
         true,
         false,
         {{kSaveRoomChanges, AlertButton::Yes}},
         {kSaveRoomChanges},
         true,
         1,
         0},
        {"room and map changes, No and Cancel",
         false,
         true,
         true,
         {{kSaveRoomChanges, AlertButton::No}, {kSaveMapChanges, AlertButton::Cancel}},
         {kSaveRoomChanges, kSaveMapChanges},
         false,
         0,
         0},
        {"map changes, Yes",
         false,
         false,
         true,
         {{kSaveMapChanges, AlertButton::Yes}},
         {kSaveMapChanges},
         true,
         0,
         1},
        {"resized room, Cancel",
         true,
         true,
         false,
         {{kRoomDimensionsChanged, AlertButton::Cancel}},
         {kRoomDimensionsChanged},
         false,
         0,
         0},
        {"resized room, Yes: the room counts as saved",
         true,
         true,
         false,
         {{kRoomDimensionsChanged, AlertButton::Yes}},
         {kRoomDimensionsChanged},
         true,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAndOpenSample();
        ASSERT_TRUE(Rom().IsOpen());
        // The lambdas below hold references to these counters, which live for one case. The
        // program must therefore be ended before the iteration is over, as the TearDown at its end
        // does.
        int roomSaves = 0, mapSaves = 0;
        QObject::connect(Drive(Main()).Find<QAction>("mnuSaveRoom"), &QAction::triggered,
                         [&roomSaves] { ++roomSaves; });
        QObject::connect(Windows().MapEditorWindow().SaveMap, &QPushButton::clicked,
                         [&mapSaves] { ++mapSaves; });
        // The mark starts as the settings left it, so it is set outright; a trigger would flip it
        // and could switch the questions off.
        Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true); // "Check Unsaved Changes" on
        State().Document.SetLevelDataResizePending(c.resizePending);
        if (c.roomChanged) EditOpenRoom(State());
        // An edit of the map: the H key hides the cell under the pointer.
        if (c.mapDirty) Windows().MapEditorWindow().MapPicture2_KeyDown('H');
        alerts_->Buttons = c.buttons;
        alerts_->Asked.clear();
        // Opening the sample already used the dialog once, and that request would otherwise be
        // counted.
        dialogs_->Requests.clear();
        dialogs_->Answer.reset(); // the dialog, when shown, is cancelled
        // The list shows another room than the one accepted; a cancel puts the accepted one back.
        {
            // With signals blocked the row changes but no room is loaded, so the list and the
            // accepted room disagree. The inner scope ends the block before the Open command runs,
            // since the program's own changes need the signals.
            const QSignalBlocker quiet(Drive(Main()).Find<QComboBox>("MDBCombo"));
            Drive(Main()).Find<QComboBox>("MDBCombo")->setCurrentIndex(1);
        }
        Drive(Main()).Find<QAction>("mnuOpen")->trigger();
        EXPECT_EQ(alerts_->Asked, c.asked);
        EXPECT_EQ(dialogs_->Requests.size(), c.dialogShown ? 1u : 0u);
        EXPECT_EQ(roomSaves, c.roomSaves);
        EXPECT_EQ(mapSaves, c.mapSaves);
        // A Cancel at a question is what restores the list. When the dialog was reached, the
        // pending resize has been dealt with or was never set.
        if (!c.dialogShown) {
            EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText(), "78000");
        } else {
            EXPECT_FALSE(State().Document.LevelDataResizePending());
        }
        // Holds for every case, because the dialog, where it appears, is cancelled and no other
        // file is chosen.
        EXPECT_EQ(Rom().RomPath, romPath_.string()) << "the open ROM stays open";
        TearDown();
    }
}

// The room's edits answered No are given up only when the ROM goes: a later Cancel keeps them,
// and the program's close asks about them again.
TEST_F(OpenRomTest, ACancelAfterANoKeepsTheEditsAnsweredNo) {
    // Both the room and the map are edited, so that a No to the first question can be followed by
    // a Cancel at the second.
    StartAndOpenSample();
    Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
    EditOpenRoom(State());
    Windows().MapEditorWindow().MapPicture2_KeyDown('H');
    alerts_->Buttons = {{kSaveRoomChanges, AlertButton::No}, {kSaveMapChanges, AlertButton::Cancel}};
    alerts_->Asked.clear();
    Drive(Main()).Find<QAction>("mnuOpen")->trigger();
    EXPECT_EQ(alerts_->Asked, (std::vector<int>{kSaveRoomChanges, kSaveMapChanges}));
    // The No did not clear the room's edits, since the Cancel after it stopped the ROM from going.
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(Windows().MapEditorWindow().HasUnsavedEdits());

    alerts_->Buttons = {{kSaveRoomChanges, AlertButton::Cancel}};
    alerts_->Asked.clear();
    // close() returns false when the window refuses to close, which is what Cancel must bring
    // about.
    EXPECT_FALSE(Main().close());
    // The map still holds edits, but its question is not reached: Cancel at the room question ends
    // the asking.
    EXPECT_EQ(alerts_->Asked, (std::vector<int>{kSaveRoomChanges}));
}

TEST_F(OpenRomTest, ACancelledDialogOrAMissingFileChangesNothing) {
    StartAndOpenSample();
    // Neither attempt may add a log line, so the number of lines is compared as well as the ROM.
    const size_t lines = State().Log.Lines().size();
    dialogs_->Answer.reset();
    Drive(Main()).Find<QAction>("mnuOpen")->trigger();
    // Here the dialog does give an answer, but the file does not exist. Unlike a missing file on
    // the command line, this is passed over in silence.
    OpenThroughMenu(folder_->Path() / "missing.sfc");
    EXPECT_EQ(Rom().RomPath, romPath_.string());
    EXPECT_EQ(State().Log.Lines().size(), lines);
    EXPECT_TRUE(alerts_->Asked.empty());
}

TEST_F(OpenRomTest, AFileTooShortForAROMIsNotOpened) {
    StartAndOpenSample();
    const fs::path tiny = folder_->Path() / "tiny.sfc";
    // 0x1000 is 4096 bytes, so unlike the empty file this one has content and is refused for being
    // too short.
    WriteFileString(tiny, std::string(0x1000, '\0'));
    OpenThroughMenu(tiny);
    EXPECT_EQ(Rom().RomPath, romPath_.string()) << "the open ROM stays open";
    EXPECT_TRUE(LoggedStarting("Not opened ("));
    // The refusal must not switch off the controls of the ROM that is still open.
    EXPECT_TRUE(Drive(Main()).Find<QComboBox>("MDBCombo")->isEnabled());
}

TEST_F(OpenRomTest, TheCommandLineRomOpensWithItsFirstRoom) {
    Prepare();
    // Has to be set between Prepare and Start, because the path is acted on during start-up.
    State().Start.RomPath = romPath_.string();
    Start();
    EXPECT_EQ(Rom().RomPath, romPath_.string());
    EXPECT_TRUE(State().Document.Room().HasRoom);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), 0);
    EXPECT_FALSE(State().ReopenAtStart) << "the last room belongs to the last ROM";
    EXPECT_TRUE(State().IsLoading == false);
    // Logged like an open from the menu, not with the "Opened previous ROM" wording of the reopen
    // at start-up.
    EXPECT_TRUE(Logged("Opened " + ShortenText(romPath_.string(), kShortenLongPath)));
}

// A path given on the command line was asked for, so its failure is reported in the log although
// no alert is expected here.
TEST_F(OpenRomTest, AMissingCommandLineRomIsLogged) {
    Prepare();
    State().Start.RomPath = (folder_->Path() / "none.sfc").string();
    Start();
    EXPECT_FALSE(Rom().IsOpen());
    EXPECT_TRUE(LoggedStarting("Not opened (no such file)"));
}

// Adds a settings file such as an earlier session leaves behind, holding the path of its last ROM.
class ReopenAtStartTest : public OpenRomTest {
  protected:
    // Call it after Prepare and before Start, which reads the stored path. The other settings keep
    // their defaults. A failed assertion in here ends this helper alone: the test is marked failed
    // but runs on.
    void StoreRomPath(const std::string& path) {
        ProgramSettings settings;
        settings.RomPath = path;
        ASSERT_TRUE(WriteConfigFile(ConfigFilePath(), settings));
    }
};

TEST_F(ReopenAtStartTest, ReopensTheLastRom) {
    Prepare();
    StoreRomPath(romPath_.string());
    Start();
    EXPECT_TRUE(alerts_->Asked.empty());
    EXPECT_EQ(Rom().RomPath, romPath_.string());
    // Stays set after a reopen, whereas a ROM from the command line must leave it off.
    EXPECT_TRUE(State().ReopenAtStart);
    // The reopen has to fill the lists just as the menu command does, not merely load the ROM.
    EXPECT_GT(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), 0);
    EXPECT_GT(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->count(), 0);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("RegionCombo1")->count(), 8);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PointerTextLabel", 8)->text(), "$8F");
    EXPECT_TRUE(Drive(Main()).Find<QComboBox>("MDBCombo")->isEnabled());
    EXPECT_TRUE(Logged("Opened previous ROM " + ShortenText(romPath_.string(), kShortenLongPath)));
}

// The same image brings up alert 11 when opened from the menu; at start-up it must open without a
// question and still be recognised as PAL.
TEST_F(ReopenAtStartTest, APalRomIsNotAskedAbout) {
    Prepare({.pal = true});
    StoreRomPath(romPath_.string());
    Start();
    EXPECT_TRUE(alerts_->Asked.empty());
    EXPECT_TRUE(Rom().IsPal);
    EXPECT_TRUE(State().ReopenAtStart);
}

// Each case has one reason not to reopen. The first two store a path that exists, so the option or
// the held key alone keeps the ROM from opening.
TEST_F(ReopenAtStartTest, NothingIsReopened) {
    struct Case {
        const char* name;
        bool noReopenOption, escHeld, storePath, storeMissing;
    };
    for (const Case& c :
         {Case{"--no-reopen", true, false, true, false}, Case{"Esc held", false, true, true, false},
          Case{"no path stored", false, false, false, false},
          Case{"the stored ROM is gone", false, false, true, true}}) {
        SCOPED_TRACE(c.name);
        Prepare();
        if (c.storePath)
            StoreRomPath(c.storeMissing ? (folder_->Path() / "gone.sfc").string() : romPath_.string());
        State().Start.NoReopen = c.noReopenOption;
        // Esc goes down before Start and is never released, so it counts as held for the whole of
        // start-up. The key state belongs to this case's program and ends with it.
        if (c.escHeld) State().Keys.KeyPressed(vk::Escape);
        Start();
        EXPECT_FALSE(Rom().IsOpen());
        EXPECT_FALSE(State().ReopenAtStart);
        EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), 0);
        TearDown();
    }
}

TEST_F(ReopenAtStartTest, CancelAtTheHeaderQuestionLeavesNoRomBehind) {
    Prepare();
    // 200 bytes over whole banks is neither 0 nor 512, so the length question comes up during
    // start-up.
    AppendBytes(romPath_, 200);
    StoreRomPath(romPath_.string());
    // The answer must be in place before Start, because the question is asked inside it.
    alerts_->Buttons[kBadRomSize] = AlertButton::Cancel;
    Start();
    // Asked once: the Cancel ends the reopen and no further alert follows.
    EXPECT_EQ(alerts_->Asked, std::vector<int>{kBadRomSize});
    EXPECT_TRUE(Rom().RomPath.empty()) << "no path of a ROM that is not loaded";
    EXPECT_FALSE(State().ReopenAtStart) << "the settings loader must not look for its last room";
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), 0);
}

TEST_F(ReopenAtStartTest, TheStartUpAnswerOfTheHeaderQuestionIsKept) {
    Prepare({.copierHeader = true});
    AppendBytes(romPath_, 200);
    StoreRomPath(romPath_.string());
    alerts_->Buttons[kBadRomSize] = AlertButton::Yes;
    Start();
    // The file has a header of 512 bytes and 200 more; Yes skips the header, so the base is 1 +
    // 512 = 513. The checks after Start show that this base outlasts the rest of start-up.
    EXPECT_EQ(Rom().RomBase, 513);
    EXPECT_TRUE(State().ReopenAtStart);
}

TEST_F(OpenRomTest, EnableRomControlsWithoutResetKeepsTheRom) {
    StartAndOpenSample();
    // The first argument switches the controls, the second asks for the reset. With both false the
    // controls go off while the ROM and the chosen room stay, unlike the closing of a ROM, which
    // also clears the selection.
    Main().EnableRomControls(false, false);
    EXPECT_TRUE(Rom().IsOpen());
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), 0);
    EXPECT_FALSE(Drive(Main()).Find<QComboBox>("MDBCombo")->isEnabled());
    EXPECT_FALSE(Drive(Main()).Find<QMenu>("mnuMainPreferences")->isEnabled());
    // Switching on again needs no reload: the menus come back for the ROM that was kept.
    Main().EnableRomControls(true, false);
    EXPECT_TRUE(Drive(Main()).Find<QMenu>("mnuMainPreferences")->isEnabled());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuCheckSum")->isEnabled());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuExpandRom")->isEnabled());
    // Expand ROM was just seen enabled, so finding it off after this call shows that it follows
    // each switch, not only the first.
    Main().EnableRomControls(false, false);
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuExpandRom")->isEnabled());
}

} // namespace
