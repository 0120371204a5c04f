#pragma once
#include <cstdint>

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

int64_t SampleFXPc(uint16_t pointer);
// The colour word i of the blend table.
uint16_t SampleBlendColour(int i);

void AddSampleFX(SampleRom& rom);
