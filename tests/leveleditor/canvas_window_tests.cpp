// The room canvas driven with the mouse through the real program: the sample ROM opened through
// the menu, a room chosen from the list, mouse events sent to the level editor's canvas, and the
// room, the undo ring, the clip, the view and the saved ROM checked afterwards.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <filesystem>
#include <memory>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "platform/codec.h"
#include "support/held_drags.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

// Slot of alerts_->Buttons that holds the answer to this alert; the saving test fills it with OK
// before it triggers the save.
constexpr int kTooLarge = 1;

constexpr Qt::KeyboardModifiers kNone = Qt::NoModifier;

// Fixture for tests that act as the mouse on the canvas. Each test starts in the 3x2 room, 48
// tiles wide, with tiles larger than 8 pixels. The helpers send events to the canvas widget
// itself, and the checks read the program's state directly.
class CanvasWindowTest : public SampleProgramTest {
  protected:
    // The sample is opened and its 3x2 room chosen before IgnoreNextClick is cleared. With the
    // flag still set, the first press of a test would be swallowed and its stroke would paint
    // nothing.
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc", .beforeOpen = [this] { Editor().BTSTimer.Stop(); }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ChooseSampleRoom3x2();
        // The click that closed the file dialog is long gone.
        State().Housekeeping.IgnoreNextClick = false;
    }

    // Opens the same path once more, so the room is read from what a save left on disk. The caller
    // picks the room again afterwards, and IgnoreNextClick is not cleared here as it is in SetUp.
    void OpenAgain() {
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    // Selects entry 1 and runs the combo's click handler. The checks guard what the other helpers
    // rely on: Cell counts with a width of 48, and at a tile size of 8 a press steps scroll values
    // instead of painting.
    void ChooseSampleRoom3x2() {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
        ASSERT_EQ(State().Geometry.RoomWidthTiles, 48);
        ASSERT_GT(State().Geometry.TileSize, 8);
    }

    // Mouse events on the canvas, at the middle of tile (column, row) or at a pixel.
    QPoint TilePoint(int column, int row) const {
        // The half tile keeps the point away from tile borders, so a pixel of rounding cannot
        // change the tile that is hit. With 16-pixel tiles, tile (10, 5) gives (168, 88).
        const int t = program_->State.Geometry.TileSize;
        return {column * t + t / 2, row * t + t / 2};
    }
    // The position is in the canvas's own pixels, so it names the same tile however far the view
    // is scrolled. As in Qt, button is the one that caused the event and buttons are those held
    // once it has happened.
    void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) {
        QWidget& canvas = *Editor().RoomLevel;
        QMouseEvent event(type, QPointF(at), canvas.mapToGlobal(QPointF(at)), button, buttons, modifiers);
        // sendEvent runs the handlers before it returns and takes no ownership. The event can
        // therefore live on the stack, and a test can check the state on its very next line.
        QApplication::sendEvent(&canvas, &event);
    }
    void Hover(QPoint at, Qt::KeyboardModifiers modifiers = kNone) {
        Send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
    }
    void Press(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = kNone) {
        Send(QEvent::MouseButtonPress, at, button, button, modifiers);
    }
    // A move is caused by no button, so the held one appears only in the buttons mask; that mask
    // is what tells a drag from a hover.
    void Drag(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = kNone) {
        Send(QEvent::MouseMove, at, Qt::NoButton, button, modifiers);
    }
    void Release(QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = kNone) {
        // The released button is already gone from the held mask, which is how Qt reports a
        // release.
        Send(QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    }
    // Hover onto the first tile, press, drag over the others, release.
    void Stroke(const std::vector<QPoint>& points, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = kNone) {
        // The list must hold at least one point. A single point makes a plain click: hover, press
        // and release with no move between.
        Hover(points.front(), modifiers);
        Press(points.front(), button, modifiers);
        for (size_t i = 1; i < points.size(); ++i)
            Drag(points[i], button, modifiers);
        Release(points.back(), button, modifiers);
    }

    // The brush: one tile, or a clip of columns x rows whose cell n holds word base + n.
    void SetBrush(int columns, int rows, uint16_t base, uint8_t bts = 0) {
        // Writes straight into the active clipboard slot, the one a right-button pick also fills.
        // Each cell gets the same BTS, while the words count up by clip index, so a cell painted
        // from the wrong place shows.
        ClipboardSlot& clip = State().Clipboard.Active;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                clip.ClipTiles[ClipCellIndex(c, r)] =
                    LevelTile{static_cast<uint16_t>(base + ClipCellIndex(c, r))};
                clip.ClipBTS[ClipCellIndex(c, r)] = bts;
            }
        ASSERT_TRUE(SetClipRectangle(clip, columns, rows));
    }

    // Returns the live level, not a snapshot. Tests that compare before and after copy it into a
    // LevelData first.
    LevelData& Level() { return State().Document.RoomInPlace().Room.Level; }
    // Row-major index for a room 48 tiles wide: (10, 5) is 5 * 48 + 10 = 250. It fits the 3x2 room
    // only.
    size_t Cell(int column, int row) const { return static_cast<size_t>(row * 48 + column); }
    int UndoPosition() { return State().Document.Room().TileUndo.TileUndoIndex; }
    // The canvas after the edits' partial redraws equals a whole redraw of the room.
    void ExpectCanvasIsWholeRedraw() {
        // The picture has to be copied before the redraw, which overwrites the same bitmap.
        const Bitmap32 partial = State().LevelView.View.RoomLevel;
        Main().RedrawLevelView();
        EXPECT_TRUE(partial.Pixels() == State().LevelView.View.RoomLevel.Pixels());
    }
};

