// The enemy and PLM markers of the level editor driven with real mouse events: the drag and
// its snaps, the release into the entries, the object editors on a right click, auto-scroll
// paced by the main window's timer, hover, linked enemies and the liquid line.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <fstream>
#include <optional>
#include <string>

#include "core/key_state.h"
#include "document/AppState.h"
#include "level_view_fixture.h"
#include "support/main_window_driver.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"
#include "widgets/control_habits.h"

namespace {

// Ids for markers that should behave plainly, in contrast to the linked enemies, the scroll PLM
// and the PLM with a drawing offset that some tests place by their own ids.
constexpr uint16_t kPlainSpecies = 0xCEBF;
constexpr uint16_t kPlainPLM = 0xB63B;

// Puts markers on the canvas by hand, each with a matching entry in the document, and sends them
// mouse events. No redraw places them, so a test knows the geometry it starts from.
class MarkerWindow : public LevelViewTest {
  protected:
    // A 3 x 2-screen room in the 512 x 256 view: 48 x 32 tiles, the bars reach 16 and 16 at
    // 16-pixel tiles.
    void SetUp() override {
        // The base must start the program before a room can be shown. The sample room's own
        // enemies and PLMs are cleared so that index 0 belongs to the test, and the scroll pause
        // is stopped because a running one holds back auto-scroll.
        LevelViewTest::SetUp();
        ShowRoom(kSampleRoom3x2Pc, 16);
        State().Document.RoomInPlace().Enemies.Entries.clear();
        State().Document.RoomInPlace().PLMs.Entries.clear();
        Drive(Main()).Find<QTimer>("ScrollTimer1")->stop();
    }

    // Enemy i of the open state with its marker in use at (left, top), the entry's X and Y on
    // the marker's centre.
    QLabel& PlaceEnemy(int i, uint16_t species, int left, int top, int width = 16, int height = 16) {
        // The list grows as needed, so placing enemy 3 first leaves default entries before it.
        auto& entries = State().Document.RoomInPlace().Enemies.Entries;
        if (static_cast<int>(entries.size()) <= i) entries.resize(static_cast<size_t>(i) + 1);
        const int tileSize = State().Geometry.TileSize;
        EnemyPopulationEntry& entry = entries[static_cast<size_t>(i)];
        entry.Species = species;
        // Canvas pixels become game pixels with 16 to a tile. At 24-pixel tiles a 24-pixel marker
        // at 120 gives (120 + 12) * 16 / 24 = 88. A test that changes the tile size must do so
        // before placing the marker.
        entry.X = static_cast<uint16_t>((left + width / 2) * 16 / tileSize);
        entry.Y = static_cast<uint16_t>((top + height / 2) * 16 / tileSize);
        return InUse(*Editor().EnemyBox[static_cast<size_t>(i)], left, top, width, height);
    }

    // PLM entries hold the tile of the marker's top left corner, not a centre in pixels: left 32
    // at 16-pixel tiles is column 2. A drawing offset is not taken into account here.
    QLabel& PlacePLM(int i, uint16_t id, int left, int top, int width = 16, int height = 16) {
        auto& entries = State().Document.RoomInPlace().PLMs.Entries;
        if (static_cast<int>(entries.size()) <= i) entries.resize(static_cast<size_t>(i) + 1);
        PLMEntry& entry = entries[static_cast<size_t>(i)];
        entry.Id = id;
        entry.X = static_cast<uint8_t>(left / State().Geometry.TileSize);
        entry.Y = static_cast<uint8_t>(top / State().Geometry.TileSize);
        return InUse(*Editor().PLMBox[static_cast<size_t>(i)], left, top, width, height);
    }

    // Qt lets a disabled widget handle no mouse events, so the marker has to be enabled before it
    // can be dragged.
    static QLabel& InUse(QLabel& marker, int left, int top, int width, int height) {
        marker.setEnabled(true);
        marker.setGeometry(left, top, width, height);
        marker.show();
        return marker;
    }

