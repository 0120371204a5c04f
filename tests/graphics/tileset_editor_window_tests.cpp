// The tileset editor driven through the real program: the sample ROM opened through the menu,
// the window shown from the Windows menu, its lists and the main window's chosen in turn, the
// sheet pointed at, scrolled and redrawn, and the window closed and shown again.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <sys/inotify.h>
#include <unistd.h>

#include "core/app_paths.h"
#include "core/compression.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "document/AppState.h"
#include "graphics/TilesetEditor.h"
#include "graphics/tile_sheet.h"
#include "graphics/tile_table_entry.h"
#include "graphics/tileset_pointers.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/file_replace.h"
#include "platform/snes_colour.h"
#include "support/held_drags.h"
#include "support/kept_image.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/same_bytes.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_tilesets.h"
#include "support/sample_rom_wide_tileset.h"
#include "support/test_faults.h"
#include "support/typing.h"
#include "widgets/ColourKit.h"
#include "widgets/control_habits.h"

namespace {

// The same index serves the Windows menu's item and the registry's managed window.
constexpr int kTilesetEditorItem = 4;

// Opens the sample ROM and shows the editor before each test. The helpers send their events
// straight to the widgets with sendEvent, which returns after the handlers have run, so a test can
// check the result on its next line.
class TilesetEditorWindowTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc", .beforeOpen = [this] { Editor().BTSTimer.Stop(); }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem)->trigger();
        // Tse() hands out a reference, so the window has to be loaded before a test calls it.
        ASSERT_NE(Windows().LoadedManagedWindowAt(kTilesetEditorItem), nullptr);
    }
    TilesetEditor& Tse() { return Windows().TilesetEditorWindow(); }

    // The list's own click handler goes along with the index, because the tests check what the
    // handler does and not just the selection.
    void ChooseInEditor(int index) {
        SetListIndex(*Tse().GraphicSetCombo1, index, [this] { Tse().GraphicSetCombo1_Click(); });
    }
    void ChooseInMain(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1"), index,
                     [this] { Main().StateGraphicSetCombo1_Click(); });
    }
    // A move has no button of its own, so the event's button is NoButton and the held ones go in
    // `buttons`. A pan needs the middle button there on each move.
    void MoveOnSheet(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        QWidget& sheet = *Tse().GraphicSheetPicture;
        QMouseEvent event(QEvent::MouseMove, QPointF(at), sheet.mapToGlobal(QPointF(at)), Qt::NoButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &event);
    }
    // No release follows, so the button counts as held for the moves a test sends next.
    void PressOnSheet(QPoint at, Qt::MouseButton button) {
        QWidget& sheet = *Tse().GraphicSheetPicture;
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), sheet.mapToGlobal(QPointF(at)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &event);
    }
};

TEST_F(TilesetEditorWindowTest, TheWindowIsLaidOutAndShowsTheMainWindowsChoice) {
    TilesetEditor& tse = Tse();
    EXPECT_TRUE(tse.isVisible());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem)->isChecked());
    EXPECT_EQ(tse.size(), QSize(850, 519));
    EXPECT_EQ(tse.windowTitle(), " Tileset Editor");
    for (const char* name :
         {"InfoFrame1", "GFXFrame1", "TableFrame1", "GraphicSetCombo1", "GraphicCRESetCombo1", "AegisCombo1",
          "GraphicSheetPicture", "Picture1", "Menu8x8VScroll1", "Frame1", "GraphicsMenuPreview", "VScroll1",
          "ClipboardSelect", "Palette1", "TileTableScroll1"})
        EXPECT_NE(tse.findChild<QWidget*>(name), nullptr) << name;
    // The sheet shows 16 columns and 30 rows of 16 pixels. That is why its scroll bar ends at the
    // row count less 30: 30 for 60 rows and 34 for 64.
    EXPECT_EQ(tse.GraphicSheetPicture->size(), QSize(256, 480));
    EXPECT_EQ(tse.GraphicsMenuPreview->size(), QSize(512, 514));
    ASSERT_EQ(tse.PaletteDisplay.size(), 8u);
    EXPECT_TRUE(tse.PaletteDisplay[0]->isChecked());
    EXPECT_EQ(tse.PaletteDisplay[7]->text(), "7");
    EXPECT_EQ(tse.GraphicSetCombo1->count(), Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->count());
    // One entry for each tileset from 0 to $1A.
    EXPECT_EQ(tse.GraphicSetCombo1->count(), 27);
    EXPECT_EQ(tse.GraphicSetCombo1->currentIndex(),
              Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex());
    // The sample ROM has no CRE sets: the list is off with no selection.
    EXPECT_FALSE(tse.GraphicCRESetCombo1->isEnabled());
    EXPECT_EQ(tse.GraphicCRESetCombo1->currentIndex(), -1);
    EXPECT_EQ(tse.SheetRows(), 60);
    EXPECT_EQ(tse.Menu8x8VScroll1->maximum(), 30);
}

TEST_F(TilesetEditorWindowTest, AChoiceInEitherWindowSelectsTheSameTilesetInBoth) {
    ChooseInEditor(2);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex(), 2);
    ASSERT_TRUE(State().LevelView.LastTilesetRequest.has_value());
    // The request holds the list index plus one: index 2 asks for 3, and index 1 below asks for 2.
    EXPECT_EQ(State().LevelView.LastTilesetRequest->Tileset, 3);

    ChooseInMain(1);
    EXPECT_EQ(Tse().GraphicSetCombo1->currentIndex(), 1);
    EXPECT_EQ(State().LevelView.LastTilesetRequest->Tileset, 2);

    // Choosing a room sets both lists to its tileset.
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
    EXPECT_EQ(Tse().GraphicSetCombo1->currentIndex(),
              Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex());

    // Tileset $1A: 64 rows, a maximum of 34, and an index that is its tile number.
    ChooseInEditor(kSampleWideTileset);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex(), kSampleWideTileset);
    EXPECT_EQ(Tse().SheetRows(), 64);
    EXPECT_EQ(Tse().Menu8x8VScroll1->maximum(), 34);
    Tse().Menu8x8VScroll1->setValue(10);
    // View row 26 at scroll 10 is sheet row 36, so the index is 36 * 16 = 576. On a 60-row sheet
    // the same point gives 640, because the tile numbers 576-639 are left out there.
    MoveOnSheet(QPoint(5, 26 * 16 + 5));
    EXPECT_EQ(State().LevelView.HoverIndex, 576);
    // Tile 0 and 512 of its sheet are blank; their neighbours are not.
    const TileNotBlankFlags& flags = State().LevelView.Tileset.TileNotBlank;
    EXPECT_FALSE(flags[0]);
    EXPECT_FALSE(flags[512]);
    EXPECT_TRUE(flags[513]);
    EXPECT_TRUE(flags[1023]);
}

