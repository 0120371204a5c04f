// The room canvas holds only the part of the room its view shows and a margin: on the sample's
// 50-screen room, at several tile sizes and scroll positions, after scrolling and after a cell
// edit, every pixel it holds and every pixel the view paints is the whole room's drawing there,
// and its memory follows the view, not the room.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "document/AppState.h"
#include "document/level_view_model.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/main_window_redraw.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/window_fixture.h"
#include "widgets/control_habits.h"
#include "widgets/draw_room_view.h"

namespace {

constexpr int kTileSize16Item = 0;
constexpr int kTileSize24Item = 1;
constexpr int kTileSize32Item = 2;
constexpr int kTileSize48Item = 3;
constexpr int kScrollViewItem = 5;      // 8 pixels a tile
constexpr int kMiddleLevelSizeItem = 1; // a view of 3 x 2 screens
constexpr int kTilesetEditorItem = 4;   // of the Windows menu
constexpr uint32_t kSentinel = 0xFF123456;

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class RoomCanvasWindowTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample();
        Editor().BTSTimer.Stop();
        ASSERT_TRUE(State().Document.Room().HasRoom);
        Drive(Main()).Find<QAction>("mnuLevelSize", kMiddleLevelSizeItem)->trigger();
        // Glyphs, icons and scroll frames lie over the tiles, some reaching into the next tile.
        for (int item : {kBtsItem, kScrollsItem})
            if (!Drive(Main()).Find<QAction>("mnuLayers", item)->isChecked())
                Drive(Main()).Find<QAction>("mnuLayers", item)->trigger();
        if (!Drive(Main()).Find<QAction>("mnuShowSpecialBTS")->isChecked())
            Drive(Main()).Find<QAction>("mnuShowSpecialBTS")->trigger();
        ChooseRoom(kSampleBigRoomPc);
        ASSERT_EQ(State().Geometry.RoomWidthTiles, kSampleBigRoomWidth * 16);
    }

    void ChooseRoom(int64_t pc) {
        const std::vector<std::string>& keys = State().Tables.Rooms.Keys;
        for (size_t i = 0; i < keys.size(); ++i) {
            if (std::strtoll(keys[i].c_str(), nullptr, 16) != pc) continue;
            SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), static_cast<int>(i),
                         [this] { Main().MDBCombo_Click(); });
            break;
        }
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, pc);
    }

    // The room pixels the view shows.
    QRect Shown() {
        LevelEditor& editor = Editor();
        return QRect(-editor.RoomLevel->x(), -editor.RoomLevel->y(), editor.MapHScroll1->width(),
                     editor.MapVScroll1->height())
            .intersected(editor.RoomLevel->rect());
    }

    // The canvas against the whole room drawn apart: every pixel it holds, the part shown, what
    // the view paints there, and its size.
    void ExpectCanvasIsTheRoomsDrawing(const std::string& what) {
        SCOPED_TRACE(what);
        const Bitmap32 whole = DrawRoomPicture(State(), MainWindowDrawOptions(State()));
        const RoomView& view = State().LevelView.View;
        ASSERT_EQ(whole.Width(), State().Geometry.RoomWidthTiles * State().Geometry.TileSize);
        ASSERT_EQ(view.RoomLevel.Width(), view.Window.Width);
        ASSERT_EQ(view.RoomLevel.Height(), view.Window.Height);
        for (int y = 0; y < view.RoomLevel.Height(); ++y)
            for (int x = 0; x < view.RoomLevel.Width(); ++x)
                ASSERT_EQ(view.RoomLevel.Pixel(x, y), whole.Pixel(view.Window.X + x, view.Window.Y + y))
                    << "canvas pixel " << x << "," << y << " of the window at " << view.Window.X << ","
                    << view.Window.Y;

        const QRect shown = Shown();
        ASSERT_FALSE(shown.isEmpty());
        const QRect held(view.Window.X, view.Window.Y, view.Window.Width, view.Window.Height);
        EXPECT_TRUE(held.contains(shown)) << "the canvas holds what the view shows";
        // What the user sees: the view's own painting of the part shown (without the cursor boxes
        // and markers lying on it, which are widgets of their own).
        QImage painted(shown.size(), QImage::Format_RGB32);
        painted.fill(Qt::magenta);
        Editor().RoomLevel->render(&painted, QPoint(), QRegion(shown), QWidget::DrawWindowBackground);
        for (int y = 0; y < painted.height(); ++y)
            for (int x = 0; x < painted.width(); ++x)
                ASSERT_EQ(painted.pixel(x, y) & 0xFFFFFF,
                          whole.Pixel(shown.x() + x, shown.y() + y) & 0xFFFFFF)
                    << "view pixel " << x << "," << y;

        // Its memory follows the view: a room within the whole-room size is held whole, a larger
        // one as the view, the margin on each side and a tile's rounding.
        EXPECT_LE(view.RoomLevel.Pixels().capacity(), view.RoomLevel.Pixels().size() * 2);
        if (view.Window == PixelRect{0, 0, whole.Width(), whole.Height()} &&
            int64_t{whole.Width()} * whole.Height() <= kWholeRoomCanvasPixels)
            return;
        const int tile = State().Geometry.TileSize;
        const int margin = LevelEditor::kRoomCanvasMargin;
        const int64_t mostWidth = Editor().MapHScroll1->width() + 2 * margin + 2 * tile;
        const int64_t mostHeight = Editor().MapVScroll1->height() + 2 * margin + 2 * tile;
        EXPECT_LE(view.RoomLevel.Width(), mostWidth);
        EXPECT_LE(view.RoomLevel.Height(), mostHeight);
        EXPECT_LE(view.RoomLevel.Pixels().capacity(), static_cast<size_t>(mostWidth * mostHeight));
    }

    void KeyOnBar(QScrollBar* bar, Qt::Key key) {
        QTest::keyClick(bar, key);
        ProcessEvents();
    }
};

