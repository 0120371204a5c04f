/*
 * Builds the sample tilesets and the chain of pointers that leads to them. Tile tables, graphics
 * and palettes come from formulas on the tileset number and are compressed into the image one
 * tileset at a time. The resulting PC offsets then go into the 9-byte entries, which the pointer
 * table addresses. The loading code and the '?' layout's pointer both lead to that table.
 * AddSampleTilesets runs the whole sequence, and the single steps can also be called with other
 * data.
 */
#include "support/sample_rom_tilesets.h"

#include <string>

#include "platform/planar_tile.h"
#include "support/sample_rom_numbered_tiles.h"
#include "support/sample_rom_wide_tileset.h"
#include "support/tile_encoding.h"

namespace {

constexpr uint8_t kPea = 0xF4;
constexpr uint8_t kPlb = 0xAB;
// Followed by a two-byte operand below, as with a 16-bit accumulator.
constexpr uint8_t kLdaImmediate = 0xA9;
constexpr uint8_t kLdaAbsX = 0xBD;
constexpr uint8_t kLdxAbsolute = 0xAE;
constexpr uint8_t kRtl = 0x6B;

// Three 3-byte long pointers: tile table, graphics, palette.
constexpr int kTilesetEntrySize = 9;
constexpr int kTilemapWordsPerBlock = 4;
// Both halves of the block have this many bytes: 128 x 128 map cells, and 256 tiles of 64 pixels.
constexpr int kMode7MapCells = 0x4000;

uint8_t Low(uint32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}
uint8_t High(uint32_t value) {
    return static_cast<uint8_t>((value >> 8) & 0xFF);
}

std::vector<uint8_t> OrdinaryGraphics(int tileset) {
    std::vector<uint8_t> graphics;
    for (int tile = 0; tile < kSampleTilesetGraphicsTiles; ++tile) {
        TilePixels pixels{};
        if (tile != 0) {
            // Paper is 1 to 7 and the number's colour 9 to 15, so both fit in 4 bits and neither
            // is the 0 of the blank tile. The tileset number shifts the colours: tile 5 of tileset
            // 2 gets 1 and 9.
            const auto paper = static_cast<uint8_t>(1 + (tile + tileset) % 7);
            pixels = NumberedTilePixels(tile, paper, static_cast<uint8_t>(paper + 8));
        }
        const std::vector<uint8_t> bytes = EncodeTile(pixels, TileFormat::Planar4bpp);
        graphics.insert(graphics.end(), bytes.begin(), bytes.end());
    }
    return graphics;
}

// Byte 2i is cell i of the 128 x 128 Mode 7 map, byte 2i+1 byte i of the 256 tiles' pixels:
// each tile shows its number (bit 7 set on some pixels: it is not part of the colour).
std::vector<uint8_t> Mode7Graphics() {
    std::vector<uint8_t> block(kSampleMode7BlockSize);
    for (int i = 0; i < kMode7MapCells; ++i) {
        const int column = i % 128;
        const int row = i / 128;
        // Each tile fills a square of 8 x 8 cells, 16 squares to a row: column 20, row 9 shows
        // tile 2 + 16 = 18. The last cell gives 15 + 240 = 255, so all 256 tiles appear.
        block[2 * i] = static_cast<uint8_t>((column / 8 + row / 8 * 16) & 0xFF);
    }
    for (int tile = 0; tile < kMode7MapCells / kTilePixelCount; ++tile) {
        // Colours stay at 1 to 63 and 65 to 127, which leaves bit 7 free for the mark set below.
        const auto paper = static_cast<uint8_t>(1 + tile % 63);
        const TilePixels pixels = NumberedTilePixels(tile, paper, static_cast<uint8_t>(paper + 64));
        for (int pixel = 0; pixel < kTilePixelCount; ++pixel) {
            uint8_t value = pixels[static_cast<size_t>(pixel)];
            // Pixels 0, 16, 32 and 48: the first pixel of every second row.
            if (pixel % 16 == 0) value |= 0x80;
            block[2 * (tile * kTilePixelCount + pixel) + 1] = value;
        }
    }
    return block;
}

} // namespace

std::vector<uint8_t> SampleTilesetLoadingCode(SnesAddress table) {
    const uint16_t address = table.Address();
    // PEA pushes its operand's high byte first, so the first PLB pulls the $00 and the second one
    // the table's bank. That is why the bank stands in the high byte, and why both PLBs are
    // needed. The LDA operand then carries only the 16-bit address.
    return {
        kLdaImmediate, 0x34,         0x12,          // LDA #$1234
        kPea,          0x00,         0x81,          // PEA $8100: a decoy, the later PEA wins
        kLdaAbsX,      0x10,         0x00,          // LDA $0010,X: below $8000, stepped over
        kPea,          0x00,         table.Bank(),  // PEA: the table's bank
        kPlb,          kPlb,                        //
        kLdxAbsolute,  0xBB,         0x07,          // LDX $07BB
        kLdaAbsX,      Low(address), High(address), // LDA table,X
        kRtl,
    };
}

std::vector<uint8_t> SampleTilesetTileTable(int tileset) {
    std::vector<uint8_t> table;
    for (int block = 0; block < kSampleTilesetBlocks; ++block) {
        for (int quarter = 0; quarter < kTilemapWordsPerBlock; ++quarter) {
            // The remainder is taken over 63 and 1 is added, so the blank tile 0 is never used.
            // Block 2, quarter 3 of tileset 1 gives 1 + 12 % 63 = 13.
            const int tile =
                1 + (block * kTilemapWordsPerBlock + quarter + tileset) % (kSampleTilesetGraphicsTiles - 1);
            // The palette steps with the block and the tileset. The last two flags follow bits 0
            // and 1 of the block number, so four blocks in a row cover all their combinations.
            const uint16_t word = MakeTilemapEntry(tile, (block + tileset) % 8, quarter == 3,
                                                   (block & 1) != 0, (block & 2) != 0);
            table.push_back(Low(word));
            table.push_back(High(word));
        }
    }
    return table;
}

