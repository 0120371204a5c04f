// The Mode 7 canvas's mouse rules and the custom block table, without windows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>

#include "document/level_view_model.h"
#include "document/mode7_block_table.h"
#include "document/room_document.h"
#include "leveleditor/mode7_canvas.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Counted in tiles. A block is 2 x 2 tiles, so a map side holds 64 blocks and block numbers run
// from 0 to 4095. The same square is reused as the pixel size, since 128 x 128 = 256 tiles x 64
// pixels.
constexpr int kSide = 128;

// A map whose tile at (column, row) is (column + 3 x row) mod 256, so that every block differs.
std::vector<uint8_t> PatternMap() {
    // The four tiles of one block hold v, v+1, v+3 and v+4 (mod 256), which are all different, so
    // a mix-up of its quarters shows.
    std::vector<uint8_t> map(kSide * kSide);
    for (int row = 0; row < kSide; ++row)
        for (int column = 0; column < kSide; ++column)
            map[static_cast<size_t>(row * kSide + column)] = static_cast<uint8_t>((column + 3 * row) & 0xFF);
    return map;
}

// --- The canvas

TEST(Mode7Canvas, APressActsOnTheBlockUnderTheCursorBox) {
    // With 24-pixel blocks the box at (48, 72) is column 2, row 3, and 3 x 64 + 2 gives block 194.
    const Mode7PressAction paint = Mode7CanvasPress(kMode7ButtonLeft, false, 48, 72, 24);
    EXPECT_EQ(paint.What, Mode7PressAction::Paint);
    EXPECT_EQ(paint.CursorTileIndex, 194);
    // Block 4095 is the bottom-right square.
    EXPECT_EQ(Mode7CanvasPress(kMode7ButtonRight, false, 63 * 32, 63 * 32, 32).CursorTileIndex, 4095);
    EXPECT_EQ(Mode7CanvasPress(kMode7ButtonRight, false, 0, 0, 32).What, Mode7PressAction::Pick);

    // The pan start is kept in blocks, not pixels: 48 / 24 = 2 and 72 / 24 = 3.
    const Mode7PressAction pan = Mode7CanvasPress(kMode7ButtonLeft, true, 48, 72, 24);
    EXPECT_EQ(pan.What, Mode7PressAction::PanStart);
    EXPECT_EQ(pan.PanStartX, 2);
    EXPECT_EQ(pan.PanStartY, 3);
    EXPECT_EQ(Mode7CanvasPress(kMode7ButtonMiddle, false, 48, 72, 24).What, Mode7PressAction::PanStart);
    // The right button with Space still picks.
    EXPECT_EQ(Mode7CanvasPress(kMode7ButtonRight, true, 48, 72, 24).What, Mode7PressAction::Pick);
}

TEST(Mode7Canvas, MovesByButtonSum) {
    struct Case {
        // A sum of held buttons: 1 left, 2 right, 4 middle. Two or more at once give None, and
        // Space changes the left button from painting to panning but leaves the right one alone.
        int button;
        bool space;
        Mode7MoveAction::Kind what;
        bool paint;
    };
    const Case cases[] = {
        {0, false, Mode7MoveAction::MoveCursor, false}, {1, false, Mode7MoveAction::MoveCursor, true},
        {2, false, Mode7MoveAction::MoveCursor, false}, {2, true, Mode7MoveAction::MoveCursor, false},
        {4, false, Mode7MoveAction::Pan, false},        {1, true, Mode7MoveAction::Pan, false},
        {3, false, Mode7MoveAction::None, false},       {5, false, Mode7MoveAction::None, false},
        {6, false, Mode7MoveAction::None, false},       {7, false, Mode7MoveAction::None, false},
    };
    for (const Case& c : cases) {
        // Names the failing row in one number: 21 is the right button with Space.
        SCOPED_TRACE(c.button * 10 + c.space);
        // The pointer at (50, 80) rounds down to the block corner (48, 72). That corner is
        // expected for Pan and None as well, not just for MoveCursor.
        const Mode7MoveAction action = Mode7CanvasMove(c.button, c.space, 50, 80, 24, 64 * 24, 64 * 24);
        EXPECT_EQ(action.What, c.what);
        EXPECT_EQ(action.Paint, c.paint);
        EXPECT_EQ(action.CursorLeft, 48);
        EXPECT_EQ(action.CursorTop, 72);
    }
}

