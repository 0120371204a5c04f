/*
 * Fills a SampleRom with suit palettes, preview tiles and preset text whose values come from small
 * formulas. AddSampleSuitPalettes walks the suit table by condition and suit, builds the bytes of
 * each palette and places them, then adds the tiles and the palette_entries.txt lines. The formula
 * functions are public, so a test can compute the expected word, gap byte or pixel instead of
 * storing a copy.
 */
#include "support/sample_rom_palettes.h"

#include <vector>

#include "graphics/suit_palettes.h"
#include "platform/planar_tile.h"
#include "support/tile_encoding.h"

namespace {

// Each pair is a start and an exclusive end, both multiples of 32, so the loop below covers whole
// tiles.
constexpr int64_t kPreviewTileRuns[][2] = {
    {0x0DEA00, 0x0DEE00}, {0x0E0000, 0x0E00A0}, {0x0EAA20, 0x0EAAA0},
    {0x0F3180, 0x0F3320}, {0x0F3AE0, 0x0F3B20},
};

void AddPreviewTiles(SampleRom& rom) {
    for (const auto& run : kPreviewTileRuns) {
        std::vector<uint8_t> bytes;
        for (int64_t pc = run[0]; pc < run[1]; pc += 32) {
            TilePixels pixels{};
            for (int i = 0; i < kTilePixelCount; ++i)
                pixels[static_cast<size_t>(i)] = SamplePreviewPixel(pc, i / 8, i % 8);
            const std::vector<uint8_t> tile = EncodeTile(pixels, TileFormat::Planar4bpp);
            bytes.insert(bytes.end(), tile.begin(), tile.end());
        }
        rom.Place(run[0], bytes, "suit preview tiles");
    }
}

} // namespace

// Neighbouring tiles differ by a shift of one: the tile at 0x0DEA00 starts its top row with 0, 1,
// 2 and the next one with 1, 2, 3.
uint8_t SamplePreviewPixel(int64_t tilePc, int row, int column) {
    return static_cast<uint8_t>((8 * row + column + tilePc / 32) % 16);
}

// The mask keeps 15 bits before bit 15 is added for colours 3, 8, 13 and so on. Suit 0, condition
// 0, colour 3 gives 0x0421 + 0x0369 = 0x078A, stored as 0x878A.
uint16_t SampleSuitWord(int suit, int condition, int colour) {
    const uint16_t value =
        static_cast<uint16_t>((0x0421 * (suit * 13 + condition + 1) + 0x0123 * colour) & 0x7FFF);
    return colour % 5 == 3 ? static_cast<uint16_t>(value | 0x8000) : value;
}

uint8_t SampleHeatGapByte(int suit, int line, int b) {
    return static_cast<uint8_t>(0x40 * (suit + 1) + 2 * line + b);
}

void AddSampleSuitPalettes(SampleRom& rom) {
    const auto table = SuitPaletteTable();
    for (int c = 0; c < kSuitConditionCount; ++c) {
        const SuitCondition& condition = table[static_cast<size_t>(c)];
        for (int s = 0; s < kSuitCount; ++s) {
            const int64_t pc = condition.Address[static_cast<size_t>(s)];
            if (pc == kSampleChargeReleasePc) {
                if (s > 0) continue; // one word shared by the three suits
                const uint16_t word = SampleSuitWord(0, c, 0);
                const std::vector<uint8_t> bytes = {0xA9, static_cast<uint8_t>(word & 0xFF),
                                                    static_cast<uint8_t>(word >> 8)};
                rom.Place(kSampleChargeOpcodePc, bytes, "Charge Release opcode and word");
                continue;
            }
            std::vector<uint8_t> bytes;
            for (int i = 0; i <= condition.LastColorIndex; ++i) {
                const uint16_t word = SampleSuitWord(s, c, i);
                bytes.push_back(static_cast<uint8_t>(word & 0xFF));
                bytes.push_back(static_cast<uint8_t>(word >> 8));
                // The gap follows a full line of 16 colours, including the last one; a LineGap of
                // 0 adds nothing.
                if (i % 16 == 15)
                    for (int b = 0; b < condition.LineGap; ++b)
                        bytes.push_back(SampleHeatGapByte(s, i / 16, b));
            }
            rom.Place(pc, bytes, std::string("suit palette ") + condition.Name);
        }
    }
    AddPreviewTiles(rom);
    const char* file = kSamplePaletteEntriesTable;
    rom.Files().AddLine(file, "Preset palettes: name, address, last colour, line size, gap");
    rom.Files().AddLine(file, "'Comma Default',0D9400,0F,00,00");
    rom.Files().AddLine(file, "'Blank Default' 0D9400 0F 00 00");
    rom.Files().AddLine(file, "'Heat Thermal',06E692,FF,11,02");
    rom.Files().AddLine(file, "'Charge Fours',9B9820,3F,04,00");
}

// Call after AddSampleSuitPalettes, which writes 0xA9 here; the word behind it stays.
void RemoveSampleChargeOpcode(SampleRom& rom) {
    rom.PutByte(kSampleChargeOpcodePc, 0xEA);
}
