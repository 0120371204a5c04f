#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// The bank operands of the game's code that opening a ROM reads: the banks of the PLM lists,
// of the scroll-PLM change lists and of the per-screen scroll data. The sample keeps all three
// in bank $8F, where its rooms put them; the scroll-data operand is the code's own $B9, which
// stands for $8F. The '?' layout does not read them.
inline constexpr int64_t kSamplePlmBankPc = 0x0204AC;
inline constexpr int64_t kSampleScrollPlmBankPc = 0x020B60;
inline constexpr int64_t kSampleScrollDataBankPc = 0x01687B;
inline constexpr uint8_t kSampleObjectBank = 0x8F;
inline constexpr uint8_t kSampleScrollDataOperand = 0xB9;

void AddSampleCodeBanks(SampleRom& rom);
