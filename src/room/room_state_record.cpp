/*
 * Converts a state record between its 26 ROM bytes and its fields, and moves the pointers between
 * the record, the room header and the working set behind the pointer boxes. Loading goes from
 * bytes to record to pointer set; ApplyStatePointerSet and RoomStateRecordBytes lead back. Reading
 * and setting a single box share one switch, WordField, with the 24-bit level-data pointer handled
 * apart.
 */
#include "room/room_state_record.h"

#include "core/byte_order.h"

// The offsets must stay the same as in RoomStateRecordBytes, or a load followed by a save would
// move fields. The long pointer fills bytes 0 to 2, so bytes 00 80 C3 read as $C38000.
RoomStateRecord RoomStateRecordFromBytes(const std::array<uint8_t, kRoomStateRecordSize>& bytes) {
    RoomStateRecord record;
    record.LevelDataPointer = LongAt(bytes, 0);
    record.Tileset = bytes[3];
    record.MusicTrack = bytes[4];
    record.MusicControl = bytes[5];
    record.FX1Pointer = WordAt(bytes, 6);
    record.EnemyPopulationPointer = WordAt(bytes, 8);
    record.EnemyGFXPointer = WordAt(bytes, 10);
    record.Layer2Scroll = WordAt(bytes, 12);
    record.ScrollPointer = WordAt(bytes, 14);
    record.SpecialWord = WordAt(bytes, 16);
    record.MainAsmPointer = WordAt(bytes, 18);
    record.PLMPointer = WordAt(bytes, 20);
    record.BGDataPointer = WordAt(bytes, 22);
    record.SetupAsmPointer = WordAt(bytes, 24);
    return record;
}

// The last word starts at byte 24 and ends the 26 bytes exactly. The field order also has to agree
// with kStateRecordFieldSizes, by which the save splits these bytes.
std::array<uint8_t, kRoomStateRecordSize> RoomStateRecordBytes(const RoomStateRecord& record) {
    std::array<uint8_t, kRoomStateRecordSize> bytes{};
    PutLong(bytes, 0, record.LevelDataPointer);
    bytes[3] = record.Tileset;
    bytes[4] = record.MusicTrack;
    bytes[5] = record.MusicControl;
    PutWord(bytes, 6, record.FX1Pointer);
    PutWord(bytes, 8, record.EnemyPopulationPointer);
    PutWord(bytes, 10, record.EnemyGFXPointer);
    PutWord(bytes, 12, record.Layer2Scroll);
    PutWord(bytes, 14, record.ScrollPointer);
    PutWord(bytes, 16, record.SpecialWord);
    PutWord(bytes, 18, record.MainAsmPointer);
    PutWord(bytes, 20, record.PLMPointer);
    PutWord(bytes, 22, record.BGDataPointer);
    PutWord(bytes, 24, record.SetupAsmPointer);
    return bytes;
}

// The door list belongs to the room header and not to the state, which is why both records are
// needed here.
StatePointerSet MakeStatePointerSet(const RoomStateRecord& record, const RoomHeaderRecord& header) {
    StatePointerSet pointers;
    pointers.LevelDataPointer = record.LevelDataPointer;
    pointers.FX1Pointer = record.FX1Pointer;
    pointers.EnemyPopulationPointer = record.EnemyPopulationPointer;
    pointers.EnemyGFXPointer = record.EnemyGFXPointer;
    pointers.ScrollPointer = record.ScrollPointer;
    pointers.SpecialWord = record.SpecialWord;
    pointers.MainAsmPointer = record.MainAsmPointer;
    pointers.PLMPointer = record.PLMPointer;
    pointers.BGDataPointer = record.BGDataPointer;
    pointers.SetupAsmPointer = record.SetupAsmPointer;
    pointers.DoorListPointer = header.DoorListPointer;
    return pointers;
}

// Tileset, the music bytes and Layer2Scroll keep what the record held, because the set does not
// carry them.
void ApplyStatePointerSet(const StatePointerSet& pointers, RoomStateRecord& record,
                          RoomHeaderRecord& header) {
    // The record stores three bytes for this pointer, so bits above 23 are dropped.
    record.LevelDataPointer = pointers.LevelDataPointer & 0xFFFFFF;
    record.FX1Pointer = pointers.FX1Pointer;
    record.EnemyPopulationPointer = pointers.EnemyPopulationPointer;
    record.EnemyGFXPointer = pointers.EnemyGFXPointer;
    record.ScrollPointer = pointers.ScrollPointer;
    record.SpecialWord = pointers.SpecialWord;
    record.MainAsmPointer = pointers.MainAsmPointer;
    record.PLMPointer = pointers.PLMPointer;
    record.BGDataPointer = pointers.BGDataPointer;
    record.SetupAsmPointer = pointers.SetupAsmPointer;
    header.DoorListPointer = pointers.DoorListPointer;
}

namespace {

// The 16-bit field behind a pointer box; nullptr for the level-data box.
template <typename Set> auto WordField(Set& pointers, StatePointer which) -> decltype(&pointers.FX1Pointer) {
    // Set is deduced with its constness, so the same switch gives a read-only pointer to
    // StatePointerValue and a writable one to SetStatePointerValue. A new box needs its case here
    // to be read and set.
    switch (which) {
    case StatePointer::LevelData:
        return nullptr;
    case StatePointer::Background:
        return &pointers.BGDataPointer;
    case StatePointer::Doors:
        return &pointers.DoorListPointer;
    case StatePointer::SetupCode:
        return &pointers.SetupAsmPointer;
    case StatePointer::MainCode:
        return &pointers.MainAsmPointer;
    case StatePointer::FX:
        return &pointers.FX1Pointer;
    case StatePointer::XRayGraphics:
        return &pointers.SpecialWord;
    case StatePointer::Scrolls:
        return &pointers.ScrollPointer;
    case StatePointer::PLMSet:
        return &pointers.PLMPointer;
    case StatePointer::EnemySet:
        return &pointers.EnemyPopulationPointer;
    case StatePointer::EnemyGraphics:
        return &pointers.EnemyGFXPointer;
    }
    // Reached for a number outside the enum; the callers then read 0 and set nothing.
    return nullptr;
}

} // namespace

uint32_t StatePointerValue(const StatePointerSet& pointers, StatePointer which) {
    if (const uint16_t* field = WordField(pointers, which)) return *field;
    // A null field means either the level-data box or an unknown number, so the two are told apart
    // here.
    return which == StatePointer::LevelData ? pointers.LevelDataPointer : 0;
}

void SetStatePointerValue(StatePointerSet& pointers, StatePointer which, uint32_t value) {
    if (uint16_t* field = WordField(pointers, which)) {
        *field = static_cast<uint16_t>(value & 0xFFFF);
    } else if (which == StatePointer::LevelData) {
        pointers.LevelDataPointer = value & 0xFFFFFF;
    }
}

uint8_t EnemyPopulationBank(const RoomHeaderRecord& header, const RomProfile& profile) {
    // All three conditions must hold: Index $85 on a full-header ROM with flag byte 0 still gives
    // $A1.
    const bool high =
        header.Index >= kHighEnemyBankIndex && profile.RomFlagBits != 0 && !UsesCompactRoomHeader(profile);
    return high ? kEnemyPopulationBankHigh : kEnemyPopulationBankLow;
}
