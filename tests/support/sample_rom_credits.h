#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The ending credits of the sample image: the palettes at $669E9, the script address word at
// $5F6FC ($C000), the script at $8C:C000 (PC $64000), the tilemap block at $0BEEFF (room
// 5125 bytes) and the graphics block at $0C0304 (room 14802 bytes).

inline constexpr int64_t kSampleCreditsScriptPc = 0x064000;
inline constexpr uint16_t kSampleCreditsListStart = 0xC000;
inline constexpr int64_t kSampleCreditsTilemapSpace = 5125;
inline constexpr int64_t kSampleCreditsGraphicsSpace = 14802;
// The script and the free bytes after it that added lines may take: [$064000, $064200).
inline constexpr int64_t kSampleCreditsScriptSpace = 0x200;
// Tilemap rows 1 (shown three times) and 2: the script's lines.
inline constexpr int16_t kSampleCreditsLineA = 8;
inline constexpr int16_t kSampleCreditsLineB = 16;

// The script: {$9A17, 3}, {$0000, 64}, {$9A0D, $C004}, {$0000, 128}, {$F6FE, $99FE}.
std::vector<uint8_t> SampleCreditsScript();
// 8192 bytes: rows 0-3 patterned (row 3 column 5 is tile $10 with attribute $E7), row 4
// column 0 tile $7F, every other cell tile 0.
std::vector<uint8_t> SampleCreditsTilemap();
// 16384 bytes: tile t of the sheet (block tile 256 + t) has every pixel of value 1 + t % 3,
// and pixel (0, 0) of value 0.
std::vector<uint8_t> SampleCreditsGraphics();

void AddSampleCredits(SampleRom& rom);
