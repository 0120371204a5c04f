// The enemy editor's palette page, tile preview and enemy graphics set, driven through the
// window and checked in the ROM file and the exported files.
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <fstream>
#include <optional>

#include "document/palette_file.h"
#include "species_form_fixture.h"
#include "support/file_size_limit.h"
#include "support/held_drags.h"
#include "widgets/ColourKit.h"

namespace fs = std::filesystem;

namespace {

// Drives the enemy editor window through clicks, typed digits and direct handler calls, then
// compares its controls, the log and the bytes of the ROM file. A test opens the sample ROM, sets
// the room entry or the enemy graphics pointer, and only then builds the form, since the form
// takes its rows and swatches from that state. Palette and preview tests use this fixture
// directly, while the enemy graphics set tests use one derived from it. Tests about saving take a
// copy of the ROM file first, so a refused or unedited save can be shown to leave it byte for byte
// the same.
class SpeciesPaletteWindow : public SpeciesFormTest {
  protected:
    // Gives the bars in the order red, green, blue. They hold five-bit values from 0 to 31, so a
    // full channel reads as 31 and not as 255.
    std::array<int, 3> Bars(const SpeciesForm& form) const {
        return {form.ColorScroll[0]->value(), form.ColorScroll[1]->value(), form.ColorScroll[2]->value()};
    }
    // Matches a whole log line exactly, so the expected text must include the path and the closing
    // words of the message.
    bool Logged(const std::string& line) const {
        const auto& lines = State().Log.Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Bit 15 is no colour bit: the swatches show $FFFF as $7FFF, and a save with no colour changed
// keeps the stored words whole (the file stays as it was).
TEST_F(SpeciesPaletteWindow, RomColoursShowAsEightBitChannelsAndSaveKeepsBit15OfUnchangedColours) {
    Open();
    Entry().Species = 0xCEBF;
    auto form = Form();
    Click(form->EnemyExtraPage[1]);
    // Five-bit channels are shown multiplied by 8, so the full value 31 becomes 248 and not 255.
    EXPECT_EQ(form->ColorLabel1[0]->Colour(), QColor(248, 248, 248));
    EXPECT_EQ(form->ColorLabel1[1]->Colour(), QColor(248, 248, 248)) << "$FFFF shows as $7FFF";
    EXPECT_TRUE(form->ColorLabel1[0]->Selected());
    EXPECT_EQ(Bars(*form), (std::array<int, 3>{31, 31, 31}));
    // The copy is taken after the page is shown, so the comparison covers just what the save
    // button does.
    const std::vector<uint8_t> before = RomFile();
    Click(form->PaletteCommand1[0]);
    EXPECT_TRUE(RomFile() == before) << "$FFFF kept";
}

// An import changes the swatches alone, and the ROM is written by the separate save. Channels lose
// their low three bits on the way, so 255 becomes 31 in the stored word.
TEST_F(SpeciesPaletteWindow, ImportSelectsSwatchZeroAndSaveWritesFiveBitColours) {
    Open();
    Entry().Species = 0xCEBF;
    auto form = Form();
    Click(form->EnemyExtraPage[1]);
    TempFolder work;
    std::vector<PaletteRgb> colours(16, {0, 0, 0});
    colours[0] = {255, 0, 0};
    // White at 255 reduces to 31 in each channel, which is $7FFF, the same colour as the stored
    // $FFFF once bit 15 is left out. The save therefore sees no change here and must leave the
    // word at $FFFF.
    colours[1] = {255, 255, 255};
    ASSERT_TRUE(WritePaletteFile(work / "in.tpl", PaletteFileForm::Tpl, colours));
    // Another swatch is selected first, so that finding swatch 0 selected afterwards proves the
    // import moved the selection.
    Click(form->ColorLabel1[3]);
    dialogs_->Answer = FileDialogChoice{QString::fromStdString((work / "in.tpl").string()), 0};
    Click(form->PaletteCommand1[1]);
    EXPECT_TRUE(form->ColorLabel1[0]->Selected());
    EXPECT_EQ(Bars(*form), (std::array<int, 3>{31, 0, 0}));
    // The imported eight-bit colour stays in a swatch that has not been selected. Swatch 0 was
    // selected by the import, and its bars already show the five-bit values.
    EXPECT_EQ(form->ColorLabel1[1]->Colour(), QColor(255, 255, 255)) << "kept until selected";
    Click(form->PaletteCommand1[0]);
    // Colour 0 changed and is written without bit 15; colour 1 is the colour it was and keeps it.
    EXPECT_EQ(RomBytes(kSampleSpeciesPalettePc, 4), (std::vector<uint8_t>{0x1F, 0x00, 0xFF, 0xFF}));
    // After the save the swatches show the file.
    EXPECT_EQ(form->ColorLabel1[1]->Colour(), QColor(248, 248, 248));

    // A file with fewer than 16 colours is refused and changes nothing.
    std::ofstream(work / "short.pal", std::ios::binary) << std::string(40, '\x10');
    // The file holds 40 bytes. At three bytes a colour that makes 13 whole colours with one byte
    // left over, which is the 13 named in the log line below.
    dialogs_->Answer = FileDialogChoice{QString::fromStdString((work / "short.pal").string()), 0};
    Click(form->PaletteCommand1[1]);
    EXPECT_EQ(form->ColorLabel1[1]->Colour(), QColor(248, 248, 248));
    EXPECT_TRUE(Logged("Palette not imported: \"" + (work / "short.pal").string() +
                       "\" holds 13 colours, 16 needed"));
}

// Exports go to the ROM folder under a name made from the species number, and the test supplies no
// file dialog answer. The chosen palette format decides the extension and the size.
TEST_F(SpeciesPaletteWindow, ExportFollowsThePaletteFormat) {
    Open();
    Entry().Species = kSampleF353;
    const fs::path folder = State().Tables.Paths.RomFolder;
    const struct {
        int Item;
        const char* Name;
        // All three sizes hold 256 colours of three bytes, which is 768. The .tpl file has 4 bytes
        // more and the .fpl file 7 bytes more than the bare .pal data.
        uintmax_t Size;
    } forms[] = {{0, "F353.tpl", 772}, {1, "F353.fpl", 775}, {2, "F353.pal", 768}};
    for (const auto& f : forms) {
        // The format is set before the form is built, and each pass builds a new form, so no pass
        // depends on the window of the one before.
        paletteType_ = f.Item;
        auto form = Form();
        Click(form->EnemyExtraPage[1]);
        Click(form->PaletteCommand1[2]);
        ASSERT_TRUE(fs::exists(folder / f.Name)) << f.Name;
        EXPECT_EQ(fs::file_size(folder / f.Name), f.Size);
        EXPECT_TRUE(Logged("Enemy $F353 Palette saved to \"" + (folder / f.Name).string() + "\""));
    }
    // Reading the .tpl file back checks its contents as well as its size. Colour 2 has a red value
    // of 2 in five bits, which is exported as 2 * 8 = 16.
    const PaletteFileRead read = ReadPaletteFile(folder / "F353.tpl", std::nullopt);
    ASSERT_EQ(read.Colours.size(), 256u);
    EXPECT_EQ(read.Colours[0], (PaletteRgb{248, 248, 248}));
    EXPECT_EQ(read.Colours[2], (PaletteRgb{16, 0, 0}));
    EXPECT_EQ(read.Colours[255], (PaletteRgb{0, 0, 0}));
}

TEST_F(SpeciesPaletteWindow, BarLabelDroppedOnASwatchPaintsItAndKeepsTheSelection) {
    Open();
    auto form = Form();
    Click(form->EnemyExtraPage[1]);
    HeldDrag drag;
    // The held drag takes the place of the real drag loop, so the press below returns while the
    // drag is still in progress and the test chooses where to drop it.
    SetProgramDragRunner(&drag);
    // The swatch is selected before the bars are set. Selecting a swatch loads its colour into the
    // bars, so the opposite order would lose the values 4, 5 and 6.
    Click(form->ColorLabel1[2]);
    form->ColorScroll[0]->setValue(4);
    form->ColorScroll[1]->setValue(5);
    form->ColorScroll[2]->setValue(6);
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), form->ColorLabel2[1]->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // The pointer first moves over the label with no button held, and the press that starts the
    // drag comes after it.
    QApplication::sendEvent(form->ColorLabel2[1], &move);
    QTest::mousePress(form->ColorLabel2[1], Qt::LeftButton);
    ASSERT_TRUE(drag.Holding());
    EXPECT_TRUE(drag.DropOn(*form->ColorLabel1[5]));
    // The runner points at a local object, so it is taken out before that object goes out of
    // scope.
    SetProgramDragRunner(nullptr);
    // The bars at 4, 5 and 6 give 4 * 8 = 32, 5 * 8 = 40 and 6 * 8 = 48.
    EXPECT_EQ(form->ColorLabel1[5]->Colour(), QColor(32, 40, 48));
    EXPECT_TRUE(form->ColorLabel1[2]->Selected());
    EXPECT_FALSE(form->ColorLabel1[5]->Selected());
    EXPECT_EQ(State().LevelView.DragSource, kDragSourceNone);
    // A drop with no colour bar dragged does nothing.
    form->ColorScroll[0]->setValue(9);
    // The handler is called directly with no drag source. Had it painted anyway, the swatch would
    // show the bars as they now stand, with red at 9 * 8 = 72.
    form->ColorLabel1_DragDrop(6, kDragSourceNone);
    EXPECT_NE(form->ColorLabel1[6]->Colour(), QColor(72, 40, 48));
}

TEST_F(SpeciesPaletteWindow, PalettePointerReloadsAtItsFourthDigit) {
    Open();
    Entry().Species = 0xCEBF;
    auto form = Form();
    Click(form->EnemyExtraPage[1]);
    // The swatch is given a colour that the ROM does not have there, so a reload shows itself by
    // putting 248 back.
    form->ColorLabel1[0]->SetColour(QColor(8, 8, 8));
    TypeInto(form->Field(kFieldPalette), "012");
    EXPECT_EQ(form->ColorLabel1[0]->Colour(), QColor(8, 8, 8)) << "three digits do nothing";
    QTest::keyClicks(form->Field(kFieldPalette), "0");
    EXPECT_EQ(form->ColorLabel1[0]->Colour(), QColor(248, 248, 248));
}

TEST_F(SpeciesPaletteWindow, PreviewDrawsTheTilesTheSizeGives) {
    Open();
    Entry().Species = 0xCEBF;
    auto form = Form();
    // A tile takes 32 bytes, so $0400, which is 1024 bytes, gives 32 tiles.
    EXPECT_EQ(form->EnemyMenu1->property("TileCount").toInt(), 32) << "$0400 bytes";
    EXPECT_TRUE(form->EnemyExtraFrame[0]->isEnabled()) << "the graphics page is shown first";
    const struct {
        const char* Size;
        int Tiles;
    } sizes[] = {{"001F", 0}, {"0020", 1}, {"0800", 64}, {"8040", 2}, {"8000", 0}};
    for (const auto& s : sizes) {
        TypeInto(form->Field(kFieldGfxSize), s.Size);
        EXPECT_EQ(form->EnemyMenu1->property("TileCount").toInt(), s.Tiles) << s.Size;
    }
    // Four rows of 16 tiles: the first pixel row of tile 48 is drawn, the picture keeps 52 rows.
    EXPECT_EQ(form->EnemyMenu1->pixmap().height(), 52);
    TypeInto(form->Field(kFieldGfxSize), "0020");
    // A count of -1 can't come from drawing, so it stays until the preview is drawn again. That
    // tells a pointer that was ignored from one that was redrawn with the same count.
    form->EnemyMenu1->setProperty("TileCount", -1);
    TypeInto(form->Field(kFieldGfxPointer), "AD800");
    EXPECT_EQ(form->EnemyMenu1->property("TileCount").toInt(), -1) << "five digits do nothing";
    QTest::keyClicks(form->Field(kFieldGfxPointer), "0");
    EXPECT_EQ(form->EnemyMenu1->property("TileCount").toInt(), 1);
}

// Every control of the four lower pages lies inside its page below the caption, and no other
// control of the page covers any part of it: a click aimed at a control reaches that control.
TEST_F(SpeciesPaletteWindow, EveryControlOfTheLowerPagesIsVisibleAndClickable) {
    Open();
    auto form = Form();
    // The form must be shown, because a child widget counts as visible only when its parents are
    // visible too.
    form->show();
    for (int index = 0; index < 4; ++index) {
        Click(form->EnemyExtraPage[static_cast<size_t>(index)]);
        QGroupBox* page = form->EnemyExtraFrame[static_cast<size_t>(index)];
        ASSERT_TRUE(page->isVisible());
        QStyleOptionGroupBox option;
        // The style is asked where it puts the caption, so the free area follows the platform's
        // font and theme and no fixed height is assumed.
        option.initFrom(page);
        option.text = page->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect caption =
            page->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, page);
        // The area starts one pixel row below the caption and leaves out one pixel for the frame
        // on the other three sides.
        const QRect inside = page->rect().adjusted(1, caption.bottom() + 1, -1, -1);
        std::vector<QWidget*> controls;
        // Only direct children are compared, because their positions share the page's coordinates
        // and a nested widget would always overlap its own parent. Hidden children are left out,
        // as they can't take a click.
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) controls.push_back(child);
        const auto name = [](const QWidget* w) {
            const auto* label = qobject_cast<const QLabel*>(w);
            return (w->objectName() + " " + (label ? label->text() : QString())).toStdString();
        };
        for (QWidget* control : controls) {
            SCOPED_TRACE(page->title().toStdString() + ": " + name(control));
            EXPECT_TRUE(inside.contains(control->geometry()))
                << control->geometry().x() << "," << control->geometry().y() << " "
                << control->geometry().width() << "x" << control->geometry().height();
            for (QWidget* other : controls) {
                if (other == control) continue;
                EXPECT_FALSE(control->geometry().intersects(other->geometry())) << name(other);
            }
            QWidget* hit = page->childAt(control->geometry().center());
            // The widget found at the centre may be an inner part of the control, such as the
            // viewport of a list, so a descendant counts as a hit too.
            EXPECT_TRUE(hit == control || control->isAncestorOf(hit));
        }
    }
    // The click aimed at the palette pointer reaches the box, and "Save Palette" writes nothing.
    ShowActive(*form);
    Click(form->EnemyExtraPage[1]);
    const std::vector<uint8_t> before = RomFile();
    Click(form->Field(kFieldPalette));
    EXPECT_TRUE(form->Field(kFieldPalette)->hasFocus());
    EXPECT_EQ(RomFile(), before);
}

