// What a press, the pointer or a key began in one room belongs to that room: after another room
// loads, a key that acts on the cursor cell does nothing until the pointer is on a tile of the new
// room, and a tile pressed, a half-typed BTS, a held stroke or a held marker names nothing of it.
// Each row begins its work in one room, chooses the next by the room list's keys, acts there and
// saves the room: the file stays as it was, whole.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <optional>
#include <vector>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_rooms.h"
#include "support/system_input.h"
#include <QAction>
#include <QMenu>

namespace {

class CursorCellPerRoomTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        Prepare({}, "Sample.sfc");
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        ASSERT_TRUE(Editor().isVisible());
    }
    // Steps the room list with the arrow keys, as the user does.
    void ChooseRoom(int index) {
        QComboBox& list = *Drive(Main()).Find<QComboBox>("MDBCombo");
        list.setFocus();
        QApplication::processEvents();
        for (int step = 0; step < list.count() && list.currentIndex() != index; ++step)
            system_input::PressKey(*list.window(), list.currentIndex() < index ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(list.currentIndex(), index);
    }
};

TEST_F(CursorCellPerRoomTest, AFlipKeyAfterARoomChangeLeavesTheNewRoomAsTheFileHoldsIt) {
    ChooseRoom(0);
    LevelEditor& level = Editor();
    level.MapVScroll1->setValue(0);
    level.MapHScroll1->setValue(0);
    QApplication::processEvents();
    const int size = State().Geometry.TileSize;
    const QPoint over(2 * size + size / 2, 2 * size + size / 2);
    // From the next tile: a pointer that does not move makes no move event.
    system_input::MovePointer(*level.RoomLevel, over + QPoint(size, 0));
    ASSERT_TRUE(system_input::MovePointer(*level.RoomLevel, over));
    ASSERT_GE(State().Document.CursorTile(), 0);

    ChooseRoom(1);
    const int64_t room = State().Document.Room().Room.Choice.Room;
    const std::vector<uint8_t> before = ReadFile(romPath_);
    level.RoomLevel->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    system_input::PressKey(level, Qt::Key_Right);
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                    Drive(Main()).Find<QAction>("mnuSaveRoom"));
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, room);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, 0));
}

// --- Work begun in one room, acted on in the next

constexpr int kSaveRoomChanges = 9;
constexpr int kRoomOfTwoStates = 1; // of the room list: the sample's 3 x 2 room

enum class Work { PressedTile, HalfTypedBts, HeldStroke, HeldMarker };

const char* WorkName(Work work) {
    const char* names[] = {"PressedTile", "HalfTypedBts", "HeldStroke", "HeldMarker"};
    return names[static_cast<int>(work)];
}

class RoomWorkTest : public CursorCellPerRoomTest, public testing::WithParamInterface<Work> {
  protected:
    void SetUp() override {
        CursorCellPerRoomTest::SetUp();
        // The level editor's BTS window runs only as the test advances it.
        Editor().BTSTimer.Stop();
        // An edit the first room holds is given up when the next is chosen.
        alerts_->Buttons[kSaveRoomChanges] = AlertButton::No;
        ChooseRoom(0);
        file_ = ReadFile(romPath_);
    }
    int Width() { return State().Geometry.RoomWidthTiles; }
    // The room canvas's point over `tile`, the view scrolled so that it shows.
    QPoint PointOf(int tile) {
        LevelEditor& level = Editor();
        const int size = State().Geometry.TileSize;
        const int column = tile % Width();
        const int row = tile / Width();
        level.MapHScroll1->setValue(std::max(0, column - 2));
        level.MapVScroll1->setValue(std::max(0, row - 2));
        QApplication::processEvents();
        return QPoint(column * size + size / 2, row * size + size / 2);
    }
    // The pointer onto `tile`, from the tile beside it: a pointer that does not move makes no
    // move event.
    void PointAt(int tile) {
        QWidget& canvas = *Editor().RoomLevel;
        const QPoint at = PointOf(tile);
        system_input::MovePointer(canvas, at + QPoint(State().Geometry.TileSize, 0));
        ASSERT_TRUE(system_input::MovePointer(canvas, at));
        ASSERT_EQ(State().Document.CursorTile(), tile);
    }
    void TypeDigit(int digit) {
        Editor().RoomLevel->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        system_input::PressKey(Editor(), static_cast<Qt::Key>(Qt::Key_0 + digit), Qt::NoModifier,
                               QString::number(digit));
    }
    // The next (or the one before) by the room list's keys; the room's edits are answered No.
    void NextRoom(Qt::Key key = Qt::Key_Down) {
        const int64_t before = State().Document.Room().Room.Choice.Room;
        QComboBox& list = *Drive(Main()).Find<QComboBox>("MDBCombo");
        list.setFocus();
        QApplication::processEvents();
        system_input::PressKey(*list.window(), key);
        ASSERT_NE(State().Document.Room().Room.Choice.Room, before);
        State().Housekeeping.IgnoreNextClick = false;
    }
    // A tile of the open room whose BTS is one hex digit, not 0 (the sample's door tile).
    std::optional<int> OneDigitBtsTile() {
        const std::vector<uint8_t>& bts = State().Document.Room().Room.Level.BTS;
        for (size_t t = 0; t < bts.size(); ++t)
            if (bts[t] > 0 && bts[t] < 0x10) return static_cast<int>(t);
        return std::nullopt;
    }
    // A cell of the open room's canvas away from the cursor cell, inside the border.
    int OtherTile() { return 4 * Width() + 6; }
    std::vector<uint8_t> file_;
};

