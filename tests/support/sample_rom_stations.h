#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// The load stations of the sample image: the word at $4458 = $D000 (bank $80, PC $5000), eight
// list words there, the lists from PC $5010 back to back in the fixed counts (19, 19, 23, 18,
// 20, 18, 17, 17 entries of 14 bytes), and the station limit word at $20D0D = 7.

inline constexpr int64_t kSampleStationTablePc = 0x005000;
inline constexpr int64_t kSampleStationListsPc = 0x005010;

// The PC offset of area a's list.
int64_t SampleStationListPc(int area);
// Word k of entry i of area a: $1000 a + $10 i + k.
uint16_t SampleStationWord(int area, int index, int word);

void AddSampleStations(SampleRom& rom);