    static void Send(QWidget& control, QEvent::Type type, QPointF local, Qt::MouseButton button,
                     Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        // sendEvent delivers at once to the given control and makes no search for the widget under
        // the point. Whatever covers the marker, its own handler gets the event and must decide
        // whom it is for.
        QMouseEvent event(type, local, control.mapToGlobal(local), button, buttons, modifiers);
        QApplication::sendEvent(&control, &event);
    }
    // Points are inside the marker, as the window system gives them.
    static void Press(QWidget& control, QPointF local, Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The first button is the one that changed, the second the set held afterwards, so a press
        // names its button in both.
        Send(control, QEvent::MouseButtonPress, local, button, button, modifiers);
    }
    static void Release(QWidget& control, QPointF local, Qt::MouseButton button = Qt::LeftButton,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // After the release no button is held.
        Send(control, QEvent::MouseButtonRelease, local, button, Qt::NoButton, modifiers);
    }
    // The grabbing marker gets the moves; the point is given on the canvas.
    static void MoveTo(QWidget& control, QPointF canvas, Qt::MouseButtons buttons = Qt::LeftButton,
                       Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The marker moves under the pointer, so the local point is worked out anew from its
        // present position: canvas 140 over a marker at 120 is local 20. Qt moves carry no changed
        // button, only the held ones.
        Send(control, QEvent::MouseMove, canvas - QPointF(control.pos()), Qt::NoButton, buttons, modifiers);
    }
    static void Hover(QWidget& control, QPointF canvas) { MoveTo(control, canvas, Qt::NoButton); }

    void WritePLMOffsets(const std::string& text) {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before the path is set.
        std::ofstream(plmFolder_ / "plm_offset.txt") << text;
        State().Tables.Paths.PLMFolder = plmFolder_.Path().string();
    }

  private:
    // Lives as long as the fixture object, and so beyond the program, which TearDown drops.
    TempFolder plmFolder_;
};

// Without the grid the step grows with the tile size, from 1 pixel at 16 to 3 at 48; with it the
// step is half a tile. Both coordinates must land on multiples of the step.
TEST_F(MarkerWindow, EnemyDragSnapsPerTileSizeWithTheGridOnAndOff) {
    const struct {
        int TileSize;
        bool Grid;
        int Step;
    } cases[] = {{16, false, 1}, {16, true, 8},  {24, false, 2}, {24, true, 12},
                 {32, false, 2}, {32, true, 16}, {48, false, 3}, {48, true, 24}};
    for (const auto& c : cases) {
        State().Geometry.TileSize = c.TileSize;
        Drive(Main()).Find<QAction>("mnuDoSnap")->setChecked(c.Grid);
        QLabel& marker = PlaceEnemy(0, kPlainSpecies, 120, 96, c.TileSize, c.TileSize);
        Press(marker, {5, 7});
        // MarkerDragging reads -1 during a drag and 0 otherwise.
        ASSERT_EQ(Editor().MarkerDragging, -1);
        for (int x = 140; x < 200; x += 11) {
            // The pointer takes six places with a half pixel in x. At 24-pixel tiles with the
            // grid, 140 less the grip of 5 is 135, which snaps down to 132, a lag of 3 where up to
            // 12 is allowed.
            MoveTo(marker, {x + 0.5, x - 37.0});
            EXPECT_EQ(marker.x() % c.Step, 0) << c.TileSize << " grid " << c.Grid << " at " << x;
            EXPECT_EQ(marker.y() % c.Step, 0) << c.TileSize << " grid " << c.Grid << " at " << x;
            EXPECT_LT(x - 5 - marker.x(), c.Step + 1);
        }
        Release(marker, {5, 7});
        EXPECT_EQ(Editor().MarkerDragging, 0);
        // The drag steps started the scroll pause, which must not run on into the next case.
        Drive(Main()).Find<QTimer>("ScrollTimer1")->stop();
    }
}

TEST_F(MarkerWindow, EnemyReleaseWritesTheMarkersCentreInGamePixels) {
    State().Geometry.TileSize = 24;
    Drive(Main()).Find<QAction>("mnuDoSnap")->setChecked(true);
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 120, 96, 24, 24);
    Press(marker, {5, 7});
    MoveTo(marker, {200, 150}); // 195, 143: 194, 142 by pixels, then 192, 132 by half tiles
    EXPECT_EQ(marker.pos(), QPoint(192, 132));
    Release(marker, {5, 7});
    const EnemyPopulationEntry& entry = State().Document.Room().Enemies.Entries[0];
    // Half the marker is added before scaling by 16 / 24: (12 + 192) * 2 / 3 = 136 and (12 + 132)
    // * 2 / 3 = 96.
    EXPECT_EQ(entry.X, (12 + 192) * 2 / 3);
    EXPECT_EQ(entry.Y, (12 + 132) * 2 / 3);
    EXPECT_TRUE(RoomHoldsEdits(State()));
}

