// Each edit path of the level editor redraws the cells it changed: on the sample's big room, with
// a sentinel pixel in every tile of the canvas, a paste, the editing keys and the quick-BTS slots
// (a slope, a preset and the preset that gives its neighbours their default types), driven
// through the editor's window as the window system delivers them, leave every changed tile drawn
// as the room now is and the tiles well away from them as they were.
#include <QAction>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/main_window_redraw.h"
#include "room/room_cells.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_showrooms.h"
#include "support/window_fixture.h"
#include "widgets/control_habits.h"
#include "widgets/draw_room_view.h"

namespace {

constexpr uint32_t kSentinel = 0xFF123456;
// The quick-BTS words of a slot: a slope $4A, preset 13 (the 2 x 2 block) and preset 10 (which
// gives its three neighbours their default types), each returning.
constexpr uint16_t kSlopeSlot = 0x034A;
constexpr uint16_t kTwoByTwoSlot = 0x0112;
constexpr uint16_t kDefaultsSlot = 0x0109;

class CellRedrawWindowTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample();
        Editor().BTSTimer.Stop();
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // The user shows the level editor from the Windows menu.
        if (!Drive(Main()).Find<QAction>("mnuWindows", 0)->isChecked())
            Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger();
        ProcessEvents();
        ChooseListedRoom(kSampleBigRoomPc);
        ASSERT_NE(Editor().windowHandle(), nullptr);
    }

    LevelData& Level() { return State().Document.RoomInPlace().Room.Level; }
    int Width() const { return program_->State.Geometry.RoomWidthTiles; }
    int Tile() const { return program_->State.Geometry.TileSize; }
    size_t Index(int column, int row) const { return static_cast<size_t>(row * Width() + column); }

    // The centre of a tile in the editor's window.
    QPoint WindowPoint(int column, int row) {
        const QPoint room(column * Tile() + Tile() / 2, row * Tile() + Tile() / 2);
        return Editor().RoomLevel->mapTo(&Editor(), room);
    }
    // The pointer there reaches the canvas itself, with no marker or box over it.
    bool Reachable(int column, int row) {
        return Editor().childAt(WindowPoint(column, row)) == Editor().RoomLevel;
    }
    void MoveTo(int column, int row) {
        QTest::mouseMove(Editor().windowHandle(), WindowPoint(column, row));
        ProcessEvents();
    }
    void Click(Qt::MouseButton button, int column, int row) {
        MoveTo(column, row);
        QTest::mouseClick(Editor().windowHandle(), button, {}, WindowPoint(column, row));
        ProcessEvents();
    }
    void Key(Qt::Key key) {
        QTest::keyClick(Editor().windowHandle(), key);
        ProcessEvents();
    }

    // Wall tiles with a wall right of them, in the part of the room the view shows, each pair
    // reachable and five tiles or more from the others.
    std::vector<std::pair<int, int>> WallPairs() {
        const RoomView& view = State().LevelView.View;
        const int t = Tile();
        const int left = std::max(-Editor().RoomLevel->x(), view.Window.X) / t;
        const int top = std::max(-Editor().RoomLevel->y(), view.Window.Y) / t;
        const int right = std::min((-Editor().RoomLevel->x() + Editor().MapHScroll1->width()) / t,
                                   (view.Window.X + view.Window.Width) / t) -
                          2;
        const int bottom = std::min((-Editor().RoomLevel->y() + Editor().MapVScroll1->height()) / t,
                                    (view.Window.Y + view.Window.Height) / t) -
                           1;
        std::vector<std::pair<int, int>> pairs;
        for (int row = top; row < bottom; ++row)
            for (int column = left; column < right; ++column) {
                const bool walls = Level().Layer1[Index(column, row)].Type() == BlockType::Solid &&
                                   Level().Layer1[Index(column + 1, row)].Type() == BlockType::Solid &&
                                   Reachable(column, row) && Reachable(column + 1, row);
                const bool apart = std::all_of(pairs.begin(), pairs.end(), [&](const auto& other) {
                    return std::abs(other.first - column) >= 5 || std::abs(other.second - row) >= 5;
                });
                if (walls && apart) pairs.emplace_back(column, row);
            }
        return pairs;
    }

    // A reachable tile of the view that is no wall.
    std::optional<std::pair<int, int>> OtherThanWall() {
        const int t = Tile();
        const int left = -Editor().RoomLevel->x() / t + 1;
        const int top = -Editor().RoomLevel->y() / t + 1;
        for (int row = top; row < top + Editor().MapVScroll1->height() / t - 2; ++row)
            for (int column = left; column < left + Editor().MapHScroll1->width() / t - 2; ++column)
                if (Level().Layer1[Index(column, row)].Type() != BlockType::Solid && Reachable(column, row))
                    return std::pair{column, row};
        return std::nullopt;
    }

    // A sentinel pixel in the middle of every tile the canvas holds.
    void PlantSentinels() {
        RoomView& view = State().LevelView.View;
        const int t = Tile();
        for (int y = view.Window.Y / t * t + t / 2; y < view.Window.Y + view.Window.Height; y += t)
            for (int x = view.Window.X / t * t + t / 2; x < view.Window.X + view.Window.Width; x += t)
                if (x >= view.Window.X && y >= view.Window.Y)
                    view.RoomLevel.SetPixel(x - view.Window.X, y - view.Window.Y, kSentinel);
    }
    uint32_t CanvasPixel(int column, int row) {
        const RoomView& view = State().LevelView.View;
        return view.RoomLevel.Pixel(column * Tile() + Tile() / 2 - view.Window.X,
                                    row * Tile() + Tile() / 2 - view.Window.Y);
    }

    // Every tile of `changed` shows the room as it now is; tiles two or more away from it keep
    // their sentinels.
    void ExpectOnlyChangedRedrawn(const TileBox& changed) {
        const Bitmap32 whole = DrawRoomPicture(State(), MainWindowDrawOptions(State()));
        const RoomView& view = State().LevelView.View;
        for (int r = changed.Row; r < changed.Row + changed.Rows; ++r)
            for (int col = changed.Column; col < changed.Column + changed.Columns; ++col) {
                const int x = col * Tile() + Tile() / 2;
                const int y = r * Tile() + Tile() / 2;
                EXPECT_EQ(CanvasPixel(col, r), whole.Pixel(x, y)) << "changed tile " << col << "," << r;
            }
        // Tiles two or more away from the changed box were not drawn again.
        int untouched = 0;
        int redrawn = 0;
        const int t = Tile();
        for (int r = view.Window.Y / t + 1; r < (view.Window.Y + view.Window.Height) / t - 1; ++r)
            for (int col = view.Window.X / t + 1; col < (view.Window.X + view.Window.Width) / t - 1; ++col) {
                if (col >= changed.Column - 2 && col < changed.Column + changed.Columns + 2 &&
                    r >= changed.Row - 2 && r < changed.Row + changed.Rows + 2)
                    continue;
                ++(CanvasPixel(col, r) == kSentinel ? untouched : redrawn);
            }
        EXPECT_GT(untouched, 0);
        EXPECT_EQ(redrawn, 0) << "tiles away from the edit were drawn again";
    }

    static TileBox ChangedCells(const LevelData& before, const LevelData& after, int width) {
        TileBox box;
        for (size_t i = 0; i < before.Layer1.size(); ++i)
            if (before.Layer1[i] != after.Layer1[i] || before.BTS[i] != after.BTS[i])
                box.Include(TileBox{static_cast<int>(i) % width, static_cast<int>(i) / width, 1, 1});
        return box;
    }
};