// Adds a chosen enemy graphics set to the fixture. A set lies in bank $B4 as entries of four
// bytes, a species word and a palette index word, both low byte first, and is closed by $FFFF.
class GfxSetWindow : public SpeciesPaletteWindow {
  protected:
    // The change is handed to the opening step so that it can alter the sample ROM, and the
    // pointer is then replaced in the opened room. The form must be built after this call, or it
    // would show the set of the old pointer.
    void OpenWithSet(uint16_t pointer, const std::function<void(SampleRom&)>& change = {}) {
        Open({}, change);
        State().Document.RoomInPlace().Room.StatePointerValues.EnemyGFXPointer = pointer;
    }
    int64_t SetPc(uint16_t pointer) const { return SampleB4Pc(pointer); }
};

TEST_F(GfxSetWindow, SetShowsItsRowsAndSaveWithoutEditsWritesTheSameFile) {
    OpenWithSet(kSampleGfxSetPointer);
    auto form = Form();
    EXPECT_EQ(Rows(form->AllowedSpecies), (QStringList{"$F353", "$F4BF"}));
    EXPECT_EQ(Rows(form->AllowedSpeciesCounter), (QStringList{"$0001", "$0002"}));
    EXPECT_EQ(form->EnemyClear1->text().toStdString(),
              HexPad(State().Document.Room().Enemies.ClearRoomCount, 2));
    // Both the rows and the clear count are untouched, so the save has to produce the bytes it
    // read.
    const std::vector<uint8_t> before = RomFile();
    Click(form->cmdSaveEnemy);
    EXPECT_TRUE(RomFile() == before);
}

