// The editor keys through the real windows on the sample ROM: key events sent to the level
// editor's canvas and the tile table's sheet, the ticks advanced by hand, and the room, the
// menus, the room list and the captions checked afterwards.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "document/AppState.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"

namespace fs = std::filesystem;

namespace {

// The sample rooms' door tile: column 1, three rows above the bottom, BTS 1.
constexpr int kDoorColumn = 1;
constexpr int kDoorRowFromBottom = 3;

// No alert has a scripted answer: every alert is closed and counted.
class EditorKeysWindow : public SampleProgramTest {
  protected:
    void SetUp() override {
        Prepare();
        ASSERT_TRUE(rom_->Errors().empty()) << rom_->Errors().front();
        // Start opens the ROM named here, so the path has to be set before it is called.
        program_->State.Start.RomPath = romPath_.string();
        Start();
        // The timer's own ticks are stopped so that only a test's Advance moves the count;
        // otherwise a slow run could close the time for a second digit.
        Editor().BTSTimer.Stop();
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // The tests build on the 1x1 room being open at the start, both for its door tile and for
        // the cells they write.
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);
        keys_ = EditorKeysOf(Editor());
        ASSERT_NE(keys_, nullptr);
    }
    TileTable& Table() { return program_->Windows.TileTableWindow(); }
    // Gives direct access to the open room's cells. Writing through it makes no undo step; a test
    // that needs one calls RecordEdit afterwards.
    LevelData& Level() { return State().Document.RoomInPlace().Room.Level; }
    // Read from the program's geometry at each call, so Cell and DoorRow follow along when a door
    // key opens a room of another size.
    int Width() const { return program_->State.Geometry.RoomWidthTiles; }
    int Cell(int column, int row) const { return row * Width() + column; }
    // For a room 16 tiles high this is row 16 - 3 = 13.
    int DoorRow() const { return program_->State.Geometry.RoomHeightTiles - kDoorRowFromBottom; }

    // The cursor box on (column, row), as the canvas places it under the pointer.
    void PlaceCursor(int column, int row, int columns = 1, int rows = 1) {
        // The cursor tile and the selected box are separate state, so both are set to the same
        // place: a single flip works on the tile, a double press on the box.
        State().Document.SetCursorTile(Cell(column, row));
        State().Document.SetSelection(TileBox{column, row, columns, rows});
    }
    // The tiles a test wrote are one undo step, as an edit on the canvas would make them.
    void RecordEdit() {
        OpenRoom& open = State().Document.RoomInPlace();
        PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
    }
    static void Send(QWidget* to, QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        // sendEvent runs the handlers before it returns, so the event can live on the stack and
        // the test can check the result at once.
        QApplication::sendEvent(to, &event);
    }
    // Sends the release as well, because an edit becomes an undo step only when the key is let go.
    // Tests that look at the state in between use Send.
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Send(Editor().RoomLevel, QEvent::KeyPress, key, modifiers);
        Send(Editor().RoomLevel, QEvent::KeyRelease, key, modifiers);
    }
    // Returns the index of the first checked item, or -1 when none is checked.
    int CheckedItem(const std::vector<QAction*>& items) {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->isChecked()) return static_cast<int>(i);
        return -1;
    }

    EditorKeyDispatch* keys_ = nullptr;
};

// --- Flips and the double press

TEST_F(EditorKeysWindow, LeftFlipsASlopeAndUndoTakesItBack) {
    PlaceCursor(4, 4);
    Level().Layer1[static_cast<size_t>(Cell(4, 4))] = LevelTile::Make(0x020, false, false, BlockType::Slope);
    Level().BTS[static_cast<size_t>(Cell(4, 4))] = 0x05;
    // Recorded before the key is pressed, so that one undo returns to this slope and not to the
    // room as it was loaded.
    RecordEdit();
    const LevelData before = Level();

    Press(Qt::Key_Left);
    EXPECT_TRUE(Level().Layer1[static_cast<size_t>(Cell(4, 4))].XFlip());
    // The horizontal flip of a slope also sets bit $40 of its BTS: $05 becomes $45.
    EXPECT_EQ(Level().BTS[static_cast<size_t>(Cell(4, 4))], 0x45);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Level(), before);
    // Item 0 of this menu pair is undo and item 1 is redo, which has something to do only after
    // the undo above.
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 1)->isEnabled());
    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Level().BTS[static_cast<size_t>(Cell(4, 4))], 0x45);
}

