/*
 * Makes palette and special graphics data from fixed formulas and places them in the sample image.
 * The generators touch no ROM, so their bytes can be compared with what is read back. The placing
 * functions also write what leads to the data: an address table for the palettes, and
 * Data/special_gfx.txt for the graphics.
 */
#include "support/sample_rom_tileset_files.h"

#include <cstdio>
#include <string>

#include "platform/planar_tile.h"
#include "support/sample_rom_numbered_tiles.h"
#include "support/tile_encoding.h"

std::vector<uint8_t> SampleVariantPalette(int tileset, int variant) {
    std::vector<uint8_t> bytes(256);
    for (size_t i = 0; i < 128; ++i) {
        // The mask keeps a 15-bit colour. Tileset 1, variant 2, colour 3 gives 21 + 31 + 2042 =
        // $082E, stored as $2E $08.
        const auto word = static_cast<uint16_t>(
            (i * 7 + static_cast<size_t>(tileset) * 31 + static_cast<size_t>(variant) * 1021) & 0x7FFF);
        bytes[2 * i] = static_cast<uint8_t>(word & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(word >> 8);
    }
    return bytes;
}

void PlaceVariantPalettes(SampleRom& rom) {
    rom.SetVariantPalettes(true);
    std::vector<uint8_t> table;
    for (int t = 0; t < kSampleVariantPaletteTilesets; ++t)
        for (int c = 0; c < 6; ++c) {
            // Tileset 1, variant 2 lies at $2E000 + 8 x 256 = $2E800. All twelve palettes fit in
            // one bank, which is why the table can hold 16-bit addresses. The loop order must stay
            // tileset first, then variant, to match the table's layout.
            const int64_t pc = kSampleVariantPalettesPc + (6 * t + c) * 256;
            rom.Place(pc, SampleVariantPalette(t, c), "'i' variant palette");
            const uint16_t address = rom.PcToSnes(pc).Address();
            table.push_back(static_cast<uint8_t>(address & 0xFF));
            table.push_back(static_cast<uint8_t>(address >> 8));
        }
    rom.Place(kSampleVariantPaletteTablePc, table, "'i' variant palette table");
}

std::vector<uint8_t> SampleSpecialGraphics() {
    std::vector<uint8_t> tiles(0x800);
    // Each byte is its 32-byte tile's number, inverted at multiples of 7: byte 35 is $01 ^ $FF =
    // $FE.
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i] = static_cast<uint8_t>((i / 32) ^ (i % 7 == 0 ? 0xFF : 0));
    return tiles;
}

std::vector<uint8_t> SampleDefaultSpecialGraphics() {
    std::vector<uint8_t> tiles;
    for (int tile = 0; tile < 64; ++tile) {
        // Paper runs from 1 to 7 and the other colour from 14 down to 8, so the two always differ
        // and neither is 0.
        const auto paper = static_cast<uint8_t>(1 + tile % 7);
        const std::vector<uint8_t> bytes = EncodeTile(
            NumberedTilePixels(tile, paper, static_cast<uint8_t>(15 - paper)), TileFormat::Planar4bpp);
        tiles.insert(tiles.end(), bytes.begin(), bytes.end());
    }
    return tiles;
}

void AddSampleSpecialGraphics(SampleRom& rom) {
    const std::vector<uint8_t> tiles = SampleDefaultSpecialGraphics();
    const int64_t room = SampleGrowthRoom(static_cast<int64_t>(tiles.size()));
    // Compressed here only to learn the length; the placing call takes the raw tiles and a total
    // of compressed size plus room.
    const std::vector<uint8_t> compressed = SampleCompressedBlock(tiles);
    rom.PlaceCompressedAt(kSampleDefaultSpecialGfxPc, BlockKind::Other, tiles, "special graphics",
                          static_cast<int64_t>(compressed.size()) + room);
    char line[64];
    std::snprintf(line, sizeof line, "'%s' %06llX", kSampleDefaultSpecialGfxName,
                  static_cast<unsigned long long>(kSampleDefaultSpecialGfxPc));
    rom.Files().Set("Data/special_gfx.txt",
                    std::string("; special graphics: name and PC offset\r\n") + line + "\r\n");
}

void PlaceSpecialGraphics(SampleRom& rom) {
    rom.PlaceCompressedAt(kSampleSpecialGfxPc, BlockKind::Other, SampleSpecialGraphics(), "special graphics");
    // The second entry has only four hex digits where the first has six.
    rom.Files().Set("Data/special_gfx.txt", std::string("; special graphics\r\n'") + kSampleSpecialGfxName +
                                                "' 0F8000\r\n'Broken' 0F80\r\n");
}
