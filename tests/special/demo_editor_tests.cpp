// The demo data (entries, input lists and their text form) and the demo editor window driven
// from its menu item on the sample ROM.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>

#include "mainwindow/WindowRegistry.h"
#include "special/DemoEditor.h"
#include "special/demo_data.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_demos.h"

namespace {

// Counts up from first and wraps after $FFFF: from $FFF0 the 17th word is $0000.
std::vector<uint16_t> Range(int count, uint16_t first = 0x0010) {
    std::vector<uint16_t> words;
    for (int i = 0; i < count; ++i)
        words.push_back(static_cast<uint16_t>(first + i));
    return words;
}

// Adds the terminator $8427 that closes an input list.
std::vector<uint16_t> WithEnd(std::vector<uint16_t> words) {
    words.push_back(kDemoInputEnd);
    return words;
}

// Words are written three to a line while three are left, then one to a line, and the terminator
// has its own line. Seven words therefore give two full lines and a line with $0016. Lines end in
// CR LF.
TEST(DemoInputText, ExportsTriplesThenSingleWordsThenTheTerminator) {
    const std::string header = "'Frames, Current Input, New Input\r\n";
    EXPECT_EQ(DemoInputText(WithEnd(Range(6))),
              header + "$0010,$0011,$0012\r\n$0013,$0014,$0015\r\n$8427\r\n");
    EXPECT_EQ(DemoInputText(WithEnd(Range(7))),
              header + "$0010,$0011,$0012\r\n$0013,$0014,$0015\r\n$0016\r\n$8427\r\n");
    EXPECT_EQ(DemoInputText(WithEnd({})), header + "$8427\r\n");
}

TEST(DemoInputText, ImportReadsWhatTheExportWrites) {
    // Counts on and beside multiples of three, so full lines and leftover words both occur; five
    // words give one triple and two single lines.
    for (int count : {0, 1, 5, 6, 7, 300}) {
        // The words run through $FFFF to $0000 and do not reach $8427, which would end the import
        // early.
        const std::vector<uint16_t> words = WithEnd(Range(count, 0xFFF0));
        EXPECT_EQ(ParseDemoInputText(DemoInputText(words)), words) << count;
    }
    struct Case {
        const char* name;
        std::string text;
        std::vector<uint16_t> words;
    };
    // An apostrophe hides the rest of its line, even a $ value in it. Each $ starts a word that
    // lasts as long as hex digits follow, in either case, so "$12  $ab" gives $12 and $AB. The
    // result ends with exactly one terminator, whether or not the text had it.
    const std::vector<Case> cases = {
        {"one triple", "$0010,$0000,$0000\r\n$8427\r\n", {0x10, 0, 0, kDemoInputEnd}},
        {"comments give nothing", "'$1234,$5678\n$0001\n'$9999\n$8427\n", {1, kDemoInputEnd}},
        {"text after the terminator is not read", "$0001\n$8427\n$0002\n", {1, kDemoInputEnd}},
        {"no terminator: appended", "$0001,$0002\n", {1, 2, kDemoInputEnd}},
        {"an empty file", "", {kDemoInputEnd}},
        {"short hex stops at a non-digit", "$12  $ab\n$8427", {0x12, 0xAB, kDemoInputEnd}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseDemoInputText(c.text), c.words) << c.name;
}

// Each forbidden character becomes one underscore, while spaces and apostrophes stay. The export
// name is added to the full ROM path, extension included, so the file lands beside the ROM.
TEST(DemoInputText, FileNamesHoldNoForbiddenCharacters) {
    EXPECT_EQ(FileNameSafe("Tavra' Ship / Ceyla"), "Tavra' Ship _ Ceyla");
    EXPECT_EQ(FileNameSafe("a\\b:c*d?e\"f<g>h|i"), "a_b_c_d_e_f_g_h_i");
    EXPECT_EQ(DemoInputFilePath("/x/game.sfc", "$0E Karrog's Eye Door"),
              "/x/game.sfc_Demo_Input_$0E Karrog's Eye Door.txt");
}

class DemoEditorTest : public SampleProgramTest {
  protected:
    // Applies change to the sample ROM before the program opens it, then opens the editor through
    // its menu action and replaces the two hooks that would otherwise reach outside the test.
    void Open(const std::function<void(SampleRom&)>& change = {}) {
        OpenSample(change);
        editor_ =
            OpenSpecialEditorFrom<DemoEditor>(*Drive(Main()).Find<QAction>("mnuDemoEditor"), "DemoEditor");
        ASSERT_TRUE(editor_);
        // Notes the path and reports success, so a test can see which file would have been opened.
        editor_->OpenTextFile = [this](const std::string& path, std::string*) {
            opened_.push_back(path);
            return true;
        };
        // Counts the questions and gives answer_, which is No unless a test sets it.
        editor_->AskLongerData = [this](const std::string&) {
            ++asked_;
            return answer_;
        };
    }
    DemoEditor& Ed() { return *editor_; }
    // Sets the index and then calls the click handler directly, so the handler runs with the new
    // index already in place.
    void Choose(QComboBox& box, int index, void (DemoEditor::*click)()) {
        box.setCurrentIndex(index);
        (Ed().*click)();
    }
    // Reads the box as hex; text that is not a hex number gives 0.
    uint16_t Box(QLineEdit* box) { return static_cast<uint16_t>(box->text().toUInt(nullptr, 16)); }
    // A QPointer becomes null when the window is destroyed, which is how the Cancel test sees that
    // it has gone.
    QPointer<DemoEditor> editor_;
    std::vector<std::string> opened_;
    int asked_ = 0;
    bool answer_ = false;
};

TEST_F(DemoEditorTest, OpensOnSet1Demo0AndSwitchingSetsShowsDemo0OfTheNewSet) {
    Open();
    EXPECT_EQ(Ed().windowTitle(), " Demo Scene Editor");
    EXPECT_EQ(Ed().DemoIndex->count(), 6);
    EXPECT_EQ(Ed().DemoIndex->currentText(), "$00 Landing Site Start");
    EXPECT_EQ(Box(Ed().DemoDoorText[0]), SampleDemoRoomWord(0, 0, 0));
    EXPECT_FALSE(Ed().ImportDemo[0]->isEnabled());
    EXPECT_FALSE(Ed().MakeDemoROM->isEnabled());
    Choose(*Ed().DemoIndex, 4, &DemoEditor::DemoIndex_Click);
    EXPECT_EQ(Box(Ed().DemoDoorText[8]), SampleDemoRoomWord(0, 4, 8));
    // The change is made while demo 4 is selected, so an index that was merely kept would show up
    // below.
    Choose(*Ed().DemoSet, 2, &DemoEditor::DemoSet_Click);
    EXPECT_EQ(Ed().DemoIndex->currentIndex(), 0);
    // Numbers run on across the sets: with six demos in each of the first two, set index 2 begins
    // at 12, $0C.
    EXPECT_EQ(Ed().DemoIndex->currentText(), "$0C Sunken Hull Robots");
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Box(Ed().DemoDoorText[i]), SampleDemoRoomWord(2, 0, i));
    // Words 5 and 6 each have a box of their own.
    EXPECT_EQ(Box(Ed().DemoItemText[5]), SampleDemoEquipWord(2, 0, 5));
    EXPECT_EQ(Box(Ed().DemoItemText[6]), SampleDemoEquipWord(2, 0, 6));
    EXPECT_NE(Ed().DemoItemText[5]->geometry(), Ed().DemoItemText[6]->geometry());
}

TEST_F(DemoEditorTest, SaveWritesTheTwoEntriesAndCancelWritesNothing) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Choose(*Ed().DemoSet, 1, &DemoEditor::DemoSet_Click);
    Choose(*Ed().DemoIndex, 3, &DemoEditor::DemoIndex_Click);
    Ed().DemoDoorText[3]->setText("ABCD");
    Ed().DemoItemText[6]->setText("0F0F");
    Ed().SaveDemo[0]->click();
    std::vector<uint8_t> expected = before;
    // Room entries are 9 words, 18 bytes. Set index 1 starts after six of them at 108, demo 3 adds
    // 54 and word 3 adds 6, so the word is 168 bytes into the table.
    const int64_t room = kSampleDemoRoomTablePc + 108 + 18 * 3 + 2 * 3;
    // Equipment entries are 8 words, 16 bytes: 96 for the first set, 48 for demo 3 and 12 for word
    // 6 make 156.
    const int64_t equip = kSampleDemoEquipTablePc + 96 + 16 * 3 + 2 * 6;
    // Words are stored low byte first, so ABCD becomes CD AB.
    expected[room] = 0xCD;
    expected[room + 1] = 0xAB;
    expected[equip] = 0x0F;
    expected[equip + 1] = 0x0F;
    // Comparing the whole file shows that the two edited words are the only change.
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_TRUE(Ed().isVisible());

