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

// A level laid out like a real room's: rows of runs of one of 40 blocks (some flipped, some
// solid), a third of the rows repeating the row above; BTS mostly 0; layer 2 a background of a
// few blocks in runs of eight (or none). It compresses as a room does, not to almost nothing.
inline LevelData RealisticLevel(int widthScreens, int heightScreens, bool withLayer2 = true) {
    const int columns = widthScreens * kTilesPerScreenSide;
    const int rows = heightScreens * kTilesPerScreenSide;
    std::mt19937 rng(23);
    LevelData level;
    const size_t cells = static_cast<size_t>(columns * rows);
    level.Layer1.resize(cells);
    level.Layer2.resize(cells);
    level.BTS.assign(cells, 0);
    level.Layer1ByteCount = static_cast<uint16_t>(cells * 2);
    for (int row = 0; row < rows; ++row) {
        const bool repeat = row > 0 && rng() % 3 == 0;
        LevelTile tile;
        int run = 0;
        for (int column = 0; column < columns; ++column) {
            const size_t i = LevelCellIndex(column, row, widthScreens);
            if (repeat) {
                level.Layer1[i] = level.Layer1[LevelCellIndex(column, row - 1, widthScreens)];
            } else {
                if (run-- <= 0) {
                    tile = LevelTile::Make(static_cast<uint16_t>(rng() % 40), rng() % 4 == 0, rng() % 8 == 0,
                                           rng() % 3 == 0 ? BlockType::Solid : BlockType::Air);
                    run = static_cast<int>(rng() % 12);
                }
                level.Layer1[i] = tile;
            }
            if (rng() % 10 == 0) level.BTS[i] = static_cast<uint8_t>(rng() % 4);
            level.Layer2[i] = LevelTile::Make(static_cast<uint16_t>(0x0A0 + (column / 8 + row / 4) % 5),
                                              false, false, BlockType::Air);
        }
    }
    if (!withLayer2) level.Layer2.clear();
    return level;
}