TEST_F(EditorKeysWindow, TheDoublePressWindowIsCountedByTheHousekeepingTick) {
    // A 3 x 2 box of distinct blocks inside the 1x1 room's border.
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            Level().Layer1[static_cast<size_t>(Cell(6 + column, 6 + row))] = LevelTile::Make(
                static_cast<uint16_t>(0x40 + 4 * row + column), false, false, BlockType::Solid);
    PlaceCursor(6, 6, 3, 2);
    RecordEdit();
    const LevelData before = Level();
    const auto block = [this](int column, int row) {
        return Level().Layer1[static_cast<size_t>(Cell(column, row))].BlockNumber();
    };

    Press(Qt::Key_Left);
    // One tick short of the limit, so the next press still counts as the second of a pair.
    Main().HousekeepingTick().Advance(kFlipDoublePressTicks - 1);
    Press(Qt::Key_Left);
    // The box held $40 $41 $42 over $44 $45 $46. Mirrored, its rows read $42 $41 $40 and $46 $45
    // $44, so the middle column keeps its block numbers.
    EXPECT_EQ(block(6, 6), 0x42);
    EXPECT_EQ(block(7, 6), 0x41);
    EXPECT_EQ(block(8, 7), 0x44);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Level(), before) << "the two presses are one undo step";

    Press(Qt::Key_Left);
    // With the full count gone by, the next press is a single flip again. It reverses the first
    // one, which leaves the room equal to the copy.
    Main().HousekeepingTick().Advance(kFlipDoublePressTicks);
    Press(Qt::Key_Left);
    EXPECT_EQ(Level(), before) << "too late: the tile flipped back, the box stayed";
}

// --- Typing a BTS against the level editor's timer

TEST_F(EditorKeysWindow, TheSecondDigitMustComeWithin60Ticks) {
    PlaceCursor(3, 3);
    const size_t t = static_cast<size_t>(Cell(3, 3));
    Press(Qt::Key_1);
    Editor().BTSTimer.Advance(kBtsSecondDigitTicks - 1);
    Press(Qt::Key_F);
    // The second digit moves the first one up: 1 and then F give $1F.
    EXPECT_EQ(Level().BTS[t], 0x1F);

    // Lets the time run out after the pair above, so that the next 1 is taken as a first digit.
    Editor().BTSTimer.Advance(kBtsSecondDigitTicks);
    Press(Qt::Key_1);
    Editor().BTSTimer.Advance(kBtsSecondDigitTicks + 1);
    Press(Qt::Key_F);
    // The F came too late to join the 1 and starts a new value, $0F instead of $1F.
    EXPECT_EQ(Level().BTS[t], 0x0F);

    // Keypad digits type too.
    Editor().BTSTimer.Advance(kBtsSecondDigitTicks);
    Press(Qt::Key_7, Qt::KeypadModifier);
    EXPECT_EQ(Level().BTS[t], 0x07);
}

TEST_F(EditorKeysWindow, EqualsTakesThePickersTypeAndItsReleaseRecordsTheStep) {
    ASSERT_NE(Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel"), nullptr);
    // The scroll bar's value is the block type the picker shows, so moving it selects the type
    // that the = key will write.
    Drive(Main())
        .Find<BlockBrushPanel>("BlockBrushPanel")
        ->VScroll1->setValue(static_cast<int>(BlockType::Crumble));
    PlaceCursor(5, 5);
    // The state is remembered and not assumed, since the check after the press is only that the
    // press alone does not alter it.
    const bool undoBefore = Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled();
    Send(Editor().RoomLevel, QEvent::KeyPress, Qt::Key_Equal, Qt::NoModifier);
    EXPECT_EQ(Level().Layer1[static_cast<size_t>(Cell(5, 5))].Type(), BlockType::Crumble);
    // The cell has already changed here, but the undo menu must wait for the release.
    EXPECT_EQ(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled(), undoBefore);
    Send(Editor().RoomLevel, QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier);
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());
}

// --- Brightness and tile sizes

TEST_F(EditorKeysWindow, HomeAndEndStopAt48And8) {
    ASSERT_EQ(State().Geometry.TileSize, 16);
    // The last size appears twice: the fourth press finds 48, the largest, and must leave it
    // there.
    for (int expected : {24, 32, 48, 48}) {
        Press(Qt::Key_Home);
        EXPECT_EQ(State().Geometry.TileSize, expected);
    }
    EXPECT_EQ(CheckedItem(Drive(Main()).FindAll<QAction>("mnuLevelTileSize")), 3);
    for (int expected : {32, 24, 16, 8, 8}) {
        Press(Qt::Key_End);
        EXPECT_EQ(State().Geometry.TileSize, expected);
    }
    EXPECT_EQ(CheckedItem(Drive(Main()).FindAll<QAction>("mnuLevelTileSize")), 5);
    // One step up from 8 gives 16, which shows that the extra End at the limit was not counted.
    Press(Qt::Key_Home);
    EXPECT_EQ(State().Geometry.TileSize, 16);
}