TEST(Mode7Canvas, TheLastPixelRowAndColumnMoveTheCursorAndTheWidthDoesNot) {
    // 64 blocks of 16 pixels are 1024 pixels, so the last valid coordinate is 1023, and 1023 / 16
    // = 63.
    const int side = 64 * 16;
    const Mode7MoveAction last = Mode7CanvasMove(0, false, side - 1, side - 1, 16, side, side);
    EXPECT_EQ(last.What, Mode7MoveAction::MoveCursor);
    EXPECT_EQ(last.CursorLeft, 63 * 16);
    EXPECT_EQ(last.CursorTop, 63 * 16);
    EXPECT_EQ(Mode7CanvasMove(0, false, side, 10, 16, side, side).What, Mode7MoveAction::None);
    EXPECT_EQ(Mode7CanvasMove(0, false, 10, side, 16, side, side).What, Mode7MoveAction::None);
    // Integer division would turn -1 / 16 into block 0, so a negative position has to be refused
    // by its sign and not by the block it gives.
    EXPECT_EQ(Mode7CanvasMove(0, false, -1, 10, 16, side, side).What, Mode7MoveAction::None);
}

TEST(Mode7Canvas, APanMovesOneBlockPerAxisAndStopsAtTheLimits) {
    // The fields are value, minimum and maximum.
    const Mode7ScrollBar h{5, 0, 10};
    const Mode7ScrollBar v{5, 0, 10};
    // Two blocks right of and below the start block: one block each.
    Mode7PanValues step = Mode7PanStep(7, 7, 5, 5, h, v);
    // The scroll value moves against the pointer, so the picture follows the hand. The distance of
    // 7 - 5 = 2 blocks sets only the direction; the step stays 1.
    EXPECT_EQ(step.H, 4);
    EXPECT_EQ(step.V, 4);
    step = Mode7PanStep(3, 5, 5, 5, h, v);
    // The pointer is left of the start column, so H rises to 6, while an unchanged row leaves V at
    // 5.
    EXPECT_EQ(step.H, 6);
    EXPECT_EQ(step.V, 5);
    // At Min (or Max) nothing moves.
    step = Mode7PanStep(7, 7, 5, 5, {0, 0, 10}, {0, 0, 10});
    EXPECT_EQ(step.H, 0);
    EXPECT_EQ(step.V, 0);
    // Moving left and up asks for 11 on both bars, which the maximum holds at 10.
    step = Mode7PanStep(1, 1, 5, 5, {10, 0, 10}, {10, 0, 10});
    EXPECT_EQ(step.H, 10);
    EXPECT_EQ(step.V, 10);
}

TEST(Mode7Canvas, OnlyALeftReleaseWithoutSpaceEndsAStroke) {
    EXPECT_TRUE(Mode7ReleaseEndsStroke(kMode7ButtonLeft, false));
    EXPECT_FALSE(Mode7ReleaseEndsStroke(kMode7ButtonLeft, true));
    EXPECT_FALSE(Mode7ReleaseEndsStroke(kMode7ButtonRight, false));
    EXPECT_FALSE(Mode7ReleaseEndsStroke(kMode7ButtonMiddle, false));
}

