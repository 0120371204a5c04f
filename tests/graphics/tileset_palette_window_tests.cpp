// The tileset editor's palette frame, its GFX and Tile Table menus and the special graphics,
// driven through the real program on the sample ROM; the ROM file is read back whole.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>
#include <fstream>
#include <functional>

#include "core/alerts.h"
#include "core/compression.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "graphics/TilesetEditor.h"
#include "graphics/tileset_palette_edit.h"
#include "graphics/tileset_pointers.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/snes_colour.h"
#include "render/tileset_loader.h"
#include "room/tileset_table.h"
#include "support/file_blocks.h"
#include "support/held_drags.h"
#include "support/kept_image.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_tileset_files.h"
#include "support/sample_rom_tilesets.h"
#include "support/system_input.h"
#include "support/typing.h"
#include "widgets/ColourKit.h"
#include "widgets/control_habits.h"

namespace {

// Drives the tileset editor's widgets and menus and checks three things against each other: the
// loaded tileset in State(), the window title that reports each command, and the bytes of the ROM
// file or of a block unpacked from it. Each test starts with Open, which may alter the sample ROM
// before the program loads it. Answers for file dialogs and alerts are scripted, so they must be
// set before the click that needs them. Expected bytes are worked out before a save, because a
// save reloads the tileset and replaces what the state held.
constexpr int kTilesetEditorItem = 4;

// Shared by all the tests here. It adds the special graphics block to the sample ROM, opens the
// editor and holds drags between a press and its drop.
class TilesetFilesTest : public SampleProgramTest {
  protected:
    // The change runs after the special graphics are placed and before the program starts, so the
    // editor loads the altered ROM as if it had always been so. The timer is stopped so that no
    // tick falls between a test's steps.
    void Open(const std::function<void(SampleRom&)>& change = {}) {
        Prepare({}, "Sample.sfc", [change](SampleRom& rom) {
            PlaceSpecialGraphics(rom);
            if (change) change(rom);
        });
        Start();
        Editor().BTSTimer.Stop();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem)->trigger();
        // With this runner a press that starts a drag returns at once, and the test chooses the
        // target later through held_.DropOn.
        SetProgramDragRunner(&held_);
    }
    void TearDown() override {
        // The runner points at a member of this fixture, so it is taken out before the program is
        // torn down and the member destroyed.
        SetProgramDragRunner(nullptr);
        SampleProgramTest::TearDown();
    }
    TilesetEditor& Tse() { return Windows().TilesetEditorWindow(); }
    // A reference to the live palette, not a copy: it shows each edit and reload, and a write
    // through it changes the loaded colours directly.
    std::vector<uint32_t>& Colours() { return State().LevelView.Tileset.TruePalette; }
    // Sends a move without buttons and then a left press, both handled before the call returns. No
    // release follows, so a drag begun by the press stays open for DropOn.
    void Press(QWidget& widget, QPoint at) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }
    // Unpacks the block at a PC address from the program's ROM. Positions here count from one:
    // RomBase + pc names the byte that sits at index RomBase - 1 + pc in a vector read from the
    // file.
    std::vector<uint8_t> Stored(int64_t pc) {
        const CompressionSession session(State().Rom);
        std::vector<uint8_t> data;
        int32_t size = 0;
        CompressionSizes sizes;
        DecompressAt(session, State().Rom.RomBase + pc, data, size, sizes);
        return data;
    }
    // Must run before the command that opens the dialog, which takes this answer instead of
    // showing a window.
    void Choose(const std::filesystem::path& path) {
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(path.string()), 0};
    }
    // Replaces what the path held, so one file can serve several lengths in a loop. An empty
    // vector still creates a file, of zero bytes, which the refusal tests use.
    static void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Title() { return Tse().windowTitle().toStdString(); }
    HeldDrag held_;
};

TEST_F(TilesetFilesTest, TheHexBoxAndTheBarsSetTheSelectedColour) {
    Open();
    // Grid cells are 12 pixels wide and 16 high, 16 to a row: x 13 is column 1, y 17 is row 1, and
    // 1 * 16 + 1 = 17.
    Press(*Tse().Palette1, QPoint(13, 17)); // colour 17
    EXPECT_EQ(Tse().SelectedColour, 17);
    EXPECT_EQ(Tse().PaletteIndexLabel->text(), "$11");
    // Each channel goes to the nearest multiple of eight, capped at 0xF8. The box is rewritten
    // with the rounded colour, and bar 2, red, shows 0xF8 / 8 = 31.
    Tse().PaletteHex->setText("FEFEFE");
    EXPECT_EQ(Colours()[17], 0xF8F8F8u);
    EXPECT_EQ(Tse().PaletteHex->text(), "F8F8F8");
    EXPECT_EQ(Tse().RGBScroll1[2]->value(), 31);
    Tse().PaletteHex->setText("04040");
    EXPECT_EQ(Colours()[17], 0xF8F8F8u); // five characters do nothing
    Tse().PaletteHex->setText("040404");
    EXPECT_EQ(Colours()[17], 0x080808u);
    // A bar step is worth eight, so 4 sets blue to 0x20 and leaves red and green at 0x08. The
    // label shows the bar's value, not the channel's.
    Tse().RGBScroll1[0]->setValue(4); // blue
    EXPECT_EQ(Colours()[17], 0x080820u);
    EXPECT_EQ(Tse().ColorLabel[0]->text(), "04");
}

