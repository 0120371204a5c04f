// The level editor window on a sample room: the canvas, the scroll bars and their edge
// alignment, the corner button, the tile information panel, the double click, the timer and
// the close rule.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "level_view_fixture.h"
#include "support/main_window_driver.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_tilesets.h"

namespace {

using LevelEditorWindow = LevelViewTest;

// The canvas as it paints itself (without the boxes lying on it), against the model's
// picture, pixel for pixel.
void ExpectCanvasShowsPicture(QWidget& canvas, const Bitmap32& picture) {
    // The image has the canvas's own size, so a canvas left at an old tile size is caught by the
    // size checks below.
    QImage shown(canvas.size(), QImage::Format_RGB32);
    // An area the canvas fails to paint stays magenta and shows up as a wrong pixel, unless the
    // picture happens to be magenta there.
    shown.fill(Qt::magenta);
    // render draws child widgets by default; passing DrawWindowBackground alone switches that off.
    canvas.render(&shown, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // The sizes are checked first because the loops run over the picture's size and would read
    // outside a smaller image. A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_EQ(shown.width(), picture.Width());
    ASSERT_EQ(shown.height(), picture.Height());
    // The mask drops the top byte, which an RGB32 image reports as opaque whatever the picture
    // holds there, so that colours alone are compared.
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            ASSERT_EQ(shown.pixel(x, y) & 0xFFFFFF, picture.Pixel(x, y) & 0xFFFFFF) << x << "," << y;
}

TEST_F(LevelEditorWindow, TheCanvasShowsTheRoomPixelForPixel) {
    ShowRoom(kSampleRoom3x2Pc, 16);
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger();
    // This is a reference, so after the change to 32-pixel tiles it names the newly drawn picture.
    // The widths are 3 screens of 16 tiles: 3 * 16 * 16 = 768, then 3 * 16 * 32 = 1536.
    const Bitmap32& picture = State().LevelView.View.RoomLevel;
    ASSERT_EQ(picture.Width(), 3 * 256);
    ExpectCanvasShowsPicture(*Editor().RoomLevel, picture);
    Drive(Main()).Find<QAction>("mnuLevelTileSize", 2)->trigger(); // 32 x 32
    ASSERT_EQ(picture.Width(), 3 * 512);
    EXPECT_EQ(Editor().RoomLevel->width(), 3 * 512);
    ExpectCanvasShowsPicture(*Editor().RoomLevel, picture);
}

// One screen of 16 x 16 tiles is 256 x 256 pixels, narrower than the 512-pixel view and just as
// high. Both bars then range from 0 to 0 and the canvas stays at the origin.
TEST_F(LevelEditorWindow, ARoomNarrowerThanTheViewStaysAtTheLeft) {
    ShowRoom(kSampleRoom1x1Pc, 16);
    LevelEditor& editor = Editor();
    EXPECT_EQ(editor.MapHScroll1->maximum(), 0);
    EXPECT_EQ(editor.MapVScroll1->maximum(), 0) << "256 pixels high in a 256-pixel view";
    EXPECT_EQ(editor.RoomLevel->pos(), QPoint(0, 0));
    // The corner button has nothing to show then.
    editor.MapClicker->click();
    EXPECT_EQ(editor.RoomLevel->pos(), QPoint(0, 0));
}

TEST_F(LevelEditorWindow, AtTheLargestValueTheRoomsEdgesLieOnTheViews) {
    // At 24 pixels the 512 x 256 view holds 21 x 10 whole tiles: the bars stop at 27 and 22,
    // which alone would leave the canvas 8 and 16 pixels short of the view's edges.
    ShowRoom(kSampleRoom3x2Pc, 24);
    LevelEditor& editor = Editor();
    EXPECT_EQ(editor.MapHScroll1->maximum(), 48 - 21);
    EXPECT_EQ(editor.MapVScroll1->maximum(), 32 - 10);
    // Short of the maximum the plain rule holds: five steps of 24 pixels put the canvas at -120.
    editor.MapHScroll1->setValue(5);
    EXPECT_EQ(editor.RoomLevel->x(), -120);
    // The corner button takes both bars to their maximum, where the edge alignment replaces the
    // plain rule. Across, 48 * 24 = 1152 pixels in a 512-pixel view need x = -640, while 27 steps
    // would give -648; down, 768 pixels in 256 need -512, not -528.
    editor.MapClicker->click();
    EXPECT_EQ(editor.MapHScroll1->value(), editor.MapHScroll1->maximum());
    EXPECT_EQ(editor.MapVScroll1->value(), editor.MapVScroll1->maximum());
    // The bars border the view, so the vertical bar's x stands for its right edge and the
    // horizontal bar's y for its bottom edge.
    EXPECT_EQ(editor.RoomLevel->x() + editor.RoomLevel->width(), editor.MapVScroll1->x());
    EXPECT_EQ(editor.RoomLevel->y() + editor.RoomLevel->height(), editor.MapHScroll1->y());
    // The liquid-line markers keep to the view's edges.
    EXPECT_EQ(editor.Layer3Picture1->x(), 27 * 24);
    EXPECT_EQ(editor.Layer3Picture2->x(), 27 * 24 + 512 - 8);
}

// The panel goes to the right of the box if it fits there, else to the left. The test moves the
// box by hand because MoveTileInfoFrame works from the box's position.
TEST_F(LevelEditorWindow, TheInfoPanelSitsBesideTheCursorBoxAt32Pixels) {
    ShowRoom(kSampleRoom3x2Pc, 16);
    Drive(Main()).Find<QAction>("mnuLevelTileSize", 2)->trigger();
    LevelEditor& editor = Editor();
    ASSERT_EQ(editor.MapHScroll1->maximum(), 32);
    // At value 30 the view spans 960 to 1472 on the canvas, and one more tile of 32 gives the
    // 1504.
    editor.MapHScroll1->setValue(30); // two steps short of the end: the edge counts as 1504
    // The box ends at 1344 + 32 = 1376, and a panel 124 wide ends at 1500, within 1504. Its top
    // lies 128 above the box's: 320 - 128 = 192.
    editor.Target[1]->move(1344, 320);
    editor.MoveTileInfoFrame();
    EXPECT_EQ(editor.TileInfoFrame->pos(), QPoint(1376, 192));
    // One tile further on the panel would end at 1408 + 124 = 1532, past 1504, so it changes to
    // the left side with its right edge on the box.
    editor.Target[1]->move(1376, 320);
    editor.MoveTileInfoFrame();
    EXPECT_EQ(editor.TileInfoFrame->pos(), QPoint(1376 - 124, 192));
    // A place 128 pixels above row 0 would be off the canvas.
    editor.Target[1]->move(64, 0);
    editor.MoveTileInfoFrame();
    EXPECT_EQ(editor.TileInfoFrame->y(), 32) << "below a box in the top row";
    EXPECT_TRUE(editor.TileInfoFrame->isHidden()) << "placing it does not show it";
}

TEST_F(LevelEditorWindow, TheInfoPanelShowsTheTileUnderTheBox) {
    ShowRoom(kSampleRoom3x2Pc, 16);
    LevelEditor& editor = Editor();
    const LevelData& level = State().Document.Room().Room.Level;
    // Tiles are stored row by row, 3 * 16 = 48 to a row: row 2, column 2 is index 98, which the
    // panel shows as $0062.
    const int index = 2 * 48 + 2;
    State().Document.SetCursorTile(index);
    editor.Target[1]->move(2 * 16, 2 * 16);
    editor.FillTileInfoFrame();
    EXPECT_EQ(editor.TileInfoValue[0]->text(), "= $0062");
    EXPECT_EQ(editor.TileInfoValue[1]->text(),
              QString::fromStdString("= $" + HexPad(level.Layer1[index].Word, 4)));
    EXPECT_EQ(editor.TileInfoValue[3]->text(), "= $02");
    // Without a layer 2 the panel uses the text position and height meant for layer 1 alone.
    EXPECT_EQ(editor.TileInfoText->y(), kTileInfoTextTopLayer1);
    EXPECT_EQ(editor.TileInfoFrame->height(), kTileInfoHeightLayer1);
    EXPECT_EQ(editor.TileInfoCaption[6]->text(), "Tile  RAM");
}

TEST_F(LevelEditorWindow, ADoubleClickTakesTheWordOfTheShownLayer) {
    ShowRoom(kSampleRoom3x2Pc, 16, 0);
    // The 3x2 room's default state has no layer 2; its event state has one.
    AppState& state = State();
    // The level is swapped after the room was drawn. No redraw is needed, since the double click
    // takes its word from the level data.
    state.Document.RoomInPlace().Room.Level = SampleLevel(3, 2, true);
    const int index = 3 * 48 + 7;
    // Different words in the two layers tell which one was read.
    state.Document.RoomInPlace().Room.Level.Layer1[index] = LevelTile{0x80A5};
    state.Document.RoomInPlace().Room.Level.Layer2[index] = LevelTile{0x04C2};
    state.Document.SetCursorTile(index);
    // The clipboard section's box shows the word.
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger();
    QLineEdit* box = Drive(Main()).Find<QLineEdit>("MaskWriteValue");

    // The point lies 3 pixels inside the tile the cursor index names: 115 / 16 = 7 and 51 / 16 =
    // 3.
    QTest::mouseDClick(Editor().RoomLevel, Qt::LeftButton, Qt::NoModifier, QPoint(7 * 16 + 3, 3 * 16 + 3));
    EXPECT_EQ(state.Clipboard.Options.MaskWriteValue, "80A5");
    EXPECT_EQ(box->text(), "80A5");

    Drive(Main()).Find<QAction>("mnuLayers", 0)->trigger(); // "Layer 1" off: layer 2 is shown alone
    ASSERT_FALSE(state.LevelView.View.Layer1Shown);
    // Called directly, the handler gets no mouse position and relies on the document's cursor
    // tile, still row 3, column 7.
    Editor().RoomLevel_DblClick();
    EXPECT_EQ(state.Clipboard.Options.MaskWriteValue, "04C2");

    // Without a layer 2 there is no word to take: the value stays.
    state.Document.RoomInPlace().Room.Level.Layer2.clear();
    // Layer 1 is still switched off, so the handler meets an empty layer 2; it must neither index
    // into it nor fall back on layer 1's 80A5.
    Editor().RoomLevel_DblClick();
    EXPECT_EQ(state.Clipboard.Options.MaskWriteValue, "04C2");
}

TEST_F(LevelEditorWindow, TheTimerCountsTheBtsEntryDown) {
    int16_t& ticks = State().LevelView.BtsEntryTicks;
    ticks = 2;
    // SetUp stopped the timer, so these ticks are the ones that count. Three of them take 2 to 1,
    // 0 and 0, and a negative value such as -5 is left alone.
    Editor().BTSTimer.Advance(3);
    EXPECT_EQ(ticks, 0);
    ticks = -5;
    Editor().BTSTimer.Advance();
    EXPECT_EQ(ticks, -5);
}

// With no BTS entry under way the running timer rests; a typed key wakes it.
TEST_F(LevelEditorWindow, TheBtsTimerRestsWithoutAnEntryUntilAKey) {
    // SetUp leaves this timer stopped, so it is started here. qWaitFor keeps the event loop
    // running until the timer rests, for two seconds at the longest.
    Editor().BTSTimer.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Editor().BTSTimer.IsResting(); }, 2000));
    QTest::keyClick(&Editor(), Qt::Key_A);
    EXPECT_TRUE(Editor().BTSTimer.IsRunning());
    EXPECT_FALSE(Editor().BTSTimer.IsResting());
    Editor().BTSTimer.Stop();
}

