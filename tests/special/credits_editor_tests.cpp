// The credits editor in the running program on the sample ROM: opened from its menu item,
// painting and picking on the tilemap, the line operations, reload and save.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

#include "core/compression.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/snes_colour.h"
#include "special/CreditsEditor.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_credits.h"
#include "widgets/KitPicture.h"

namespace {

class CreditsEditorTest : public SampleProgramTest {
  protected:
    void Open(const std::function<void(SampleRom&)>& change = {}) {
        OpenSample(change);
        alerts_->Asked.clear();
        editor_ = OpenSpecialEditorFrom<CreditsEditor>(*Drive(Main()).Find<QAction>("mnuCreditsEditor"),
                                                       "CreditsEditor");
        ASSERT_TRUE(editor_);
        editor_->AskLongerData = [](const std::string&) {
            ADD_FAILURE() << "asked about longer data";
            return false;
        };
    }
    CreditsEditor& Ed() { return *editor_; }
    uint8_t Tile(int cell) { return Ed().Data().Tilemap[2 * cell]; }
    uint8_t Attr(int cell) { return Ed().Data().Tilemap[2 * cell + 1]; }
    const std::vector<int16_t>& Lines() { return Ed().Data().Lines; }
    void Select(int line) { Ed().CreditsPictureMap_MouseDown(kKitLeftButton, 10, 8 * line + 3); }
    void Click(int option) { Ed().CreditsOptions[option]->click(); }
    void CloseEditor() {
        Ed().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProcessEvents();
    }
    // The 8 x 8 pixels of a canvas cell.
    std::vector<uint32_t> CellPixels(int column, int row) {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                pixels.push_back(Ed().CreditsPicture->Image().Pixel(8 * column + x, 8 * row + y));
        return pixels;
    }
    QPointer<CreditsEditor> editor_;
};

TEST_F(CreditsEditorTest, TheMenuAsksAlert29ThenShowsTheRomsCredits) {
    Open();
    EXPECT_EQ(alerts_->Asked, std::vector<int>{29});
    EXPECT_TRUE(Ed().isVisible());
    EXPECT_EQ(Ed().windowTitle(), " Credits Editor");
    EXPECT_EQ(Lines(), (std::vector<int16_t>{8, 8, 8, 16}));
    EXPECT_EQ(Ed().CreditsPictureMap->Image().Height(), 32);
    EXPECT_TRUE(Ed().SaveCredits[1]->isEnabled());
    // The line list shows the tilemap's rows: line 3 is row 2.
    for (int x : {0, 100, 255})
        EXPECT_EQ(Ed().CreditsPictureMap->Image().Pixel(x, 24 + 5),
                  Ed().CreditsPicture->Image().Pixel(x, 16 + 5));

    // Switched off with its box, the alert is not asked again; the window still opens.
    alerts_->Asked.clear();
    CloseEditor();
    State().Alerts.AlertSuppressMask |= 1 << 28;
    Drive(Main()).Find<QAction>("mnuCreditsEditor")->trigger();
    EXPECT_TRUE(alerts_->Asked.empty());
    EXPECT_NE(Windows().OpenSpecialEditor("CreditsEditor"), nullptr);
}

TEST_F(CreditsEditorTest, CellsDrawFromTheirPaletteRowsMenuAndTile7FIsBlack) {
    Open();
    // Row 4 column 0 is tile $7F: black although sheet tile 127 has pixels.
    EXPECT_EQ(CellPixels(0, 4), std::vector<uint32_t>(64, 0));
    EXPECT_NE(Ed().Kit().Menus[0]->Image().Pixel(8 * 15 + 3, 8 * 7 + 3), 0u);
    // Row 1 column 2 is tile $22 in palette row 1: the menu's tile, pixel for pixel.
    const Bitmap32& menu = Ed().Kit().Menus[1]->Image();
    const std::vector<uint32_t> cell = CellPixels(2, 1);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(cell[8 * y + x], menu.Pixel(8 * 2 + x, 8 * 2 + y));
    // Pixel value v of menu row m takes swatch 4m + (v And 3); value 0 is black. Tile $22 has
    // value 1 + $22 % 3 = 2.
    EXPECT_EQ(cell[0], 0u);
    EXPECT_EQ(cell[9], LibraryRgbFromWindowsColour(Ed().CreditsPaletteLabel[4 * 1 + 2]));
    // Row 3 column 5 is tile $10 with attribute bits 0-1 set: the low byte's tile, both flips
    // (pixel (0, 0) of the tile, value 0, ends up at (7, 7)).
    const std::vector<uint32_t> flipped = CellPixels(5, 3);
    EXPECT_EQ(flipped[63], 0u);
    EXPECT_EQ(flipped[0], LibraryRgbFromWindowsColour(Ed().CreditsPaletteLabel[4 * 1 + 1 + 0x10 % 3]));
}

TEST_F(CreditsEditorTest, PaintPickAndTheCanvasClamps) {
    Open();
    // A pick of the cell with both flips and bits 0-1 and 5 set; painted elsewhere it is the
    // same cell, drawn the same.
    Ed().CreditsPicture_MouseDown(kKitRightButton, 8 * 5 + 3, 8 * 3 + 3);
    EXPECT_EQ(Ed().Kit().Brush.Tile, 0x10);
    EXPECT_EQ(Ed().Kit().Brush.Attr, 0xE7);
    EXPECT_TRUE(Ed().Kit().XFlip->isChecked());
    EXPECT_TRUE(Ed().Kit().YFlip->isChecked());
    Ed().CreditsPicture_MouseDown(kKitLeftButton, 8 * 9, 8 * 40);
    EXPECT_EQ(Tile(40 * 32 + 9), 0x10);
    EXPECT_EQ(Attr(40 * 32 + 9), 0xE7);
    EXPECT_EQ(CellPixels(9, 40), CellPixels(5, 3));

    // Moving with the right button held picks nothing.
    Ed().CreditsPicture_MouseMove(kKitRightButton, 8 * 2 + 1, 8 * 1 + 1);
    EXPECT_EQ(Ed().Kit().Brush.Tile, 0x10);
    // Left and right together do nothing.
    Ed().CreditsPicture_MouseDown(kKitLeftButton | kKitRightButton, 8 * 2 + 1, 8 * 1 + 1);
    EXPECT_EQ(Tile(32 + 2), 0x22);

    // Beyond the picture: row 127, column 31.
    Ed().CreditsPicture_MouseDown(kKitLeftButton, 300, 2000);
    EXPECT_EQ(Tile(127 * 32 + 31), 0x10);
    EXPECT_EQ(Ed().LastClickedRow(), 127);
    // A menu pick: the tile of the point, the row's palette bits, flips clear.
    Ed().CreditsMenu1_MouseDown(2, kKitLeftButton, 8 * 3 + 1, 8 * 1 + 1);
    EXPECT_EQ(Ed().Kit().Brush.Tile, 0x13);
    EXPECT_EQ(Ed().Kit().Brush.Attr, 8);
    EXPECT_FALSE(Ed().Kit().XFlip->isChecked());

    // The magnifier near the bottom shows the square that ends at pixel row 1023: its last
    // pixels are those of row 1023, column 244 + 11.
    Ed().CreditsPicture_MouseMove(0, 250, 1023);
    const Bitmap32& magnifier = Ed().Kit().Magnifier->Image();
    EXPECT_EQ(magnifier.Pixel(59, 59), Ed().CreditsPicture->Image().Pixel(255, 1023));
    EXPECT_EQ(magnifier.Pixel(0, 0), Ed().CreditsPicture->Image().Pixel(232, 1000));
}

TEST_F(CreditsEditorTest, TheLineOperations) {
    Open();
    // Add Space on line 3 puts the blank at 3 and keeps the selection on the same line.
    Select(3);
    Click(3);
    EXPECT_EQ(Lines(), (std::vector<int16_t>{8, 8, 8, 1016, 16}));
    EXPECT_EQ(Ed().SelectedLine(), 4);
    EXPECT_EQ(Ed().LineSelect[1]->y(), 8 * 4 - 1);
    // Down on the last line does nothing; Up swaps.
    Click(1);
    EXPECT_EQ(Ed().SelectedLine(), 4);
    Click(0);
    EXPECT_EQ(Lines(), (std::vector<int16_t>{8, 8, 8, 16, 1016}));
    EXPECT_EQ(Ed().SelectedLine(), 3);
    // Delete Line on the last line selects the new last.
    Select(4);
    Click(2);
    EXPECT_EQ(Lines(), (std::vector<int16_t>{8, 8, 8, 16}));
    EXPECT_EQ(Ed().SelectedLine(), 3);
    // Up on the first line does nothing.
    Select(0);
    Click(0);
    EXPECT_EQ(Ed().SelectedLine(), 0);
    // The only line cannot be deleted.
    for (int i = 0; i < 5; ++i)
        Click(2);
    EXPECT_EQ(Lines(), std::vector<int16_t>{16});
    EXPECT_EQ(Ed().SelectedLine(), 0);

    // Add Line inserts the last clicked row; a paint keeps the added line and shows the new
    // pixels in the list.
    Ed().CreditsPicture_MouseDown(kKitRightButton, 8 * 4, 8 * 2);
    Click(4);
    EXPECT_EQ(Lines(), (std::vector<int16_t>{16, 16}));
    Ed().CreditsPicture_MouseDown(kKitRightButton, 0, 8 * 4); // tile $7F
    Ed().CreditsPicture_MouseDown(kKitLeftButton, 8 * 6, 8 * 2 + 2);
    EXPECT_EQ(Lines(), (std::vector<int16_t>{16, 16}));
    for (int line = 0; line < 2; ++line)
        EXPECT_EQ(Ed().CreditsPictureMap->Image().Pixel(8 * 6 + 3, 8 * line + 3), 0u);

    // A selection past the end after a reload is clamped to the last line: the ROM's script
    // now holds one line.
    Ed().SaveCredits_Click(0);
    Select(3);
    {
        std::fstream file(romPath_, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(kSampleCreditsScriptPc);
        const std::vector<uint8_t> one =
            CreditsScriptBytes(EncodeCreditsLines({16}, kSampleCreditsListStart));
        file.write(reinterpret_cast<const char*>(one.data()), static_cast<std::streamsize>(one.size()));
    }
    Ed().SaveCredits_Click(0);
    EXPECT_EQ(Lines(), std::vector<int16_t>{16});
    EXPECT_EQ(Ed().SelectedLine(), 0);
    Click(0);
    Click(3);
    EXPECT_EQ(Lines(), (std::vector<int16_t>{1016, 16}));
}

TEST_F(CreditsEditorTest, ASaveWithoutEditsChangesNothingAndWritesTheCopy) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Ed().SaveCredits[1]->click();
    EXPECT_EQ(Ed().windowTitle(), " Credits Editor - Nothing edited: nothing written");
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_EQ(ReadFile(romPath_.string() + "Credits.bin"), SampleCreditsScript());
}

TEST_F(CreditsEditorTest, SaveCloseAndReopenGiveTheSameLinesAndTilemap) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    // A longer copy from before must not keep its tail.
    { std::ofstream(romPath_.string() + "Credits.bin") << std::string(200, 'x'); }
    Ed().CreditsPicture_MouseDown(kKitRightButton, 8 * 5, 8 * 3);
    Ed().CreditsPicture_MouseDown(kKitLeftButton, 8 * 7, 8 * 100);
    Select(3);
    Click(3);
    Click(2);
    const std::vector<int16_t> lines = Lines();
    const std::vector<uint8_t> tilemap = Ed().Data().Tilemap;
    ASSERT_EQ(lines, (std::vector<int16_t>{8, 8, 8, 1016}));
    // The painted cell makes the compressed tilemap longer than the block it replaces: the
    // question comes (the sample leaves room after the block).
    std::vector<std::string> asked;
    Ed().AskLongerData = [&](const std::string& question) {
        asked.push_back(question);
        return true;
    };
    Ed().SaveCredits[1]->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Credits tilemap"), std::string::npos);
    EXPECT_EQ(Ed().windowTitle(), " Credits Editor   Saved.");

