// The cursor of the level view is the room document's: the pointer on a tile or on a marker puts
// it there, the cursor box shows it, and a key or a paste acts on the cell the box shows. Each row
// places the cursor by real input, acts, and saves the room through the menu; the file is then
// compared whole with the file that the same edit at the shown cell, made on the room read
// afresh, saves.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <functional>
#include <vector>

#include "document/AppState.h"
#include "document/block_brush.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/canvas_editing.h"
#include "menu_clicks.h"
#include "room/room_cells.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/system_input.h"
#include "support/window_fixture.h"

namespace {

constexpr int kTooLarge = 1;
constexpr int kRoom3x2 = 1; // of the room list

enum class Road { PointerOnTile, PointerOnMarker };
enum class Act { TypeBtsDigit, PasteByClick };

struct CursorRow {
    const char* Name;
    Road Place;
    Act Action;
};

class RoomCursorTest : public SampleProgramTest, public testing::WithParamInterface<CursorRow> {
  protected:
    void SetUp() override {
        Prepare({}, "Sample.sfc");
        Start();
        OpenRoom3x2();
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        ASSERT_TRUE(Editor().isVisible());
        Editor().BTSTimer.Stop();
        alerts_->Buttons[kTooLarge] = AlertButton::OK;
        file_ = ReadFile(romPath_);
    }
    void OpenRoom3x2() {
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        QComboBox& list = *Drive(Main()).Find<QComboBox>("MDBCombo");
        list.setFocus();
        QApplication::processEvents();
        for (int step = 0; step < list.count() && list.currentIndex() != kRoom3x2; ++step)
            system_input::PressKey(*list.window(),
                                   list.currentIndex() < kRoom3x2 ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
        Editor().MapHScroll1->setValue(0);
        Editor().MapVScroll1->setValue(0);
        QApplication::processEvents();
    }
    int Size() { return State().Geometry.TileSize; }
    int Width() { return State().Geometry.RoomWidthTiles; }
    QPoint PointOf(int column, int row) { return {column * Size() + Size() / 2, row * Size() + Size() / 2}; }
    // The pointer onto a tile, from the tile beside it: a pointer that does not move makes no
    // move event.
    void PointAt(int column, int row) {
        QWidget& canvas = *Editor().RoomLevel;
        system_input::MovePointer(canvas, PointOf(column, row) + QPoint(Size(), 0));
        ASSERT_TRUE(system_input::MovePointer(canvas, PointOf(column, row)));
    }
    // The cell the cursor box shows.
    std::pair<int, int> ShownCell() {
        const QLabel& box = *Editor().Target[1];
        return {box.x() / Size(), box.y() / Size()};
    }
    void SaveRoom() {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
    }
    // A clip of two cells whose words no cell of the sample room holds.
    void SetTwoCellClip() {
        ClipboardSlot& clip = State().Clipboard.Active;
        for (int c = 0; c < 2; ++c) {
            clip.ClipTiles[ClipCellIndex(c, 0)] = LevelTile{static_cast<uint16_t>(0x0151 + c)};
            clip.ClipBTS[ClipCellIndex(c, 0)] = static_cast<uint8_t>(0x20 + c);
        }
        ASSERT_TRUE(SetClipRectangle(clip, 2, 1));
    }
    // The edit of `act` at cell (column, row), made on the room through the document.
    void EditAt(Act act, int column, int row) {
        RoomDocument& document = State().Document;
        if (act == Act::TypeBtsDigit) {
            document.EditCells([&](LevelData& level, int width) {
                return WriteRoomCell(level, width, column, row, CellWrite{.Bts = 7});
            });
            return;
        }
        const TileClipboard& clip = State().Clipboard;
        PasteOptions options;
        options.Copy = clip.Options;
        options.AnchorKeepsType = !PasteWritesCellType(State().BlockBrush, clip.Active, 0);
        document.EditCells([&](LevelData& level, int width) {
            return PasteClip(level, width, clip.Active, column, row, options).Changed;
        });
        document.PushUndo();
    }
    std::vector<uint8_t> file_;
};

TEST_P(RoomCursorTest, AKeyOrAPasteActsOnTheCellTheCursorBoxShows) {
    const CursorRow& row = GetParam();
    SetTwoCellClip();
    // The pointer was on another tile first: what acts is where the box shows now.
    PointAt(2, 2);
    switch (row.Place) {
    case Road::PointerOnTile:
        PointAt(9, 5);
        break;
    case Road::PointerOnMarker: {
        ASSERT_FALSE(State().Document.Room().Enemies.Entries.empty());
        QLabel& marker = *Editor().EnemyBox[0];
        ASSERT_TRUE(marker.isVisible());
        ASSERT_TRUE(system_input::MovePointer(marker, QPoint(2, 2)));
        break;
    }
    }
    const auto [column, line] = ShownCell();
    const QLabel& box = *Editor().Target[1];
    // The box is the document's: its cell, and the clip's size.
    EXPECT_EQ(State().Document.CursorTile(), line * Width() + column);
    EXPECT_EQ(State().Document.Selection(), (TileBox{column, line, 2, 1}));
    EXPECT_EQ(box.geometry(), QRect(column * Size(), line * Size(), 2 * Size(), Size()));

    switch (row.Action) {
    case Act::TypeBtsDigit:
        Editor().RoomLevel->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        system_input::PressKey(Editor(), Qt::Key_7, Qt::NoModifier, "7");
        break;
    case Act::PasteByClick:
        ASSERT_TRUE(system_input::Click(*Editor().RoomLevel, PointOf(column, line)));
        break;
    }
    ASSERT_TRUE(State().Document.Modified());
    SaveRoom();
    const std::vector<uint8_t> acted = ReadFile(romPath_);
    ASSERT_NE(acted, file_);

    // The same edit at the shown cell, on the room as the file held it.
    WriteFileBytes(romPath_, file_);
    OpenRoom3x2();
    SetTwoCellClip();
    EditAt(row.Action, column, line);
    SaveRoom();
    EXPECT_EQ(acted, ReadFile(romPath_)) << "the edit lands on the cell the box shows, and nothing else";
}

INSTANTIATE_TEST_SUITE_P(Rows, RoomCursorTest,
                         testing::Values(CursorRow{"KeyOnATile", Road::PointerOnTile, Act::TypeBtsDigit},
                                         CursorRow{"KeyOnAMarker", Road::PointerOnMarker, Act::TypeBtsDigit},
                                         CursorRow{"PasteOnATile", Road::PointerOnTile, Act::PasteByClick}),
                         [](const testing::TestParamInfo<CursorRow>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