TEST_F(MarkerWindow, AClickLeavesAnOddSizedEnemyWhereItIs) {
    // A 33-pixel marker centred on X 129 lies at 113: its centre reads 129.5, which would round
    // to 130 if a click wrote it.
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 113, 50, 33, 33);
    // X equals what PlaceEnemy worked out, 113 + 16, but Y is set to 67 where it gave 50 + 16 =
    // 66. The release must leave both alone.
    State().Document.RoomInPlace().Enemies.Entries[0].X = 129;
    State().Document.RoomInPlace().Enemies.Entries[0].Y = 0x43;
    TakeRoomAsRead(State()); // the entry as placed counts as read
    // No move comes between press and release, which is what makes this a click and not a drag.
    Press(marker, {10, 10});
    Release(marker, {10, 10});
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0].X, 129);
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0].Y, 0x43);
    EXPECT_FALSE(RoomHoldsEdits(State()));
}

TEST_F(MarkerWindow, AnEnemyDragInTheScrollViewMovesByWholePixels) {
    State().Geometry.TileSize = 8;
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 40, 40, 8, 8);
    Press(marker, {2, 2});
    // With the grip of 2 taken off, y is 69 and stays odd: at this tile size nothing snaps to a
    // step above one pixel.
    MoveTo(marker, {63.5, 71});
    EXPECT_EQ(marker.pos(), QPoint(62, 69)) << "61.5 rounds to 62";
    Release(marker, {2, 2});
    // An 8-pixel tile stands for 16 game pixels, so the centres double: 66 becomes 132 and 73
    // becomes 146.
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0].X, (62 + 4) * 2);
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0].Y, (69 + 4) * 2);
}

TEST_F(MarkerWindow, APLMGrabbedInItsSecondTileMovesTileByTile) {
    QLabel& marker = PlacePLM(0, kPlainPLM, 32, 32, 32, 16);
    // Local x 20 is in tile 1 of the marker, and that tile is kept under the pointer during the
    // drag.
    Press(marker, {20, 5}); // the second tile
    // Pointer column 100 / 16 = 6 less the grabbed tile 1 gives column 5, x = 80; row 40 / 16 = 2
    // gives y = 32.
    MoveTo(marker, {100, 40});
    EXPECT_EQ(marker.pos(), QPoint(80, 32)) << "the grabbed tile, 96-111, under the pointer";
    MoveTo(marker, {111, 47});
    EXPECT_EQ(marker.pos(), QPoint(80, 32));
    // One pixel more crosses a tile border both ways: column 7 - 1 = 6 and row 3, the values the
    // release stores.
    MoveTo(marker, {112, 48});
    EXPECT_EQ(marker.pos(), QPoint(96, 48));
    Release(marker, {20, 5});
    EXPECT_EQ(State().Document.Room().PLMs.Entries[0].X, 6);
    EXPECT_EQ(State().Document.Room().PLMs.Entries[0].Y, 3);
}

