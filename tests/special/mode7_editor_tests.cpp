// The Mode 7 scene editor driven from its menu item on the sample ROM: scenes, painting and
// picking, scrolling, saving the tilemap, and the graphics export and import.
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <fstream>

#include "mainwindow/WindowRegistry.h"
#include "special/Mode7Form1.h"
#include "special/mode7_scenes.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_mode7_scenes.h"
#include "widgets/KitPicture.h"
#include "widgets/tile_sheet_kit_model.h"

namespace {

// The export path is the ROM's path without its extension, then "_", the scene's name and ".GFX".
// The slash in scene 1's name becomes "_", since it would otherwise split the path into a folder
// and a file; the apostrophe, spaces, "$" and brackets stay.
TEST(Mode7Scenes, ExportNamesAreValidFileNames) {
    RomProfile profile;
    profile.RomPath = "/x/game.sfc";
    EXPECT_EQ(Mode7ExportPath(profile, 0), "/x/game_Title Screen BG ($A6000).GFX");
    EXPECT_EQ(Mode7ExportPath(profile, 1), "/x/game_Tavra' Ship _ Ceyla ($AA82F).GFX");
    EXPECT_EQ(Mode7ExportPath(profile, 4), "/x/game_Orvane Gas Clouds ($C6D4F).GFX");
    // The list keeps the name as it is.
    EXPECT_STREQ(Mode7Scenes()[1].Name, "Tavra' Ship / Ceyla");
}

// Drives a real editor window in the sample program. The tests call its mouse handlers with pixel
// positions, then compare its tilemap bytes, its drawn pixels and the ROM file. editor_ is a
// QPointer, so it turns null when the window is deleted.
class Mode7EditorTest : public SampleProgramTest {
  protected:
    void Open(const std::function<void(SampleRom&)>& change = {}) {
        OpenSample(change);
        OpenEditor();
    }
    void OpenEditor() {
        editor_ =
            OpenSpecialEditorFrom<Mode7Form1>(*Drive(Main()).Find<QAction>("mnuMode7Editor"), "Mode7Form1");
        ASSERT_TRUE(editor_);
        editor_->AskLongerData = [this](const std::string&) {
            ++asked_;
            return answer_;
        };
    }
    // Qt holds back a deferred delete until control returns to the event loop, so the event is
    // delivered by hand here. Without it the old window could still exist when a test opens the
    // next one.
    void CloseEditor() {
        editor_->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProcessEvents();
    }
    Mode7Form1& Ed() { return *editor_; }
    // Qt sends a combo box's activated signal only for a user's choice, so setting the index from
    // code is followed by a direct call of the handler.
    void Scene(int scene) {
        Ed().Mode7Type->setCurrentIndex(scene);
        Ed().Mode7Type_Click();
    }
    // Decodes the scene again through the program's open ROM, so a comparison does not rest on the
    // editor's own copy.
    Mode7SceneData Saved(int scene) { return LoadMode7Scene(State().Rom, scene); }
    // Column and row count from the picture's own corner, not from the scrolled view. The 64
    // pixels come row by row, in the same order as in SheetTile, so the two results compare
    // directly.
    std::vector<uint32_t> Cell(int column, int row) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(Ed().Mode7Picture->Image().Pixel(8 * column + x, 8 * row + y));
        return pixels;
    }
    // The sheet is 16 tiles wide: tile $23 is column 3, row 2, so its pixels start at (24, 16).
    std::vector<uint32_t> SheetTile(int tile) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(Ed().Mode7GFX->Image().Pixel(8 * (tile % 16) + x, 8 * (tile / 16) + y));
        return pixels;
    }
    // Each run of 64 bytes, one 8 x 8 tile at a byte per pixel, holds a single value: 9 for the
    // first tile, 10 for the next, back to 0 at tile 119. The size is part of the name, so files
    // of different sizes do not overwrite each other.
    std::filesystem::path WriteGfx(size_t size) {
        const std::filesystem::path path = folder_->Path() / ("in" + std::to_string(size) + ".GFX");
        std::vector<char> bytes(size);
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i / 64 + 9) & 0x7F);
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // a caller can read the path.
        std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
        return path;
    }
    QPointer<Mode7Form1> editor_;
    int asked_ = 0;
    bool answer_ = true;
};

