// Ctrl+E's test run through the real windows on the sample ROM: the key pressed on the level
// editor's canvas, the stand-in emulator and assembler started for real, and the user's ROM,
// the copy and the program's unsaved-work record checked afterwards.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/codec.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_testroom.h"
#include "support/scripted_messages.h"
#include "testroom/test_run.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

// Index of the alert button that Open() presets to OK before the sample ROM is opened.
constexpr int kPalAlert = 11;
const fs::path kStubs = VORNA_TEST_STUBS_DIR;
// A tile of the 3x2 room (48 tiles a row) that is no door: column 21, row 5.
constexpr int kColumn = 21;
// With 48 tiles a row the pair gives cell 5 * 48 + 21 = 261, the cursor position of each run here.
constexpr int kRow = 5;
// Byte offset inside a room's state record at which the copy is checked for the saved music
// control.
constexpr int64_t kMusicControlInRecord = 5;

// Environment settings of the stand-ins for one test.
class ScopedEnv {
  public:
    // qputenv changes the whole process, and a program started while this object lives inherits
    // the setting. The destructor removes the variable; it does not bring back an earlier value.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
    ~ScopedEnv() { qunsetenv(name_); }

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
};

class TestRunWindow : public SampleProgramTest {
  protected:
    void Open(const SampleRomOptions& options = {}) {
        OpenSample({.options = options, .scriptMessages = true, .beforeOpen = [this] {
                        // Set before the ROM opens, so that an alert raised during opening already
                        // finds its answer.
                        alerts_->Buttons[kPalAlert] = AlertButton::OK;
                    }});
        // The list index is set and the click handler is handed over with it, because it is the
        // handler that loads the room; the next check proves that the 3x2 room is the one loaded.
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
        // Read after opening, so later comparisons show what the run itself wrote to the user's
        // file.
        original_ = ReadFile(romPath_);
        emulatorLog_ = folder_->Path() / "emulator.log";
        qputenv("FAKE_EMULATOR_LOG", QByteArray::fromStdString(emulatorLog_.string()));
        State().Preferences.Stored.EmulatorPath = (kStubs / "fake_emulator").string();
    }
    // The variable belongs to the process and would otherwise carry over into the next test.
    void TearDown() override {
        qunsetenv("FAKE_EMULATOR_LOG");
        SampleProgramTest::TearDown();
    }
    int Width() const { return program_->State.Geometry.RoomWidthTiles; }
    int Cell(int column, int row) const { return row * Width() + column; }
    // Changes the tile right of the cursor, column 22 (cell 262), straight in the level data.
    void EditTile() {
        OpenRoom& open = State().Document.RoomInPlace();
        open.Room.Level.Layer1[static_cast<size_t>(Cell(kColumn + 1, kRow))] =
            LevelTile::Make(0x0123, false, false, BlockType::Solid);
        // The direct write bypasses the editor's tools, so the undo step is pushed by hand. The
        // region test then asserts that the room counts as edited.
        PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
    }
    // Places the cursor and a 1x1 selection on column 21, row 5, then sends the key to the canvas
    // itself, so neither window focus nor an earlier selection plays a part.
    void PressCtrlE() {
        State().Document.SetCursorTile(Cell(kColumn, kRow));
        State().Document.SetSelection(TileBox{kColumn, kRow, 1, 1});
        QKeyEvent down(QEvent::KeyPress, Qt::Key_E, Qt::ControlModifier);
        // sendEvent is synchronous: the key handler has returned before the release is built, and
        // the stack event stays ours.
        QApplication::sendEvent(Editor().RoomLevel, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_E, Qt::ControlModifier);
        QApplication::sendEvent(Editor().RoomLevel, &up);
    }
    // The emulator's runs, as it logged them; waits for the first when `expectRun`.
    std::vector<QJsonObject> EmulatorRuns(bool expectRun) {
        QElapsedTimer clock;
        clock.start();
        // The stand-in creates its log before it writes the line: wait for the whole line.
        const auto logged = [this] {
            QFile file(QString::fromStdString(emulatorLog_.string()));
            return file.open(QIODevice::ReadOnly) && file.readAll().endsWith('\n');
        };
        // qWait keeps the event loop turning while it polls, for at most 10 seconds. Lines left
        // from an earlier run satisfy the wait at once, so a test that counts a second run deletes
        // the log first.
        while (expectRun && !logged() && clock.elapsed() < 10000)
            QTest::qWait(20);
        // The absence of a run cannot be waited for; this gives an emulator started by mistake
        // time to log itself.
        if (!expectRun) QTest::qWait(300);
        std::vector<QJsonObject> runs;
        QFile file(QString::fromStdString(emulatorLog_.string()));
        // No log file means that no emulator ran, which the caller sees as an empty list.
        if (!file.open(QIODevice::ReadOnly)) return runs;
        // Each run is one JSON object on its own line. Splitting after the last newline leaves an
        // empty piece, which is skipped.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.trimmed().isEmpty()) runs.push_back(QJsonDocument::fromJson(line).object());
        return runs;
    }
    fs::path Copy() const { return folder_->FilePath("Temp/QuickLox.SFC"); }
    // Decodes the current room's level out of a ROM file's bytes. RomBase counts from 1, so
    // RomBase - 1 is the number of bytes to skip before the image.
    LevelData LevelIn(const std::vector<uint8_t>& file) {
        const auto image =
            std::span<const uint8_t>(file).subspan(static_cast<size_t>(State().Rom.RomBase - 1));
        // The pointer comes from the open document, not from the file, so this expects the level
        // at the address the document holds.
        const int64_t pc = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
        // A level that cannot be decoded becomes an empty one, which fails the comparison with the
        // edited level instead of stopping the test.
        return DecodeLevelData(DecompressToVector(image, static_cast<size_t>(pc))).Data.value_or(LevelData{});
    }