TEST_F(CellRedrawWindowTest, EachEditPathRedrawsTheCellsItChanged) {
    struct Case {
        const char* Name;
        // Readies the edit on the square's top-left tile (column, row); the edit itself follows.
        std::function<void(int column, int row)> Ready;
        std::function<void(int column, int row)> Edit;
    };
    BlockBrushPanel& panel = *Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel");
    const auto slot = [&panel](uint16_t word) { panel.ShowQuickBtsWords({word, 0}); };
    const Case cases[] = {
        {"keys: a hex digit", [this](int column, int row) { MoveTo(column, row); },
         [this](int, int) { Key(Qt::Key_9); }},
        {"keys: the picker's type", [this](int column, int row) { MoveTo(column, row); },
         [this](int, int) { Key(Qt::Key_Equal); }},
        {"keys: an arrow", [this](int column, int row) { MoveTo(column, row); },
         [this](int, int) { Key(Qt::Key_Left); }},
        {"brush: a quick slope slot",
         [this, slot](int column, int row) {
             slot(kSlopeSlot);
             MoveTo(column, row);
         },
         [this](int, int) { Key(Qt::Key_F11); }},
        {"presets: a quick 2 x 2 slot",
         [this, slot](int column, int row) {
             slot(kTwoByTwoSlot);
             MoveTo(column, row);
         },
         [this](int, int) { Key(Qt::Key_F11); }},
        {"default block types: the neighbours of a preset 10",
         [this, slot](int column, int row) {
             slot(kDefaultsSlot);
             MoveTo(column, row);
         },
         [this](int, int) { Key(Qt::Key_F11); }},
        {"canvas editing: a paste",
         [this](int column, int row) {
             // A right click picks a tile that is no wall; the left click pastes it on the wall.
             const std::optional<std::pair<int, int>> other = OtherThanWall();
             ASSERT_TRUE(other);
             Click(Qt::RightButton, other->first, other->second);
             MoveTo(column, row);
         },
         [this](int column, int row) { Click(Qt::LeftButton, column, row); }},
    };
    const std::vector<std::pair<int, int>> pairs = WallPairs();
    ASSERT_GE(pairs.size(), std::size(cases)) << "the view shows enough walls";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Name);
        const auto [column, row] = pairs[i];
        c.Ready(column, row);
        PlantSentinels();
        const LevelData before = Level();
        c.Edit(column, row);

        const TileBox changed = ChangedCells(before, Level(), Width());
        ASSERT_FALSE(changed.Empty()) << "the edit changes the room";
        EXPECT_LE(changed.Column + changed.Columns, column + 2) << "within the cursor's 2 x 2 tiles";
        EXPECT_LE(changed.Row + changed.Rows, row + 2);
        ExpectOnlyChangedRedrawn(changed);
    }
}

