// The enemy editor window: opening, the species list and box, the population entry with its
// property boxes, the info text, Save and Cancel, and the way from the level editor's marker.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <thread>

#include "core/outside_programs.h"
#include "core/twips.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "marker_clicks.h"
#include "species_form_fixture.h"
#include "support/main_window_driver.h"
#include "widgets/control_habits.h"
#include <QAction>
#include <QComboBox>

namespace fs = std::filesystem;

namespace {

// Adds the folder of species pictures and info texts to the fixture. The tests change the
// population entry or that folder before they call Form, because the editor fills its boxes while
// it opens.
class SpeciesFormWindow : public SpeciesFormTest {
  protected:
    fs::path Enemies() const { return State().Tables.Paths.EnemiesFolder; }
};

// The address in the caption grows by $40 for each enemy: $0F78 + 3 * $40 = $1038 and $0F78 + 31 *
// $40 = $1738. The labels are fixed distances from it, the first $0E: $1038 + $0E = $1046.
TEST_F(SpeciesFormWindow, CaptionAndRamLabelsFollowTheEnemyIndex) {
    Open();
    // Form grows the entries to hold the index, so the test doesn't depend on how many enemies the
    // room has.
    auto form = Form(3);
    EXPECT_EQ(form->windowTitle(), " Enemy Editor - Enemy Index $03  (Enemy Data $7E1038)");
    QStringList labels;
    for (QLabel* label : form->EAddrLabel)
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"[$1046]", "[$1048]", "[$1052]", "[$1074]", "[$1076]"}));
    auto last = Form(31);
    EXPECT_EQ(last->windowTitle(), " Enemy Editor - Enemy Index $1F  (Enemy Data $7E1738)");
    EXPECT_EQ(last->EAddrLabel[0]->text(), "[$1746]");
}

TEST_F(SpeciesFormWindow, SpeciesListHoldsFourDigitIdsFrom8000AndABlankRow) {
    Open();
    // The sample folder: unknown.gif, a picture of each sample species (f353.gif in lower case),
    // 7FFF.gif and notes.gif.
    auto form = Form();
    // 7FFF.gif is left out as below $8000, and unknown.gif and notes.gif because their names are
    // no ids. The blank row comes last.
    EXPECT_EQ(Rows(form->SpeciesList), (QStringList{"$CEBF", "$D93F", "$DCFF", "$E2BF", "$F353", " "}));
}

TEST_F(SpeciesFormWindow, SpeciesWithoutPictureSelectsNoRowAndStillFillsTheBoxes) {
    Open();
    // A species with its record but no picture.
    std::filesystem::remove(folder_->FilePath("Enemies/CEBF.gif"));
    Entry().Species = 0xCEBF;
    Entry().Special = 0xA000;
    Entry().Orientation = 0x0003;
    auto form = Form();
    // Without a picture there is no row to select, so the load can't depend on a row change. The
    // boxes below must be filled all the same, from the entry and from the species record.
    EXPECT_EQ(form->SpeciesList->currentRow(), -1);
    EXPECT_EQ(form->EnemySpecies->text(), "CEBF");
    EXPECT_EQ(form->EnemyOrientation->text(), "0003");
    EXPECT_EQ(form->EnemySpecial->text(), "A000");
    EXPECT_EQ(form->Field(kFieldGfxSize)->text(), "0400");
    EXPECT_EQ(form->Field(kFieldPalette)->text(), "0120");
    EXPECT_EQ(form->EnemyName2->text(), "SAMPLENAME");
    // The load happens once even though no row was selected.
    EXPECT_EQ(form->SpeciesLoadCount, 1);
    EXPECT_FALSE(form->SpeciesPreview->pixmap().isNull()) << "the unknown picture";
}

