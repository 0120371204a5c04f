#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The tileset editor's extra places: the 'i' ROM's raw variant palettes and a special graphics
// block listed in special_gfx.txt.

// Six 16-bit addresses (bank $85) a tileset at $1FA00 + 12t; the palettes themselves, 256 raw
// bytes each, from $02E000 on (tileset t, variant c at $02E000 + (6t + c) x 256).
inline constexpr int64_t kSampleVariantPaletteTablePc = 0x1FA00;
inline constexpr int64_t kSampleVariantPalettesPc = 0x2E000;
inline constexpr int kSampleVariantPaletteTilesets = 2;
std::vector<uint8_t> SampleVariantPalette(int tileset, int variant);
// Sets the 'i' mark too.
void PlaceVariantPalettes(SampleRom& rom);

// The default image's special graphics: 64 numbered 4bpp tiles at $2E0000 with free bytes after
// them (SampleGrowthRoom), named in Data/special_gfx.txt.
inline constexpr int64_t kSampleDefaultSpecialGfxPc = 0x2E0000;
inline constexpr const char* kSampleDefaultSpecialGfxName = "Sample Numbered Sheet";
std::vector<uint8_t> SampleDefaultSpecialGraphics();
void AddSampleSpecialGraphics(SampleRom& rom);

// A compressed graphics block at $0F8000, named in Data/special_gfx.txt with a comment line.
inline constexpr int64_t kSampleSpecialGfxPc = 0xF8000;
inline constexpr const char* kSampleSpecialGfxName = "Sample Font";
std::vector<uint8_t> SampleSpecialGraphics();
void PlaceSpecialGraphics(SampleRom& rom);
