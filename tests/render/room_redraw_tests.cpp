#include <gtest/gtest.h>

#include <vector>

#include "render/room_redraw.h"
#include "render/tileset_pictures.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"
#include "tileset_test_rom.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;

// Records the overlay hooks in the order the redraw calls them.
class SpyOverlays : public RoomOverlayPainter {
  public:
    struct Call {
        char Kind; // 'G' glyph, 'H' highlights, 'I' icon pass, 'S' scroll overlay
        int Index;
        int X, Y;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> Calls;
    void DrawTileBtsGlyph(RoomView&, int index, int x, int y) override {
        Calls.push_back({'G', index, x, y});
    }
    void DrawTileHighlights(RoomView&, int index, int x, int y) override {
        Calls.push_back({'H', index, x, y});
    }
    void RedrawSpecialBtsIcons(RoomView&) override { Calls.push_back({'I', -1, 0, 0}); }
    void DrawScrollOverlay(RoomView&) override { Calls.push_back({'S', -1, 0, 0}); }
    int Count(char kind) const {
        return static_cast<int>(
            std::count_if(Calls.begin(), Calls.end(), [&](const Call& c) { return c.Kind == kind; }));
    }
};

// Sample tileset 1 with its CRE half, shown in the tile table's picture, and a sample room.
class RoomRedrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        loaded.Load(rom, rom.Request(1));
        ShowTilesetImage(loaded.Image, pictures, 0, 0, 16);
        UseRoom(3, 2, true, 16);
    }

    void UseRoom(int width, int height, bool layer2, int tileSize) {
        level = SampleLevel(width, height, layer2);
        SetSize(tileSize, width, height);
    }
    void SetSize(int tileSize, int width, int height) {
        SetRoomViewSize(geometry, tileSize, width, height, LevelViewport{}, false);
    }

    RoomRedrawSources Sources() {
        return RoomRedrawSources{level,    geometry, pictures.MenuPicture2, layers, suppress,
                                 unlocked, overlays};
    }

    PixelRect Redraw(int start = -1, int columns = 0, int rows = 0, bool iconPass = false) {
        return RedrawRoomArea(view, Sources(), start, columns, rows, iconPass);
    }

    // A block's pixel in the tileset picture for canvas pixel (px, py) of a tile, nearest pixel.
    uint32_t BlockPixel(LevelTile tile, int px, int py) const {
        const int s = geometry.TileSize;
        const int sx = (tile.XFlip() ? s - 1 - px : px) * 16 / s;
        const int sy = (tile.YFlip() ? s - 1 - py : py) * 16 / s;
        const int n = tile.BlockNumber();
        return pictures.MenuPicture2.Pixel((n % 32) * 16 + sx, (n / 32) * 16 + sy);
    }

    // Layer 2 at sizes below 16: the average of the source pixels under one canvas pixel.
    uint32_t Layer2Pixel(LevelTile tile, int px, int py) const {
        const int s = geometry.TileSize;
        if (s >= 16) return BlockPixel(tile, px, py) | kBlack;
        const int n = tile.BlockNumber();
        const int fx = tile.XFlip() ? s - 1 - px : px;
        const int fy = tile.YFlip() ? s - 1 - py : py;
        const int k = 16 / s;
        uint32_t sum[3] = {};
        for (int y = 0; y < k; ++y)
            for (int x = 0; x < k; ++x)
                for (int c = 0; c < 3; ++c)
                    sum[c] += (pictures.MenuPicture2.Pixel((n % 32) * 16 + fx * k + x,
                                                           (n / 32) * 16 + fy * k + y) >>
                               (8 * c)) &
                              0xFF;
        return kBlack | (sum[2] / (k * k)) << 16 | (sum[1] / (k * k)) << 8 | (sum[0] / (k * k));
    }

    // What the canvas holds at (x, y) after drawing the room with the current layers.
    uint32_t Expected(int x, int y) const {
        const int s = geometry.TileSize;
        const size_t index = static_cast<size_t>(y / s) * geometry.RoomWidthTiles + x / s;
        const bool layer2 = layers.Layer2 && level.Layer2.size() > 1;
        const uint32_t below = layer2 ? Layer2Pixel(level.Layer2[index], x % s, y % s) : kBlack;
        if (!layers.Layer1) return below;
        const uint32_t above = BlockPixel(level.Layer1[index], x % s, y % s);
        if (!layer2) return above | kBlack;
        return (above & 0xFF000000) ? above : below;
    }

    void ExpectCanvas(const char* what) const {
        SCOPED_TRACE(what);
        ASSERT_EQ(view.RoomLevel.Width(), geometry.RoomWidthTiles * geometry.TileSize);
        ASSERT_EQ(view.RoomLevel.Height(), geometry.RoomHeightTiles * geometry.TileSize);
        for (int y = 0; y < view.RoomLevel.Height(); ++y)
            for (int x = 0; x < view.RoomLevel.Width(); ++x)
                ASSERT_EQ(view.RoomLevel.Pixel(x, y), Expected(x, y)) << x << "," << y;
    }

    TilesetTestRom rom;
    TempAppFolder app;
    LoadedTileset loaded;
    TileTablePictures pictures;
    LevelData level;
    RoomViewGeometry geometry;
    LayerMenuState layers;
    bool suppress = false;
    bool unlocked = false;
    RoomOverlayPainter* overlays = nullptr;
    RoomView view;
};

