// The tileset editor driven through the real program: the sample ROM opened through the menu,
// the window shown from the Windows menu, its lists and the main window's chosen in turn, the
// sheet pointed at, scrolled and redrawn, and the window closed and shown again.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>

#include "core/control_habits.h"
#include "graphics/TilesetEditor.h"
#include "graphics/tile_sheet.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/AppState.h"
#include "mainwindow/WindowRegistry.h"
#include "support/program_fixture.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_wide_tileset.h"

namespace {

constexpr int kTilesetEditorItem = 4;

class TilesetEditorWindowTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        Prepare({}, "Sample.sfc");
        Start();
        Editor().BTSTimer.Stop();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Room.HasRoom);
        Main().mnuWindows[kTilesetEditorItem]->trigger();
        ASSERT_NE(Windows().LoadedManagedWindowAt(kTilesetEditorItem), nullptr);
    }
    TilesetEditor& Tse() { return Windows().TilesetEditorWindow(); }

    void ChooseInEditor(int index) {
        SetListIndex(*Tse().GraphicSetCombo1, index, [this] { Tse().GraphicSetCombo1_Click(); });
    }
    void ChooseInMain(int index) {
        SetListIndex(*Main().StateGraphicSetCombo1, index, [this] { Main().StateGraphicSetCombo1_Click(); });
    }
    void MoveOnSheet(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
        QWidget& sheet = *Tse().GraphicSheetPicture;
        QMouseEvent event(QEvent::MouseMove, QPointF(at), sheet.mapToGlobal(QPointF(at)), Qt::NoButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &event);
    }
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
    EXPECT_TRUE(Main().mnuWindows[kTilesetEditorItem]->isChecked());
    EXPECT_EQ(tse.size(), QSize(850, 519));
    EXPECT_EQ(tse.windowTitle(), " Tileset Editor");
    for (const char* name :
         {"InfoFrame1", "GFXFrame1", "TableFrame1", "GraphicSetCombo1", "GraphicCRESetCombo1", "AegisCombo1",
          "GraphicSheetPicture", "Picture1", "Menu8x8VScroll1", "Frame1", "GraphicsMenuPreview", "VScroll1",
          "ClipboardSelect", "Palette1", "TileTableScroll1"})
        EXPECT_NE(tse.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_EQ(tse.GraphicSheetPicture->size(), QSize(256, 480));
    EXPECT_EQ(tse.GraphicsMenuPreview->size(), QSize(512, 514));
    ASSERT_EQ(tse.PaletteDisplay.size(), 8u);
    EXPECT_TRUE(tse.PaletteDisplay[0]->isChecked());
    EXPECT_EQ(tse.PaletteDisplay[7]->text(), "7");
    EXPECT_EQ(tse.GraphicSetCombo1->count(), Main().StateGraphicSetCombo1->count());
    EXPECT_EQ(tse.GraphicSetCombo1->count(), 27);
    EXPECT_EQ(tse.GraphicSetCombo1->currentIndex(), Main().StateGraphicSetCombo1->currentIndex());
    // The sample ROM has no CRE sets: the list is off with no selection.
    EXPECT_FALSE(tse.GraphicCRESetCombo1->isEnabled());
    EXPECT_EQ(tse.GraphicCRESetCombo1->currentIndex(), -1);
    EXPECT_EQ(tse.SheetRows(), 60);
    EXPECT_EQ(tse.Menu8x8VScroll1->maximum(), 30);
}