// A species already in the set is not added twice. New rows get the first free palette index in
// the order 1, 2, 3, 7, as the steps here show: with 1 and 2 held the next are 3 and 7, and once 1
// is free it is given out again.
TEST_F(GfxSetWindow, AddingFollowsTheCapacityAndTheNextPaletteIndex) {
    OpenWithSet(kSampleGfxSetPointer);
    Entry().Species = kSampleF353;
    auto form = Form();
    // The list's F353 is held already; the box's CEBF is new and gets palette 3.
    form->SpeciesList_DblClick();
    EXPECT_EQ(form->AllowedSpecies->count(), 2);
    TypeInto(form->EnemySpecies, "CEBF");
    form->EnemySpecies_DblClick();
    EXPECT_EQ(Rows(form->AllowedSpeciesCounter), (QStringList{"$0001", "$0002", "$0003"}));
    TypeInto(form->EnemySpecies, "D93F");
    form->EnemySpecies_DblClick();
    EXPECT_EQ(Rows(form->AllowedSpeciesCounter).last(), "$0007");
    TypeInto(form->EnemySpecies, "DCFF");
    form->EnemySpecies_DblClick();
    EXPECT_EQ(form->AllowedSpecies->count(), 4) << "capacity 4";
    // Removing the first row frees palette 1.
    PressRow(form->AllowedSpecies, 0);
    form->AllowedSpecies_DblClick();
    // The same species that was refused at four rows is accepted now that there are three. It goes
    // to the end of the list even though it takes the palette index of the removed first row.
    TypeInto(form->EnemySpecies, "DCFF");
    form->EnemySpecies_DblClick();
    EXPECT_EQ(Rows(form->AllowedSpecies), (QStringList{"$F4BF", "$CEBF", "$D93F", "$DCFF"}));
    EXPECT_EQ(Rows(form->AllowedSpeciesCounter).last(), "$0001");
}

