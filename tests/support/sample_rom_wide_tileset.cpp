/*
 * Builds the graphics in tile-number order, appending each tile as 32 bytes of planar 4bpp.
 */
#include "support/sample_rom_wide_tileset.h"

#include "platform/planar_tile.h"
#include "support/sample_rom_numbered_tiles.h"
#include "support/tile_encoding.h"

std::vector<uint8_t> SampleWideTilesetGraphics() {
    std::vector<uint8_t> graphics;
    graphics.reserve(static_cast<size_t>(kSampleWideTilesetTiles) * 32);
    for (int tile = 0; tile < kSampleWideTilesetTiles; ++tile) {
        TilePixels pixels{};
        if (tile % 512 != 0) {
            // Paper runs from 1 to 7 and the other colour is 8 higher: tile 513 gets 1 + 2 = 3 and
            // 11.
            const auto paper = static_cast<uint8_t>(1 + tile % 7);
            pixels = NumberedTilePixels(tile, paper, static_cast<uint8_t>(paper + 8));
        }
        const std::vector<uint8_t> bytes = EncodeTile(pixels, TileFormat::Planar4bpp);
        graphics.insert(graphics.end(), bytes.begin(), bytes.end());
    }
    return graphics;
}
