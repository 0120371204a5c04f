#include "support/sample_rom_level_space.h"

#include "support/sample_rom_rooms.h"

namespace {

// The 3x2 room's list: the event entry (code, one argument byte, state pointer), then the
// default entry's code with the default record after it.
constexpr int64_t kRoomHeaderBytes = 11;
constexpr int64_t kEventEntryBytes = 5;
constexpr int64_t kEventStatePointerAt = 3;
constexpr int64_t kDefaultCodeBytes = 2;
constexpr int64_t kStateBankStart = 0x078000 - 0x8000; // bank $8F: PC = address + this

} // namespace

void ReserveSampleFreeLevelStretch(SampleRom& rom) {
    rom.Claim(kSampleFreeLevelStretch, "free level-data stretch");
}

void ShareSampleRoom3x2LevelData(SampleRom& rom) {
    const int64_t list = kSampleRoom3x2Pc + kRoomHeaderBytes;
    const int64_t defaultRecord = list + kEventEntryBytes + kDefaultCodeBytes;
    const int64_t eventRecord = kStateBankStart + rom.Word(list + kEventStatePointerAt);
    rom.PutLong(eventRecord, rom.Long(defaultRecord));
}
