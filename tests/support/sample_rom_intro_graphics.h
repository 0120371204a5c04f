#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The white intro text of the sample image: the 2bpp font block at $0AD089 (144 tiles and a
// few more), its four colours at $066409 and the tilemap block at $0B8D12 (the 2,048-byte map
// and a tail of other data).

inline constexpr int64_t kSampleIntroFontPc = 0x0AD089;
inline constexpr int64_t kSampleIntroFontColoursPc = 0x066409;
inline constexpr int64_t kSampleIntroTilemapPc = 0x0B8D12;
inline constexpr size_t kSampleIntroTilemapTail = 512;
// The tilemap block and the free bytes after it: [$0B8D12, $0B9112).
inline constexpr int64_t kSampleIntroTilemapSpace = 0x400;

// The decompressed tilemap block: the map (tiles 1-5 on row 5 from column 2, a flipped cell of
// tile $21 with tile bits 8-9 = 1 at column 4 of row 8), then the tail.
std::vector<uint8_t> SampleIntroTilemapBlock();
std::vector<uint8_t> SampleIntroFont();

void AddSampleIntroGraphics(SampleRom& rom);
