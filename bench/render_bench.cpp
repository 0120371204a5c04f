// Speed of the room view: a full redraw of a 50-screen room and the redraw after a one-tile
// edit, at 16 pixels a tile, with both layers shown; and the rendering of a tileset's blocks.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench_rooms.h"
#include "platform/planar_tile.h"
#include "render/room_redraw.h"
#include "render/tileset_loader.h"

namespace {

constexpr int kWidthScreens = 5;
constexpr int kHeightScreens = 10;

struct RoomBench {
    Bitmap32 picture = BenchTilesetPicture();
    LevelData level = BenchRoom(kWidthScreens, kHeightScreens, false);
    RoomViewGeometry geometry;
    RoomView view;

    RoomBench() {
        SetRoomViewSize(geometry, 16, kWidthScreens, kHeightScreens, LevelViewport{640, 480}, false);
        int columns = 0, rows = 0;
        RedrawRoomArea(view, Sources(), -1, columns, rows, false);
    }
    RoomRedrawSources Sources() const {
        return RoomRedrawSources{level, geometry, picture, LayerMenuState{}};
    }
};

void BM_FullRedraw50Screens16px(benchmark::State& state) {
    RoomBench bench;
    for (auto _ : state) {
        int columns = 0, rows = 0;
        const PixelRect rect = RedrawRoomArea(bench.view, bench.Sources(), -1, columns, rows, false);
        benchmark::DoNotOptimize(rect);
    }
}
BENCHMARK(BM_FullRedraw50Screens16px)->Unit(benchmark::kMillisecond);

void BM_OneTileRedraw16px(benchmark::State& state) {
    RoomBench bench;
    int tile = 0;
    for (auto _ : state) {
        int columns = 0, rows = 0;
        tile = (tile + 997) % static_cast<int>(bench.level.Layer1.size());
        const PixelRect rect = RedrawRoomArea(bench.view, bench.Sources(), tile, columns, rows, false);
        benchmark::DoNotOptimize(rect);
    }
}
BENCHMARK(BM_OneTileRedraw16px)->Unit(benchmark::kMicrosecond);

void BM_RenderTilesetBlocks(benchmark::State& state) {
    std::vector<uint8_t> sheet(0x8000);
    std::vector<uint8_t> table(8 * 1024);
    std::mt19937 rng(3);
    for (uint8_t& b : sheet)
        b = static_cast<uint8_t>(rng());
    for (uint8_t& b : table)
        b = static_cast<uint8_t>(rng());
    std::vector<uint32_t> palette(129, 0xFF808080);
    for (auto _ : state) {
        const PixelMap map(sheet, TileFormat::Planar4bpp);
        Bitmap32 image(512, 512);
        for (int n = 0; n < kTilesetBlockCount; ++n)
            RenderBlock16(image, n, n % 32, n / 32, table, map, palette);
        benchmark::DoNotOptimize(image.Pixels().data());
    }
}
BENCHMARK(BM_RenderTilesetBlocks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
