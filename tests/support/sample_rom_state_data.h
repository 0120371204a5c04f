#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "support/sample_rom.h"

// The lists a state record points to beside its level data and objects: background command
// lists (bank $8F), FX entries (bank $83) and enemy graphics sets (bank $B4). Placed first-fit in
// their ranges of the layout plan; the bytes are written here independently of the model's
// readers.

inline constexpr PcRange kSampleBGListArea{0x07A000, 0x07C000};        // bank $8F, below the PLM lists
inline constexpr PcRange kSampleFXListArea{0x019000, 0x01F000};        // bank $83, above the doors
inline constexpr PcRange kSampleEnemyGraphicsArea{0x1A0000, 0x1A8000}; // bank $B4

// Offsets of the pointer words in a 26-byte state record.
inline constexpr int64_t kSampleRecordFXPointer = 6;
inline constexpr int64_t kSampleRecordEnemyGFXPointer = 10;
inline constexpr int64_t kSampleRecordBGDataPointer = 22;

// A background list: command $0004 (7 bytes), command $0002 (9 bytes), the end word: 18 bytes.
std::vector<uint8_t> SampleBGDataList();

// FX entries: `doorEntries` entries for doors ($8000 + 12k), then a closing entry whose door word
// is `closingDoor` ($0000: any door; $FFFF: no FX). With no door entries and $FFFF, the list is
// the lone word $FFFF.
std::vector<uint8_t> SampleFXList(int doorEntries, uint16_t closingDoor);

// An enemy graphics set: `entries` (species, palette) pairs, then $FFFF: 4 x entries + 2 bytes.
std::vector<uint8_t> SampleEnemyGraphicsSet(int entries);

// Bank-local placements; each returns the PC offset, or -1 (a test failure) when full.
int64_t PlaceSampleBGDataList(SampleRom& rom, std::span<const uint8_t> bytes, std::string_view label);
int64_t PlaceSampleFXList(SampleRom& rom, std::span<const uint8_t> bytes, std::string_view label);
int64_t PlaceSampleEnemyGraphicsSet(SampleRom& rom, std::span<const uint8_t> bytes, std::string_view label);

struct SampleStateDataPlacement {
    int64_t BGListPc = -1;
    int64_t FXListPc = -1;
    int64_t EnemyGraphicsPc = -1;
};

// Places a background list, an FX list (two door entries and an entry for any door) and an
// enemy graphics set of four entries, and points the state record at recordPc at them.
SampleStateDataPlacement AddSampleStateData(SampleRom& rom, int64_t recordPc);
