#pragma once
// Synthetic tileset pictures and rooms shared by the drawing benchmarks.
#include <cstddef>
#include <cstdint>
#include <random>

#include "platform/bitmap32.h"
#include "room/level_data.h"

// A tileset picture with every fourth pixel transparent, as colour 0 leaves it.
inline Bitmap32 BenchTilesetPicture() {
    Bitmap32 picture(512, 512);
    std::mt19937 rng(7);
    for (uint32_t& pixel : picture.Pixels())
        pixel = rng() % 4 == 0 ? 0 : 0xFF000000 | (rng() & 0xFFFFFF);
    return picture;
}

// A room of the given screens with both layers, blocks and flips mixed; with randomBts the BTS
// bytes vary too (text, slopes and special icons), else they are all 0.
inline LevelData BenchRoom(int widthScreens, int heightScreens, bool randomBts) {
    LevelData level;
    const size_t cells = static_cast<size_t>(widthScreens * heightScreens) * kTilesPerScreen;
    std::mt19937 rng(11);
    for (size_t i = 0; i < cells; ++i) {
        level.Layer1.push_back(LevelTile{static_cast<uint16_t>(rng() & 0xFFFF)});
        level.Layer2.push_back(LevelTile{static_cast<uint16_t>(rng() & 0x0FFF)});
        if (randomBts) level.BTS.push_back(static_cast<uint8_t>(rng() & 0xFF));
    }
    if (!randomBts) level.BTS.assign(cells, 0);
    level.Layer1ByteCount = static_cast<uint16_t>(cells * 2);
    return level;
}
