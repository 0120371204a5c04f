#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The background screens of the sample image: the five raw fixed tilemaps, the two compressed
// scene blocks, the sky, the fixed sheets (as far as they do not overlap the tilemaps), their
// palettes, the intro graphics block at $0AF90E, and four BG command lists in bank $8F, one for
// each way a list can end.

inline constexpr int64_t kSampleTavraBlockPc = 0x0B88CC;  // 4096 bytes decompressed
inline constexpr int64_t kSampleScenesBlockPc = 0x0B7F14; // 8192 bytes: intro scenes 1-4
inline constexpr int64_t kSampleBGGraphicsPc = 0x0AF90E;  // 1024 4bpp tiles
// The blocks' places with the free bytes after them, up to the next fixed block.
inline constexpr int64_t kSampleTavraBlockSpace = 0x0B8D12 - kSampleTavraBlockPc;
inline constexpr int64_t kSampleScenesBlockSpace = kSampleTavraBlockPc - kSampleScenesBlockPc;
// The lists: $0006, $000C, $0004 with the Tavra block; $0000; $0010; $000E (the sky).
inline constexpr int64_t kSampleBGListBlockPc = 0x07B000;
inline constexpr int64_t kSampleBGListNonePc = 0x07B010;
inline constexpr int64_t kSampleBGListInvalidPc = 0x07B014;
inline constexpr int64_t kSampleBGListSkyPc = 0x07B018;
// The 1x1 room's default state record (default layout), whose BG pointer the tests may set.
inline constexpr int64_t kSample1x1DefaultRecordPc = 0x07800D;
inline constexpr int64_t kSampleRecordBGPointerField = 22;

// Tilemap word i of a fixed raw screen (seed tells the screens apart).
uint16_t SampleBGWord(int seed, int i);
// The decompressed blocks.
std::vector<uint8_t> SampleTavraBlock();
std::vector<uint8_t> SampleScenesBlock();
// The raw 2048 bytes of a screen of that seed.
std::vector<uint8_t> SampleBGScreen(int seed);

void AddSampleBackgrounds(SampleRom& rom);
// Points the 1x1 room's default state at the list at `listPc`.
void PointSampleStateAtBGList(SampleRom& rom, int64_t listPc);