TEST_F(MarkerWindow, APLMLeftOfTheRoomGetsFFAndItsOffsetIsAddedBack) {
    // The line gives PLM C842 an offset of one column and no rows. The plain PLM is not listed, so
    // its place is stored as it is.
    WritePLMOffsets("C842 01 00\n");
    QLabel& plain = PlacePLM(0, kPlainPLM, 32, 32);
    Press(plain, {0, 0});
    MoveTo(plain, {-20, 32});
    ASSERT_EQ(plain.x(), -16);
    Release(plain, {0, 0});
    // x = -16 is column -1, which the entry's 8-bit X holds as $FF.
    EXPECT_EQ(State().Document.Room().PLMs.Entries[0].X, 0xFF);

    // The $C842 marker is drawn one tile left of its PLM: one tile left of the room is column 0.
    QLabel& shifted = PlacePLM(1, 0xC842, 32, 32);
    Press(shifted, {0, 0});
    MoveTo(shifted, {-20, 48});
    ASSERT_EQ(shifted.x(), -16);
    Release(shifted, {0, 0});
    // Column -1 plus the offset of 1 is 0, and y = 48 is row 3.
    EXPECT_EQ(State().Document.Room().PLMs.Entries[1].X, 0x00);
    EXPECT_EQ(State().Document.Room().PLMs.Entries[1].Y, 0x03);
}

TEST_F(MarkerWindow, AModifierOnAPLMActsOnTheCanvasFromThePress) {
    QLabel& marker = PlacePLM(0, kPlainPLM, 32, 32);
    Press(marker, {3, 3}, Qt::LeftButton, Qt::ShiftModifier);
    // A PLM refuses the drag at the press itself; an enemy takes it and gives it up at the next
    // move.
    EXPECT_EQ(Editor().MarkerDragging, 0);
    MoveTo(marker, {100, 100}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(marker.pos(), QPoint(32, 32));
    Release(marker, {3, 3}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(State().Document.Room().PLMs.Entries[0].X, 2);
}

TEST_F(MarkerWindow, AModifierDuringAnEnemyDragStopsTheMarker) {
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 64, 64);
    Press(marker, {0, 0});
    MoveTo(marker, {80, 64});
    ASSERT_EQ(marker.pos(), QPoint(80, 64));
    MoveTo(marker, {120, 64}, Qt::LeftButton, Qt::ControlModifier);
    // The move that brings the modifier ends the drag without moving the marker, although the
    // button is still down.
    EXPECT_EQ(Editor().MarkerDragging, 0);
    EXPECT_EQ(marker.pos(), QPoint(80, 64));
    // Letting the key go does not pick the marker up again.
    MoveTo(marker, {140, 64});
    EXPECT_EQ(marker.pos(), QPoint(80, 64));
    // The pointer is at canvas 140, which is 60 inside a marker at 80. The release still writes
    // the place reached before the key: 80 + 8 = 88.
    Release(marker, {60, 0});
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0].X, 88);
}

TEST_F(MarkerWindow, AnEnemyPressWithShiftWritesTheUnchangedPlaceBack) {
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 64, 64);
    const EnemyPopulationEntry before = State().Document.Room().Enemies.Entries[0];
    Press(marker, {3, 3}, Qt::LeftButton, Qt::ShiftModifier);
    // An enemy's drag starts in spite of Shift, and the first move with the key ends it.
    EXPECT_EQ(Editor().MarkerDragging, -1);
    MoveTo(marker, {150, 90}, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Editor().MarkerDragging, 0);
    EXPECT_EQ(marker.pos(), QPoint(64, 64));
    Release(marker, {3, 3}, Qt::LeftButton, Qt::ShiftModifier);
    // The centre of the unmoved marker is 64 + 8 = 72, the value the entry had, so the write
    // changes nothing. This holds for an even-sized marker placed on its entry.
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0], before);
}

TEST_F(MarkerWindow, SpaceOverAMarkerPans) {
    // Space is set in the program's own key state, which the press handler consults; no Qt key
    // event is sent.
    State().Keys.KeyPressed(vk::Space);
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 64, 64);
    Press(marker, {3, 3});
    EXPECT_EQ(Editor().MarkerDragging, 0);
    MoveTo(marker, {150, 90});
    EXPECT_EQ(marker.pos(), QPoint(64, 64));
    State().Keys.KeyReleased(vk::Space);
}

