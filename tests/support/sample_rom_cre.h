#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "render/cre_offsets.h"
#include "support/sample_rom.h"

// The CRE half of the sample tilesets: a tile table of blocks 0-255 and graphics for tiles
// 640-1023, compressed into the Tileset region (so listed in tileset_entries.txt), and the
// operands of the game's loading code that name them (table address word at $016841, its bank
// at $01683D; graphics address word at $01679B, its bank at $016797).

inline constexpr int kSampleCreBlocks = 256; // 2048 bytes of tile table
inline constexpr int kSampleCreTiles = 384;  // $3000 bytes: tiles 640-1023 of the sheet
inline constexpr int kSampleCreFirstTile = 640;
inline constexpr int64_t kSampleCreTableAddressPc = 0x016841;
inline constexpr int64_t kSampleCreTableBankPc = 0x01683D;
inline constexpr int64_t kSampleCreGraphicsAddressPc = 0x01679B;
inline constexpr int64_t kSampleCreGraphicsBankPc = 0x016797;

// Blocks 0 and $FF (air) are blank (every quarter shows the blank sheet tile 640); the picture
// blocks of sample_rom_showrooms.h (door, solid, brick, platform, slopes, background) show
// pictures drawn in the last 32 sheet tiles; the others use sheet tiles 641-1023 with every
// palette line and both flips.
std::vector<uint8_t> SampleCreTileTable();
// 4 bits per pixel; CRE tile 0 is blank, the others up to the pictures show their sheet tile
// number (sample_rom_numbered_tiles.h) on papers of colours 0-7 with ink 8 higher.
std::vector<uint8_t> SampleCreGraphics();

struct SampleCreBlocks {
    int64_t TileTablePc = -1;
    int64_t GraphicsPc = -1;
};

// The structure builder of the default image: both blocks and the four operands.
SampleCreBlocks AddSampleCre(SampleRom& rom);

// The CRE half an image's code operands name.
CreOffsets OperandCre(const SampleRom& rom);

// Four CRE sets: set 0 is the image's own CRE half, sets 1-3 own copies of its tile table (so
// each set has a table offset of its own) with the same graphics. The set table and its entries
// share one bank; the LongPointer at PC 1 names the table.
std::array<CreOffsets, 4> AddCreSets(SampleRom& rom);
