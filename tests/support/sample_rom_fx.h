#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// FX lists of the sample image in bank $83 (tests point a state at them), the palette blend
// colour table at PC $4AA02 and a short fx1_entries.txt (24 type rows, 8 rows of each
// transparency list).

// [door $8A2C: surface $0100, target $FFFF, type $0A, blend A $40, blend B $02, liquid flags $81,
//  palette blend $08] [door $0000: surface $0100, target $0080, speed $0010, delay $04, type $2E,
//  blend A $04, blend B $06, animated flags $04, palette flags $10]
inline constexpr uint16_t kSampleFXTwoDoors = 0x9000;
// $FFFF, then 16 bytes of $11.
inline constexpr uint16_t kSampleFXNoFX = 0x9040;
// [door $8A2C type $30] [door $8B00 type $0B] $FFFF, then 16 bytes of $22.
inline constexpr uint16_t kSampleFXTypes = 0x9080;
inline constexpr uint16_t kSampleFXBadPointer = 0x1234;
inline constexpr int kSampleBlendColourWords = 131;

// The FX lists of the sample's own rooms, each with kSampleRoomFXRoom free bytes after it:
// - the layer-2 room's water: [door `waterDoor`: surface $0190 rising to $0150, speed $0020,
//   delay $10, type $06, blend A $02, liquid flags $02] [any door: surface $01B0, no target,
//   type $06, blend A $02, liquid flags $02];
// - the 5x10 room's haze, without liquid: [any door: surface and target $FFFF, type $28,
//   blend A $0A, palette blend $0C].
inline constexpr uint16_t kSampleWaterFXPointer = 0x9100;
inline constexpr uint16_t kSampleHazeFXPointer = 0x9180;
inline constexpr int64_t kSampleRoomFXRoom = 0x40;
std::vector<uint8_t> SampleWaterFXList(uint16_t waterDoor);
std::vector<uint8_t> SampleHazeFXList();
// Places both; waterDoor is the bank-$83 address of a door into the layer-2 room.
void PlaceSampleRoomFXLists(SampleRom& rom, uint16_t waterDoor);

int64_t SampleFXPc(uint16_t pointer);
// The colour word i of the blend table.
uint16_t SampleBlendColour(int i);

void AddSampleFX(SampleRom& rom);