// Two limits are at work. With sets of six entries the species box still adds a row when four are
// present, while the species list stops at four whatever the capacity.
TEST_F(GfxSetWindow, CapacitySixTakesFiveFromTheBoxButNotFromTheList) {
    OpenWithSet(kSampleEmptyGfxSetPointer, [](SampleRom& rom) { SetSampleSixEntrySets(rom); });
    Entry().Species = kSampleF353;
    auto form = Form();
    for (const char* id : {"CEBF", "D93F", "DCFF", "E2BF"}) {
        TypeInto(form->EnemySpecies, id);
        form->EnemySpecies_DblClick();
    }
    form->SpeciesList->setCurrentRow(0);
    form->SpeciesList_DblClick();
    EXPECT_EQ(form->AllowedSpecies->count(), 4) << "the list adds up to four rows";
    TypeInto(form->EnemySpecies, "F353");
    form->EnemySpecies_DblClick();
    EXPECT_EQ(form->AllowedSpecies->count(), 5);
}

TEST_F(GfxSetWindow, SevenEntriesShowSixAndSaveSixAndTheEndAfterAYes) {
    OpenWithSet(kSampleSevenGfxSetPointer, [](SampleRom& rom) { SetSampleSixEntrySets(rom); });
    auto form = Form();
    EXPECT_EQ(form->AllowedSpecies->count(), 6);
    // The seventh entry is lost: the save asks first, and No writes nothing.
    std::vector<std::string> asked;
    form->ConfirmGrownSet = [&asked](const std::string& message) {
        asked.push_back(message);
        // The message is stored before the answer is given, so the first question sees a size of 1
        // and gets No, and the second sees 2 and gets Yes.
        return asked.size() > 1;
    };
    const std::vector<uint8_t> before = RomFile();
    Click(form->cmdSaveEnemy);
    EXPECT_TRUE(RomFile() == before);
    Click(form->cmdSaveEnemy);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].find("holds 7 entries, more than the 6"), std::string::npos) << asked[0];
    const std::vector<uint8_t> bytes = RomBytes(SetPc(kSampleSevenGfxSetPointer), 30);
    // Six entries of four bytes fill bytes 0 to 23, so the end mark falls on bytes 24 and 25,
    // where the seventh entry began.
    EXPECT_EQ(bytes[24], 0xFF);
    EXPECT_EQ(bytes[25], 0xFF);
    EXPECT_EQ(bytes[20], 0x05); // entry 6: CE05, palette 6
    EXPECT_EQ(bytes[22], 0x06);
}