TEST_F(TilesetFilesTest, RowsAndColoursMoveByDragAndDrop) {
    Open();
    Press(*Tse().Palette1, QPoint(4, 6)); // colour 0 selected
    // Kept before any drop, to show later that the hex box still holds this colour after another
    // cell has changed.
    const uint32_t selected = Colours()[0];
    // Buttons 0 to 7 stand for the grid's rows of 16 colours, so button 3 carries colours 48 to
    // 63. Buttons 8 and 9 stand for the two holding rows.
    Press(*Tse().TileTablePalette2[3], QPoint(3, 3));
    ASSERT_TRUE(held_.DropOn(*Tse().Palette2, QPoint(5, 5)));
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(Tse().HoldingRows[0][k], Colours()[48 + k]) << k;
    Press(*Tse().TileTablePalette2[8], QPoint(3, 3)); // row 1's button on row 2
    held_.DropOn(*Tse().Palette3, QPoint(5, 5));
    EXPECT_EQ(Tse().HoldingRows[1], Tse().HoldingRows[0]);
    // Holding colour 2 of row 2 on grid cell 36: the cell and the index label change, the bars
    // keep the selected colour.
    Press(*Tse().Palette3, QPoint(2 * 12 + 3, 3));
    // The press on the second holding strip sets the drag source, and the drop uses that code to
    // decide which row the colour comes from.
    EXPECT_EQ(State().LevelView.DragSource, kDragHoldingRow2);
    // Column 4 of row 2 is 2 * 16 + 4 = 36, which the index label shows as $24.
    held_.DropOn(*Tse().Palette1, QPoint(4 * 12 + 2, 2 * 16 + 2));
    EXPECT_EQ(Colours()[36], Tse().HoldingRows[1][2]);
    EXPECT_EQ(Tse().PaletteIndexLabel->text(), "$24");
    EXPECT_EQ(Tse().PaletteHex->text().toStdString(), HexBoxText(selected));
    // Row 1's button on row button 5: colours 80-95.
    Press(*Tse().TileTablePalette2[8], QPoint(3, 3));
    // A drop on a row button fills the whole grid row, here starting at 5 * 16 = 80.
    held_.DropOn(*Tse().TileTablePalette2[5]);
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(Colours()[80 + k], Tse().HoldingRows[0][k]) << k;
}

TEST_F(TilesetFilesTest, SavePaletteWritesTheCompressedColoursAndReloads) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Tse().SavePalette->click(); // nothing edited: nothing written
    EXPECT_EQ(ReadFile(romPath_), before);

    Press(*Tse().Palette1, QPoint(5 * 12 + 1, 1)); // colour 5
    Tse().PaletteHex->setText("F80810");
    // Taken before the click, because the save reloads the tileset and replaces these colours.
    const std::vector<uint8_t> expected = PaletteRomBytes(Colours());
    const int32_t at = State().LevelView.Tileset.PaletteOffset;
    const int before5 = Tse().PalettePreviewRequests;
    Tse().SavePalette->click();
    EXPECT_EQ(Stored(at), expected);
    EXPECT_GT(Tse().PalettePreviewRequests, before5); // the reload redrew the grid
    // The reloaded colour has been through a 15-bit SNES word, so it is compared with the same
    // round trip and not with the text typed.
    EXPECT_EQ(State().LevelView.Tileset.TruePalette[5], LibraryRgbFromSnes(SnesFromLibraryRgb(0xF80810)));
    EXPECT_TRUE(Title().find("Palette Compressed Size") != std::string::npos) << Title();
}

// Every tileset's palette placed again with bit 15 set in its even-numbered words, the tileset
// entries pointing at the new blocks.
void PlaceBit15Palettes(SampleRom& rom) {
    for (int t = 0; t < kSampleTilesetCount; ++t) {
        std::vector<uint8_t> palette = SampleTilesetPalette(t);
        // Words are stored low byte first, so bit 15 of word n is the top bit of byte 2n + 1.
        // Starting at 1 and stepping by 4 marks words 0, 2, 4 and so on, and leaves the odd ones
        // clear for comparison.
        for (size_t high = 1; high < palette.size(); high += 4)
            palette[high] |= 0x80;
        const PlacedBlock* block =
            rom.PlaceCompressed(BlockKind::Tileset, palette, "bit-15 palette " + std::to_string(t));
        ASSERT_NE(block, nullptr);
        // The palette pointer starts six bytes into a tileset's entry. Without this change the
        // entry would still lead to the old block, and the marked one would never be loaded.
        rom.PutPointer(kSampleTilesetEntriesPc + int64_t{kTilesetEntrySize} * t + 6, block->pc);
    }
}

// Bit 15 of a palette word is no colour: Save Palette and the pointer save keep it as stored, so
// a save without an edit leaves the file as it was and an edit changes only its colour.
TEST_F(TilesetFilesTest, SavesKeepBit15OfTheStoredPaletteWords) {
    Open(PlaceBit15Palettes);
    const int32_t at = State().LevelView.Tileset.PaletteOffset;
    const std::vector<uint8_t> stored = Stored(at);
    ASSERT_EQ(stored.size(), 256u);
    // Words 0 and 1 show that the loaded block has both kinds, one with the bit and one without.
    // If either were missing, the test could pass without proving anything.
    ASSERT_EQ(stored[1] & 0x80, 0x80);
    ASSERT_EQ(stored[3] & 0x80, 0);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    QTest::mouseClick(Tse().SavePalette, Qt::LeftButton);
    EXPECT_EQ(ReadFile(romPath_), before) << Title();
    Tse().Pointer2Option[0]->click(); // Overwrite
    // Overwrite stores the loaded data at the boxes' addresses, so the palette goes out by a
    // second route, which must keep the extra bit as well.
    QTest::mouseClick(Tse().SavePointers, Qt::LeftButton);
    EXPECT_EQ(ReadFile(romPath_), before) << Title();

    // Colours 4 (bit 15 set) and 5 (clear) typed into the hex box.
    for (const int colour : {4, 5}) {
        Press(*Tse().Palette1, QPoint(colour * 12 + 1, 1));
        // Selecting the old text first makes the typed characters replace it. The colour changes
        // only once the box holds six digits.
        QTest::keyClick(Tse().PaletteHex, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Tse().PaletteHex, "F80810");
    }
    QTest::mouseClick(Tse().SavePalette, Qt::LeftButton);
    std::vector<uint8_t> expected = stored;
    // 0xF80810 is red 31, green 1 and blue 2, which packs to 2 * 1024 + 1 * 32 + 31 = $083F.
    // Colour 5 is stored as 3F 08, and colour 4, which keeps its bit 15, as 3F 88.
    const uint16_t word = SnesFromLibraryRgb(0xF80810);
    for (const size_t colour : {4u, 5u}) {
        expected[2 * colour] = static_cast<uint8_t>(word & 0xFF);
        expected[2 * colour + 1] = static_cast<uint8_t>((word >> 8) | (colour == 4 ? 0x80 : 0));
    }
    EXPECT_EQ(Stored(at), expected) << Title();
    // Nothing but the palette block changed.
    const std::vector<uint8_t> after = ReadFile(romPath_);
    // The edited palette may pack to another length, so the range left out of the comparison is
    // worked out from both the old and the new file.
    ASSERT_TRUE(SameBytesOutside(before, after, {CompressedExtent(before, after, at)}));
}