TEST_F(TilesetEditorWindowTest, ThePointerTheFrameAndTheMiddleButtonPan) {
    Tse().Menu8x8VScroll1->setValue(10);
    MoveOnSheet(QPoint(5, 26 * 16 + 5));
    // Sheet index 576 is the first one past the gap, so 64 is added to it.
    EXPECT_EQ(State().LevelView.HoverIndex, 640);
    // 255 stands for the sheet as the source of a drag; a palette-row button puts its own index
    // here instead.
    EXPECT_EQ(State().LevelView.DragSource, 255);
    EXPECT_EQ(Tse().Target[0]->geometry(), QRect(0, 26 * 16, 16, 16));

    // Turns on the 16x16 copy. The frame then covers two tiles each way, so the pointer in column
    // 15 is held at column 14: 3 * 16 + 14 = 62, and the frame is 32 pixels wide inside the 256 of
    // the sheet.
    Tse().TileDragCheck[0]->click();
    Tse().Menu8x8VScroll1->setValue(0);
    MoveOnSheet(QPoint(15 * 16 + 4, 3 * 16 + 4));
    EXPECT_EQ(State().LevelView.HoverIndex, 62);
    EXPECT_EQ(Tse().Target[0]->geometry(), QRect(14 * 16, 3 * 16, 32, 32));

    // A middle-button pan at 0 moving down stays at 0; moving up scrolls one row a row.
    PressOnSheet(QPoint(50, 50), Qt::MiddleButton);
    // The pan compares the pointer's row with that of the last move, not with that of the press.
    // Here row 3 becomes row 4 and the scroll value, already 0, stays.
    MoveOnSheet(QPoint(50, 70), Qt::MiddleButton);
    EXPECT_EQ(Tse().Menu8x8VScroll1->value(), 0);
    // Back at the point of the press, yet one row above the last move, so the value rises from 0
    // to 1.
    MoveOnSheet(QPoint(50, 50), Qt::MiddleButton);
    EXPECT_EQ(Tse().Menu8x8VScroll1->value(), 1);
}

TEST_F(TilesetEditorWindowTest, APaletteRowAndABrightnessChangeRedrawTheSheet) {
    // A copy, since the redraw below changes the buffer that SheetBuffer() returns.
    const Bitmap32 before = Tse().SheetBuffer();
    // The first button's tag holds the row the sheet is drawn with. Setting it draws nothing, so
    // the refresh has to follow.
    SetTag(*Tse().PaletteDisplay[0], "7");
    Tse().RefreshTileTablePalette();
    const std::vector<uint32_t>& palette = State().LevelView.Tileset.DisplayPalette;
    // Sheet tile 0 of the sample is blank: colour 0 of row 7.
    EXPECT_EQ(Tse().SheetBuffer().Pixel(0, 0), 0xFF000000u | palette[112]);
    EXPECT_FALSE(before.Pixels() == Tse().SheetBuffer().Pixels());

    const int requests = Tse().PalettePreviewRequests;
    Main().mnuLightBulb_Click(2);
    EXPECT_GT(Tse().PalettePreviewRequests, requests);
    // The palette is read again here because the brightness change makes new display colours; the
    // sheet has to show those.
    EXPECT_EQ(Tse().SheetBuffer().Pixel(0, 0), 0xFF000000u | State().LevelView.Tileset.DisplayPalette[112]);
}

TEST_F(TilesetEditorWindowTest, TheQuarterViewDrawsItsTileLarge) {
    // The tile field is hexadecimal. The picture is brought up to date by UpdateLarge8x8, which
    // reads the number, row and flips from the controls.
    Tse().TileTable8x8[2]->setText("001");
    Tse().TileTablePalette[2]->setCurrentIndex(3);
    Tse().UpdateLarge8x8(2);
    const Bitmap32 large = Tse().QuarterPicture(2);
    ASSERT_EQ(large.Width(), 48);
    // The sample's tile 1 has no pixel of value 0 at its top-left.
    EXPECT_NE(large.Pixel(0, 0), 0xFF000000u | State().LevelView.Tileset.DisplayPalette[48]);
    Tse().TileTableHFlip[2]->setChecked(true);
    Tse().UpdateLarge8x8(2);
    // The picture is 48 pixels wide, so the X flip carries the pixel at column 0 to column 47 of
    // the same row.
    EXPECT_EQ(Tse().QuarterPicture(2).Pixel(47, 0), large.Pixel(0, 0));
}

// Closing only hides the window. Tse() therefore stays usable after close(), and the lists still
// hold their choice when the menu item shows it again.
TEST_F(TilesetEditorWindowTest, ClosingHidesTheWindowAndShowingItKeepsTheSelections) {
    ChooseInEditor(2);
    Tse().close();
    EXPECT_FALSE(Tse().isVisible());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem)->isChecked());
    Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem)->trigger();
    EXPECT_TRUE(Tse().isVisible());
    EXPECT_EQ(Tse().GraphicSetCombo1->currentIndex(), 2);
}

} // namespace