TEST_F(RoomCanvasWindowTest, TheCanvasIsTheWholeRoomsDrawingWhereverTheViewIs) {
    struct Case {
        const char* Name;
        int TileSizeItem;
    };
    const Case cases[] = {
        {"16 pixels", kTileSize16Item}, {"24 pixels", kTileSize24Item},       {"32 pixels", kTileSize32Item},
        {"48 pixels", kTileSize48Item}, {"the scroll view", kScrollViewItem},
    };
    LevelEditor& editor = Editor();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Drive(Main()).Find<QAction>("mnuLevelTileSize", c.TileSizeItem)->trigger();
        ProcessEvents();
        // From the top left a screen down and right, then two more down (within the margin or
        // past it), to the bottom right and a tile back up.
        const struct {
            const char* Where;
            std::vector<std::pair<QScrollBar*, Qt::Key>> Keys;
        } steps[] = {
            {"top left", {{editor.MapHScroll1, Qt::Key_Home}, {editor.MapVScroll1, Qt::Key_Home}}},
            {"a screen on", {{editor.MapVScroll1, Qt::Key_PageDown}, {editor.MapHScroll1, Qt::Key_PageDown}}},
            {"three screens down",
             {{editor.MapVScroll1, Qt::Key_PageDown}, {editor.MapVScroll1, Qt::Key_PageDown}}},
            {"bottom right", {{editor.MapHScroll1, Qt::Key_End}, {editor.MapVScroll1, Qt::Key_End}}},
            {"a tile back up", {{editor.MapVScroll1, Qt::Key_Up}}},
        };
        for (const auto& step : steps) {
            for (const auto& [bar, key] : step.Keys)
                KeyOnBar(bar, key);
            ExpectCanvasIsTheRoomsDrawing(step.Where);
        }
    }
}

