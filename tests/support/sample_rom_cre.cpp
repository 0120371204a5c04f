#include "support/sample_rom_cre.h"

#include "platform/planar_tile.h"

namespace {

constexpr int kWordsPerBlock = 4;

uint8_t Low(uint32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}
uint8_t High(uint32_t value) {
    return static_cast<uint8_t>((value >> 8) & 0xFF);
}

void PlaceOperand(SampleRom& rom, int64_t addressPc, int64_t bankPc, SnesAddress at, const char* label) {
    const uint8_t address[2] = {Low(at.Address()), High(at.Address())};
    const uint8_t bank[1] = {at.Bank()};
    rom.Place(addressPc, address, label);
    rom.Place(bankPc, bank, label);
}

} // namespace

std::vector<uint8_t> SampleCreTileTable() {
    std::vector<uint8_t> table;
    for (int block = 0; block < kSampleCreBlocks; ++block) {
        for (int quarter = 0; quarter < kWordsPerBlock; ++quarter) {
            const int tile = block == 0 ? kSampleCreFirstTile
                                        : kSampleCreFirstTile + 1 +
                                              (block * kWordsPerBlock + quarter) % (kSampleCreTiles - 1);
            const uint16_t word =
                MakeTilemapEntry(tile, block % 8, false, (block / 8) % 2 == 1, (block / 16) % 2 == 1);
            table.push_back(Low(word));
            table.push_back(High(word));
        }
    }
    return table;
}

std::vector<uint8_t> SampleCreGraphics() {
    std::vector<uint8_t> graphics;
    for (int tile = 0; tile < kSampleCreTiles; ++tile) {
        TilePixels pixels{};
        if (tile != 0) {
            for (int i = 0; i < kTilePixelCount; ++i)
                pixels[i] = static_cast<uint8_t>(((i & 7) * 3 + (i >> 3) * 5 + tile) % 16);
        }
        const std::vector<uint8_t> bytes = EncodeTile(pixels, TileFormat::Planar4bpp);
        graphics.insert(graphics.end(), bytes.begin(), bytes.end());
    }
    return graphics;
}

SampleCreBlocks AddSampleCre(SampleRom& rom) {
    SampleCreBlocks blocks;
    if (const PlacedBlock* b =
            rom.PlaceCompressed(BlockKind::Tileset, SampleCreTileTable(), "CRE tile table")) {
        blocks.TileTablePc = b->pc;
        PlaceOperand(rom, kSampleCreTableAddressPc, kSampleCreTableBankPc, rom.PcToSnes(b->pc),
                     "CRE tile table operand");
    }
    if (const PlacedBlock* b = rom.PlaceCompressed(BlockKind::Tileset, SampleCreGraphics(), "CRE graphics")) {
        blocks.GraphicsPc = b->pc;
        PlaceOperand(rom, kSampleCreGraphicsAddressPc, kSampleCreGraphicsBankPc, rom.PcToSnes(b->pc),
                     "CRE graphics operand");
    }
    return blocks;
}
