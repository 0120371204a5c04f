// Speed of painting on the room canvas: one mouse move of a paint stroke (the clip pasted at the
// new tile, then the changed tiles redrawn with the block-type glyphs, the special-BTS icon pass
// and the highlights) in a 50-screen room at 32 pixels a tile, both layers and "BTS" shown. The
// stroke runs over 100 cells; the goal is under 16 ms a move.
#include <benchmark/benchmark.h>

#include <random>

#include "bench_rooms.h"
#include "leveleditor/canvas_editing.h"
#include "render/room_glyph_overlay.h"
#include "render/special_bts_icons.h"

namespace {

constexpr int kWidthScreens = 10;
constexpr int kHeightScreens = 5;
constexpr int kTileSize = 32;
constexpr int kStrokeCells = 100;

struct CanvasBench {
    Bitmap32 picture = BenchTilesetPicture();
    Bitmap32 icons = BuildSpecialBtsIconSheet();
    BtsTextPainter text{BtsTextPainter::Face::BuiltInDigits};
    LevelData level = BenchRoom(kWidthScreens, kHeightScreens, true);
    RoomViewGeometry geometry;
    RoomView view;
    BtsGlyphSources glyphs{.Level = level,
                           .TileSize = kTileSize,
                           .RoomWidthTiles = kWidthScreens * kTilesPerScreenSide,
                           .IconSheet = icons,
                           .Text = text};
    TileHighlightSources highlights{.Level = level, .TileSize = kTileSize};
    BtsGlyphOverlay overlay{glyphs, highlights};
    ClipboardSlot clip;

    CanvasBench() {
        SetRoomViewSize(geometry, kTileSize, kWidthScreens, kHeightScreens, LevelViewport{768, 512}, false);
        int columns = 0, rows = 0;
        RedrawRoomArea(view, Sources(), -1, columns, rows, true);
        clip.ClipTiles[0] = LevelTile::Make(0x0155, false, false, BlockType::Solid);
        SetClipRectangle(clip, 1, 1);
    }
    RoomRedrawSources Sources() {
        return RoomRedrawSources{.Level = level,
                                 .Geometry = geometry,
                                 .TilesetPicture = picture,
                                 .Layers = LayerMenuState{true, true, true, false, false},
                                 .Overlays = &overlay};
    }
    // One move of the stroke: paste at the cell, redraw what changed.
    PixelRect Move(int step) {
        const int column = 3 + step % 80;
        const int row = 20 + step / 80;
        const CanvasEdit edit = PasteClip(level, geometry.RoomWidthTiles, clip, column, row, PasteOptions{});
        if (edit.Changed.Empty()) return {};
        const TileRedrawArea area = RedrawAreaOf(edit.Changed, geometry.RoomWidthTiles);
        int columns = area.Columns, rows = area.Rows;
        return RedrawRoomArea(view, Sources(), area.StartTile, columns, rows, true);
    }
};

void BM_PaintStrokeMove50Screens32px(benchmark::State& state) {
    CanvasBench bench;
    int step = 0;
    for (auto _ : state) {
        // Each cell once a stroke; a new stroke paints over the room as it was.
        if (step == kStrokeCells) {
            state.PauseTiming();
            bench.level = BenchRoom(kWidthScreens, kHeightScreens, true);
            step = 0;
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(bench.Move(step++));
    }
}
BENCHMARK(BM_PaintStrokeMove50Screens32px)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
