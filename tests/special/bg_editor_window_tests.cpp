// The background editor, opened from its menu item and from "Edit BG Data" on the sample ROM:
// the types and the BG list walk, the sheet and canvas picks, keys, paste and the saves.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "core/compression.h"
#include "mainwindow/WindowRegistry.h"
#include "special/BGEditor.h"
#include "support/file_blocks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/same_bytes.h"
#include "support/sample_rom_backgrounds.h"
#include "widgets/KitPicture.h"

namespace {

class BGEditorTest : public SampleProgramTest {
  protected:
    // The open editor; a longer block is saved after the question, which is counted.
    BGEditor* Editor() {
        auto* editor = dynamic_cast<BGEditor*>(Windows().OpenSpecialEditor("BGEditor"));
        if (editor) editor->AskLongerData = [this](const std::string&) { return ++asked_ > 0; };
        return editor;
    }
    int asked_ = 0;
    BGEditor* OpenFromMenu() {
        EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuBackgroundEditor")->isEnabled());
        Drive(Main()).Find<QAction>("mnuBackgroundEditor")->trigger();
        return Editor();
    }
    BGEditor* OpenFromEditBGData(const QString& pointer) {
        Drive(Main()).Find<QCheckBox>("Layer2TypeCheck", 1)->click();
        EXPECT_TRUE(Drive(Main()).Find<QPushButton>("EditBGData")->isEnabled());
        Drive(Main()).Find<QLineEdit>("PointerText1", 1)->setText(pointer);
        Drive(Main()).Find<QPushButton>("EditBGData")->click();
        return Editor();
    }
    void CloseEditor(BGEditor* editor) {
        QPointer<QWidget> gone = editor;
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(gone.isNull());
    }
    static void ChooseType(BGEditor& editor, int index) {
        editor.BGTypeCombo->setCurrentIndex(index);
        editor.BGTypeCombo_Click();
    }
    static void LoadList(BGEditor& editor, int64_t listPc) {
        editor.BGPointer->setText(QString::number(0x8000 | (listPc & 0x7FFF), 16).toUpper());
        editor.LoadBG->click();
    }
    static uint16_t Word(BGEditor& editor, int column, int row) {
        return editor.Words()[static_cast<size_t>(column + 32 * row)];
    }
};

TEST_F(BGEditorTest, FixedTypesReadTheirPlacesAndSaveUnchangedFilesUnchanged) {
    OpenSample();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    BGEditor* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->RoomstateMode());
    EXPECT_EQ(editor->BGTypeCombo->count(), 10);
    EXPECT_EQ(editor->CurrentBGType(), 0);
    EXPECT_EQ(editor->BGPointerLocation->text(), "8EDC00");
    EXPECT_EQ(editor->BGPointer->text(), "0000");
    EXPECT_FALSE(editor->BGPointer->isEnabled());
    EXPECT_EQ(editor->MenuVScroll1->maximum(), 22);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ(editor->Words()[static_cast<size_t>(i)], SampleBGWord(0, i)) << i;
    editor->SaveBG->click();
    EXPECT_EQ(ReadFile(romPath_), before);

    ChooseType(*editor, 2); // "Orvane Hexagon BG" does not scroll
    EXPECT_EQ(editor->MenuVScroll1->maximum(), 0);
    EXPECT_EQ(editor->BGPointerLocation->text(), "81BF1A");
    ChooseType(*editor, 7);
    EXPECT_EQ(editor->Words()[0], SampleBGWord(7, 0));
    editor->SaveBG->click();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    EXPECT_EQ(DecompressFileAt(after, kSampleScenesBlockPc), SampleScenesBlock());
    EXPECT_TRUE(SameBytesOutside(before, after,
                                 {{kSampleScenesBlockPc, PlacedCompressedEnd(*rom_, kSampleScenesBlockPc)}}));

    // The menu item of the open editor only shows it.
    Drive(Main()).Find<QAction>("mnuBackgroundEditor")->trigger();
    EXPECT_EQ(Editor(), editor);
    EXPECT_EQ(editor->CurrentBGType(), 7);
}