std::vector<uint8_t> SampleTilesetGraphics(int tileset) {
    // Only the graphics have special cases; the tile table and palette formulas serve every
    // tileset, these two included.
    if (tileset == kSampleWideTileset) return SampleWideTilesetGraphics();
    return tileset == kSampleMode7Tileset ? Mode7Graphics() : OrdinaryGraphics(tileset);
}

uint16_t SampleTilesetColour(int tileset, int index) {
    const int line = index / 16;
    const int colour = index % 16;
    const int red = (3 + 4 * line) % 32;                       // differs from line to line
    const int green = (2 * colour + 1 + 5 * tileset) % 32 | 1; // never 0
    const int blue = (line + colour + 7 * tileset) % 32;
    return static_cast<uint16_t>(red | (green << 5) | (blue << 10));
}

std::vector<uint8_t> SampleTilesetPalette(int tileset) {
    std::vector<uint8_t> palette;
    for (int i = 0; i < kSampleTilesetColours; ++i) {
        const uint16_t colour = SampleTilesetColour(tileset, i);
        palette.push_back(Low(colour));
        palette.push_back(High(colour));
    }
    return palette;
}

void PlaceTilesetLoadingCode(SampleRom& rom, SnesAddress table) {
    const std::vector<uint8_t> code = SampleTilesetLoadingCode(table);
    rom.Place(kSampleTilesetCodePc, code, "tileset loading code");
    // The pointer holds 16 bits and no bank, so the code has to stay in the bank its reader
    // assumes.
    const uint16_t codeAddress = rom.PcToSnes(kSampleTilesetCodePc).Address();
    const uint8_t pointer[2] = {Low(codeAddress), High(codeAddress)};
    rom.Place(kSampleTilesetCodePointerPc, pointer, "tileset loading code address");
}

void PlaceVariantTilesetPointer(SampleRom& rom, SnesAddress table) {
    // Low byte first, bank last: the sample table at $8F:E000 becomes $00 $E0 $8F.
    const uint8_t pointer[3] = {Low(table.Address()), High(table.Address()), table.Bank()};
    rom.Place(kSampleVariantTablePointerPc, pointer, "'?' tileset table pointer");
}

SampleTilesetBlocks PlaceTilesetBlocks(SampleRom& rom, std::span<const uint8_t> tileTable,
                                       std::span<const uint8_t> graphics, std::span<const uint8_t> palette,
                                       std::string_view label) {
    // A block that could not be placed keeps its offset of -1.
    SampleTilesetBlocks blocks;
    const std::string name(label);
    if (const PlacedBlock* b =
            rom.PlaceCompressedWithRoom(BlockKind::Tileset, tileTable, name + " tile table"))
        blocks.TileTablePc = b->pc;
    if (const PlacedBlock* b = rom.PlaceCompressedWithRoom(BlockKind::Tileset, graphics, name + " graphics"))
        blocks.GraphicsPc = b->pc;
    if (const PlacedBlock* b = rom.PlaceCompressedWithRoom(BlockKind::Tileset, palette, name + " palette"))
        blocks.PalettePc = b->pc;
    return blocks;
}

void PlaceTilesetTable(SampleRom& rom, std::span<const SampleTilesetBlocks> tilesets, int64_t tablePc,
                       int64_t entriesPc) {
    std::vector<uint8_t> pointers;
    std::vector<uint8_t> entries;
    for (size_t n = 0; n < tilesets.size(); ++n) {
        // Tileset 2's entry lies at $07E100 + 18, so its pointer is $E112. With the default places
        // there are 256 bytes before the entries, room for 127 pointers and the end mark.
        const uint16_t entryAddress =
            rom.PcToSnes(entriesPc + static_cast<int64_t>(n) * kTilesetEntrySize).Address();
        pointers.push_back(Low(entryAddress));
        pointers.push_back(High(entryAddress));
        // The order of the three pointers is the entry's format and must match the reader's.
        for (int64_t pc : {tilesets[n].TileTablePc, tilesets[n].GraphicsPc, tilesets[n].PalettePc}) {
            const SnesAddress at = rom.PcToSnes(pc);
            entries.push_back(Low(at.Address()));
            entries.push_back(High(at.Address()));
            entries.push_back(at.Bank());
        }
    }
    // The table has no count: an invalid pointer after the last tileset ends it.
    pointers.push_back(0xFF);
    pointers.push_back(0xFF);
    rom.Place(tablePc, pointers, "tileset pointer table");
    rom.Place(entriesPc, entries, "tileset entries");
}

std::vector<SampleTilesetBlocks> AddSampleTilesets(SampleRom& rom) {
    const SnesAddress table = rom.PcToSnes(kSampleTilesetTablePc);
    PlaceTilesetLoadingCode(rom, table);
    PlaceVariantTilesetPointer(rom, table);
    std::vector<SampleTilesetBlocks> tilesets;
    for (int t = 0; t < kSampleTilesetCount; ++t) {
        tilesets.push_back(PlaceTilesetBlocks(rom, SampleTilesetTileTable(t), SampleTilesetGraphics(t),
                                              SampleTilesetPalette(t), "tileset " + std::to_string(t)));
    }
    // Comes last because the entries need the offsets that placing the blocks returned; the
    // vector's order is the tileset numbering.
    PlaceTilesetTable(rom, tilesets);
    return tilesets;
}