// --- Painting, undo and saving ----------------------------------------------------------------

TEST_F(CanvasWindowTest, APaintedStrokeIsOneUndoStepAndIsThereAfterSavingAndReopening) {
    const LevelTile brush = LevelTile::Make(0x0155, false, true, BlockType::Crumble);
    // A 1x1 brush has only cell 0, so its word is exactly the base given here.
    SetBrush(1, 1, brush.Word, 0x04);
    const LevelData loaded = Level();
    const int before = UndoPosition();

    Stroke({TilePoint(10, 5), TilePoint(11, 5), TilePoint(12, 5), TilePoint(13, 5)});
    for (int column = 10; column <= 13; ++column) {
        EXPECT_EQ(Level().Layer1[Cell(column, 5)], brush) << column;
        EXPECT_EQ(Level().BTS[Cell(column, 5)], 0x04) << column;
    }
    EXPECT_EQ(UndoPosition(), before + 1) << "one step for the whole stroke";
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());
    ExpectCanvasIsWholeRedraw();
    // Taken before the undo, as the state that the redo and the saved ROM must match.
    const LevelData painted = Level();

    Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->trigger();
    EXPECT_EQ(Level(), loaded) << "the undo restores the room exactly";
    Drive(Main()).Find<QAction>("mnuUndoRedo", 1)->trigger();
    EXPECT_EQ(Level(), painted);

    // The answer has to be in place before the save is triggered, because the alert is raised
    // while the action runs.
    alerts_->Buttons[kTooLarge] = AlertButton::OK;
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuSaveRoom")->isEnabled());
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    EXPECT_FALSE(RoomHoldsEdits(State()));
    EXPECT_EQ(SavedLevel().Layer1, painted.Layer1);

    OpenAgain();
    ChooseSampleRoom3x2();
    for (int column = 10; column <= 13; ++column)
        EXPECT_EQ(Level().Layer1[Cell(column, 5)], brush) << column;
}

TEST_F(CanvasWindowTest, AClipPastTheRightEdgePaintsOnlyInsideTheRoom) {
    // Placed at column 46, the four-column clip has two columns inside the room (46 and 47) and
    // two outside (48 and 49).
    SetBrush(4, 2, 0x8100);
    const LevelData loaded = Level();
    Stroke({TilePoint(46, 3)});
    LevelData expected = loaded;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            // The index is computed from the clip's own column and row, so the second row must
            // start with its own first word and not carry on from the cut first row. Without the
            // cut, column 48 of row 3 would be index 192, which is column 0 of row 4.
            expected.Layer1[Cell(46 + c, 3 + r)] =
                LevelTile{static_cast<uint16_t>(0x8100 + ClipCellIndex(c, r))};
            expected.BTS[Cell(46 + c, 3 + r)] = 0;
        }
    EXPECT_EQ(Level(), expected) << "columns 48 and 49 are not the next row's first";
    ExpectCanvasIsWholeRedraw();
}