TEST_F(EditorKeysWindow, TheTileTableSetsItsOwnBlockSize) {
    // The sheet passes its keys on through this hook, so the presses below could do nothing
    // without it.
    ASSERT_TRUE(Table().Hooks.EditorKey);
    Send(Table().MenuPicture1, QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
    EXPECT_EQ(State().Geometry.TableTileSize, 32);
    EXPECT_EQ(CheckedItem(Drive(Main()).FindAll<QAction>("mnuTableTileSize")), 1);
    Send(Table().MenuPicture1, QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
    // The table goes from 32 straight to 16, without the level editor's step at 24.
    EXPECT_EQ(State().Geometry.TableTileSize, 16);
    EXPECT_EQ(State().Geometry.TileSize, 16) << "the level tile size stays";
}

TEST_F(EditorKeysWindow, PageKeysStepTheBrightness) {
    ASSERT_EQ(State().Preferences.LightBulbMode, 1);
    Press(Qt::Key_PageDown);
    // Mode 1 is the lowest, so Page Down leaves it alone; mode 3 is the upper limit, tested the
    // same way further down.
    EXPECT_EQ(State().Preferences.LightBulbMode, 1);
    Press(Qt::Key_PageUp);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(State().Preferences.LightBulbMode, 3);
    // Modes count from 1 and menu items from 0, so mode 3 checks item 2.
    EXPECT_EQ(CheckedItem(Drive(Main()).FindAll<QAction>("mnuLightBulb")), 2);
    Press(Qt::Key_PageUp);
    EXPECT_EQ(State().Preferences.LightBulbMode, 3);
    // Brightness is one setting for both windows: the sheet's key steps down from the 3 that the
    // canvas reached.
    Send(Table().MenuPicture1, QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_EQ(State().Preferences.LightBulbMode, 2);
}

// --- Door keys

TEST_F(EditorKeysWindow, CtrlEFollowsADoorToItsRoomAndScreen) {
    const RoomDoorList& doors = State().Document.Room().Doors;
    ASSERT_GE(doors.DoorCount(), 2u);
    // The offset and the entry are copied before the key press, because following the door
    // replaces the open room and with it the door list that the reference names. Index 1 is the
    // door tile's BTS.
    const int64_t doorOffset = doors.DoorOffsets[1];
    const DoorEntry door = doors.RoomDoors[1];
    ASSERT_EQ(door.RoomId, SampleRoomId(kSampleRoom3x2Pc));
    PlaceCursor(kDoorColumn, DoorRow());

    Press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText(), "78040");
    // A screen is 16 tiles wide, so screen 2 asks for scroll value 32; the scroll bar holds it to
    // its maximum when the room has less to scroll.
    EXPECT_EQ(Editor().MapHScroll1->value(), std::min(door.ScreenX * 16, Editor().MapHScroll1->maximum()));
    EXPECT_EQ(Editor().MapVScroll1->value(), std::min(door.ScreenY * 16, Editor().MapVScroll1->maximum()));
    // Makes sure the view really moved; if both values were 0, the two checks above would also
    // pass for a view that was never scrolled.
    EXPECT_GT(Editor().MapHScroll1->value() + Editor().MapVScroll1->value(), 0);
    // The picked door is kept after the room has changed, unlike the FX door offset, which is set
    // back to 0.
    EXPECT_EQ(keys_->Keys.PickedDoorOffset, doorOffset);
    EXPECT_EQ(keys_->Keys.FXDoorOffset, 0) << "cleared once the room has loaded";
    EXPECT_FALSE(State().Choice.KeepViewScroll);
    EXPECT_TRUE(alerts_->Asked.empty());
}

TEST_F(EditorKeysWindow, ADoorToAnUnlistedRoomOpensItOnlyWithShift) {
    PlaceCursor(kDoorColumn, DoorRow());
    Press(Qt::Key_E, Qt::ControlModifier); // through the 1x1 room's door into the 3x2 room
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    const int listed = Drive(Main()).Find<QComboBox>("MDBCombo")->count();
    // The cursor is placed again because the new room has its own width and height, and the door
    // tile therefore another cell index.
    PlaceCursor(kDoorColumn, DoorRow());
    ASSERT_EQ(State().Document.Room().Doors.RoomDoors[1].RoomId, kSampleUnlistedRoomId);

    Press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc) << "nothing happens";
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), listed);

    Press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, kSampleUnlistedRoomPc);
    // Stops the test if no item was added, since the next line reads the item at index listed, the
    // one just past the old end.
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), listed + 1);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->itemText(listed), "79A00");
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), listed);
    EXPECT_EQ(State().Tables.Rooms.Keys.back(), "79A00");
    // The room table and the combo box must grow together, so that an index in one still names the
    // same room in the other.
    EXPECT_EQ(State().Tables.Rooms.Keys.size(), static_cast<size_t>(listed + 1));
}

