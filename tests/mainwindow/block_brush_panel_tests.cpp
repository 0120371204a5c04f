// The block brush panel as the user drives it in the main window: mouse presses and moves on
// its sheets, drags dropped through the held drag controller, the picker and its type grid.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "document/AppState.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/settings_apply.h"
#include "render/panel_pictures.h"
#include "render/special_bts_icons.h"
#include "support/gif_writer.h"
#include "support/temp_folder.h"
#include "widgets/control_habits.h"

#include "main_window_fixture.h"
#include "support/held_drags.h"
#include "support/main_window_driver.h"
#include <QWidget>

namespace {

// The test room is this many tiles wide and also this many high, so a tile index is y * 16 + x.
// Index 81, for example, is x 1 on row 5.
constexpr int kRoomWidth = 16;

// The canvas side: records what the panel asks of it.
struct RecordingRoom : BlockBrushRoomLink {
    // Stands for the canvas showing layer 1. The picker retypes the selected tile while this is
    // true and leaves it alone while it is false.
    bool Layer1 = true;
    int Cursor = 0;
    // Counts requests to redraw the whole room. An edit of single cells must leave it alone,
    // because the document's own change notice covers those.
    int WholeRedraws = 0;

    bool Layer1Shown() const override { return Layer1; }
    int CursorTileIndex() const override { return Cursor; }
    int RoomWidthTiles() const override { return kRoomWidth; }
    void RedrawWholeRoom() override { ++WholeRedraws; }
};

// A stand-in room canvas that takes the panel's drags.
class DropCanvas : public QWidget, public BlockBrushDropTarget {
  public:
    using QWidget::QWidget;
    void BlockBrushDropped(const BlockBrushDrop& drop, int x, int y) override {
        // The drop and its point are stored in step, so drops[i] and points[i] describe the same
        // drag.
        drops.push_back(drop);
        points.emplace_back(x, y);
    }
    std::vector<BlockBrushDrop> drops;
    std::vector<QPoint> points;
};

// Converts to one fixed format because QImage equality also depends on the format, and a pixmap
// may hand back another one.
QImage ImageOf(const QLabel& label) {
    return label.pixmap().toImage().convertToFormat(QImage::Format_RGB32);
}

// `at` is the cell's top left corner in sheet pixels, not a cell number: special cell 10 is {160,
// 0}.
QImage Cell(const QLabel& sheet, QPoint at, int side = 16) {
    return ImageOf(sheet).copy(QRect(at, QSize(side, side)));
}

class BlockBrushPanelTest : public MainWindowTest {
  protected:
    // The base fixture has to run first, since the panel is looked up in the main window. Each
    // tile then starts as 0x8C23, where the top four bits are the block type (8) and the low
    // twelve must survive a retype.
    void SetUp() override {
        MainWindowTest::SetUp();
        panel_ = Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel");
        ASSERT_NE(panel_, nullptr);
        LevelData& level = State().Document.RoomInPlace().Room.Level;
        level.Layer1.assign(kRoomWidth * kRoomWidth, LevelTile{0x8C23});
        level.BTS.assign(kRoomWidth * kRoomWidth, 0);
        State().Document.RoomInPlace().HasRoom = true;
        // A room stands open: the pages are enabled as an opened ROM leaves them.
        Main().EnableRomControls(true, false);
        panel_->SetRoomLink(&room_);
        panel_->SetDragController(&drag_);
        // Other parts of the document announce changes through the same signal, so only cell
        // changes are kept. With the panel as context object the connection ends when the panel is
        // destroyed.
        QObject::connect(&State().Document, &RoomDocument::Changed, panel_, [this](const RoomChange& change) {
            if (change.Part == RoomPart::Cells) cellChanges_.push_back(change);
        });
    }
    void TearDown() override {
        // room_ and drag_ belong to this fixture and are destroyed before its base part, so the
        // panel has to let go of both pointers before the base tears down.
        panel_->SetRoomLink(nullptr);
        panel_->SetDragController(nullptr);
        MainWindowTest::TearDown();
    }

