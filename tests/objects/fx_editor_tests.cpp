// The FX editor: the entry list (read, rows, add, remove, save) and the window that shows one
// entry, opened from the main window's Windows menu on a state pointed at the sample's lists.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "objects/FX1Editor1.h"
#include "objects/fx_entries.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_fx.h"
#include "support/typing.h"
#include "widgets/ColourKit.h"
#include "widgets/control_habits.h"

namespace {

// --- the list model -----------------------------------------------------------------------------

RomReader SampleReader() {
    const SampleRom rom = BuildDefaultSampleRom();
    // EXPECT is used because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one. A sample with errors is reported here, and the reader is still
    // handed to the test.
    EXPECT_TRUE(rom.Errors().empty());
    return RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
}

// A list ends in one of two ways, and the length differs with it. An entry whose door is $0000 is
// itself the last one and counts with all its 16 bytes; the word $FFFF ends the list alone and
// counts as 2.
TEST(FXList, ReadsUpToTheFirstTerminatorAndKnowsItsLength) {
    const RomReader rom = SampleReader();
    const FXListRead two = ReadFXList(rom, kSampleFXTwoDoors);
    ASSERT_EQ(two.Entries.size(), 2u);
    EXPECT_EQ(two.Entries[0].DoorPointer, 0x8A2C);
    EXPECT_EQ(two.Entries[0].LiquidFlags, 0x81);
    EXPECT_EQ(two.Entries[1].DoorPointer, 0x0000);
    // Two full entries of 16 bytes, the second being the $0000 one, so no end word follows and 2 *
    // 16 = 32.
    EXPECT_EQ(two.LoadedBytes, 32);
    EXPECT_TRUE(two.Terminated);
    const FXListRead none = ReadFXList(rom, kSampleFXNoFX);
    ASSERT_EQ(none.Entries.size(), 1u);
    EXPECT_EQ(none.Entries[0], FX1Entry{.DoorPointer = 0xFFFF}) << "nothing past the word is taken";
    EXPECT_EQ(none.LoadedBytes, 2);
    const FXListRead types = ReadFXList(rom, kSampleFXTypes);
    EXPECT_EQ(types.Entries.size(), 3u);
    // Two full entries and the $FFFF word: 2 * 16 + 2 = 34. The end word still takes a row of its
    // own, hence three entries above.
    EXPECT_EQ(types.LoadedBytes, 34);
    // A zero pointer and a bad one both give a list that is not empty: a single $FFFF row stands
    // in, so callers have a row to show, and HasFXData tells it apart from a real list holding
    // only the end word.
    for (uint16_t pointer : {uint16_t{0}, kSampleFXBadPointer}) {
        const FXListRead read = ReadFXList(rom, pointer);
        EXPECT_FALSE(read.HasFXData);
        EXPECT_EQ(read.Entries, (std::vector<FX1Entry>{FX1Entry{.DoorPointer = 0xFFFF}}));
    }
    // The bytes written back have the length that was read, so an unchanged list never reaches
    // past its own place: the $FFFF row goes out as one word and not as 16 bytes.
    EXPECT_EQ(FXListBytes(types.Entries).size(), 34u);
    EXPECT_EQ(FXListBytes(none.Entries), (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST(FXList, AListWithoutEndStopsAtTheBankEndAndIsNotSaved) {
    SampleRomOptions options;
    options.size = 0x020000; // the image ends with bank $83
    SampleRom rom(options);
    // PC $01FFC0 is $83:FFC0, which leaves $40 bytes, or four entries of 16, to the end of the
    // bank. Filled with $5A, each door word reads $5A5A, neither $0000 nor $FFFF, so no entry ends
    // the list.
    for (int64_t pc = 0x01FFC0; pc < 0x020000; ++pc)
        rom.PutByte(pc, 0x5A);
    const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
    const FXListRead read = ReadFXList(reader, 0xFFC0);
    EXPECT_FALSE(read.Terminated);
    EXPECT_EQ(read.Entries.size(), 5u) << "four entries and the shown end row";
    EXPECT_EQ(read.Entries.back().DoorPointer, 0xFFFF);
    // The entries passed are the ones just read, so the refusal does not hang on an edit. The
    // shown end row was never in the ROM, and writing it would need a word past the bank's end.
    const FXSaveResult save = SaveFXList(RomProfile{}, read, read.Entries, {});
    EXPECT_EQ(save.Status, FXSaveStatus::Refused);
    EXPECT_NE(save.Message.find("no end"), std::string::npos);
}

TEST(FXList, RowsOfTypesAndBlends) {
    std::vector<std::string> types;
    // 24 rows stand for the even types $00 to $2E, so the row is half the type. The texts are
    // fillers except for the last row's.
    for (int n = 0; n < 24; ++n)
        types.push_back((n < 16 ? "0" : "") + std::to_string(0) + " row");
    types[23] = "2E - Row";
    EXPECT_EQ(FXTypeRow(types, 0x0A), 5);
    // Halves round to the even neighbour: 11 / 2 = 5.5 gives 6, while 9 / 2 = 4.5 gives 4. Plain
    // integer division would give 5 for the first.
    EXPECT_EQ(FXTypeRow(types, 0x0B), 6) << "half of 11 goes to the even row";
    EXPECT_EQ(FXTypeRow(types, 0x09), 4);
    EXPECT_EQ(FXTypeRow(types, 0x2E), 23);
    // $30 is 48, whose half, 24, is one past the last row 23, so there is no row. The three-row
    // list below fails in the same way for row 5.
    EXPECT_EQ(FXTypeRow(types, 0x30), std::nullopt);
    EXPECT_EQ(FXTypeRow(std::vector<std::string>(3, "x"), 0x0A), std::nullopt);
    EXPECT_EQ(FXTypeOfRow(types, 5), 0x0A);
    EXPECT_EQ(FXTypeOfRow(types, 23), 0x2E);
    const std::vector<std::string> eight(8, "b");
    // A blend is halved too, but one beyond the list lands on the last row instead of none: $40
    // gives 32, which becomes 7 of 8 rows, and $06 gives 3. Only an empty list has no row.
    EXPECT_EQ(FXBlendRow(eight, 0x40), 7);
    EXPECT_EQ(FXBlendRow(eight, 0x06), 3);
    EXPECT_EQ(FXBlendRow({}, 0x06), std::nullopt);
}

TEST(FXList, AddRemoveAndTheRowShownAfterAReload) {
    std::vector<FX1Entry> entries = {FX1Entry{.DoorPointer = 0xFFFF}};
    auto added = AddFXDoor(entries, 0, "0000");
    ASSERT_TRUE(added);
    EXPECT_TRUE(added->ResetShown);
    EXPECT_EQ(entries, (std::vector<FX1Entry>{FX1Entry{.DoorPointer = 0x0000}}));
    entries[0].Type = 0x0A;
    added = AddFXDoor(entries, 0, "8A2C");
    ASSERT_TRUE(added);
    // The new row goes in front of the $0000 entry, since that one ends the list and anything
    // behind it would not be read. It lands at index 0 and becomes the shown row.
    EXPECT_EQ(added->Shown, 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].DoorPointer, 0x8A2C);
    EXPECT_EQ(entries[0].Type, 0x0A) << "a copy of the shown entry";
    EXPECT_FALSE(AddFXDoor(entries, 0, "8A2C")) << "one row a door";
    EXPECT_FALSE(AddFXDoor(entries, 0, "1234")) << "never a door below $8000";
    // With the flag set the row follows the door and not the index passed: offset $018A2C matches
    // door $8A2C at row 0 although row 1 was given. Offset 0 matches no door and falls to the
    // $0000 entry at row 1.
    EXPECT_EQ(FXRowToShow(entries, true, 1, 0x018A2C), 0);
    EXPECT_EQ(FXRowToShow(entries, true, 0, 0), 1);
    EXPECT_EQ(FXRowToShow(entries, false, 0, 0), 0);
    // Row 1 is the $0000 entry that ends the list; removing it would leave the list without an
    // end. After row 0 goes, the entry that moves up into index 0 is the one to show.
    EXPECT_FALSE(RemoveFXDoor(entries, 1)) << "the last row stays";
    EXPECT_EQ(RemoveFXDoor(entries, 0), 0);
    EXPECT_EQ(entries.size(), 1u);
}

// --- the window ---------------------------------------------------------------------------------

class FXEditorWindow : public SampleProgramTest {
  protected:
    void Open(uint16_t fxPointer, int64_t doorOffset = 0) {
        // The order matters: the room has to be loaded before its state can be pointed at a list,
        // and the pointer is set before the menu opens the window, so the window comes up on that
        // list.
        OpenSample();
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1,
                     [this] { Main().MDBCombo_Click(); }); // the 3x2 room
        ASSERT_TRUE(State().Document.Room().HasRoom);
        PointAt(fxPointer, doorOffset);
        Drive(Main()).Find<QAction>("mnuWindows", 3)->trigger();
        ASSERT_TRUE(FX().isVisible());
    }
    // The state as if its record held this FX pointer, loaded through that door.
    void PointAt(uint16_t fxPointer, int64_t doorOffset = 0) {
        // The pointer is held in the state's data, in its pointer values and in the text box of
        // the main window. All three are set alike, so that whichever the editor looks at gives
        // the same list.
        State().Document.RoomInPlace().Room.StateData.FX1Pointer = fxPointer;
        State().Document.RoomInPlace().Room.StatePointerValues.FX1Pointer = fxPointer;
        Drive(Main())
            .Find<QLineEdit>("PointerText1", 5)
            ->setText(QString::fromStdString(HexPad(fxPointer, 4)));
        // The door offset has to be in place before the reload, because the reload picks the row
        // to show from it.
        State().EditorKeys.FXDoorOffset = doorOffset;
        FX().ReloadFXData(-1);
    }
    FX1Editor1& FX() { return Windows().FXEditorWindow(); }
    QStringList Rows(const QComboBox* combo) const {
        QStringList rows;
        for (int i = 0; i < combo->count(); ++i)
            rows << combo->itemText(i);
        return rows;
    }
    static void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    // Qt emits activated only for a choice made by the user, so setCurrentIndex alone would not
    // run what the window does on a pick. The signal is sent by hand after the index is set.
    void ChooseRow(QComboBox* combo, int row) {
        combo->setCurrentIndex(row);
        emit combo->activated(row);
    }
    // Read from disk on each call, so a copy taken before a click can be compared byte for byte
    // with the file after it.
    std::vector<uint8_t> RomFile() const { return ReadFile(romPath_); }
};

TEST_F(FXEditorWindow, WithoutPointerEverythingButSaveReloadAndTheEditorIsDisabled) {
    Open(0x0000);
    EXPECT_EQ(Rows(FX().FXDoorCombo), QStringList{"$FFFF"});
    EXPECT_FALSE(FX().HasFXData());
    EXPECT_EQ(FX().windowTitle(), " FX Editor - No FX Pointer");
    for (QWidget* w : std::initializer_list<QWidget*>{
             FX().FXDoorSelect, FX().cmdAddFXDoor, FX().FXDoorCombo, FX().FXTypeCombo, FX().PalBlendVal,
             FX().FXLiquidOption[0], FX().FX1Page[0], FX().FX1Page[1]})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // Index 0 is the save button and index 1 the reload button. Save stays enabled without a
    // pointer, and a click on it answers through the window title instead of writing.
    EXPECT_TRUE(FX().SaveLoadFXData[0]->isEnabled());
    EXPECT_TRUE(FX().SaveLoadFXData[1]->isEnabled());
    EXPECT_TRUE(FX().EditFXEntries->isEnabled());
    EXPECT_FALSE(Windows().LevelEditorWindow().FXLiquid.HasFXData);
    const std::vector<uint8_t> before = RomFile();
    Click(FX().SaveLoadFXData[0]);
    EXPECT_EQ(FX().windowTitle(), " Save Cancelled - No FX Pointer");
    // A pointer that is not zero but leads nowhere is told apart from a missing one, both in the
    // title on loading and in the title of the cancelled save.
    PointAt(kSampleFXBadPointer);
    EXPECT_EQ(FX().windowTitle(), " FX Editor - Invalid FX Pointer");
    Click(FX().SaveLoadFXData[0]);
    EXPECT_EQ(FX().windowTitle(), " Save Cancelled - Invalid Pointer");
    // The copy was taken before the first click, so this one check covers both cancelled saves.
    EXPECT_EQ(RomFile(), before);
}

TEST_F(FXEditorWindow, ThePickedDoorsEntryIsShownWhenEnteredThroughIt) {
    // $018A2C is the PC offset of $83:8A2C, so the room counts as entered through the door that
    // the first entry names.
    Open(kSampleFXTwoDoors, 0x018A2C);
    EXPECT_EQ(Rows(FX().FXDoorCombo), (QStringList{"$8A2C", "$0000"}));
    EXPECT_EQ(FX().FXDoorCombo->currentIndex(), 0);
    EXPECT_EQ(FX().windowTitle(), " FX Editor");
    EXPECT_TRUE(Windows().LevelEditorWindow().FXLiquid.HasFXData);
    // With offset 0 no door was used, so the $0000 entry, which stands for any door, is shown
    // although it is at row 1.
    PointAt(kSampleFXTwoDoors, 0);
    EXPECT_EQ(FX().FXDoorCombo->currentIndex(), 1);
    EXPECT_EQ(FX().FXDoorSelect->text(), "0000");
}

TEST_F(FXEditorWindow, ShowsTheEntryFields) {
    Open(kSampleFXTwoDoors, 0x018A2C);
    FX1Editor1& fx = FX();
    EXPECT_EQ(fx.FXTypeCombo->currentIndex(), 5) << "type $0A";
    EXPECT_EQ(fx.FXABCombo[0]->currentIndex(), 7) << "blend $40 on 8 rows";
    EXPECT_EQ(fx.FXABCombo[1]->currentIndex(), 1);
    // Liquid rule: surface 0100, target FFFF.
    EXPECT_EQ(fx.FXLiquidOption[0]->text(), "0100");
    EXPECT_EQ(fx.FXLiquidOption[2]->text(), "0000");
    // A target of $FFFF means the liquid does not move, so the rule shows speed and delay as zero
    // and locks both boxes. The stored values may differ from the ones shown.
    EXPECT_FALSE(fx.FXLiquidOption[2]->isEnabled());
    EXPECT_FALSE(fx.FXLiquidOption[3]->isEnabled());
    // Flags $81: "Small Tide" and "Flowing Left" only.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(fx.LiquidCheck[static_cast<size_t>(i)]->isChecked(), i == 0 || i == 7) << i;
    // $81 is 1000 0001 in binary, and box i shows bit i, so just the first and the last of the
    // eight are checked.
    EXPECT_EQ(fx.LiquidCheck[0]->text(), "Small Tide");
    EXPECT_EQ(fx.LiquidCheck[7]->text(), "Flowing Left");
    // Blend 08: the words from PC $4AA0A.
    EXPECT_EQ(fx.PalBlendVal->text(), "08");
    // The blend is a byte offset into a table of words: $08 / 2 = 4, so labels 1 to 3 show words
    // 4, 5 and 6, and label 0 stays black.
    for (int i = 0; i < 3; ++i) {
        // A colour word holds five bits each for red, green and blue, red lowest. Each is
        // multiplied by 8, so a full 31 is shown as 248 and not 255.
        const uint16_t w = SampleBlendColour(4 + i);
        EXPECT_EQ(fx.FX1ColorLabel[static_cast<size_t>(i + 1)]->Colour(),
                  QColor((w & 0x1F) * 8, ((w >> 5) & 0x1F) * 8, ((w >> 10) & 0x1F) * 8));
    }
    EXPECT_EQ(fx.FX1ColorLabel[0]->Colour(), QColor(Qt::black));
    // The second entry moves its liquid: speed and delay apply.
    ChooseRow(fx.FXDoorCombo, 1);
    EXPECT_EQ(fx.FXLiquidOption[1]->text(), "0080");
    EXPECT_TRUE(fx.FXLiquidOption[2]->isEnabled());
    EXPECT_EQ(fx.FXLiquidOption[2]->text(), "0010");
    EXPECT_EQ(fx.FXLiquidOption[3]->text(), "04");
    EXPECT_EQ(fx.FXTypeCombo->currentText().left(2), "2E");
    // Typing a target runs the rule at once: $FFFF takes the shown $0010 and $04 down to zero and
    // locks the boxes.
    TypeInto(fx.FXLiquidOption[1], "FFFF");
    EXPECT_FALSE(fx.FXLiquidOption[2]->isEnabled());
    EXPECT_EQ(fx.FXLiquidOption[2]->text(), "0000");
    EXPECT_EQ(fx.FXLiquidOption[3]->text(), "00");
}

TEST_F(FXEditorWindow, AreaCaptionsAndLiquidMarkers) {
    Open(kSampleFXTwoDoors, 0x018A2C);
    Drive(Main()).Find<QComboBox>("RegionCombo1")->setCurrentIndex(1);
    // The captions depend on the area picked in the main window, so the editor is refreshed after
    // the combo changes and before they are checked.
    FX().RefreshFX1();
    EXPECT_EQ(FX().AnimatedCheck[5]->text(), "Plant Mouth");
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FX().AnimatedCheck[static_cast<size_t>(i)]->text(), "Unused") << i;
    Drive(Main()).Find<QComboBox>("RegionCombo1")->setCurrentIndex(3);
    FX().RefreshFX1();
    EXPECT_EQ(FX().AnimatedCheck[5]->text(), "Conveyor (R)");
    EXPECT_EQ(FX().AnimatedCheck[4]->text(), "Conveyor (L)");
    EXPECT_EQ(FX().AnimatedCheck[3]->text(), "Monitor");
    // The surface $0100 is 256 pixels at 16-pixel tiles. At 32 pixels it doubles, which puts both
    // markers at y 512.
    Main().SetLevelTileSize(2, false); // 32 pixels
    FX().RefreshFX1();
    LevelEditor& level = Windows().LevelEditorWindow();
    EXPECT_EQ(level.Layer3Picture1->y(), 512);
    EXPECT_EQ(level.Layer3Picture2->y(), 512);
    EXPECT_EQ(level.Layer3Picture1->x(), 0);
}

TEST_F(FXEditorWindow, LiquidLineDragWritesTheSurfaceBoxAndRunsTheRule) {
    Open(kSampleFXTwoDoors, 0x018A2C);
    LevelEditor& level = Windows().LevelEditorWindow();
    level.show();
    // A target equal to the surface of $0100 also counts as no movement, so the boxes are locked
    // here, as they are for $FFFF.
    TypeInto(FX().FXLiquidOption[1], "0100");
    EXPECT_FALSE(FX().FXLiquidOption[2]->isEnabled());
    float y = 64.0F; // 16-pixel tiles: surface $0040
    level.MoveFX3Level(y);
    // The drag sets the surface to 64, or $0040. It now differs from the target $0100, so the same
    // rule that locked speed and delay frees them, just as if the surface had been typed.
    EXPECT_EQ(FX().FXLiquidOption[0]->text(), "0040");
    EXPECT_TRUE(FX().FXLiquidOption[2]->isEnabled());
}

TEST_F(FXEditorWindow, NoFXListGetsADefaultEntryAndGrowsOnlyWhenAsked) {
    Open(kSampleFXNoFX);
    FX1Editor1& fx = FX();
    EXPECT_EQ(fx.windowTitle(), " FX Editor - No FX1 Data");
    EXPECT_TRUE(fx.FXDoorSelect->isEnabled());
    TypeInto(fx.FXDoorSelect, "0000");
    // $0000 is accepted although other values below $8000 are not, because it marks the entry for
    // any door.
    EXPECT_TRUE(fx.cmdAddFXDoor->isEnabled());
    Click(fx.cmdAddFXDoor);
    EXPECT_EQ(Rows(fx.FXDoorCombo), QStringList{"$0000"});
    EXPECT_EQ(fx.windowTitle(), " FX Editor");
    EXPECT_EQ(fx.FXTypeCombo->currentIndex(), 0);
    EXPECT_EQ(fx.FXLiquidOption[1]->text(), "0000");
    EXPECT_EQ(fx.FXLiquidOption[3]->text(), "00");
    EXPECT_EQ(fx.PalBlendVal->text(), "00");
    // Taken after the add but before the first save: adding changes only the window's list, so
    // this is still the sample as it was opened.
    std::vector<uint8_t> expected = RomFile();
    std::vector<std::string> asked;
    bool answer = false;
    // The lambda captures answer by reference, so setting it below changes the reply to the next
    // question without a new callback.
    fx.ConfirmGrownList = [&](const std::string& q) {
        asked.push_back(q);
        return answer;
    };
    // The list was read as 2 bytes and now needs 16, so it would run over the 14 bytes behind it.
    // That is why the save asks first, and asks again on the second try.
    Click(fx.SaveLoadFXData[0]);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(RomFile(), expected) << "refused: nothing written";
    answer = true;
    Click(fx.SaveLoadFXData[0]);
    // The default entry is zero throughout, its door word included. That word already ends the
    // list, so 16 zero bytes are written with no $FFFF after them.
    std::fill_n(expected.begin() + SampleFXPc(kSampleFXNoFX), 16, uint8_t{0});
    EXPECT_EQ(RomFile(), expected);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(FXEditorWindow, AddRemoveAndReload) {
    Open(kSampleFXTwoDoors, 0);
    FX1Editor1& fx = FX();
    ASSERT_EQ(fx.FXDoorCombo->currentIndex(), 1);
    // The edit is made on the $0000 entry and left unsaved, so the steps below can show that
    // adding a door stores it and copies it.
    TypeInto(fx.FXLiquidOption[0], "0123");
    TypeInto(fx.FXDoorSelect, "8A2C");
    Click(fx.cmdAddFXDoor);
    EXPECT_EQ(Rows(fx.FXDoorCombo), (QStringList{"$8A2C", "$0000"})) << "a door has one row";
    TypeInto(fx.FXDoorSelect, "9000");
    Click(fx.cmdAddFXDoor);
    EXPECT_EQ(Rows(fx.FXDoorCombo), (QStringList{"$8A2C", "$9000", "$0000"}));
    EXPECT_EQ(fx.FXDoorCombo->currentIndex(), 1);
    EXPECT_EQ(fx.FXLiquidOption[0]->text(), "0123") << "a copy of the shown fields";
    // The old $0000 entry was pushed from row 1 to row 2 by the insert, and it carries the edit
    // too.
    EXPECT_EQ(fx.Document().Entries()[2].SurfaceY, 0x0123) << "the shown entry was stored first";
    TypeInto(fx.FXDoorSelect, "1234");
    EXPECT_FALSE(fx.cmdAddFXDoor->isEnabled());
    // "--" on the last row does nothing; on the first it shows the next entry's own fields.
    ChooseRow(fx.FXDoorCombo, 2);
    EXPECT_FALSE(fx.cmdRemoveFXDoor->isEnabled());
    ChooseRow(fx.FXDoorCombo, 0);
    // $9000 moves up to row 0, and its copied surface $0123 is shown. Had the removed entry's
    // boxes stayed, they would read $0100.
    Click(fx.cmdRemoveFXDoor);
    EXPECT_EQ(Rows(fx.FXDoorCombo), (QStringList{"$9000", "$0000"}));
    EXPECT_EQ(fx.FXLiquidOption[0]->text(), "0123");
    // Reload asks first; after No it brings the ROM's list back and keeps the row index.
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
    // The added and removed doors are an unsaved change, hence the question. No drops them, and
    // the first entry shows the surface the ROM has for it, $0100.
    Click(fx.SaveLoadFXData[1]);
    EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 1);
    EXPECT_EQ(Rows(fx.FXDoorCombo), (QStringList{"$8A2C", "$0000"}));
    EXPECT_EQ(fx.FXDoorCombo->currentIndex(), 0);
    EXPECT_EQ(fx.FXLiquidOption[0]->text(), "0100");
}

TEST_F(FXEditorWindow, SavingKeepsUnpickedTypesAndWritesTheNoFXEndAsOneWord) {
    Open(kSampleFXTypes, 0);
    FX1Editor1& fx = FX();
    EXPECT_EQ(Rows(fx.FXDoorCombo), (QStringList{"$8A2C", "$8B00", "$FFFF"}));
    // The list has no $0000 entry and no door was used, so the $FFFF end row is the one to show.
    EXPECT_EQ(fx.FXDoorCombo->currentIndex(), 2);
    ChooseRow(fx.FXDoorCombo, 0);
    // Type $30 has no row in the combo, so its text is shown without a pick. The save must not
    // take that for a choice.
    EXPECT_EQ(fx.FXTypeCombo->currentText(), "30 - Unknown");
    ChooseRow(fx.FXDoorCombo, 1);
    // Row 6 stands for $0C. Storing the type from the row would turn the $0B into $0C, so a type
    // is written only after the user picks one.
    EXPECT_EQ(fx.FXTypeCombo->currentIndex(), 6) << "odd $0B";
    ChooseRow(fx.FXDoorCombo, 0);
    ChooseRow(fx.FXDoorCombo, 2); // the "$FFFF" row shown
    const std::vector<uint8_t> before = RomFile();
    // The save runs with the end row shown. Written as a full entry it would put 14 bytes over
    // what follows the list.
    Click(fx.SaveLoadFXData[0]);
    EXPECT_EQ(RomFile(), before) << "no edit: the file is unchanged, odd and unknown types kept";
    // An edit of the first entry is written; the rest of the list and what follows stay.
    ChooseRow(fx.FXDoorCombo, 0);
    TypeInto(fx.FXLiquidOption[0], "0050");
    ChooseRow(fx.FXTypeCombo, 5);
    // Leaving the row puts its boxes into the entry, so the save writes the edit though another
    // entry is shown.
    ChooseRow(fx.FXDoorCombo, 2);
    Click(fx.SaveLoadFXData[0]);
    std::vector<uint8_t> expected = before;
    const int64_t at = SampleFXPc(kSampleFXTypes);
    // Offsets within the 16-byte entry: the surface is the little-endian word at 2, so $0050
    // becomes 50 00, and the type is the byte at 9, where row 5 gives $0A.
    expected[static_cast<size_t>(at + 2)] = 0x50;
    expected[static_cast<size_t>(at + 3)] = 0x00;
    expected[static_cast<size_t>(at + 9)] = 0x0A;
    EXPECT_EQ(RomFile(), expected);
}

TEST_F(FXEditorWindow, ClosingWithNoGivesTheEditUp) {
    Open(kSampleFXTwoDoors, 0x018A2C);
    const QString read = FX().FXLiquidOption[0]->text();
    TypeInto(FX().FXLiquidOption[0], "0077");
    // The close asks about the edit; No hides the window and reads the list again from the file.
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
    FX().close();
    EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 1);
    EXPECT_FALSE(FX().isVisible());
    // Opening the window again shows the values of the file, which proves that the close dropped
    // the edit and did not merely hide it.
    Drive(Main()).Find<QAction>("mnuWindows", 3)->trigger();
    EXPECT_TRUE(FX().isVisible());
    EXPECT_EQ(FX().FXLiquidOption[0]->text(), read);
    FX().close();
    EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 1) << "nothing left to ask about";
}

