// The Mode 7 canvas and the tile table's Mode 7 page driven through the real program: the sample
// ROM opened through the menu, its Mode 7 room chosen from the list, the Mode 7 view switched on,
// mouse events sent to the canvas, the sheet, the table and the preview, and the map, the table,
// the undo ring and the saved ROM checked afterwards.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <filesystem>
#include <fstream>

#include "core/app_paths.h"
#include "core/key_state.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/codec.h"
#include "room/tileset_table.h"
#include "support/held_drags.h"
#include "support/main_window_driver.h"
#include "support/profile_reads.h"
#include "support/program_fixture.h"
#include "support/same_bytes.h"
#include "support/sample_rom_mode7.h"
#include "support/sample_rom_tilesets.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMapSide = 128;
constexpr uint8_t kSampleTile1A = 0x1A; // the sample map's tile at columns 80-87, rows 8-15

class Mode7WindowTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc", .beforeOpen = [this] { Editor().BTSTimer.Stop(); }});
        ChooseMode7Room();
        Drive(Main()).Find<QAction>("mnuEnableMode7")->trigger();
        ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuEnableMode7")->isChecked());
        ASSERT_TRUE(State().LevelView.Mode7.Mode7Shown);
    }
    void TearDown() override {
        Table().SetMode7DragController(nullptr);
        SampleProgramTest::TearDown();
    }

    void ChooseMode7Room() {
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ChooseListedRoom(kSampleMode7RoomPc);
        ASSERT_TRUE(State().LevelView.Tileset.IsMode7Room);
        State().Housekeeping.IgnoreNextClick = false;
    }

    TileTable& Table() { return Windows().TileTableWindow(); }
    std::vector<uint8_t> Map() {
        const std::span<const uint8_t> map = State().Document.Mode7Map();
        return {map.begin(), map.end()};
    }
    Mode7BlockTable& Blocks() { return State().LevelView.Mode7Table; }
    int T() { return State().Geometry.TileSize; }
    uint8_t MapAt(int column, int row) { return Map()[static_cast<size_t>(row * kMapSide + column)]; }
    std::string Captions() {
        std::string text;
        for (QLabel* caption : Table().TileTable8x8)
            text += caption->text().toStdString() + " ";
        return text;
    }

    void Send(QWidget& target, QEvent::Type type, QPoint at, Qt::MouseButton button,
              Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), target.mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&target, &event);
    }
    // The middle of block (column, row) of the canvas.
    QPoint Block(int column, int row) { return {column * T() + T() / 2, row * T() + T() / 2}; }
    void Hover(QPoint at) { Send(*Editor().Mode7Level, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void Press(QPoint at, Qt::MouseButton button) {
        Send(*Editor().Mode7Level, QEvent::MouseButtonPress, at, button, button);
    }
    void Drag(QPoint at, Qt::MouseButtons buttons) {
        Send(*Editor().Mode7Level, QEvent::MouseMove, at, Qt::NoButton, buttons);
    }
    void Release(QPoint at, Qt::MouseButton button) {
        Send(*Editor().Mode7Level, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
    }
    void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        Hover(at);
        Press(at, button);
        Release(at, button);
    }
    void Key(int qtKey, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, qtKey, modifiers);
        QApplication::sendEvent(Editor().Mode7Level, &event);
    }
    // A tile of the sheet dragged onto the preview at (x, y) (inside its border).
    void DragTileToPreview(int tile, int x, int y) {
        HeldBlockBrushDrag drag;
        Table().SetMode7DragController(&drag);
        QWidget& sheet = *Table().Mode7Picture;
        const QPoint on((tile % 16) * 16 + 3, (tile / 16) * 16 + 3);
        Send(sheet, QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
        Send(sheet, QEvent::MouseButtonPress, on, Qt::LeftButton, Qt::LeftButton);
        ASSERT_TRUE(drag.Holding());
        EXPECT_TRUE(drag.DropOn(*Table().Mode7TilePreview, QPoint(x + 1, y + 1)));
        Table().SetMode7DragController(nullptr);
    }
    void ChooseTableBlock(int block) {
        const QPoint at((block % 16) * 16 + 5, (block / 16) * 16 + 5);
        Send(*Table().Mode7Table, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }

    static std::vector<uint8_t> SampleMode7Map() {
        const std::vector<uint8_t> block = SampleTilesetGraphics(kSampleMode7Tileset);
        std::vector<uint8_t> map(kMapSide * kMapSide);
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = block[2 * i];
        return map;
    }
    // The Mode 7 tileset's graphics block as the ROM file holds it.
    std::vector<uint8_t> SavedMode7Block() {
        const std::vector<uint8_t> file = ReadFile(romPath_);
        const auto image =
            std::span<const uint8_t>(file).subspan(static_cast<size_t>(State().Rom.RomBase - 1));
        const int32_t pc = ReadTilesetTable(State().Rom).GraphicsOffset(kSampleMode7Tileset + 1);
        return DecompressToVector(image, static_cast<size_t>(pc));
    }
};

TEST_F(Mode7WindowTest, TheViewShowsTheMode7PageWithTheTableReset) {
    EXPECT_FALSE(Editor().Mode7Level->isHidden());
    EXPECT_TRUE(Table().NormalTiles->isHidden());
    EXPECT_TRUE(Table().PictureVScroll->isHidden());
    EXPECT_FALSE(Table().Mode7Tiles->isHidden());
    EXPECT_TRUE(
        std::all_of(Blocks().Bytes.begin(), Blocks().Bytes.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(Tag(*Table().Mode7TilePreview), "0");
    EXPECT_EQ(Captions(), "FF FF FF FF ");
    // The sample's pixels have bit 7 on some bytes only.
    EXPECT_FALSE(Table().Mode7Priority->isChecked());

    // A paint with the reset table puts tile $FF into the four tiles of the block.
    Click(Block(3, 2));
    EXPECT_EQ(State().Document.CursorTile(), kNoCursorTile) << "a Mode 7 block is no cell of the room";
    for (const auto& [c, r] : {std::pair{6, 4}, {7, 4}, {6, 5}, {7, 5}})
        EXPECT_EQ(MapAt(c, r), 0xFF);

    // Leaving the Mode 7 view gives the block sheet back.
    Drive(Main()).Find<QAction>("mnuEnableMode7")->trigger();
    EXPECT_FALSE(Table().NormalTiles->isHidden());
    EXPECT_FALSE(Table().PictureVScroll->isHidden());
    EXPECT_TRUE(Table().Mode7Tiles->isHidden());
}

TEST_F(Mode7WindowTest, ChoosingDroppingAndPaintingIsOneUndoStep) {
    const std::vector<uint8_t> loaded = Map();
    ChooseTableBlock(17);
    EXPECT_EQ(Tag(*Table().Mode7TilePreview), "68");
    DragTileToPreview(0x1A, 60, 10);
    DragTileToPreview(0x2B, 97, 97);
    EXPECT_EQ(Captions(), "FF 1A FF 2B ");
    EXPECT_EQ(Blocks().Bytes[69], 0x1A);
    EXPECT_EQ(Blocks().Bytes[71], 0x2B);
    // Moving over the table without a button moves its frame only.
    Send(*Table().Mode7Table, QEvent::MouseMove, QPoint(100, 100), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Tag(*Table().Mode7TilePreview), "68");
    EXPECT_EQ(Table().Target[2]->pos(), QPoint(97, 97));

    const int undoBefore = State().Document.Mode7Undo().Mode7UndoIndex;
    // One stroke over two blocks, passing the first twice.
    Hover(Block(1, 1));
    Press(Block(1, 1), Qt::LeftButton);
    Drag(Block(2, 1), Qt::LeftButton);
    Drag(Block(2, 1) + QPoint(1, 0), Qt::LeftButton);
    Release(Block(2, 1), Qt::LeftButton);
    EXPECT_EQ(State().Document.Mode7Undo().Mode7UndoIndex, undoBefore + 1);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    std::vector<uint8_t> painted = loaded;
    for (int block : {1, 2}) {
        painted[static_cast<size_t>(2 * kMapSide + 2 * block)] = 0xFF;
        painted[static_cast<size_t>(2 * kMapSide + 2 * block + 1)] = 0x1A;
        painted[static_cast<size_t>(3 * kMapSide + 2 * block)] = 0xFF;
        painted[static_cast<size_t>(3 * kMapSide + 2 * block + 1)] = 0x2B;
    }
    EXPECT_EQ(Map(), painted);

    // Ctrl+Z on the canvas restores the map exactly; Ctrl+Y applies the stroke again.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Map(), loaded);
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Map(), painted);
}

// The sample's graphics block has no room to spare: a block of one tile painted at the top-left
// corner compresses to the same size, so the save needs no question.
TEST_F(Mode7WindowTest, APaintedBlockIsSavedAndIsThereAfterReopening) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Click(Block(40, 4), Qt::RightButton); // the sample's tile $1A
    Click(Block(0, 0));
    std::vector<uint8_t> painted = SampleMode7Map();
    for (const auto& [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}})
        painted[static_cast<size_t>(r * kMapSide + c)] = kSampleTile1A;
    ASSERT_EQ(Map(), painted);

    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    EXPECT_TRUE(alerts_->Asked.empty());
    const std::vector<uint8_t> block = SavedMode7Block();
    ASSERT_EQ(block.size(), 0x8000u);
    const std::vector<uint8_t> original = SampleTilesetGraphics(kSampleMode7Tileset);
    for (size_t i = 0; i < 0x4000; ++i) {
        ASSERT_EQ(block[2 * i], painted[i]) << i;
        ASSERT_EQ(block[2 * i + 1], original[2 * i + 1]) << "the pixels keep their bit 7, " << i;
    }
    // Nothing but the graphics block changed.
    const std::vector<uint8_t> after = ReadFile(romPath_);
    const int64_t graphics =
        State().Rom.FileOffset(ReadTilesetTable(State().Rom).GraphicsOffset(kSampleMode7Tileset + 1));
    const auto space = static_cast<int64_t>(CompressBlock(SampleTilesetGraphics(kSampleMode7Tileset)).size());
    ASSERT_TRUE(SameBytesOutside(before, after, {{graphics, graphics + space}}));

    // Opened again, the room's map holds the tiles.
    OpenThroughMenu(romPath_);
    ChooseMode7Room();
    EXPECT_EQ(Map(), painted);
}

TEST_F(Mode7WindowTest, ARightPressCopiesTheMapBlockIntoTheChosenBlock) {
    const std::vector<uint8_t> loaded = Map();
    const int undoBefore = State().Document.Mode7Undo().Mode7UndoIndex;
    ChooseTableBlock(5);
    // Block 296: columns 80-81, rows 8-9, tile $1A in the sample.
    Hover(Block(40, 4));
    Press(Block(40, 4), Qt::RightButton);
    EXPECT_EQ(Captions(), "1A 1A 1A 1A ");
    for (int q = 0; q < 4; ++q)
        EXPECT_EQ(Blocks().Bytes[20 + q], kSampleTile1A);
    // A right-button move copies nothing more; the map and the ring are unchanged.
    Drag(Block(2, 0), Qt::RightButton);
    Release(Block(2, 0), Qt::RightButton);
    EXPECT_EQ(Captions(), "1A 1A 1A 1A ");
    EXPECT_EQ(Map(), loaded);
    EXPECT_EQ(State().Document.Mode7Undo().Mode7UndoIndex, undoBefore);
    // The preview and the table cell show the tile.
    const Bitmap32& sheet = State().LevelView.Mode7Picture;
    const uint32_t tile1A = sheet.Pixel((0x1A & 15) * 16, 0x1A & 0xF0);
    EXPECT_EQ(State().LevelView.Mode7PreviewPicture.Pixel(0, 0), tile1A);
    EXPECT_EQ(State().LevelView.Mode7TablePicture.Pixel(5 * 16, 0), tile1A);

    // A left click elsewhere paints them; left and right together do nothing.
    Click(Block(0, 0));
    EXPECT_EQ(MapAt(0, 0), kSampleTile1A);
    EXPECT_EQ(MapAt(1, 1), kSampleTile1A);
    Drag(Block(0, 10), Qt::LeftButton | Qt::RightButton);
    EXPECT_EQ(MapAt(0, 20), loaded[20 * kMapSide]);
}

TEST_F(Mode7WindowTest, AMiddleDragPansOneBlockPerMoveAndNeverPaints) {
    QScrollBar& h = *Editor().MapHScroll1;
    ASSERT_GT(h.maximum(), 10);
    h.setValue(10);
    const std::vector<uint8_t> loaded = Map();
    const int undoBefore = State().Document.Mode7Undo().Mode7UndoIndex;
    Hover(Block(20, 5));
    Press(Block(20, 5), Qt::MiddleButton);
    Drag(Block(22, 5), Qt::MiddleButton);
    EXPECT_EQ(h.value(), 9);
    Drag(Block(22, 5), Qt::MiddleButton);
    EXPECT_EQ(h.value(), 8);
    Release(Block(22, 5), Qt::MiddleButton);
    EXPECT_EQ(Map(), loaded);
    EXPECT_EQ(State().Document.Mode7Undo().Mode7UndoIndex, undoBefore);
    EXPECT_EQ(Editor().Mode7Level->x(), -8 * T());

    // At Min nothing moves.
    h.setValue(0);
    Press(Block(20, 5), Qt::MiddleButton);
    Drag(Block(22, 5), Qt::MiddleButton);
    EXPECT_EQ(h.value(), 0);
    Release(Block(22, 5), Qt::MiddleButton);
}

TEST_F(Mode7WindowTest, SpaceReleasedMidDragTurnsTheRestIntoPainting) {
    const int undoBefore = State().Document.Mode7Undo().Mode7UndoIndex;
    State().Keys.KeyPressed(vk::Space);
    Hover(Block(1, 1));
    Press(Block(1, 1), Qt::LeftButton);
    Drag(Block(2, 1), Qt::LeftButton);
    EXPECT_EQ(MapAt(4, 2), SampleTilesetGraphics(kSampleMode7Tileset)[2 * (2 * kMapSide + 4)]);
    State().Keys.KeyReleased(vk::Space);
    Drag(Block(3, 1), Qt::LeftButton);
    EXPECT_EQ(MapAt(6, 2), 0xFF);
    Release(Block(3, 1), Qt::LeftButton);
    EXPECT_EQ(State().Document.Mode7Undo().Mode7UndoIndex, undoBefore + 1);

    // A left release with Space held adds no step.
    State().Keys.KeyPressed(vk::Space);
    Press(Block(5, 5), Qt::LeftButton);
    Release(Block(5, 5), Qt::LeftButton);
    State().Keys.KeyReleased(vk::Space);
    EXPECT_EQ(State().Document.Mode7Undo().Mode7UndoIndex, undoBefore + 1);
}

TEST_F(Mode7WindowTest, AForeignDropOnThePreviewIsIgnored) {
    State().LevelView.HoverIndex = 0x33;
    HeldBlockBrushDrag drag;
    auto data = std::make_unique<QMimeData>();
    data->setData(kBlockBrushMimeType, "Slopes1");
    drag.StartDrag(*Table().Mode7Picture, std::move(data), QPixmap());
    drag.DropOn(*Table().Mode7TilePreview, QPoint(10, 10));
    EXPECT_EQ(Blocks().Bytes[0], 0xFF);
    EXPECT_EQ(Captions(), "FF FF FF FF ");
}

TEST_F(Mode7WindowTest, TablesAreSavedAndLoadedThroughTheMenusFolder) {
    ChooseTableBlock(17);
    DragTileToPreview(0x44, 10, 10);
    const auto table = Blocks().Bytes;
    const fs::path menus = FilesPath("Menus/");
    fs::create_directories(menus);
    dialogs_->Answer = FileDialogChoice{QString::fromStdString((menus / "mine").string()), 0};
    Table().cmdSaveLoadM7Table[0]->click();
    ASSERT_FALSE(dialogs_->Requests.empty());
    EXPECT_EQ(fs::path(dialogs_->Requests.back().folder.toStdString()), menus);
    EXPECT_EQ(ReadFile(menus / "mine.KoTT"), std::vector<uint8_t>(table.begin(), table.end()));

    // A table loaded over another keeps the chosen block and its preview.
    Blocks().Bytes.fill(0);
    ChooseTableBlock(3);
    dialogs_->Answer = FileDialogChoice{QString::fromStdString((menus / "mine.KoTT").string()), 0};
    Table().cmdSaveLoadM7Table[1]->click();
    EXPECT_EQ(Blocks().Bytes, table);
    EXPECT_EQ(Tag(*Table().Mode7TilePreview), "12");
    EXPECT_EQ(Captions(), "00 00 00 00 ");

    // A 300-byte file is refused with a message; the table stays.
    {
        std::ofstream out(menus / "short.KoTT", std::ios::binary);
        out << std::string(300, '\x01');
    }
    dialogs_->Answer = FileDialogChoice{QString::fromStdString((menus / "short.KoTT").string()), 0};
    Table().cmdSaveLoadM7Table[1]->click();
    EXPECT_EQ(Blocks().Bytes, table);
    EXPECT_TRUE(Table().windowTitle().contains("300"));
}

// The priority box: set by the user, Save Room sets or clears bit 7 of every pixel byte; left
// alone, a save with no edit leaves the whole ROM file as it was.
TEST_F(Mode7WindowTest, ThePriorityBoxChangesThePixelsOnlyWhenTheUserSetsIt) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    EXPECT_EQ(ReadFile(romPath_), before);

    Table().Mode7Priority->click();
    ASSERT_TRUE(Table().Mode7Priority->isChecked());
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    std::vector<uint8_t> block = SavedMode7Block();
    ASSERT_EQ(block.size(), 0x8000u);
    for (size_t i = 0; i < 0x4000; ++i)
        ASSERT_NE(block[2 * i + 1] & 0x80, 0) << i;

    Table().Mode7Priority->click();
    ASSERT_FALSE(Table().Mode7Priority->isChecked());
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    block = SavedMode7Block();
    ASSERT_EQ(block.size(), 0x8000u);
    for (size_t i = 0; i < 0x4000; ++i)
        ASSERT_EQ(block[2 * i + 1] & 0x80, 0) << i;
}

} // namespace
