#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The five Mode 7 scenes of the sample image: graphics blocks ($4000 bytes) at $0A6000,
// $0AA82F, $0C9101, $0C3CD6 and $0C6D4F; palettes at $0661E9, $0665E9 and $066DE9; tilemap
// blocks at $0B7C04 (4096 bytes, room 613), $0B7E69 (4096 bytes, room 171), $0CD932, $0CD17E
// and $0CD65B (8192 bytes each; rooms 1741, 1245 and 727).

// Scene s's graphics: every pixel of tile t has value (t + s) & $7F, but pixel 0 of each tile
// has value (t + s + 1) & $7F.
std::vector<uint8_t> SampleMode7Graphics(int scene);
// Scene s's tilemap block: stride 1 scenes: cell n is tile n for n < 16, else tile 1 (scene 0)
// or 2 (scene 1). Stride 2 scenes: even bytes tile 3, columns 32-63 of row 0 tile 7; odd bytes
// $5A.
std::vector<uint8_t> SampleMode7Tilemap(int scene);
// Palette p (0-2): colour v = red v & 31, green (v >> 2) & 31, blue p * 8.
void AddSampleMode7Scenes(SampleRom& rom);
