#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// The test room's pieces of the sample: the marker word of ROMs whose save RAM keeps the extra
// item bits, and the Files/testroom tree (a zeroed template save file and a placeholder boot
// program; the placeholder does not run, it lets a test run be tried on the sample).
inline constexpr int64_t kSampleTestRoomMarkPc = 0x080225;
inline constexpr uint16_t kSampleTestRoomMark = 0x0429;
inline constexpr size_t kSampleQuickLoxSrmSize = 0x2000;
inline constexpr size_t kSampleQuickLoxBinSize = 0xB1;

void AddSampleTestRoom(SampleRom& rom);
// The variant without the marker word.
void RemoveSampleTestRoomMark(SampleRom& rom);