// The 'i' ROM's raw variant palettes keep bit 15 the same way.
TEST_F(TilesetFilesTest, TheVariantPalettesKeepBit15) {
    Open([](SampleRom& rom) {
        PlaceVariantPalettes(rom);
        // Each tileset has six raw palettes of 128 two-byte words, so the area is 6 * 256 bytes
        // per tileset.
        const int64_t end = kSampleVariantPalettesPc + int64_t{kSampleVariantPaletteTilesets} * 6 * 256;
        // These palettes are not compressed, so the bits can be set where they lie and no pointer
        // has to change.
        for (int64_t high = kSampleVariantPalettesPc + 1; high < end; high += 4)
            rom.PutByte(high, rom.Byte(high) | 0x80);
    });
    // Precondition for the rest: the program has taken this ROM for the kind with variant
    // palettes, and the variant list is in use.
    ASSERT_EQ(State().RomPaletteMark, 'i');
    // Tileset 0, variant 5, chosen with the keys.
    QTest::keyClick(Tse().GraphicSetCombo1, Qt::Key_Home);
    QTest::keyClick(Tse().AegisCombo1, Qt::Key_Home);
    // Home and then End moves through the list whatever was chosen before, and ends on the last of
    // the six variants, index 5.
    QTest::keyClick(Tse().AegisCombo1, Qt::Key_End);
    const int64_t variant = State().LevelView.Tileset.PaletteOffset;
    ASSERT_EQ(variant, kSampleVariantPalettesPc + 5 * 256);
    ASSERT_EQ(ReadFile(romPath_)[static_cast<size_t>(variant) + 1] & 0x80, 0x80);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    QTest::mouseClick(Tse().SavePalette, Qt::LeftButton);
    EXPECT_EQ(ReadFile(romPath_), before) << Title();
    // The file is the same as before, so the title is what shows that the save ran its course and
    // was not skipped or refused.
    EXPECT_NE(Title().find("Palette Saved to PC $" + HexPad(variant, 6)), std::string::npos) << Title();
}

TEST_F(TilesetFilesTest, TheVariantRomEditsItsRawPalettesInPlace) {
    Open([](SampleRom& rom) { PlaceVariantPalettes(rom); });
    ASSERT_EQ(State().RomPaletteMark, 'i');
    EXPECT_TRUE(Tse().AegisCombo1->isEnabled());
    SetListIndex(*Tse().GraphicSetCombo1, 1, [this] { Tse().GraphicSetCombo1_Click(); });
    SetListIndex(*Tse().AegisCombo1, 2, [this] { Tse().AegisCombo1_Click(); });
    // Tileset 1 comes after the six palettes of tileset 0, so its variant 2 is palette 6 * 1 + 2 =
    // 8, at 8 * 256 = 2048 bytes into the area.
    const int64_t variantPc = kSampleVariantPalettesPc + (6 * 1 + 2) * 256;
    EXPECT_EQ(State().LevelView.Tileset.PaletteOffset, variantPc);
    EXPECT_EQ(Colours(), ConvertPaletteToRgb(SampleVariantPalette(1, 2)));

    Press(*Tse().Palette1, QPoint(1, 1));
    Tse().PaletteHex->setText("102030");
    const std::vector<uint8_t> raw = PaletteRomBytes(Colours());
    std::vector<uint8_t> expected = ReadFile(romPath_);
    // The whole file is predicted, with only these 256 bytes replaced, so a stray write anywhere
    // else fails the comparison as well.
    std::copy(raw.begin(), raw.end(), expected.begin() + (State().Rom.RomBase - 1) + variantPc);
    const int asked = alerts_->Count(4);
    Tse().SavePalette->click();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), expected.size());
    // Finds the first differing byte, which keeps a failure message short where printing two whole
    // ROMs would not. The sizes are asserted equal first, because this form of mismatch reads the
    // second range as far as the first one goes.
    const auto [differs, _] = std::mismatch(after.begin(), after.end(), expected.begin());
    EXPECT_TRUE(differs == after.end())
        << "first difference at " << (differs - after.begin()) << " " << Title();
    EXPECT_EQ(alerts_->Count(4), asked);
}

