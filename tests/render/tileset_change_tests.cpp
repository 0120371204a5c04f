// Which tiles of the canvas a tileset change draws again, and which part of the room the canvas
// holds.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/draw.h"
#include "render/room_redraw.h"
#include "render/tileset_change.h"
#include "render/tileset_image.h"

namespace {

// A tileset picture of two rows of blocks, each block's 16 x 16 cell its own colour.
TilesetDrawing Tileset() {
    // Each pixel is opaque and carries its block's number, so no two cells look alike. The tables
    // and flags hold plain filler: the tests only need them equal or unequal between two drawings.
    TilesetDrawing drawing;
    drawing.Picture = Bitmap32(kTilesetCellsPerRow * kTilesetBlockSide, 2 * kTilesetBlockSide);
    for (int y = 0; y < drawing.Picture.Height(); ++y)
        for (int x = 0; x < drawing.Picture.Width(); ++x)
            drawing.Picture.SetPixel(x, y,
                                     0xFF000000u |
                                         static_cast<uint32_t>((y / kTilesetBlockSide) * kTilesetCellsPerRow +
                                                               x / kTilesetBlockSide));
    drawing.CRETable.assign(64, 1);
    drawing.SCETable.assign(64, 2);
    drawing.TileNotBlank.assign(64, true);
    return drawing;
}

// Takes the blocks row by row but stores no width. The line breaks in the callers' lists mean
// nothing to the code; the room's width comes from the geometry.
std::vector<LevelTile> Layer(const std::vector<uint16_t>& blocks) {
    std::vector<LevelTile> layer;
    for (uint16_t block : blocks)
        layer.push_back(LevelTile{block});
    return layer;
}

TEST(TilesetChangedTiles, TheRunsOfTilesShowingAChangedBlock) {
    // A room of 4 x 3 tiles at 16 pixels.
    const RoomViewGeometry geometry{.TileSize = 16, .RoomWidthTiles = 4, .RoomHeightTiles = 3};
    const PixelRect wholeRoom{0, 0, 64, 48};
    LevelData level;
    level.Layer1 = Layer({5, 5, 0, 5,  //
                          0, 33, 0, 0, //
                          5, 5, 5, 0});
    // Copied before layer 2 is filled in, so this level has an empty second layer and shows block
    // 7 nowhere.
    const LevelData noLayer2 = level;
    level.Layer2 = Layer({0, 0, 7, 0, //
                          0, 0, 0, 0, //
                          0, 0, 0, 7});

    struct Case {
        const char* Name;
        std::vector<int> ChangedBlocks; // one pixel of each changes
        const LevelData& Level;
        PixelRect Window;
        // Each run is a first tile and a length, with tiles numbered along the rows: tile (1, 2)
        // of a room 4 wide is 2 * 4 + 1 = 9.
        std::vector<TileRun> Runs;
    };
    // With 5 and 7 changed, layer 2 fills the gaps at tiles 2 and 11, which joins the top row into
    // {0, 4} and the bottom row into {8, 4}. The small window covers columns 1 to 3 of rows 1 and
    // 2, so it cuts tile 8 off the run {8, 3}.
    const Case cases[] = {
        {"nothing changed", {}, level, wholeRoom, {}},
        {"a block no tile shows", {9}, level, wholeRoom, {}},
        {"layer 1, runs broken by other blocks", {5}, level, wholeRoom, {{0, 2}, {3, 1}, {8, 3}}},
        {"a block of the picture's second row", {33}, level, wholeRoom, {{5, 1}}},
        {"layer 2 too", {5, 7}, level, wholeRoom, {{0, 4}, {8, 4}}},
        {"no layer 2", {7}, noLayer2, wholeRoom, {}},
        {"only the window's tiles", {5}, level, PixelRect{16, 16, 48, 32}, {{9, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TilesetDrawing before = Tileset();
        TilesetDrawing after = before;
        // White matches no block's colour, so the cell is sure to differ. The pixel lies in the
        // cell's last row, which a comparison that stops a row early would miss.
        for (int block : c.ChangedBlocks)
            after.Picture.SetPixel((block % kTilesetCellsPerRow) * kTilesetBlockSide + 3,
                                   (block / kTilesetCellsPerRow) * kTilesetBlockSide + 15, 0xFFFFFFFF);
        const std::optional<std::vector<TileRun>> runs =
            TilesetChangedTiles(before, after, c.Level, geometry, c.Window);
        // An empty list and no list mean different things: the first says nothing needs drawing,
        // the second asks for the whole canvas.
        ASSERT_TRUE(runs.has_value());
        EXPECT_EQ(*runs, c.Runs);
    }
}

TEST(TilesetChangedTiles, ChangedTablesOrFlagsRedrawTheWholeCanvas) {
    const RoomViewGeometry geometry{.TileSize = 16, .RoomWidthTiles = 1, .RoomHeightTiles = 1};
    LevelData level;
    level.Layer1 = Layer({0});
    // Each copy below differs from this one in a single respect. The room shows only block 0, yet
    // a change to CRE entry 3 or flag 63 still gives up on runs.
    const TilesetDrawing before = Tileset();
    TilesetDrawing cre = before;
    cre.CRETable[3] ^= 0x40;
    TilesetDrawing sce = before;
    sce.SCETable[0] ^= 1;
    TilesetDrawing flags = before;
    flags.TileNotBlank[63] = false;
    TilesetDrawing size = before;
    size.Picture = Bitmap32(kTilesetCellsPerRow * kTilesetBlockSide, kTilesetBlockSide);
    for (const TilesetDrawing* after : {&cre, &sce, &flags, &size})
        EXPECT_FALSE(TilesetChangedTiles(before, *after, level, geometry, PixelRect{0, 0, 16, 16}));
}

TEST(RoomViewWindowFor, ASmallRoomWholeALargeOneTheViewAndItsMargin) {
    struct Case {
        const char* Name;
        RoomViewGeometry Geometry;
        // Without a wanted rectangle even a room of 3840 x 7680 pixels is held whole.
        std::optional<PixelRect> Wanted;
        int Margin;
        PixelRect Window;
    };
    // The large room's view grows to 744..2024 by 1744..2768 with its margin. Rounded out to tiles
    // of 48 that is columns 15 to 42 and rows 36 to 57, hence 28 x 22 tiles. In the last case the
    // bottom edge would be 2048 + 512 + 256 = 2816, but the room ends at 2560, which leaves 768
    // rows from 1792.
    const Case cases[] = {
        // 3 x 2 screens at 32 pixels: 1536 x 1024, within the whole-room size.
        {"a small room is held whole", {32, 48, 32}, PixelRect{512, 256, 512, 256}, 256, {0, 0, 1536, 1024}},
        {"nothing wanted: the whole room", {48, 80, 160}, std::nullopt, 256, {0, 0, 80 * 48, 160 * 48}},
        // 5 x 10 screens at 48 pixels: 3840 x 7680.
        {"a large room: the view, the margin, whole tiles",
         {48, 80, 160},
         PixelRect{1000, 2000, 768, 512},
         256,
         {15 * 48, 36 * 48, 28 * 48, 22 * 48}},
        {"cut to the room at its corner",
         {48, 80, 160},
         PixelRect{0, 0, 768, 512},
         256,
         {0, 0, 22 * 48, 16 * 48}},
        {"the largest room at 16 pixels",
         {16, 80, 160},
         PixelRect{0, 2048, 512, 512},
         256,
         {0, 1792, 768, 768}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        RoomView view;
        view.Wanted = c.Wanted;
        view.Margin = c.Margin;
        // The window is compared as position and size, not as two corners.
        EXPECT_EQ(RoomViewWindowFor(view, c.Geometry), c.Window);
    }
}

} // namespace
