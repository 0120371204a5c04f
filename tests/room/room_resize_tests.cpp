/*
 * Checks that resizing a room re-lays its tile arrays without moving any kept tile to another
 * column or row. Rooms are filled with values computed from their position, resized, and compared
 * cell by cell with the same formulas, so no second copy of the old arrays is needed. Sizes are
 * counted in screens of 16 by 16 tiles, and both layers and the BTS bytes must stay the same
 * length. Other tests cover a resize to the same size, refused sizes, the fifty-screen limit and
 * arrays shorter than the header's size.
 */
#include <gtest/gtest.h>

#include "room/room_resize.h"

namespace {

// A room whose every cell names its own column and row, so a moved cell shows where it came from.
LevelTile Layer1At(int column, int row) {
    // The column takes the low six bits and the row the bits above: column 5, row 3 gives 0x40C5.
    // The widest room built here has 48 columns, so the column never runs into the row.
    return LevelTile{static_cast<uint16_t>(0x4000 | row << 6 | column)};
}
LevelTile Layer2At(int column, int row) {
    // A different high bit from layer 1, so a cell copied from the wrong layer fails the
    // comparison.
    return LevelTile{static_cast<uint16_t>(0x8000 | row << 6 | column)};
}
uint8_t BtsAt(int column, int row) {
    // The sum is cut to a byte and can repeat, as (3,0) and (0,5) both give 16, but neighbours
    // differ by 5 or 3, so a shift of one cell shows.
    return static_cast<uint8_t>(column * 5 + row * 3 + 1);
}

LevelData NamedRoom(RoomSizeScreens size, bool layer2) {
    const int columns = size.Width * kTilesPerScreenSide;
    const int rows = size.Height * kTilesPerScreenSide;
    LevelData level;
    for (int row = 0; row < rows; ++row) {
        // Cells are appended row by row, the order the resize expects. Without layer 2 its array
        // stays empty, which is how a room lacking that layer is represented.
        for (int column = 0; column < columns; ++column) {
            level.Layer1.push_back(Layer1At(column, row));
            level.BTS.push_back(BtsAt(column, row));
            if (layer2) level.Layer2.push_back(Layer2At(column, row));
        }
    }
    // Two bytes a tile: a 2 by 1 room has 512 cells and a count of 1024. The count covers layer 1
    // alone.
    level.Layer1ByteCount = static_cast<uint16_t>(level.Layer1.size() * 2);
    return level;
}

// The expected figures are written out, not computed from the sizes. For 3 by 2 to 2 by 3, the
// smaller of 48 and 32 columns and of 32 and 48 rows are kept, and 6 screens of 256 tiles make
// 1536 cells.
struct ResizeCase {
    const char* name;
    RoomSizeScreens from;
    RoomSizeScreens to;
    size_t cells;    // of the re-laid arrays
    int keptColumns; // each kept row keeps columns 0 .. keptColumns - 1
    int keptRows;    // rows 0 .. keptRows - 1 keep their cells
};

class ResizeRoom : public testing::TestWithParam<ResizeCase> {};

TEST_P(ResizeRoom, KeepsTheTopLeftAndFillsTheRestWithNewCells) {
    const ResizeCase& c = GetParam();
    for (bool layer2 : {true, false}) {
        SCOPED_TRACE(layer2 ? "with layer 2" : "without layer 2");
        LevelData level = NamedRoom(c.from, layer2);
        const RoomResizeResult result = ResizeRoomTilemap(level, c.from, c.to);
        ASSERT_TRUE(result.Ok) << result.Message;
        EXPECT_TRUE(result.Changed);
        ASSERT_EQ(level.Layer1.size(), c.cells);
        ASSERT_EQ(level.BTS.size(), c.cells);
        ASSERT_EQ(level.Layer2.size(), layer2 ? c.cells : 0u);
        EXPECT_EQ(level.Layer1ByteCount, c.cells * 2);

        const int columns = c.to.Width * kTilesPerScreenSide;
        const int rows = c.to.Height * kTilesPerScreenSide;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // The index depends on the new width, so a kept cell usually moves in the array:
                // column 0, row 1 is cell 32 in a room two screens wide and cell 48 in one three
                // wide.
                const size_t i = LevelCellIndex(column, row, c.to.Width);
                const bool kept = column < c.keptColumns && row < c.keptRows;
                ASSERT_EQ(level.Layer1[i], kept ? Layer1At(column, row) : kNewLevelTile)
                    << column << "," << row;
                ASSERT_EQ(level.BTS[i], kept ? BtsAt(column, row) : 0) << column << "," << row;
                if (layer2) {
                    ASSERT_EQ(level.Layer2[i], kept ? Layer2At(column, row) : kNewLevelTile)
                        << column << "," << row;
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizeRoom,
                         testing::Values(ResizeCase{"Wider", {2, 1}, {3, 1}, 768, 32, 16},
                                         ResizeCase{"Narrower", {3, 1}, {2, 1}, 512, 32, 16},
                                         ResizeCase{"Taller", {2, 1}, {2, 2}, 1024, 32, 16},
                                         ResizeCase{"Shorter", {2, 2}, {2, 1}, 512, 32, 16},
                                         ResizeCase{"NarrowerAndTaller", {3, 2}, {2, 3}, 1536, 32, 32},
                                         ResizeCase{"WiderAndShorter", {2, 2}, {3, 1}, 768, 32, 16}),
                         [](const testing::TestParamInfo<ResizeCase>& info) {
                             // The name becomes part of the test's name, so it must be unique in
                             // the suite and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST(ResizeRoomTilemap, SameSizeChangesNothing) {
    LevelData level = NamedRoom({2, 2}, true);
    const LevelData before = level;
    const RoomResizeResult result = ResizeRoomTilemap(level, {2, 2}, {2, 2});
    // Ok and Changed are separate answers: the request is valid, but there is nothing new to save.
    EXPECT_TRUE(result.Ok);
    EXPECT_FALSE(result.Changed);
    EXPECT_EQ(level, before);
}

struct RefusedCase {
    const char* name;
    RoomSizeScreens from;
    RoomSizeScreens to;
};

class RefusedResize : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedResize, LeavesTheArraysAndSaysWhy) {
    const RefusedCase& c = GetParam();
    // The arrays are built as 2 by 1 whatever the case says, so a bad old size is tested as an
    // argument alone.
    LevelData level = NamedRoom({2, 1}, true);
    const LevelData before = level;
    const RoomResizeResult result = ResizeRoomTilemap(level, c.from, c.to);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Changed);
    EXPECT_FALSE(result.Message.empty());
    EXPECT_EQ(level, before);
}

// 11 by 5 is 55 screens, over the limit of fifty. The last case has a valid new size and is
// refused for its old one.
INSTANTIATE_TEST_SUITE_P(Sizes, RefusedResize,
                         testing::Values(RefusedCase{"ZeroWidth", {2, 1}, {0, 1}},
                                         RefusedCase{"ZeroHeight", {2, 1}, {2, 0}},
                                         RefusedCase{"OverFiftyScreens", {2, 1}, {11, 5}},
                                         RefusedCase{"NegativeOldSize", {-1, 1}, {2, 2}}),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(ResizeRoomTilemap, FiftyScreensIsAllowed) {
    LevelData level = NamedRoom({1, 1}, false);
    // Exactly on the limit: 50 screens of 256 tiles are 12800 cells.
    const RoomResizeResult result = ResizeRoomTilemap(level, {1, 1}, {10, 5});
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ(level.TileCount(), 12800u);
}

// Level data that held fewer cells than the header's size: the missing cells become new
// cells instead of being read past the arrays' end.
TEST(ResizeRoomTilemap, ShortLevelDataFillsTheMissingCells) {
    LevelData level = NamedRoom({2, 1}, true);
    // 300 cells are nine full rows of 32 and the first 12 cells of row 9, so the data stops inside
    // a row.
    level.Layer1.resize(300);
    level.BTS.resize(300);
    level.Layer2.resize(300);
    const RoomResizeResult result = ResizeRoomTilemap(level, {2, 1}, {3, 1});
    ASSERT_TRUE(result.Ok);
    ASSERT_EQ(level.TileCount(), 768u);
    EXPECT_EQ(level.Layer1[LevelCellIndex(31, 8, 3)], Layer1At(31, 8)); // old cell 287
    EXPECT_EQ(level.Layer1[LevelCellIndex(11, 9, 3)], Layer1At(11, 9)); // old cell 299
    EXPECT_EQ(level.Layer1[LevelCellIndex(12, 9, 3)], kNewLevelTile);   // old cell 300 is missing
    EXPECT_EQ(level.BTS[LevelCellIndex(12, 9, 3)], 0);
    // Column 0 of row 15 was old cell 480, well past the 300 that exist.
    EXPECT_EQ(level.Layer2[LevelCellIndex(0, 15, 3)], kNewLevelTile);
}

} // namespace
