#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The demo scenes of the sample image: room tables named by the words at $1076C-$10770 (bank
// $82, at PC $17100 + 108s), equipment tables named by the words at $88885-$88889 (bank $91, at
// PC $89000 + 96s), three input headers at PC $89200 + 6k whose word 4 names input lists at
// PC $89300 (no words), $89400 (6 words) and $89500 (7 words), each ended by $8427 and followed
// by free bytes up to the next list ($89600 after the last). Demo d of every set uses header d % 3.

inline constexpr int64_t kSampleDemoRoomTablePc = 0x017100;
inline constexpr int64_t kSampleDemoEquipTablePc = 0x089000;
inline constexpr int64_t kSampleDemoHeaderPc = 0x089200;
inline constexpr int64_t kSampleDemoInputPcs[3] = {0x089300, 0x089400, 0x089500};
inline constexpr int64_t kSampleDemoInputSpace = 0x100;

// Word i of demo d of set s: room entry $1000 s + $100 d + i, equipment entry $2000 s + $100 d + i
// (word 7: the header's bank-$91 address).
uint16_t SampleDemoRoomWord(int set, int demo, int word);
uint16_t SampleDemoEquipWord(int set, int demo, int word);
// The input list k (0-2) with its terminator.
std::vector<uint16_t> SampleDemoInput(int k);

void AddSampleDemos(SampleRom& rom);