TEST_F(MarkerWindow, ARightClickOpensTheEditorButNeverDuringADrag) {
    int plmForms = 0;
    QString tagSeen;
    // The hook replaces the PLM editor with a counter. It reads the tag of PLMBox[0], which
    // carries the index of the current PLM as text, whichever marker was pressed.
    Editor().ShowPLMForm = [&] {
        ++plmForms;
        tagSeen = Tag(*Editor().PLMBox[0]);
    };
    QLabel& first = PlacePLM(0, kPlainPLM, 32, 32);
    QLabel& second = PlacePLM(1, kPlainPLM, 96, 32);
    Press(second, {3, 3}, Qt::RightButton);
    EXPECT_EQ(plmForms, 1);
    EXPECT_EQ(tagSeen, "1");

    Press(first, {3, 3});
    ASSERT_EQ(Editor().MarkerDragging, -1);
    // The grip is in the marker's first tile, so pointer column 67 / 16 = 4 becomes the PLM's
    // column.
    MoveTo(first, {67, 35});
    // During the drag neither the dragged marker nor another one may open the editor.
    Press(first, {3, 3}, Qt::RightButton);
    Press(second, {3, 3}, Qt::RightButton);
    EXPECT_EQ(plmForms, 1);
    Release(first, {3, 3});
    EXPECT_EQ(State().Document.Room().PLMs.Entries[0].X, 4) << "the right press did not spoil the drag";

    // The liquid line takes every button: no editor either.
    Editor().Layer3Picture1->show();
    Press(second, {3, 3}, Qt::RightButton);
    EXPECT_EQ(plmForms, 1);
}

TEST_F(MarkerWindow, TheEnemyEditorTakesTheHoveredEnemyAndItsMarkerIsRedrawn) {
    PlaceEnemy(0, kPlainSpecies, 0, 0);
    // Placing enemy 3 leaves default entries 1 and 2 in the list, so the tag below has to come
    // from the hovered marker and not from its order among the placed ones.
    QLabel& hovered = PlaceEnemy(3, kPlainSpecies, 64, 64);
    QString tagSeen;
    // The hook stands for the enemy editor and changes the entry while it is open. The marker has
    // to be redrawn from that entry once the hook returns.
    Editor().ShowSpeciesForm = [&] {
        tagSeen = Tag(*Editor().EnemyBox[0]);
        // The editor moves the enemy to $80, $40.
        State().Document.RoomInPlace().Enemies.Entries[3].X = 0x80;
        State().Document.RoomInPlace().Enemies.Entries[3].Y = 0x40;
    };
    Hover(hovered, {70, 70});
    Press(hovered, {6, 6}, Qt::RightButton);
    EXPECT_EQ(tagSeen, "3");
    // Without its own picture the marker is one 16-pixel tile centred on the new place.
    EXPECT_EQ(hovered.geometry(), QRect(0x80 - 8, 0x40 - 8, 16, 16));
}

TEST_F(MarkerWindow, AutoScrollMovesOneStepPerTimerTick) {
    QTimer& pause = *Drive(Main()).Find<QTimer>("ScrollTimer1");
    LevelEditor& editor = Editor();
    // 32 rows less the 16 visible ones leave room for the scroll steps below.
    ASSERT_EQ(editor.MapVScroll1->maximum(), 16);
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 100, 100);
    Press(marker, {2, 2});
    // At scroll 0 the rows 0 to 15 are visible. Reaching row 15 scrolls one step and starts the
    // pause.
    MoveTo(marker, {102, 15 * 16 + 2}); // the last visible row
    EXPECT_EQ(editor.MapVScroll1->value(), 1);
    EXPECT_TRUE(pause.isActive());
    // Row 16 is now the last visible one and would scroll again, but no step is taken until the
    // pause is over.
    MoveTo(marker, {102, 16 * 16 + 2});
    EXPECT_EQ(editor.MapVScroll1->value(), 1) << "the pause is still running";
    // The timer's handler is called directly, so the test need not wait. It stops the pause, and
    // the next move may scroll again.
    Main().ScrollTimer1_Timer();
    EXPECT_FALSE(pause.isActive());
    EXPECT_EQ(pause.interval(), 15);
    MoveTo(marker, {102, 16 * 16 + 2});
    EXPECT_EQ(editor.MapVScroll1->value(), 2);
    EXPECT_EQ(editor.RoomLevel->y(), -32);
    Release(marker, {2, 2});
}

