/*
 * Gives the 3x2 room a door list of its own at fixed addresses, each door starting from SampleDoor
 * and doors 0 to 2 then changed by hand. It must run after AddSampleDoors, which would otherwise
 * point the room's header back at its own list.
 */
#include "support/sample_rom_door_editor.h"

#include "support/sample_rom_doors.h"
#include "support/sample_rom_rooms.h"

// Door 3 keeps the seeded values, such as direction 4 + 3 % 4 = 7.
DoorEntry DoorEditorDoor(int n) {
    DoorEntry door = SampleDoor(SampleRoomId(kSampleRoom1x1Pc), n);
    if (n == 0) {
        door.Direction = 0x00;
        door.CapX = 0x1E;
        door.CapY = 0x06;
        door.ScreenX = 0x01;
        door.ScreenY = 0x00;
        door.DistanceToSpawn = 0x1234; // neither default: opening must keep it
    } else if (n == 1) {
        door.Direction = 0x05;
        door.DistanceToSpawn = 0x0123;
    } else if (n == 2) {
        door.Direction = 0x03;
        door.ScreenX = 0x02;
        door.ScreenY = 0x01;
        door.CapX = 0x26;
        door.CapY = 0x1D;
    }
    return door;
}

void AddDoorEditorDoors(SampleRom& rom) {
    // Door 0 sits 44 bytes before door 1 so that door 1 lands on $8A2C.
    static constexpr int64_t kPlaces[kDoorEditorDoorCount] = {0x018A00, 0x018A2C, 0x018A38, 0x018A44};
    for (int n = 0; n < kDoorEditorDoorCount; ++n) {
        const auto bytes = DoorEntryBytes(DoorEditorDoor(n));
        rom.PutBytes(kPlaces[n], bytes);
        rom.PutWord(kDoorEditorListPc + 2 * n, rom.PcToSnes(kPlaces[n]).Address());
    }
    // Ends the list, as a word below $8000 is no door address.
    rom.PutWord(kDoorEditorListPc + 2 * kDoorEditorDoorCount, 0x0000);
    SetSampleRoomDoorListPointer(rom, kSampleRoom3x2Pc, rom.PcToSnes(kDoorEditorListPc).Address());
}