TEST_F(Mode7EditorTest, OpensOnScene0AndPaintsTile0AtOnce) {
    Open();
    EXPECT_EQ(Ed().windowTitle(), " Mode 7 Scene Editor");
    EXPECT_EQ(Ed().Mode7Type->currentIndex(), 0);
    EXPECT_EQ(Ed().Mode7HScroll1->maximum(), 0);
    EXPECT_EQ(Ed().Mode7VScroll1->maximum(), 0);
    for (uint32_t pixel : Ed().Mode7TilePreview->Image().Pixels())
        EXPECT_EQ(pixel, 0u);
    EXPECT_EQ(Ed().Data().Tilemap, SampleMode7Tilemap(0));
    // Cells draw the sheet's tiles: cell 5 is tile 5, cell 100 tile 1.
    EXPECT_EQ(Cell(5, 0), SheetTile(5));
    EXPECT_EQ(Cell(100, 0), SheetTile(1));
    // Guards the two comparisons above: on a sheet of identical tiles they would pass whatever the
    // cells drew.
    EXPECT_NE(SheetTile(5), SheetTile(1));
    // No tile has been chosen yet, so the brush is still tile 0. Pixel (163, 35) lies inside
    // column 20, row 4.
    Ed().Mode7Picture_MouseDown(kKitLeftButton, 8 * 20 + 3, 8 * 4 + 3);
    EXPECT_EQ(Ed().Data().Tilemap[20 + 128 * 4], 0);
    EXPECT_EQ(Cell(20, 4), SheetTile(0));
}

TEST_F(Mode7EditorTest, PickThenPaintCopiesACellAndTheSheetChoosesTiles) {
    Open();
    Ed().Mode7Picture_MouseDown(kKitRightButton, 8 * 7, 0);
    EXPECT_EQ(Ed().SelectedTile(), 7);
    Ed().Mode7Picture_MouseDown(kKitLeftButton, 8 * 50, 8 * 9);
    EXPECT_EQ(Ed().Data().Tilemap[50 + 128 * 9], 7);
    EXPECT_EQ(Cell(50, 9), Cell(7, 0));
    // Dragging with the left button paints on; below the tilemap (row 32 on) nothing happens.
    Ed().Mode7GFX_MouseDown(kKitLeftButton, 8 * 3 + 2, 8 * 2 + 2);
    // Pixel (26, 18) on the sheet is column 3, row 2: 16 * 2 + 3 = $23.
    EXPECT_EQ(Ed().SelectedTile(), 0x23);
    Ed().Mode7Picture_MouseMove(kKitLeftButton, 8 * 51, 8 * 9);
    EXPECT_EQ(Ed().Data().Tilemap[51 + 128 * 9], 0x23);
    const std::vector<uint8_t> before = Ed().Data().Tilemap;
    Ed().Mode7Picture_MouseDown(kKitLeftButton, 8 * 10, 8 * 40);
    // x 2000 is column 250, past the 128 columns of a row; unchecked, it would land in a later
    // row's cells.
    Ed().Mode7Picture_MouseMove(kKitLeftButton, 2000, 8 * 2);
    EXPECT_EQ(Ed().Data().Tilemap, before);
}

TEST_F(Mode7EditorTest, AStride2SceneChangesOnlyEvenBytesAndSavesTheOddOnesAsTheyWere) {
    Open();
    Scene(2);
    EXPECT_EQ(Ed().Data().Tilemap, SampleMode7Tilemap(2));
    Ed().Mode7GFX_MouseDown(kKitLeftButton, 8 * 9, 8 * 1); // tile $19
    Ed().Mode7Picture_MouseDown(kKitLeftButton, 8 * 3, 8 * 1);
    std::vector<uint8_t> expected = SampleMode7Tilemap(2);
    // With stride 2 a cell's tile sits at twice its index: column 3, row 1 is cell 131, byte 262.
    // Comparing the whole vector also covers the odd bytes.
    expected[2 * (3 + 128)] = 0x19;
    EXPECT_EQ(Ed().Data().Tilemap, expected);
    Ed().SaveMode7->click();
    EXPECT_EQ(Ed().windowTitle(), " Mode 7 Scene Editor   Saved.");
    EXPECT_EQ(Saved(2).Tilemap, expected);
}