TEST_F(MarkerWindow, AtScrollZeroTheTopLeftCornerDoesNotScroll) {
    LevelEditor& editor = Editor();
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 100, 100);
    Press(marker, {2, 2});
    // The pointer is in the first visible row and column, where a scrolled view would move back;
    // at 0 there is nowhere to go.
    MoveTo(marker, {2, 2});
    EXPECT_EQ(marker.pos(), QPoint(0, 0));
    EXPECT_EQ(editor.MapHScroll1->value(), 0);
    EXPECT_EQ(editor.MapVScroll1->value(), 0);
    EXPECT_TRUE(Drive(Main()).Find<QTimer>("ScrollTimer1")->isActive())
        << "a drag step starts the pause even without a step";
    Release(marker, {2, 2});
}

TEST_F(MarkerWindow, HoverMovesTheCursorBoxAndNamesTheCurrentMarker) {
    State().Clipboard.Active.ClipPreviewWidth = 28; // 2 x 1 cells
    State().Clipboard.Active.ClipPreviewHeight = 14;
    // The marker's corner, 30 and 40, is off the tile grid on purpose: it lies in column 1, row 2,
    // while the pointer at 37, 50 is in column 2, row 3. The cursor box must follow the pointer's
    // tile.
    QLabel& enemy = PlaceEnemy(2, kPlainSpecies, 30, 40);
    Hover(enemy, {37, 50});
    // Two cells by one at 16 pixels make the box 32 x 16. Its left and top are also stored in
    // TargetPositions 4 and 5.
    EXPECT_EQ(Editor().Target[1]->geometry(), QRect(32, 48, 32, 16));
    EXPECT_EQ(Editor().TargetPositions[4], 32);
    EXPECT_EQ(Editor().TargetPositions[5], 48);
    EXPECT_EQ(Tag(*Editor().EnemyBox[0]), "2");
    EXPECT_EQ(Editor().MarkerDragging, 0) << "a hover is no drag";
}

TEST_F(MarkerWindow, EnteringAScrollPLMFromAnotherMarkerRestartsTheDelay) {
    ScrollPLMState& scroll = State().RoomSaving.ScrollPLM;
    QLabel& scrollPlm = PlacePLM(0, 0xB703, 32, 32);
    QLabel& plain = PlacePLM(1, kPlainPLM, 96, 32);
    // 30 is a value a restart would visibly clear: it survives the plain PLM, drops to 0 on
    // entering the scroll PLM, and survives further moves over that one.
    scroll.ScrollPLMHoverTicks = 30;
    Hover(plain, {100, 36});
    EXPECT_EQ(scroll.ScrollPLMHoverTicks, 30);
    EXPECT_FALSE(scroll.ScrollPLMHover);
    Hover(scrollPlm, {36, 36});
    EXPECT_EQ(scroll.ScrollPLMHoverTicks, 0);
    EXPECT_TRUE(scroll.ScrollPLMHover);
    EXPECT_EQ(Tag(*Editor().PLMBox[0]), "0");
    scroll.ScrollPLMHoverTicks = 30;
    Hover(scrollPlm, {38, 38});
    EXPECT_EQ(scroll.ScrollPLMHoverTicks, 30) << "further moves over it";
}

