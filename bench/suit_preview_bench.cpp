// The suit preview redraw (39 tiles and three enlargements) runs on every colour bar move: it
// must stay well under 5 ms. A step of "Animated Palette" only recolours the decoded tiles.
#include <benchmark/benchmark.h>

#include "graphics/suit_preview.h"

namespace {

// An image of $100000 bytes holds every preview tile; the bytes are a pattern.
RomReader PatternRom() {
    std::vector<uint8_t> file(0x100000);
    for (size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 37 + (i >> 8));
    return RomReader::FromFileBytes(std::move(file), 1);
}

std::optional<uint32_t> PatternSwatch(SwatchSet, int index) {
    return 0x010203u * static_cast<uint32_t>(index + 1);
}

} // namespace

static void BM_SuitPreviewRedraw(benchmark::State& state) {
    const RomReader rom = PatternRom();
    SuitPreviewPictures pictures;
    for (auto _ : state) {
        DrawSuitPreview(rom, true, 3, PatternSwatch, pictures);
        benchmark::DoNotOptimize(pictures.Preview.Pixels().data());
    }
}
BENCHMARK(BM_SuitPreviewRedraw)->Unit(benchmark::kMicrosecond);

static void BM_SuitPreviewRecolour(benchmark::State& state) {
    const RomReader rom = PatternRom();
    SuitPreviewPictures pictures;
    DrawSuitPreview(rom, true, 0, PatternSwatch, pictures);
    int line = 0;
    for (auto _ : state) {
        line = (line + 1) % 16;
        RecolourSuitPreview(line, PatternSwatch, pictures);
        benchmark::DoNotOptimize(pictures.Preview.Pixels().data());
    }
}
BENCHMARK(BM_SuitPreviewRecolour)->Unit(benchmark::kMicrosecond);

// A step of the animation as the Palette Editor takes it: the shown picture alone is coloured.
static void BM_SuitPreviewRecolourShown(benchmark::State& state) {
    const RomReader rom = PatternRom();
    SuitPreviewPictures pictures;
    DrawSuitPreview(rom, true, 0, PatternSwatch, pictures);
    Bitmap32 shown = pictures.Preview;
    int line = 0;
    for (auto _ : state) {
        line = (line + 1) % 16;
        RecolourShownSuitPreview(line, PatternSwatch, pictures, shown);
        benchmark::DoNotOptimize(shown.Pixels().data());
    }
}
BENCHMARK(BM_SuitPreviewRecolourShown)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