    // Edits then Cancel: nothing written, the window goes.
    Ed().DemoDoorText[0]->setText("1111");
    Ed().SaveDemo[1]->click();
    // Runs the pending deferred deletion now; without it the window would still exist at the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor_.isNull());
    EXPECT_EQ(ReadFile(romPath_), expected);
}

TEST_F(DemoEditorTest, ExportThenImportWritesBackTheSameWords) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Choose(*Ed().DemoIndex, 2, &DemoEditor::DemoIndex_Click); // header 2: 7 words
    // Button 2 exports the selected demo's list and button 1 imports one.
    Ed().ImportDemo[2]->click();
    const std::string path = romPath_.string() + "_Demo_Input_$02 Spore Bloom Corridor.txt";
    ASSERT_EQ(opened_, std::vector<std::string>{path});
    const std::vector<uint8_t> file = ReadFile(path);
    EXPECT_EQ(std::string(file.begin(), file.end()), DemoInputText(SampleDemoInput(2)));

    // The answer the file dialog gives when the import asks for a file.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(path)};
    Ed().ImportDemo[1]->click();
    // The list has its old length, so there is nothing to ask about.
    EXPECT_EQ(asked_, 0);
    EXPECT_EQ(ReadFile(romPath_), before);
}

TEST_F(DemoEditorTest, ImportsAppendTheTerminatorAndALongerListAsks) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Choose(*Ed().DemoIndex, 1, &DemoEditor::DemoIndex_Click); // header 1: 6 words at $89400
    const std::filesystem::path text = folder_->Path() / "in.txt";

    // 8 words and the terminator where 7 were: asked; No writes nothing.
    std::ofstream(text, std::ios::binary) << "$0001,$0002,$0003\n$0004,$0005,$0006\n$0007,$0008";
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(text.string())};
    Ed().ImportDemo[1]->click();
    // Nine words are 18 bytes where 14 were stored, and the default answer is No.
    EXPECT_EQ(asked_, 1);
    EXPECT_TRUE(Ed().windowTitle().contains("Not saved"));
    EXPECT_EQ(ReadFile(romPath_), before);

    // A shorter one without terminator: written with $8427 after it.
    std::ofstream(text, std::ios::binary | std::ios::trunc) << "'comment\n$0101,$0202,$0303\n";
    Ed().ImportDemo[1]->click();
    // Still 1: a list that fits in the old space is written without a question.
    EXPECT_EQ(asked_, 1);
    std::vector<uint8_t> expected = before;
    // Three words and the added terminator, low byte first. The old list was 14 bytes, so its last
    // 6 stay in the ROM as they were.
    const std::vector<uint8_t> words = {0x01, 0x01, 0x02, 0x02, 0x03, 0x03, 0x27, 0x84};
    std::copy(words.begin(), words.end(), expected.begin() + kSampleDemoInputPcs[1]);
    EXPECT_EQ(ReadFile(romPath_), expected);

    // A file that cannot be read is named in the caption.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString((folder_->Path() / "missing.txt").string())};
    Ed().ImportDemo[1]->click();
    EXPECT_TRUE(Ed().windowTitle().contains("missing.txt"));
    EXPECT_EQ(ReadFile(romPath_), expected);
}