namespace {

// Adds clicks on the block preview and key presses to the fixture above. The block under edit
// lives in the quarter controls until it is stored, and Sce() gives the table in memory to compare
// it with.
class BlockEditorWindowTest : public TilesetEditorWindowTest {
  protected:
    // The preview has 32 blocks of 16 pixels in a row. It is scrolled to the top first so that a
    // view row is a block row: block 257 is column 1 of row 8, clicked at (20, 132).
    void ClickBlock(int block) {
        QWidget& preview = *Tse().GraphicsMenuPreview;
        Tse().VScroll1->setValue(0);
        const QPoint at((block % 32) * 16 + 4, (block / 32) * 16 + 4);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), preview.mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&preview, &press);
        // The released button is named as the cause but is no longer among the held ones, as Qt
        // reports a real release.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), preview.mapToGlobal(QPointF(at)),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&preview, &release);
    }
    // Sent to the preview itself, so the keys work without the window having the keyboard focus.
    void Key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
        QApplication::sendEvent(Tse().GraphicsMenuPreview, &event);
    }
    // The live table, not a copy: tests may write to it, and one that wants to compare must copy
    // it before an edit, a save or a reload.
    std::vector<uint8_t>& Sce() { return State().LevelView.Tileset.SCETileTable; }
};

TEST_F(BlockEditorWindowTest, AClickShowsTheBlocksQuartersFromItsTable) {
    ClickBlock(257);
    EXPECT_EQ(Tse().TileTableScroll1->value(), 257);
    EXPECT_EQ(Tse().TileTableLabel1->text(), "$101");
    // Block 257 is column 1 of row 8, so the frame is at 16 and 128.
    EXPECT_EQ(Tse().Target[1]->geometry(), QRect(16, 128, 16, 16));
    const TilesetData& tileset = State().LevelView.Tileset;
    // The expected values come from the tables through the same reader that has tests of its own,
    // so this holds whatever the sample's block contains.
    const std::optional<BlockFields> fields =
        ReadBlockEntry(tileset.CRETileTable, tileset.SCETileTable, 257, false);
    ASSERT_TRUE(fields);
    for (size_t q = 0; q < 4; ++q) {
        bool ok = false;
        EXPECT_EQ(Tse().TileTable8x8[q]->text().toInt(&ok, 16), (*fields)[q].Tile) << q;
        EXPECT_EQ(Tse().TileTablePalette[q]->currentIndex(), (*fields)[q].Row) << q;
        EXPECT_EQ(Tse().TileTableHFlip[q]->isChecked(), (*fields)[q].XFlip) << q;
        EXPECT_EQ(Tse().TileTableVFlip[q]->isChecked(), (*fields)[q].YFlip) << q;
        EXPECT_TRUE(Tse().TileTable8x8[q]->isEnabled());
    }
    // The sample's own table ends after block 287: block 300 has no entry.
    ClickBlock(300);
    // Block 300 would be SCE entry 44, and the table has 32. The quarter controls go off and show
    // zeros, and storing them must be refused, or those zeros would reach the table.
    EXPECT_FALSE(Tse().TileTable8x8[0]->isEnabled());
    EXPECT_EQ(Tse().TileTable8x8[0]->text(), "000");
    const std::vector<uint8_t> before = Sce();
    EXPECT_FALSE(Tse().TileTableSaveArray());
    EXPECT_EQ(Sce(), before);
}

TEST_F(BlockEditorWindowTest, ArrowsMoveTheBlockWithinItsRows) {
    ClickBlock(32);
    Key(Qt::Key_Up);
    EXPECT_EQ(Tse().TileTableScroll1->value(), 0);
    Key(Qt::Key_Left);
    // Block 0 has nothing to its left, so the key leaves it where it is.
    EXPECT_EQ(Tse().TileTableScroll1->value(), 0);
    ClickBlock(31);
    Key(Qt::Key_Right);
    EXPECT_EQ(Tse().TileTableScroll1->value(), 31);
    // 992, or $3E0, is the first block of the last row of 1024, so a step down would leave the
    // range.
    Tse().TileTableScroll1->setValue(992);
    Key(Qt::Key_Down);
    EXPECT_EQ(Tse().TileTableScroll1->value(), 992);
    EXPECT_EQ(Tse().TileTableLabel1->text(), "$3E0");
}

// With "Allow Clipboard Selection" and the tile table at 32 pixels a block, a click on a block of
// the preview makes that block alone the level editor's brush.
TEST_F(BlockEditorWindowTest, AClipboardSelectionAt32PixelsIsTheClickedBlock) {
    // A real click and not setChecked, so that whatever the box does on a click happens too.
    QTest::mouseClick(Tse().ClipboardSelect, Qt::LeftButton);
    ASSERT_TRUE(Tse().ClipboardSelect->isChecked());
    Drive(Main()).Find<QAction>("mnuTableTileSize", 1)->trigger(); // 32 x 32
    ASSERT_EQ(State().Geometry.TableTileSize, 32);
    // The preview keeps its 16-pixel blocks whatever the tile table's size is, so ClickBlock's
    // arithmetic still holds. Column 5 of row 3 is block 101, or $65.
    ClickBlock(3 * 32 + 5);
    const ClipboardSlot& brush = State().Clipboard.Active;
    EXPECT_EQ(ClipColumns(brush), 1);
    EXPECT_EQ(ClipRows(brush), 1);
    EXPECT_EQ(brush.ClipTiles[0].BlockNumber(), 0x65);
}

// Moving to another block drops the edits in the fields. A paste, in contrast, writes the block to
// the table in memory at once, without a save.
TEST_F(BlockEditorWindowTest, EditsStayInTheFieldsUntilPastedAndCopyPasteStoresTheBlock) {
    ClickBlock(257);
    const std::vector<uint8_t> before = Sce();
    Tse().TileTableHFlip[0]->click();
    ClickBlock(258); // the edit of 257 is not stored
    EXPECT_EQ(Sce(), before);

    // Coming back reads block 257 from the table again, so what Ctrl+C copies is the stored block
    // without the dropped flip.
    ClickBlock(257);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Tse().TileTableCopy[1]->isEnabled());
    ClickBlock(258);
    Tse().TileTableCopy[1]->click();
    std::vector<uint8_t> expected = before;
    // Blocks 257 and 258 are SCE entries 1 and 2, so bytes 8-15 are expected again at 16-23 and
    // every other byte as it was.
    std::copy(before.begin() + 8, before.begin() + 16, expected.begin() + 16);
    EXPECT_EQ(Sce(), expected);
}

