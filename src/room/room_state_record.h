#pragma once
#include <array>
#include <cstdint>

#include "core/rom_profile.h"
#include "room/room_header.h"

// The 26-byte state data of one room state (bank $8F). Pointers are 16-bit addresses in the
// bank named beside them.
struct RoomStateRecord {
    uint32_t LevelDataPointer = 0; // LongPointer: low, high, bank
    uint8_t Tileset = 0;
    uint8_t MusicTrack = 0;              // song set
    uint8_t MusicControl = 0;            // play index
    uint16_t FX1Pointer = 0;             // bank $83
    uint16_t EnemyPopulationPointer = 0; // bank $A1 or $A2 (EnemyPopulationBank)
    uint16_t EnemyGFXPointer = 0;        // bank $B4
    uint16_t Layer2Scroll = 0;    // low byte X scroll, high byte Y scroll; bit 0: 0 "Layer 2", 1 "BG Data"
    uint16_t ScrollPointer = 0;   // scroll bank; below $8000: no scroll data in the ROM
    uint16_t SpecialWord = 0;     // X-ray graphics, bank $8F; bits 0-1: CRE set in CRE mode 1
    uint16_t MainAsmPointer = 0;  // bank $8F
    uint16_t PLMPointer = 0;      // PLM bank
    uint16_t BGDataPointer = 0;   // bank $8F
    uint16_t SetupAsmPointer = 0; // bank $8F

    bool operator==(const RoomStateRecord&) const = default;
};

inline constexpr int kRoomStateRecordSize = 26;
// The record's fields by size: the level-data pointer, tileset, music track and control, then words.
inline constexpr std::array<int, 14> kStateRecordFieldSizes{3, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

RoomStateRecord RoomStateRecordFromBytes(const std::array<uint8_t, kRoomStateRecordSize>& bytes);
std::array<uint8_t, kRoomStateRecordSize> RoomStateRecordBytes(const RoomStateRecord& record);

// The working values of the state pointer boxes: the level-data LongPointer, the nine 16-bit
// pointers of the state record and the header's door-list pointer. Layer2Scroll and the single
// bytes of the record are not part of it.
struct StatePointerSet {
    uint32_t LevelDataPointer = 0;
    uint16_t FX1Pointer = 0;
    uint16_t EnemyPopulationPointer = 0;
    uint16_t EnemyGFXPointer = 0;
    uint16_t ScrollPointer = 0;
    uint16_t SpecialWord = 0;
    uint16_t MainAsmPointer = 0;
    uint16_t PLMPointer = 0;
    uint16_t BGDataPointer = 0;
    uint16_t SetupAsmPointer = 0;
    uint16_t DoorListPointer = 0;

    bool operator==(const StatePointerSet&) const = default;
};

// The numbers of the main window's state pointer boxes.
enum class StatePointer {
    LevelData = 0,
    Background = 1,
    Doors = 2,
    SetupCode = 3,
    MainCode = 4,
    FX = 5,
    XRayGraphics = 6,
    Scrolls = 7,
    PLMSet = 8,
    EnemySet = 9,
    EnemyGraphics = 10,
};
inline constexpr int kStatePointerCount = 11;

StatePointerSet MakeStatePointerSet(const RoomStateRecord& record, const RoomHeaderRecord& header);
// Writes the set back into the record and header it came from.
void ApplyStatePointerSet(const StatePointerSet& pointers, RoomStateRecord& record, RoomHeaderRecord& header);

// The value of one pointer box (the level data as its 24-bit LongPointer), and setting it
// (a 16-bit box keeps the low 16 bits).
uint32_t StatePointerValue(const StatePointerSet& pointers, StatePointer which);
void SetStatePointerValue(StatePointerSet& pointers, StatePointer which, uint32_t value);

inline constexpr uint8_t kEnemyPopulationBankLow = 0xA1;
inline constexpr uint8_t kEnemyPopulationBankHigh = 0xA2;
inline constexpr uint8_t kHighEnemyBankIndex = 0x80;

// The bank of the state's enemy population: $A2 when the room's Index is $80 or more, the
// flag byte is not 0 and the ROM does not use the compact header; otherwise $A1.
uint8_t EnemyPopulationBank(const RoomHeaderRecord& header, const RomProfile& profile);