TEST_F(MarkerWindow, TheLiquidLineTakesTheMarkersEvents) {
    QLabel& marker = PlaceEnemy(0, kPlainSpecies, 64, 64);
    const EnemyPopulationEntry before = State().Document.Room().Enemies.Entries[0];
    // The line need not lie under the pointer. Being shown is enough for the marker's handlers to
    // leave the press, the move and the release to it.
    Editor().Layer3Picture1->show();
    Press(marker, {3, 3});
    EXPECT_EQ(Editor().MarkerDragging, 0);
    MoveTo(marker, {150, 90});
    EXPECT_EQ(marker.pos(), QPoint(64, 64));
    Release(marker, {3, 3});
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0], before);

    // Shown while a drag runs, the line ends it at the release, and no entry changes.
    Editor().Layer3Picture1->hide();
    Press(marker, {0, 0});
    MoveTo(marker, {96, 96});
    ASSERT_EQ(marker.pos(), QPoint(96, 96));
    // The drag has already moved the marker to 96, 96. The release must still clear the drag
    // state, or the marker would go on following the pointer, but it writes no entry.
    Editor().Layer3Picture1->show();
    Release(marker, {0, 0});
    EXPECT_EQ(Editor().MarkerDragging, 0);
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0], before);
}

TEST_F(MarkerWindow, LinkedEnemiesFollowWhileMovePossessorsIsChecked) {
    Drive(Main()).Find<QAction>("mnuShowEnemyPLMIndex")->setChecked(true);
    Drive(Main()).Find<QAction>("mnuMovePossessors")->setChecked(false);
    // Enemies 0 to 2 form the linked group. The middle one has another size, which shows that
    // followers take the head's top left corner and not its centre.
    QLabel& head = PlaceEnemy(0, 0xE63F, 64, 64);
    QLabel& middle = PlaceEnemy(1, 0xE63F, 160, 64, 24, 24);
    PlaceEnemy(2, 0xE67F, 200, 64);
    Press(head, {0, 0});
    MoveTo(head, {96, 80});
    EXPECT_EQ(middle.pos(), QPoint(160, 64)) << "unchecked: nothing else moves";
    Release(head, {0, 0});

    Drive(Main()).Find<QAction>("mnuMovePossessors")->setChecked(true);
    // The first drag has moved the head, so its entry is read again: X is now 96 + 8 = 104.
    const EnemyPopulationEntry before = State().Document.Room().Enemies.Entries[0];
    Press(head, {0, 0});
    MoveTo(head, {128, 112});
    for (int i : {1, 2}) {
        EXPECT_EQ(Editor().EnemyBox[static_cast<size_t>(i)]->pos(), QPoint(128, 112)) << i;
        // While the drag runs, the followers' entries get the head's stored X, still 104, although
        // the markers are already at 128. The new place is written at the release.
        EXPECT_EQ(State().Document.Room().Enemies.Entries[static_cast<size_t>(i)].X, before.X) << i;
    }
    Release(head, {0, 0});
    const EnemyPopulationEntry& moved = State().Document.Room().Enemies.Entries[0];
    // The release stores 136 for the head and copies X and Y to the followers. Their index labels
    // meet at one place too.
    EXPECT_EQ(moved.X, 128 + 8);
    for (int i : {1, 2}) {
        EXPECT_EQ(State().Document.Room().Enemies.Entries[static_cast<size_t>(i)].X, moved.X) << i;
        EXPECT_EQ(State().Document.Room().Enemies.Entries[static_cast<size_t>(i)].Y, moved.Y) << i;
        EXPECT_EQ(Editor().EnemyIndexInfo[static_cast<size_t>(i)]->pos(), Editor().EnemyIndexInfo[0]->pos())
            << i;
    }
}

