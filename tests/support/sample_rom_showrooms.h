#pragma once
#include <cstdint>

#include "room/level_data.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"

// The rooms of the default image beyond the 1x1, 3x2, unlisted and Mode 7 rooms: a room whose
// level block has no room to grow (the refused-save cases), a room with layer 2 in its default
// state, a 50-screen room (5 x 10) and a room whose second state code the state-code table
// lacks. Their levels are laid out with walls, floors, platforms, slopes and doors drawn by the
// picture blocks below. Doors join them to the other rooms:
//
//   tight room:        door 0 -> layer-2 room
//   layer-2 room:      door 0 -> 1x1 room, door 1 -> 5x10 room, door 2 -> tight room
//   5x10 room:         door 0 -> layer-2 room, door 1 -> unknown-code room, door 2 -> tight room
//   unknown-code room: door 0 -> layer-2 room, door 1 -> 5x10 room
// The layer-2 room has water and the 5x10 room a haze (the FX lists of sample_rom_fx.h).
// The tight, layer-2 and 5x10 rooms are listed in mdb.txt after the other rooms; the
// unknown-code room is not (it cannot load), and is reached through its doors.

inline constexpr int64_t kSampleTightRoomPc = 0x078800; // bank $8F
inline constexpr int64_t kSampleLayer2RoomPc = 0x078840;
inline constexpr int64_t kSampleBigRoomPc = 0x078880;
inline constexpr int64_t kSampleUnknownCodeRoomPc = 0x079B00;
inline constexpr int kSampleBigRoomWidth = 5;
inline constexpr int kSampleBigRoomHeight = 10;
inline constexpr const char* kSampleMissingStateCode = "E6FF";

// Blocks (CRE) whose pictures show what they are (sample_rom_cre.cpp draws them).
inline constexpr uint16_t kSampleDoorBlock = 0x003;
inline constexpr uint16_t kSampleSolidBlock = 0x010;
inline constexpr uint16_t kSampleBrickBlock = 0x011;
inline constexpr uint16_t kSamplePlatformBlock = 0x012;
inline constexpr uint16_t kSampleSlopeBlock = 0x013;      // 45 degrees, rising to the right: BTS $12
inline constexpr uint16_t kSampleGentleLowBlock = 0x014;  // lower half of a gentle rise: BTS $16
inline constexpr uint16_t kSampleGentleHighBlock = 0x015; // upper half of a gentle rise: BTS $17
inline constexpr uint16_t kSampleBackgroundBlock = 0x016;
inline constexpr uint16_t kSampleAirBlock = 0x0FF; // blank: kNewLevelTile
inline constexpr uint8_t kSampleSlopeBts = 0x12;
inline constexpr uint8_t kSampleGentleLowBts = 0x16;
inline constexpr uint8_t kSampleGentleHighBts = 0x17;
inline constexpr uint8_t kSampleSlopeXFlipBts = 0x40;

// A level of width x height screens laid out as a room: solid walls and ceiling, a brick floor,
// a platform and a hill with slopes in every screen, `doors` door columns (door n's tiles carry
// BTS n) on the left and right walls, and with withLayer2 a patterned background layer.
LevelData SampleFurnishedLevel(int widthScreens, int heightScreens, bool withLayer2, int doors);

// The unknown-code room: the 3x2 room's states with an entry of code E6FF between them.
SampleRoomSpec SampleUnknownCodeRoomSpec(const SampleRom& rom);

// The structure builder of the default image: the four rooms and their doors. Runs after the
// other rooms and their doors.
void AddSampleShowRooms(SampleRom& rom);