    // The script: one run and the blank line, 20 bytes where 20 were.
    const std::vector<uint8_t> script =
        CreditsScriptBytes(EncodeCreditsLines(lines, kSampleCreditsListStart));
    EXPECT_EQ(ReadFile(romPath_.string() + "Credits.bin"), script);
    std::vector<uint8_t> after = ReadFile(romPath_);
    EXPECT_EQ(std::vector<uint8_t>(after.begin() + kSampleCreditsScriptPc,
                                   after.begin() + kSampleCreditsScriptPc + 20),
              script);
    // Outside the script and the tilemap block nothing changed.
    const std::vector<uint8_t> packed = [&] {
        std::vector<uint8_t> out;
        int32_t size = 0;
        CompressionSizes sizes;
        RecompressData(tilemap, out, size, sizes);
        return out;
    }();
    std::vector<uint8_t> expected = before;
    std::copy(script.begin(), script.end(), expected.begin() + kSampleCreditsScriptPc);
    std::copy(packed.begin(), packed.end(), expected.begin() + 0x0BEEFF);
    EXPECT_EQ(after, expected);

    CloseEditor();
    Drive(Main()).Find<QAction>("mnuCreditsEditor")->trigger();
    editor_ = static_cast<CreditsEditor*>(Windows().OpenSpecialEditor("CreditsEditor"));
    ASSERT_TRUE(editor_);
    EXPECT_EQ(Lines(), lines);
    EXPECT_EQ(Ed().Data().Tilemap, tilemap);
}