TEST_F(RoomRedrawTest, PixelSamplesAt16And32) {
    // Column 2, row 2 is block 5 flipped both ways; (4, 4) and (6, 4) get single flips here;
    // (5, 30) is block $1A0, past the tileset's table, so layer 2 shows through all of it.
    // Layer 2 is block $A0 + (i mod 4), flipped in Y where (i div 64) is odd.
    level.Layer1[4 * 48 + 4] = LevelTile::Make(0x011, true, false, BlockType::Solid);
    level.Layer1[4 * 48 + 6] = LevelTile::Make(0x012, false, true, BlockType::Solid);
    for (int s : {16, 32}) {
        SCOPED_TRACE(s);
        SetSize(s, 3, 2);
        Redraw();
        const auto block = [&](int n, int x, int y) {
            return pictures.MenuPicture2.Pixel((n % 32) * 16 + x, (n / 32) * 16 + y);
        };
        const int k = s / 16;
        const auto at = [&](int column, int row, int x, int y) {
            return view.RoomLevel.Pixel(column * s + x * k + k - 1, row * s + y * k + k - 1);
        };
        // Layer-1 pixel where it is opaque, else layer 2's (opaque black where that is clear).
        const auto over = [&](uint32_t above, uint32_t below) {
            return (above & kBlack) ? above : below | kBlack;
        };
        int opaqueSeen = 0, throughSeen = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // Layer 2 of cell 98 is block $A2 flipped in Y; of cells 196 and 198, $A0 and $A2
                // flipped in Y; of cell 1445, $A1 unflipped.
                const uint32_t both = block(5, 15 - x, 15 - y);
                EXPECT_EQ(at(2, 2, x, y), over(both, block(0xA2, x, 15 - y)));
                (both & kBlack ? opaqueSeen : throughSeen) += 1;
                EXPECT_EQ(at(4, 4, x, y), over(block(0x11, 15 - x, y), block(0xA0, x, 15 - y)));
                EXPECT_EQ(at(6, 4, x, y), over(block(0x12, x, 15 - y), block(0xA2, x, 15 - y)));
                EXPECT_EQ(at(5, 30, x, y), block(0xA1, x, y) | kBlack);
            }
        }
        EXPECT_GT(opaqueSeen, 0);
        EXPECT_GT(throughSeen, 0);
        ExpectCanvas("whole room");
    }
}

TEST_F(RoomRedrawTest, EveryTileSizeAndLayerChoice) {
    UseRoom(1, 1, true, 16);
    const struct {
        const char* name;
        bool layer1, layer2;
    } choices[] = {
        {"both layers", true, true}, {"layer 1 alone", true, false}, {"layer 2 alone", false, true}};
    for (int s : {8, 16, 24, 32, 48}) {
        for (const auto& c : choices) {
            SCOPED_TRACE(std::to_string(s) + " px, " + c.name);
            layers.Layer1 = c.layer1;
            layers.Layer2 = c.layer2;
            SetSize(s, 1, 1);
            const PixelRect rect = Redraw();
            EXPECT_EQ(rect, (PixelRect{0, 0, 16 * s, 16 * s}));
            EXPECT_EQ(view.Layer1Shown, c.layer1);
            EXPECT_EQ(view.Layer2Shown, c.layer2);
            ExpectCanvas(c.name);
        }
    }
}

TEST_F(RoomRedrawTest, BothLayersHiddenGivesBlack) {
    Redraw();
    layers.Layer1 = false;
    layers.Layer2 = false;
    SpyOverlays spy;
    overlays = &spy;
    layers.BTS = true;
    const PixelRect rect = Redraw(100, 0, 0);
    EXPECT_EQ(rect, (PixelRect{0, 0, 768, 512}));
    for (uint32_t pixel : view.RoomLevel.Pixels())
        ASSERT_EQ(pixel, kBlack);
    EXPECT_EQ(spy.Count('G'), 0); // glyphs need layer 1 shown or the layers unlocked
    unlocked = true;
    Redraw(100, 0, 0);
    EXPECT_EQ(spy.Count('G'), 48 * 32); // the whole canvas was cleared, so every glyph comes back
}