TEST_F(MarkerWindow, AReleaseWithAltLeavesTheLinkedEnemiesBehind) {
    Drive(Main()).Find<QAction>("mnuMovePossessors")->setChecked(true);
    QLabel& head = PlaceEnemy(0, 0xE63F, 64, 64);
    PlaceEnemy(1, 0xE63F, 160, 64);
    const uint16_t oldX = State().Document.Room().Enemies.Entries[0].X;
    Press(head, {0, 0});
    MoveTo(head, {128, 64});
    // Alt at the release writes the head's new place but skips the copy to the follower. Its X
    // stays at the head's old 72, which replaced its own 168 during the drag.
    Release(head, {0, 0}, Qt::LeftButton, Qt::AltModifier);
    EXPECT_EQ(State().Document.Room().Enemies.Entries[0].X, 128 + 8);
    EXPECT_EQ(State().Document.Room().Enemies.Entries[1].X, oldX) << "the value taken during the drag";
}

TEST_F(MarkerWindow, AnIndexLabelStartsNoMarkerDrag) {
    Drive(Main()).Find<QAction>("mnuShowEnemyPLMIndex")->setChecked(true);
    PlaceEnemy(0, kPlainSpecies, 64, 64);
    // The label is placed by this call; it has its own widget, so a press on it never reaches the
    // marker through the event sent here.
    Editor().MoveEnemyIndexInfo(0);
    QLabel& label = *Editor().EnemyIndexInfo[0];
    ASSERT_FALSE(label.isHidden());
    Press(label, {3, 3});
    EXPECT_EQ(Editor().MarkerDragging, 0);
    Release(label, {3, 3});
}

// --- The liquid line

TEST_F(MarkerWindow, MoveFX3LevelWithoutFXChangesNothing) {
    LevelEditor& editor = Editor();
    const QString title = editor.windowTitle();
    const QRect bar = editor.Layer3Picture1->geometry();
    // An optional tells a call with an empty text from no call at all.
    std::optional<std::string> surface;
    editor.FXSurfaceDragged = [&surface](const std::string& text) { surface = text; };
    float y = 100;
    editor.MoveFX3Level(y);
    EXPECT_EQ(editor.windowTitle(), title);
    EXPECT_EQ(editor.Layer3Picture1->geometry(), bar);
    EXPECT_FALSE(surface);
}

TEST_F(MarkerWindow, MoveFX3LevelPlacesTheBarsAndWritesTheSurface) {
    LevelEditor& editor = Editor();
    // The flag is what lets MoveFX3Level do its work; it is set by hand because the test loads no
    // FX entry.
    editor.FXLiquid.HasFXData = true;
    std::string surface;
    editor.FXSurfaceDragged = [&surface](const std::string& text) { surface = text; };
    // The level goes in by reference, because the function writes the limited value back; 100 is
    // in range and returns unchanged.
    float y = 100;
    editor.MoveFX3Level(y);
    EXPECT_EQ(y, 100.0f);
    EXPECT_EQ(surface, "0064");
    EXPECT_TRUE(editor.windowTitle().endsWith("       Liquid Surface = $0064"))
        << editor.windowTitle().toStdString();
    EXPECT_EQ(editor.Layer3Picture1->y(), 100);
    // Twice the canvas height lets the bar reach the bottom from wherever its top is.
    EXPECT_EQ(editor.Layer3Picture1->height(), 2 * editor.RoomLevel->height());
    EXPECT_EQ(editor.Layer3Picture2->y(), 100);
    EXPECT_EQ(editor.Layer3Picture2->x() + editor.Layer3Picture2->width(), editor.MapHScroll1->width());

    editor.MapHScroll1->setValue(10);
    // The canvas is 32 * 16 = 512 pixels high, so 5000 is cut to 512, which is written as 0200.
    y = 5000;
    editor.MoveFX3Level(y);
    EXPECT_EQ(y, static_cast<float>(editor.RoomLevel->height())) << "kept on the canvas";
    EXPECT_EQ(surface, "0200");
    // The bars lie on the canvas, so the scrolled distance, 10 * 16 = 160, is added to keep them
    // at the view's edges.
    EXPECT_EQ(editor.Layer3Picture1->x(), 160);
    EXPECT_EQ(editor.Layer3Picture2->x() + editor.Layer3Picture2->width(), 160 + editor.MapHScroll1->width());
}

} // namespace