TEST_F(BGEditorTest, IntroScene3SavesItsQuarterOfTheSharedBlock) {
    OpenSample();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    BGEditor* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    ChooseType(*editor, 8);
    EXPECT_EQ(editor->Words()[5], SampleBGWord(8, 5));
    editor->BGPicture_MouseDown(kKitLeftButton, 5 * 16 + 3, 2 * 16 + 3);
    const uint16_t painted = Word(*editor, 5, 2);
    editor->SaveBG->click();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    std::vector<uint8_t> expected = SampleScenesBlock();
    expected[4096 + 2 * (5 + 64)] = static_cast<uint8_t>(painted & 0xFF);
    expected[4096 + 2 * (5 + 64) + 1] = static_cast<uint8_t>(painted >> 8);
    EXPECT_EQ(DecompressFileAt(after, kSampleScenesBlockPc), expected);
    EXPECT_TRUE(SameBytesOutside(before, after, {{kSampleScenesBlockPc, kSampleScenesBlockPc + 2488}}));
}

TEST_F(BGEditorTest, SheetAndCanvasPicksPaintsAndKeys) {
    OpenSample();
    BGEditor* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    ChooseType(*editor, 6); // "Intro Scene 1 BG"
    EXPECT_EQ(editor->MenuVScroll1->maximum(), 40);
    editor->PaletteDisplay[2]->click();
    editor->MenuVScroll1->setValue(30);
    editor->GraphicSheetPicture_MouseDown(kKitLeftButton, 3 * 16 + 5, 5 * 16 + 5);
    EXPECT_EQ(editor->Brush(), (TileBrush{0x33, 0x0A}));

    // A tile of the fourth 256 (bits 8-9 = 3), both flips, priority: $E3.
    editor->PaletteDisplay[0]->click();
    editor->MenuVScroll1->setValue(40);
    editor->GraphicSheetPicture_MouseDown(kKitRightButton, 0, 8 * 16);
    EXPECT_EQ(editor->Brush(), (TileBrush{0x00, 0x03}));
    editor->BGTileFlip[0]->click();
    editor->BGTileFlip[1]->click();
    editor->FGPriority->setChecked(true);
    editor->BGPicture_MouseDown(kKitLeftButton, 40, 40);
    EXPECT_EQ(Word(*editor, 2, 2), 0xE300);

    editor->BGTileFlip[0]->click();
    editor->BGTileFlip[1]->click();
    editor->FGPriority->setChecked(false);
    editor->GraphicSheetPicture_MouseDown(kKitLeftButton, 16, 0); // resets the brush
    editor->BGPicture_MouseDown(kKitRightButton, 40, 40);
    EXPECT_TRUE(editor->BGTileFlip[0]->isChecked());
    EXPECT_TRUE(editor->BGTileFlip[1]->isChecked());
    EXPECT_TRUE(editor->FGPriority->isChecked());
    EXPECT_EQ(editor->Brush(), (TileBrush{0x00, 0xE3}));
    // The preview shows the sheet tile mirrored both ways.
    const Bitmap32& preview = editor->BGPicture3->Image();
    const Bitmap32& sheet = editor->CurrentFamily()->Rows[0];
    EXPECT_EQ(preview.Pixel(63, 63), sheet.Pixel(0, 8 * 48));
    EXPECT_EQ(preview.Pixel(0, 0), sheet.Pixel(7, 8 * 48 + 7));
    editor->BGPicture_MouseDown(kKitLeftButton, 100, 40);
    EXPECT_EQ(Word(*editor, 6, 2), 0xE300);
    editor->FGPriority->setChecked(false);
    editor->BGPicture_MouseDown(kKitLeftButton, 120, 40);
    EXPECT_EQ(Word(*editor, 7, 2), 0xC300);

    // Up flips the cell's Y, not the brush; a drag past the right edge paints column 31.
    editor->BGPicture_MouseMove(0, 3 * 16, 9 * 16);
    const uint16_t before = Word(*editor, 3, 9);
    editor->BGPicture_KeyDown(Qt::Key_Up);
    EXPECT_EQ(Word(*editor, 3, 9), before ^ 0x8000);
    EXPECT_EQ(editor->Brush(), (TileBrush{0x00, 0xE3}));
    editor->BGPicture_MouseMove(kKitLeftButton, 700, 4 * 16 + 2);
    EXPECT_EQ(Word(*editor, 31, 4), 0xC300);
    // A middle-button drag on the sheet scrolls it.
    editor->MenuVScroll1->setValue(20);
    editor->GraphicSheetPicture_MouseDown(kKitMiddleButton, 10, 100);
    editor->GraphicSheetPicture_MouseMove(kKitMiddleButton, 10, 140);
    EXPECT_EQ(editor->MenuVScroll1->value(), 19);
}

