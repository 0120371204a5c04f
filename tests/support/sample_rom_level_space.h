#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// Level-data places for the tests that move a state's level data: a free stretch at the end of
// the Level region that no block uses ($FF bytes, not listed in level_entries.txt), and a way
// to make two states share one block.

inline constexpr PcRange kSampleFreeLevelStretch{0x2C0000, 0x2CF000};
inline constexpr uint32_t kSampleFreeLevelPointer = 0xD88000; // LongPointer of its start

// Claims the free stretch so no builder places a block there.
void ReserveSampleFreeLevelStretch(SampleRom& rom);

// Points the 3x2 room's event state at the default state's level data (usual list layout and
// 11-byte headers only): the two states then share one block.
void ShareSampleRoom3x2LevelData(SampleRom& rom);
