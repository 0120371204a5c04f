/*
 * Draws a species' graphics as rows of 16 tiles on an opaque black picture, with a helper that
 * turns the graphics size into the tile count to pass in.
 */
#include "objects/enemy_tile_preview.h"

#include <algorithm>
#include <string>

#include "render/tile_painters.h"

namespace {

constexpr int kTileBytes = 32;
constexpr int kTilesPerRow = 16;
constexpr int kMaxTiles = 1023;

} // namespace

int EnemyPreviewTileCount(uint16_t graphicsSize) {
    if (graphicsSize < kTileBytes) return 0;
    // The remainder drops the top bit: $8600 gives $600 / 32 = 48 tiles, and $8000 gives 0.
    return std::min((graphicsSize % 0x8000) / kTileBytes, kMaxTiles);
}

Bitmap32 DrawEnemyTilesPreview(const RomReader& rom, int64_t firstTilePc, int tileCount,
                               const SpeciesSwatchColours& swatches) {
    Bitmap32 picture(kEnemyPreviewWidth, kEnemyPreviewHeight, 0xFF000000);
    TilePainterSources sources;
    sources.Rom = &rom;
    sources.RomPath = kRomPathToken;
    sources.Swatch = [&](SwatchSet set, int index) -> std::optional<uint32_t> {
        if (set != SwatchSet::Species || index < 0 || index >= 16) return std::nullopt;
        return swatches[static_cast<size_t>(index)];
    };
    ColourState state;
    // Rows below the picture's edge are cut off: draw only the tiles that show.
    const int shown = std::min(tileCount, kTilesPerRow * ((kEnemyPreviewHeight + 7) / 8));
    // The limit is 7 rows or 112 tiles, the last row showing 4 of its 8 pixel lines. Tile 17 is
    // read 544 bytes in and lands at x 8, y 8.
    for (int k = 0; k < shown; ++k) {
        std::string path = kRomPathToken;
        DrawTile4bpp(static_cast<int32_t>(firstTilePc + int64_t{kTileBytes} * k), picture,
                     static_cast<int16_t>(8 * (k % kTilesPerRow)),
                     static_cast<int16_t>(8 * (k / kTilesPerRow)), path, -2, 0, sources, state);
    }
    return picture;
}