TEST_F(SpeciesFormWindow, PictureRowIsSelectedAndTheBlankRowLoadsTheLastSpeciesOnce) {
    Open();
    Entry().Species = kSampleF353;
    auto form = Form();
    // $F353 is the last picture row, just above the blank one.
    const int f353Row = form->SpeciesList->count() - 2;
    // The rows below are counted from this one, so the test stops if the list is not laid out as
    // expected.
    ASSERT_EQ(form->SpeciesList->item(f353Row)->text(), "$F353");
    EXPECT_EQ(form->SpeciesList->currentRow(), f353Row);
    EXPECT_EQ(form->SpeciesLoadCount, 1) << "opening loads the species once";
    // Moves both the entry and the box to another species, so that F353 in the box later can only
    // come from the press.
    Entry().Species = 0xCEBF;
    SetText(*form->EnemySpecies, "CEBF", [&] { form->EnemySpecies_Change(); });
    // Starts the count again, leaving out the loads made by opening and by the text change.
    form->SpeciesLoadCount = 0;
    // The press lands on the blank row and the selection moves back up to $F353. That second row
    // change must not load the species again, so the count stays at 1.
    PressRow(form->SpeciesList, f353Row + 1);
    EXPECT_EQ(form->SpeciesList->currentRow(), f353Row);
    EXPECT_EQ(form->EnemySpecies->text(), "F353");
    EXPECT_EQ(form->SpeciesLoadCount, 1);
    // A press on the selected row loads it again.
    PressRow(form->SpeciesList, f353Row);
    EXPECT_EQ(form->SpeciesLoadCount, 2);
}

struct SpecialCase {
    const char* Start;
    int Box;    // -1: no click
    bool Check; // the box's state after the click
    const char* Word;
    // The expected state of the boxes, in the order of SpecialCheck1.
    std::array<bool, 6> Boxes;
};

TEST_F(SpeciesFormWindow, SpecialBoxesFollowTheWordAndSetItsBits) {
    Open();
    auto form = Form();
    // The cases show three of the bits: box 0 is $4000 ($2000 becomes $6000), box 1 is $8000
    // ($8100 becomes $0100) and box 2 is $0100. The $2000 bit has none of these boxes and must
    // survive a click. With two digits, "20", the word is incomplete: the boxes stay clear and a
    // click changes nothing.
    const SpecialCase cases[] = {
        {"A000", -1, false, "A000", {false, true, false, false, false, false}},
        {"2000", 0, true, "6000", {true, false, false, false, false, false}},
        {"8100", 1, false, "0100", {false, false, true, false, false, false}},
        {"20", 0, true, "20", {false, false, false, false, false, false}},
    };
    for (const SpecialCase& c : cases) {
        TypeInto(form->EnemySpecial, c.Start);
        // The click comes after the typing, so it acts on boxes that already follow the start
        // word.
        if (c.Box >= 0) Click(form->SpecialCheck1[static_cast<size_t>(c.Box)]);
        EXPECT_EQ(form->EnemySpecial->text(), c.Word) << c.Start;
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(form->SpecialCheck1[i]->isChecked(), c.Boxes[i]) << c.Start << " " << i;
    }
    // Two more digits bring the boxes back in step.
    QTest::keyClicks(form->EnemySpecial, "40");
    EXPECT_EQ(form->EnemySpecial->text(), "2040");
    TypeInto(form->EnemySpecial, "8000");
    EXPECT_TRUE(form->SpecialCheck1[1]->isChecked());
    // The graphics boxes likewise.
    TypeInto(form->EnemyGraphics1, "0000");
    Click(form->GraphicCheck1[1]);
    // Box 1 of the graphics word is the $0004 bit.
    EXPECT_EQ(form->EnemyGraphics1->text(), "0004");
    TypeInto(form->EnemyGraphics1, "00");
    Click(form->GraphicCheck1[0]);
    // As with the other word, a click on a box does not complete or change a text of two digits.
    EXPECT_EQ(form->EnemyGraphics1->text(), "00");
}

TEST_F(SpeciesFormWindow, SaveStoresTheLastLoadedSpeciesAndCancelLeavesTheEntry) {
    Open();
    Entry().Species = kSampleF353;
    // A copy, not a reference, so it keeps the values from before either window.
    const EnemyPopulationEntry before = Entry();
    {
        auto form = Form();
        TypeInto(form->EnemySpeed, "12");
        TypeInto(form->EnemyOrientation, "0003");
        Click(form->cmdCancelEnemy);
        // Cancel must drop all that was typed; comparing the whole entry also catches fields the
        // test did not touch.
        EXPECT_EQ(Entry(), before);
    }
    auto form = Form();
    // Two digits name no species, so none is loaded and the last loaded one, $F353, is what Save
    // stores.
    TypeInto(form->EnemySpecies, "F3");
    TypeInto(form->EnemySpeed, "12");
    // An empty box is stored as 0, and the short "12" above as $12.
    TypeInto(form->EnemySpeed2, "");
    Click(form->cmdSaveEnemy);
    EXPECT_EQ(Entry().Species, kSampleF353);
    EXPECT_EQ(Entry().Speed, 0x12);
    EXPECT_EQ(Entry().Speed2, 0);
    EXPECT_EQ(Entry().X, before.X);
}

