#pragma once
#include <cstdint>

#include "room/doors.h"
#include "support/sample_rom.h"

// The door editor's room: the 3x2 room gets a list of four doors at fixed places, door 1 at
// bank-$83 address $8A2C. Door 0 leads right (direction 00), door 1 left and closing (05),
// door 2 up (03, screens 02/01), the rest vary.
inline constexpr int64_t kDoorEditorEntriesPc = 0x018A00; // the four 12-byte records, back to back
inline constexpr int64_t kDoorEditorListPc = 0x0799C0;    // four words and the $0000 end
inline constexpr int kDoorEditorDoorCount = 4;

DoorEntry DoorEditorDoor(int n);
void AddDoorEditorDoors(SampleRom& rom);
