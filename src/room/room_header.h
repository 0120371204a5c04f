#pragma once
#include <array>
#include <cstdint>
#include <optional>

#include "core/rom_access.h"
#include "core/rom_profile.h"

// The room header at the room's PC offset (bank $8F). The state-condition list follows it at
// once. Both layouts are held in memory as a full RoomHeaderRecord.
struct RoomHeaderRecord {
    uint8_t Index = 0; // bits 0-1: CRE set in CRE mode 2; $80 or more: enemy bank $A2 (see below)
    uint8_t Area = 0;  // 0-6, 7 the debug area
    uint8_t MapX = 0;
    uint8_t MapY = 0;
    uint8_t Width = 0; // screens of 16 x 16 tiles
    uint8_t Height = 0;
    uint8_t UpScroller = 0;
    uint8_t DownScroller = 0;
    uint8_t SpecialGfx = 0;
    uint16_t DoorListPointer = 0; // bank $8F

    bool operator==(const RoomHeaderRecord&) const = default;
};

// The 6-byte header of a ROM whose flag byte has bit 6 set: no index, map position or scrollers.
struct CompactRoomHeader {
    uint8_t Area = 0;
    uint8_t Width = 0;
    uint8_t Height = 0;
    uint8_t SpecialGfx = 0;
    uint16_t DoorListPointer = 0;

    bool operator==(const CompactRoomHeader&) const = default;
};

inline constexpr uint8_t kRoomBank = 0x8F; // headers, state lists, state records, door lists
// The first address of a bank's data: a pointer below it names nothing.
inline constexpr uint16_t kFirstDataAddress = 0x8000;
// A room is screens of 16 x 16 tiles, a tile 16 x 16 of the game's pixels.
inline constexpr int kScreenTiles = 16;
inline constexpr int kGamePixelsPerTile = 16;
inline constexpr int kRoomHeaderSize = 11;
// A full room header's map place: MapX at this byte, then MapY.
inline constexpr int64_t kHeaderMapPlaceByte = 2;
inline constexpr int kCompactRoomHeaderSize = 6;
inline constexpr uint8_t kCompactHeaderFlag = 0x40; // bit 6 of the flag byte at PC 0
// What a compact header expands to where it has no field of its own.
inline constexpr uint8_t kCompactDefaultIndex = 1;
inline constexpr uint8_t kCompactDefaultMapX = 1;
inline constexpr uint8_t kCompactDefaultMapY = 1;
inline constexpr uint8_t kCompactDefaultUpScroller = 0x70;
inline constexpr uint8_t kCompactDefaultDownScroller = 0xA0;

inline bool UsesCompactRoomHeader(const RomProfile& profile) {
    return (profile.RomFlagBits & kCompactHeaderFlag) != 0;
}
inline int RoomHeaderSize(bool compact) {
    return compact ? kCompactRoomHeaderSize : kRoomHeaderSize;
}
// Where the state-condition list of the room at roomPc begins.
inline int64_t StateListStart(int64_t roomPc, bool compact) {
    return roomPc + RoomHeaderSize(compact);
}

// Expands a compact header into a full one, and packs a full one (dropping the fields the
// compact layout has not).
RoomHeaderRecord ConvertPackedRoomHeader(const CompactRoomHeader& compact);
CompactRoomHeader ConvertPackedRoomHeader(const RoomHeaderRecord& header);

RoomHeaderRecord RoomHeaderFromBytes(const std::array<uint8_t, kRoomHeaderSize>& bytes);
std::array<uint8_t, kRoomHeaderSize> RoomHeaderBytes(const RoomHeaderRecord& header);
CompactRoomHeader CompactHeaderFromBytes(const std::array<uint8_t, kCompactRoomHeaderSize>& bytes);
std::array<uint8_t, kCompactRoomHeaderSize> CompactHeaderBytes(const CompactRoomHeader& header);

// Reads the header of the room at roomPc in the given layout; nullopt when it lies outside
// the image.
std::optional<RoomHeaderRecord> ReadRoomHeader(const RomReader& rom, int64_t roomPc, bool compact);