// "Save Room Pointers" with the move box checked copies the list to the typed place and points
// the state there; "Save FX Data" then writes the edited list at the new place, and the copy
// left at the old place stays as it was.
TEST_F(FXEditorWindow, SaveAfterTheListWasMovedWritesAtItsNewPlace) {
    Open(kSampleFXTwoDoors, 0x018A2C);
    TypeInto(FX().FXLiquidOption[0], "0077"); // not saved yet
    alerts_->Buttons[12] = AlertButton::OK;   // the sample's other boxes
    // The box has to be checked, since the pointer save copies the list only then; unchecked, it
    // would read whatever lies at the typed address.
    ASSERT_TRUE(Drive(Main()).Find<QCheckBox>("OverwritePointer", 5)->isChecked()) << "the list is moved";
    TypeInto(Drive(Main()).Find<QLineEdit>("PointerText1", 5), "9800");
    Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")->click();
    ASSERT_EQ(State().Document.Room().Room.StatePointerValues.FX1Pointer, 0x9800);
    // Taken after the move, so it holds both copies and the new pointer. The save that follows may
    // differ from it in the edited word alone.
    const std::vector<uint8_t> moved = RomFile();
    const int64_t oldPlace = SampleFXPc(kSampleFXTwoDoors);
    const int64_t newPlace = SampleFXPc(0x9800);
    ASSERT_TRUE(
        std::equal(moved.begin() + oldPlace, moved.begin() + oldPlace + 32, moved.begin() + newPlace));
    EXPECT_EQ(FX().FXLiquidOption[0]->text(), "0077") << "the unsaved edit stays";
    Click(FX().SaveLoadFXData[0]);
    std::vector<uint8_t> expected = moved;
    expected[static_cast<size_t>(newPlace + 2)] = 0x77;
    expected[static_cast<size_t>(newPlace + 3)] = 0x00;
    EXPECT_EQ(RomFile(), expected);
}