TEST_F(EditorKeysWindow, CtrlDOnABadBtsShowsTheCaptionAndCtrlLTheOffset) {
    PlaceCursor(kDoorColumn, DoorRow());
    Press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(keys_->Keys.PickedDoorOffset, State().Document.Room().Doors.DoorOffsets[1]);
    // Ctrl+L stays in the room and leaves both offsets set, whereas following a door with Ctrl+E
    // clears this one.
    EXPECT_EQ(keys_->Keys.FXDoorOffset, State().Document.Room().Doors.DoorOffsets[1]);

    // Only the BTS changes, so the tile is still a door but its number $30 leads to no entry in
    // this room's list.
    Level().BTS[static_cast<size_t>(Cell(kDoorColumn, DoorRow()))] = 0x30;
    Press(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(Editor().windowTitle().endsWith("       Door BTS $30 is not a valid door in this room"))
        << Editor().windowTitle().toStdString();
    // The caption is put back first, or the check after Ctrl+E would pass on the text that Ctrl+D
    // left.
    Editor().setWindowTitle(" Level Editor");
    Press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(Editor().windowTitle().endsWith(" is not a valid door in this room"));
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);
}

TEST_F(EditorKeysWindow, CtrlEOnAnotherTileStartsTheTestRoom) {
    int started = 0;
    // Replaces the main window's hook with a counter, so the test sees each request without
    // starting a test run.
    keys_->Hooks.TestRoom = [&started] { ++started; };
    PlaceCursor(5, 5);
    Press(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    // With Shift held, Ctrl+E on a tile that is no door must not ask for the test room.
    EXPECT_EQ(started, 0);
    Press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(started, 1);
}

TEST_F(EditorKeysWindow, TheMainWindowGivesCtrlEItsTestRun) {
    // Checks only that the hook has a target and does not call it.
    ASSERT_TRUE(static_cast<bool>(keys_->Hooks.TestRoom)) << "set as the windows load";
}

// --- The tile information panel and Shift+Esc

TEST_F(EditorKeysWindow, GraveHeldShowsTheTileInformation) {
    PlaceCursor(5, 4);
    Send(Editor().RoomLevel, QEvent::KeyPress, Qt::Key_QuoteLeft, Qt::NoModifier);
    EXPECT_FALSE(Editor().TileInfoFrame->isHidden());
    EXPECT_TRUE(State().WindowServices.CaptionRestoreOff);
    // The value is the cell index in four upper-case hex digits: in a room 16 tiles wide, 4 * 16 +
    // 5 = 69 shows as = $0045.
    EXPECT_EQ(Editor().TileInfoValue[0]->text(),
              "= $" + QString("%1").arg(Cell(5, 4), 4, 16, QChar('0')).toUpper());
    // A repeat of the held key does not hide it.
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_QuoteLeft, Qt::NoModifier, QString(), true);
    // The event's last argument marks it as an auto-repeat. Only a release without that mark, as
    // sent below, means that the key was let go.
    QApplication::sendEvent(Editor().RoomLevel, &repeat);
    EXPECT_FALSE(Editor().TileInfoFrame->isHidden());
    Send(Editor().RoomLevel, QEvent::KeyRelease, Qt::Key_QuoteLeft, Qt::NoModifier);
    EXPECT_TRUE(Editor().TileInfoFrame->isHidden());
    EXPECT_FALSE(State().WindowServices.CaptionRestoreOff);
}

TEST_F(EditorKeysWindow, ShiftEscGathersTheWindows) {
    Editor().show();
    // Moved well away first, so that the position checked below can only come from the key.
    Editor().move(400, 300);
    Send(Editor().RoomLevel, QEvent::KeyPress, Qt::Key_Escape, Qt::ShiftModifier);
    EXPECT_EQ(Editor().frameGeometry().topLeft(), QPoint(17, 17));
}

} // namespace
