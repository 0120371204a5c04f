// Speed of the room view: a full redraw of a 50-screen room (also the first one, on a view that
// has drawn nothing, at 16 and at 32 pixels a tile) and the redraw after a one-tile edit, at 16 pixels a
// tile, with both layers shown; the full redraw of the largest room the view shows (kMaxRoomScreens,
// 10 x 5 screens, layer 1 and BTS) with the overlay painter the main window always passes (block-type
// glyphs, highlights, special-BTS icons, scroll frames); and the rendering of a tileset's blocks. The BTS
// text is printed with the built-in digits, and once more with the installed font as the running program
// prints it (offscreen GUI application).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <memory>
#include <random>
#include <vector>

#include "bench_rooms.h"
#include "platform/planar_tile.h"
#include "render/bts_text.h"
#include "render/room_glyph_overlay.h"
#include "render/room_redraw.h"
#include "render/scroll_overlay.h"
#include "render/special_bts_icons.h"
#include "render/tileset_loader.h"
#include "room/open_room.h"
#include "room/undo_rings.h"

namespace {

constexpr int kWidthScreens = 5;
constexpr int kHeightScreens = 10;

struct RoomBench {
    Bitmap32 picture = BenchTilesetPicture();
    LevelData level = BenchRoom(kWidthScreens, kHeightScreens, false);
    RoomViewGeometry geometry;
    RoomView view;