// Speed and delay shown as zero by the liquid rule are the rule's, not the user's: an entry
// whose target is $FFFF keeps its stored speed and delay until the user changes the heights.
TEST_F(FXEditorWindow, UneditedSaveKeepsTheSpeedAndDelayTheRuleHides) {
    const int64_t first = SampleFXPc(kSampleFXTwoDoors);
    // The sample is patched before the program opens it, so Open cannot be used here: its steps
    // follow one by one with the same room and pointer.
    OpenSample([first](SampleRom& rom) {
        rom.PutWord(first + 6, 0x0020); // speed of the entry whose target is $FFFF
        rom.PutByte(first + 8, 0x05);   // delay
    });
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
    PointAt(kSampleFXTwoDoors, 0x018A2C);
    Drive(Main()).Find<QAction>("mnuWindows", 3)->trigger();
    FX1Editor1& fx = FX();
    ASSERT_EQ(fx.FXLiquidOption[1]->text(), "FFFF");
    ASSERT_EQ(fx.FXLiquidOption[2]->text(), "0000") << "the rule shows zero";
    const std::vector<uint8_t> before = RomFile();
    // The boxes show $0000 and $00 while the file holds $0020 and $05. Saving what is shown would
    // wipe both.
    Click(fx.SaveLoadFXData[0]);
    EXPECT_EQ(RomFile(), before);
    // A target typed away and back is no change either.
    TypeInto(fx.FXLiquidOption[1], "0080");
    // Both edits ran the rule, but the heights end where they began, so the entry has to compare
    // equal to the one that was read.
    TypeInto(fx.FXLiquidOption[1], "FFFF");
    Click(fx.SaveLoadFXData[0]);
    EXPECT_EQ(RomFile(), before);
    // A target equal to the surface is the user's: the rule's zeros are stored.
    TypeInto(fx.FXLiquidOption[1], "0100");
    Click(fx.SaveLoadFXData[0]);
    std::vector<uint8_t> expected = before;
    // Five bytes from offset 4: the target $0100 as 00 01, the speed word 00 00 and the delay 00.
    // The hidden $0020 and $05 are given up here.
    const std::vector<uint8_t> changed = {0x00, 0x01, 0x00, 0x00, 0x00};
    std::copy(changed.begin(), changed.end(), expected.begin() + first + 4);
    EXPECT_EQ(RomFile(), expected);
}

