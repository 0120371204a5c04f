// "Data Watcher", the compressed data search and "Debug Stuff" through the real main window:
// keys typed into the search box, a search run by its timer and stopped, watched bytes changed
// in the file with the housekeeping tick advanced by hand, and the debugging commands.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "platform/process_launcher.h"
#include "support/file_size_limit.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_walk.h"
#include "support/test_faults.h"
#include "tools/DecompressionSearch.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

// Each test opens a sample ROM in the full program, finds controls by name and index, and drives
// them with clicks, text and keys. Begin builds that ROM, keeps the blocks planted in it for later
// expectations, and swaps the desktop opener for a recorder, so a finished report lands in opened_
// instead of a viewer. Outcomes are then read from widget state, alert texts, task-log lines and
// the bytes on disk. Begin has to come before any control is touched, and TearDown takes the
// recorder out again before the program is closed.
class DebugToolsWindowTest : public SampleProgramTest {
  protected:
    // The ASSERT at the end leaves Begin but not the calling test, so a test whose room failed to
    // load still runs on and reports further failures.
    void Begin(bool copierHeader = false) {
        OpenSample({.options = {.copierHeader = copierHeader},
                    .romFileName = "Debug.sfc",
                    .change =
                        [this](SampleRom& rom) {
                            // Kept because the expected report is computed from the planted
                            // block's own offset and length, not from fixed numbers.
                            blocks_ = AddSampleSearchBlocks(rom);
                            walkRooms_ = AddSampleWalkRooms(rom, 3, false);
                        },
                    .beforeOpen =
                        [this] {
                            // Answers true, as if a program had taken the file. It captures this
                            // fixture, so it must not outlive the test.
                            TestFaults().openWithDesktop = [this](const std::string& path) {
                                opened_.push_back(path);
                                return true;
                            };
                        }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    // The opener points into this object, so it is cleared before the base class closes the
    // program. One test also calls this by hand between two openings, so it has to stand being run
    // twice.
    void TearDown() override {
        TestFaults().openWithDesktop = nullptr;
        SampleProgramTest::TearDown();
    }
    // The click is handled before it returns, so the window can be fetched on the next line. The
    // pointer is dereferenced without a check: call this after Begin, with the button able to open
    // the window.
    DecompressionSearch& OpenSearch() {
        Drive(Main()).Find<QPushButton>("HexDataSearch", 1)->click();
        return *Main().DecompressionSearchShown();
    }
    // The search advances on a timer, so the event loop has to turn for it to move at all. The
    // bound of 100,000 rounds keeps a stuck search from hanging the run. Giving up is silent, so
    // callers check the outcome themselves.
    void RunToEnd(DecompressionSearch& search) {
        for (int i = 0; i < 100000 && search.Searching(); ++i)
            QTest::qWait(1);
    }
    // Opening for both input and output keeps the rest of the file, where output alone would
    // truncate it. The offset is a raw file position, so it equals a PC address just for a ROM
    // without a copier header. The stream closes on return, which puts the byte on disk before the
    // program next reads it.
    void PokeRom(int64_t pc, uint8_t value) {
        std::fstream file(romPath_, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(pc);
        file.put(static_cast<char>(value));
    }

    std::vector<SampleSearchBlock> blocks_;
    SampleWalkRooms walkRooms_;
    // Not emptied by TearDown, so a test that opens the program twice clears it between the
    // passes.
    std::vector<std::string> opened_;
};

TEST_F(DebugToolsWindowTest, TypedPairsAreGroupedWithTheCaretAtTheEnd) {
    Begin();
    DecompressionSearch& search = OpenSearch();
    ASSERT_TRUE(search.isVisible());
    EXPECT_EQ(search.windowTitle(), " Compressed Data Search");
    std::vector<std::string> shown;
    search.DataText->setFocus();
    // The last key is no hex digit and must change nothing, which is why the fourth and fifth
    // expected texts are the same.
    for (const char key : {'a', '1', 'b', '2', 'x'}) {
        QTest::keyClick(search.DataText, key);
        shown.push_back(search.DataText->toPlainText().toStdString());
        // Grouping inserts a space before the third digit, so "A1" plus "b" becomes "A1 B", four
        // characters long. A caret left at three would put the next digit in the wrong place.
        EXPECT_EQ(search.DataText->textCursor().position(), search.DataText->toPlainText().size());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"A", "A1", "A1 B", "A1 B2", "A1 B2"}));
}

// The window opens ready for typing, its instructions in the text colour: keys typed at once go
// into the hex box.
TEST_F(DebugToolsWindowTest, TheSearchOpensWithTheHexBoxFocusedAndReadableInstructions) {
    Begin();
    DecompressionSearch& search = OpenSearch();
    ASSERT_TRUE(search.isVisible());
    QApplication::setActiveWindow(&search);
    ProcessEvents();
    EXPECT_EQ(search.focusWidget(), search.DataText);
    // The keys go to whatever widget holds the focus, not to DataText by name, so a wrong initial
    // focus shows up as missing text.
    QTest::keyClicks(search.focusWidget(), "c3");
    EXPECT_EQ(search.DataText->toPlainText().toStdString(), "C3");
    for (QLabel* text : search.DescText) {
        EXPECT_TRUE(text->isEnabled()) << text->text().toStdString();
        // A widget's palette answers for its current state, so a disabled label would give the
        // greyed shade here and differ from the active text colour.
        EXPECT_EQ(text->palette().color(text->foregroundRole()),
                  search.palette().color(QPalette::Active, QPalette::WindowText))
            << text->text().toStdString();
    }
}

// The report names the block by its PC offset, with or without a copier header: the same
// report for both.
TEST_F(DebugToolsWindowTest, ASearchFindsTheBlockAndReportsIt) {
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header ? "copier header" : "no header");
        Begin(header);
        // The base counts from one: 1 + 0 without a header, 1 + 512 with it.
        ASSERT_EQ(State().Rom.RomBase, header ? 513 : 1);
        DecompressionSearch& search = OpenSearch();
        search.DataText->setPlainText("5A4B534541524331");
        EXPECT_EQ(search.DataText->toPlainText(), "5A 4B 53 45 41 52 43 31");
        search.CmdSearch->click();
        // The click returns with the search still to be run by its timer, so the locked controls
        // can be seen here, before RunToEnd lets events through.
        EXPECT_FALSE(search.CmdSearch->isEnabled());
        EXPECT_FALSE(search.DataText->isEnabled());
        RunToEnd(search);
        EXPECT_TRUE(search.CmdSearch->isEnabled());
        EXPECT_EQ(search.windowTitle(), " Compressed Data Search");
        // One try for each offset of the ROM shows that the scan did not stop early at the hit.
        EXPECT_EQ(search.OffsetsTried, static_cast<size_t>(rom_->Size()));
        const std::string report = State().Rom.RomPath + "_Compressed_Data_Search.txt";
        ASSERT_EQ(opened_, std::vector<std::string>{report});
        // The whole file is compared, so a second hit would fail the test too. The uneven mix of
        // CR LF and bare LF is part of the expected bytes.
        EXPECT_EQ(ReadFileString(report),
                  "Data Searched: 5A 4B 53 45 41 52 43 31\r\n\n\r\nAddress\t\tSize\n$" +
                      HexPad(blocks_[1].Pc, 6) + "\t\t" + std::to_string(blocks_[1].Data.size()) + "\r\n");
        // After a search that ran to its end, the first click only arms, the second closes.
        search.CmdCancel->click();
        EXPECT_TRUE(search.isVisible());
        search.CmdCancel->click();
        EXPECT_FALSE(search.isVisible());
        opened_.clear();
        // Closes this pass's program before Begin opens the next one. The test framework calls
        // TearDown once more after the last pass.
        TearDown();
    }
}