// The entry waits in memory for Save Room: a Save that changed it marks the room changed, so
// choosing another room asks first and Cancel keeps the room with the edit.
TEST_F(SpeciesFormWindow, SaveThatChangesTheEntryMarksTheRoomChanged) {
    Open();
    // The temporary window lives until the end of this statement, long enough for the click to be
    // handled.
    Click(Form()->cmdSaveEnemy);
    EXPECT_FALSE(RoomHoldsEdits(State())) << "no edit, no change";
    {
        auto form = Form();
        TypeInto(form->EnemySpeed, "0042");
        Click(form->cmdSaveEnemy);
    }
    EXPECT_TRUE(RoomHoldsEdits(State()));
    // Triggering the action toggles it, so it is triggered only when unchecked; otherwise this
    // would switch the question off.
    if (!Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked())
        Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger(); // "Check Unsaved Changes"
    const int64_t room = State().Document.Room().Room.Choice.Room;
    alerts_->Buttons[9] = AlertButton::Cancel; // "save the room's changes?"
    // Forgets the questions asked so far, so that the count below belongs to the room change
    // alone.
    alerts_->Asked.clear();
    QTest::keyClick(Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Up); // the room above in the list
    EXPECT_EQ(alerts_->Count(9), 1);
    // The test must stop if the room did change, because Entry reads from whichever room is open.
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, room);
    EXPECT_EQ(Entry().Speed, 0x42);
}

TEST_F(SpeciesFormWindow, PastedTextIsHeldToHexCharacters) {
    Open();
    auto form = Form();
    // Emptied first, so that the box then holds nothing but what the paste left in it.
    form->EnemySpecies->clear();
    QApplication::clipboard()->setText("../x");
    form->EnemySpecies->paste();
    // The slash and the x are dropped while the dots stay.
    EXPECT_EQ(form->EnemySpecies->text(), "..");
    form->EnemyInfoText1->setPlainText("info");
    Click(form->EnemyInfoCommand1[0]);
    // The box text becomes the file name: ".." plus ".txt" gives "...txt" inside the folder. With
    // the slash kept, "../x" would have led to x.txt in the folder above.
    EXPECT_TRUE(fs::exists(Enemies() / "...txt"));
    EXPECT_FALSE(fs::exists(Enemies().parent_path() / "x.txt"));
    // The info text takes any key.
    form->EnemyInfoText1->clear();
    QTest::keyClicks(form->EnemyInfoText1, "zq/");
    EXPECT_EQ(form->EnemyInfoText1->toPlainText(), "zq/");
}

TEST_F(SpeciesFormWindow, InfoTextSavesLoadsAndOpensInTheTextEditor) {
    Open();
    Entry().Species = kSampleF353;
    auto form = Form();
    EXPECT_EQ(form->EnemyInfoText1->toPlainText(), "[NO INFO FILE FOUND]");
    EXPECT_FALSE(fs::exists(Enemies() / "F353.txt")) << "a load leaves no file behind";

    form->EnemyInfoText1->setPlainText("line one\nline two");
    Click(form->EnemyInfoCommand1[0]);
    const std::vector<uint8_t> saved = ReadFile(Enemies() / "F353.txt");
    // Lines are stored with CR LF, and the last line gets an ending too although the text had
    // none.
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "line one\r\nline two\r\n");
    form->EnemyInfoText1->clear();
    Click(form->EnemyInfoCommand1[1]);
    // Loading turns CR LF back into a plain newline and keeps the final one, so the text comes
    // back one newline longer than it was typed.
    EXPECT_EQ(form->EnemyInfoText1->toPlainText(), "line one\nline two\n");

    // Edit: the stub editor gets the path; a missing file is left empty, and the next load
    // removes it.
    TempFolder work;
    const fs::path record = work / "args.txt";
    const fs::path stub = work / "editor.sh";
    // The stub writes its arguments to a .part file and then renames it. The loop below waits for
    // the final name, so it can't read a half-written record.
    std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" << record.string() << ".part\"\nmv \""
                        << record.string() << ".part\" \"" << record.string() << "\"\n";
    // The script needs the execute permission to be started as a program.
    fs::permissions(stub, fs::perms::owner_all);
    ASSERT_TRUE(WriteTextEditorSetting(stub.string()));
    TypeInto(form->EnemySpecies, "CEBF");
    Click(form->EnemyInfoCommand1[2]);
    // The editor is a separate process, so its record appears some time after the click. The wait
    // is at most 200 * 20 ms, 4 seconds.
    for (int i = 0; i < 200 && !fs::exists(record); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const std::vector<uint8_t> args = ReadFile(record);
    // The stub prints one line per argument, so this also proves that the path arrived as a single
    // argument.
    EXPECT_EQ(std::string(args.begin(), args.end()), (Enemies() / "CEBF.txt").string() + "\n");
    EXPECT_TRUE(fs::exists(Enemies() / "CEBF.txt"));
    EXPECT_EQ(fs::file_size(Enemies() / "CEBF.txt"), 0u);
    // Going to another species and back makes CEBF load again; its empty info file must be gone
    // afterwards.
    TypeInto(form->EnemySpecies, "F353");
    TypeInto(form->EnemySpecies, "CEBF");
    EXPECT_FALSE(fs::exists(Enemies() / "CEBF.txt"));
}