// A choice in the variant list replaces the palette shown, so it asks about the colour edited
// first: Cancel keeps the colour and puts the list back, No shows the variant chosen and writes
// nothing, Yes writes the colour into the variant still shown and nothing else.
TEST_F(TilesetFilesTest, TheVariantListAsksAboutTheColoursEdited) {
    Open([](SampleRom& rom) { PlaceVariantPalettes(rom); });
    ASSERT_EQ(State().RomPaletteMark, 'i');
    TilesetEditor& tse = Tse();
    const int tileset = tse.GraphicSetCombo1->currentIndex();
    ASSERT_GE(tileset, 0);
    // The tileset on show is whichever the sample opens with. It must be one that has variant
    // palettes, or the expected colours below would not exist.
    ASSERT_LT(tileset, kSampleVariantPaletteTilesets);
    ASSERT_EQ(tse.AegisCombo1->currentIndex(), 0);
    const auto variant = [&](int c) { return ConvertPaletteToRgb(SampleVariantPalette(tileset, c)); };
    ASSERT_EQ(Colours(), variant(0));
    system_input::Click(*tse.PageTabs, tse.PageTabs->tabRect(1).center());
    system_input::Click(*tse.Palette1, QPoint(13, 4));
    ASSERT_EQ(tse.SelectedColour, 1);
    const auto edit = [&] {
        // Clicks near the bar's right end, or near the left end when it already stands at its
        // maximum. A click on the right would do nothing there, and the edit must always change
        // the colour.
        QScrollBar& blue = *tse.RGBScroll1[0];
        system_input::Click(blue,
                            QPoint(blue.value() == blue.maximum() ? 3 : blue.width() - 4, blue.height() / 2));
        ASSERT_NE(Colours(), variant(0));
    };
    // Presses a key in the variant list with the answer already scripted, and returns how often
    // the question came up. The record is cleared first, so the count covers this key press alone.
    const auto choose = [&](Qt::Key key, AlertButton answer) {
        alerts_->Asked.clear();
        alerts_->Buttons[kSaveWindowChangesQuestion] = answer;
        tse.AegisCombo1->setFocus();
        system_input::PressKey(*tse.AegisCombo1, key);
        return alerts_->Count(kSaveWindowChangesQuestion);
    };
    const std::vector<uint8_t> before = ReadFile(romPath_);
    edit();
    const std::vector<uint32_t> edited = Colours();

    EXPECT_EQ(choose(Qt::Key_Down, AlertButton::Cancel), 1);
    EXPECT_EQ(tse.AegisCombo1->currentIndex(), 0) << "Cancel puts the list back";
    EXPECT_EQ(Colours(), edited);

    EXPECT_EQ(choose(Qt::Key_Down, AlertButton::No), 1);
    EXPECT_EQ(tse.AegisCombo1->currentIndex(), 1);
    EXPECT_EQ(Colours(), variant(1));
    EXPECT_EQ(ReadFile(romPath_), before) << "No wrote";
    // The scripted answer is Cancel, so if the question did appear, the list would stay on variant
    // 1 and the next line would fail too.
    EXPECT_EQ(choose(Qt::Key_Up, AlertButton::Cancel), 0) << "nothing edited, nothing asked";
    EXPECT_EQ(Colours(), variant(0)) << "No left the colour edited";

    edit();
    // Built after the second edit and before the key press. The colours belong to variant 0, so
    // they land on the first of the tileset's six palettes, 6 * tileset * 256 bytes into the area,
    // even though the list moves on to variant 1.
    std::vector<uint8_t> expected = before;
    const std::vector<uint8_t> raw = PaletteRomBytes(Colours());
    std::copy(raw.begin(), raw.end(),
              expected.begin() + (State().Rom.RomBase - 1) + kSampleVariantPalettesPc +
                  int64_t{6 * tileset} * 256);
    EXPECT_EQ(choose(Qt::Key_Down, AlertButton::Yes), 1);
    EXPECT_EQ(ReadFile(romPath_), expected) << "Yes writes the colour into the variant shown, only it";
    EXPECT_EQ(tse.AegisCombo1->currentIndex(), 1);
    EXPECT_EQ(Colours(), variant(1));
}

// The writes that stage raw bytes, one click each on the 'i' ROM: each reads the ROM file once,
// into the kept image's own buffer, and what runs after it reads the file no more.
TEST_F(TilesetFilesTest, RawWritesReadTheRomFileOnce) {
    Open([](SampleRom& rom) { PlaceVariantPalettes(rom); });
    ASSERT_EQ(State().RomPaletteMark, 'i');
    const std::filesystem::path zero = romPath_.parent_path() / "zero.GFX";
    // One case: Edit prepares the change and may read files or dialogs' answers, while Button is
    // the single click whose reads are checked.
    struct Save {
        const char* Name;
        std::function<void()> Edit;
        QAbstractButton* Button;
    };
    const std::vector<Save> saves = {
        {"Save Palette over a variant palette",
         [&] {
             // Home picks tileset 0 and End the last variant, so the palette edited is a fixed
             // one, whatever was on show.
             QTest::keyClick(Tse().GraphicSetCombo1, Qt::Key_Home);
             QTest::keyClick(Tse().AegisCombo1, Qt::Key_End);
             Press(*Tse().Palette1, QPoint(1, 1));
             TypeInto(Tse().PaletteHex, "102030");
         },
         Tse().SavePalette},
        {"Special graphics imported",
         [&] {
             Write(zero, std::vector<uint8_t>(0x1000, 0));
             Choose(zero);
         },
         Tse().SpecialGFXRipSave1[1]},
    };
    // The two cases run in one program session, and the second starts from the ROM the first has
    // saved. The trace names the case in any failure.
    for (const Save& save : saves) {
        SCOPED_TRACE(save.Name);
        ExpectSaveKeepsTheImage(
            State().Rom, romPath_, save.Edit, [&] { QTest::mouseClick(save.Button, Qt::LeftButton); },
            [this] { return Title(); });
    }
    // The import really happened: the block now unpacks to the zeros of the file chosen in the
    // second case.
    EXPECT_EQ(Stored(kSampleSpecialGfxPc), std::vector<uint8_t>(0x1000, 0));
}

