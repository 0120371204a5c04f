#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/rom_access.h"

// The lists of a room state whose length only their content tells: the background command
// list, the FX entries and the enemy graphics set. Each is measured at a PC offset without
// leaving its bank: a list that reaches the bank's end (or the image's) without its end mark
// has no length.

// Background command list (bank $8F): a 16-bit command word, then its operands; the command
// fixes the whole length, command word included. $0000 ends the list.
inline constexpr uint8_t kBGDataBank = 0x8F;
inline constexpr uint16_t kBGDataListEnd = 0x0000;
// The length of a background command, its word included; nullopt for a command without a known
// length (odd words and words above $000E).
std::optional<int> BGDataCommandLength(uint16_t command);

// FX entries (bank $83): 16 bytes each, ended by the first entry whose door word is $0000 (any
// door: the entry counts) or $FFFF (no FX). A list that is a lone $FFFF word takes 2 bytes.
inline constexpr uint8_t kFXBank = 0x83;
inline constexpr uint16_t kFirstFXPointer = 0x8000; // a pointer below names no list
inline constexpr int kFXEntrySize = 16;
inline constexpr uint16_t kFXAnyDoor = 0x0000;
inline constexpr uint16_t kFXNone = 0xFFFF;

// Enemy graphics set (bank $B4): 4-byte entries (species word, palette word), ended by a species
// word of $FFFF.
inline constexpr uint8_t kEnemyGraphicsBank = 0xB4;
inline constexpr int kEnemyGraphicsEntrySize = 4;
inline constexpr uint16_t kEnemyGraphicsEnd = 0xFFFF;

struct MeasuredList {
    std::optional<int64_t> Length; // bytes of the list with its end mark; nullopt when unmeasurable
    std::string Message;           // why it could not be measured
};

// Each measures the list that begins at pc: [pc, pc + Length).
MeasuredList MeasureBGDataList(const RomReader& rom, int64_t pc);
MeasuredList MeasureFXList(const RomReader& rom, int64_t pc);
MeasuredList MeasureEnemyGraphicsSet(const RomReader& rom, int64_t pc);
// A room's door list (see doors.h): its pointer words and the word below $8000 that ends them,
// which the game reads as the end; a list of the most words the editor takes has none.
MeasuredList MeasureDoorList(const RomReader& rom, int64_t pc);
