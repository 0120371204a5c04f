// The cursor cell belongs to the room it was placed in: after another room loads, a key that
// acts on the cursor cell does nothing until the pointer is on a tile of the new room.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <vector>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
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
        ASSERT_TRUE(State().Room.HasRoom);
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
    ASSERT_GE(State().LevelView.CursorTileIndex, 0);

    ChooseRoom(1);
    const int64_t room = State().Room.Room.Choice.Room;
    const std::vector<uint8_t> before = ReadFile(romPath_);
    level.RoomLevel->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    system_input::PressKey(level, Qt::Key_Right);
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                    Drive(Main()).Find<QAction>("mnuSaveRoom"));
    ASSERT_EQ(State().Room.Room.Choice.Room, room);
    EXPECT_TRUE(SameBytesOutside(before, ReadFile(romPath_), {}, 0));
}

} // namespace