TEST_F(CanvasWindowTest, APressRightAfterAFileDialogIsSwallowed) {
    SetBrush(1, 1, 0x8155);
    const LevelData loaded = Level();
    const int before = UndoPosition();
    // Sets by hand the state a file dialog leaves behind.
    State().Housekeeping.IgnoreNextClick = true;
    Stroke({TilePoint(4, 4)});
    EXPECT_EQ(Level(), loaded);
    EXPECT_EQ(UndoPosition(), before) << "its release ends no stroke";
    EXPECT_FALSE(State().Housekeeping.IgnoreNextClick);

    // The flag lasts for one press only, so the same stroke now paints and takes its undo step.
    Stroke({TilePoint(4, 4)});
    EXPECT_EQ(Level().Layer1[Cell(4, 4)].Word, 0x8155);
    EXPECT_EQ(UndoPosition(), before + 1);
}

TEST_F(CanvasWindowTest, ShiftLocksALeftDragToOneAxisAndFarOutsideNothingHappens) {
    SetBrush(1, 1, 0x8155);
    const int t = State().Geometry.TileSize;
    const QPoint start = TilePoint(5, 5);
    Hover(start);
    Press(start, Qt::LeftButton);
    // One pixel is enough to fix the origin while the pointer is still in tile (5, 5).
    Drag(start + QPoint(1, 0), Qt::LeftButton, Qt::ShiftModifier); // the lock's origin
    // From that origin the pointer is t - 1 pixels across and 4 * t down, so the vertical axis
    // wins. The pointer itself is over tile (6, 9), but the lock puts the paint on (5, 9).
    Drag(start + QPoint(t, 4 * t), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Level().Layer1[Cell(5, 9)].Word, 0x8155) << "mostly down: the column stays";
    EXPECT_NE(Level().Layer1[Cell(6, 9)].Word, 0x8155);

    const QRect box = Editor().Target[1]->geometry();
    Drag(QPoint(-2 * t, start.y()), Qt::LeftButton);
    EXPECT_EQ(Editor().Target[1]->geometry(), box) << "more than a tile outside: the box stays";
    EXPECT_NE(Level().Layer1[Cell(0, 9)].Word, 0x8155);
    Release(start, Qt::LeftButton);
}

// --- "H-Copy" and "V-Copy" --------------------------------------------------------------------

