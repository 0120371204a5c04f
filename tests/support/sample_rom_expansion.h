#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// The game's code bytes the ROM expansion changes when it converts to ExLoROM: three
// long-indirect loads ($B7) in bank $80. The vectors it copies are the internal header's.
inline constexpr int64_t kSampleIndirectLoadPcs[] = {0x001D8D, 0x001DAD, 0x001DB8};
inline constexpr uint8_t kSampleLongIndirectLoad = 0xB7;

void AddSampleExpansionCode(SampleRom& rom);