TEST_F(BlockEditorWindowTest, ThePaletteButtonStepsAndAPictureClickSetsPriority) {
    ClickBlock(257);
    QPushButton& button = *Tse().TileTablePaletteCommand1[1];
    // Row 7 is the last, so that one step forward has to wrap to 0 and the right click below has
    // to wrap back to 7.
    Tse().TileTablePalette[1]->setCurrentIndex(7);
    button.click();
    EXPECT_EQ(Tse().TileTablePalette[1]->currentText(), "0");
    EXPECT_EQ(button.text(), "0");
    const QPoint at(5, 5);
    // The right button steps the row backwards. Qt's own push button reacts to the left button
    // alone, so the pressed look checked between press and release is the program's work.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), button.mapToGlobal(QPointF(at)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &press);
    EXPECT_TRUE(button.isDown());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), button.mapToGlobal(QPointF(at)),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&button, &release);
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(Tse().TileTablePalette[1]->currentText(), "7");

    // Priorities 1, 0, 0, 0: a click near the centre on quarter 1 sets all four, on quarter 0
    // clears all four; elsewhere only the quarter's own toggles.
    const auto clickPicture = [this](int q, QPoint p) {
        QWidget& picture = *Tse().TileTablePicture3[static_cast<size_t>(q)];
        QMouseEvent down(QEvent::MouseButtonPress, QPointF(p), picture.mapToGlobal(QPointF(p)),
                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&picture, &down);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(p), picture.mapToGlobal(QPointF(p)),
                       Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&picture, &up);
    };
    for (size_t q = 0; q < 4; ++q)
        Tse().TileTablePriority[q]->setChecked(q == 0);
    // The pictures are 48 pixels wide, and quarter 1 is the top right one, so the block's centre
    // is at its bottom-left corner. For quarter 0 it is at the bottom right, hence (45, 45) below.
    clickPicture(1, QPoint(2, 45));
    for (size_t q = 0; q < 4; ++q)
        EXPECT_TRUE(Tse().TileTablePriority[q]->isChecked()) << q;
    clickPicture(0, QPoint(45, 45));
    for (size_t q = 0; q < 4; ++q)
        EXPECT_FALSE(Tse().TileTablePriority[q]->isChecked()) << q;
    // Not near the centre, so quarter 3 goes from clear to set and quarter 2 stays clear.
    clickPicture(3, QPoint(20, 20));
    EXPECT_TRUE(Tse().TileTablePriority[3]->isChecked());
    EXPECT_FALSE(Tse().TileTablePriority[2]->isChecked());
}

} // namespace

namespace {

// Drags between the sheet, the palette-row buttons and the quarter pictures, held and dropped
// by the test through the colour kit's runner.
class TileDragTest : public BlockEditorWindowTest {
  protected:
    void SetUp() override {
        BlockEditorWindowTest::SetUp();
        // Installed after the base has opened the program. From here a drag is handed to held_,
        // which keeps it until the test drops it, so no real pointer is needed.
        SetProgramDragRunner(&held_);
    }
    void TearDown() override {
        // The runner is set for the whole program while held_ belongs to this test, so the pointer
        // is taken back before the fixture goes away.
        SetProgramDragRunner(nullptr);
        BlockEditorWindowTest::TearDown();
    }
    // The pointer is moved to the spot before the press, as it would be with a real mouse.
    void PressLeft(QWidget& widget, QPoint at = QPoint(3, 3)) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &move);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &press);
    }
    // The move comes first because it sets HoverIndex, the tile that the drag then carries.
    void PressOnSheetAt(QPoint at) {
        MoveOnSheet(at);
        PressOnSheet(at, Qt::LeftButton);
    }
    // The four tile numbers in quarter order, read from the hexadecimal labels. They show the
    // fields and not the table in memory.
    std::vector<int> Tiles() {
        std::vector<int> tiles;
        for (QLabel* label : Tse().TileTable8x8) {
            bool ok = false;
            tiles.push_back(label->text().toInt(&ok, 16));
        }
        return tiles;
    }
    std::vector<int> Rows() {
        std::vector<int> rows;
        for (QComboBox* list : Tse().TileTablePalette)
            rows.push_back(list->currentIndex());
        return rows;
    }
    HeldDrag held_;
};

TEST_F(TileDragTest, ASheetTileDroppedOnAQuarterSetsItsTileOrTheFour) {
    ClickBlock(257);
    // Sheet row 35, column 14 at scroll 0: tile 574.
    Tse().Menu8x8VScroll1->setValue(10);
    // View row 25 at scroll 10 is sheet row 35, and 35 * 16 + 14 = 574. That is below 576, so no
    // gap is added.
    PressOnSheetAt(QPoint(14 * 16 + 4, (35 - 10) * 16 + 4));
    ASSERT_TRUE(held_.Holding());
    EXPECT_EQ(State().LevelView.DragSource, 255);
    // Kept as a copy, since the sample's rows are not known here and only the lack of a change
    // matters.
    const std::vector<int> rowsBefore = Rows();
    EXPECT_TRUE(held_.DropOn(*Tse().TileTablePicture3[1], QPoint(10, 10)));
    std::vector<int> tiles = Tiles();
    EXPECT_EQ(tiles[1], 574);
    EXPECT_EQ(Rows(), rowsBefore); // without "Copy Tilesheet Palettes" the rows stay

    // The first box makes a drop fill all four quarters, the second makes it carry the sheet's
    // palette row, which is the 5 set in the tag below.
    Tse().TileDragCheck[0]->setChecked(true);
    Tse().TileDragCheck[1]->setChecked(true);
    SetTag(*Tse().PaletteDisplay[0], "5");
    PressOnSheetAt(QPoint(13 * 16 + 4, (35 - 10) * 16 + 4));
    EXPECT_TRUE(held_.DropOn(*Tse().TileTablePicture3[2], QPoint(10, 10)));
    // The drop was on quarter 2, but the dragged tile 573 still goes to quarter 0, and the others
    // take +1, +16 and +17.
    EXPECT_EQ(Tiles(), (std::vector<int>{573, 574, 589, 590}));
    EXPECT_EQ(Rows(), (std::vector<int>{5, 5, 5, 5}));
    // The table in memory changes only when the block is packed.
    const TilesetData& tileset = State().LevelView.Tileset;
    EXPECT_NE(ReadBlockEntry(tileset.CRETileTable, tileset.SCETileTable, 257, false)->at(0).Tile, 573);
}

