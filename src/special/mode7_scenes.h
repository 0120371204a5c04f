#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "special/special_space_guard.h"

// The five fixed Mode 7 scenes that are not rooms. Each has a compressed graphics block of 256
// tiles of 64 bytes (one byte a pixel, bit 7 not drawn), a raw 128-colour palette and a
// compressed tilemap of 4096 one-byte cells, 128 a row and 32 rows; with a stride of 2 the cells
// are the even bytes and the odd bytes belong to something else.

struct Mode7Scene {
    const char* Name;
    int64_t GraphicsPc;
    int64_t PalettePc;
    int64_t TilemapPc;
    int Stride;     // 1 or 2
    int ScrollKind; // 0 none, 1 horizontal (64 columns reachable)
};

inline constexpr int kMode7SceneCount = 5;
const std::array<Mode7Scene, kMode7SceneCount>& Mode7Scenes();

inline constexpr size_t kMode7GraphicsBytes = 0x4000;
inline constexpr int kMode7SceneColumns = 128;
inline constexpr int kMode7SceneRows = 32;
inline constexpr int kMode7SceneCells = kMode7SceneColumns * kMode7SceneRows;

// The byte of cell (column, row) in the tilemap block.
inline int Mode7CellByte(int column, int row, int stride) {
    return (column + kMode7SceneColumns * row) * stride;
}

// What a scene choice loads: both blocks (zero-filled to the needed size when they fail) and
// their measured places.
struct Mode7SceneData {
    int Scene = 0;
    std::vector<uint8_t> Graphics; // at least $4000 bytes
    std::vector<uint8_t> Tilemap;  // the whole block, at least 4096 x stride bytes
    SpaceGuard Guard;
    std::string Failure; // non-empty: a block failed or is short; saving and importing are off
};
Mode7SceneData LoadMode7Scene(const RomProfile& profile, int scene);
Mode7SceneData LoadMode7Scene(const RomReader& rom, int scene);

// The recompressed tilemap block, for the space-guarded save. Empty when compression fails.
std::vector<uint8_t> CompressMode7Block(const std::vector<uint8_t>& data);

// "<ROM path without extension>_<scene name made safe> ($<graphics PC, 5 hex digits>).GFX".
std::string Mode7ExportPath(const RomProfile& profile, int scene);
