/*
 * Turns room headers between ROM bytes and records, in the 11-byte and the 6-byte layout.
 * ReadRoomHeader picks the layout by its `compact` flag and returns a full record either way: a
 * compact header is decoded first, then expanded with fixed defaults. The functions that read
 * bytes and those that write them mirror each other, so a change of field order in one has to be
 * made in its partner too.
 */
#include "room/room_header.h"

#include <algorithm>

#include "core/byte_order.h"

RoomHeaderRecord ConvertPackedRoomHeader(const CompactRoomHeader& compact) {
    RoomHeaderRecord header;
    header.Index = kCompactDefaultIndex;
    header.Area = compact.Area;
    header.MapX = kCompactDefaultMapX;
    header.MapY = kCompactDefaultMapY;
    header.Width = compact.Width;
    header.Height = compact.Height;
    header.UpScroller = kCompactDefaultUpScroller;
    header.DownScroller = kCompactDefaultDownScroller;
    header.SpecialGfx = compact.SpecialGfx;
    header.DoorListPointer = compact.DoorListPointer;
    return header;
}

CompactRoomHeader ConvertPackedRoomHeader(const RoomHeaderRecord& header) {
    // Filled by position, so the order must follow the members of CompactRoomHeader. Index, map
    // place and scrollers are lost here; expanding again yields the defaults, not the old values.
    return CompactRoomHeader{header.Area, header.Width, header.Height, header.SpecialGfx,
                             header.DoorListPointer};
}

RoomHeaderRecord RoomHeaderFromBytes(const std::array<uint8_t, kRoomHeaderSize>& bytes) {
    RoomHeaderRecord header;
    header.Index = bytes[0];
    header.Area = bytes[1];
    header.MapX = bytes[2];
    header.MapY = bytes[3];
    header.Width = bytes[4];
    header.Height = bytes[5];
    header.UpScroller = bytes[6];
    header.DownScroller = bytes[7];
    header.SpecialGfx = bytes[8];
    header.DoorListPointer = WordAt(bytes, 9);
    return header;
}

std::array<uint8_t, kRoomHeaderSize> RoomHeaderBytes(const RoomHeaderRecord& header) {
    // The pointer goes last, low byte first: $91CE is stored as CE 91.
    return {header.Index,
            header.Area,
            header.MapX,
            header.MapY,
            header.Width,
            header.Height,
            header.UpScroller,
            header.DownScroller,
            header.SpecialGfx,
            static_cast<uint8_t>(header.DoorListPointer & 0xFF),
            static_cast<uint8_t>(header.DoorListPointer >> 8)};
}

CompactRoomHeader CompactHeaderFromBytes(const std::array<uint8_t, kCompactRoomHeaderSize>& bytes) {
    return CompactRoomHeader{bytes[0], bytes[1], bytes[2], bytes[3], WordAt(bytes, 4)};
}

std::array<uint8_t, kCompactRoomHeaderSize> CompactHeaderBytes(const CompactRoomHeader& header) {
    return {header.Area,
            header.Width,
            header.Height,
            header.SpecialGfx,
            static_cast<uint8_t>(header.DoorListPointer & 0xFF),
            static_cast<uint8_t>(header.DoorListPointer >> 8)};
}

std::optional<RoomHeaderRecord> ReadRoomHeader(const RomReader& rom, int64_t roomPc, bool compact) {
    // Asks for exactly the layout's size, so the copies below fill `raw` without running past it.
    const auto bytes = rom.Bytes(roomPc, RoomHeaderSize(compact));
    if (!bytes) return std::nullopt;
    if (compact) {
        std::array<uint8_t, kCompactRoomHeaderSize> raw{};
        std::copy(bytes->begin(), bytes->end(), raw.begin());
        return ConvertPackedRoomHeader(CompactHeaderFromBytes(raw));
    }
    std::array<uint8_t, kRoomHeaderSize> raw{};
    std::copy(bytes->begin(), bytes->end(), raw.begin());
    return RoomHeaderFromBytes(raw);
}