// After a save the places keep their names: a later longer tilemap is asked about as the
// tilemap, not as the script.
TEST_F(CreditsEditorTest, TheQuestionAfterASaveNamesTheTilemap) {
    Open();
    Ed().SaveCredits[1]->click();
    ASSERT_EQ(Ed().windowTitle(), " Credits Editor - Nothing edited: nothing written");
    // A cell picked and painted far down makes the compressed tilemap longer.
    QTest::mouseClick(Ed().CreditsPicture, Qt::RightButton, {}, QPoint(8 * 5 + 3, 8 * 3 + 3));
    QTest::mouseClick(Ed().CreditsPicture, Qt::LeftButton, {}, QPoint(8 * 7 + 3, 8 * 100 + 3));
    std::vector<std::string> asked;
    Ed().AskLongerData = [&](const std::string& question) {
        asked.push_back(question);
        return false;
    };
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Ed().SaveCredits[1]->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("Credits tilemap at $0BEEFF needs ", 0), 0u) << asked[0];
    EXPECT_EQ(asked[0].find("Credits script"), std::string::npos) << asked[0];
    EXPECT_EQ(ReadFile(romPath_), before);
}

TEST_F(CreditsEditorTest, ALongerScriptAsksFirstAndNoLeavesTheRomAsItWas) {
    Open();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    int asked = 0;
    Ed().AskLongerData = [&](const std::string&) {
        ++asked;
        return false;
    };
    Select(0);
    Click(3);
    Click(3); // 8 lines in three runs: 28 bytes where 20 were
    Ed().SaveCredits[1]->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(Ed().windowTitle().contains("Not saved"));
    EXPECT_EQ(ReadFile(romPath_), before);
}

