// The background editor's canvas redraw after a painted cell: 1024 cells, each a stretched copy
// of an 8 x 8 sheet tile to 16 x 16 (goal: under 16 ms).
#include <benchmark/benchmark.h>

#include "special/background_data.h"
#include "special/background_sheets.h"

namespace {

void BM_RedrawBackgroundCanvas(benchmark::State& state) {
    BGSheetFamily family;
    family.Sheet = BGSheet::Intro4bpp;
    for (int row = 0; row < kBGPaletteRows; ++row) {
        Bitmap32& picture = family.Rows[static_cast<size_t>(row)];
        picture.Resize(kBGSheetWidth, 1024);
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < kBGSheetWidth; ++x)
                picture.SetPixel(x, y, static_cast<uint32_t>((x * 7 + y * 13 + row * 31) & 0xFFFFFF));
    }
    std::array<uint16_t, kBGShownWords> words{};
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = static_cast<uint16_t>((i * 37) & 0xFFFF);
    Bitmap32 canvas;
    int cell = 0;
    for (auto _ : state) {
        words[static_cast<size_t>(cell)] = PaintedBGCell(0x33, 0x4A, true);
        cell = (cell + 1) & 1023;
        DrawBGCanvas(canvas, words, family);
        benchmark::DoNotOptimize(canvas.Pixels().data());
    }
}
BENCHMARK(BM_RedrawBackgroundCanvas)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