TEST_F(Mode7EditorTest, HorizontalScenesScrollTo32AndTheMagnifierFollows) {
    Open();
    Ed().MapClicker->click();
    // The bar's maximum is 0 in scene 0, so the click leaves it where it is.
    EXPECT_EQ(Ed().Mode7HScroll1->value(), 0);
    for (int scene : {3, 4}) {
        SCOPED_TRACE(scene);
        Scene(scene);
        EXPECT_EQ(Ed().Mode7HScroll1->maximum(), 32);
        EXPECT_EQ(Ed().Mode7VScroll1->maximum(), 0);
        Ed().MapClicker->click();
        EXPECT_EQ(Ed().Mode7HScroll1->value(), 32);
        EXPECT_EQ(Ed().Mode7Picture->x(), -256); // columns 32-63 in view
        // The magnifier's square follows to x 500, y 244.
        Ed().Mode7Picture_MouseMove(0, 600, 300);
        // The pointer at (600, 300) is outside the view, so the square stops at its corner. It
        // shows 24 x 24 source pixels enlarged to 64 x 64: x 488-511 and y 232-255, centred on
        // (500, 244).
        EXPECT_EQ(Ed().Mode7Magnify->Image().Pixel(0, 0), Ed().Mode7Picture->Image().Pixel(488, 232));
        EXPECT_EQ(Ed().Mode7Magnify->Image().Pixel(63, 63), Ed().Mode7Picture->Image().Pixel(511, 255));
        // A scene choice puts the bars back.
        Scene(0);
        EXPECT_EQ(Ed().Mode7HScroll1->value(), 0);
        EXPECT_EQ(Ed().Mode7Picture->x(), 0);
        Ed().Mode7Picture_MouseMove(0, 600, 300);
        // Unscrolled, the view ends at x 255, so the same pointer position now gives a square
        // starting at 256 - 24 = 232.
        EXPECT_EQ(Ed().Mode7Magnify->Image().Pixel(0, 0), Ed().Mode7Picture->Image().Pixel(232, 232));
    }
    // The middle drag moves the bar toward the pointer.
    Scene(3);
    Ed().Mode7Picture_MouseDown(kKitMiddleButton, 8 * 10, 8 * 5);
    Ed().Mode7Picture_MouseMove(kKitMiddleButton, 8 * 9, 8 * 5);
    // The pointer went one cell to the left, from x 80 to 72, and the bar rose by one from 0.
    EXPECT_EQ(Ed().Mode7HScroll1->value(), 1);
}

TEST_F(Mode7EditorTest, ALongerTilemapInScene1sRoomAsksAndNoLeavesTheRomAsItWas) {
    Open();
    Scene(1);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    // Many different tiles: the block no longer compresses into its old size.
    for (int n = 0; n < 512; ++n) {
        // Each step picks a tile and paints the next cell, filling rows 0-3. For n = 130 the pick
        // is column 2, row 14, tile $E2, painted at column 2, row 1.
        Ed().Mode7GFX_MouseDown(kKitLeftButton, 8 * (n % 16), 8 * ((n * 7) % 16));
        Ed().Mode7Picture_MouseDown(kKitLeftButton, 8 * (n % 128), 8 * (n / 128));
    }
    answer_ = false;
    Ed().SaveMode7->click();
    EXPECT_EQ(asked_, 1);
    EXPECT_TRUE(Ed().windowTitle().contains("Not saved"));
    EXPECT_EQ(ReadFile(romPath_), before);
    // Another scene asks about the painting kept; No gives it up. A save without edits then
    // writes the same bytes.
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
    Scene(0);
    EXPECT_EQ(alerts_->Count(kSaveWindowChangesQuestion), 1);
    Ed().SaveMode7->click();
    // Still 1: the question about unsaved painting goes through the alerts, not through
    // AskLongerData, and this save fits without asking.
    EXPECT_EQ(asked_, 1);
    EXPECT_EQ(ReadFile(romPath_), before);
}

TEST_F(Mode7EditorTest, ExportWritesTheGraphicsUnderAValidName) {
    Open();
    Ed().ImportExportMode7[1]->click();
    // Cuts the last four characters, which assumes a ROM name ending in a dot and three letters.
    const std::string stem = romPath_.string().substr(0, romPath_.string().size() - 4);
    EXPECT_EQ(ReadFile(stem + "_Title Screen BG ($A6000).GFX"), SampleMode7Graphics(0));
    Scene(1);
    Ed().ImportExportMode7[1]->click();
    EXPECT_EQ(ReadFile(stem + "_Tavra' Ship _ Ceyla ($AA82F).GFX"), SampleMode7Graphics(1));
    // A file that cannot be written is named in the caption.
    std::filesystem::create_directory(stem + "_Orvane Planet ($C9101).GFX");
    // This scene's export name now belongs to a directory, so no file can be opened for writing
    // there.
    Scene(2);
    Ed().ImportExportMode7[1]->click();
    EXPECT_TRUE(Ed().windowTitle().contains("Export failed"));
}