TEST_F(TilesetFilesTest, TileTableFilesAreNamedCheckedAndImported) {
    Open();
    // An export includes a quarter edit that was not saved.
    Tse().TileTableScroll1->setValue(257);
    Tse().TileTableHFlip[0]->click();
    Tse().mnuIETileTables[2]->trigger();
    const std::string sceName = romPath_.parent_path().string() + "/Sample SCE $" +
                                HexPad(Tse().GraphicSetCombo1->currentIndex(), 2) + ".TTB";
    EXPECT_EQ(ReadFile(sceName), State().LevelView.Tileset.SCETileTable);
    EXPECT_NE(Title().find("SCE Tile Table saved to \"" + sceName + "\""), std::string::npos) << Title();
    Tse().mnuIETileTables[0]->trigger();
    EXPECT_EQ(ReadFile(romPath_.parent_path() / "Sample CRE.TTB"), State().LevelView.Tileset.CRETileTable);

    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::filesystem::path file = romPath_.parent_path() / "in.TTB";
    // A CRE table must be exactly 2048 bytes, so one byte less and one more are tried. For an SCE
    // table that same length is refused, although 2040 is accepted below.
    for (const auto& [cre, length] :
         std::vector<std::pair<bool, size_t>>{{true, 2047}, {true, 2049}, {false, 2048}}) {
        Write(file, std::vector<uint8_t>(length, 0));
        Choose(file);
        Tse().mnuIETileTables[cre ? 1 : 3]->trigger();
        EXPECT_EQ(Title(),
                  std::string(" Tileset Editor         Invalid ") + (cre ? "CRE" : "SCE") + " Tile Table");
        EXPECT_EQ(ReadFile(romPath_), before);
    }
    // 2040 bytes: the SCE table takes the file's length and is written.
    std::vector<uint8_t> table(2040, 0);
    // One byte in the second eight-byte entry differs from zero, so the result cannot be confused
    // with the zero-filled files refused before.
    table[8] = 0x21;
    Write(file, table);
    Choose(file);
    Tse().mnuIETileTables[3]->trigger();
    EXPECT_EQ(Stored(State().LevelView.Tileset.SCETableOffset), table);
    EXPECT_EQ(State().LevelView.Tileset.SCETileTable, table);
}

TEST_F(TilesetFilesTest, SheetsRoundTripAndWrongLengthsAreRefused) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::filesystem::path file = romPath_.parent_path() / "sheet.GFX";
    // A CRE sheet has one valid length, 0x3000 bytes; these two are its nearest neighbours.
    for (size_t length : {size_t{0x2FFF}, size_t{0x3001}}) {
        Write(file, std::vector<uint8_t>(length, 0));
        Choose(file);
        Tse().mnuIEGFX[1]->trigger();
        EXPECT_EQ(Title(), " Tileset Editor        Invalid CRE Tile Sheet");
    }
    // An SCE sheet may be anything from 1 to 0x10000 bytes, so an empty file is the lower case to
    // refuse.
    Write(file, {});
    Choose(file);
    Tse().mnuIEGFX[3]->trigger();
    EXPECT_EQ(Title(), " Tileset Editor         Invalid SCE Tile Sheet");
    // One comparison covers all three refusals, since none of them may have written a byte.
    EXPECT_EQ(ReadFile(romPath_), before);

    // Exported and imported again, the CRE sheet leaves a block of the same bytes.
    const int32_t creAt = State().Choice.CREGraphicsOffset;
    const std::vector<uint8_t> sheet = Stored(creAt);
    ASSERT_EQ(sheet.size(), 0x3000u);
    Tse().mnuIEGFX[0]->trigger();
    const std::filesystem::path exported = romPath_.parent_path() / "Sample CRE.GFX";
    // Fatal on failure, because the same file is imported next and a wrong export would make that
    // check meaningless.
    ASSERT_EQ(ReadFile(exported), sheet);
    Choose(exported);
    Tse().mnuIEGFX[1]->trigger();
    // Compares the unpacked sheets and not the ROM's bytes, as the packed form may differ from the
    // one the sample was built with.
    EXPECT_EQ(Stored(creAt), sheet);
}

TEST_F(TilesetFilesTest, SpecialGraphicsExportImportAndRefusals) {
    Open();
    QComboBox& list = *Tse().SpecialGFXCombo;
    ASSERT_EQ(list.count(), 2); // the listed block (the broken line is no item) and the custom entry
    EXPECT_EQ(list.itemText(0).toStdString(), kSampleSpecialGfxName);
    EXPECT_EQ(Tse().SpecialGFXAddress->text(), "0F8000");
    EXPECT_FALSE(Tse().SpecialGFXAddress->isEnabled());
    SetListIndex(list, 1, [this] { Tse().SpecialGFXCombo_Click(); });
    EXPECT_TRUE(Tse().SpecialGFXAddress->isEnabled());
    // The text is read as hex and kept as the custom entry's item data, which is the address that
    // the export and import then use. It also supplies the export's file name.
    Tse().SpecialGFXAddress->setText("0F8000");
    EXPECT_EQ(list.itemData(1).toInt(), 0x0F8000);

    Tse().SpecialGFXRipSave1[0]->click();
    const std::filesystem::path exported = romPath_.parent_path() / "Sample_0F8000.GFX";
    ASSERT_EQ(ReadFile(exported), SampleSpecialGraphics());
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Choose(exported);
    Tse().SpecialGFXRipSave1[1]->click();
    EXPECT_EQ(Stored(kSampleSpecialGfxPc), SampleSpecialGraphics());
    EXPECT_NE(Title().find("Special Graphics Imported to $0F8000. Size = $"), std::string::npos) << Title();

    // An empty file, and the image's first bank answered No, leave the ROM as it was.
    const std::vector<uint8_t> now = ReadFile(romPath_);
    const std::filesystem::path empty = romPath_.parent_path() / "empty.GFX";
    Write(empty, {});
    Choose(empty);
    Tse().SpecialGFXRipSave1[1]->click();
    EXPECT_EQ(ReadFile(romPath_), now);
    Tse().SpecialGFXAddress->setText("000000");
    // The import has accepted this very file above, so only the address can be what stops it here.
    Choose(exported);
    Tse().SpecialGFXRipSave1[1]->click();
    EXPECT_EQ(ReadFile(romPath_), now);
    (void)before;
}