TEST_F(TileDragTest, APaletteRowButtonSetsRowsAndAHoldingRowButtonCopiesColours) {
    ClickBlock(257);
    // Starts from a row other than 3, so the drop below has something to change.
    Tse().TileTablePalette[2]->setCurrentIndex(0);
    PressLeft(*Tse().TileTablePalette2[3]);
    EXPECT_EQ(State().LevelView.DragSource, 3);
    held_.DropOn(*Tse().TileTablePicture3[2], QPoint(20, 20)); // away from the centre
    EXPECT_EQ(Rows()[2], 3);
    PressLeft(*Tse().TileTablePalette2[6]);
    // Quarter 2 is the bottom left one, so its top-right corner touches the block's centre, and a
    // drop there sets all four rows.
    held_.DropOn(*Tse().TileTablePicture3[2], QPoint(45, 3)); // near the centre
    EXPECT_EQ(Rows(), (std::vector<int>{6, 6, 6, 6}));

    // Button 3 on button 5 copies nothing; holding row 1's button on button 5 copies colours
    // 80-95 from the holding row.
    const std::vector<uint32_t> before = State().LevelView.Tileset.TruePalette;
    PressLeft(*Tse().TileTablePalette2[3]);
    held_.DropOn(*Tse().TileTablePalette2[5]);
    EXPECT_EQ(State().LevelView.Tileset.TruePalette, before);
    // Sixteen different colours, from $010203 to $102030, so a copy that is shifted or out of
    // order would show.
    for (size_t k = 0; k < 16; ++k)
        Tse().HoldingRows[0][k] = 0x010203u * static_cast<uint32_t>(k + 1);
    // Buttons 0-7 are the tileset's rows, so 8 is the first holding row, HoldingRows[0].
    PressLeft(*Tse().TileTablePalette2[8]);
    held_.DropOn(*Tse().TileTablePalette2[5]);
    const std::vector<uint32_t>& after = State().LevelView.Tileset.TruePalette;
    // Row 5 covers colours 5 * 16 = 80 to 95. All the others are compared with the copy, so a
    // write one colour too far would fail too.
    for (size_t c = 0; c < after.size(); ++c)
        EXPECT_EQ(after[c], c >= 80 && c < 96 ? Tse().HoldingRows[0][c - 80] : before[c]) << c;
}

// "Save Table" through the button and Ctrl+S, with the ROM file read back whole.
class SaveTableTest : public BlockEditorWindowTest {
  protected:
    // Decompresses the block at the given offset from the ROM and not from the tables in memory,
    // so that a test sees what a save has stored. The offset counts from RomBase.
    std::vector<uint8_t> Stored(int32_t pc) {
        const CompressionSession session(State().Rom);
        std::vector<uint8_t> data;
        int32_t size = 0;
        CompressionSizes sizes;
        DecompressAt(session, State().Rom.RomBase + int64_t{pc}, data, size, sizes);
        return data;
    }
    int32_t SceOffset() { return State().LevelView.Tileset.SCETableOffset; }
    // A CRE block and quarter whose X flip, toggled, leaves the compressed table no larger, so
    // the edit fits the table's room: {block, quarter}.
    std::pair<int, int> FittingCreEdit() {
        return FittingEdit(State().LevelView.Tileset.CRETileTable, CreOffset());
    }
    // FittingEdit counts entries from 0, and the SCE table's first entry is block 256, so 256 is
    // added. A test that needs the byte has to take it off again.
    std::pair<int, int> FittingSceEdit() {
        const auto [entry, quarter] = FittingEdit(Sce(), SceOffset());
        return {256 + entry, quarter};
    }
    // Tries the flips one at a time on its own copy of the table, packs each and returns the first
    // that fits. The room is the compressed size of what the ROM holds now, so the answer is good
    // only until the next save.
    std::pair<int, int> FittingEdit(std::vector<uint8_t> table, int32_t pc) {
        const CompressionSession session(State().Rom);
        CompressionSizes sizes;
        const int32_t room = GetCompressedSize(session, State().Rom.RomBase + int64_t{pc}, sizes);
        // The flip is bit $40 of a word's high byte, and words are stored low byte first, so only
        // odd bytes are tried.
        for (size_t i = 1; i < table.size(); i += 2) {
            table[i] ^= 0x40;
            std::vector<uint8_t> packed;
            int32_t n = 0;
            RecompressData(table, packed, n, sizes);
            // Put back before the size is judged, so every trial differs from the table by a
            // single flip.
            table[i] ^= 0x40;
            // Byte 11 gives block 11 / 8 = 1 and quarter (11 % 8) / 2 = 1. A size of 0 does not
            // count as a fit.
            if (n > 0 && n <= room) return {static_cast<int>(i / 8), static_cast<int>(i % 8) / 2};
        }
        // Marks the test as failed without leaving it, so a pair still has to be returned.
        ADD_FAILURE() << "no edit fits";
        return {0, 0};
    }
    // The CRE table's offset comes from the current choice, unlike the SCE table's, which comes
    // from the loaded tileset.
    int32_t CreOffset() { return State().Choice.CRETableOffset; }
    // Colour 5 chosen on the grid and $F80810 typed into the hex box.
    void TypeColour5() {
        // The grid's colours are 12 pixels apart, so colour 5 begins at x = 60. The loop below
        // moves there first and then presses.
        const QPoint colour5(5 * 12 + 1, 1);
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress}) {
            const bool press = type == QEvent::MouseButtonPress;
            QMouseEvent event(type, QPointF(colour5), Tse().Palette1->mapToGlobal(QPointF(colour5)),
                              press ? Qt::LeftButton : Qt::NoButton, press ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(Tse().Palette1, &event);
        }
        // The old text is selected first, so that typing replaces it and does not add to it.
        Tse().PaletteHex->selectAll();
        QTest::keyClicks(Tse().PaletteHex, "F80810");
    }
    // Lists a block start right after the SCE table in tileset_entries.txt, so that the table's
    // room is no more than its own compressed bytes (the sample leaves free space after it).
    void EndSceRoomAtItsBytes() {
        const CompressionSession session(State().Rom);
        CompressionSizes sizes;
        // The position right after the table's last compressed byte becomes a block start, which
        // leaves no spare byte for a larger table.
        const int32_t size = GetCompressedSize(session, State().Rom.RomBase + int64_t{SceOffset()}, sizes);
        ASSERT_GT(size, 0);
        const std::string path = State().Tables.Paths.TilesetEntriesPath;
        std::ifstream in(path, std::ios::binary);
        // The set keeps the starts in ascending order and drops a duplicate if that position is
        // already listed.
        std::set<int64_t> starts = {int64_t{SceOffset()} + size};
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line != "\r") starts.insert(std::stoll(line, nullptr, 16));
        // Closed before the same path is opened again below, which empties the file.
        in.close();
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (int64_t start : starts)
            out << HexPad(start, 6) << "\r\n";
    }
};