// A script whose decoding stops before its end record: the editor says where, an unedited save
// leaves the file as it was, and edited lines replace only the records before the stop, while
// they fill them; otherwise the script is refused and named.
TEST_F(CreditsEditorTest, AScriptThatStopsEarlyIsNeverShortened) {
    const std::vector<CreditsRecord> records = {
        {0x0000, 64}, {0x0000, 128}, {0x8123, 0}, {0x0000, 192}, {kCreditsEndOp, kCreditsEndArg}};
    const std::vector<uint8_t> script = CreditsScriptBytes(records);
    Open([&script](SampleRom& rom) { rom.PutBytes(kSampleCreditsScriptPc, script); });
    EXPECT_EQ(Lines(), (std::vector<int16_t>{8, 16}));
    const std::string title = Ed().windowTitle().toStdString();
    EXPECT_NE(title.find("record 2 ($8C:C008)"), std::string::npos) << title;
    EXPECT_NE(title.find("$8123"), std::string::npos) << title;

    const std::vector<uint8_t> before = ReadFile(romPath_);
    QTest::mouseClick(Ed().SaveCredits[1], Qt::LeftButton);
    EXPECT_EQ(ReadFile(romPath_), before);

    // Line 0 down: two show records, as before the stop.
    QTest::mouseClick(Ed().CreditsPictureMap, Qt::LeftButton, {}, QPoint(10, 3));
    QTest::mouseClick(Ed().CreditsOptions[1], Qt::LeftButton);
    ASSERT_EQ(Lines(), (std::vector<int16_t>{16, 8}));
    QTest::mouseClick(Ed().SaveCredits[1], Qt::LeftButton);
    EXPECT_EQ(Ed().windowTitle(), " Credits Editor   Saved.");
    std::vector<uint8_t> expected = before;
    std::vector<CreditsRecord> saved = records;
    saved[0].Arg = 128;
    saved[1].Arg = 64;
    const std::vector<uint8_t> savedScript = CreditsScriptBytes(saved);
    std::copy(savedScript.begin(), savedScript.end(), expected.begin() + kSampleCreditsScriptPc);
    EXPECT_EQ(ReadFile(romPath_), expected);

    // A third line needs a record more: the script is refused, naming the stop.
    QTest::mouseClick(Ed().CreditsOptions[3], Qt::LeftButton);
    ASSERT_EQ(Lines().size(), 3u);
    QTest::mouseClick(Ed().SaveCredits[1], Qt::LeftButton);
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_TRUE(Ed().windowTitle().contains("record 2")) << Ed().windowTitle().toStdString();

    // The refused line is dropped at the close.
    alerts_->Buttons[kSaveWindowChangesQuestion] = AlertButton::No;
    CloseEditor();
    editor_ = OpenSpecialEditorFrom<CreditsEditor>(*Drive(Main()).Find<QAction>("mnuCreditsEditor"),
                                                   "CreditsEditor");
    ASSERT_TRUE(editor_);
    EXPECT_EQ(Lines(), (std::vector<int16_t>{16, 8}));
}

