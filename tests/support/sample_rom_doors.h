#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "room/doors.h"
#include "support/sample_rom.h"

// Doors of the sample image: door pointer lists in bank $8F and 12-byte door entries in bank
// $83, and a room that mdb.txt does not list, reached only through doors. The rooms' headers
// are pointed at their lists after the rooms are placed.
//
//   1x1 room:    door 0 -> 3x2 room, door 1 -> 3x2 room, and once the other rooms are placed
//                doors 2-4 back to the Mode 7 room, the map overlap room and the layer-2 room
//   3x2 room:    door 0 -> 1x1 room, door 1 -> the unlisted room
//   unlisted:    door 0 -> 3x2 room, door 1 -> 1x1 room
// Door 1 of each room is the one its level's door tile (BTS 1) names. Every room that leads
// into the 1x1 room has a door back, so a room search from the 1x1 room finds every room.

inline constexpr PcRange kSampleDoorListArea{0x079800, 0x079A00};  // bank $8F
inline constexpr PcRange kSampleDoorEntryArea{0x018000, 0x018800}; // bank $83
inline constexpr int64_t kSampleUnlistedRoomPc = 0x079A00;         // bank $8F, not in mdb.txt
inline constexpr uint16_t kSampleUnlistedRoomId = 0x9A00;

// The bank-$8F address of a room header (its room id in doors).
uint16_t SampleRoomId(int64_t roomPc);

// A door into the room `roomId`, varied by `seed`.
DoorEntry SampleDoor(uint16_t roomId, int seed);

// Places the doors (first-fit in kSampleDoorEntryArea), then their pointer list ended by a
// $0000 word (first-fit in kSampleDoorListArea), and points the header of the room at roomPc
// to the list. Returns the list's PC offset and fills doorPcs, or -1 (a test failure).
int64_t PlaceSampleDoorList(SampleRom& rom, int64_t roomPc, std::span<const DoorEntry> doors,
                            std::vector<int64_t>* doorPcs = nullptr);

// Sets the DoorListPointer of a placed room header (in the image's header layout).
void SetSampleRoomDoorListPointer(SampleRom& rom, int64_t roomPc, uint16_t listPointer);

// The structure builder of the default image: the unlisted room and the doors above. Runs
// after the rooms are placed.
void AddSampleDoors(SampleRom& rom);

// Adds doors to the end of a placed room's door list: the new entries first-fit in
// kSampleDoorEntryArea, and a new list (the old doors, then these) first-fit in
// kSampleDoorListArea, to which the header is pointed. Returns the new list's PC offset, or -1.
int64_t AppendSampleDoors(SampleRom& rom, int64_t roomPc, std::span<const DoorEntry> doors);

// The 1x1 room's doors back into the rooms placed after it that lead into it. Runs once those
// rooms are placed.
void AddSampleDoorsBack(SampleRom& rom);
