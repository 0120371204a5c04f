#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/sample_rom.h"

// Rooms for the all-rooms tools, added on request (not part of the default image): a listed
// room whose state list holds an unknown code, two rooms with door and item PLMs, doors that
// lead nowhere, and any number of generated rooms of 1-3 states chained by doors. They use
// bank $8F space the default image leaves free ($07A000-$07BFFF, the test-only BG list area,
// and $07F000-$07FFFF) and door entries at $01C000-$01EFFF.

inline constexpr PcRange kSampleWalkRoomArea{0x07A000, 0x07C000};
inline constexpr PcRange kSampleWalkRoomArea2{0x07F000, 0x080000};
inline constexpr PcRange kSampleWalkDoorArea{0x01C000, 0x01F000}; // bank $83
inline constexpr uint16_t kSampleUnknownStateCode = 0xABCD;

struct SampleWalkRooms {
    std::string UnknownStateRoom; // key of the room that fails to load
    std::string PlmRoomA;         // door $C842 and $BAF4 (index $005, $01F), items $EED7/$EED6, door $F004
    std::string PlmRoomB;         // door $DB48 (index $005), items $EFCF/$EFD0; doors to $FFFF, $1234, room A
    std::vector<std::string> Generated; // in list order; room i leads to room i+1, the last to the first
    std::vector<std::string> AddedKeys; // every key added to mdb.txt, in order
};

// Adds the rooms above (the PLM rooms and the unknown-state room when withSpecialRooms) and
// `generated` chained rooms, all listed in mdb.txt after the rooms already there.
SampleWalkRooms AddSampleWalkRooms(SampleRom& rom, int generated, bool withSpecialRooms = true);
