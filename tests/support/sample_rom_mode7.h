#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// The Mode 7 room of the sample image: a 1x1 room whose default state loads tileset 3, the
// sample's Mode 7 graphics block (map tile $1A at columns 80-87, rows 8-15). Listed in mdb.txt
// after the other rooms, with one door back to the 1x1 room.
inline constexpr int64_t kSampleMode7RoomPc = 0x078300; // bank $8F
inline constexpr uint8_t kSampleMode7RoomIndex = 0x30;

// The structure builder of the default image; runs after the rooms and their doors.
void AddSampleMode7Room(SampleRom& rom);