// Painting goes through the real table and offset and changes only the four tiles it draws.
TEST(Mode7Canvas, PaintingWritesTheChosenBlockAndReturnsItsRectangle) {
    LevelViewState view;
    view.Tileset.IsMode7Room = true;
    view.Tileset.Mode7Map = PatternMap();
    view.Tileset.Mode7Pixels.assign(kSide * kSide, 0);
    view.Tileset.DisplayPalette.assign(129, 0x00102030);
    // Reading the graphics also resets the block table to $FF, which is why the first paint below
    // writes 0xFF without the table being filled here.
    ReadMode7Graphics(view, view.Tileset.Mode7Map, view.Tileset.Mode7Pixels, 24);
    const std::vector<uint8_t> before = view.Tileset.Mode7Map;
    RoomDocument document;
    document.ReadMode7Map(view.Tileset.Mode7Map);
    // The document is captured by reference and its map copied on each call, so every check sees
    // the paints made up to then.
    const auto map = [&document] {
        return std::vector<uint8_t>(document.Mode7Map().begin(), document.Mode7Map().end());
    };

    // Block 194 is column 2, row 3. Doubled into tiles that is column 4, row 6, with a width and
    // height of 2.
    EXPECT_EQ(PaintMode7Block(document, view, 194), (TileBox{4, 6, 2, 2}));
    std::vector<uint8_t> expected = before;
    for (const auto& [column, row] : {std::pair{4, 6}, {5, 6}, {4, 7}, {5, 7}})
        expected[static_cast<size_t>(row * kSide + column)] = 0xFF;
    EXPECT_EQ(map(), expected);

    // Offsets count bytes, four to a block, so 8 is the start of table block 2. Bytes 8 to 11 land
    // top-left, top-right, bottom-left and bottom-right.
    view.Mode7Table.ChosenOffset = 8;
    view.Mode7Table.Bytes[8] = 1;
    view.Mode7Table.Bytes[9] = 2;
    view.Mode7Table.Bytes[10] = 3;
    view.Mode7Table.Bytes[11] = 4;
    EXPECT_EQ(PaintMode7Block(document, view, 4095), (TileBox{126, 126, 2, 2}));
    EXPECT_EQ(map()[126 * kSide + 126], 1);
    EXPECT_EQ(map()[126 * kSide + 127], 2);
    EXPECT_EQ(map()[127 * kSide + 126], 3);
    EXPECT_EQ(map()[127 * kSide + 127], 4);
}

// --- The block table

