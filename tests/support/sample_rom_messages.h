#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The message boxes of the sample image (bank $85). The three operands of the game's code at
// $028255, $028251 and $0282F2 hold $8400, $8402 and $8404: the table at $028400 has 6-byte
// entries (listing word, box kind, tilemap pointer). Four messages, then an end entry whose
// listing word is 0 and whose tilemap pointer ends the last message:
//   1  small ($825A), 40 bytes at $028500 (shown as one row of 64: its last 24 bytes are the
//      start of message 2)
//   2  small, 64 bytes at $028528
//   3  large ($8289), 100 bytes at $028568 (50 cells)
//   4  an unknown kind ($8123), 256 bytes at $0285CC
// The small border row at $028000, the large one at $028040; the 256-tile 2bpp sheet at
// $0D3200: tile 0 blank, 1-3 border pieces, 4 a solid block, letters A-Z at $41-$5A.

inline constexpr int64_t kSampleMessageTablePc = 0x028400;
inline constexpr int64_t kSampleMessageTilemapsPc = 0x028500;
inline constexpr int kSampleMessageCount = 4;
inline constexpr int kSampleMessageGaps[kSampleMessageCount] = {40, 64, 100, 256};
inline constexpr uint16_t kSampleUnknownBoxKind = 0x8123;
inline constexpr uint8_t kSampleMessageTextAttr = 0x28; // palette row 2, priority

// The PC offset of message i's tilemap (i from 0; i = 4 is where the last one ends).
int64_t SampleMessagePc(int index);
// The 16 bytes of sheet tile t.
std::vector<uint8_t> SampleMessageTile(int tile);

void AddSampleMessages(SampleRom& rom);