    explicit RoomBench(int tileSize = 16) {
        SetRoomViewSize(geometry, tileSize, kWidthScreens, kHeightScreens, LevelViewport{640, 480}, false);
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

// The first redraw after a room change or a tile size change: a view that has drawn nothing,
// its canvas (13 MB at 16 pixels a tile, 52 MB at 32) made by the redraw itself.
void FirstRedraw50Screens(benchmark::State& state, int tileSize) {
    RoomBench bench(tileSize);
    std::unique_ptr<RoomView> fresh;
    for (auto _ : state) {
        state.PauseTiming();
        fresh.reset();
        fresh = std::make_unique<RoomView>();
        state.ResumeTiming();
        int columns = 0, rows = 0;
        benchmark::DoNotOptimize(RedrawRoomArea(*fresh, bench.Sources(), -1, columns, rows, false));
    }
}
void BM_FirstRedraw50Screens16px(benchmark::State& state) {
    FirstRedraw50Screens(state, 16);
}
BENCHMARK(BM_FirstRedraw50Screens16px)->Unit(benchmark::kMillisecond);
void BM_FirstRedraw50Screens32px(benchmark::State& state) {
    FirstRedraw50Screens(state, 32);
}
BENCHMARK(BM_FirstRedraw50Screens32px)->Unit(benchmark::kMillisecond);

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

// The main window's overlays: glyphs, highlights and icons, then the scroll frames.
class MainWindowOverlays : public BtsGlyphOverlay {
  public:
    MainWindowOverlays(const BtsGlyphSources& glyphs, const TileHighlightSources& highlights,
                       const ScrollOverlaySources& scrolls)
        : BtsGlyphOverlay(glyphs, highlights), scrolls_(scrolls) {}
    void DrawScrollOverlay(RoomView& view) override {
        ::DrawScrollOverlay(view.RoomLevel, scrolls_, -1, false);
    }

  private:
    const ScrollOverlaySources& scrolls_;
};

// The largest room the view shows (a larger one is refused and nothing is drawn), layer 1 and
// BTS only, varied BTS (slopes, text and special icons).
struct BigRoomBench {
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 5;
    static_assert(kWidth * kHeight == kMaxRoomScreens);
    Bitmap32 picture = BenchTilesetPicture();
    LevelData level = [] {
        LevelData l = BenchRoom(kWidth, kHeight, true);
        l.Layer2.clear();
        return l;
    }();
    RoomViewGeometry geometry;
    RoomView view;
    Bitmap32 iconSheet = BuildSpecialBtsIconSheet();
    BtsTextPainter text;
    RoomScrolls scrolls;
    LayerMenuState layers;
    bool showSpecialBts;

    explicit BigRoomBench(bool everythingShown,
                          BtsTextPainter::Face face = BtsTextPainter::Face::BuiltInDigits)
        : text(face), showSpecialBts(everythingShown) {
        SetRoomViewSize(geometry, 16, kWidth, kHeight, LevelViewport{640, 480}, false);
        scrolls.NoScrollData = false;
        for (int i = 0; i < kWidth * kHeight; ++i)
            scrolls.ScrollValues.push_back(static_cast<uint8_t>(i % 3));
        layers.BTS = everythingShown;
        layers.Scrolls = everythingShown;
    }

    PixelRect Redraw() {
        const BtsGlyphSources glyphs{.Level = level,
                                     .TileSize = geometry.TileSize,
                                     .RoomWidthTiles = geometry.RoomWidthTiles,
                                     .RomFlagBits = 0,
                                     .RomVariantByte = 0,
                                     .ShowSpecialBtsIcons = showSpecialBts,
                                     .IconSheet = iconSheet,
                                     .Text = text};
        TileHighlightOptions options;
        options.BtsShown = layers.BTS;
        const TileHighlightSources marks{.Level = level, .TileSize = geometry.TileSize, .Options = options};
        const ScrollOverlaySources frames{.Scrolls = scrolls,
                                          .ScrollPointer = 0x9000,
                                          .TileSize = geometry.TileSize,
                                          .RoomWidthTiles = geometry.RoomWidthTiles,
                                          .ScrollsChecked = layers.Scrolls};
        MainWindowOverlays overlays(glyphs, marks, frames);
        const RoomRedrawSources sources{.Level = level,
                                        .Geometry = geometry,
                                        .TilesetPicture = picture,
                                        .Layers = layers,
                                        .Overlays = &overlays};
        int columns = 0, rows = 0;
        return RedrawRoomArea(view, sources, -1, columns, rows, true);
    }
    // The first redraw, which must draw the whole room: a row that times a refused room times
    // nothing.
    bool FirstRedrawDrawsTheRoom(benchmark::State& state) {
        const PixelRect drawn = Redraw();
        if (geometry.RoomWidthTiles == kWidth * 16 && drawn.Width > 0 && drawn.Height > 0) return true;
        state.SkipWithError("the room was refused: nothing would be timed");
        return false;
    }
};

// The menus as a new program has them: the overlays are passed but BTS and scrolls are off.
void BM_FullRedraw50ScreensOverlays16px(benchmark::State& state) {
    BigRoomBench bench(false);
    if (!bench.FirstRedrawDrawsTheRoom(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Redraw());
}
BENCHMARK(BM_FullRedraw50ScreensOverlays16px)->Unit(benchmark::kMillisecond);

// "BTS", "Scrolls" and "Show Special BTS Tiles" checked: every glyph, icon and frame drawn.
void BM_FullRedraw50ScreensAllOverlays16px(benchmark::State& state) {
    BigRoomBench bench(true);
    if (!bench.FirstRedrawDrawsTheRoom(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Redraw());
}
BENCHMARK(BM_FullRedraw50ScreensAllOverlays16px)->Unit(benchmark::kMillisecond);

// The same with the BTS text in the installed font, as the running program prints it.
void BM_FullRedraw50ScreensAllOverlaysInstalledFont16px(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "render_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static const std::unique_ptr<QGuiApplication> app =
        QCoreApplication::instance() ? nullptr : std::make_unique<QGuiApplication>(argc, argv);
    BigRoomBench bench(true, BtsTextPainter::Face::Installed);
    if (bench.text.UsesBuiltInDigits()) {
        state.SkipWithError("no installed font");
        return;
    }
    if (!bench.FirstRedrawDrawsTheRoom(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench.Redraw());
}
BENCHMARK(BM_FullRedraw50ScreensAllOverlaysInstalledFont16px)->Unit(benchmark::kMillisecond);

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