TEST_F(BGEditorTest, PasteClipboardWritesTheBlocksQuarters) {
    OpenSample();
    BGEditor* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    std::vector<uint8_t>& table = State().LevelView.Tileset.JoinedTileTable;
    table.assign(8 * 0x400, 0);
    const uint16_t quarters[4] = {0x2111, 0x2222, 0x2333, 0x2444};
    for (int q = 0; q < 4; ++q) {
        table[8 * 0x123 + 2 * q] = static_cast<uint8_t>(quarters[q] & 0xFF);
        table[8 * 0x123 + 2 * q + 1] = static_cast<uint8_t>(quarters[q] >> 8);
    }
    ClipboardSlot& clip = State().Clipboard.Active;
    clip = ClipboardSlot{};
    clip.ClipTiles[ClipCellIndex(1, 0)] = LevelTile::Make(0x123, true, false, BlockType{});
    clip.ClipMask[ClipCellIndex(1, 0)] = kClipCellInUse;
    const uint16_t kept = Word(*editor, 0, 0);
    editor->BGClipboard->click();
    EXPECT_EQ(Word(*editor, 2, 0), 0x2222 ^ 0x6000);
    EXPECT_EQ(Word(*editor, 3, 0), 0x2111 ^ 0x6000);
    EXPECT_EQ(Word(*editor, 2, 1), 0x2444 ^ 0x6000);
    EXPECT_EQ(Word(*editor, 3, 1), 0x2333 ^ 0x6000);
    EXPECT_EQ(Word(*editor, 0, 0), kept);
}

TEST_F(BGEditorTest, EditBGDataOpensFixedModeForLowPointers) {
    OpenSample();
    BGEditor* editor = OpenFromEditBGData("");
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->RoomstateMode());
    CloseEditor(editor);
    editor = OpenFromEditBGData("7FFF");
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->RoomstateMode());
}

TEST_F(BGEditorTest, ListsWithoutATilemapSaveNothingAndTheSkyPartsSaveTheirOwnBytes) {
    OpenSample();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    BGEditor* editor = OpenFromEditBGData("B000");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->RoomstateMode());
    EXPECT_TRUE(editor->BGPointer->isEnabled());
    const auto words = editor->Words();

    LoadList(*editor, kSampleBGListNonePc);
    EXPECT_EQ(editor->windowTitle(), " Background Editor / Tilemap Editor - No Background Pointer");
    EXPECT_EQ(editor->Words(), words); // the canvas keeps what it showed
    EXPECT_FALSE(editor->SaveBG->isEnabled());
    editor->SaveBG_Click();
    EXPECT_EQ(ReadFile(romPath_), before);
    LoadList(*editor, kSampleBGListInvalidPc);
    EXPECT_EQ(editor->windowTitle(), " Background Editor / Tilemap Editor - Invalid Background Pointer");

    LoadList(*editor, kSampleBGListSkyPc);
    EXPECT_EQ(editor->windowTitle(), " Background Editor / Tilemap Editor");
    EXPECT_EQ(editor->BGPointerLocation->text(), "8AB180");
    EXPECT_TRUE(editor->SkyPartOffset->isEnabled());
    EXPECT_EQ(editor->SkyPartOffset->currentText(), "Sky Part 00");
    EXPECT_EQ(editor->Words()[0], SampleBGWord(20, 0));
    editor->SkyPartOffset->setCurrentIndex(3);
    editor->SkyPartOffset_Click();
    EXPECT_EQ(editor->Words()[40], SampleBGWord(23, 40));
    editor->BGPicture_MouseDown(kKitLeftButton, 3, 3);
    editor->SaveBG->click();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    EXPECT_TRUE(SameBytesOutside(before, after, {{0x054980, 0x055180}}));
    EXPECT_NE(after, before);
}