TEST_F(SpeciesFormWindow, UseAsDefaultFollowsTheDefaultSpecies) {
    Open();
    // The preference is a signed 16-bit number, so $F353 is held as -3245. The checks below cast
    // it back to uint16_t before they compare.
    State().Preferences.Stored.DefaultSpeciesId = static_cast<int16_t>(kSampleF353);
    Entry().Species = kSampleF353;
    auto form = Form();
    EXPECT_TRUE(form->DefaultCheck->isChecked());
    // Clearing the box does not clear the preference: $F353 stays the default until the box is
    // checked for another species.
    Click(form->DefaultCheck);
    EXPECT_FALSE(form->DefaultCheck->isChecked());
    EXPECT_EQ(static_cast<uint16_t>(State().Preferences.Stored.DefaultSpeciesId), kSampleF353);
    TypeInto(form->EnemySpecies, "CEBF");
    EXPECT_FALSE(form->DefaultCheck->isChecked());
    Click(form->DefaultCheck);
    EXPECT_EQ(static_cast<uint16_t>(State().Preferences.Stored.DefaultSpeciesId), 0xCEBF);
}

TEST_F(SpeciesFormWindow, ImageMarksChooseListHeightsAndWeaponRows) {
    Open();
    {
        auto form = Form();
        EXPECT_EQ(form->GfxSetCapacity, 4);
        // Both heights come to 16 pixels a row plus 4: 4 * 16 + 4 = 68, and 6 * 16 + 4 = 100 for
        // the larger sets.
        EXPECT_EQ(form->AllowedSpecies->height(), 68);
        EXPECT_EQ(form->EnemyWeaknessType->count(), 22);
    }
    // The program goes before the folder that holds its files, and both go before Open starts on a
    // changed image.
    program_.reset();
    folder_.reset();
    Open({}, [](SampleRom& rom) {
        SetSampleSixEntrySets(rom);
        SetSampleExtendedWeaponRows(rom);
    });
    auto form = Form();
    EXPECT_EQ(form->GfxSetCapacity, 6);
    EXPECT_EQ(form->AllowedSpecies->height(), 100);
    EXPECT_EQ(form->AllowedSpeciesCounter->height(), 100);
    ASSERT_EQ(form->EnemyWeaknessType->count(), 26);
    // With the extended rows, row 12 is no longer "Missiles". The four standard rows from 12 to 15
    // are found again at 22 to 25.
    EXPECT_EQ(form->EnemyWeaknessType->itemText(12), "Splitter / Plasma");
    EXPECT_EQ(form->EnemyWeaknessType->itemText(22), "Missiles");
    EXPECT_EQ(form->EnemyWeaknessType->itemText(25), "Power Bombs");
}

