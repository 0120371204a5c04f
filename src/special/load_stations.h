#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/rom_access.h"

// The game's load-station table: for each area 0-7 a list of 14-byte entries (room, entry door,
// door BTS, screen, player position) that place the player when a game saved at that station
// is loaded. The word at $4458 (bank $80) leads to a table of eight list words (bank $80). The
// entry counts are fixed; the game uses stations $00-$07 unless the limit word at $20D0D is
// raised.

inline constexpr int64_t kStationTablePointerPc = 0x4458;
inline constexpr int64_t kStationLimitPc = 0x20D0D;
inline constexpr uint8_t kStationBank = 0x80;
inline constexpr int kStationAreas = 8;
inline constexpr int kStationWords = 7;
inline constexpr uint16_t kStationLimitDefault = 7;
inline constexpr uint16_t kStationLimitRaised = 0x1F;
inline constexpr uint16_t kSaveStationPlmId = 0xB76F;
inline constexpr std::array<int, kStationAreas> kStationCounts = {19, 19, 23, 18, 20, 18, 17, 17};

// Entry count of an area; 0 for any other value.
int StationCount(int area);

using StationWords = std::array<uint16_t, kStationWords>;

struct StationRead {
    std::string Failure;
    int64_t ListPc = 0; // the area's list
    StationWords Words{};
};
StationRead ReadStation(const RomReader& rom, int area, int index);

// The entry a save-station PLM at tile (x, y) gives (Door DDB left to the caller): room id,
// BTS 0, the screen's edges, the player's position on it.
StationWords StationFromPlm(uint16_t roomId, uint8_t x, uint8_t y, uint16_t doorPointer);

// A door into the room: the remembered one (a PC offset, 0 for none) when it leads there, else
// the first door entry of bank $83 that leads there with a direction of 7 or less and a door
// code of 0 or $8000 on. nullopt when there is none. The PC offset of the door.
std::optional<int64_t> FindDoorInto(const RomReader& rom, uint16_t roomId, int64_t remembered);
// A door's PC offset as the bank-$83 address its box shows.
uint16_t DoorAddress(int64_t doorPc);

// Stages the entry at listPc + 14 index, and the raised limit when asked.
void StageStation(RomWriteTransaction& transaction, int64_t listPc, int index, const StationWords& words,
                  bool raiseLimit);
// The same in one transaction.
[[nodiscard]] WriteStatus SaveStation(const RomProfile& profile, int64_t listPc, int index,
                                      const StationWords& words, bool raiseLimit);