// A special graphics block larger than the one it replaces asks first, naming both sizes and the
// bytes it would overwrite; No writes nothing, Yes writes the block and nothing else.
TEST_F(TilesetFilesTest, ALargerSpecialGraphicsImportAsksFirst) {
    Open();
    ASSERT_EQ(Tse().SpecialGFXAddress->text(), "0F8000");
    std::vector<uint8_t> graphics(2048);
    // A fixed seed gives the same bytes on each run, and noise like this packs badly, so the new
    // block comes out larger than the sample's. The byte is taken from bits 16 to 23 because the
    // low bits of such a generator repeat quickly.
    uint32_t seed = 12345;
    for (uint8_t& byte : graphics) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 16);
    }
    const std::filesystem::path file = romPath_.parent_path() / "larger.GFX";
    Write(file, graphics);
    std::vector<uint8_t> packed;
    int32_t n = 0;
    CompressionSizes sizes;
    // Packing the data here gives the exact size the question must name and the bytes that Yes
    // must write.
    RecompressData(graphics, packed, n, sizes);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    // The size function counts positions from one, so the block at a PC address starts at 1 + pc.
    // The same block sits at plain index pc in the vector.
    const int32_t old = GetCompressedSize(SessionOverFile(before), 1 + kSampleSpecialGfxPc, sizes);
    ASSERT_GT(old, 0);
    // The question depends on growth. If the sample's block were ever the larger one, this stops
    // the test before it waits for an alert that does not come.
    ASSERT_GT(n, old);

    // Runs from the first byte after the old block to the last byte of the new one. Sizes of 100
    // and 2100 at $0F8000, for example, would give $0F8064-$0F8833.
    const std::string range =
        "$" + HexPad(kSampleSpecialGfxPc + old, 6) + "-$" + HexPad(kSampleSpecialGfxPc + n - 1, 6);
    // No has to come first: it must leave the ROM as it was, so the Yes round still finds the
    // small block and asks with the same sizes.
    for (const AlertButton answer : {AlertButton::No, AlertButton::Yes}) {
        alerts_->Asked.clear();
        alerts_->Texts.clear();
        alerts_->Buttons[kListGrowthQuestion] = answer;
        Choose(file);
        QTest::mouseClick(Tse().SpecialGFXRipSave1[1], Qt::LeftButton);
        // The whole list is compared, so any further alert raised by the import fails the test as
        // well.
        ASSERT_EQ(alerts_->Asked, std::vector<int>{kListGrowthQuestion});
        const std::string& question = alerts_->Texts[0];
        EXPECT_NE(question.find(std::to_string(n) + " bytes"), std::string::npos) << question;
        EXPECT_NE(question.find(std::to_string(old) + " bytes"), std::string::npos) << question;
        EXPECT_NE(question.find(range), std::string::npos) << question;
        if (answer == AlertButton::No) {
            EXPECT_EQ(ReadFile(romPath_), before);
            EXPECT_NE(Title().find("Not Imported"), std::string::npos) << Title();
        }
    }
    std::vector<uint8_t> expected = before;
    // The new block is longer than the old, so it covers all of it, and no old bytes are left over
    // to account for.
    std::copy(packed.begin(), packed.end(), expected.begin() + kSampleSpecialGfxPc);
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_EQ(Stored(kSampleSpecialGfxPc), graphics);
}

// --- The pointer panel

TEST_F(TilesetFilesTest, TheConverterAndTheOptionPair) {
    Open();
    // Bank $8F is the sixteenth 32 KB bank: $0F * $8000 + $7FFF = $07FFFF.
    Tse().SNESPCAddress[0]->setText("8FFFFF");
    EXPECT_EQ(Tse().SNESPCAddress[1]->text(), "07FFFF");
    // $400000 is the first address past the 4 MB that this mapping reaches, so it has no SNES form
    // and the other box is emptied.
    Tse().SNESPCAddress[1]->setText("400000");
    EXPECT_EQ(Tse().SNESPCAddress[0]->text(), "");
    Tse().Pointer2Option[0]->click(); // the checked one stays checked
    EXPECT_TRUE(Tse().Pointer2Option[0]->isChecked());
    Tse().Pointer2Option[1]->click();
    EXPECT_TRUE(Tse().Pointer2Option[1]->isChecked());
    EXPECT_FALSE(Tse().Pointer2Option[0]->isChecked());
    // The boxes show the loaded tileset's places.
    EXPECT_EQ(HexValue(Tag(*Tse().PointerText2[2]).toStdString()),
              static_cast<uint32_t>(State().LevelView.Tileset.SCETableOffset));
    // Green means the box holds the place in use and red that it has been changed. Both colours
    // are checked on the same label, before and after the edit.
    EXPECT_EQ(Tse().PointerLabel[2]->styleSheet(), "background: rgb(192, 255, 192);");
    Tse().PointerText2[2]->setText("1F7000");
    EXPECT_EQ(Tse().PointerLabel[2]->styleSheet(), "background: rgb(255, 192, 192);");
}

TEST_F(TilesetFilesTest, SavingUnchangedPointersLeavesTheFilesAsTheyWere) {
    Open();
    const std::string entries = State().Tables.Paths.TilesetEntriesPath;
    const std::vector<uint8_t> rom = ReadFile(romPath_);
    const std::vector<uint8_t> list = ReadFile(entries);
    for (int option : {1, 0}) { // Read, then Overwrite
        Tse().Pointer2Option[static_cast<size_t>(option)]->click();
        Tse().SavePointers->click();
        EXPECT_EQ(ReadFile(romPath_), rom) << option;
        EXPECT_EQ(ReadFile(entries), list) << option;
        // The flag must be down again even after a save that found nothing to change.
        EXPECT_FALSE(Tse().SavePointersRunning);
    }
}