TEST_F(CanvasWindowTest, CtrlLeftDrawsExtensionTiles) {
    const LevelData loaded = Level();
    const int before = UndoPosition();
    // The pressed tile is the source and stays as it was. Each later tile stores its distance back
    // to the source as a negative byte: 1, 2 and 3 tiles away give 0xFF, 0xFE and 0xFD. The turn
    // down to (8, 4) starts a vertical count, one tile below row 3, so 0xFF again.
    Stroke({TilePoint(5, 3), TilePoint(6, 3), TilePoint(7, 3), TilePoint(8, 3), TilePoint(8, 4)},
           Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Level().Layer1[Cell(5, 3)], loaded.Layer1[Cell(5, 3)]);
    const std::pair<int, uint8_t> hCopies[] = {{6, 0xFF}, {7, 0xFE}, {8, 0xFD}};
    for (const auto& [column, bts] : hCopies) {
        EXPECT_EQ(Level().Layer1[Cell(column, 3)].Type(), BlockType::HCopy) << column;
        EXPECT_EQ(Level().BTS[Cell(column, 3)], bts) << column;
    }
    EXPECT_EQ(Level().Layer1[Cell(8, 4)].Type(), BlockType::VCopy);
    EXPECT_EQ(Level().BTS[Cell(8, 4)], 0xFF);
    EXPECT_EQ(UndoPosition(), before + 1);
    ExpectCanvasIsWholeRedraw();

    // Shift held over 6 and 7 and let go at 8: only 8 is written, with the whole distance.
    Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->trigger();
    ASSERT_EQ(Level(), loaded);
    const Qt::KeyboardModifiers both = Qt::ControlModifier | Qt::ShiftModifier;
    Hover(TilePoint(5, 3), Qt::ControlModifier);
    Press(TilePoint(5, 3), Qt::LeftButton, Qt::ControlModifier);
    Drag(TilePoint(6, 3), Qt::LeftButton, both);
    Drag(TilePoint(7, 3), Qt::LeftButton, both);
    Drag(TilePoint(8, 3), Qt::LeftButton, Qt::ControlModifier);
    Release(TilePoint(8, 3), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Level().Layer1[Cell(6, 3)], loaded.Layer1[Cell(6, 3)]);
    EXPECT_EQ(Level().Layer1[Cell(7, 3)], loaded.Layer1[Cell(7, 3)]);
    EXPECT_EQ(Level().Layer1[Cell(8, 3)].Type(), BlockType::HCopy);
    // 0xFD is -3, the distance from the press at column 5 and not from the last move.
    EXPECT_EQ(Level().BTS[Cell(8, 3)], 0xFD);
}

// --- Pick and right-drag copy -----------------------------------------------------------------

TEST_F(CanvasWindowTest, ARightClickPicksTheTileIntoTheBrush) {
    // Written straight into the level so that the picked word, its flip and its BTS are known. The
    // snapshot is taken after this, so the setup does not count as a change.
    Level().Layer1[Cell(9, 7)] = LevelTile::Make(0x0077, true, false, BlockType::Shot);
    Level().BTS[Cell(9, 7)] = 0x2A;
    const LevelData before = Level();
    // Set beforehand so that the check below proves the pick clears it.
    State().Clipboard.HFlip = true;
    Stroke({TilePoint(9, 7)}, Qt::RightButton);

    BlockBrushPanel& brush = *Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel");
    EXPECT_EQ(brush.VScroll1->value(), static_cast<int>(BlockType::Shot));
    EXPECT_EQ(brush.BTS_List1->text(), "2A");
    EXPECT_EQ(Level(), before) << "the picker leaves the room alone";
    const ClipboardSlot& clip = State().Clipboard.Active;
    EXPECT_EQ(ClipColumns(clip), 1);
    EXPECT_EQ(ClipRows(clip), 1);
    EXPECT_EQ(clip.ClipTiles[0], before.Layer1[Cell(9, 7)]) << "the word keeps its own flips";
    EXPECT_EQ(clip.ClipBTS[0], 0x2A);
    EXPECT_FALSE(State().Clipboard.HFlip);
    // The preview draws a clip tile 14 pixels wide, so one tile gives 14 and sixteen columns give
    // 224.
    EXPECT_EQ(Editor().ClipPreview().PreviewClip.Width(), 14);
    EXPECT_EQ(Editor().ClipPreview().PreviewClip.Height(), 14);
}

