#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// A 2 x 2 room alone in area 2, at map screen (3, 5), listed in mdb.txt: the area screenshots
// place it on their picture. Index $02, so the '?' layout groups it into area 2 as well.
inline constexpr int64_t kSampleRoom2x2Pc = 0x079780;
inline constexpr uint8_t kSampleRoom2x2Area = 2;
inline constexpr uint8_t kSampleRoom2x2MapX = 3;
inline constexpr uint8_t kSampleRoom2x2MapY = 5;

// Not part of the default image: the screenshot tests add it.
void AddSampleAreaRoom(SampleRom& rom);