// A script that repeats a line $7FFF times: the decoding stops at the repeat that would take
// the credits past the editor's limit, the caption says so, and an unedited save keeps the
// script as it was.
TEST_F(CreditsEditorTest, AScriptPastTheLineLimitStopsThere) {
    const std::vector<CreditsRecord> records = {{kCreditsSetCount, 0x7FFF},
                                                {0x0000, 64},
                                                {kCreditsRepeat, kSampleCreditsListStart + 4},
                                                {0x0000, 128},
                                                {kCreditsEndOp, kCreditsEndArg}};
    const std::vector<uint8_t> script = CreditsScriptBytes(records);
    Open([&script](SampleRom& rom) { rom.PutBytes(kSampleCreditsScriptPc, script); });
    EXPECT_EQ(Lines(), std::vector<int16_t>{8});
    const std::string title = Ed().windowTitle().toStdString();
    EXPECT_NE(title.find("record 2 ($8C:C008)"), std::string::npos) << title;
    EXPECT_NE(title.find(std::to_string(kCreditsMaxLines) + " lines"), std::string::npos) << title;

    const std::vector<uint8_t> before = ReadFile(romPath_);
    QTest::mouseClick(Ed().SaveCredits[1], Qt::LeftButton);
    EXPECT_EQ(ReadFile(romPath_), before);
}

// The line list draws the lines in view only, from the bar's line on; a click selects the line
// under it.
TEST_F(CreditsEditorTest, TheLineListDrawsTheLinesInView) {
    const std::vector<CreditsRecord> records = {{0x0000, 128},
                                                {kCreditsSetCount, 60},
                                                {0x0000, 64},
                                                {kCreditsRepeat, kSampleCreditsListStart + 8},
                                                {kCreditsEndOp, kCreditsEndArg}};
    const std::vector<uint8_t> script = CreditsScriptBytes(records);
    Open([&script](SampleRom& rom) { rom.PutBytes(kSampleCreditsScriptPc, script); });
    ASSERT_EQ(Lines().size(), 61u);
    EXPECT_EQ(Ed().CreditsPictureMap->Image().Height(), 256) << "32 lines in view";
    const auto listRowShows = [this](int listRow, int16_t line) {
        for (int x : {0, 100, 255})
            EXPECT_EQ(Ed().CreditsPictureMap->Image().Pixel(x, 8 * listRow + 5),
                      Ed().CreditsPicture->Image().Pixel(x, line + 5))
                << listRow;
    };
    listRowShows(0, kSampleCreditsLineB);
    listRowShows(1, kSampleCreditsLineA);

    QScrollBar& bar = *Ed().CreditsVScroll1[1];
    bar.setFocus();
    QTest::keyClick(&bar, Qt::Key_End);
    ASSERT_GT(bar.value(), 0);
    EXPECT_EQ(Ed().CreditsPictureMap->Image().Height(), 256);
    listRowShows(0, kSampleCreditsLineA);
    QTest::mouseClick(Ed().CreditsPictureMap, Qt::LeftButton, {}, QPoint(10, 8 * 2 + 3));
    EXPECT_EQ(Ed().LineSelect[1]->y(), 8 * 2 - 1);
    // Line bar + 2 moves up to bar + 1.
    QTest::mouseClick(Ed().CreditsOptions[0], Qt::LeftButton);
    EXPECT_EQ(Ed().LineSelect[1]->y(), 8 * 1 - 1);
    QTest::keyClick(&bar, Qt::Key_Home);
    listRowShows(0, kSampleCreditsLineB);
}

TEST_F(CreditsEditorTest, ACorruptTilemapDisablesTheSave) {
    Open([](SampleRom& rom) { rom.PutByte(0x0BEEFF, 0xFF); });
    EXPECT_TRUE(Ed().windowTitle().contains("Load failed"));
    EXPECT_FALSE(Ed().SaveCredits[1]->isEnabled());
    // Painting still works on the blank map, and nothing is written.
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Ed().CreditsPicture_MouseDown(kKitLeftButton, 10, 10);
    Ed().SaveCredits_Click(1);
    EXPECT_EQ(ReadFile(romPath_), before);
}

} // namespace