TEST_F(SpeciesFormWindow, PlaceIsKeptWhateverClosesTheWindow) {
    Open();
    auto form = Form();
    form->show();
    form->move(40, 60);
    // Enter in a box is the box's: no button takes it.
    QTest::keyClick(form->EnemySpeed, Qt::Key_Return);
    // Return must not press a default button, which would have closed the window here.
    EXPECT_TRUE(form->isVisible());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    const WindowEdges& kept = State().Preferences.Stored.WindowPositions[kSlotEnemyWindow];
    // Places are kept in twips, 15 to a pixel, and measured without the window frame: a client
    // area at x = 40 is kept as 600.
    EXPECT_EQ(kept.Left, form->geometry().x() * 15);
    EXPECT_EQ(kept.Top, form->geometry().y() * 15);
    // Cleared so that the check after Cancel can't pass on the place kept by Escape.
    State().Preferences.Stored.WindowPositions[kSlotEnemyWindow] = {};
    auto again = Form();
    Click(again->cmdCancelEnemy);
    EXPECT_EQ(State().Preferences.Stored.WindowPositions[kSlotEnemyWindow].Left, again->geometry().x() * 15);
}

// The whole way: a right click on an enemy marker of the room opens the editor, the
// orientation is changed and saved, and the population entry holds it.
TEST_F(SpeciesFormWindow, RightClickOnAMarkerEditsThePopulationEntry) {
    Open();
    LevelEditor& editor = Windows().LevelEditorWindow();
    editor.show();
    QLabel* marker = editor.EnemyBox[1];
    ASSERT_TRUE(marker->isEnabled());
    const EnemyPopulationEntry before = Entry(1);
    int shown = 0;
    // The hook gets the editor the level editor opens, which the test has no other handle on. It
    // has to be set before the click, and it edits and saves from inside.
    SpeciesForm::ShownHook() = [&](SpeciesForm& form) {
        ++shown;
        // The first 33 characters end after the index and its two spaces, leaving out the data
        // address.
        EXPECT_EQ(form.windowTitle().left(33), " Enemy Editor - Enemy Index $01  ");
        TypeInto(form.EnemyOrientation, "0101");
        Click(form.cmdSaveEnemy);
    };
    RightClickMarker(marker);
    // The lambda refers to locals of this test, so the hook must not outlive them.
    SpeciesForm::ShownHook() = nullptr;
    // Without this count the test could miss that the hook, and the check inside it, never ran.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(Entry(1).Orientation, 0x0101);
    EXPECT_EQ(Entry(1).Species, before.Species);
    EXPECT_EQ(Entry(1).X, before.X);
}

// Opened from its marker, the editor lands with its whole frame on the screen: from a kept
// place off the screen, and with none, centred on a level editor in the screen's corner.
TEST_F(SpeciesFormWindow, ItOpensWithItsWholeFrameOnTheScreen) {
    Open();
    LevelEditor& editor = Windows().LevelEditorWindow();
    editor.show();
    // The usable area of the screen, without the space taken by panels or task bars.
    const QRect area = editor.screen()->availableGeometry();
    // The kept edges are twips of the window without its frame, so a kept top of 0 puts the title
    // bar above the screen. Edges that are all zero stand for no kept place.
    const struct {
        const char* Name;
        WindowEdges Kept;
        QPoint EditorFrame;
    } cases[] = {
        {"kept above and left of the screen", {PixelsToTwips(-400), PixelsToTwips(-300)}, {100, 100}},
        {"kept with its title bar above the screen", {PixelsToTwips(500), 0}, {100, 100}},
        {"kept past the bottom right corner",
         {PixelsToTwips(area.right()), PixelsToTwips(area.bottom())},
         {100, 100}},
        {"none kept, the level editor in the bottom right corner",
         {},
         {area.right() - 200, area.bottom() - 150}},
    };
    for (const auto& c : cases) {
        // Set again for each case, because closing the editor stores the place it had.
        State().Preferences.Stored.WindowPositions[kSlotEnemyWindow] = c.Kept;
        editor.move(c.EditorFrame);
        QRect frame;
        SpeciesForm::ShownHook() = [&](SpeciesForm& form) {
            // Measured while the window is shown, and before Cancel closes it.
            frame = form.frameGeometry();
            Click(form.cmdCancelEnemy);
        };
        RightClickMarker(editor.EnemyBox[1]);
        SpeciesForm::ShownHook() = nullptr;
        // The rectangle stays null if the hook never ran, which would otherwise read as a
        // misplaced window.
        ASSERT_FALSE(frame.isNull()) << c.Name << ": the editor did not open";
        EXPECT_TRUE(area.contains(frame)) << c.Name << ": " << frame.x() << "," << frame.y() << " "
                                          << frame.width() << "x" << frame.height();
    }
}

} // namespace