TEST_F(CanvasWindowTest, ARightDragOverTwentyColumnsCopiesSixteenFromThePress) {
    const int t = State().Geometry.TileSize;
    // Columns 2 to 22 are 21 tiles; the copy stops at 16, counted from the press, so it holds
    // columns 2 to 17.
    Stroke({TilePoint(2, 1), TilePoint(10, 1), TilePoint(22, 1)}, Qt::RightButton);
    const ClipboardSlot& clip = State().Clipboard.Active;
    ASSERT_EQ(ClipColumns(clip), 16);
    ASSERT_EQ(ClipRows(clip), 1);
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(clip.ClipTiles[c], Level().Layer1[Cell(2 + c, 1)]) << c;
    // The first cell past the sixteenth is off, so the cut columns are not part of the clip.
    EXPECT_EQ(clip.ClipMask[16], kClipCellOff);
    // The two fields hold the ends of the cut span: 2, and 2 + 16 - 1 = 17.
    EXPECT_EQ(Editor().PanStartX, 2);
    EXPECT_EQ(Editor().PressCellX, 17);
    EXPECT_LE(Editor().Target[1]->width(), 16 * t);
    EXPECT_EQ(Editor().ClipPreview().PreviewClip.Width(), 16 * 14);

    // To the left: the 16 columns ending at the press.
    Stroke({TilePoint(30, 20), TilePoint(10, 25)}, Qt::RightButton);
    ASSERT_EQ(ClipColumns(clip), 16);
    ASSERT_EQ(ClipRows(clip), 6);
    // Cell 0 is the top left of the copied area whichever way the drag went. Sixteen columns
    // ending at 30 start at 15, and rows 20 to 25 make six.
    EXPECT_EQ(clip.ClipTiles[0], Level().Layer1[Cell(15, 20)]);
    EXPECT_EQ(clip.ClipTiles[ClipCellIndex(15, 5)], Level().Layer1[Cell(30, 25)]);
}

// --- Pan, liquid line and scroll view ---------------------------------------------------------

TEST_F(CanvasWindowTest, TheMiddleButtonAndSpaceWithLeftPanTheView) {
    QScrollBar& bar = *Editor().MapHScroll1;
    // The bar needs room beyond 3, or the start value set next would be clamped.
    ASSERT_GT(bar.maximum(), 3);
    bar.setValue(3);
    Press(TilePoint(10, 2), Qt::MiddleButton);
    Drag(TilePoint(11, 2), Qt::MiddleButton);
    EXPECT_EQ(bar.value(), 2) << "the room follows the hand";
    Release(TilePoint(11, 2), Qt::MiddleButton);

    // A brush that would show if the left button painted during the pan.
    SetBrush(1, 1, 0x8155);
    const LevelData loaded = Level();
    const int before = UndoPosition();
    bar.setValue(0);
    // Space goes directly into the key state the canvas consults, and stays down until after the
    // mouse release so that the whole gesture counts as a pan.
    State().Keys.KeyPressed(vk::Space);
    Press(TilePoint(10, 2), Qt::LeftButton);
    Drag(TilePoint(9, 2), Qt::LeftButton);
    EXPECT_EQ(bar.value(), 1) << "the hand moved left: the view goes right";
    // The pointer jumps two tiles, from 9 to 11, yet the bar goes only from 1 to 0; the next move
    // finds it at 0 and leaves it there.
    Drag(TilePoint(11, 2), Qt::LeftButton);
    Drag(TilePoint(12, 2), Qt::LeftButton);
    EXPECT_EQ(bar.value(), 0) << "one tile a move, and never below 0";
    Release(TilePoint(12, 2), Qt::LeftButton);
    State().Keys.KeyReleased(vk::Space);
    EXPECT_EQ(Level(), loaded) << "a pan paints nothing";
    EXPECT_EQ(UndoPosition(), before);
}

