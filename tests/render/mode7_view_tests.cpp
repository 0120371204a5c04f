/*
 * Tests the drawing of a Mode 7 map and the switching of the editor's view to and from Mode 7.
 * Tile pixels and a palette are first made into a picture of 256 tiles, from which the map's 128 x
 * 128 cells are drawn onto a canvas. Pasting a block changes the map and the canvas together,
 * while redrawing a box of cells needs a canvas already made at that tile size. The view tests
 * work on state that lasts from one call to the next, because a switch is reported only when the
 * view really changes.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "render/mode7_view.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;

class Mode7MapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The multiplier makes all 128 colours differ and the largest still fits in 24 bits, so a
        // wrong colour number cannot pass as the right one.
        for (int i = 0; i < 128; ++i)
            palette.push_back(0x010203u * static_cast<uint32_t>(i) + 0x100000);
        pixels.resize(16384);
        // Pixel p of tile t gets colour (t + p) % 128, so neighbouring tile numbers differ at
        // every pixel. Bit 7 is set on every seventh byte to prove that drawing drops it.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint8_t>((i / 64 + i % 64) % 128 | (i % 7 == 0 ? 0x80 : 0));
        picture = BuildMode7Picture(pixels, palette);
        map.resize(16384);
        // 37 is odd, so any 256 cells in a row hold each tile number once.
        for (size_t i = 0; i < map.size(); ++i)
            map[i] = static_cast<uint8_t>(i * 37 % 256);
        blockTable.resize(512);
        // The entries are bytes, so the count wraps and entries 256-511 repeat 0-255.
        std::iota(blockTable.begin(), blockTable.end(), 0);
        blockTable[0] = 0xFF; // an empty entry is pasted like any other tile number
    }

    // Pixel (x, y) of Mode 7 tile t, as the canvas shows it at any size.
    uint32_t TilePixel(int t, int x, int y) const {
        return kOpaque | palette[pixels[static_cast<size_t>(t) * 64 + y * 8 + x] & 0x7F];
    }

    std::vector<uint32_t> palette;
    std::vector<uint8_t> pixels;
    Bitmap32 picture;
    std::vector<uint8_t> map;
    std::vector<uint8_t> blockTable;
    Bitmap32 canvas;
};

TEST_F(Mode7MapTest, DrawsTheWholeMapAtEveryTileSize) {
    for (int size : {8, 16, 24, 48}) {
        SCOPED_TRACE(size);
        // A block is 2 x 2 Mode 7 tiles, so one tile takes half the block size: 4, 8, 12 or 24
        // pixels for its 8 source pixels. At 4 every second source pixel is skipped; at 24 each is
        // shown three times.
        const int h = size / 2;
        // Block -1 means that nothing is pasted and the whole map is drawn.
        const PixelRect rect = DrawMode7Map(canvas, map, picture, blockTable, 0, size, -1);
        EXPECT_EQ(rect, (PixelRect{0, 0, 64 * size, 64 * size}));
        ASSERT_EQ(canvas.Width(), 64 * size);
        // The cells cover the first row, the start of the second (129 is row 1, column 1), the
        // middle and the last corner.
        for (int cell : {0, 1, 129, 8000, 16383}) {
            const int row = cell / 128, column = cell % 128;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < h; ++x)
                    ASSERT_EQ(canvas.Pixel(column * h + x, row * h + y),
                              TilePixel(map[cell], x * 8 / h, y * 8 / h))
                        << cell << " " << x << "," << y;
        }
    }
}

TEST_F(Mode7MapTest, PastingBlock65ChangesFourCells) {
    DrawMode7Map(canvas, map, picture, blockTable, 0, 16, -1);
    const std::vector<uint8_t> before = map;
    const Bitmap32 shown = canvas;
    const PixelRect rect = DrawMode7Map(canvas, map, picture, blockTable, 0, 16, 65);
    EXPECT_EQ(rect, (PixelRect{16, 16, 16, 16}));
    // Blocks are numbered 64 to a row, so 65 is column 1, row 1, and its tiles start at column 2,
    // row 2: 2 * 128 + 2 = 258. The four table entries fill the top row first, then the one below,
    // 128 cells on.
    const std::vector<std::pair<int, uint8_t>> pasted = {{258, 0xFF}, {259, 1}, {386, 2}, {387, 3}};
    std::vector<uint8_t> expected = before;
    for (const auto& [cell, tile] : pasted)
        expected[cell] = tile;
    EXPECT_EQ(map, expected);
    for (int y = 0; y < canvas.Height(); ++y) {
        for (int x = 0; x < canvas.Width(); ++x) {
            const bool inside = x >= 16 && x < 32 && y >= 16 && y < 32;
            const int cell = (y / 8) * 128 + x / 8;
            ASSERT_EQ(canvas.Pixel(x, y), inside ? TilePixel(map[cell], x % 8, y % 8) : shown.Pixel(x, y));
        }
    }
    // Block 4095's top-left tile is at row 126, column 126; the block at offset 8 is 8-11.
    DrawMode7Map(canvas, map, picture, blockTable, 8, 16, 4095);
    EXPECT_EQ(map[126 * 128 + 126], 8);
    EXPECT_EQ(map[127 * 128 + 127], 11);
}

TEST_F(Mode7MapTest, OutOfRangeBlocksAndOffsetsChangeNothing) {
    DrawMode7Map(canvas, map, picture, blockTable, 0, 16, -1);
    const std::vector<uint8_t> before = map;
    // 4096 is one past the last block, and -2 is not the -1 that asks for a whole draw. A block
    // takes four entries, so offset 509 would need entry 512 of a table that ends at 511.
    for (const auto& [offset, block] :
         std::vector<std::pair<int, int>>{{0, 4096}, {0, -2}, {509, 0}, {-4, 0}}) {
        EXPECT_TRUE(DrawMode7Map(canvas, map, picture, blockTable, offset, 16, block).Empty());
        EXPECT_EQ(map, before);
    }
    std::vector<uint8_t> shortMap(100);
    EXPECT_TRUE(DrawMode7Map(canvas, shortMap, picture, blockTable, 0, 16, -1).Empty());
}

// A change of the map is drawn as its box: those tiles anew, cut to the map, nothing else; a
// canvas not yet made at the tile size waits for the whole redraw.
TEST_F(Mode7MapTest, DrawingCellsDrawsTheirBoxOnly) {
    DrawMode7Map(canvas, map, picture, blockTable, 0, 16, -1);
    const Bitmap32 shown = canvas;
    struct Case {
        const char* name;
        int column, row, columns, rows;
        PixelRect drawn;
    };
    // At tile size 16 a cell is 8 pixels wide, so column 5, row 7 starts at 40, 56. Columns
    // 127-130 and rows 126-130 keep only column 127 and rows 126-127, which is 8 x 16 pixels. From
    // column -2, row -1, a 3 x 2 box keeps cell 0 alone.
    const Case cases[] = {
        {"OneTile", 5, 7, 1, 1, {40, 56, 8, 8}},
        {"ABlock", 126, 0, 2, 2, {1008, 0, 16, 16}},
        {"CutAtTheMapsEdges", 127, 126, 4, 5, {1016, 1008, 8, 16}},
        {"CutBeforeTheMap", -2, -1, 3, 2, {0, 0, 8, 8}},
        {"OffTheMap", 128, 0, 1, 1, {}},
        {"Empty", 3, 3, 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same canvas, so pixels drawn by an earlier case cannot count
        // as its own.
        canvas = shown;
        std::vector<uint8_t> changed = map;
        // Adding 1 (255 wraps to 0) changes the colour of every pixel in every tile. A cell left
        // undrawn, or one drawn outside the box, therefore shows at whichever pixels the steps of
        // 3 land on.
        for (uint8_t& tile : changed)
            tile = static_cast<uint8_t>(tile + 1);
        EXPECT_EQ(DrawMode7Cells(canvas, changed, picture, 16, c.column, c.row, c.columns, c.rows), c.drawn);
        for (int y = 0; y < canvas.Height(); y += 3) {
            for (int x = 0; x < canvas.Width(); x += 3) {
                const bool inside = x >= c.drawn.X && x < c.drawn.X + c.drawn.Width && y >= c.drawn.Y &&
                                    y < c.drawn.Y + c.drawn.Height;
                const int cell = (y / 8) * 128 + x / 8;
                ASSERT_EQ(canvas.Pixel(x, y),
                          inside ? TilePixel(changed[cell], x % 8, y % 8) : shown.Pixel(x, y))
                    << x << "," << y;
            }
        }
    }
    Bitmap32 unmade;
    EXPECT_TRUE(DrawMode7Cells(unmade, map, picture, 16, 0, 0, 2, 2).Empty());
    EXPECT_TRUE(unmade.Empty());
    EXPECT_TRUE(DrawMode7Cells(canvas, map, picture, 24, 0, 0, 2, 2).Empty()) << "a canvas of another size";
}

TEST(Mode7Picture, DoublesEachPixelIntoItsCell) {
    std::vector<uint8_t> pixels(16384, 0);
    // Byte 9 of a tile is y 1, x 1. The picture has 16 tiles of 16 pixels to a row, so tile $2B is
    // at column $B, row 2, and its pixel covers 2 x 2 pixels starting 2 in from the cell's corner.
    pixels[0x2B * 64 + 9] = 0x85; // tile $2B, x 1, y 1: colour 5 (bit 7 dropped)
    const std::vector<uint32_t> palette = {0x111111, 0, 0, 0, 0, 0x555555};
    const Bitmap32 picture = BuildMode7Picture(pixels, palette);
    ASSERT_EQ(picture.Width(), 256);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(picture.Pixel(0xB * 16 + 2 + k % 2, 0x20 + 2 + k / 2), 0xFF555555u);
    EXPECT_EQ(picture.Pixel(0xB * 16, 0x20), 0xFF111111u); // colour 0 is drawn
    // The index becomes 72, while the palette has only 6 colours.
    pixels[0] = 200 & 0x7F;
    EXPECT_EQ(BuildMode7Picture(pixels, palette).Pixel(0, 0), kOpaque); // past the palette: black
}

class Mode7ViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetRoomViewSize(geometry, 16, 1, 1, viewport, false);
        geometry.TableTileSize = 16;
    }
    // The fixture's members go into every call, so each call in a test starts from the view the
    // one before it left.
    Mode7ViewChange Set(bool mode7, bool keepSize, bool isMode7Room, const std::string& caption) {
        return SetMode7View(state, geometry, windows, mode7, keepSize, isMode7Room, caption, viewport);
    }

    Mode7ViewState state;
    RoomViewGeometry geometry;
    WindowServicesState windows;
    LevelViewport viewport{640, 480};
};

TEST_F(Mode7ViewTest, SwitchesOnceAndKeepsTheCaptionsTail) {
    Mode7ViewChange change = Set(true, false, true, " Level Editor    Room Size = 10 / 20");
    ASSERT_TRUE(change.Sizing);
    // The viewport is 640 pixels wide, which shows 640 / 16 = 40 tiles.
    EXPECT_EQ(change.Sizing->HScrollMax, 24); // 64 tiles less the 40 shown
    ASSERT_TRUE(change.Switch);
    EXPECT_TRUE(change.Switch->Mode7Shown);
    EXPECT_EQ(change.Switch->LevelEditorCaption, " Level Editor - Mode 7 Enabled    Room Size = 10 / 20");
    EXPECT_EQ(change.Switch->TileTableCaption, " Tile Table - Mode 7 Enabled");
    EXPECT_EQ(change.Switch->TileTableHeightTwips, 4200);
    // The stored window title leaves out the room size, which appears only in the caption.
    EXPECT_EQ(windows.LevelEditorTitle, " Level Editor - Mode 7 Enabled");

    change = Set(true, false, true, " Level Editor - Mode 7 Enabled    Room Size = 10 / 20");
    // Asking for the view already shown brings no switch, but the sizes are still worked out
    // unless keepSize is set, as the next call does.
    EXPECT_TRUE(change.Sizing);
    EXPECT_FALSE(change.Switch);
    EXPECT_FALSE(Set(true, true, true, "").Sizing);

    // Back at table size 16 the tile table keeps its height; at 32 it grows.
    change = Set(false, true, true, " Level Editor - Mode 7 Enabled    Room Size = 10 / 20");
    ASSERT_TRUE(change.Switch);
    EXPECT_FALSE(change.Switch->Mode7Shown);
    EXPECT_EQ(change.Switch->LevelEditorCaption, " Level Editor    Room Size = 10 / 20");
    EXPECT_EQ(change.Switch->TileTableCaption, " Tile Table");
    EXPECT_EQ(change.Switch->TileTableHeightTwips, std::nullopt);
    EXPECT_EQ(windows.LevelEditorTitle, " Level Editor");
    // Mode 7 is switched on again so that the next call is a real change; otherwise its Switch
    // would be empty and must not be dereferenced.
    Set(true, true, true, " Level Editor");
    geometry.TableTileSize = 32;
    EXPECT_EQ(Set(false, true, true, " Level Editor - Mode 7 Enabled").Switch->TileTableHeightTwips, 4455);
}

TEST_F(Mode7ViewTest, ARoomThatIsNotMode7GetsTheNormalView) {
    Mode7ViewChange change = Set(true, false, false, " Level Editor");
    EXPECT_FALSE(change.Switch);
    // The 40 tiles that fit are more than the room has, so there is nothing to scroll.
    EXPECT_EQ(change.Sizing->HScrollMax, 0); // the room's own 16 tiles
    EXPECT_FALSE(state.Mode7Shown);
}

} // namespace