// The canvas is a view of the room document: cells written through the document alone, with no
// input to the window, are drawn as the room now is, and nothing away from them is drawn again.
TEST_F(CellRedrawWindowTest, CellsEditedThroughTheDocumentAreDrawnOnTheCanvas) {
    struct Case {
        const char* Name;
        std::function<void(RoomDocument& document, int column, int row)> Edit;
    };
    const Case cases[] = {
        {"one cell's BTS",
         [](RoomDocument& document, int column, int row) {
             document.EditCells([&](LevelData& level, int width) {
                 return WriteRoomCell(level, width, column, row, CellWrite{.Bts = 0x0A});
             });
         }},
        {"one tile's block type",
         [this](RoomDocument& document, int column, int row) {
             LevelTile tile = Level().Layer1[Index(column, row)];
             tile.SetType(BlockType::Air);
             document.EditCells([&](LevelData& level, int width) {
                 return WriteRoomTile(level, width, static_cast<int64_t>(Index(column, row)),
                                      CellWrite{.Layer1 = tile});
             });
         }},
        {"two cells as one edit",
         [](RoomDocument& document, int column, int row) {
             document.EditCells([&](LevelData& level, int width) {
                 TileBox box = WriteRoomCell(level, width, column, row, CellWrite{.Bts = 0x0B});
                 box.Include(WriteRoomCell(level, width, column + 1, row, CellWrite{.Bts = 0x0B}));
                 return box;
             });
         }},
    };
    const std::vector<std::pair<int, int>> pairs = WallPairs();
    ASSERT_GE(pairs.size(), std::size(cases)) << "the view shows enough walls";
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Name);
        const auto [column, row] = pairs[i];
        PlantSentinels();
        const LevelData before = Level();
        cases[i].Edit(State().Document, column, row);
        ProcessEvents();
        const TileBox changed = ChangedCells(before, Level(), Width());
        ASSERT_FALSE(changed.Empty()) << "the edit changes the room";
        ExpectOnlyChangedRedrawn(changed);
    }
}

} // namespace