TEST_F(SaveTableTest, WithoutEditsTheFileStaysAsItWas) {
    // {clicks of the X flip before the save}: none, and an edit undone by a second click.
    for (const int flips : {0, 2}) {
        SCOPED_TRACE(flips);
        // The whole file is read, so a write anywhere in it would show, even of the same table
        // packed differently.
        const std::vector<uint8_t> before = ReadFile(romPath_);
        ClickBlock(257);
        for (int k = 0; k < flips; ++k)
            Tse().TileTableHFlip[0]->click();
        Tse().TileTableSave1->click();
        EXPECT_EQ(ReadFile(romPath_), before);
        // Alert 4 is the question asked when a table does not fit its room; with nothing to write
        // it must not appear.
        EXPECT_EQ(alerts_->Count(4), 0);
    }
}

TEST_F(SaveTableTest, AnEditedBlockIsWrittenAndShownAfterTheReload) {
    const std::vector<uint8_t> cre = State().LevelView.Tileset.CRETileTable;
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const CompressionSession session(State().Rom);
    CompressionSizes sizes;
    // RomBase plus an offset is a position counted from 1, as the compression calls take it. An
    // index into the file's bytes is one less.
    const size_t sceAt = static_cast<size_t>(State().Rom.RomBase - 1 + SceOffset());
    // Measured before the save, since afterwards the ROM holds only the new block.
    const int32_t oldSize = GetCompressedSize(session, State().Rom.RomBase + int64_t{SceOffset()}, sizes);
    ClickBlock(257);
    std::vector<uint8_t> expected = Sce();
    expected[9] ^= 0x40; // block 257 is SCE entry 1: quarter 0's X flip
    Tse().TileTableHFlip[0]->click();
    Tse().TileTableSave1->click();
    EXPECT_EQ(Stored(SceOffset()), expected);
    // Only the SCE table's block changed: every byte outside it is as it was.
    const int32_t newSize = GetCompressedSize(session, State().Rom.RomBase + int64_t{SceOffset()}, sizes);
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), before.size());
    ASSERT_GT(oldSize, 0);
    ASSERT_GT(newSize, 0);
    // The new block may be shorter or longer than the old one, so the bytes allowed to change run
    // to the end of the larger.
    const size_t blockEnd = sceAt + static_cast<size_t>(std::max(oldSize, newSize));
    EXPECT_TRUE(
        SameBytesOutside(before, after, {{static_cast<int64_t>(sceAt), static_cast<int64_t>(blockEnd)}}));
    EXPECT_EQ(Stored(CreOffset()), cre);
    EXPECT_EQ(Sce(), expected);
    // Compared with the stored bit and not with true, because the sample's block may have had the
    // flip set already.
    EXPECT_EQ(Tse().TileTableHFlip[0]->isChecked(), (expected[9] & 0x40) != 0); // shown after the reload
    EXPECT_TRUE(Tse().windowTitle().contains("SCE Table Compressed Size"))
        << Tse().windowTitle().toStdString();
    EXPECT_EQ(Tse().PalettePreviewFrozen, false);
}