TEST_F(TilesetFilesTest, ReadMovesAPointerAndTheSpaceListFollows) {
    Open();
    const std::string entries = State().Tables.Paths.TilesetEntriesPath;
    // Copied now, because the save reloads the tileset and this field then holds the new place.
    const int32_t oldTiles = State().LevelView.Tileset.SCEGraphicsOffset;
    const int tileset = Tse().GraphicSetCombo1->currentIndex();
    // The SCE tiles of the next tileset: a listed block start.
    const TilesetOffsetList list =
        ReadTilesetTable(*RomReader::Open(State().Rom), State().Rom.RomVariantByte);
    // The selected row counts from zero and belongs to entry row + 1 of this list, so the next
    // tileset is row + 2.
    const int32_t other = list.GraphicsOffset(tileset + 2);
    ASSERT_NE(other, oldTiles);
    Tse().Pointer2Option[1]->click(); // Read
    // The boxes take SNES addresses while the state and the entries file hold PC addresses, hence
    // the conversion here and none in the checks below.
    Tse().PointerText2[3]->setText(QString::fromStdString(HexPad(PcToSnes(other), 6)));
    Tse().SavePointers->click();
    EXPECT_EQ(State().LevelView.Tileset.SCEGraphicsOffset, other); // reloaded from the new place
    const std::vector<uint8_t> text = ReadFile(entries);
    const std::string lines(text.begin(), text.end());
    EXPECT_EQ(lines.find(HexPad(oldTiles, 6)), std::string::npos) << lines; // nothing points there now
    const std::string otherText = HexPad(other, 6);
    EXPECT_NE(lines.find(otherText), std::string::npos);
    // The first and the last find agree only if the text occurs once. The address was listed
    // before as the next tileset's block, so the move must not add it a second time.
    EXPECT_EQ(lines.find(otherText), lines.rfind(otherText)); // listed once
}

TEST_F(TilesetFilesTest, ABoxTheTableWalkWouldEndOnIsRefusedBeforeAnyWrite) {
    Open();
    const std::vector<uint8_t> rom = ReadFile(romPath_);
    // The other boxes keep their loaded addresses, so this single value has to stop the whole
    // save, not just its own pointer.
    Tse().PointerText2[3]->setText("408000");
    Tse().SavePointers->click();
    EXPECT_EQ(ReadFile(romPath_), rom);
    EXPECT_NE(Title().find("Pointers Not Saved"), std::string::npos) << Title();
}

TEST_F(TilesetFilesTest, WithCreSetsTheChosenSetsEntryTakesTheCrePair) {
    // The table holds four two-byte words, 8 bytes in all, so entries starting $10 further on do
    // not overlap it. Four entries of six bytes end at $2D0027.
    constexpr int64_t kSetTablePc = 0x2D0000;
    constexpr int64_t kSetEntriesPc = 0x2D0010;
    Open([](SampleRom& rom) {
        int64_t table = -1, graphics = -1;
        for (const PlacedBlock& block : rom.Blocks()) {
            if (block.label == "CRE tile table") table = block.pc;
            if (block.label == "CRE graphics") graphics = block.pc;
        }
        rom.SetFlagByte(1);
        std::vector<uint8_t> words, entries;
        for (int set = 0; set < 4; ++set) {
            // A table word holds only the 16-bit address of its entry, without the bank. Set 2's
            // entry is at PC $2D001C, so its word is $801C, stored as 1C 80.
            const uint16_t at = rom.PcToSnes(kSetEntriesPc + 6 * set).Address();
            words.push_back(static_cast<uint8_t>(at & 0xFF));
            words.push_back(static_cast<uint8_t>(at >> 8));
            // An entry is two three-byte pointers, low byte first: the tile table and then the
            // graphics. All four sets start out with the same pair.
            for (int64_t pc : {table, graphics}) {
                const SnesAddress a = rom.PcToSnes(pc);
                entries.push_back(static_cast<uint8_t>(a.Address() & 0xFF));
                entries.push_back(static_cast<uint8_t>(a.Address() >> 8));
                entries.push_back(a.Bank());
            }
        }
        rom.Place(kSetTablePc, words, "CRE set table");
        rom.Place(kSetEntriesPc, entries, "CRE set entries");
        const SnesAddress t = rom.PcToSnes(kSetTablePc);
        // The pointer to the set table is written low byte, high byte, bank at PC address 1, where
        // the program finds the sets once the flag byte is set as well.
        const uint8_t pointer[3] = {static_cast<uint8_t>(t.Address() & 0xFF),
                                    static_cast<uint8_t>(t.Address() >> 8), t.Bank()};
        rom.PutBytes(1, pointer);
    });
    ASSERT_TRUE(Tse().GraphicCRESetCombo1->isEnabled());
    // Chosen in the main window, not in the editor. The save must follow this choice to know whose
    // entry to change.
    SetListIndex(*Drive(Main()).Find<QComboBox>("StateCRESetCombo1"), 2,
                 [this] { Main().StateCRESetCombo1_Click(); });
    const int32_t oldTiles = State().Choice.CREGraphicsOffset;
    const std::string entries = State().Tables.Paths.TilesetEntriesPath;
    const TilesetOffsetList list =
        ReadTilesetTable(*RomReader::Open(State().Rom), State().Rom.RomVariantByte);
    const int32_t moved = list.GraphicsOffset(5);
    std::vector<uint8_t> expected = ReadFile(romPath_);
    const uint32_t a = PcToSnes(moved);
    // Two entries of six bytes and one three-byte table pointer come first, so the graphics
    // pointer of set 2 is 15 bytes in, at PC $2D001F.
    const size_t at = static_cast<size_t>(State().Rom.RomBase - 1 + kSetEntriesPc + 6 * 2 + 3);
    expected[at] = static_cast<uint8_t>(a & 0xFF);
    expected[at + 1] = static_cast<uint8_t>((a >> 8) & 0xFF);
    expected[at + 2] = static_cast<uint8_t>((a >> 16) & 0xFF);
    Tse().Pointer2Option[1]->click(); // Read
    Tse().PointerText2[1]->setText(QString::fromStdString(HexPad(PcToSnes(moved), 6)));
    Tse().SavePointers->click();
    EXPECT_EQ(ReadFile(romPath_), expected); // set 2's entry only; the code's operands stay
    EXPECT_EQ(State().Choice.CREGraphicsOffset, moved);
    // The other sets and the code still point at the old tiles: their line stays.
    const std::vector<uint8_t> text = ReadFile(entries);
    EXPECT_NE(std::string(text.begin(), text.end()).find(HexPad(oldTiles, 6)), std::string::npos);
}

