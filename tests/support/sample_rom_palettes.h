#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// The palettes the palette editor edits in place: every palette of the suit table (3 suits x 13
// conditions; "Heat" with distinct gap bytes after each line, "Charge Release" one word after
// its opcode byte $A9 at $08D7A1), and palette_entries.txt with four presets.

inline constexpr int64_t kSampleChargeOpcodePc = 0x08D7A1;
inline constexpr int64_t kSampleChargeReleasePc = 0x08D7A2;

// The word the builder puts at colour i of suit s, condition c; every fifth word has bit 15 set.
uint16_t SampleSuitWord(int suit, int condition, int colour);
// The byte the builder puts at gap byte b (0-1) after line k of suit s's "Heat".
uint8_t SampleHeatGapByte(int suit, int line, int b);

// palette_entries.txt: a comment line, then
//   1 'Comma Default',0D9400,0F,00,00   2 'Blank Default' 0D9400 0F 00 00 (the same preset)
//   3 'Heat Thermal',06E692,FF,11,02    4 'Charge Fours',9B9820,3F,04,00
inline constexpr const char* kSamplePaletteEntriesTable = "Data/palette_entries.txt";

// The suit preview's tiles: every 32-byte tile in $0DEA00-$0DEDFF, $0E0000-$0E009F,
// $0EAA20-$0EAA9F, $0F3180-$0F331F and $0F3AE0-$0F3B1F has pixel (row r, column c) of value
// (8 r + c + (pc / 32)) mod 16: no tile is left-right symmetric.
uint8_t SamplePreviewPixel(int64_t tilePc, int row, int column);

// Palettes, preview tiles and palette_entries.txt.
void AddSampleSuitPalettes(SampleRom& rom);
// The variant whose byte before the Charge Release word is not the opcode.
void RemoveSampleChargeOpcode(SampleRom& rom);