TEST_F(LevelEditorWindow, ClosingHidesItAndKeepsTheView) {
    ShowRoom(kSampleRoom3x2Pc, 16);
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger();
    LevelEditor& editor = Editor();
    ASSERT_TRUE(editor.isVisible());
    editor.MapHScroll1->setValue(9);
    editor.MapVScroll1->setValue(4);
    // Closing hides the window without destroying it, so the reference taken above stays valid for
    // the checks that follow.
    editor.close();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", 0)->isChecked());
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger();
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(&editor, &Editor()) << "the same window";
    EXPECT_EQ(editor.MapHScroll1->value(), 9);
    EXPECT_EQ(editor.RoomLevel->pos(), QPoint(-9 * 16, -4 * 16));
}

TEST_F(LevelEditorWindow, TheMode7ViewMovesTheMode7CanvasOnly) {
    ShowRoom(kSampleRoom3x2Pc, 16, kSampleMode7Tileset);
    // The tileset argument replaced the room's own with a Mode 7 one; this makes sure of it before
    // the view is switched.
    ASSERT_TRUE(State().LevelView.Tileset.IsMode7Room);
    LevelEditor& editor = Editor();
    Drive(Main()).Find<QAction>("mnuEnableMode7")->trigger();
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuEnableMode7")->isChecked());
    // isHidden reads the canvas's own flag. isVisible would be false for both canvases, because
    // the editor window itself is not open in this test.
    EXPECT_FALSE(editor.Mode7Level->isHidden());
    EXPECT_TRUE(editor.RoomLevel->isHidden());
    EXPECT_TRUE(editor.windowTitle().startsWith(" Level Editor - Mode 7 Enabled"));
    EXPECT_EQ(editor.Mode7Level->size(), QSize(64 * 16, 64 * 16));
    EXPECT_EQ(editor.MapHScroll1->maximum(), 64 - 32) << "64 tiles less the 32 visible";
    // The hidden room canvas must keep this place while the bars move the other canvas by 10 * 16
    // and 3 * 16 pixels.
    const QPoint roomAt = editor.RoomLevel->pos();
    editor.MapHScroll1->setValue(10);
    editor.MapVScroll1->setValue(3);
    EXPECT_EQ(editor.Mode7Level->pos(), QPoint(-160, -48));
    EXPECT_EQ(editor.RoomLevel->pos(), roomAt);
    ExpectCanvasShowsPicture(*editor.Mode7Level, State().LevelView.Mode7Canvas);

    Drive(Main()).Find<QAction>("mnuEnableMode7")->trigger();
    EXPECT_TRUE(editor.Mode7Level->isHidden());
    EXPECT_FALSE(editor.RoomLevel->isHidden());
    EXPECT_FALSE(editor.windowTitle().contains("Mode 7"));
    EXPECT_EQ(editor.MapHScroll1->maximum(), 48 - 32);
}

TEST_F(LevelEditorWindow, TheHiddenControlsOfTheDesign) {
    LevelEditor& editor = Editor();
    EXPECT_EQ(editor.EnemyLabel->toolTip(), "Enemy Offset");
    EXPECT_EQ(editor.PLMLabel->toolTip(), "PLM Offset");
    EXPECT_EQ(editor.DoorLabel->toolTip(), "Door_Out Offset");
    EXPECT_EQ(editor.PonyImage.size(), 16u);
    // As children of the canvases the boxes have positions in canvas pixels and scroll along with
    // them.
    EXPECT_EQ(editor.Target[0]->parentWidget(), editor.Mode7Level);
    EXPECT_EQ(editor.Target[1]->parentWidget(), editor.RoomLevel);
    EXPECT_EQ(editor.MapClicker->text(), "__");
    EXPECT_EQ(editor.MapHScroll1->pageStep(), 16);
}

} // namespace
