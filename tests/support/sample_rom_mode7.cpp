/*
 * Builds a one-state Mode 7 room without objects, places it through the shared room builder, then
 * gives it a door list whose single door leads back to the 1x1 room.
 */
#include "support/sample_rom_mode7.h"

#include "support/sample_rom_doors.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_tilesets.h"

void AddSampleMode7Room(SampleRom& rom) {
    SampleRoomSpec spec;
    spec.Pc = kSampleMode7RoomPc;
    spec.Name = "Sample Mode 7 Room";
    spec.Header = RoomHeaderRecord{kSampleMode7RoomIndex, 0, 8, 2, 1, 1, 0x70, 0xA0, 0x00, 0x0000};
    RoomStateRecord record;
    record.Tileset = kSampleMode7Tileset;
    record.MusicTrack = 0x09;
    record.MusicControl = 0x05;
    spec.States.push_back(SampleStateSpec{"", {}, record, SampleLevel(1, 1, false)});
    spec.WithObjects = false;
    PlaceSampleRoom(rom, spec);
    const DoorEntry back = SampleDoor(SampleRoomId(kSampleRoom1x1Pc), 7);
    // The span covers the single local `back`, so no array is needed.
    PlaceSampleDoorList(rom, kSampleMode7RoomPc, std::span<const DoorEntry>(&back, 1));
}