    BlockBrushPanel& Panel() { return *panel_; }
    LevelData& Level() { return State().Document.RoomInPlace().Room.Level; }

    // Sends a hover with no button held, in the widget's own coordinates. sendEvent delivers it
    // before returning, so a test can check the result on the next line.
    static void Move(QWidget& widget, QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    // Sends a press without a release. The button is passed twice because Qt wants both the one
    // that caused the event and the set now held down.
    static void Press(QWidget& widget, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), widget.mapToGlobal(QPointF(at)), button,
                          button, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
    // The user points at a sheet cell and drags it onto `target`.
    bool DragOnto(QWidget& source, QPoint at, QWidget& target, QPoint dropAt = {4, 4}) {
        // The hover comes first because it marks the cell and sets the preset that the press then
        // works with.
        Move(source, at);
        Press(source, at, Qt::LeftButton);
        // The controller holds the drag instead of running it, so the test decides where it lands.
        // The result tells whether the target took the drop.
        EXPECT_TRUE(drag_.Holding());
        return drag_.DropOn(target, dropAt);
    }
    // Advances the housekeeping tick by hand, so the sliding of the type grid does not depend on
    // real time.
    void Tick(int ticks) {
        for (int i = 0; i < ticks; ++i)
            Main().HousekeepingTick().Advance();
    }

    RecordingRoom room_;
    HeldBlockBrushDrag drag_;
    // The cell changes the room document announced, which the level view draws.
    std::vector<RoomChange> cellChanges_;

  private:
    BlockBrushPanel* panel_ = nullptr;
};

} // namespace

// --- Block-type picker ------------------------------------------------------------------------

TEST_F(BlockBrushPanelTest, ThePickerRetypesTheSelectedTileUnlessTheTileTableIsInFront) {
    // The picker retypes the pressed tile, not the one under the cursor, so the test chooses it
    // first.
    State().Document.SetPressedTile(5);
    Panel().VScroll1->setValue(10); // a click on the bar
    // Type 10 replaces the top four bits: 0x8C23 becomes 0xAC23.
    EXPECT_EQ(Level().Layer1[5].Word, 0xAC23);
    EXPECT_EQ(Panel().PatternText->text(), "Spike");
    EXPECT_EQ(Tag(*Panel().VScroll1), "10");
    EXPECT_EQ(ImageOf(*Panel().PatternPreview),
              QImage(BlockTypePixmap(10).toImage().convertToFormat(QImage::Format_RGB32)));
    EXPECT_TRUE(RoomHoldsEdits(State()));
    ASSERT_EQ(cellChanges_.size(), 1u);
    // Tile 5 in a room 16 wide is x 5, y 0, and the change covers just that 1 x 1 cell.
    EXPECT_EQ(cellChanges_[0], (RoomChange{.Part = RoomPart::Cells, .Cells = {5, 0, 1, 1}, .Reach = 1}));
    EXPECT_EQ(room_.WholeRedraws, 0);

    // While the tile table is the current window the picker still moves and shows its new name,
    // but the room's tile stays as it was.
    State().WindowServices.CurrentWindow = kTileTableWindow;
    Panel().VScroll1->setValue(3);
    EXPECT_EQ(Level().Layer1[5].Word, 0xAC23) << "the tile table in front";
    EXPECT_EQ(Panel().PatternText->text(), "Treadmill");

    State().WindowServices.CurrentWindow = kLevelEditorWindow;
    room_.Layer1 = false;
    Panel().VScroll1->setValue(4);
    EXPECT_EQ(Level().Layer1[5].Word, 0xAC23) << "layer 1 hidden";

    room_.Layer1 = true;
    Panel().SetBlockTypePicker(15, "1F"); // a pick shows its tile
    EXPECT_EQ(Level().Layer1[5].Word, 0xAC23) << "a pick types no tile";
    EXPECT_EQ(Panel().PatternText->text(), "Bomb");
    EXPECT_EQ(Panel().BTS_List1->text(), "1F");
    // The flag is down again after the pick. Left up, it would mark later moves of the bar as set
    // by code.
    EXPECT_FALSE(State().SettingTypePicker);

    // With "Highlight Same Tile Type" the outlined tiles change with the type.
    Panel().PatternPreviewCheck->click();
    EXPECT_EQ(room_.WholeRedraws, 1);
    EXPECT_TRUE(State().BlockBrush.HighlightSameTileType);
    // With the highlight on, a new type changes which tiles are outlined anywhere in the room, so
    // this move costs a second whole redraw.
    Panel().VScroll1->setValue(8);
    EXPECT_EQ(room_.WholeRedraws, 2);
    EXPECT_EQ(State().BlockBrush.ChosenBlockType, 8);
}

TEST_F(BlockBrushPanelTest, AClickDuringAPickerBrushReturnsThePickerAndRestoresTheType) {
    State().Document.SetPressedTile(7);
    Panel().VScroll1->setValue(8);
    Move(*Panel().Special1[0], {3, 3});
    Press(*Panel().Special1[0], {3, 3}, Qt::RightButton);
    // Tag "1" on the preview says that a picker brush is active; "0" says that the picker shows a
    // plain type.
    ASSERT_EQ(Tag(*Panel().PatternPreview), "1");
    // Without this change the tile would already have type 8, and the check below could not tell
    // whether the type was written back.
    Level().Layer1[7].Word = 0x3C23; // typed otherwise meanwhile

    Panel().VScroll1->setValue(9);
    EXPECT_EQ(Panel().VScroll1->value(), 8) << "the click only returns the picker";
    EXPECT_EQ(Tag(*Panel().PatternPreview), "0");
    EXPECT_EQ(Panel().PatternText->text(), "Solid");
    EXPECT_EQ(Level().Layer1[7].Word, 0x8C23);
    EXPECT_TRUE(State().Clipboard.Options.BtsOnly) << "the copy options stay until a pick";

    // The brush has ended, so the same move now counts as an ordinary one: the bar stays at 9 and
    // the tile is retyped.
    Panel().VScroll1->setValue(9);
    EXPECT_EQ(Panel().VScroll1->value(), 9);
    EXPECT_EQ(Level().Layer1[7].Word, 0x9C23);
}

TEST_F(BlockBrushPanelTest, TheGridSlidesOutAndAPressAtX40OfRowTwoPicksSpike) {
    QFrame& grid = *Panel().PatternGridFrame;
    ASSERT_EQ(Drive(Main()).Find<QWidget>("PatternGridFrame"), &grid);
    EXPECT_EQ(grid.x(), kTypeGridTuckedLeft);
    Press(*Panel().PatternPreview, {10, 10}, Qt::MiddleButton);
    EXPECT_FALSE(State().Housekeeping.TypeGridSliding) << "the middle button does nothing";

    Press(*Panel().PatternPreview, {10, 10}, Qt::LeftButton);
    // The slide takes three ticks: after two the grid is still on its way, after the third it is
    // out.
    Tick(2);
    EXPECT_NE(grid.x(), kTypeGridOutLeft);
    Tick(1);
    EXPECT_EQ(grid.x(), kTypeGridOutLeft);

    // The right button picks from the grid just as the left one does further down.
    Press(*Panel().PatternPreviewGrid, {40, 30}, Qt::RightButton);
    EXPECT_EQ(Panel().VScroll1->value(), 10);
    EXPECT_EQ(Panel().PatternText->text(), "Spike");
    Tick(3);
    EXPECT_EQ(grid.x(), kTypeGridTuckedLeft);

    // Past the last column no type is set, and the grid still goes back.
    Press(*Panel().PatternPreview, {10, 10}, Qt::LeftButton);
    Tick(3);
    Press(*Panel().PatternPreviewGrid, {159, 5}, Qt::LeftButton);
    EXPECT_EQ(Panel().VScroll1->value(), 10);
    Tick(3);
    EXPECT_EQ(grid.x(), kTypeGridTuckedLeft);
}

// --- Slope sheet and quick slots --------------------------------------------------------------

TEST_F(BlockBrushPanelTest, HFlipHoverGives4AAndF11AppliesItsSlot) {
    // The flip adds 64 (0x40) to the slope presets, and the sheet's tag carries that amount.
    Panel().BTSMenuFlip[0]->click();
    EXPECT_EQ(Tag(*Panel().Slopes1), "64");
    QLabel& sheet = *Panel().Slopes1;
    // The sheet has 8 cells of 16 pixels in a row. Point (37, 25) is column 2 of row 1, so cell 1
    // * 8 + 2 = 10, and 10 + 64 = 74, which is 0x4A.
    Move(sheet, {2 * 16 + 5, 16 + 9});
    EXPECT_EQ(State().BlockBrush.LastBlockPreset, 0x4A);
    EXPECT_EQ(Panel().BTSTarget[0]->pos(), QPoint(32, 16));

    ASSERT_TRUE(DragOnto(sheet, {2 * 16 + 5, 16 + 9}, *Panel().QuickBTS[0]));
    // A slot's tag holds the preset and then the kind, where 03 stands for a slope. The settings
    // word packs them the other way round, kind in the high byte: 0x034A.
    EXPECT_EQ(Tag(*Panel().QuickBTS[0]), "4A  03");
    const QImage slot = ImageOf(*Panel().QuickBTS[0]);
    EXPECT_EQ(slot.copy(1, 1, 16, 16), Cell(sheet, {32, 16})) << "the cell as the sheet shows it";
    // The slot draws a one pixel frame round the picture, which is why the cell is read from (1,
    // 1).
    EXPECT_EQ(slot.pixel(0, 0), qRgb(40, 40, 40));
    EXPECT_EQ(CollectSettings(State(), Windows()).QuickBtsWords[0], 0x034A);

    const int t = 3 * kRoomWidth + 4;
    // Tile 52 is x 4, y 3. A quick slot is placed at the cursor tile, not at the pressed one.
    room_.Cursor = t;
    Panel().SetSavedBTS(0);
    EXPECT_EQ(Level().BTS[t], 0x4A);
    EXPECT_EQ(Level().Layer1[t].Word, 0x1C23) << "type Slope, the flip and block bits kept";
    ASSERT_FALSE(cellChanges_.empty());
    EXPECT_EQ(cellChanges_.back(), (RoomChange{.Part = RoomPart::Cells, .Cells = {4, 3, 1, 1}}));

    // A slot that was never filled has the tag "No", and applying it must leave the whole level
    // equal to this copy.
    const LevelData before = Level();
    Panel().SetSavedBTS(1); // still "No"
    EXPECT_EQ(Level(), before);
}

TEST_F(BlockBrushPanelTest, StoredSlotsComeBackOnThePanelsOwnSlots) {
    ProgramSettings stored;
    // The low byte of a special word is read by its digits: 0x0110 gives "10", meaning cell 10 and
    // not 16.
    stored.QuickBtsWords = {0x034A, 0x0110};
    ApplySettings(stored, State(), Windows());
    EXPECT_EQ(Tag(*Panel().QuickBTS[0]), "4A  03");
    EXPECT_EQ(Tag(*Panel().QuickBTS[1]), "10  01");
    // Special cell 10's icon, also after the restore.
    EXPECT_EQ(ImageOf(*Panel().QuickBTS[1]).copy(1, 1, 16, 16), Cell(*Panel().Special1[0], {160, 0}));
    EXPECT_EQ(CollectSettings(State(), Windows()).QuickBtsWords, stored.QuickBtsWords);
}

TEST_F(BlockBrushPanelTest, YellowSlopesShowsTheLowerRowsWithTheMarkInPlace) {
    QLabel& sheet = *Panel().Slopes1;
    Move(sheet, {5, 5});
    Panel().YellowSlopes1->click();
    // The sheet moves up by four rows of 16 pixels. The mark is placed relative to the sheet, so
    // it moves down by 64 to stay at the same spot on screen.
    EXPECT_EQ(sheet.y(), -64);
    EXPECT_EQ(Panel().BTSTarget[0]->pos(), QPoint(0, 64));
    Move(sheet, {16 * 3 + 1, 64 + 16 + 1}); // the second visible row
    // Point (49, 81) is column 3 of row 5, so 5 * 8 + 3 = 43, which is 0x2B.
    EXPECT_EQ(State().BlockBrush.LastBlockPreset, 0x2B);
    Panel().YellowSlopes1->click();
    EXPECT_EQ(sheet.y(), 0);
    // The mark was on row 5 at y 80. Moving the sheet back down by 64 takes it to y 16.
    EXPECT_EQ(Panel().BTSTarget[0]->pos(), QPoint(48, 16));
}

TEST_F(BlockBrushPanelTest, SpecialCell11OnSlot1NotReturningPlacesPreset12WithF12) {
    Panel().ReSpawning1->click();
    ASSERT_FALSE(Panel().ReSpawning1->isChecked());
    QLabel& second = *Panel().Special1[1];
    const QPoint cell11(11 * 16 + 4, 6);
    ASSERT_TRUE(DragOnto(second, cell11, *Panel().QuickBTS[1]));
    EXPECT_EQ(State().BlockBrush.LastBlockPreset, 11);
    // Hovering over one special element moves the marks of both to the same cell, 11 * 16 = 176.
    EXPECT_EQ(Panel().BTSTarget[1]->pos(), QPoint(176, 0));
    EXPECT_EQ(Panel().BTSTarget[2]->pos(), QPoint(176, 0));
    // 02 is the kind for a special block that does not return, 01 for one that does. The kind is
    // fixed at the drop, from the box as it stood then.
    EXPECT_EQ(Tag(*Panel().QuickBTS[1]), "11  02");
    EXPECT_EQ(ImageOf(*Panel().QuickBTS[1]).copy(1, 1, 16, 16), Cell(*Panel().Special1[0], {176, 0}));

    Panel().ReSpawning1->click(); // the slot keeps the variant it was given
    const int t = 2 * kRoomWidth + 2;
    room_.Cursor = t;
    Panel().SetSavedBTS(1);
    EXPECT_EQ(Level().BTS[t], 0x06);
    EXPECT_EQ(Level().Layer1[t].Word, 0x8C23);
    // The block is two tiles high: tile 34 (x 2, y 2) holds the block itself and tile 50, one row
    // below, is a copy cell.
    EXPECT_EQ(Level().Layer1[t + kRoomWidth].Type(), BlockType::VCopy);
    EXPECT_EQ(Level().BTS[t + kRoomWidth], 0xFF);
    EXPECT_EQ(cellChanges_.back(), (RoomChange{.Part = RoomPart::Cells, .Cells = {2, 2, 1, 2}}))
        << "the 1 x 2 block it changed";
}

TEST_F(BlockBrushPanelTest, WithoutACanvasLinkThePanelWorksFromTheProgramsState) {
    Panel().SetRoomLink(nullptr);
    int redraws = 0;
    Panel().SetWholeRoomRedraw([&redraws] { ++redraws; });
    const int t = 5 * kRoomWidth + 1;
    // With no link the panel takes the cursor tile, the room width and the layer 1 switch from the
    // program's state, so the test sets them there.
    State().Document.SetCursorTile(t);
    State().Geometry.RoomWidthTiles = kRoomWidth;
    SetTag(*Panel().QuickBTS[0], "12  01"); // preset 13 returning: a 2 x 2 block
    Panel().SetSavedBTS(0);
    EXPECT_EQ(Level().BTS[t], 0x03);
    // The block covers tiles 81, 82, 97 and 98. The right neighbour is a horizontal copy and the
    // lower right one a vertical copy.
    EXPECT_EQ(Level().Layer1[t + 1].Type(), BlockType::HCopy);
    EXPECT_EQ(Level().Layer1[t + kRoomWidth + 1].Type(), BlockType::VCopy);
    EXPECT_EQ(redraws, 0) << "the level view draws the document's change";
    EXPECT_FALSE(cellChanges_.empty());

    State().Document.SetPressedTile(t);
    State().LevelView.View.Layer1Shown = false;
    Panel().VScroll1->setValue(2);
    EXPECT_EQ(Level().Layer1[t].Word, 0x8C23) << "layer 1 hidden";
    State().LevelView.View.Layer1Shown = true;
    Panel().VScroll1->setValue(3);
    EXPECT_EQ(Level().Layer1[t].Word, 0x3C23);
    EXPECT_EQ(redraws, 0);
    // The callback refers to a local counter, so it is taken off the panel before that counter
    // goes out of scope.
    Panel().SetWholeRoomRedraw({});
}

// --- Picker brush -----------------------------------------------------------------------------

TEST_F(BlockBrushPanelTest, ARightPressOnSpecialZeroWithReturningMakesTheShotBrush) {
    TileClipboard& clip = State().Clipboard;
    // Set beforehand so that the test can see the brush switch this option off and its end bring
    // it back.
    clip.Options.GraphicOnly = true;
    int clipChanges = 0;
    QObject::connect(&Panel(), &BlockBrushPanel::ClipChanged, [&clipChanges] { ++clipChanges; });
    ASSERT_TRUE(Panel().ReSpawning1->isChecked());

    Move(*Panel().Special1[1], {9 * 16 + 2, 2});
    Press(*Panel().Special1[1], {9 * 16 + 2, 2}, Qt::RightButton);
    EXPECT_EQ(Tag(*Panel().PatternPreview), "0") << "the second element makes no brush";

    Move(*Panel().Special1[0], {3, 3});
    Press(*Panel().Special1[0], {3, 3}, Qt::RightButton);
    // The high byte holds the block type in its upper four bits, here 12 (0xC).
    EXPECT_EQ(clip.Active.ClipTiles[0].Word >> 8, 0xC0);
    EXPECT_EQ(clip.Active.ClipBTS[0], 0x0A);
    EXPECT_EQ(clip.Active.ClipMask[0], kClipCellInUse);
    EXPECT_EQ(clip.Active.ClipPreviewWidth, 14);
    EXPECT_TRUE(clip.Options.BtsOnly);
    EXPECT_FALSE(clip.Options.GraphicOnly);
    EXPECT_EQ(Panel().PatternText->text(), "- Special -");
    EXPECT_EQ(Tag(*Panel().PatternPreview), "1");
    EXPECT_EQ(ImageOf(*Panel().PatternPreview), Cell(*Panel().Special1[0], {0, 0}));
    EXPECT_EQ(ImageOf(*Panel().PatternPreviewB), Cell(*Panel().Special1[0], {0, 0}));
    // The press on the second element announced nothing, so the count is one for two presses.
    EXPECT_EQ(clipChanges, 1);

    // A pick on the canvas ends it: the copy options come back.
    Panel().EndPickerBrush();
    EXPECT_EQ(Tag(*Panel().PatternPreview), "0");
    EXPECT_TRUE(clip.Options.GraphicOnly);
    EXPECT_FALSE(clip.Options.BtsOnly);
    EXPECT_EQ(Panel().PatternText->text(), "Air");
}

TEST_F(BlockBrushPanelTest, ARightPressOnTheSlopeSheetMakesASlopeBrushOfTheMarkedCell) {
    Move(*Panel().Slopes1, {16 * 5 + 1, 16 * 2 + 1});
    Press(*Panel().Slopes1, {16 * 5 + 1, 16 * 2 + 1}, Qt::RightButton);
    const ClipboardSlot& clip = State().Clipboard.Active;
    EXPECT_EQ(clip.ClipTiles[0].Word >> 8, 0x10);
    // Point (81, 33) is column 5 of row 2, so 2 * 8 + 5 = 21, which is 0x15. The type above it is
    // 1, Slope.
    EXPECT_EQ(clip.ClipBTS[0], 0x15);
    EXPECT_EQ(ImageOf(*Panel().PatternPreview), Cell(*Panel().Slopes1, {80, 32}));
    EXPECT_FALSE(drag_.Holding()) << "the right button starts no drag";
}

// --- Drags onto the canvas --------------------------------------------------------------------

TEST_F(BlockBrushPanelTest, TheCanvasGetsEachDragWithItsValuesAtTheDrop) {
    DropCanvas canvas(&Main());
    canvas.resize(64, 64);
    // The canvas is passed twice because it plays two parts: the widget that receives the drag
    // events and the target that is told of the drop.
    Panel().AcceptDropsOn(canvas, canvas);

    Panel().BTSMenuFlip[0]->click();
    ASSERT_TRUE(DragOnto(*Panel().Slopes1, {2 * 16 + 5, 16 + 9}, canvas, {20, 30}));
    // The drag of the BTS picture carries the text of this box read as hex, so "1F" arrives as
    // 0x1F.
    Panel().BTS_List1->setText("1F");
    ASSERT_TRUE(DragOnto(*Panel().BTS_Image1, {3, 3}, canvas));
    Panel().ReSpawning1->click();
    ASSERT_TRUE(DragOnto(*Panel().Special1[0], {16 * 2 + 3, 3}, canvas));

    ASSERT_EQ(canvas.drops.size(), 3u);
    EXPECT_EQ(canvas.drops[0], (BlockBrushDrop{BlockBrushDragSource::Slopes1, 0x4A, true}));
    EXPECT_EQ(canvas.points[0], QPoint(20, 30));
    EXPECT_EQ(canvas.drops[1], (BlockBrushDrop{BlockBrushDragSource::BTS_Image1, 0x1F, true}));
    // The last value follows the returning box: true for the two drags made while it was checked,
    // false for this one.
    EXPECT_EQ(canvas.drops[2], (BlockBrushDrop{BlockBrushDragSource::Special1, 2, false}));
    EXPECT_FALSE(drag_.Holding());
    EXPECT_FALSE(drag_.Icon().isNull()) << "the shared drag icon";
}

TEST_F(BlockBrushPanelTest, SlotsAndCanvasRefuseWhatIsNotTheirs) {
    ASSERT_TRUE(Panel().QuickBTS[0]);
    Press(*Panel().BTS_Image1, {3, 3}, Qt::LeftButton);
    EXPECT_FALSE(drag_.DropOn(*Panel().QuickBTS[0], {3, 3})) << "a slot takes the sheets only";
    EXPECT_EQ(Tag(*Panel().QuickBTS[0]), "No");

    DropCanvas canvas(&Main());
    Panel().AcceptDropsOn(canvas, canvas);
    auto foreign = std::make_unique<QMimeData>();
    // Plain text that merely names a sheet is not a panel drag, so the canvas must refuse it and
    // record nothing.
    foreign->setText("Slopes1");
    drag_.StartDrag(canvas, std::move(foreign), {});
    EXPECT_FALSE(drag_.DropOn(canvas, {1, 1}));
    EXPECT_TRUE(canvas.drops.empty());
}

// --- Boxes ------------------------------------------------------------------------------------

TEST_F(BlockBrushPanelTest, XYFlipExcludesTheOtherHighlightBoxes) {
    Panel().PatternHFlipCheck->click();
    Panel().PatternVFlipCheck->click();
    EXPECT_TRUE(Panel().PatternHFlipCheck->isChecked() && Panel().PatternVFlipCheck->isChecked());
    // X and Y may be on together, but XY excludes both, and checking either of them clears XY
    // again.
    Panel().PatternHVFlipCheck->click();
    EXPECT_FALSE(Panel().PatternHFlipCheck->isChecked());
    EXPECT_FALSE(Panel().PatternVFlipCheck->isChecked());
    EXPECT_TRUE(Panel().PatternHVFlipCheck->isChecked());
    Panel().PatternHFlipCheck->click();
    EXPECT_FALSE(Panel().PatternHVFlipCheck->isChecked());
    EXPECT_TRUE(State().BlockBrush.HighlightXFlip);
    EXPECT_FALSE(State().BlockBrush.HighlightXYFlip);
    // Four clicks give four redraws. The boxes that the panel clears itself add none.
    EXPECT_EQ(room_.WholeRedraws, 4);
    EXPECT_FALSE(State().Clipboard.SettingCheckBoxes);
}

TEST_F(BlockBrushPanelTest, TheClipFlipBoxesMirrorTheClipUnlessCodeSetsThem) {
    // The clipboard section's own boxes.
    QCheckBox& hFlip = *Drive(Main()).Find<QCheckBox>("HFlip");
    QCheckBox& vFlip = *Drive(Main()).Find<QCheckBox>("VFlip");
    TileClipboard& clip = State().Clipboard;
    // A clip of two cells side by side shows a horizontal mirror as a swap: BTS 1, 2 becomes 2, 1.
    ASSERT_TRUE(SetClipRectangle(clip.Active, 2, 1));
    clip.Active.ClipBTS[0] = 1;
    clip.Active.ClipBTS[1] = 2;

    hFlip.click();
    EXPECT_TRUE(clip.HFlip);
    EXPECT_EQ(clip.Active.ClipBTS[0], 2);
    // This flag tells the panel that code is setting the boxes. A vertical flip would not reorder
    // a single row, so the click on HFlip is the one that would show a swap.
    clip.SettingCheckBoxes = true;
    vFlip.click();
    hFlip.click();
    EXPECT_EQ(clip.Active.ClipBTS[0], 2) << "nothing while code sets the boxes";
    clip.SettingCheckBoxes = false;
}

TEST_F(BlockBrushPanelTest, TheBtsBoxTakesHexDigitsOnly) {
    QLineEdit& box = *Panel().BTS_List1;
    EXPECT_EQ(box.text(), "00");
    box.clear();
    box.setFocus();
    // Only the 1 gets through; g and z are not hex digits. The lower case f typed next is stored
    // as a capital.
    QTest::keyClicks(&box, "g1z");
    EXPECT_EQ(box.text(), "1");
    QTest::keyClicks(&box, "f");
    EXPECT_EQ(box.text(), "1F");
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(box.text(), "1");
}

// --- Pictures ---------------------------------------------------------------------------------

TEST_F(BlockBrushPanelTest, AnInstalledTypePictureIsShownInsteadOfTheDrawnOne) {
    // An RGB32 image reports its pixels as opaque, so the drawn picture's value gets full alpha
    // before the two are compared.
    EXPECT_EQ(BlockTypePixmap(3).toImage().convertToFormat(QImage::Format_RGB32).pixel(0, 0),
              BlockTypePicture(3).Pixel(0, 0) | 0xFF000000u);
    TempAppFolder folder;
    ASSERT_TRUE(WriteGif(folder.FilePath("Images/3.gif"), Bitmap32(4, 4, 0xFFFF0000)));
    // The same type was already asked for above, so this also shows that the earlier drawn picture
    // does not stick once a file is there.
    const QImage installed = BlockTypePixmap(3).toImage().convertToFormat(QImage::Format_RGB32);
    // The picture keeps the size of the file and is not scaled to that of the drawn one.
    EXPECT_EQ(installed.size(), QSize(4, 4));
    EXPECT_EQ(installed.pixel(1, 1), qRgb(255, 0, 0));
}