    std::vector<uint8_t> original_;
    fs::path emulatorLog_;
};

// The whole run on NTSC and PAL: the user's ROM untouched, the copy holding the edit, the
// boot program and start data, the emulator given the copy alone, and the program's state as
// it was before.
class TestRunRegions : public TestRunWindow, public ::testing::WithParamInterface<bool> {};

TEST_P(TestRunRegions, CtrlERunsTheRoomOnACopy) {
    const bool pal = GetParam();
    Open({.pal = pal});
    EditTile();
    {
        // The combo shows item 0 without its change handlers running. The blocker ends with the
        // block, so signals work again when the key is pressed.
        const QSignalBlocker quiet(Drive(Main()).Find<QComboBox>("MusicControl1"));
        Drive(Main()).Find<QComboBox>("MusicControl1")->setCurrentIndex(0);
    }
    // Noted before the run, like the level and the scroll bar's tag below, to show afterwards that
    // the run put everything back.
    const bool resizePending = State().Document.LevelDataResizePending();
    // Without a pending edit, the later checks that the edit is still unsaved and present in the
    // copy would prove nothing.
    ASSERT_TRUE(RoomHoldsEdits(State()));
    const LevelData edited = State().Document.Room().Room.Level;
    const QString barTag = Tag(*Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 0));

    PressCtrlE();

    const std::vector<QJsonObject> runs = EmulatorRuns(true);
    // Fatal, because the checks below index the first run.
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0]["args"].toArray(), QJsonArray{QString::fromStdString(Copy().string())});
    // The streamed text is evaluated only when the check fails, and then the list is not empty, so
    // front() has an element.
    EXPECT_TRUE(messages_->Shown.empty()) << messages_->Shown.front().text;
    EXPECT_EQ(ReadFile(romPath_), original_) << "the user's ROM is untouched";
    EXPECT_EQ(State().Rom.RomPath, romPath_.string());
    EXPECT_TRUE(RoomHoldsEdits(State())) << "the edit is still unsaved";
    EXPECT_EQ(State().Document.LevelDataResizePending(), resizePending);
    // The flag must not stay raised after the run; the direct save at the end of this test has to
    // raise it itself.
    EXPECT_FALSE(State().RoomSaving.LevelSave.SkipSpaceCheck);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MusicControl1")->currentIndex(), 0);
    EXPECT_EQ(Tag(*Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 0)), barTag);
    EXPECT_EQ(State().Document.Room().Room.Level, edited);

    const std::vector<uint8_t> copy = ReadFile(Copy());
    EXPECT_EQ(QCryptographicHash::hash(
                  QByteArray(reinterpret_cast<const char*>(copy.data()), static_cast<qsizetype>(copy.size())),
                  QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString(),
              runs[0]["sha256"].toString().toStdString())
        << "the emulator started on the finished copy";
    EXPECT_EQ(LevelIn(copy), edited) << "the copy holds the edit";
    // The record's PC offset serves as a plain file index from here on, which holds for an image
    // without a copier header.
    const int64_t record = State().Document.Room().Room.StateDataOffset;
    // The combo stood at 0 when the key was pressed and still does, yet the copy's record holds 5.
    EXPECT_EQ(copy[static_cast<size_t>(record + kMusicControlInRecord)], 0x05) << "saved as item 5";
    for (const BootByte& patch : kBootPatch)
        EXPECT_EQ(copy[static_cast<size_t>(patch.Pc)], patch.Value);
    // The PAL addresses lie 0x30 below the NTSC ones, both here and for the start data below.
    const size_t base = pal ? 0x599F2 : 0x59A22;
    EXPECT_EQ(copy[base], 0xEA) << "the boot program";
    // The byte just before the two screen bytes checked below: base + 0xAE is startX + 0x4B.
    EXPECT_EQ(copy[base + 0xAE], 0xEA);
    if (pal) {
        // Offsets 0x1C and 0x7F from the PAL base, checked for that region alone.
        for (const size_t pc : {0x59A0E, 0x59A71})
            EXPECT_EQ(copy[pc], 0x9B);
    }
    // Column 21, row 5: screen 1/0, start X $0050, start Y $0048, room $8040.
    const auto word = [&](size_t pc) { return copy[pc] | copy[pc + 1] << 8; };
    const size_t startX = pal ? 0x59A55 : 0x59A85;
    // Column 21 is pixel 21 * 16 = 336, which is 80 ($50) past the start of screen 1. Row 5 is
    // pixel 80 on screen 0, and the Y value is 8 less, 72 ($48).
    EXPECT_EQ(word(startX), 0x0050);
    EXPECT_EQ(word(startX + 6), 0x0048);
    // PC 0x78040 lies 0x40 into its 0x8000-byte bank, which the SNES sees at $8040.
    EXPECT_EQ(word(startX + 0x46), 0x8040);
    // The horizontal screen, 336 / 256 = 1; the next byte is the vertical one, 80 / 256 = 0.
    EXPECT_EQ(copy[startX + 0x4C], 1);
    EXPECT_EQ(copy[startX + 0x4D], 0);

    // The same save into the user's ROM, then the boot data: the copy, byte for byte.
    {
        const QSignalBlocker quiet(Drive(Main()).Find<QComboBox>("MusicControl1"));
        // The copy was saved with item 5 while the combo showed 0, so the direct save must show 5
        // to write the same byte.
        Drive(Main()).Find<QComboBox>("MusicControl1")->setCurrentIndex(5);
    }
    State().RoomSaving.LevelSave.SkipSpaceCheck = true;
    Main().SaveRoom();
    RomProfile user = State().Rom;
    // The start is worked out from the same cell, 261, with 3 as the room's width in screens, so
    // that the boot data matches what the key press wrote.
    ASSERT_TRUE(WriteTestRoomBoot(user,
                                  std::vector<uint8_t>(ReadFile(folder_->FilePath("testroom/QuickLox.bin"))),
                                  *TestRoomStartOf(Cell(kColumn, kRow), 3, "78040"))
                    .ok);
    // Whole files are compared, so a byte the run changed beyond the save and the boot data would
    // show here.
    EXPECT_EQ(ReadFile(romPath_), copy);
}

