// ORing one 50-screen room's picture, scaled to 16 pixels a tile, into the 16384 x 8192 area
// screenshot file: the step an area screenshot repeats for each room of the area.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/bmp_canvas.h"
#include "render/room_screenshot.h"

namespace {

void BM_OrFiftyScreenRoomIntoAreaFile(benchmark::State& state) {
    const std::filesystem::path target = std::filesystem::temp_directory_path() / "vorna_area_bench.BMP";
    constexpr int kTileSize = 16;
    constexpr int kPixelsPerTile = 16;
    // A 5 x 10 screen room as the level editor draws it at 16 pixels a tile.
    Bitmap32 canvas(5 * kScreenTiles * kTileSize, 10 * kScreenTiles * kTileSize);
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            canvas.SetPixel(x, y, static_cast<uint32_t>(x * 2654435761u ^ y));
    std::optional<BmpCanvas> file =
        BmpCanvas::Create(target, kAreaScreensWide * kScreenTiles * kPixelsPerTile,
                          kAreaScreensHigh * kScreenTiles * kPixelsPerTile);
    if (!file) {
        state.SkipWithError("cannot create the picture file");
        return;
    }
    for (auto _ : state) {
        const Bitmap32 scaled = ScaledRoomPicture(canvas, kTileSize, kPixelsPerTile);
        benchmark::DoNotOptimize(file->OrPicture(20 * 256, 10 * 256, scaled));
    }
    file->Abandon();
}
BENCHMARK(BM_OrFiftyScreenRoomIntoAreaFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
