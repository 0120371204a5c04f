#include "support/sample_rom_wide_tileset.h"

#include "platform/planar_tile.h"

std::vector<uint8_t> SampleWideTilesetGraphics() {
    std::vector<uint8_t> graphics;
    graphics.reserve(static_cast<size_t>(kSampleWideTilesetTiles) * 32);
    for (int tile = 0; tile < kSampleWideTilesetTiles; ++tile) {
        TilePixels pixels{};
        if (tile % 512 != 0)
            for (int i = 0; i < kTilePixelCount; ++i)
                pixels[static_cast<size_t>(i)] = static_cast<uint8_t>(((i & 7) + tile / 16 + tile) % 16);
        const std::vector<uint8_t> bytes = EncodeTile(pixels, TileFormat::Planar4bpp);
        graphics.insert(graphics.end(), bytes.begin(), bytes.end());
    }
    return graphics;
}