// Each region becomes a test of its own, with the name as its suffix.
INSTANTIATE_TEST_SUITE_P(Regions, TestRunRegions, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Pal" : "Ntsc"; });

TEST_F(TestRunWindow, CancellingTheEmulatorChoiceChangesNothing) {
    Open();
    // Nothing is ever created at this path, so the run has to ask for an emulator.
    State().Preferences.Stored.EmulatorPath = (folder_->Path() / "no-emulator").string();
    {
        const QSignalBlocker quiet(Drive(Main()).Find<QComboBox>("MusicControl1"));
        Drive(Main()).Find<QComboBox>("MusicControl1")->setCurrentIndex(0);
    }
    // An empty answer stands for a cancelled dialog. The requests are cleared so that the count
    // covers this key press alone.
    dialogs_->Answer = std::nullopt;
    dialogs_->Requests.clear();
    PressCtrlE();
    ASSERT_EQ(dialogs_->Requests.size(), 1u);
    EXPECT_EQ(dialogs_->Requests[0].title, "Choose Emulator");
    // No copy exists yet, so the question comes before anything is written.
    EXPECT_FALSE(fs::exists(Copy()));
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MusicControl1")->currentIndex(), 0);
    EXPECT_EQ(State().Preferences.Stored.EmulatorPath, (folder_->Path() / "no-emulator").string());
    // The log is still missing here, so the count of one after the second key press belongs to
    // that press.
    EXPECT_TRUE(EmulatorRuns(false).empty());

    // Chosen now: the run goes on with it, and it is kept.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString((kStubs / "fake_emulator").string()), 0};
    PressCtrlE();
    EXPECT_EQ(EmulatorRuns(true).size(), 1u);
    EXPECT_EQ(State().Preferences.Stored.EmulatorPath, (kStubs / "fake_emulator").string());
}

TEST_F(TestRunWindow, AMissingOrShortBootProgramStopsTheRunBeforeAnyWrite) {
    Open();
    // Size 0 stands for a missing file; the other case is one byte short of the accepted minimum.
    for (const size_t size : {size_t{0}, kQuickLoxBinMinimumSize - 1}) {
        SCOPED_TRACE(size);
        const fs::path boot = folder_->FilePath("testroom/QuickLox.bin");
        if (size == 0)
            fs::remove(boot);
        else
            WriteFileBytes(boot, std::vector<uint8_t>(size, 0xEA));
        messages_->Shown.clear();
        PressCtrlE();
        ASSERT_EQ(messages_->Shown.size(), 1u);
        EXPECT_NE(messages_->Shown[0].text.find("boot program"), std::string::npos)
            << messages_->Shown[0].text;
        EXPECT_FALSE(fs::exists(Copy()));
        EXPECT_EQ(ReadFile(romPath_), original_);
    }
    // The boot program now has exactly the minimum size, so the missing save file is the one thing
    // left to report.
    fs::remove(folder_->FilePath("testroom/QuickLox.srm"));
    WriteFileBytes(folder_->FilePath("testroom/QuickLox.bin"),
                   std::vector<uint8_t>(kQuickLoxBinMinimumSize, 0xEA));
    messages_->Shown.clear();
    PressCtrlE();
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_NE(messages_->Shown[0].text.find("template save file"), std::string::npos);
    // The log collects every run, so this one check covers all three key presses.
    EXPECT_TRUE(EmulatorRuns(false).empty());
}

TEST_F(TestRunWindow, AnEmulatorThatCannotStartIsReported) {
    Open();
    const fs::path broken = folder_->Path() / "broken-emulator";
    // The file exists and may be executed, but its interpreter does not exist. The run therefore
    // gets past the emulator choice and fails only when the process is started.
    WriteFileString(broken, "#!/nonexistent/interpreter\n");
    fs::permissions(broken, fs::perms::owner_all);
    State().Preferences.Stored.EmulatorPath = broken.string();
    PressCtrlE();
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_NE(messages_->Shown[0].text.find("emulator could not be started"), std::string::npos);
    EXPECT_EQ(ReadFile(romPath_), original_);
    // The failed start must also leave the program pointing at the user's ROM, not at the copy.
    EXPECT_EQ(State().Rom.RomPath, romPath_.string());
}

TEST_F(TestRunWindow, TheSaveRamFolderGetsACopyUnlessItIsTheTemporaryFolder) {
    Open();
    const fs::path saves = folder_->Path() / "saves";
    fs::create_directories(saves);
    State().Preferences.Stored.SaveRamFolder = saves.string();
    PressCtrlE();
    ASSERT_EQ(EmulatorRuns(true).size(), 1u);
    const std::vector<uint8_t> built = ReadFile(folder_->FilePath("Temp/QuickLox.srm"));
    EXPECT_GE(built.size(), 0x1FFAu);
    EXPECT_EQ(ReadFile(saves / "QuickLox.srm"), built);

    // Without this the first run's line would end the wait at once, and the second run would make
    // two entries.
    fs::remove(emulatorLog_);
    // Source and destination of the save file are now the same path.
    State().Preferences.Stored.SaveRamFolder = folder_->FilePath("Temp").string();
    PressCtrlE();
    ASSERT_EQ(EmulatorRuns(true).size(), 1u);
    EXPECT_EQ(ReadFile(folder_->FilePath("Temp/QuickLox.srm")), built) << "not deleted by a copy onto itself";
}

// Auto Reapply of an assembly patch: the run waits for the assembler behind its box.
class TestRunReapply : public TestRunWindow {
  protected:
    void SetUpPatch() {
        Open();
        asm_ = folder_->Path() / "fix.asm";
        // $8BF000 is PC 0x5F000: bank $0B * 0x8000 + 0x7000.
        WriteFileString(asm_, "org $8BF000\ndb $12, $34, $56\n");
        State().Preferences.Stored.AssemblerPath = (kStubs / "fake_assembler").string();
        // The menu action reapplies the remembered patch, so both the patch and the check mark are
        // needed.
        Main().RememberLastPatch(asm_.string(), PatchKind::Asm);
        Drive(Main()).Find<QAction>("mnuAutoApplyLastPatch")->setChecked(true);
    }
    fs::path asm_;
};

TEST_F(TestRunReapply, TheAssemblersBytesAreInTheCopyBeforeTheEmulatorStarts) {
    // Keeps the assembler busy long enough for the 300 ms timer to find the wait box open.
    ScopedEnv sleep("FAKE_ASSEMBLER_SLEEP", "1");
    SetUpPatch();
    bool boxSeen = false;
    // Set up before the key press, because PressCtrlE() returns only after the wait; the timer
    // fires from the box's own event loop.
    QTimer::singleShot(300, [&] {
        if (QWidget* box = QApplication::activeModalWidget())
            boxSeen = box->objectName() == "AssemblerWait" &&
                      box->findChild<QLabel*>("WaitText")->text() ==
                          QString::fromUtf8("Waiting for the assembler\u2026");
    });
    PressCtrlE();
    const std::vector<QJsonObject> runs = EmulatorRuns(true);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(boxSeen);
    const std::vector<uint8_t> copy = ReadFile(Copy());
    EXPECT_EQ(copy[0x5F000], 0x12);
    EXPECT_EQ(copy[0x5F002], 0x56);
    // Equal digests show that the patched bytes were already in the file when the emulator opened
    // it.
    EXPECT_EQ(QCryptographicHash::hash(
                  QByteArray(reinterpret_cast<const char*>(copy.data()), static_cast<qsizetype>(copy.size())),
                  QCryptographicHash::Sha256)
                  .toHex()
                  .toStdString(),
              runs[0]["sha256"].toString().toStdString());
    EXPECT_EQ(ReadFile(romPath_), original_);
}

TEST_F(TestRunReapply, AFailedOrCancelledAssemblerStopsTheRun) {
    {
        // Both settings end with this block, so the second half runs an assembler that is slow but
        // does not fail.
        ScopedEnv fail("FAKE_ASSEMBLER_EXIT", "1");
        ScopedEnv error("FAKE_ASSEMBLER_ERROR", "fix.asm:2: unknown opcode");
        SetUpPatch();
        PressCtrlE();
        ASSERT_EQ(messages_->Shown.size(), 1u);
        EXPECT_NE(messages_->Shown[0].text.find("exit code 1"), std::string::npos)
            << messages_->Shown[0].text;
        EXPECT_NE(messages_->Shown[0].text.find("unknown opcode"), std::string::npos);
        EXPECT_TRUE(EmulatorRuns(false).empty());
        EXPECT_EQ(ReadFile(romPath_), original_);
    }
    // Far longer than the 10 second bound below, so the test passes only if Cancel really ends the
    // wait.
    ScopedEnv sleep("FAKE_ASSEMBLER_SLEEP", "20");
    messages_->Shown.clear();
    QTimer::singleShot(300, [] {
        if (QWidget* box = QApplication::activeModalWidget())
            if (auto* cancel = box->findChild<QPushButton*>("CancelWait")) cancel->click();
    });
    QElapsedTimer clock;
    clock.start();
    PressCtrlE();
    EXPECT_LT(clock.elapsed(), 10000) << "Cancel ends the assembler";
    // Cancelling must end the process as well, not just close the box.
    EXPECT_FALSE(Main().AssemblerRun()->Running());
    ASSERT_EQ(messages_->Shown.size(), 1u);
    EXPECT_NE(messages_->Shown[0].text.find("cancelled"), std::string::npos);
    EXPECT_TRUE(EmulatorRuns(false).empty());
    EXPECT_EQ(State().Rom.RomPath, romPath_.string());
}

} // namespace
