/*
 * Builds a single-state 2 x 2 room without objects as a spec and hands it to PlaceSampleRoom.
 */
#include "support/sample_rom_area_room.h"

#include "support/sample_rom_rooms.h"

void AddSampleAreaRoom(SampleRom& rom) {
    SampleRoomSpec spec;
    spec.Pc = kSampleRoom2x2Pc;
    spec.Name = "Sample Room 2x2";
    spec.Header = RoomHeaderRecord{
        0x02, kSampleRoom2x2Area, kSampleRoom2x2MapX, kSampleRoom2x2MapY, 2, 2, 0x70, 0xA0, 0x00, 0x0000};
    RoomStateRecord record;
    record.Tileset = 0;
    // The level dimensions repeat the header's width and height, so change them together.
    spec.States.push_back(SampleStateSpec{"", {}, record, SampleLevel(2, 2, false)});
    spec.WithObjects = false;
    PlaceSampleRoom(rom, spec);
}
