// The PLM editor: the instruction scan and patch over the sample's PLM headers, and the window
// (picture list, id box, classes, the patch, Save Offset, scroll-PLM editing, the save station
// button), opened as the level editor opens it and from a marker's right click.
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "marker_clicks.h"
#include "objects/PLMForm.h"
#include "objects/plm_instructions.h"
#include "special/SaveEditor.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_plm_headers.h"
#include "support/sample_rom_stations.h"
#include "support/typing.h"
#include "widgets/control_habits.h"
#include <QAction>
#include <QComboBox>

namespace fs = std::filesystem;

namespace {

// Turns literal text into the byte vector ReadFile yields, so a test can compare a whole file,
// line endings included, in one EXPECT_EQ.
std::vector<uint8_t> ToBytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// --- the scan and the patch over the built image -----------------------------------------------

struct ScanCase {
    // Becomes the last part of the test's name through the lambda at the end of the instantiation,
    // so it must be unique in the list and made of letters, digits or underscores, as GoogleTest
    // demands.
    const char* Name;
    uint16_t Id;
    const char* Class;
    PLMFrame Frame;
    int Position;       // of the word found; -1 none
    int ArgumentOffset; // from the list start; -1 none
    int ArgumentSize;
    // The argument as a number, not as stored bytes: two-byte arguments lie low byte first in the
    // image, so 0x1234 here is 34 12 there. Rows without an argument carry 0 with size 0 and
    // offset -1.
    uint16_t Argument;
    const char* UpgradeLabel;
};

// Runs the scan straight on an image built in memory, with no window or program state, so a
// failure here points at AnalysePlmType and not at the form that shows its result.
class PLMScan : public ::testing::TestWithParam<ScanCase> {};

// Checks the complete analysis of one header. The id doubles as the header's address inside bank
// $84, and the expected positions count bytes from the start of the instruction list that header
// points to.
TEST_P(PLMScan, FirstKnownWordGivesTheClass) {
    const ScanCase& c = GetParam();
    const SampleRom rom = BuildDefaultSampleRom();
    // The sample builder collects its errors instead of failing, so they are checked before the
    // image is read; otherwise a badly built list would look like a scan failure.
    ASSERT_TRUE(rom.Errors().empty()) << rom.Errors().front();
    const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
    const PLMAnalysis a = AnalysePlmType(reader, c.Id);
    EXPECT_EQ(a.ClassText, c.Class);
    EXPECT_EQ(a.Frame, c.Frame);
    EXPECT_EQ(a.Position, c.Position);
    const int64_t list = SamplePlmListPc(rom, c.Id);
    // The table gives the argument relative to the list, while the analysis gives a place in the
    // file. The -1 for "no argument" has to pass through unchanged, since adding it to the list
    // start would give the byte before the list.
    EXPECT_EQ(a.ArgumentPc, c.ArgumentOffset < 0 ? -1 : list + c.ArgumentOffset);
    EXPECT_EQ(a.ArgumentSize, c.ArgumentSize);
    EXPECT_EQ(a.Argument, c.Argument);
    EXPECT_EQ(a.UpgradeLabel, c.UpgradeLabel);
    EXPECT_TRUE(a.Problem.empty()) << a.Problem;
}

// Where a row has an argument, it starts two bytes after the position found, just behind the
// matched word: position 1 gives 3 and position 255 gives 257. Position 1 also shows that the scan
// moves in bytes and not in words. The first and last rows both end as "Stnd" in the standard
// frame and differ in Position: 0 when a known standard word was found, -1 when nothing was
// recognised.
INSTANTIATE_TEST_SUITE_P(
    SampleLists, PLMScan,
    ::testing::Values(
        ScanCase{"StandardBeforeUpgrade", kSamplePlmStandardFirst, "Stnd", PLMFrame::Standard, 0, -1, 0, 0,
                 ""},
        ScanCase{"WordAfterSkipCounts", kSamplePlmSkipUpgrade, "Upgd", PLMFrame::Upgrade, 2, 4, 2, 0x1234,
                 "Item Bitflag    Suit"},
        ScanCase{"SkippedPositionHidesExpansion", kSamplePlmSkipHides, "Upgd", PLMFrame::Upgrade, 4, 6, 2,
                 0x5678, "Item Bitflag    Suit"},
        ScanCase{"WordAcrossBoundary", kSamplePlmBoundary, "Upgd", PLMFrame::Upgrade, 1, 3, 2, 0xABCD,
                 "Item Bitflag    Beam"},
        ScanCase{"Position255", kSamplePlmLastPosition, "Upgd", PLMFrame::Upgrade, 255, 257, 2, 0xBEEF,
                 "Item Bitflag    HUD"},
        ScanCase{"Expansion", kSamplePlmExpansion, "Exps", PLMFrame::Expansion, 0, 2, 2, 0x0010, ""},
        ScanCase{"Door", kSamplePlmDoor, "Door", PLMFrame::Door, 0, 2, 1, 0x03, ""},
        ScanCase{"Scroll", kSamplePlmScroll, "Scrl", PLMFrame::Scroll, 0, -1, 0, 0, ""},
        ScanCase{"Save8CF1", kSamplePlmSave, "Save", PLMFrame::SaveStation, 0, -1, 0, 0, ""},
        ScanCase{"SaveB030", kSamplePlmSaveB030, "Save", PLMFrame::SaveStation, 0, -1, 0, 0, ""},
        ScanCase{"NoKnownWord", kSamplePlmUnknownWords, "Stnd", PLMFrame::Standard, -1, -1, 0, 0, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(PLMScanLimits, AListRunningOffTheImageIsStandardWithAProblem) {
    // A header whose list starts at the last two bytes of a short image.
    SampleRomOptions small;
    // Bank $84 occupies file bytes 0x020000 to 0x027FFF, so an image of 0x028000 bytes ends
    // exactly with $84:FFFF. A list at $84:FFFE then has one word to read before the image runs
    // out.
    small.size = 0x028000;
    SampleRom tiny(small);
    // The header is two words: the first is left 0 and the second, at F002, is the pointer to the
    // instruction list.
    tiny.PutWord(SnesAddress{0x84F000}, 0x0000);
    tiny.PutWord(SnesAddress{0x84F002}, 0xFFFE); // list at $84:FFFE, the image's last two bytes
    tiny.PutWord(SnesAddress{0x84FFFE}, 0x0000);
    const RomReader reader = RomReader::FromFileBytes(tiny.FileBytes(), tiny.RomBase());
    const PLMAnalysis a = AnalysePlmType(reader, 0xF000);
    EXPECT_EQ(a.ClassText, "Stnd");
    EXPECT_NE(a.Problem.find("past the end"), std::string::npos) << a.Problem;
}

// --- the window ---------------------------------------------------------------------------------

class PLMEditorWindow : public SampleProgramTest {
  protected:
    // Common start of the window tests: builds and opens the sample with the given options, then
    // selects the second entry of the room combo. The alert answer has to be in place before
    // opening, because the question comes up during the load. The function returns void because
    // the ASSERT macro at its end needs that.
    void Open(const SampleRomOptions& options = {}) {
        OpenSample({.options = options,
                    .beforeOpen = [this] { alerts_->Buttons[11] = AlertButton::OK; }}); // the PAL question
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1,
                     [this] { Main().MDBCombo_Click(); }); // the 3x2 room
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }

    // An editor of PLM `index` (the entries grow to hold it), as the level editor makes it but
    // for the level editor's part of scroll editing and the save station editor.
    std::unique_ptr<PLMForm> Form(int index = 0) {
        // The list is grown before the form exists, so the form finds an entry at its index even
        // when the room has fewer PLMs. Growing can move the entries, so a reference obtained from
        // Entry() earlier must not be used after this.
        auto& entries = State().Document.RoomInPlace().PLMs.Entries;
        if (static_cast<int>(entries.size()) <= index) entries.resize(static_cast<size_t>(index) + 1);
        PLMFormHost host;
        // Captured by value, as the host's callbacks are called long after this function and its
        // parameter are gone.
        host.PLMIndex = [index] { return index; };
        host.ShowAlert = [this](int alert) { Main().ShowAlert(alert, AlertMode::MayBeSuppressed); };
        // Records the station number instead of opening an editor, which lets a test check what
        // the button hands over without a second window.
        host.ShowSaveStationEditor = [this](int station) { stations_.push_back(station); };
        // The form has no parent, so the returned pointer is its sole owner. It is not shown yet:
        // tests that use the mouse or ask for isVisible() call show() first, the others work on
        // the hidden form.
        return std::make_unique<PLMForm>(State(), std::move(host), nullptr);
    }

    PLMEntry& Entry(int index = 0) {
        return State().Document.RoomInPlace().PLMs.Entries[static_cast<size_t>(index)];
    }
    // Puts a known PLM at `index`, growing the list if needed. The entry is reset first, so
    // nothing of the sample's own PLM, such as a second parameter, leaks into a test. Id uses NTSC
    // numbering while RomId is the number in the loaded image; on the PAL sample id $E000 gets
    // RomId $E006. Both must be set together.
    void SetEntry(uint16_t id, uint16_t parameter, int index = 0) {
        auto& entries = State().Document.RoomInPlace().PLMs.Entries;
        if (static_cast<int>(entries.size()) <= index) entries.resize(static_cast<size_t>(index) + 1);
        Entry(index) = PLMEntry{};
        Entry(index).Id = id;
        Entry(index).RomId = PLMIdToRom(id, State().Rom.IsPal);
        Entry(index).Parameter = parameter;
        Entry(index).X = 3;
        Entry(index).Y = 4;
    }
    fs::path Folder() const { return program_->State.Tables.Paths.PLMFolder; }
    // Reads the file from disk again at each call, so comparisons see what was really written and
    // not the image held in memory.
    std::vector<uint8_t> RomFile() const { return ReadFile(romPath_); }

    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    // Presses at the row's centre on the viewport, which is the widget that receives an item
    // view's mouse events. The rectangle is taken after scrolling, because it is relative to the
    // viewport and changes as the list scrolls.
    static void PressRow(QListWidget* list, int row) {
        list->scrollToItem(list->item(row)); // as the user brings the row into view first
        const QRect rect = list->visualItemRect(list->item(row));
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    static QStringList Rows(const QListWidget* list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    // Looks for a part of a line, so a test can name the fixed words of a message and leave out
    // details such as the system's error text.
    bool Logged(const std::string& part) const {
        for (const std::string& line : program_->State.Log.Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    // Opens the editor through a right click on PLM marker `index` and runs `drive` in it.
    void RightClickMarker(int index, const std::function<void(PLMForm&)>& drive) {
        LevelEditor& editor = Windows().LevelEditorWindow();
        editor.show();
        QLabel* marker = editor.PLMBox[static_cast<size_t>(index)];
        // A disabled marker would not react to the click, so this stops here rather than failing
        // later with a less clear count.
        ASSERT_TRUE(marker->isEnabled());
        int shown = 0;
        // The hook runs while the click on the marker is still being handled, so `drive` works
        // inside the open editor. It captures locals by reference, including `shown` and `drive`,
        // and therefore must not outlive this function.
        PLMForm::ShownHook() = [&](PLMForm& form) {
            ++shown;
            drive(form);
        };
        ::RightClickMarker(marker);
        // Cleared before the locals it refers to go away; a form shown later in the program would
        // otherwise call into a dead stack frame.
        PLMForm::ShownHook() = nullptr;
        // Exactly one call is required. Without this, a click that opened nothing would skip every
        // expectation inside `drive` and the test would still pass.
        EXPECT_EQ(shown, 1);
    }

    // Station numbers received from forms made by Form(). Forms opened from a marker get the level
    // editor's own host and leave this list alone.
    std::vector<int> stations_;
};

TEST_F(PLMEditorWindow, ListsFourDigitPicturesFrom8000AndABlankRow) {
    Open();
    // Two files that must not be listed, one with an id below 8000 and one with three digits, then
    // one that must be. Each stream is a temporary that closes at the end of its statement, so the
    // files are complete before the form reads the folder.
    std::ofstream(Folder() / "7FFF.gif") << "x";
    std::ofstream(Folder() / "abc.gif") << "x";
    std::ofstream(Folder() / "d0a1.GIF") << "x";
    SetEntry(kSamplePlmScroll, 0x8000);
    auto form = Form();
    // The sample's pictures, and the one added in lower case with an upper-case extension.
    EXPECT_EQ(Rows(form->PLMList), (QStringList{"$B63F", "$B703", "$C83E", "$C842", "$D0A1", "$EED7", " "}));
    EXPECT_EQ(form->PLMList->currentRow(), 1);
    EXPECT_EQ(form->windowTitle(), " PLM Editor - PLM Index $00");
    EXPECT_EQ(form->PLMType->text(), "B703");
    EXPECT_EQ(form->PLMVariable1->text(), "8000");
    EXPECT_EQ(form->PLMOffset[0]->text(), "00");
    EXPECT_EQ(form->PLMOffset[1]->text(), "01");
}

TEST_F(PLMEditorWindow, IdWithoutPictureSelectsNoRowAndShowsUnknownAndItsInfo) {
    Open();
    SetEntry(kSamplePlmDoor, 0x0000, 2);
    auto form = Form(2);
    EXPECT_EQ(form->windowTitle(), " PLM Editor - PLM Index $02");
    EXPECT_EQ(form->PLMList->currentRow(), -1);
    EXPECT_FALSE(form->PLMPreview->pixmap().isNull()) << "Unknown.gif";
    EXPECT_EQ(form->PLMInfoText1->toPlainText(), "[NO INFO FILE FOUND]");
    EXPECT_FALSE(fs::exists(Folder() / "E020.txt")) << "looking creates no file";
    // With an info file its text shows.
    std::ofstream(Folder() / "E020.txt", std::ios::binary) << "Door\r\nthree hits";
    form->show();
    Click(form->PLMInfoCommand1[1]);
    EXPECT_EQ(form->PLMInfoText1->toPlainText(), "Door\nthree hits");
}

TEST_F(PLMEditorWindow, BlankRowSelectsTheRowAbove) {
    Open();
    // Only the scroll PLM has a picture here.
    for (uint16_t id : {0xB63F, 0xC83E, 0xC842, 0xEED7})
        fs::remove(Folder() / (HexPad(id, 4) + ".gif"));
    // The door id has no picture, so the form opens with no row selected and row 0 below can come
    // only from the press on the blank row.
    SetEntry(kSamplePlmDoor, 0);
    auto form = Form();
    form->show();
    ASSERT_EQ(Rows(form->PLMList), (QStringList{"$B703", " "}));
    PressRow(form->PLMList, 1);
    EXPECT_EQ(form->PLMList->currentRow(), 0);
    EXPECT_EQ(form->PLMType->text(), "B703");
    // The form keeps the class text of the current PLM in the list's Tag, and the tests read it
    // there. The frame index goes with it: 0 for Stnd, 1 for Upgd, 4 for Scrl and 5 for Save.
    EXPECT_EQ(Tag(*form->PLMList), "Scrl");
    EXPECT_EQ(form->PLMTypeFrames->currentIndex(), 4);
}

TEST_F(PLMEditorWindow, TypedIdsShowTheirClassFrameAndArgument) {
    Open();
    SetEntry(kSamplePlmStandardFirst, 0);
    auto form = Form();
    form->show();
    const int opened = form->PLMList->currentRow(); // the row of the entry's own picture
    EXPECT_EQ(Tag(*form->PLMList), "Stnd");
    EXPECT_EQ(form->PLMTypeFrames->currentIndex(), 0);
    TypeInto(form->PLMType, "EED7");
    EXPECT_EQ(Tag(*form->PLMList), "Upgd");
    EXPECT_EQ(form->PLMTypeFrames->currentIndex(), 1);
    EXPECT_EQ(form->PLMUpgFlag->text(), "1234");
    EXPECT_EQ(form->PLMUpgradeLabel->text(), "Item Bitflag    Suit");
    TypeInto(form->PLMType, "B63F");
    EXPECT_EQ(form->PLMUpgFlag->text(), "ABCD");
    EXPECT_EQ(form->PLMUpgradeLabel->text(), "Item Bitflag    Beam");
    EXPECT_EQ(form->PLMUpgradeInfoLabel[0]->text(), "Bitflag Sets $09A6 - $09A8");
    TypeInto(form->PLMType, "e020"); // lower case is made upper case
    EXPECT_EQ(form->PLMType->text(), "E020");
    EXPECT_EQ(Tag(*form->PLMList), "Door");
    EXPECT_EQ(form->PLMDoorHits->text(), "03");
    EXPECT_EQ(form->PLMUpgFlag->text(), "ABCD") << "another class's box keeps its text";
    TypeInto(form->PLMType, "E030");
    EXPECT_EQ(form->PLMTypeFrames->currentIndex(), 5);
    EXPECT_EQ(form->PLMList->currentRow(), opened) << "typing leaves the selection";
    // The default box follows the id; ticking it sets the default.
    Click(form->DefaultCheck);
    // The preference is a signed 16-bit value, so $E030 is stored as -8144. Comparing it with the
    // plain 0xE030, which is 57392, would fail.
    EXPECT_EQ(State().Preferences.Stored.DefaultPLMId, static_cast<int16_t>(0xE030));
    TypeInto(form->PLMType, "E010");
    EXPECT_FALSE(form->DefaultCheck->isChecked());
    EXPECT_EQ(form->PLMExpValue->text(), "0010");
    TypeInto(form->PLMType, "E030");
    EXPECT_TRUE(form->DefaultCheck->isChecked());
}

// For each class with an argument, compares the whole ROM file before and after the patch, so a
// stray byte anywhere shows up. The expected image is the old file with the new bytes copied in:
// for the upgrade, "1357" becomes 57 13 at list start + 257.
TEST_F(PLMEditorWindow, SavePLMInstructionsPatchesExactlyTheScannedBytes) {
    Open();
    const SampleRom& rom = *rom_;
    struct Patch {
        uint16_t Id;
        // A function that finds the box instead of a pointer to it, because the table is built
        // before any form exists and a new form is made in each round.
        QLineEdit* (*Box)(PLMForm&);
        const char* Text;
        std::vector<uint8_t> Bytes;
        int Offset;
        // Differs from Text where the form pads the number: a typed "7" is stored as 07 and comes
        // back as "07".
        const char* Reopened; // the box when the editor is opened again
    };
    const std::vector<Patch> patches = {
        {kSamplePlmLastPosition, [](PLMForm& f) { return f.PLMUpgFlag; }, "1357", {0x57, 0x13}, 257, "1357"},
        {kSamplePlmExpansion, [](PLMForm& f) { return f.PLMExpValue; }, "0A0B", {0x0B, 0x0A}, 2, "0A0B"},
        {kSamplePlmDoor, [](PLMForm& f) { return f.PLMDoorHits; }, "7", {0x07}, 2, "07"},
    };
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.Id);
        SetEntry(p.Id, 0);
        auto form = Form();
        form->show();
        // Saving the shown argument unchanged leaves the file as it was.
        std::vector<uint8_t> expected = RomFile();
        // There are several such buttons, on the pages of the stacked frames. The visible one
        // belongs to the class shown, so the loop needs no index per class.
        for (QPushButton* button : form->SavePLMData)
            if (button->isVisible()) Click(button);
        EXPECT_EQ(RomFile(), expected);
        TypeInto(p.Box(*form), p.Text);
        for (QPushButton* button : form->SavePLMData)
            if (button->isVisible()) Click(button);
        // Place in the file of the first argument byte: the list start in this image plus the same
        // offset the scan table expects for this PLM.
        const int64_t at = SamplePlmListPc(rom, p.Id) + p.Offset;
        std::copy(p.Bytes.begin(), p.Bytes.end(), expected.begin() + at);
        EXPECT_EQ(RomFile(), expected);
        Click(form->CancelPLM);
        EXPECT_EQ(RomFile(), expected) << "Cancel does not undo the patch";
        EXPECT_EQ(Entry().Id, p.Id);
        // A fresh form is made, so the text must come from a new scan of the ROM and not from a
        // box that kept what was typed.
        EXPECT_EQ(p.Box(*Form())->text(), p.Reopened) << "read again from the ROM";
    }
    // A standard PLM has nothing to patch.
    const PLMPatchResult none = PatchPlmInstruction(State().Rom, kSamplePlmStandardFirst, "Stnd", {1, 2, 3});
    EXPECT_FALSE(none.Written);
    // Only the argument of the class shown is patched: a door list is not patched as an upgrade.
    const std::vector<uint8_t> before = RomFile();
    // The class passed in is compared with the one found by scanning. Here the list scans as Door
    // while Upgd is asked for; writing anyway would put a two-byte flag over a one-byte hit count
    // and the byte behind it.
    const PLMPatchResult other = PatchPlmInstruction(State().Rom, kSamplePlmDoor, "Upgd", {1, 2, 3});
    EXPECT_FALSE(other.Written);
    EXPECT_EQ(other.Message,
              "PLM instructions not saved: the list's first argument is of the class Door, not Upgd");
    EXPECT_EQ(RomFile(), before);
}

// The same PLM gives Upgd with flag 1234 in the default layout. Here the class stays empty and the
// three argument boxes hold zeros, so nothing read from the header is shown.
TEST_F(PLMEditorWindow, TheOtherLayoutSetsNoClassAndShowsTheScrollFrame) {
    SampleRomOptions options;
    options.variantLayout = true;
    Open(options);
    SetEntry(kSamplePlmSkipUpgrade, 0);
    auto form = Form();
    EXPECT_EQ(Tag(*form->PLMList), "");
    EXPECT_EQ(form->PLMTypeFrames->currentIndex(), 4);
    EXPECT_EQ(form->PLMUpgFlag->text(), "0000");
    EXPECT_EQ(form->PLMDoorHits->text(), "00");
    EXPECT_EQ(form->PLMExpValue->text(), "0000");
}

TEST_F(PLMEditorWindow, PalImageScansTheHeaderAtTheImagesId) {
    SampleRomOptions options;
    options.pal = true;
    Open(options);
    SetEntry(kSamplePlmLastPosition, 0);
    // Guards the rest of the test: if the two numberings gave the same id, a form that forgot the
    // conversion would pass as well.
    ASSERT_EQ(Entry().RomId, kSamplePlmLastPosition + 6);
    auto form = Form();
    EXPECT_EQ(form->PLMType->text(), "E000") << "shown in NTSC numbering";
    EXPECT_EQ(Tag(*form->PLMList), "Upgd");
    EXPECT_EQ(form->PLMUpgFlag->text(), "BEEF");
    // A typed id is converted too.
    TypeInto(form->PLMType, "E020");
    EXPECT_EQ(Tag(*form->PLMList), "Door");
    // And the patch writes there.
    std::vector<uint8_t> expected = RomFile();
    TypeInto(form->PLMDoorHits, "09");
    // Called directly because this form is not shown, so there is no visible button to look for.
    form->SavePLMData_Click(0);
    expected[static_cast<size_t>(SamplePlmListPc(*rom_, kSamplePlmDoor) + 2)] = 0x09;
    EXPECT_EQ(RomFile(), expected);
}

TEST_F(PLMEditorWindow, SaveStoresIdAndParametersAndCancelStoresNothing) {
    Open();
    SetEntry(kSamplePlmDoor, 0x0012);
    // Sets the baseline that RoomHoldsEdits compares with. Without it, SetEntry's own change would
    // count as an edit and the check after the untouched save would fail.
    TakeRoomAsRead(State()); // the entry as set counts as read
    {
        auto form = Form();
        form->show();
        Click(form->SavePLM);
        EXPECT_EQ(Entry().Id, kSamplePlmDoor);
        EXPECT_FALSE(RoomHoldsEdits(State())) << "no edit, no change";
    }
    {
        auto form = Form();
        EXPECT_EQ(form->PLMInfoLabel0->text(), "Main PLM Variable");
        // isHidden() asks for the box's own state. isVisible() would be false here in any case,
        // because this form has not been shown.
        EXPECT_TRUE(form->PLMVariable2->isHidden());
        TypeInto(form->PLMType, "E030");
        TypeInto(form->PLMVariable1, "1203");
        Click(form->CancelPLM);
        EXPECT_EQ(Entry().Id, kSamplePlmDoor);
        EXPECT_EQ(Entry().Parameter, 0x0012);
    }
    // Given a value on purpose, so that the 0 expected after the save proves that it was
    // overwritten and not merely left alone.
    Entry().Parameter2 = 0x4444;
    auto form = Form();
    form->show();
    TypeInto(form->PLMType, "E030");
    TypeInto(form->PLMVariable1, "ABCD");
    Click(form->SavePLM);
    EXPECT_EQ(Entry().Id, 0xE030);
    EXPECT_EQ(Entry().Parameter, 0xABCD);
    EXPECT_EQ(Entry().Parameter2, 0) << "6-byte entries store parameter 2 as 0";
    EXPECT_EQ(Entry().X, 3);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// Edit the room's own PLM, save, Save Room, open it again: the whole file differs from the
// original only in the edited parameter's bytes.
TEST_F(PLMEditorWindow, EditSaveSaveRoomAndReopenChangesOnlyTheEditedField) {
    // Uses the PLM that the sample room really holds instead of SetEntry, since the comparison
    // needs the file and the room to agree before the edit.
    Open();
    ASSERT_FALSE(State().Document.Room().PLMs.Entries.empty());
    const std::vector<uint8_t> before = RomFile();
    {
        auto form = Form();
        form->show();
        TypeInto(form->PLMVariable1, "4321");
        Click(form->SavePLM);
    }
    State().Housekeeping.SaveGraceTicks = 0;
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    EXPECT_EQ(Form()->PLMVariable1->text(), "4321");
    std::vector<uint8_t> expected = before;
    // Index in the file of the first entry's parameter, which starts four bytes into the entry.
    // The -1 makes the sum count from zero, as the vector does. The typed 4321 is then expected as
    // 21 43.
    const int64_t at = State().Rom.RomBase - 1 + State().Document.Room().PLMs.ListOffset + 4;
    expected[static_cast<size_t>(at)] = 0x21;
    expected[static_cast<size_t>(at + 1)] = 0x43;
    EXPECT_EQ(RomFile(), expected);
}

TEST_F(PLMEditorWindow, EightByteEntriesShowAndStoreTheSecondParameter) {
    SampleRomOptions options;
    // Switches the sample to the longer entries. The same form then shows the second box and a
    // label for both, where the 6-byte layout hides the box and stores 0.
    options.flagByte = kLongPLMEntriesFlag;
    Open(options);
    SetEntry(kSamplePlmDoor, 0x0012);
    Entry().Parameter2 = 0x0456;
    auto form = Form();
    form->show();
    EXPECT_EQ(form->PLMInfoLabel0->text(), "                Variables");
    EXPECT_TRUE(form->PLMVariable2->isVisible());
    EXPECT_EQ(form->PLMVariable2->text(), "0456");
    TypeInto(form->PLMVariable2, "0789");
    Click(form->SavePLM);
    EXPECT_EQ(Entry().Parameter2, 0x0789);
}

TEST_F(PLMEditorWindow, SaveOffsetRewritesTheIdsLinesOnly) {
    Open();
    const fs::path file = Folder() / "plm_offset.txt";
    // Written in binary so that the CR LF pairs reach the disk as they stand; the comparison below
    // also checks that the rewrite keeps them. B703 appears twice with different offsets, and both
    // lines are expected to take the new pair.
    std::ofstream(file, std::ios::binary) << "C842 01 02\r\nB703 00 01\r\nB703 04 04\r\n";
    SetEntry(kSamplePlmScroll, 0x8000);
    auto form = Form();
    form->show();
    EXPECT_EQ(form->PLMOffset[0]->text(), "00");
    EXPECT_EQ(form->PLMOffset[1]->text(), "01");
    TypeInto(form->PLMOffset[0], "02");
    TypeInto(form->PLMOffset[1], "03");
    Click(form->SavePLMOffset);
    EXPECT_EQ(ReadFile(file), ToBytes("C842 01 02\r\nB703 02 03\r\nB703 02 03\r\n"));
    // An id without a line adds none.
    TypeInto(form->PLMType, "E020");
    TypeInto(form->PLMOffset[0], "05");
    Click(form->SavePLMOffset);
    EXPECT_EQ(ReadFile(file), ToBytes("C842 01 02\r\nB703 02 03\r\nB703 02 03\r\n"));
    // No working copy may be left beside the file after a save.
    EXPECT_FALSE(fs::exists(file.string() + ".new"));
    // A file that cannot be replaced stays as it was.
    fs::remove(file);
    // A directory with the file's name makes the replacement fail on any platform, without
    // touching permissions. The failure has to end up in the log and leave what is there in place.
    fs::create_directory(file);
    Click(form->SavePLMOffset);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(Logged("PLM offsets not saved"));
}

TEST_F(PLMEditorWindow, SaveStationButtonHandsTheLowByteAndStoresNothing) {
    Open();
    SetEntry(kSamplePlmSave, 0x0000);
    auto form = Form();
    form->show();
    EXPECT_EQ(form->PLMTypeFrames->currentIndex(), 5);
    TypeInto(form->PLMVariable1, "1203");
    Click(form->EditPLMSave);
    // The low byte of the typed 1203 is 03, so station 3 is handed over. It comes from the box and
    // not from the entry, whose parameter is still 0.
    EXPECT_EQ(stations_, (std::vector<int>{3}));
    EXPECT_EQ(Entry().Parameter, 0x0000) << "the entry is not stored";
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}

TEST_F(PLMEditorWindow, ScrollPointerBelow8000GivesAlert14Only) {
    Open();
    // The highest value that is refused, one below the 8000 where a bank's ROM area starts.
    SetEntry(kSamplePlmScroll, 0x7FFF);
    auto form = Form();
    form->show();
    const std::vector<uint8_t> before = State().Document.Room().Scrolls.ScrollPLMChanges;
    Click(form->EditPLMScroll);
    EXPECT_EQ(alerts_->Asked, (std::vector<int>{14}));
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(State().Document.Room().Scrolls.ScrollPLMChanges, before);
    TypeInto(form->PLMVariable1, "812");
    Click(form->EditPLMScroll);
    EXPECT_EQ(alerts_->Count(14), 2) << "fewer than four digits";
}

// The whole way from the marker: the changes are read, the level editor shows its 8-pixel view
// in scroll-PLM mode, the entry is stored and the window closes.
TEST_F(PLMEditorWindow, ScrollDataFromTheMarkerEntersScrollPlmEditing) {
    Open();
    // The test edits marker 1 and expects a change on screen 3, so it needs at least two PLMs and
    // four screens.
    ASSERT_GE(State().Document.Room().PLMs.Entries.size(), 2u);
    ASSERT_GE(State().Document.Room().Scrolls.ScrollPLMChanges.size(), 4u);
    SetEntry(kSamplePlmScroll, 0x1111, 1);
    // Fills every screen with a leftover value that the list does not give. Screens the list does
    // not name must come out as 0, which shows that the old changes are cleared before the new
    // ones are read.
    State().Document.RoomInPlace().Scrolls.ScrollPLMChanges.assign(
        State().Document.RoomInPlace().Scrolls.ScrollPLMChanges.size(), 5);
    const size_t screens = State().Document.Room().Scrolls.ScrollPLMChanges.size();
    RightClickMarker(1, [&](PLMForm& form) {
        EXPECT_EQ(form.windowTitle(), " PLM Editor - PLM Index $01");
        TypeInto(form.PLMVariable1, "F800");
        Click(form.EditPLMScroll);
    });
    EXPECT_EQ(alerts_->Asked, (std::vector<int>{13}));
    std::vector<uint8_t> expected(screens, 0);
    expected[1] = 3; // value 2 held as 3
    expected[3] = 1;
    EXPECT_EQ(State().Document.Room().Scrolls.ScrollPLMChanges, expected);
    EXPECT_EQ(State().RoomSaving.ScrollPLM.ScrollPLMDataPointer, (ScrollPLMPointer{0xF800, 0x8F}));
    EXPECT_EQ(Entry(1).Parameter, 0xF800);
    EXPECT_EQ(State().Geometry.TileSize, 8);
    EXPECT_TRUE(State().Geometry.ScrollPLMEditMode);
    EXPECT_TRUE(Windows().LevelEditorWindow().windowTitle().startsWith(" Level Editor - Editing Scroll PLM"));
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<PLMForm*>(w) && w->isVisible());

    // Again from the 8-pixel view, at a list that starts with its end byte: every change clears.
    State().Geometry.ScrollPLMEditMode = false;
    RightClickMarker(1, [&](PLMForm& form) {
        TypeInto(form.PLMVariable1, "F804");
        Click(form.EditPLMScroll);
    });
    EXPECT_EQ(State().Document.Room().Scrolls.ScrollPLMChanges, std::vector<uint8_t>(screens, 0));
    EXPECT_TRUE(State().Geometry.ScrollPLMEditMode) << "entered also from the 8-pixel view";
}

TEST_F(PLMEditorWindow, SaveStationFromTheMarkerOpensTheStationEditorModally) {
    Open();
    // The low byte of 1203 picks station 3, and the PLM set at index 1 carries the same 3 in its
    // parameter. Its position, 23 and 15, is what the station's words are computed from further
    // down.
    SetEntry(kSamplePlmSave, 0x1203, 0);
    // The room's save-station PLM whose place the station takes.
    SetEntry(kSaveStationPlmId, 0x0003, 1);
    Entry(1).X = 0x23;
    Entry(1).Y = 0x15;
    // Ctrl+L remembered no door: the search scans for one into the room.
    State().EditorKeys.PickedDoorOffset = 0;
    const std::vector<uint8_t> before = RomFile();
    int shown = -1;
    bool plmButton = false;
    bool modal = false;
    // Drives the station editor while the click in the PLM editor is still being handled. The door
    // search comes before reading the PLM, since the expected words are built from both the door
    // it picks and the PLM's place. The state is copied into locals because the editor is gone
    // when they are checked.
    SaveEditorShownHook() = [&](SaveEditor& ed) {
        shown = ed.SaveIndex->currentIndex();
        plmButton = ed.PlmButtonShown();
        modal = ed.isModal();
        ed.SaveDoorSearch->click();
        ed.ReadPLMSave->click();
        ed.SaveCancel[0]->click();
        ed.SaveCancel[1]->click();
    };
    // This form has the level editor's host, so the button opens the real station editor and
    // stations_ is not involved.
    RightClickMarker(0, [&](PLMForm& form) { Click(form.EditPLMSave); });
    SaveEditorShownHook() = nullptr;
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(plmButton);
    EXPECT_TRUE(modal);
    EXPECT_EQ(Entry().Parameter, 0x1203);
    // The offset was set to 0 above, so any other value shows that the search found a door. The
    // expected words below depend on it.
    ASSERT_NE(State().EditorKeys.PickedDoorOffset, 0);

    // The 14 bytes of station 3 of the room's area, and nothing else.
    const uint16_t room = static_cast<uint16_t>(
        HexValue(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().right(4).toStdString()));
    const StationWords words =
        StationFromPlm(room, 0x23, 0x15, DoorAddress(State().EditorKeys.PickedDoorOffset));
    // A station takes 14 bytes, so station 3 starts 42 bytes into the list of the area chosen in
    // the region combo.
    const int64_t entry =
        SampleStationListPc(Drive(Main()).Find<QComboBox>("RegionCombo1")->currentIndex()) + 14 * 3;
    std::vector<uint8_t> expected = before;
    // Writes the words low byte first, as the ROM holds them: 0x1234 would give 34 at the even
    // place and 12 after it. The rest of the file must equal the copy taken before the click.
    for (int k = 0; k < kStationWords; ++k) {
        expected[static_cast<size_t>(entry + 2 * k)] = static_cast<uint8_t>(words[k] & 0xFF);
        expected[static_cast<size_t>(entry + 2 * k + 1)] = static_cast<uint8_t>(words[k] >> 8);
    }
    EXPECT_EQ(RomFile(), expected);
}

} // namespace
