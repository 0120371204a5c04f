// The tileset editor's sheet: a full refresh (960 tiles drawn pixel by pixel with their blank
// flags) and a scroll step (the buffer shown doubled from another row).
#include <benchmark/benchmark.h>

#include <vector>

#include "graphics/tile_sheet.h"
#include "platform/draw.h"

namespace {

// Byte i + 32 is byte i plus 161 (32 * 37 + 1, modulo 256), so neighbouring 32-byte tiles differ
// and the pattern repeats only after 256 tiles.
std::vector<uint8_t> PatternBytes(size_t count) {
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 37 + (i >> 5));
    return bytes;
}

std::vector<uint32_t> Palette() {
    std::vector<uint32_t> palette(129);
    // Entry 0 is 0 and no two entries are equal; from entry 37 on (7 * 37 = 259) the low byte
    // carries into the next.
    for (size_t i = 0; i < palette.size(); ++i)
        palette[i] = static_cast<uint32_t>(0x030507 * i);
    return palette;
}

void BM_FullSheetRefresh(benchmark::State& state) {
    // 0x4800 + 0x3000 bytes are 576 + 384 tiles of 32 bytes, the sheet's 960.
    const std::vector<uint8_t> ure = PatternBytes(0x4800);
    const std::vector<uint8_t> cre = PatternBytes(0x3000);
    const std::vector<uint32_t> palette = Palette();
    Bitmap32 buffer;
    TileNotBlankFlags flags{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawTileSheet(buffer, flags, ure, cre, false, palette, 2));
    }
}
BENCHMARK(BM_FullSheetRefresh)->Unit(benchmark::kMillisecond);

void BM_ScrollStep(benchmark::State& state) {
    Bitmap32 buffer;
    TileNotBlankFlags flags{};
    // Drawn once before the loop, so that only the stretch is timed.
    DrawTileSheet(buffer, flags, PatternBytes(0x4800), PatternBytes(0x3000), false, Palette(), 0);
    Bitmap32 view(kSheetViewWidth, kSheetViewHeight);
    int row = 0;
    for (auto _ : state) {
        // Rows run 1 to 29, then 0, so the source's top edge moves between 0 and 232 pixels.
        row = (row + 1) % 30;
        StretchBlt(view, 0, 0, kSheetViewWidth, kSheetViewHeight, buffer, 0, row * 8, kSheetBufferWidth,
                   kSheetViewHeight / 2);
        benchmark::DoNotOptimize(view.Pixels().data());
    }
}
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
