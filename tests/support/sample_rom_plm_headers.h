#pragma once
#include <cstdint>

#include "support/sample_rom.h"

// PLM headers in bank $84 (at the image's id: PAL images number ids from $D4E8 up 6 higher)
// whose instruction lists hold the words the PLM editor sorts by, a scroll-change list in bank
// $8F, and the PLM folder's B703.gif with its offset line "B703 00 01".

// Lists: first known word and what follows.
inline constexpr uint16_t kSamplePlmScroll = 0xB703;              // 55 8B: scroll
inline constexpr uint16_t kSamplePlmStandardFirst = 0xC842;       // BC 86 B0 88 01 00: standard first
inline constexpr uint16_t kSamplePlmSkipUpgrade = 0xEED7;         // C1 86 F3 88 34 12: suit $1234
inline constexpr uint16_t kSamplePlmSkipHides = 0xC83E;           // C1 86 89 00 F3 88 78 56: suit $5678
inline constexpr uint16_t kSamplePlmBoundary = 0xB63F;            // 00 B0 88 CD AB: beam $ABCD at position 1
inline constexpr uint16_t kSamplePlmLastPosition = 0xE000;        // 255 x 00, 1A 89 EF BE: HUD $BEEF at 255
inline constexpr uint16_t kSamplePlmExpansion = 0xE010;           // 68 89 10 00: expansion $0010
inline constexpr uint16_t kSamplePlmDoor = 0xE020;                // 91 8A 03 FF: door, 3 hits
inline constexpr uint16_t kSamplePlmSave = 0xE030;                // F1 8C: save station
inline constexpr uint16_t kSamplePlmSaveB030 = 0xE040;            // 30 B0: save station
inline constexpr uint16_t kSamplePlmUnknownWords = 0xE050;        // 300 x 00: no known word
inline constexpr int64_t kSamplePlmInstructionListsPc = 0x021000; // $84:9000 up, back to back

// A scroll-change list `01 02 03 00 80` at $8F:F800.
inline constexpr uint16_t kSampleScrollChangePointer = 0xF800;
inline constexpr int64_t kSampleScrollChangePc = 0x07F800;

// The PC offset of the instruction list of a sample PLM on the built image (-1: none).
int64_t SamplePlmListPc(const SampleRom& rom, uint16_t ntscId);

void AddSamplePlmHeaders(SampleRom& rom);