TEST_F(BGEditorTest, RoomstateModePicksFromTheTilesetSheet) {
    OpenSample();
    BGEditor* editor = OpenFromEditBGData("B000");
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->RoomstateMode());
    EXPECT_EQ(editor->BGTypeCombo->count(), 1);
    EXPECT_EQ(editor->CurrentBGType(), kRoomstateBGType);
    ASSERT_NE(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex(), 0x1A);
    EXPECT_EQ(editor->MenuVScroll1->maximum(), 37);
    editor->PaletteDisplay[2]->click();
    editor->MenuVScroll1->setValue(30);
    editor->GraphicSheetPicture_MouseDown(kKitLeftButton, 3 * 16, 6 * 16);
    EXPECT_EQ(editor->Brush(), (TileBrush{0x83, 0x0A}));
}

TEST_F(BGEditorTest, EditBGDataOnAStateWithABlockListPaintsSavesAndReopens) {
    OpenSample([](SampleRom& rom) { PointSampleStateAtBGList(rom, kSampleBGListBlockPc); });
    const std::vector<uint8_t> before = ReadFile(romPath_);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("PointerText1", 1)->text(), "B000");
    Drive(Main()).Find<QCheckBox>("Layer2TypeCheck", 1)->click();
    Drive(Main()).Find<QPushButton>("EditBGData")->click();
    BGEditor* editor = Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->RoomstateMode());
    EXPECT_EQ(editor->windowTitle(), " Background Editor / Tilemap Editor");
    EXPECT_EQ(editor->BGPointerLocation->text(), "9788CC");
    EXPECT_EQ(editor->Words()[100], SampleBGWord(5, 100));

    editor->MenuVScroll1->setValue(2);
    editor->GraphicSheetPicture_MouseDown(kKitLeftButton, 16 * 4, 0); // tile $24
    editor->BGPicture_MouseDown(kKitLeftButton, 16 * 9, 16 * 11);
    EXPECT_EQ(Word(*editor, 9, 11), 0x0024);
    editor->SaveBG->click();
    EXPECT_EQ(editor->windowTitle(), " Background Editor / Tilemap Editor");
    CloseEditor(editor);

    const std::vector<uint8_t> after = ReadFile(romPath_);
    std::vector<uint8_t> block = SampleTavraBlock();
    block[2 * (9 + 32 * 11)] = 0x24;
    block[2 * (9 + 32 * 11) + 1] = 0x00;
    EXPECT_EQ(DecompressFileAt(after, kSampleTavraBlockPc), block);
    EXPECT_TRUE(SameBytesOutside(before, after, {{kSampleTavraBlockPc, kSampleTavraBlockPc + 1094}}));

    Drive(Main()).Find<QPushButton>("EditBGData")->click();
    editor = Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(Word(*editor, 9, 11), 0x0024);
}

TEST_F(BGEditorTest, ACorruptBlockIsALoadFailure) {
    OpenSample([](SampleRom& rom) { rom.PutBytes(kSampleScenesBlockPc, std::vector<uint8_t>{0xFF}); });
    const std::vector<uint8_t> before = ReadFile(romPath_);
    BGEditor* editor = OpenFromMenu();
    ASSERT_NE(editor, nullptr);
    ChooseType(*editor, 6);
    EXPECT_FALSE(editor->SaveBG->isEnabled());
    EXPECT_TRUE(editor->windowTitle().contains("Load failed")) << editor->windowTitle().toStdString();
    editor->SaveBG_Click();
    EXPECT_EQ(ReadFile(romPath_), before);
    ChooseType(*editor, 0);
    EXPECT_TRUE(editor->SaveBG->isEnabled());
}

} // namespace
