/*
 * Links the sample rooms by doors: entries go into one bank, a list of their addresses into
 * another, and the room header is pointed at the list last. AddSampleDoors makes the first lists,
 * so the 1x1 and 3x2 rooms must be placed before it. AddSampleDoorsBack must follow it, because it
 * extends the 1x1 room's list, which PlaceSampleDoorList would replace.
 */
#include "support/sample_rom_doors.h"

#include <gtest/gtest.h>

#include "core/byte_order.h"

#include "support/sample_rom_areamap.h"
#include "support/sample_rom_mode7.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"

namespace {

constexpr uint8_t kCompactHeaderBit = 0x40;
constexpr int64_t kDoorPointerInHeader = 9;
constexpr int64_t kDoorPointerInCompactHeader = 4;

SampleRoomSpec UnlistedRoomSpec() {
    SampleRoomSpec spec;
    spec.Pc = kSampleUnlistedRoomPc;
    spec.Header = RoomHeaderRecord{0x01, 2, 8, 2, 1, 1, 0x70, 0xA0, 0x00, 0x0000};
    SampleStateSpec state;
    state.Record.Tileset = 3;
    state.Record.MusicTrack = 0x12;
    state.Record.MusicControl = 0x05;
    state.Level = SampleLevel(1, 1, false);
    spec.States.push_back(state);
    return spec;
}

} // namespace

// Moves the offset within the bank to the upper half: $079A00 gives $9A00.
uint16_t SampleRoomId(int64_t roomPc) {
    return static_cast<uint16_t>(0x8000 | (roomPc & 0x7FFF));
}

// Seed 19 gives BitFlag $53, direction 7, CapX $11, screens 1/1, distance $8000 and AsmPointer
// $E313. BitFlag alone tells apart two doors whose seeds are less than 256 apart.
DoorEntry SampleDoor(uint16_t roomId, int seed) {
    DoorEntry door;
    door.RoomId = roomId;
    door.BitFlag = static_cast<uint8_t>(0x40 + seed);
    door.Direction = static_cast<uint8_t>(4 + seed % 4);
    door.CapX = static_cast<uint8_t>(0x01 + 0x10 * (seed % 3));
    door.CapY = 0x06;
    door.ScreenX = static_cast<uint8_t>(seed % 3);
    door.ScreenY = static_cast<uint8_t>(seed % 2);
    door.DistanceToSpawn = seed % 4 == 2 ? 0x01C0 : 0x8000;
    door.AsmPointer = seed % 2 == 0 ? 0x0000 : static_cast<uint16_t>(0xE300 + seed);
    return door;
}

void SetSampleRoomDoorListPointer(SampleRom& rom, int64_t roomPc, uint16_t listPointer) {
    // The layout is a property of the whole image, read from one flag byte: the pointer is at byte
    // 4 of a compact header and at byte 9 otherwise.
    const bool compact = (rom.Byte(kFlagBytePc) & kCompactHeaderBit) != 0;
    rom.PutWord(roomPc + (compact ? kDoorPointerInCompactHeader : kDoorPointerInHeader), listPointer);
}

int64_t PlaceSampleDoorList(SampleRom& rom, int64_t roomPc, std::span<const DoorEntry> doors,
                            std::vector<int64_t>* doorPcs) {
    const std::string label = "doors of room " + std::to_string(roomPc);
    std::vector<uint8_t> list;
    for (size_t n = 0; n < doors.size(); ++n) {
        const auto bytes = DoorEntryBytes(doors[n]);
        const int64_t at =
            PlaceInRange(rom, kSampleDoorEntryArea, bytes, label + " door " + std::to_string(n));
        // The header is written only after everything is placed, so a failure leaves the room on
        // its former list; doors already placed stay in the image.
        if (at < 0) return -1;
        if (doorPcs) doorPcs->push_back(at);
        AppendWord(list, rom.PcToSnes(at).Address());
    }
    AppendWord(list, 0x0000); // the list has no end mark of its own: a word below $8000 ends it
    const int64_t listPc = PlaceInRange(rom, kSampleDoorListArea, list, label + " list");
    if (listPc < 0) return -1;
    SetSampleRoomDoorListPointer(rom, roomPc, rom.PcToSnes(listPc).Address());
    return listPc;
}

// The old doors come first, so door tiles that name them by number still reach the same doors. The
// old list is left in place and its space is not reused.
int64_t AppendSampleDoors(SampleRom& rom, int64_t roomPc, std::span<const DoorEntry> doors) {
    const bool compact = (rom.Byte(kFlagBytePc) & kCompactHeaderBit) != 0;
    const uint16_t oldList =
        rom.Word(roomPc + (compact ? kDoorPointerInCompactHeader : kDoorPointerInHeader));
    std::vector<uint8_t> list;
    // A pointer below $8000 means the room has no list yet, and the new one holds only the added
    // doors.
    if (oldList >= 0x8000) {
        const int64_t listPc = rom.SnesToPc(SnesAddress{0x8F0000u | oldList});
        // The bound on the area stops the copy even if no end word turns up.
        for (int64_t at = listPc; at + 2 <= kSampleDoorListArea.end && rom.Word(at) >= 0x8000; at += 2)
            AppendWord(list, rom.Word(at));
    }
    const std::string label = "doors added to room " + std::to_string(roomPc);
    for (size_t n = 0; n < doors.size(); ++n) {
        const auto bytes = DoorEntryBytes(doors[n]);
        const int64_t at =
            PlaceInRange(rom, kSampleDoorEntryArea, bytes, label + " door " + std::to_string(n));
        if (at < 0) return -1;
        AppendWord(list, rom.PcToSnes(at).Address());
    }
    AppendWord(list, 0x0000);
    const int64_t listPc = PlaceInRange(rom, kSampleDoorListArea, list, label + " list");
    if (listPc < 0) return -1;
    SetSampleRoomDoorListPointer(rom, roomPc, rom.PcToSnes(listPc).Address());
    return listPc;
}

void AddSampleDoorsBack(SampleRom& rom) {
    // Seeds 18 to 20 are apart from the 0 to 5 of AddSampleDoors, so these entries differ from the
    // first ones.
    const DoorEntry back[] = {SampleDoor(SampleRoomId(kSampleMode7RoomPc), 18),
                              SampleDoor(SampleRoomId(kSampleMapOverlapRoomPc), 19),
                              SampleDoor(SampleRoomId(kSampleLayer2RoomPc), 20)};
    AppendSampleDoors(rom, kSampleRoom1x1Pc, back);
}

void AddSampleDoors(SampleRom& rom) {
    // Comes first because the last call below writes a list pointer into this room's header.
    PlaceSampleRoom(rom, UnlistedRoomSpec());

    const uint16_t room1x1 = SampleRoomId(kSampleRoom1x1Pc);
    const uint16_t room3x2 = SampleRoomId(kSampleRoom3x2Pc);
    const DoorEntry doors1x1[] = {SampleDoor(room3x2, 0), SampleDoor(room3x2, 1)};
    const DoorEntry doors3x2[] = {SampleDoor(room1x1, 2), SampleDoor(kSampleUnlistedRoomId, 3)};
    const DoorEntry doorsUnlisted[] = {SampleDoor(room3x2, 4), SampleDoor(room1x1, 5)};
    PlaceSampleDoorList(rom, kSampleRoom1x1Pc, doors1x1);
    PlaceSampleDoorList(rom, kSampleRoom3x2Pc, doors3x2);
    PlaceSampleDoorList(rom, kSampleUnlistedRoomPc, doorsUnlisted);
}
