#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "support/sample_rom.h"

// Tilesets of the sample image: the game's tileset-loading code from which the table is found,
// the '?' layout's fixed table pointer, the pointer table with its 9-byte entries in bank $8F,
// and each tileset's compressed tile table, graphics and palette in the Tileset region (listed
// in tileset_entries.txt by the builder).

// The address at $01677E sends the table walk to this code in bank $82 ($82:F800).
inline constexpr int64_t kSampleTilesetCodePointerPc = 0x01677E;
inline constexpr int64_t kSampleTilesetCodePc = 0x017800;
// The '?' layout's LongPointer of the table.
inline constexpr int64_t kSampleVariantTablePointerPc = 0x015F03;
// The pointer table ($8F:E000) and the entries after it.
inline constexpr int64_t kSampleTilesetTablePc = 0x07E000;
inline constexpr int64_t kSampleTilesetEntriesPc = 0x07E100;
inline constexpr PcRange kSampleTilesetTableArea{0x07E000, 0x07F000};
inline constexpr uint8_t kSampleTilesetTableBank = 0x8F;

// Tilesets 0-2 are ordinary; tileset 3 holds a Mode 7 graphics block; 4-25 are ordinary again
// and 26 ($1A) has graphics for all 1024 tile numbers (sample_rom_wide_tileset.h).
inline constexpr int kSampleTilesetCount = 27;
inline constexpr int kSampleMode7Tileset = 3;
inline constexpr int kSampleTilesetGraphicsTiles = 64; // 4 bits per pixel, tile 0 blank
inline constexpr int kSampleTilesetBlocks = 32;        // SCE blocks 256-287
inline constexpr int kSampleMode7BlockSize = 0x8000;
inline constexpr int kSampleTilesetColours = 128;

// The loading code: a 16-bit immediate load, a decoy PEA, an indexed load of an operand below
// $8000, the PEA of the table's bank, then LDA table,X; the operands hold no listed opcode.
std::vector<uint8_t> SampleTilesetLoadingCode(SnesAddress table);

// Tile table (8 bytes a block: four tilemap words), graphics (4bpp tiles, or the interleaved
// Mode 7 map and tile pixels) and palette (128 colour words) of a sample tileset.
std::vector<uint8_t> SampleTilesetTileTable(int tileset);
std::vector<uint8_t> SampleTilesetGraphics(int tileset);
std::vector<uint8_t> SampleTilesetPalette(int tileset);
// Colour `index` (line * 16 + colour) of the tileset's palette: every line differs, and no
// colour is black (colour 0 included).
uint16_t SampleTilesetColour(int tileset, int index);

struct SampleTilesetBlocks {
    int64_t TileTablePc = -1;
    int64_t GraphicsPc = -1;
    int64_t PalettePc = -1;
};

// Writes the loading code and its address at $01677E.
void PlaceTilesetLoadingCode(SampleRom& rom, SnesAddress table);
// Writes the '?' layout's table pointer at $015F03.
void PlaceVariantTilesetPointer(SampleRom& rom, SnesAddress table);
// Compresses one tileset's three blocks into the Tileset region.
SampleTilesetBlocks PlaceTilesetBlocks(SampleRom& rom, std::span<const uint8_t> tileTable,
                                       std::span<const uint8_t> graphics, std::span<const uint8_t> palette,
                                       std::string_view label);
// Writes the pointer table at tablePc (one pointer a tileset, then $FFFF) and the entries from
// entriesPc on, all in bank $8F.
void PlaceTilesetTable(SampleRom& rom, std::span<const SampleTilesetBlocks> tilesets,
                       int64_t tablePc = kSampleTilesetTablePc, int64_t entriesPc = kSampleTilesetEntriesPc);

// The structure builder of the default image: the code, the '?' pointer, the sample tilesets
// and their table. Returns the tilesets' blocks in tileset order.
std::vector<SampleTilesetBlocks> AddSampleTilesets(SampleRom& rom);