TEST_F(RoomRedrawTest, ARoomWithoutLayer2DrawsLayer1Opaque) {
    UseRoom(3, 2, false, 16);
    Redraw();
    EXPECT_FALSE(view.Layer2Shown);
    ExpectCanvas("no layer 2");
    const uint32_t corner = view.RoomLevel.Pixel(0, 0);
    EXPECT_EQ(corner & kBlack, kBlack);
}

TEST_F(RoomRedrawTest, APartialRedrawCoversTheBoxPlusOneAndNothingElse) {
    const struct {
        const char* name;
        int column, row, columns, rows;
        std::vector<PixelRect> drawn; // in tiles
        PixelRect reported;           // in tiles
    } cases[] = {
        {"one tile", 5, 3, 0, 0, {{5, 3, 2, 2}}, {5, 3, 2, 2}},
        {"a 3 x 2 box", 5, 3, 2, 1, {{5, 3, 4, 3}}, {5, 3, 4, 3}},
        {"the bottom-right tile: rows past the room are skipped",
         47,
         31,
         0,
         0,
         {{47, 31, 1, 1}},
         {47, 31, 1, 1}},
        {"past the right edge: the next row's first tiles",
         46,
         3,
         2,
         0,
         {{46, 3, 2, 2}, {0, 4, 2, 2}, {46, 4, 2, 1}, {0, 5, 2, 1}},
         {0, 3, 48, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UseRoom(3, 2, true, 16);
        Redraw();
        const Bitmap32 before = view.RoomLevel;
        // Every tile changes, but only the redrawn ones reach the canvas.
        for (LevelTile& tile : level.Layer1)
            tile = LevelTile::Make(0x101, false, true, BlockType::Solid);
        for (LevelTile& tile : level.Layer2)
            tile = LevelTile::Make(0x107, true, false, BlockType::Air);
        int columns = c.columns, rows = c.rows;
        const PixelRect rect = RedrawRoomArea(view, Sources(), c.row * 48 + c.column, columns, rows, false);
        EXPECT_EQ(columns, c.columns + 1);
        EXPECT_EQ(rows, c.rows + 1);
        EXPECT_EQ(rect, (PixelRect{c.reported.X * 16, c.reported.Y * 16, c.reported.Width * 16,
                                   c.reported.Height * 16}));
        for (int y = 0; y < 512; ++y) {
            for (int x = 0; x < 768; ++x) {
                bool inside = false;
                for (const PixelRect& r : c.drawn)
                    inside = inside || (x / 16 >= r.X && x / 16 < r.X + r.Width && y / 16 >= r.Y &&
                                        y / 16 < r.Y + r.Height);
                ASSERT_EQ(view.RoomLevel.Pixel(x, y), inside ? Expected(x, y) : before.Pixel(x, y))
                    << x << "," << y;
            }
        }
    }
}

TEST_F(RoomRedrawTest, SuppressedRedrawDrawsNothingAndKeepsTheCounts) {
    Redraw();
    const Bitmap32 before = view.RoomLevel;
    suppress = true;
    level.Layer1.assign(level.Layer1.size(), LevelTile::Make(0x101, false, false, BlockType::Air));
    int columns = 0, rows = 0;
    EXPECT_TRUE(RedrawRoomArea(view, Sources(), -1, columns, rows, true).Empty());
    EXPECT_EQ(columns, 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(view.RoomLevel.Pixels(), before.Pixels());
}

TEST_F(RoomRedrawTest, OverlayHooksComeInDrawingOrder) {
    Redraw();
    SpyOverlays spy;
    overlays = &spy;
    layers.BTS = true;
    const int start = 3 * 48 + 5;
    Redraw(start, 1, 0, true);
    // Layer-1 pass: bottom-right first over the 3 x 2 tiles, glyph then highlights, then the
    // icon pass's four tiles, the icons and the scroll frames.
    std::vector<SpyOverlays::Call> expected;
    const auto tile = [&](int index) {
        expected.push_back({'G', index, (index % 48) * 16, (index / 48) * 16});
        expected.push_back({'H', index, (index % 48) * 16, (index / 48) * 16});
    };
    for (int row = 1; row >= 0; --row)
        for (int column = 2; column >= 0; --column)
            tile(start + row * 48 + column);
    for (int index : {start, start + 1, start + 48, start + 49})
        tile(index);
    expected.push_back({'I', -1, 0, 0});
    expected.push_back({'S', -1, 0, 0});
    EXPECT_EQ(spy.Calls, expected);

    // Without "BTS" there are no glyphs and no icon pass; the highlights and frames remain.
    spy.Calls.clear();
    layers.BTS = false;
    const PixelRect rect = Redraw(start, 1, 0, true);
    EXPECT_EQ(spy.Count('G'), 0);
    EXPECT_EQ(spy.Count('I'), 0);
    EXPECT_EQ(spy.Count('H'), 6);
    EXPECT_EQ(spy.Calls.back().Kind, 'S');
    EXPECT_EQ(rect, (PixelRect{5 * 16, 3 * 16, 3 * 16, 2 * 16}));
    // The icon pass reaches one tile further right and down.
    layers.BTS = true;
    EXPECT_EQ(Redraw(start, 1, 0, true), (PixelRect{5 * 16, 3 * 16, 4 * 16, 3 * 16}));
}

TEST_F(RoomRedrawTest, ACanvasOfTheWrongSizeIsMadeAnewAndDrawnWhole) {
    Redraw();
    SetSize(32, 3, 2);
    const PixelRect rect = Redraw(10, 0, 0);
    EXPECT_EQ(rect, (PixelRect{0, 0, 48 * 32, 32 * 32}));
    ExpectCanvas("after the size change");
}

TEST_F(RoomRedrawTest, SingleTilesIgnoreIndexesOutsideTheirLayer) {
    Redraw();
    const Bitmap32 before = view.RoomLevel;
    for (int index : {-1, static_cast<int>(level.Layer1.size()), 1 << 20}) {
        DrawLayer1Tile(view, Sources(), index);
        DrawLayer2Tile(view, Sources(), index);
    }
    EXPECT_EQ(view.RoomLevel.Pixels(), before.Pixels());
    // A level shorter than the geometry: the missing cells are skipped, not read.
    level.Layer1.resize(100);
    level.Layer2.resize(50);
    Redraw();
}

// The rectangle rules every redraw and repaint combines its boxes by: empty rectangles add
// nothing wherever they lie, rectangles that only touch share nothing, and a rectangle that
// reaches outer's border is still inside it.
TEST(PixelRectRules, UnionIntersectAndContains) {
    struct Case {
        const char* name;
        PixelRect a, b;
        PixelRect united, shared;
        bool aHoldsB;
    };
    const Case cases[] = {
        {"empty far away", {50, 50, 0, 0}, {2, 3, 4, 5}, {2, 3, 4, 5}, {}, false},
        {"empty inside", {0, 0, 10, 10}, {5, 5, 0, 0}, {0, 0, 10, 10}, {}, true},
        {"negative width", {-20, 0, -3, 5}, {1, 1, 2, 2}, {1, 1, 2, 2}, {}, false},
        {"touching on the right", {0, 0, 10, 10}, {10, 0, 5, 10}, {0, 0, 15, 10}, {}, false},
        {"touching below", {0, 0, 10, 10}, {0, 10, 10, 4}, {0, 0, 10, 14}, {}, false},
        {"touching at a corner", {0, 0, 10, 10}, {10, 10, 2, 2}, {0, 0, 12, 12}, {}, false},
        {"one column shared", {0, 0, 10, 10}, {9, 2, 5, 3}, {0, 0, 14, 10}, {9, 2, 1, 3}, false},
        {"above and left", {10, 10, 5, 5}, {0, 0, 3, 3}, {0, 0, 15, 15}, {}, false},
        {"the same", {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, {0, 0, 10, 10}, true},
        {"at the far border", {2, 2, 8, 8}, {6, 6, 4, 4}, {2, 2, 8, 8}, {6, 6, 4, 4}, true},
        {"one past the border", {2, 2, 8, 8}, {6, 6, 5, 4}, {2, 2, 9, 8}, {6, 6, 4, 4}, false},
        {"one before the border", {2, 2, 8, 8}, {1, 3, 2, 2}, {1, 2, 9, 8}, {2, 3, 1, 2}, false},
        {"negative place", {-4, -4, 8, 8}, {-4, 0, 2, 4}, {-4, -4, 8, 8}, {-4, 0, 2, 4}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Union(c.a, c.b), c.united) << c.name;
        EXPECT_EQ(Union(c.b, c.a), c.united) << c.name << ", swapped";
        EXPECT_EQ(Intersect(c.a, c.b), c.shared) << c.name;
        EXPECT_EQ(Intersect(c.b, c.a), c.shared) << c.name << ", swapped";
        EXPECT_EQ(Contains(c.a, c.b), c.aHoldsB) << c.name;
    }
}

} // namespace