// A set that runs to the end of bank $B4 without its $FFFF: an unedited Save keeps its bytes
// (and says why); once a row is removed the set is written with its end mark.
TEST_F(GfxSetWindow, ASetWithoutAnEndMarkIsKeptUntilItIsEdited) {
    // From $FF00 to the end of the bank there are 256 bytes, which 64 entries of four bytes fill
    // exactly and leave no room for an end mark.
    constexpr uint16_t kUnended = 0xFF00;
    OpenWithSet(kUnended, [](SampleRom& rom) {
        std::vector<uint8_t> entries;
        for (int i = 0; i < 64; ++i)
            entries.insert(entries.end(), {0x53, 0xF3, static_cast<uint8_t>(1 + i % 3), 0x00});
        rom.Place(SampleB4Pc(kUnended), entries, "a set without an end mark");
    });
    auto form = Form();
    EXPECT_EQ(form->AllowedSpecies->count(), 4);
    const std::vector<uint8_t> before = RomFile();
    Click(form->cmdSaveEnemy);
    EXPECT_TRUE(RomFile() == before);
    EXPECT_TRUE(LoggedPart("has no end mark"));

    // A new form is built because the save above wrote its set and closed the first window.
    form = Form();
    DoubleClickRow(form->AllowedSpecies, 0);
    ASSERT_EQ(form->AllowedSpecies->count(), 3);
    Click(form->cmdSaveEnemy);
    const std::vector<uint8_t> bytes = RomBytes(SetPc(kUnended), 14);
    // Three entries take 12 bytes, so the end mark follows at bytes 12 and 13.
    EXPECT_EQ(bytes[12], 0xFF);
    EXPECT_EQ(bytes[13], 0xFF);
}

