/*
 * Fills the five Mode 7 scenes of the sample image with generated data. AddSampleMode7Scenes
 * writes three uncompressed palettes, then compresses a graphics block and a tilemap block into
 * fixed places for each scene. The scene number indexes the four five-element tables, so their
 * orders have to match.
 */
#include "support/sample_rom_mode7_scenes.h"

namespace {

constexpr int64_t kGraphicsPcs[5] = {0x0A6000, 0x0AA82F, 0x0C9101, 0x0C3CD6, 0x0C6D4F};
constexpr int64_t kTilemapPcs[5] = {0x0B7C04, 0x0B7E69, 0x0CD932, 0x0CD17E, 0x0CD65B};
constexpr int64_t kTilemapRooms[5] = {613, 171, 1741, 1245, 727};
constexpr int64_t kGraphicsRooms[5] = {0x482F, 0x2000, 0x407D, 0x3079, 0x23B2};
constexpr int64_t kPalettePcs[3] = {0x0661E9, 0x0665E9, 0x066DE9};

} // namespace

std::vector<uint8_t> SampleMode7Graphics(int scene) {
    std::vector<uint8_t> graphics(0x4000);
    // Pixel 0 differs from the rest of its tile and so marks where the tile starts. The mask wraps
    // values at 128: in scene 2, tile 127 holds 1, with 2 at pixel 0.
    for (int t = 0; t < 256; ++t)
        for (int p = 0; p < 64; ++p)
            graphics[64 * t + p] = static_cast<uint8_t>((t + scene + (p == 0 ? 1 : 0)) & 0x7F);
    return graphics;
}

std::vector<uint8_t> SampleMode7Tilemap(int scene) {
    if (scene < 2) {
        std::vector<uint8_t> map(4096, static_cast<uint8_t>(scene == 0 ? 1 : 2));
        for (int n = 0; n < 16; ++n)
            map[n] = static_cast<uint8_t>(n);
        return map;
    }
    std::vector<uint8_t> map(8192);
    for (int n = 0; n < 4096; ++n) {
        map[2 * n] = (n >= 32 && n < 64) ? 7 : 3;
        map[2 * n + 1] = 0x5A;
    }
    return map;
}

void AddSampleMode7Scenes(SampleRom& rom) {
    for (int p = 0; p < 3; ++p) {
        std::vector<uint8_t> palette;
        for (int v = 0; v < 128; ++v) {
            // A 15-bit SNES colour with red in the low five bits and blue in the high ones: v =
            // 100 in palette 1 gives 4 | 25 << 5 | 8 << 10 = $2324.
            const auto colour = static_cast<uint16_t>((v & 31) | (((v >> 2) & 31) << 5) | ((p * 8) << 10));
            palette.push_back(static_cast<uint8_t>(colour & 0xFF));
            palette.push_back(static_cast<uint8_t>(colour >> 8));
        }
        rom.Place(kPalettePcs[p], palette, "Mode 7 scene palette");
    }
    for (int s = 0; s < 5; ++s) {
        rom.PlaceCompressedAt(kGraphicsPcs[s], BlockKind::Other, SampleMode7Graphics(s),
                              "Mode 7 scene graphics", kGraphicsRooms[s]);
        rom.PlaceCompressedAt(kTilemapPcs[s], BlockKind::Other, SampleMode7Tilemap(s), "Mode 7 scene tilemap",
                              kTilemapRooms[s]);
    }
}