TEST_F(CanvasWindowTest, AltLeftMovesTheLiquidLineInsteadOfPainting) {
    SetBrush(1, 1, 0x8155);
    const LevelData loaded = Level();
    const int before = UndoPosition();
    // A liquid line exists only with this flag set; it decides whether Alt+left moves the line or
    // paints.
    Editor().FXLiquid.HasFXData = true;
    Stroke({TilePoint(3, 3), TilePoint(4, 6)}, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(Level(), loaded);
    // The step is counted although no tile changed.
    EXPECT_EQ(UndoPosition(), before + 1) << "the release ends the stroke as any left press";

    Editor().FXLiquid.HasFXData = false;
    Stroke({TilePoint(3, 3)}, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(Level().Layer1[Cell(3, 3)].Word, 0x8155) << "without a line Alt+left paints";
}

TEST_F(CanvasWindowTest, AtEightPixelsPressesStepTheScrollValues) {
    RoomScrolls& scrolls = State().Document.RoomInPlace().Scrolls;
    scrolls.NoScrollData = false;
    scrolls.ScrollValueCount = 3;
    // One value for each screen of the 3x2 room, row by row, all starting at 0.
    scrolls.ScrollValues.assign(6, 0);
    // At 8 pixels a tile, a screen of 16 tiles is 128 pixels wide and high, which is where the 128
    // in the points below comes from.
    Drive(Main()).Find<QAction>("mnuLevelTileSize", 5)->trigger(); // 8 x 8
    ASSERT_EQ(State().Geometry.TileSize, 8);
    const LevelData loaded = Level();
    const int before = UndoPosition();

    // A left press steps the value up, from 0 to 1.
    Stroke({QPoint(128 + 5, 5)}); // screen 1
    EXPECT_EQ(scrolls.ScrollValues[1], 1);
    // Pixel (133, 133) is in screen column 1 and row 1, so the index is 1 * 3 + 1 = 4.
    Stroke({QPoint(128 + 5, 128 + 5)}, Qt::RightButton); // screen 4: down from 0 wraps to 2
    EXPECT_EQ(scrolls.ScrollValues[4], 2);
    EXPECT_EQ(Level(), loaded);
    EXPECT_EQ(UndoPosition(), before) << "releases do nothing in the scroll view";
    EXPECT_TRUE(Editor().Target[1]->isHidden());
}

// --- Drops from the block brush panel ---------------------------------------------------------

TEST_F(CanvasWindowTest, APanelDropWritesTheTileAndCanBeUndone) {
    BlockBrushPanel& panel = *Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel");
    HeldBlockBrushDrag drag;
    // Replaces the panel's drag handling with one that keeps the drag until the test drops it, so
    // no system drag loop has to run.
    panel.SetDragController(&drag);
    const LevelData loaded = Level();
    const int before = UndoPosition();

    panel.BTS_List1->setText("1F");
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), panel.BTS_Image1->mapToGlobal(QPointF(3, 3)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel.BTS_Image1, &press);
    ASSERT_TRUE(drag.Holding());
    ASSERT_TRUE(drag.DropOn(*Editor().RoomLevel, TilePoint(7, 6)));
    // The controller is a local of this test, so the panel must let go of its pointer before the
    // test returns.
    panel.SetDragController(nullptr);

    // The text is read as hexadecimal, and the drop writes the BTS alone.
    EXPECT_EQ(Level().BTS[Cell(7, 6)], 0x1F);
    EXPECT_EQ(Level().Layer1[Cell(7, 6)], loaded.Layer1[Cell(7, 6)]) << "the word stays";
    EXPECT_EQ(UndoPosition(), before + 1);
    ExpectCanvasIsWholeRedraw();
    Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->trigger();
    EXPECT_EQ(Level(), loaded);
}

} // namespace

TEST_F(CanvasWindowTest, LoadingARoomPlacesOneMarkerPerEnemyAndPLM) {
    const OpenRoom& open = State().Document.Room();
    // Without entries the loops below would pass with each marker disabled, so the room must have
    // some of both kinds.
    ASSERT_FALSE(open.Enemies.Entries.empty());
    ASSERT_FALSE(open.PLMs.Entries.empty());
    LevelEditor& editor = Editor();
    // The markers are a fixed set reused by each room: entry i uses marker i, and those past the
    // last entry are disabled.
    for (size_t i = 0; i < editor.EnemyBox.size(); ++i)
        EXPECT_EQ(editor.EnemyBox[i]->isEnabled(), i < open.Enemies.Entries.size()) << "enemy marker " << i;
    for (size_t i = 0; i < editor.PLMBox.size(); ++i)
        EXPECT_EQ(editor.PLMBox[i]->isEnabled(), i < open.PLMs.Entries.size()) << "PLM marker " << i;
    EXPECT_GT(editor.EnemyBox[0]->width(), 0);

    // The plain 1x1 room has no objects: every marker is put away again.
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 0, [this] { Main().MDBCombo_Click(); });
    // Markers enabled for the earlier room must not stay behind in a room without objects.
    for (QLabel* marker : editor.EnemyBox)
        EXPECT_FALSE(marker->isEnabled());
    for (QLabel* marker : editor.PLMBox)
        EXPECT_FALSE(marker->isEnabled());
}