TEST_F(TilesetFilesTest, OverwriteWithOneBlockRefusedKeepsThatPointerAndMovesTheOther) {
    Open();
    const std::string entries = State().Tables.Paths.TilesetEntriesPath;
    // A free place with a known room of $8000 bytes for the SCE tiles.
    std::vector<std::string> lines = ReadEntryLines(entries);
    // The room at a place reaches to the next listed address: $2D8000 - $2D0000 = $8000 bytes. The
    // lines must be in the file before the save reads it.
    lines.push_back("2D0000");
    lines.push_back("2D8000");
    ASSERT_EQ(WriteEntryLines(entries, lines), "");
    // This reference follows the reload after the save, so the old addresses and the table are
    // copied into locals while they still hold.
    const TilesetData& tileset = State().LevelView.Tileset;
    const int32_t oldTable = tileset.SCETableOffset;
    const int32_t palette = tileset.PaletteOffset;
    const std::vector<uint8_t> tiles = Stored(tileset.SCEGraphicsOffset);
    const std::vector<uint8_t> table = tileset.SCETileTable;
    // The SCE table onto the palette's block: refused, as it would overwrite the palette.
    Tse().PointerText2[2]->setText(QString::fromStdString(HexPad(PcToSnes(palette), 6)));
    Tse().PointerText2[3]->setText(QString::fromStdString(HexPad(PcToSnes(0x2D0000), 6)));
    Tse().SavePointers->click();
    EXPECT_EQ(alerts_->Count(4), 0);
    // One refused block does not undo the rest: the table's pointer stays, the tiles move, and the
    // checks below unpack all three blocks to show that none was damaged.
    EXPECT_EQ(State().LevelView.Tileset.SCETableOffset, oldTable);
    EXPECT_EQ(State().LevelView.Tileset.SCEGraphicsOffset, 0x2D0000);
    EXPECT_EQ(Stored(0x2D0000), tiles);
    EXPECT_EQ(Stored(oldTable), table);
    EXPECT_EQ(Stored(palette), PaletteRomBytes(State().LevelView.Tileset.TruePalette)); // not overwritten
    EXPECT_NE(Title().find("SCE Table pointer kept at $" + HexPad(PcToSnes(oldTable), 6)), std::string::npos)
        << Title();
}

} // namespace

namespace {

// Looks up an item by its exact text in the editor's own Palette menu and gives null when there is
// none, so callers assert on it before use. Actions on the bar without a submenu are skipped.
QAction* PaletteMenuItem(TilesetEditor& editor, const char* text) {
    for (QAction* menu : editor.MenuBar->actions())
        if (menu->text() == "Palette" && menu->menu())
            for (QAction* item : menu->menu()->actions())
                if (item->text() == text) return item;
    return nullptr;
}

TEST_F(TilesetFilesTest, ThePaletteMenuExportsAndImportsTheColours) {
    Open();
    // Leaves item 2 as the only checked format, whatever the program started with, since the
    // checked item decides the export's header and extension.
    for (size_t k = 0; k < Drive(Main()).FindAll<QAction>("mnuPaletteType").size(); ++k)
        Drive(Main()).Find<QAction>("mnuPaletteType", k)->setChecked(k == 2); // ".PAL": the raw records
    const std::vector<uint8_t> rom = ReadFile(romPath_);
    const std::vector<uint32_t> original = Colours();
    ASSERT_GE(original.size(), 128u);

    QAction* exportItem = PaletteMenuItem(Tse(), "Export Palette");
    QAction* importItem = PaletteMenuItem(Tse(), "Import Palette");
    ASSERT_NE(exportItem, nullptr);
    ASSERT_NE(importItem, nullptr);
    exportItem->trigger();
    std::vector<std::filesystem::path> written;
    // The exported name is the ROM's name, then _$ and the tileset number. Searching for _$ finds
    // the file without knowing the number, and the count of one shows that nothing else was
    // written.
    for (const auto& entry : std::filesystem::directory_iterator(romPath_.parent_path()))
        if (entry.path().filename().string().find("_$") != std::string::npos) written.push_back(entry.path());
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(std::filesystem::file_size(written[0]), 768u);
    EXPECT_NE(Title().find("Palette saved to"), std::string::npos) << Title();
    const std::vector<uint8_t> file = ReadFile(written[0]);
    // Records are three bytes with red first, so colour 5 starts at byte 15. Colour 200 would
    // start at byte 600, beyond the 384 bytes that the palette's 128 colours fill.
    EXPECT_EQ(file[5 * 3], (original[5] >> 16) & 0xFF);
    EXPECT_EQ(file[200 * 3], 0); // past the 128 colours: black

    // Edited colours come back from the file; colour 0 is selected again from its bars.
    Colours()[5] = 0x102030;
    Colours()[127] = 0x405060;
    Choose(written[0]);
    importItem->trigger();
    for (size_t k = 1; k < 128; ++k)
        EXPECT_EQ(Colours()[k], original[k]) << k;
    // Going through the bars leaves five bits per channel, so a channel of 0xFF comes back as 31 *
    // 8 = 0xF8. That is why the loop above starts at colour 1.
    EXPECT_EQ(Colours()[0], original[0] & 0xF8F8F8);
    EXPECT_EQ(Tse().PaletteIndexLabel->text(), "$00");
    // An import changes only the loaded palette; the ROM keeps its colours until a save.
    EXPECT_EQ(ReadFile(romPath_), rom);
}

} // namespace