TEST_F(DebugToolsWindowTest, CancelStopsWithThePartialReportThenCloses) {
    Begin();
    DecompressionSearch& search = OpenSearch();
    // Steps of 4,096 offsets return to the event loop often, so the cancel arrives while most of
    // the ROM is still to be scanned.
    search.ChunkOffsets = 0x1000;
    search.DataText->setPlainText("5A4B");
    search.CmdSearch->click();
    QTest::qWait(5);
    search.CmdCancel->click();
    // Waits until the cancelled search reports itself finished, since the checks below need the
    // report written and the controls back.
    RunToEnd(search);
    EXPECT_TRUE(search.CmdSearch->isEnabled());
    EXPECT_TRUE(search.DataText->isEnabled());
    EXPECT_LT(search.OffsetsTried, fs::file_size(romPath_));
    const std::string report = State().Rom.RomPath + "_Compressed_Data_Search.txt";
    // Just the heading is compared, because how many hits precede the cancel depends on timing.
    EXPECT_EQ(ReadFileString(report).rfind("Data Searched: 5A 4B\r\n\n\r\nAddress\t\tSize", 0), 0u);
    EXPECT_TRUE(search.isVisible());
    search.CmdCancel->click();
    EXPECT_FALSE(search.isVisible());
}

// A report that cannot be written leaves the older report as it was and opens nothing; one that
// no program opens is a task-log line.
TEST_F(DebugToolsWindowTest, ASearchReportThatFailsOrIsNotOpenedIsSaid) {
    Begin();
    const std::string report = State().Rom.RomPath + "_Compressed_Data_Search.txt";
    // A recognisable older report, so that a truncated or partly overwritten file could not pass
    // for an untouched one.
    std::ofstream(report, std::ios::binary) << std::string(1000, 'o');
    DecompressionSearch& search = OpenSearch();
    search.DataText->setPlainText("5A4B534541524331");
    {
        // The report needs at least 69 bytes: 58 up to the dollar sign, 6 address digits, 2 tabs,
        // a size of one digit or more, and CR LF. It therefore cannot fit in 64. The limit ends
        // with this block, so the second search can write.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.Lowered());
        search.CmdSearch->click();
        RunToEnd(search);
    }
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(ReadFileString(report), std::string(1000, 'o'));
    ASSERT_FALSE(alerts_->Texts.empty());
    EXPECT_NE(alerts_->Texts.back().find("could not be written"), std::string::npos) << alerts_->Texts.back();
    // rfind with position 0 tests how the line starts, leaving room for a reason after the path.
    EXPECT_EQ(State().Log.Lines().back().rfind("Not written: " + report, 0), 0u)
        << State().Log.Lines().back();

    // Takes the recorder's place for the second search: the report is written this time, but
    // nothing accepts it.
    TestFaults().openWithDesktop = [](const std::string&) { return false; };
    search.CmdSearch->click();
    RunToEnd(search);
    EXPECT_TRUE(fs::exists(report));
    EXPECT_EQ(State().Log.Lines().back(), "Not opened: " + report);
}

