#pragma once
#include <cstdint>
#include <vector>

// The sample's tileset $1A (list index 26): graphics of its own for all 1024 tile numbers, exactly
// $8000 bytes of 4bpp tiles (so not a Mode 7 block, which that size means for other tilesets).
// Tiles 0 and 512 are blank; every other tile shows its number (sample_rom_numbered_tiles.h).
inline constexpr int kSampleWideTileset = 26;
inline constexpr int kSampleWideTilesetTiles = 1024;

std::vector<uint8_t> SampleWideTilesetGraphics();
