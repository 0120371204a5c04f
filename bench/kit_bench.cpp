// The tile-sheet kit's canvas redraw: the area map's 2048 cells drawn from eight menus, one
// stretched copy each (goal: under 16 ms).
#include <benchmark/benchmark.h>

#include "widgets/tile_sheet_kit_model.h"

namespace {

void BM_RedrawAreaMapCanvas(benchmark::State& state) {
    std::vector<Bitmap32> menus(8, Bitmap32(kMenuWidth, kMenuHeight));
    for (int row = 0; row < 8; ++row)
        for (int y = 0; y < kMenuHeight; ++y)
            for (int x = 0; x < kMenuWidth; ++x)
                menus[row].SetPixel(x, y, static_cast<uint32_t>((x * 7 + y * 13 + row * 31) & 0xFFFFFF));
    std::vector<uint16_t> cells(2048);
    // 37 is odd, so the low byte (the tile) takes all 256 values in each 256 cells, while the high
    // byte (the attribute) climbs slowly.
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<uint16_t>((i * 37) & 0xFFFF);
    Bitmap32 canvas(512, 256);
    for (auto _ : state) {
        // The cells are two pages of 32 x 32, side by side on the canvas: cell 1100 is on page 1,
        // column 12, row 2, so it is drawn at x = 352, y = 16.
        for (int i = 0; i < 2048; ++i) {
            const int page = i / 1024;
            const int x = 256 * page + 8 * (i & 31);
            const int y = 8 * ((i / 32) & 31);
            const auto tile = static_cast<uint8_t>(cells[i]);
            const auto attr = static_cast<uint8_t>(cells[i] >> 8);
            // The attribute picks the menu, so its palette row must stay within 0 to 7.
            DrawCell(canvas, x, y, 8, menus[PaletteRowOf(attr)], tile, attr);
        }
        benchmark::DoNotOptimize(canvas.Pixels().data());
    }
}
BENCHMARK(BM_RedrawAreaMapCanvas)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