// One click of each save reads the ROM file once, into the kept image's own buffer, and the
// reload after it reads the file no more. The saves run one after another in one program.
TEST_F(SaveTableTest, ASaveReadsTheRomFileOnce) {
    // Filled by the first edit only. While it is not empty the loop checks the stored SCE table;
    // it is then cleared, so the later saves skip that check.
    std::vector<uint8_t> sceExpected;
    const std::filesystem::path sheet = romPath_.parent_path() / "zero.GFX";
    // One kind of save: the edit made beforehand, and either a button or a menu item that starts
    // it. The other pointer stays null.
    struct Save {
        const char* Name;
        std::function<void()> Edit;
        QAbstractButton* Button = nullptr;
        QAction* Item = nullptr;
    };
    // The order matters, since each save works on the ROM the one before it has left. The edits
    // run when their turn comes, not when the list is built.
    const std::vector<Save> saves = {
        {"Save Table",
         [&] {
             ClickBlock(257);
             sceExpected = Sce();
             sceExpected[9] ^= 0x40; // block 257 is SCE entry 1: quarter 0's X flip
             QTest::mouseClick(Tse().TileTableHFlip[0], Qt::LeftButton);
         },
         Tse().TileTableSave1},
        {"Save Palette", [this] { TypeColour5(); }, Tse().SavePalette},
        {"Save Pointers, the SCE tiles overwritten at a free place",
         [&] {
             // A free place with a known room of $8000 bytes.
             std::vector<std::string> lines = ReadEntryLines(State().Tables.Paths.TilesetEntriesPath);
             // Two neighbouring starts make the room between them known: $2D8000 - $2D0000 = $8000
             // bytes.
             lines.insert(lines.end(), {"2D0000", "2D8000"});
             ASSERT_EQ(WriteEntryLines(State().Tables.Paths.TilesetEntriesPath, lines), "");
             QTest::mouseClick(Tse().Pointer2Option[0], Qt::LeftButton); // Overwrite
             // The box takes a SNES address, while the entries file and the offset checked at the
             // end are PC offsets.
             TypeInto(Tse().PointerText2[3], QString::fromStdString(HexPad(PcToSnes(0x2D0000), 6)));
         },
         Tse().SavePointers},
        {"CRE sheet imported",
         [&] {
             // $3000 bytes are 384 tiles of 32 bytes, the size of the CRE sheet.
             const std::vector<uint8_t> zero(0x3000, 0);
             // The stream is a temporary and closes at the end of this statement, so the sheet is
             // complete on disk before the import reads it.
             std::ofstream(sheet, std::ios::binary)
                 .write(reinterpret_cast<const char*>(zero.data()),
                        static_cast<std::streamsize>(zero.size()));
             // The answer is set before the menu item runs, so the file dialog returns it at once
             // and does not wait for a user.
             dialogs_->Answer = FileDialogChoice{QString::fromStdString(sheet.string()), 0};
         },
         nullptr, Tse().mnuIEGFX[1]},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.Name);
        // The edit and the click are passed separately so that the helper can look at the ROM's
        // reads around the save alone; the title is there to explain a failure.
        ExpectSaveKeepsTheImage(
            State().Rom, romPath_, save.Edit,
            [&] {
                if (save.Button) QTest::mouseClick(save.Button, Qt::LeftButton);
                if (save.Item) save.Item->trigger();
            },
            [this] { return Tse().windowTitle().toStdString(); });
        if (!sceExpected.empty()) {
            EXPECT_EQ(Stored(SceOffset()), sceExpected);
            EXPECT_EQ(Sce(), sceExpected) << "the reload shows what was written";
            sceExpected.clear();
        }
    }
    // Checked after all the saves: the pointer still leads to the free place, so the later import
    // has not put it back.
    EXPECT_EQ(State().LevelView.Tileset.SCEGraphicsOffset, 0x2D0000);
    EXPECT_EQ(Stored(State().Choice.CREGraphicsOffset), std::vector<uint8_t>(0x3000, 0));
    EXPECT_EQ(alerts_->Count(4), 0);
}

// The files a click opens under Files/Temp, by name, as the system reports them.
class TempFolderOpens {
  public:
    // Non-blocking, so that Take() ends when no event is left and does not wait for the next one.
    TempFolderOpens() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // Events queue up from this point on, so an object made after the edits and just before a
        // save counts the save's opens and nothing earlier.
        if (fd_ >= 0) ::inotify_add_watch(fd_, FilesPath("Temp").c_str(), IN_OPEN);
    }
    ~TempFolderOpens() {
        // Closing the descriptor also ends the watch that belongs to it.
        if (fd_ >= 0) ::close(fd_);
    }
    bool Watching() const { return fd_ >= 0; }
    // Empties the queue, so a second call reports only what was opened since the first.
    std::map<std::string, int> Take() {
        std::map<std::string, int> opens;
        // Events are read in place from this buffer, so it needs their alignment.
        alignas(inotify_event) char buffer[16384];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // An event on the folder itself comes without a name and is not counted.
                if (event->len > 0) ++opens[event->name];
                // Events differ in length: the header is followed by `len` bytes of name, padding
                // included, so the next one starts after both.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return opens;
    }

  private:
    int fd_;
};

// The caches under Files/Temp are made again from the ROM at every load: a Save Table flushes
// only the ROM to disk, and opens each cache at most once (the quarter views no longer read their
// tiles from the sheet files one by one).
TEST_F(SaveTableTest, ASaveFlushesOnlyTheRomAndOpensEachCacheOnce) {
    ClickBlock(257);
    Tse().TileTableHFlip[0]->click();
    // Made after the click on the flip, so that only the save's own opens are counted.
    TempFolderOpens opens;
    ASSERT_TRUE(opens.Watching());
    // The counter runs on through the whole program, so only its growth during the click says
    // anything.
    const uint64_t flushed = TestFaults().filesFlushed.load();
    Tse().TileTableSave1->click();
    EXPECT_EQ(TestFaults().filesFlushed.load() - flushed, 1u) << "the ROM, and no cache";
    const std::map<std::string, int> opened = opens.Take();
    EXPECT_TRUE(opened.contains("cre.gfx")) << "the sheets are made again after the save";
    // Names that start with a dot are left out of the limit; each of the others may be opened
    // once.
    for (const auto& [name, count] : opened)
        if (!name.starts_with(".")) {
            EXPECT_LE(count, 1) << name;
        }
}

TEST_F(SaveTableTest, PasteOnOneBlockThenSaveOnAnotherWritesBoth) {
    ClickBlock(257);
    Key(Qt::Key_C, Qt::ControlModifier);
    ClickBlock(258);
    Tse().TileTableCopy[1]->click();
    // Chosen after the paste, which touches only the SCE table, so the CRE edit found here still
    // fits.
    const auto [block, quarter] = FittingCreEdit();
    ClickBlock(block);
    std::vector<uint8_t> creExpected = State().LevelView.Tileset.CRETileTable;
    // The high byte of the quarter's word: for block 2, quarter 1, that is 16 + 2 + 1 = 19.
    creExpected[static_cast<size_t>(8 * block + 2 * quarter + 1)] ^= 0x40;
    Tse().TileTableHFlip[static_cast<size_t>(quarter)]->click();
    // The paste is already in the SCE table in memory, while the CRE flip is still only in the
    // fields. The save has to store the block on view first and then write both tables.
    Key(Qt::Key_S, Qt::ControlModifier);
    const std::vector<uint8_t> sce = Stored(SceOffset());
    // The comparison below reads up to byte 23, so a shorter table has to stop the test here.
    ASSERT_GE(sce.size(), 24u);
    EXPECT_TRUE(std::equal(sce.begin() + 8, sce.begin() + 16, sce.begin() + 16));
    EXPECT_EQ(Stored(CreOffset()), creExpected);
}