// Build .BIN ROM on a disk that takes only 1 MiB of a file: the older ROM of 1,000,000 bytes
// stays as it was, with a message and a task-log line.
TEST_F(DebugToolsWindowTest, ABinRomThatCannotBeWrittenLeavesTheOlderOne) {
    Begin();
    const fs::path part = folder_->Path() / "Parts80.BIN";
    std::ofstream(part, std::ios::binary) << std::string(0x8000, 'a');
    const fs::path built = folder_->Path() / "Parts.SFC";
    const std::string old(1000000, 'o');
    std::ofstream(built, std::ios::binary) << old;
    // Set before the click, because the file dialog is asked for and answered inside it.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(part.string()), 0};
    {
        // 1,048,576 bytes is more than the older file holds but less than the 4 MiB ROM being
        // built, so the write fails part of the way through.
        FileSizeLimit limit(1 << 20);
        ASSERT_TRUE(limit.Lowered());
        Drive(Main()).Find<QPushButton>("DebugCommand", 1)->click();
    }
    EXPECT_EQ(ReadFileString(built), old);
    ASSERT_FALSE(alerts_->Texts.empty());
    EXPECT_NE(alerts_->Texts.back().find("was not built"), std::string::npos) << alerts_->Texts.back();
    EXPECT_EQ(State().Log.Lines().back().rfind("Not written: " + built.string(), 0), 0u)
        << State().Log.Lines().back();
    // A new ROM is first written beside the old one under a dotted name; a failed build has to
    // remove that file as well.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_->Path()))
        EXPECT_NE(entry.path().filename().string().rfind(".Parts.SFC", 0), 0u) << "a half-written file";
}