TEST(Mode7BlockTable, ReadingGraphicsResetsTheTableAndDrawsItAsReset) {
    LevelViewState view;
    view.Tileset.IsMode7Room = true;
    view.Tileset.Mode7Map = PatternMap();
    view.Tileset.DisplayPalette.assign(129, 0);
    // Each entry gets its own colour, so a pixel drawn with the wrong index cannot pass; entry 9
    // is 0x09121B.
    for (int i = 0; i < 128; ++i)
        view.Tileset.DisplayPalette[static_cast<size_t>(i)] = static_cast<uint32_t>(i * 0x010203);
    // The table, offset and priority choice start away from their reset values, otherwise the
    // checks below would pass without any reset.
    view.Mode7Table.Bytes.fill(7);
    view.Mode7Table.ChosenOffset = 100;
    view.Mode7PriorityChoice = true;
    // Tile 255's pixels are colour 9, all others colour 0.
    std::vector<uint8_t> pixels(kSide * kSide, 0);
    // Pixels are stored tile after tile, 64 bytes each, so tile 255 fills the last 64 bytes, from
    // 16320 on.
    std::fill(pixels.begin() + 255 * 64, pixels.end(), uint8_t{9});
    ReadMode7Graphics(view, view.Tileset.Mode7Map, pixels, 16);

    EXPECT_TRUE(std::all_of(view.Mode7Table.Bytes.begin(), view.Mode7Table.Bytes.end(),
                            [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(view.Mode7Table.ChosenOffset, 0);
    // No value means that the user has not set the box, which is different from having cleared it.
    EXPECT_FALSE(view.Mode7PriorityChoice.has_value());
    // The pictures hold opaque pixels, so the palette colour gains a full alpha byte: 0xFF09121B.
    const uint32_t tile255 = 0xFF000000u | view.Tileset.DisplayPalette[9];
    EXPECT_EQ(view.Mode7PreviewPicture.Pixel(0, 0), tile255);
    EXPECT_EQ(view.Mode7PreviewPicture.Pixel(95, 95), tile255);
    // The far corner of the table picture: 16 columns by 8 rows of 16-pixel blocks make 256 x 128
    // pixels, for 128 blocks of 4 bytes.
    EXPECT_EQ(view.Mode7TablePicture.Pixel(255, 127), tile255);
    for (const std::string& caption : Mode7QuarterCaptions(view.Mode7Table))
        EXPECT_EQ(caption, "FF");
}

TEST(Mode7BlockTable, ChoosingADropAndAPick) {
    Mode7BlockTable table;
    // The count wraps after 255, so byte i holds i mod 256 and the captions of block 17 read as
    // its own offsets in hex, 68 being $44.
    std::iota(table.Bytes.begin(), table.Bytes.end(), uint8_t{0});

    // Second row, second column: block 17.
    Mode7TableChoice choice = ChooseMode7Block(table, 1, 20, 20);
    ASSERT_EQ(choice.ChosenBlock, 17);
    EXPECT_EQ(table.ChosenOffset, 68);
    EXPECT_EQ(Mode7QuarterCaptions(table), (std::array<std::string, 4>{"44", "45", "46", "47"}));
    // Without a button, with the middle button or with two, only the frame moves.
    for (int button : {0, 4, 3}) {
        // A position outside the table is held to the last column and row: 15 x 16 = 240 and 7 x
        // 16 = 112.
        choice = ChooseMode7Block(table, button, 300, 200);
        EXPECT_FALSE(choice.ChosenBlock);
        EXPECT_EQ(choice.FrameLeft, 240);
        EXPECT_EQ(choice.FrameTop, 112);
        EXPECT_EQ(table.ChosenOffset, 68);
    }
    // The right button chooses too. Row 7, column 15 is block 127, whose offset 127 x 4 = 508
    // leaves exactly the last four bytes.
    EXPECT_EQ(ChooseMode7Block(table, 2, 255, 127).ChosenBlock, 127);
    EXPECT_EQ(table.ChosenOffset, 508);

    table.ChosenOffset = 68;
    // The result is the quarter that was hit. (60, 10) is top-right, quarter 1, so the tile goes
    // to byte 68 + 1 = 69.
    EXPECT_EQ(DropOnMode7Preview(table, 26, 60, 10), 1);
    EXPECT_EQ(table.Bytes[69], 26);
    EXPECT_EQ(Mode7QuarterCaptions(table)[1], "1A");
    EXPECT_EQ(DropOnMode7Preview(table, 27, 97, 97), 3);
    EXPECT_EQ(table.Bytes[71], 27);
    // A tile number that does not fit a byte is ignored.
    const auto before = table.Bytes;
    // Cut down to a byte, 256 would become 0 and -1 would become 255, both real tiles, so the
    // range must be checked before the number is narrowed.
    EXPECT_FALSE(DropOnMode7Preview(table, 256, 10, 10));
    EXPECT_FALSE(DropOnMode7Preview(table, -1, 10, 10));
    EXPECT_EQ(table.Bytes, before);

    // A pick copies the map's block into the chosen block, quarters in order.
    const std::vector<uint8_t> map = PatternMap();
    ASSERT_TRUE(PickMode7Block(table, map, 65)); // columns 2-3, rows 2-3
    // Block 65 is column 1, row 1, so its first tile is at (2, 2) and holds 2 + 3 x 2 = 8; the
    // other three are 9, 11 and 12.
    EXPECT_EQ(table.Bytes[68], map[2 * kSide + 2]);
    EXPECT_EQ(table.Bytes[69], map[2 * kSide + 3]);
    EXPECT_EQ(table.Bytes[70], map[3 * kSide + 2]);
    EXPECT_EQ(table.Bytes[71], map[3 * kSide + 3]);
    EXPECT_FALSE(PickMode7Block(table, map, 4096));
    // Even block 0 needs tiles 128 and 129 from the second row, which a 100-byte map does not
    // have.
    EXPECT_FALSE(PickMode7Block(table, std::vector<uint8_t>(100), 0));
}

TEST(Mode7BlockTable, ADropBeforeAnyChoiceChangesBlockZero) {
    Mode7BlockTable table;
    // A new table has offset 0, and (0, 50) is in the bottom-left quarter, so byte 2 changes.
    ASSERT_EQ(DropOnMode7Preview(table, 5, 0, 50), 2);
    EXPECT_EQ(table.Bytes[2], 5);
}

TEST(Mode7BlockTable, PriorityStartsCheckedOnlyWhenEveryPixelHasBit7) {
    EXPECT_TRUE(Mode7PriorityOfPixels(std::vector<uint8_t>(64, 0x80)));
    std::vector<uint8_t> some(64, 0x81);
    // One pixel of the 64 without bit 7 is enough for a false answer.
    some[63] = 0x01;
    EXPECT_FALSE(Mode7PriorityOfPixels(some));
    // An "every pixel" test is true for an empty list unless that case is handled, and here it
    // must be false.
    EXPECT_FALSE(Mode7PriorityOfPixels({}));
}

// --- .KoTT files

class KoTTFiles : public testing::Test {
  protected:
    // The process number keeps test runs that overlap apart. Tests in one process share the name,
    // so each one must remove the folder when it ends.
    fs::path folder_ = fs::temp_directory_path() / ("kott-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(folder_); }
    void TearDown() override { fs::remove_all(folder_); }
    void Write(const fs::path& path, size_t bytes) {
        std::ofstream out(path, std::ios::binary);
        out << std::string(bytes, '\x11');
    }
};

TEST_F(KoTTFiles, SaveThenLoadGivesTheSameBytesAndKeepsTheChosenBlock) {
    Mode7BlockTable table;
    std::iota(table.Bytes.begin(), table.Bytes.end(), uint8_t{3});
    // The ending is added only to a name that has none.
    const fs::path path = KoTTFileName(folder_ / "mine");
    EXPECT_EQ(path.filename(), "mine.KoTT");
    EXPECT_EQ(KoTTFileName(folder_ / "mine.bin").filename(), "mine.bin");
    ASSERT_TRUE(SaveKoTT(table, path).ok);
    const std::vector<uint8_t> file = ReadFile(path);
    // The file is the bare 512 table bytes, with no header and no chosen offset, so loading has no
    // offset to restore.
    EXPECT_EQ(file, std::vector<uint8_t>(table.Bytes.begin(), table.Bytes.end()));
    EXPECT_FALSE(fs::exists(path.string() + ".tmp"));

    Mode7BlockTable loaded;
    loaded.ChosenOffset = 40;
    ASSERT_TRUE(LoadKoTT(loaded, path).ok);
    EXPECT_EQ(loaded.Bytes, table.Bytes);
    EXPECT_EQ(loaded.ChosenOffset, 40);

    // A longer file gives its first 512 bytes.
    Write(folder_ / "long.KoTT", 600);
    ASSERT_TRUE(LoadKoTT(loaded, folder_ / "long.KoTT").ok);
    // Byte 511 held (3 + 511) mod 256 = 2 before this load, so 0x11 shows that the table was
    // replaced up to its end.
    EXPECT_EQ(loaded.Bytes[511], 0x11);
}

TEST_F(KoTTFiles, AShortOrMissingFileIsRefusedAndTheTableStays) {
    Mode7BlockTable table;
    table.Bytes[0] = 9;
    const auto before = table.Bytes;
    Write(folder_ / "short.KoTT", 300);
    const WriteStatus shortFile = LoadKoTT(table, folder_ / "short.KoTT");
    EXPECT_FALSE(shortFile.ok);
    EXPECT_NE(shortFile.message.find("300"), std::string::npos) << shortFile.message;
    EXPECT_FALSE(LoadKoTT(table, folder_ / "none.KoTT").ok);
    // A path that exists but is a folder must fail like a missing file.
    EXPECT_FALSE(LoadKoTT(table, folder_).ok);
    // One comparison covers all three refused loads: none may write part of a file into the table
    // before failing.
    EXPECT_EQ(table.Bytes, before);
    // A save into a folder that does not exist fails and leaves nothing behind.
    EXPECT_FALSE(SaveKoTT(table, folder_ / "missing" / "t.KoTT").ok);
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

} // namespace