TEST_F(Mode7EditorTest, ImportTakesOnlyAWholeSheet) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::vector<uint32_t> sheet = Ed().Mode7GFX->Image().Pixels();
    // One byte less and one byte more than a whole sheet of 256 tiles * 64 bytes = $4000. Neither
    // may touch the ROM or the drawn sheet.
    for (size_t size : {size_t{0x3FFF}, size_t{0x4001}}) {
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(WriteGfx(size).string())};
        Ed().ImportExportMode7[0]->click();
        EXPECT_EQ(ReadFile(romPath_), before) << size;
        EXPECT_EQ(Ed().Mode7GFX->Image().Pixels(), sheet);
    }
    const std::filesystem::path whole = WriteGfx(0x4000);
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(whole.string())};
    Ed().ImportExportMode7[0]->click();
    EXPECT_EQ(Ed().windowTitle(), " Mode 7 Scene Editor   Saved.");
    EXPECT_EQ(Saved(0).Graphics, ReadFile(whole));
    EXPECT_NE(Ed().Mode7GFX->Image().Pixels(), sheet);
    // Only the graphics block changed: the tilemap and the other scenes are as they were.
    EXPECT_EQ(Saved(0).Tilemap, SampleMode7Tilemap(0));
    EXPECT_EQ(Saved(1).Graphics, SampleMode7Graphics(1));
}

// After an import the places keep their names: a later longer sheet is asked about as the
// graphics, not as the tilemap.
TEST_F(Mode7EditorTest, TheQuestionAfterAnImportNamesTheGraphics) {
    Open();
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(WriteGfx(0x4000).string())};
    Ed().ImportExportMode7[0]->click();
    ASSERT_EQ(Ed().windowTitle(), " Mode 7 Scene Editor   Saved.");
    // Bytes that do not compress: the block grows past its place.
    const std::filesystem::path noisy = folder_->Path() / "noisy.GFX";
    {
        std::vector<char> bytes(0x4000);
        // The fixed seed gives the same noise on each run. The bytes come from bits 16-22, because
        // the lowest bits of such a generator repeat after a few steps.
        uint32_t seed = 99;
        for (char& b : bytes) {
            seed = seed * 1103515245u + 12345u;
            b = static_cast<char>((seed >> 16) & 0x7F);
        }
        std::ofstream(noisy, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> asked;
    Ed().AskLongerData = [&](const std::string& question) {
        asked.push_back(question);
        return false;
    };
    // Taken after the first import, so only the refused one is compared.
    const std::vector<uint8_t> before = ReadFile(romPath_);
    dialogs_->Answer = FileDialogChoice{QString::fromStdString(noisy.string())};
    Ed().ImportExportMode7[0]->click();
    ASSERT_EQ(asked.size(), 1u);
    // rfind with position 0 matches only at the start, so this is a prefix test.
    EXPECT_EQ(asked[0].rfind("Mode 7 graphics at $", 0), 0u) << asked[0];
    EXPECT_EQ(ReadFile(romPath_), before);
}

TEST_F(Mode7EditorTest, ABlockThatFailsDisablesSaveAndImport) {
    // The byte is changed before the ROM is opened. Only scene 1 is shown to fail; choosing scene
    // 0 afterwards must enable saving again.
    Open([](SampleRom& rom) { rom.PutByte(0x0B7E69, 0xFF); });
    Scene(1);
    EXPECT_TRUE(Ed().windowTitle().contains("Load failed"));
    EXPECT_FALSE(Ed().SaveMode7->isEnabled());
    EXPECT_FALSE(Ed().ImportExportMode7[0]->isEnabled());
    Scene(0);
    EXPECT_TRUE(Ed().SaveMode7->isEnabled());
}

TEST_F(Mode7EditorTest, APaintedCellIsThereAfterSaveAndReopen) {
    Open();
    Ed().Mode7GFX_MouseDown(kKitLeftButton, 8 * 4, 8 * 4); // tile $44
    Ed().Mode7Picture_MouseDown(kKitLeftButton, 8 * 30 + 1, 8 * 20 + 1);
    Ed().SaveMode7->click();
    CloseEditor();
    EXPECT_TRUE(editor_.isNull());
    OpenEditor();
    // The new window has loaded its own data, so the tile at index 30 + 128 * 20 = 2590 can only
    // have come from the saved ROM.
    EXPECT_EQ(Ed().Data().Tilemap[30 + 128 * 20], 0x44);
    EXPECT_EQ(Cell(30, 20), SheetTile(0x44));
}

} // namespace