TEST_F(RoomCanvasWindowTest, EditsAndScrollsKeepTheCanvasTheRoomsDrawing) {
    LevelEditor& editor = Editor();
    for (int item : {kTileSize16Item, kTileSize48Item}) {
        SCOPED_TRACE(item);
        Drive(Main()).Find<QAction>("mnuLevelTileSize", item)->trigger();
        KeyOnBar(editor.MapVScroll1, Qt::Key_PageDown);
        KeyOnBar(editor.MapVScroll1, Qt::Key_PageDown);
        const QRect shown = Shown();
        const int t = State().Geometry.TileSize;
        // A right click copies the tile at the view's corner, a left click pastes it near the
        // middle of the view: a cell edit redrawn where it lies.
        const QPoint from = shown.topLeft() + QPoint(t / 2, t / 2);
        const QPoint to = shown.center();
        const int width = State().Geometry.RoomWidthTiles;
        const int toIndex = (to.y() / t) * width + to.x() / t;
        const LevelTile copied = State().Document.Room().Room.Level.Layer1[static_cast<size_t>(
            (from.y() / t) * width + from.x() / t)];
        const LevelTile before = State().Document.Room().Room.Level.Layer1[static_cast<size_t>(toIndex)];
        SendMouse(editor.RoomLevel, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        SendMouse(editor.RoomLevel, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
        SendMouse(editor.RoomLevel, QEvent::MouseButtonRelease, from, Qt::RightButton, Qt::NoButton);
        SendMouse(editor.RoomLevel, QEvent::MouseMove, to, Qt::NoButton, Qt::NoButton);
        SendMouse(editor.RoomLevel, QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
        SendMouse(editor.RoomLevel, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        ProcessEvents();
        ASSERT_EQ(State().Document.Room().Room.Level.Layer1[static_cast<size_t>(toIndex)], copied);
        if (copied == before) ADD_FAILURE() << "the edit changed nothing to see";
        ExpectCanvasIsTheRoomsDrawing("after the edit");
        // Far down and back: the edited cell is drawn again from the room when it comes back.
        KeyOnBar(editor.MapVScroll1, Qt::Key_End);
        ExpectCanvasIsTheRoomsDrawing("scrolled away");
        KeyOnBar(editor.MapVScroll1, Qt::Key_Home);
        KeyOnBar(editor.MapVScroll1, Qt::Key_PageDown);
        KeyOnBar(editor.MapVScroll1, Qt::Key_PageDown);
        ExpectCanvasIsTheRoomsDrawing("back at the edit");
    }
}

TEST_F(RoomCanvasWindowTest, TheCanvasGivesMemoryBackWhenTheTileSizeGoesDown) {
    Drive(Main()).Find<QAction>("mnuLevelTileSize", kTileSize48Item)->trigger();
    const RoomView& view = State().LevelView.View;
    const size_t at48 = view.RoomLevel.Pixels().capacity();
    // The room at 48 pixels a tile is far larger than the canvas.
    const int64_t room =
        int64_t{State().Geometry.RoomWidthTiles} * 48 * State().Geometry.RoomHeightTiles * 48;
    EXPECT_LT(static_cast<int64_t>(at48) * 8, room);
    Drive(Main()).Find<QAction>("mnuLevelTileSize", kTileSize16Item)->trigger();
    EXPECT_LE(view.RoomLevel.Pixels().capacity(), at48) << "back at 16 pixels";
    Drive(Main()).Find<QAction>("mnuLevelTileSize", kScrollViewItem)->trigger();
    // At 8 pixels the canvas holds the whole room, which is small.
    EXPECT_EQ(view.Window,
              (PixelRect{0, 0, State().Geometry.RoomWidthTiles * 8, State().Geometry.RoomHeightTiles * 8}));
    EXPECT_LE(view.RoomLevel.Pixels().capacity(), view.RoomLevel.Pixels().size() * 2);
    // A room of one screen needs a sixtieth of that: the canvas holds no more than twice what it
    // shows.
    ChooseRoom(kSampleRoom1x1Pc);
    EXPECT_EQ(view.Window, (PixelRect{0, 0, 16 * 8, 16 * 8}));
    EXPECT_LT(view.RoomLevel.Pixels().capacity() * 8, at48);
    EXPECT_LE(view.RoomLevel.Pixels().capacity(), view.RoomLevel.Pixels().size() * 2);
}

// The tile-table Save reloads the tileset: the canvas draws again only the tiles whose blocks now
// look otherwise, none after a save of no edit, and is the room's drawing afterwards.
TEST_F(RoomCanvasWindowTest, ATileTableSaveRedrawsOnlyTheTilesOfTheBlocksItChanged) {
    Drive(Main()).Find<QAction>("mnuLevelTileSize", kTileSize32Item)->trigger();
    Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorItem)->trigger();
    ProcessEvents();
    TilesetEditor& tileset = program_->Windows.TilesetEditorWindow();
    // A click on the walls' block in the blocks' picture makes it the editor's current block.
    QTest::mouseClick(tileset.GraphicsMenuPreview, Qt::LeftButton, {},
                      QPoint((kSampleSolidBlock % 32) * 16 + 4,
                             (kSampleSolidBlock / 32) * 16 + 4 - 16 * tileset.VScroll1->value()));
    ASSERT_EQ(tileset.TileTableScroll1->value(), kSampleSolidBlock);

    // A sentinel pixel in a tile of the canvas that shows other blocks, as do the tiles left of it
    // and above it (a redrawn tile's glyphs and icons reach one tile right and down).
    const RoomView& view = State().LevelView.View;
    const LevelData& level = State().Document.Room().Room.Level;
    const int t = State().Geometry.TileSize;
    const int width = State().Geometry.RoomWidthTiles;
    const auto showsWall = [&](int column, int row) {
        if (column < 0 || row < 0) return false;
        const auto index = static_cast<size_t>(row * width + column);
        return level.Layer1[index].BlockNumber() == kSampleSolidBlock ||
               (index < level.Layer2.size() && level.Layer2[index].BlockNumber() == kSampleSolidBlock);
    };
    int sentinelX = -1;
    int sentinelY = -1;
    int walls = 0;
    for (int row = view.Window.Y / t; row < (view.Window.Y + view.Window.Height) / t; ++row)
        for (int column = view.Window.X / t; column < (view.Window.X + view.Window.Width) / t; ++column) {
            if (showsWall(column, row)) {
                ++walls;
            } else if (sentinelX < 0 && !showsWall(column - 1, row) && !showsWall(column, row - 1) &&
                       !showsWall(column - 1, row - 1)) {
                sentinelX = column * t + t / 2 - view.Window.X;
                sentinelY = row * t + t / 2 - view.Window.Y;
            }
        }
    ASSERT_GT(walls, 0);
    ASSERT_GE(sentinelX, 0);
    State().LevelView.View.RoomLevel.SetPixel(sentinelX, sentinelY, kSentinel);
    const std::vector<uint32_t> beforeSave = view.RoomLevel.Pixels();

    const std::vector<uint8_t> fileBefore = ReadFile(romPath_);
    tileset.TileTableSave1->click();
    ProcessEvents();
    EXPECT_EQ(ReadFile(romPath_), fileBefore) << "a save of no edit writes nothing";
    EXPECT_EQ(view.RoomLevel.Pixels(), beforeSave) << "and draws nothing";

    tileset.TileTableHFlip[0]->click();
    tileset.TileTableSave1->click();
    ProcessEvents();
    EXPECT_NE(ReadFile(romPath_), fileBefore);
    EXPECT_EQ(view.RoomLevel.Pixel(sentinelX, sentinelY), kSentinel)
        << "a tile of other blocks was drawn again";
    State().LevelView.View.RoomLevel.SetPixel(sentinelX, sentinelY, beforeSave[0]);
    const Bitmap32 whole = DrawRoomPicture(State(), MainWindowDrawOptions(State()));
    int differ = 0;
    for (int y = 0; y < view.RoomLevel.Height(); ++y)
        for (int x = 0; x < view.RoomLevel.Width(); ++x)
            if (!(x == sentinelX && y == sentinelY) &&
                view.RoomLevel.Pixel(x, y) != whole.Pixel(view.Window.X + x, view.Window.Y + y))
                ++differ;
    EXPECT_EQ(differ, 0) << "the walls show the flipped block";
    EXPECT_NE(view.RoomLevel.Pixels(), beforeSave);
}

} // namespace