TEST_F(SaveTableTest, ARefusedTableIsNotWrittenAndKeepsItsEditsAfterTheReload) {
    // Without this the free space after the table would take the larger block, and the save would
    // not be refused.
    EndSceRoomAtItsBytes();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const int32_t sceAt = SceOffset();
    const std::vector<uint8_t> sceBlock = ReadFile(romPath_, State().Rom.RomBase - 1 + sceAt, 64);
    // Bytes that do not compress make the SCE table larger than its room.
    uint32_t seed = 12345;
    // A fixed seed gives the same bytes on each run. They are taken from the generator's upper
    // bits, because its low bits repeat after a few steps and would compress.
    for (uint8_t& b : Sce()) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    // A copy to compare with, since the reload after the save fills the live table again.
    const std::vector<uint8_t> edited = Sce();
    const auto [block, quarter] = FittingCreEdit();
    ClickBlock(block);
    std::vector<uint8_t> creExpected = State().LevelView.Tileset.CRETileTable;
    creExpected[static_cast<size_t>(8 * block + 2 * quarter + 1)] ^= 0x40;
    Tse().TileTableHFlip[static_cast<size_t>(quarter)]->click(); // a CRE edit, which fits
    Tse().TileTableSave1->click();                               // alert 4 is declined
    EXPECT_EQ(alerts_->Count(4), 1);
    EXPECT_EQ(ReadFile(romPath_, State().Rom.RomBase - 1 + sceAt, 64), sceBlock);
    // The file did change, through the CRE table alone: one refused table does not hold back the
    // other.
    EXPECT_NE(ReadFile(romPath_), before);
    EXPECT_EQ(Stored(CreOffset()), creExpected);
    EXPECT_EQ(Sce(), edited);
    const QString title = Tse().windowTitle();
    EXPECT_TRUE(title.contains("SCE Table Not Saved")) << title.toStdString();
    EXPECT_TRUE(title.contains("Unsaved edits kept: SCE Table")) << title.toStdString();
}

// After a Save Table that kept its SCE edits unsaved, Save Palette never reloads over them: a
// palette already as stored writes nothing and reloads nothing; an edited one is written, and
// the reload puts the table edits back.
TEST_F(SaveTableTest, SavePaletteKeepsTheTableEditsASaveTableKept) {
    EndSceRoomAtItsBytes();
    const int32_t sceAt = SceOffset();
    // Reads the file anew at each call, at an offset fixed before the edits, so that the results
    // before and after can be compared.
    const auto sceBlock = [&] { return ReadFile(romPath_, State().Rom.RomBase - 1 + sceAt, 64); };
    const std::vector<uint8_t> storedSce = sceBlock();
    uint32_t seed = 777;
    for (uint8_t& b : Sce()) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    const std::vector<uint8_t> edited = Sce();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Tse().TileTableSave1->click(); // alert 4 is declined
    ASSERT_TRUE(Tse().windowTitle().contains("Unsaved edits kept: SCE Table"));
    // Only the SCE table was edited, so once it is declined there is nothing left to write.
    ASSERT_EQ(ReadFile(romPath_), before);

    Tse().SavePalette->click();
    // The palette has no edit yet. A reload here would bring back the stored table, and the edited
    // bytes checked below would be lost.
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_EQ(Sce(), edited);

    TypeColour5();
    Tse().SavePalette->click();
    EXPECT_NE(ReadFile(romPath_), before) << "the palette is written";
    EXPECT_EQ(sceBlock(), storedSce);
    // The ROM keeps colours in the SNES format, so the expected value makes the same trip there
    // and back as the typed one.
    EXPECT_EQ(State().LevelView.Tileset.TruePalette[5], LibraryRgbFromSnes(SnesFromLibraryRgb(0xF80810)));
    EXPECT_EQ(Sce(), edited);
    EXPECT_TRUE(Tse().windowTitle().contains("Unsaved edits kept: SCE Table"))
        << Tse().windowTitle().toStdString();
}

TEST_F(SaveTableTest, AMode7TilesetDisablesTheButtonsButCtrlKeysStillWork) {
    ChooseInEditor(kSampleMode7Tileset);
    ASSERT_TRUE(State().LevelView.Tileset.IsMode7Room);
    EXPECT_FALSE(Tse().TileTableCopy[0]->isEnabled());
    EXPECT_FALSE(Tse().TileTableSave1->isEnabled());
    // A Mode 7 tileset turns off the buttons but not the shortcuts, so an edit that fits is needed
    // for Ctrl+S to have something to write.
    const auto [block, quarter] = FittingSceEdit();
    ClickBlock(block);
    Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(Tse().TileTableCopy[1]->isEnabled());
    // The second button's tag records that a block has been copied and can be pasted.
    EXPECT_EQ(Tag(*Tse().TileTableCopy[1]), "1");
    std::vector<uint8_t> expected = Sce();
    // Takes off the 256 that FittingSceEdit added, which gives the entry's place in the SCE table.
    expected[static_cast<size_t>(8 * (block - 256) + 2 * quarter + 1)] ^= 0x40;
    Tse().TileTableHFlip[static_cast<size_t>(quarter)]->click();
    Key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(Stored(SceOffset()), expected);
}

TEST_F(SaveTableTest, AMissingRomFileIsReportedAndNothingIsWritten) {
    ClickBlock(257);
    Tse().TileTableHFlip[0]->click();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    // Renamed and not deleted, so that the same file can be put back and compared at the end.
    std::filesystem::rename(romPath_, romPath_.string() + ".away");
    Tse().TileTableSave1->click();
    // The save must not create a new file at the missing path.
    EXPECT_FALSE(std::filesystem::exists(romPath_));
    EXPECT_TRUE(Tse().windowTitle().contains("Not Saved")) << Tse().windowTitle().toStdString();
    std::filesystem::rename(romPath_.string() + ".away", romPath_);
    EXPECT_EQ(ReadFile(romPath_), before);
}

} // namespace