TEST_P(RoomWorkTest, TheNextRoomIsWrittenOnlyWhereTheUserActedInIt) {
    QWidget& canvas = *Editor().RoomLevel;
    switch (GetParam()) {
    case Work::PressedTile: {
        // A tile picked (a right click: no edit); in the next room the picker is stepped.
        PointAt(Width() + 1);
        ASSERT_TRUE(system_input::Click(canvas, PointOf(Width() + 1), Qt::RightButton));
        ASSERT_TRUE(State().Document.PressedTile().has_value());
        NextRoom();
        QScrollBar& picker = *Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel")->VScroll1;
        Drive(Main()).Find<QScrollArea>("PagesScroll")->ensureWidgetVisible(&picker, 0, 0);
        QApplication::processEvents();
        ASSERT_TRUE(system_input::Click(picker, QPoint(picker.width() / 2, picker.height() - 4)));
        break;
    }
    case Work::HalfTypedBts: {
        // The first digit typed into a tile of the second room; the second digit comes on the
        // same tile of the first, which holds that digit: a BTS begun anew writes what it holds.
        const std::optional<int> door = OneDigitBtsTile();
        ASSERT_TRUE(door) << "the sample room has no door tile";
        const int digit = State().Document.Room().Room.Level.BTS[static_cast<size_t>(*door)];
        NextRoom();
        ASSERT_LT(*door, static_cast<int>(State().Document.Room().Room.Level.BTS.size()));
        PointAt(*door);
        TypeDigit(digit);
        ASSERT_GT(State().LevelView.BtsEntryTicks, 0);
        NextRoom(Qt::Key_Up);
        PointAt(*door);
        TypeDigit(digit);
        break;
    }
    case Work::HeldStroke: {
        // A border tile picked and a left press painting it here; the room changes under the
        // held button; the drag goes on over the air of the next room's canvas and ends there.
        PointAt(1);
        ASSERT_TRUE(system_input::Click(canvas, PointOf(1), Qt::RightButton));
        PointAt(OtherTile());
        ASSERT_TRUE(system_input::PressButton(canvas, PointOf(OtherTile())));
        NextRoom();
        const QPoint from = PointOf(OtherTile());
        const int size = State().Geometry.TileSize;
        for (int step = 1; step <= 3; ++step)
            system_input::MovePointer(canvas, from + QPoint(step * size, 0), Qt::LeftButton);
        system_input::ReleaseButton(canvas, from + QPoint(3 * size, 0));
        break;
    }
    case Work::HeldMarker: {
        // A left press on the first PLM's marker of the room of two states; the other state
        // loads under the held button; the pointer moves on and lets go.
        ChooseRoom(kRoomOfTwoStates);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
        ASSERT_FALSE(State().Document.Room().PLMs.Entries.empty());
        QLabel& marker = *Editor().PLMBox[0];
        ASSERT_TRUE(marker.isVisible());
        ASSERT_TRUE(system_input::PressButton(marker));
        QListWidget& states = *Drive(Main()).Find<QListWidget>("TestCodeList1");
        const int state = states.currentRow();
        states.setFocus();
        QApplication::processEvents();
        system_input::PressKey(*states.window(), state == 0 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_NE(states.currentRow(), state);
        ASSERT_FALSE(State().Document.Room().PLMs.Entries.empty());
        const QPoint to = PointOf(OtherTile());
        system_input::MovePointer(canvas, to, Qt::LeftButton);
        system_input::MovePointer(canvas, to + QPoint(State().Geometry.TileSize, 0), Qt::LeftButton);
        system_input::ReleaseButton(canvas, to + QPoint(State().Geometry.TileSize, 0));
        break;
    }
    }
    ASSERT_FALSE(HasFailure());
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                    Drive(Main()).Find<QAction>("mnuSaveRoom"));
    EXPECT_TRUE(SameBytesOutside(file_, ReadFile(romPath_), {}, 0));
}

INSTANTIATE_TEST_SUITE_P(Works, RoomWorkTest,
                         testing::Values(Work::PressedTile, Work::HalfTypedBts, Work::HeldStroke,
                                         Work::HeldMarker),
                         [](const testing::TestParamInfo<Work>& info) {
                             return std::string(WorkName(info.param));
                         });

} // namespace