TEST_F(DebugToolsWindowTest, AnEmptyPatternIsRefused) {
    Begin();
    DecompressionSearch& search = OpenSearch();
    // A single digit is half a byte, so it leaves no complete pair to search for.
    search.DataText->setPlainText("A");
    search.CmdSearch->click();
    EXPECT_FALSE(search.Searching());
    EXPECT_TRUE(search.CmdSearch->isEnabled());
    ASSERT_FALSE(alerts_->Texts.empty());
    EXPECT_NE(alerts_->Texts.back().find("whole byte"), std::string::npos);
    EXPECT_TRUE(opened_.empty());
}

TEST_F(DebugToolsWindowTest, TheWatcherReportsOnTheFourthTick) {
    Begin();
    const int64_t pc = 0x0A0000;
    // Written before the slot is switched on, so $12 is the value the watcher remembers as old.
    PokeRom(pc + 2, 0x12);
    Drive(Main()).Find<QLineEdit>("ChangedDataChecker", 0)->setText("0A0000");
    Drive(Main()).Find<QLineEdit>("ChangedDataChecker", 1)->setText("04");
    // Ticked last: the address and length must already be in their boxes when watching begins.
    Drive(Main()).Find<QCheckBox>("DataCheckEnabled", 0)->setChecked(true);
    PokeRom(pc + 2, 0x34);
    const size_t before = alerts_->Texts.size();
    for (int i = 0; i < 3; ++i)
        Main().SystemTimer1_Timer();
    EXPECT_EQ(alerts_->Texts.size(), before);
    Main().SystemTimer1_Timer();
    ASSERT_EQ(alerts_->Texts.size(), before + 1);
    // Four bytes are watched from 0A0000, and just the changed one is listed, at 0A0000 + 2.
    EXPECT_EQ(alerts_->Texts.back(), "Address\t\tOld\tNew\n\n$0A0002\t\t$12\t$34");
    // These bring the count to nine ticks, past another round of four. Silence shows that a
    // reported value becomes the new one to compare with.
    for (int i = 0; i < 5; ++i)
        Main().SystemTimer1_Timer();
    EXPECT_EQ(alerts_->Texts.size(), before + 1);
    // Switched off, the slot does nothing.
    Drive(Main()).Find<QCheckBox>("DataCheckEnabled", 0)->setChecked(false);
    PokeRom(pc + 2, 0x56);
    for (int i = 0; i < 5; ++i)
        Main().SystemTimer1_Timer();
    EXPECT_EQ(alerts_->Texts.size(), before + 1);
}