// Edit, save, close and open again: the entry shows the edit, and the whole file differs from
// the original only in the edited field's bytes.
TEST_F(FXEditorWindow, EditSaveCloseAndReopenChangesOnlyTheEditedField) {
    Open(kSampleFXTwoDoors, 0x018A2C);
    const std::vector<uint8_t> before = RomFile();
    TypeInto(FX().PalBlendVal, "0C");
    Click(FX().SaveLoadFXData[0]);
    FX().close();
    Drive(Main()).Find<QAction>("mnuWindows", 3)->trigger();
    // The reload makes the check below test the file and not a value that stayed in the window.
    Click(FX().SaveLoadFXData[1]); // read again from the ROM
    EXPECT_EQ(FX().PalBlendVal->text(), "0C");
    std::vector<uint8_t> expected = before;
    // The blend is the last byte of the 16-byte entry, at offset 15.
    expected[static_cast<size_t>(SampleFXPc(kSampleFXTwoDoors) + 15)] = 0x0C;
    EXPECT_EQ(RomFile(), expected);
}

// A pointer typed into the FX box and saved with the room pointers (to be read, not moved to)
// is read at once.
TEST_F(FXEditorWindow, ASavedFXPointerIsReadAtOnce) {
    Open(0x0000);
    ASSERT_EQ(Rows(FX().FXDoorCombo), QStringList{"$FFFF"});
    alerts_->Buttons[12] = AlertButton::OK;                        // the sample's other boxes
    // The click clears the box, which starts checked. Left checked, the save would copy a list to
    // $9000 instead of reading the one there.
    Drive(Main()).Find<QCheckBox>("OverwritePointer", 5)->click(); // read what lies at the typed pointer
    TypeInto(Drive(Main()).Find<QLineEdit>("PointerText1", 5), "9000");
    Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")->click();
    EXPECT_EQ(State().Document.Room().Room.StatePointerValues.FX1Pointer, 0x9000);
    EXPECT_EQ(Rows(FX().FXDoorCombo), (QStringList{"$8A2C", "$0000"}));
    EXPECT_TRUE(FX().HasFXData());
}

} // namespace