TEST_F(GfxSetWindow, DraggingMovesARowAndRightClickLoadsItsSpecies) {
    OpenWithSet(kSampleGfxSetPointer);
    auto form = Form();
    TypeInto(form->EnemySpecies, "CEBF");
    form->EnemySpecies_DblClick(); // A F353, B F4BF, C CEBF
    QWidget* viewport = form->AllowedSpecies->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(5, 4));
    // A list takes its mouse input through its viewport, so the moves are sent there with the left
    // button held. They arrive at once, so the rows can be checked straight after the call.
    const auto move = [&](int y) {
        QMouseEvent event(QEvent::MouseMove, QPointF(5, y), viewport->mapToGlobal(QPointF(5, y)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    move(6);  // arms
    move(40); // third row
    EXPECT_EQ(Rows(form->AllowedSpecies), (QStringList{"$F4BF", "$CEBF", "$F353"}));
    // The palette list moves along with the species list, so each species keeps its own index:
    // F353 still has 1 in its new place.
    EXPECT_EQ(Rows(form->AllowedSpeciesCounter), (QStringList{"$0002", "$0003", "$0001"}));
    EXPECT_EQ(form->AllowedSpecies->currentRow(), 2);
    EXPECT_EQ(form->AllowedSpeciesCounter->currentRow(), 2);

    // F4BF has no record in the sample: its bytes read as $FF.
    QTest::mousePress(viewport, Qt::RightButton, {}, QPoint(5, 4));
    EXPECT_EQ(form->EnemySpecies->text(), "F4BF");
    EXPECT_EQ(form->Field(kFieldGfxSize)->text(), "FFFF");
    EXPECT_EQ(form->AllowedSpecies->currentRow(), 0);
}

TEST_F(GfxSetWindow, InlinePaletteEditorStoresFourDigits) {
    OpenWithSet(kSampleGfxSetPointer);
    auto form = Form();
    form->show();
    // The second pass starts from what the first one stored, so the editor opens with 0007 instead
    // of 0002. Text left empty is stored as zero.
    for (const auto& [typed, row] : {std::pair{"7", "$0007"}, std::pair{"", "$0000"}}) {
        PressRow(form->AllowedSpeciesCounter, 1);
        form->AllowedSpeciesCounter_DblClick();
        ASSERT_TRUE(form->EnemyPaletteIndex1[0]->isVisible());
        EXPECT_EQ(form->EnemyPaletteIndex1[0]->text(), row == std::string("$0007") ? "0002" : "0007");
        form->EnemyPaletteIndex1[0]->setText(typed);
        // The handler is called directly in place of a real change of focus. It must store the
        // text and hide the editor.
        form->EnemyPaletteIndex1_LostFocus();
        EXPECT_FALSE(form->EnemyPaletteIndex1[0]->isVisible());
        EXPECT_EQ(form->AllowedSpeciesCounter->item(1)->text(), row);
    }
}

// "Save" takes no focus, so the index being typed is committed by "Save" itself.
TEST_F(GfxSetWindow, InlinePaletteEditorIsCommittedBySave) {
    OpenWithSet(kSampleGfxSetPointer);
    auto form = Form();
    ShowActive(*form);
    DoubleClickRow(form->AllowedSpeciesCounter, 1);
    ASSERT_TRUE(form->EnemyPaletteIndex1[0]->isVisible());
    // Focus needs an active window, which is why the form is activated first. The typed index is
    // still uncommitted when the save button is clicked.
    ASSERT_TRUE(form->EnemyPaletteIndex1[0]->hasFocus());
    TypeInto(form->EnemyPaletteIndex1[0], "7");
    const std::vector<uint8_t> before = RomFile();
    Click(form->cmdSaveEnemy);
    // Row 1 starts 4 bytes into the set and its palette index follows the species word, so the
    // index lies at 4 + 2 = 6. Nothing else in the file may differ.
    EXPECT_EQ(RomFile(), WithBytes(before, SetPc(kSampleGfxSetPointer) + 6, {0x07, 0x00}));
}

// A pointer below $8000 names no set: nothing is shown and nothing is written there.
TEST_F(GfxSetWindow, PointerBelow8000NamesNoSet) {
    OpenWithSet(0x0000);
    auto form = Form();
    EXPECT_EQ(form->AllowedSpecies->count(), 0) << "nothing read at $B4:8000";
    EXPECT_TRUE(LoggedPart("enemy graphics pointer $0000 names no enemy graphics set"));
    TypeInto(form->EnemySpecies, "CEBF");
    QTest::mouseDClick(form->EnemySpecies, Qt::LeftButton);
    ASSERT_EQ(form->AllowedSpecies->count(), 1);
    // The growth question would be answered Yes, so a No can't be the reason that nothing is
    // written.
    form->ConfirmGrownSet = [](const std::string&) { return true; };
    TypeInto(form->EnemyClear1, "07");
    // The replaced pointer is itself a difference from the room that was read. Taking the room as
    // read now means that the edits found at the end come from the save.
    TakeRoomAsRead(State()); // the entry as set counts as read
    const std::vector<uint8_t> before = RomFile();
    Click(form->cmdSaveEnemy);
    EXPECT_EQ(RomFile(), before);
    EXPECT_TRUE(
        LoggedPart("Enemy graphics set not saved: the state's enemy graphics pointer $0000 names no set"));
    // The clear count belongs to the population: it waits for Save Room.
    EXPECT_EQ(State().Document.Room().Enemies.ClearRoomCount, 7);
    EXPECT_TRUE(RoomHoldsEdits(State()));
}

TEST_F(GfxSetWindow, GrownSetAsksAndNoLeavesTheFile) {
    OpenWithSet(kSampleGfxSetPointer);
    auto form = Form();
    std::string asked;
    form->ConfirmGrownSet = [&](const std::string& message) {
        asked = message;
        return false;
    };
    TypeInto(form->EnemySpecies, "CEBF");
    form->EnemySpecies_DblClick();
    const std::vector<uint8_t> before = RomFile();
    Click(form->cmdSaveEnemy);
    // Two entries and the end mark take 10 bytes, $1A7100 to $1A7109. A third entry makes it 14
    // bytes, so the growth would overwrite the four bytes from $1A710A to $1A710D.
    EXPECT_NE(asked.find("$1A710A-$1A710D"), std::string::npos) << asked;
    EXPECT_TRUE(RomFile() == before);
    // The refusal after the No says of those bytes what the question said.
    const std::string head = "grows past its place. ";
    const size_t from = asked.find(head);
    const size_t to = asked.find(" Write it anyway?");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << asked;
    // Cuts out the part between the opening words and the closing question, which is the sentence
    // about the bytes at risk, so the log can be checked for the same wording.
    const std::string sentence = asked.substr(from + head.size(), to - from - head.size());
    EXPECT_TRUE(LoggedPart("Enemy graphics set not saved. " + sentence)) << sentence;
}

// "Save" closes the window only when the set was written (or there is none to write): a set
// refused, failed or held back by a No keeps the window open with its rows and clear count, and
// says why; a Save that then writes closes it.
TEST_F(GfxSetWindow, ASetNotWrittenKeepsTheWindowAndItsEdits) {
    struct Case {
        const char* Name;
        uint16_t Pointer;
        bool Grow;           // the answer to the growth question
        bool FullDisk;       // the ROM cannot be written
        const char* Reason;  // the start of what is shown
        const char* Species; // the row added
        const char* Count;   // the clear count typed
    };
    const Case cases[] = {
        {"growth question answered No", kSampleGfxSetPointer, false, false, "Enemy graphics set not saved. ",
         "CEBF", "07"},
        {"set past the end of bank $B4", 0xFFFC, true, false,
         "Enemy graphics set not saved: The data at $1A7FFC (6 bytes) would run past the end of its bank",
         "CEBF", "08"},
        {"the ROM write fails", kSampleGfxSetPointer, true, true, "Enemy graphics set not saved: ", "D93F",
         "09"},
        {"species added where no set is named", 0x0000, true, false,
         "Enemy graphics set not saved: the state's enemy graphics pointer $0000 names no set", "CEBF", "0A"},
    };
    // The ROM is opened once for all cases, so they build on each other. CEBF, written at the end
    // of the first case, is already in the set when the third adds D93F as its fourth row.
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        State().Document.RoomInPlace().Room.StatePointerValues.EnemyGFXPointer = c.Pointer;
        notSaved_.clear();
        auto form = Form();
        form->ConfirmGrownSet = [&c](const std::string&) { return c.Grow; };
        ShowActive(*form);
        TypeInto(form->EnemySpecies, c.Species);
        // The count before the addition is the index of the new row, and it later gives the place
        // of that entry in the file.
        const int row = form->AllowedSpecies->count();
        QTest::mouseDClick(form->EnemySpecies, Qt::LeftButton);
        const QStringList rows = Rows(form->AllowedSpecies);
        ASSERT_EQ(rows.indexOf(QString("$") + c.Species), row);
        TypeInto(form->EnemyClear1, c.Count);
        const uint16_t speed = Entry().Speed;
        TypeInto(form->EnemySpeed, QString("00") + c.Count);
        const std::vector<uint8_t> before = RomFile();
        {
            // The limit holds only inside this block. It is lifted before the file is compared and
            // before the second save, which has to succeed.
            std::optional<FileSizeLimit> fullDisk;
            if (c.FullDisk) fullDisk.emplace(1024);
            Click(form->cmdSaveEnemy);
        }
        EXPECT_TRUE(RomFile() == before) << "the ROM file is byte-identical";
        EXPECT_TRUE(form->isVisible()) << "the window stays open";
        EXPECT_EQ(Rows(form->AllowedSpecies), rows);
        EXPECT_EQ(form->EnemyClear1->text(), c.Count);
        EXPECT_EQ(Entry().Speed, speed) << "the entry is stored only with the set";
        // One failed save must give exactly one message, and the search from position 0 below
        // requires the message to begin with the expected reason.
        ASSERT_EQ(notSaved_.size(), 1u);
        EXPECT_EQ(notSaved_[0].rfind(c.Reason, 0), 0u) << notSaved_[0];
        EXPECT_TRUE(LoggedPart(c.Reason));
        // The other two pointers can't be written whatever the answer, so only cases on the sample
        // set go on to the second save.
        if (c.Pointer != kSampleGfxSetPointer) continue;
        // Taken again with the question answered Yes and a disk with room: written, closed.
        form->ConfirmGrownSet = [](const std::string&) { return true; };
        Click(form->cmdSaveEnemy);
        EXPECT_FALSE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Accepted);
        EXPECT_EQ(Entry().Speed, HexValue(c.Count));
        const auto species = static_cast<uint16_t>(HexValue(c.Species));
        // Entries are four bytes long, so row 2 of the first case lies at offset 8 and row 3 of
        // the third case at offset 12. The species word is compared low byte first.
        EXPECT_EQ(RomBytes(SetPc(kSampleGfxSetPointer) + 4 * row, 2),
                  (std::vector<uint8_t>{static_cast<uint8_t>(species), static_cast<uint8_t>(species >> 8)}));
        EXPECT_EQ(RomBytes(State().Document.Room().Enemies.ClearRoomCountOffset, 1),
                  std::vector<uint8_t>{static_cast<uint8_t>(HexValue(c.Count))});
        // The message from the first try is still the only one, so the successful save reported no
        // failure.
        EXPECT_EQ(notSaved_.size(), 1u);
    }
}

TEST_F(GfxSetWindow, EmptySetKeepsTheRoomsClearCount) {
    OpenWithSet(kSampleEmptyGfxSetPointer);
    const int64_t countPc = State().Document.Room().Enemies.ClearRoomCountOffset;
    ASSERT_GT(countPc, 0);
    State().Document.RoomInPlace().Enemies.ClearRoomCount = 5; // as the population read it
    {
        std::fstream file(romPath_, std::ios::in | std::ios::out | std::ios::binary);
        // The base is counted from 1, so 1 is taken off to get a file position. The file was
        // opened for both reading and writing, which keeps its other bytes.
        file.seekp(State().Rom.RomBase - 1 + countPc);
        file.put(5);
    }
    auto form = Form();
    EXPECT_EQ(form->AllowedSpecies->count(), 0);
    EXPECT_EQ(form->EnemyClear1->text(), "05");
    // The room in memory and the file both hold a clear count of 5 by now, so a save that put any
    // other count in its place would show up as a changed byte.
    const std::vector<uint8_t> before = RomFile();
    Click(form->cmdSaveEnemy);
    EXPECT_TRUE(RomFile() == before);
}

} // namespace