TEST_F(DebugToolsWindowTest, DebugCommands) {
    Begin();
    // The reference for the decode steps further down, which rewrite the ROM on disk.
    const std::vector<uint8_t> romBefore = ReadFile(romPath_);
    Drive(Main()).Find<QPushButton>("DebugCommand", 0)->click();
    ASSERT_FALSE(alerts_->Texts.empty());
    EXPECT_EQ(alerts_->Texts.back(), "No Files Open");
    {
        // An open stream is enough to make the ROM count as an open file. The listing gives the
        // resolved path, hence the canonical form in the comparison.
        std::ifstream held(romPath_);
        Drive(Main()).Find<QPushButton>("DebugCommand", 0)->click();
        EXPECT_EQ(alerts_->Texts.back(), fs::canonical(romPath_).string());
    }

    // Two clicks on the layer switch leave the layers locked.
    QPushButton& layers = *Drive(Main()).Find<QPushButton>("DebugCommand", 5);
    EXPECT_EQ(layers.text(), "Unlock All Layers");
    layers.click();
    EXPECT_TRUE(State().LevelView.AllLayersUnlocked);
    EXPECT_EQ(layers.text(), "Lock Layers");
    layers.click();
    EXPECT_FALSE(State().LevelView.AllLayersUnlocked);
    EXPECT_EQ(layers.text(), "Unlock Layers");
    EXPECT_TRUE(Editor().windowTitle().endsWith("       Layers Locked"))
        << Editor().windowTitle().toStdString();
    EXPECT_EQ(Drive(Main()).Find<QPushButton>("DebugCommand", 4)->text(), "Count All Doors");

    // The doors of every listed room, an empty list counting 1.
    Drive(Main()).Find<QPushButton>("DebugCommand", 4)->click();
    EXPECT_FALSE(alerts_->Texts.back().empty());
    EXPECT_GT(std::stoi(alerts_->Texts.back()), 0);

    // The decode with 000000 writes nothing new; twice with one value gives the file back.
    Drive(Main()).Find<QLineEdit>("LevelDataDecodeVal")->setText("000000");
    Drive(Main()).Find<QPushButton>("DebugCommand", 3)->click();
    EXPECT_EQ(ReadFile(romPath_), romBefore);
    Drive(Main()).Find<QLineEdit>("LevelDataDecodeVal")->setText("3A91C7");
    Drive(Main()).Find<QPushButton>("DebugCommand", 3)->click();
    EXPECT_NE(ReadFile(romPath_), romBefore);
    // The room in memory has to follow the rewritten file. The pointer is stored low byte first:
    // bytes 00 80 C2 would read as 0xC28000.
    EXPECT_EQ(State().Document.Room().Room.StatePointerValues.LevelDataPointer,
              ReadFile(romPath_, State().Document.Room().Room.StateDataOffset, 3)[0] |
                  ReadFile(romPath_, State().Document.Room().Room.StateDataOffset, 3)[1] << 8 |
                  ReadFile(romPath_, State().Document.Room().Room.StateDataOffset, 3)[2] << 16);
    Drive(Main()).Find<QPushButton>("DebugCommand", 3)->click();
    EXPECT_EQ(ReadFile(romPath_), romBefore);

    // A ROM from two bank parts.
    const fs::path part = folder_->Path() / "Parts80.BIN";
    { std::ofstream(part, std::ios::binary) << std::string(0x8000, 'a'); }
    { std::ofstream(folder_->Path() / "Parts81.BIN", std::ios::binary) << std::string(0x8000, 'b'); }
    // Just the first part is chosen; the second is found from its name.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(part.string()), 0};
    Drive(Main()).Find<QPushButton>("DebugCommand", 1)->click();
    ASSERT_FALSE(dialogs_->Requests.empty());
    EXPECT_EQ(dialogs_->Requests.back().title, QString("Choose Backup ROM"));
    // The size is the full 4 MiB although the two parts hold 0x10000 bytes together, so absent
    // banks do not shorten the ROM.
    EXPECT_EQ(fs::file_size(folder_->Path() / "Parts.SFC"), 0x400000u);
    EXPECT_FALSE(fs::exists(folder_->Path() / "Parts82.BIN"));
    EXPECT_EQ(Main().windowTitle(), " Vorna Ko");
}

} // namespace