TEST_F(TilesetEditorWindowTest, AChoiceInEitherWindowSelectsTheSameTilesetInBoth) {
    ChooseInEditor(2);
    EXPECT_EQ(Main().StateGraphicSetCombo1->currentIndex(), 2);
    ASSERT_TRUE(State().LevelView.LastTilesetRequest.has_value());
    EXPECT_EQ(State().LevelView.LastTilesetRequest->Tileset, 3);

    ChooseInMain(1);
    EXPECT_EQ(Tse().GraphicSetCombo1->currentIndex(), 1);
    EXPECT_EQ(State().LevelView.LastTilesetRequest->Tileset, 2);

    // Choosing a room sets both lists to its tileset.
    SetListIndex(*Main().MDBCombo, 1, [this] { Main().MDBCombo_Click(); });
    EXPECT_EQ(Tse().GraphicSetCombo1->currentIndex(), Main().StateGraphicSetCombo1->currentIndex());

    // Tileset $1A: 64 rows, a maximum of 34, and an index that is its tile number.
    ChooseInEditor(kSampleWideTileset);
    EXPECT_EQ(Main().StateGraphicSetCombo1->currentIndex(), kSampleWideTileset);
    EXPECT_EQ(Tse().SheetRows(), 64);
    EXPECT_EQ(Tse().Menu8x8VScroll1->maximum(), 34);
    Tse().Menu8x8VScroll1->setValue(10);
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
    EXPECT_EQ(State().LevelView.HoverIndex, 640);
    EXPECT_EQ(Tse().DragSource, 255);
    EXPECT_EQ(Tse().Target[0]->geometry(), QRect(0, 26 * 16, 16, 16));

    Tse().TileDragCheck[0]->click();
    Tse().Menu8x8VScroll1->setValue(0);
    MoveOnSheet(QPoint(15 * 16 + 4, 3 * 16 + 4));
    EXPECT_EQ(State().LevelView.HoverIndex, 62);
    EXPECT_EQ(Tse().Target[0]->geometry(), QRect(14 * 16, 3 * 16, 32, 32));

    // A middle-button pan at 0 moving down stays at 0; moving up scrolls one row a row.
    PressOnSheet(QPoint(50, 50), Qt::MiddleButton);
    MoveOnSheet(QPoint(50, 70), Qt::MiddleButton);
    EXPECT_EQ(Tse().Menu8x8VScroll1->value(), 0);
    MoveOnSheet(QPoint(50, 50), Qt::MiddleButton);
    EXPECT_EQ(Tse().Menu8x8VScroll1->value(), 1);
}

TEST_F(TilesetEditorWindowTest, APaletteRowAndABrightnessChangeRedrawTheSheet) {
    const Bitmap32 before = Tse().SheetBuffer();
    SetTag(*Tse().PaletteDisplay[0], "7");
    Tse().RefreshTileTablePalette();
    const std::vector<uint32_t>& palette = State().LevelView.Tileset.DisplayPalette;
    // Sheet tile 0 of the sample is blank: colour 0 of row 7.
    EXPECT_EQ(Tse().SheetBuffer().Pixel(0, 0), 0xFF000000u | palette[112]);
    EXPECT_FALSE(before.Pixels() == Tse().SheetBuffer().Pixels());

    const int requests = Tse().PalettePreviewRequests;
    Main().mnuLightBulb_Click(2);
    EXPECT_GT(Tse().PalettePreviewRequests, requests);
    EXPECT_EQ(Tse().SheetBuffer().Pixel(0, 0), 0xFF000000u | State().LevelView.Tileset.DisplayPalette[112]);
}

TEST_F(TilesetEditorWindowTest, TheQuarterViewDrawsItsTileLarge) {
    Tse().TileTable8x8[2]->setText("001");
    Tse().TileTablePalette[2]->setText("3");
    Tse().UpdateLarge8x8(2);
    const Bitmap32 large = Tse().QuarterPicture(2);
    ASSERT_EQ(large.Width(), 48);
    // The sample's tile 1 has no pixel of value 0 at its top-left.
    EXPECT_NE(large.Pixel(0, 0), 0xFF000000u | State().LevelView.Tileset.DisplayPalette[48]);
    Tse().TileTableHFlip[2]->setChecked(true);
    Tse().UpdateLarge8x8(2);
    EXPECT_EQ(Tse().QuarterPicture(2).Pixel(47, 0), large.Pixel(0, 0));
}

TEST_F(TilesetEditorWindowTest, ClosingHidesTheWindowAndShowingItKeepsTheSelections) {
    ChooseInEditor(2);
    Tse().close();
    EXPECT_FALSE(Tse().isVisible());
    EXPECT_FALSE(Main().mnuWindows[kTilesetEditorItem]->isChecked());
    Main().mnuWindows[kTilesetEditorItem]->trigger();
    EXPECT_TRUE(Tse().isVisible());
    EXPECT_EQ(Tse().GraphicSetCombo1->currentIndex(), 2);
}

} // namespace