TEST_F(DemoEditorTest, AnExportThatCannotBeWrittenSaysSoAndOpensNothing) {
    Open();
    // A directory already has the export's name, so the file cannot be created there.
    std::filesystem::create_directory(romPath_.string() + "_Demo_Input_$00 Landing Site Start.txt");
    Ed().ImportDemo[2]->click();
    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(Ed().windowTitle().contains("Export failed"));
}

TEST_F(DemoEditorTest, AnInputListWithoutTerminatorIsExportedOnlyToTheEndOfItsBank) {
    Open([](SampleRom& rom) {
        // Header 0's list moved to $91:FFF8: four words to the bank's end, none of them $8427.
        rom.PutWord(kSampleDemoHeaderPc + 4, 0xFFF8);
        // Eight words are placed from $91:FFF8, but only $0100 to $0103 lie inside the bank; $0104
        // to $0107 fall in the next one and must not be exported.
        for (int i = 0; i < 8; ++i)
            rom.PutWord(0x08FFF8 + 2 * i, static_cast<uint16_t>(0x0100 + i));
    });
    Ed().ImportDemo[2]->click();
    ASSERT_EQ(opened_.size(), 1u);
    const std::vector<uint8_t> file = ReadFile(opened_[0]);
    // No $8427 line follows, because none was found before the bank ended. The four words give one
    // triple and one single line.
    EXPECT_EQ(std::string(file.begin(), file.end()),
              "'Frames, Current Input, New Input\r\n$0100,$0101,$0102\r\n$0103\r\n");
}

} // namespace
