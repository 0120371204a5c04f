/*
 * Paints room levels in memory, wraps each in a room spec with a single default state and places
 * it in the image; the unknown-code room instead edits a copy of the 3x2 room's spec. LevelPainter
 * keeps no record of what it has drawn, so a later stroke replaces an earlier one and the drawing
 * order decides the final level. AddSampleShowRooms places the four rooms, then their door lists,
 * and last the FX lists, which need the address one of those doors received.
 */
#include "support/sample_rom_showrooms.h"

#include <span>
#include <vector>

#include "support/sample_rom_doors.h"
#include "support/sample_rom_fx.h"

namespace {

// The vertical flip is fixed at false, so tiles made here can only be mirrored left to right.
LevelTile Tile(uint16_t block, BlockType type, bool xFlip = false) {
    return LevelTile::Make(block, xFlip, false, type);
}

// Draws into a level it does not own: Layer1 and BTS must already hold columns x rows cells, and
// the level must outlive the painter.
struct LevelPainter {
    LevelData& level;
    int widthScreens;
    int columns;
    int rows;

    // Cells outside the level are skipped, so shapes may overhang its edges. Tile and BTS are
    // written together: repainting a cell without a bts argument resets its BTS to 0, and no value
    // from the earlier block lingers.
    void Put(int column, int row, LevelTile tile, uint8_t bts = 0) {
        if (column < 0 || row < 0 || column >= columns || row >= rows) return;
        const size_t i = LevelCellIndex(column, row, widthScreens);
        level.Layer1[i] = tile;
        level.BTS[i] = bts;
    }
};

// Sets only the fields the show rooms have in common; the rest keep RoomStateRecord's defaults
// until the caller changes its copy, as the layer-2 room does with Layer2Scroll and FX1Pointer.
RoomStateRecord ShowRecord(uint8_t tileset) {
    RoomStateRecord record;
    record.Tileset = tileset;
    record.MusicTrack = 0x09;
    record.MusicControl = 0x05;
    return record;
}

// The empty code makes the one state the default entry. The header stores width and height as
// single bytes, so they must match the dimensions the level was built with and stay below 256.
SampleRoomSpec ShowRoomSpec(int64_t pc, const char* name, uint8_t index, uint8_t mapX, uint8_t mapY,
                            int width, int height, RoomStateRecord record, LevelData level) {
    SampleRoomSpec spec;
    spec.Pc = pc;
    spec.Name = name;
    spec.Header =
        RoomHeaderRecord{index, 3,    mapX, mapY,  static_cast<uint8_t>(width), static_cast<uint8_t>(height),
                         0x70,  0xA0, 0x00, 0x0000};
    spec.States.push_back(SampleStateSpec{"", {}, record, std::move(level)});
    return spec;
}

} // namespace

LevelData SampleFurnishedLevel(int widthScreens, int heightScreens, bool withLayer2, int doors) {
    const int columns = widthScreens * kTilesPerScreenSide;
    const int rows = heightScreens * kTilesPerScreenSide;
    LevelData level;
    level.Layer1.assign(static_cast<size_t>(columns * rows), kNewLevelTile);
    level.BTS.assign(level.Layer1.size(), 0);
    // The count is in bytes, two per cell, and has to fit 16 bits. With 16 tiles to a screen side,
    // 5 x 10 screens make 12,800 cells and 25,600 bytes; 128 screens would already wrap to 0.
    level.Layer1ByteCount = static_cast<uint16_t>(level.Layer1.size() * 2);
    LevelPainter paint{level, widthScreens, columns, rows};
    const LevelTile solid = Tile(kSampleSolidBlock, BlockType::Solid);
    const LevelTile brick = Tile(kSampleBrickBlock, BlockType::Solid);

    // Walls and ceiling of solid blocks, a floor of bricks on a solid row.
    for (int column = 0; column < columns; ++column) {
        paint.Put(column, 0, solid);
        paint.Put(column, rows - 1, solid);
        paint.Put(column, rows - 2, brick);
    }
    // Runs after the floor loop, which also laid bricks in the first and last columns; this turns
    // those two cells back into solid wall.
    for (int row = 0; row < rows; ++row) {
        paint.Put(0, row, solid);
        paint.Put(columns - 1, row, solid);
    }
    // Every screen row above the last gets a brick floor of its own, open in the middle so the
    // screens below can be reached.
    for (int sy = 1; sy < heightScreens; ++sy) {
        // The floor is the last tile row of the screen above: with 16-tile screens, sy = 1 gives
        // row 15. The outer columns are left to the walls, and columns 6 to 9 of each screen stay
        // open.
        const int row = sy * kTilesPerScreenSide - 1;
        for (int column = 1; column < columns - 1; ++column)
            if (column % kTilesPerScreenSide < 6 || column % kTilesPerScreenSide > 9)
                paint.Put(column, row, brick);
    }

    for (int sy = 0; sy < heightScreens; ++sy) {
        // The row things stand on, just above the bricks. The bottom screen has two floor rows and
        // the others one, hence 3 or 2. In a level two screens high, sy = 0 gives 14 (bricks at
        // 15) and sy = 1 gives 29 (bricks at 30, solid at 31).
        const int floor =
            (sy + 1) * kTilesPerScreenSide - (sy + 1 == heightScreens ? 3 : 2); // row on the floor
        for (int sx = 0; sx < widthScreens; ++sx) {
            const int base = sx * kTilesPerScreenSide;
            // A platform half way up.
            const int platformRow = sy * kTilesPerScreenSide + 8;
            // Neighbouring screens alternate like a chessboard: the six-tile platform covers
            // columns 3 to 8 where sx + sy is even and 7 to 12 where it is odd.
            const int platformStart = base + ((sx + sy) % 2 == 0 ? 3 : 7);
            for (int c = platformStart; c < platformStart + 6; ++c)
                paint.Put(c, platformRow, Tile(kSamplePlatformBlock, BlockType::Solid));
            // A hill on the floor: a steep rise, a top, a steep fall.
            paint.Put(base + 2, floor, Tile(kSampleSlopeBlock, BlockType::Slope), kSampleSlopeBts);
            paint.Put(base + 3, floor, solid);
            // The falling side mirrors the rising one twice over: the tile's flip bit turns the
            // picture and the BTS flip bit the slope, $12 | $40 = $52. Changing just one would
            // make them disagree.
            paint.Put(base + 4, floor, Tile(kSampleSlopeBlock, BlockType::Slope, true),
                      kSampleSlopeBts | kSampleSlopeXFlipBts);
            // A gentle rise onto a step of bricks.
            paint.Put(base + 10, floor, Tile(kSampleGentleLowBlock, BlockType::Slope), kSampleGentleLowBts);
            paint.Put(base + 11, floor, Tile(kSampleGentleHighBlock, BlockType::Slope), kSampleGentleHighBts);
            paint.Put(base + 12, floor, brick);
            paint.Put(base + 13, floor, brick);
        }
    }

    // Doors: four door tiles in a wall, even doors on the left wall, odd ones on the right,
    // each in a screen row of its own where there are enough.
    for (int n = 0; n < doors; ++n) {
        // Doors go in left and right pairs, one pair per screen row. With two screen rows, doors 0
        // and 1 share the top row and door 2 is on the left below. More than 2 x heightScreens
        // doors wrap around and paint over earlier ones.
        const int sy = (n / 2) % heightScreens;
        const int column = n % 2 == 0 ? 0 : columns - 1;
        // Same row as the floor above, so the door's lowest tile is level with the ground: in a
        // one-screen level it covers rows 10 to 13. Painting after the walls is what lets the door
        // replace solid blocks.
        const int bottom = (sy + 1) * kTilesPerScreenSide - (sy + 1 == heightScreens ? 3 : 2);
        for (int row = bottom - 3; row <= bottom; ++row)
            paint.Put(column, row, Tile(kSampleDoorBlock, BlockType::Door, n % 2 == 1),
                      static_cast<uint8_t>(n));
    }

    // Layer 2 has a cell for each layer 1 cell; without it the vector stays empty.
    if (withLayer2) level.Layer2.assign(level.Layer1.size(), Tile(kSampleBackgroundBlock, BlockType::Air));
    return level;
}

// Clearing the name keeps the room out of mdb.txt. The 3x2 room's level is reused, so this room
// has no furnished level of its own.
SampleRoomSpec SampleUnknownCodeRoomSpec(const SampleRom& rom) {
    SampleRoomSpec spec = SampleRoom3x2Spec(rom);
    spec.Pc = kSampleUnknownCodeRoomPc;
    spec.Name.clear();
    spec.Header.Index = 0x34;
    // Copies the event state with its arguments, record and level into second place, and the
    // default state stays last as the list requires. Inserting an element of the same vector is
    // allowed, since insert copes with a reference into itself.
    spec.States.insert(spec.States.begin() + 1, spec.States.front());
    spec.States[1].Code = kSampleMissingStateCode;
    return spec;
}

// Room ids come from the fixed placement constants, so doors can form cycles between rooms
// whatever the order of placement.
void AddSampleShowRooms(SampleRom& rom) {
    SampleRoomSpec tight = ShowRoomSpec(kSampleTightRoomPc, "Sample Tight Room", 0x31, 2, 2, 1, 1,
                                        ShowRecord(0), SampleFurnishedLevel(1, 1, false, 1));
    tight.TightLevelSpace = true;
    tight.WithObjects = false;
    PlaceSampleRoom(rom, tight);

    RoomStateRecord layer2Record = ShowRecord(1);
    layer2Record.Layer2Scroll = 0x0190;
    layer2Record.FX1Pointer = kSampleWaterFXPointer;
    SampleRoomSpec layer2 = ShowRoomSpec(kSampleLayer2RoomPc, "Sample Layer 2 Room", 0x32, 4, 2, 2, 2,
                                         layer2Record, SampleFurnishedLevel(2, 2, true, 3));
    layer2.WithObjects = false;
    PlaceSampleRoom(rom, layer2);

    RoomStateRecord bigRecord = ShowRecord(0);
    bigRecord.FX1Pointer = kSampleHazeFXPointer;
    PlaceSampleRoom(rom,
                    ShowRoomSpec(kSampleBigRoomPc, "Sample Room 5x10", 0x33, 8, 1, kSampleBigRoomWidth,
                                 kSampleBigRoomHeight, bigRecord,
                                 SampleFurnishedLevel(kSampleBigRoomWidth, kSampleBigRoomHeight, true, 3)));

    PlaceSampleRoom(rom, SampleUnknownCodeRoomSpec(rom));

    const uint16_t tightId = SampleRoomId(kSampleTightRoomPc);
    const uint16_t layer2Id = SampleRoomId(kSampleLayer2RoomPc);
    const uint16_t bigId = SampleRoomId(kSampleBigRoomPc);
    const uint16_t unknownId = SampleRoomId(kSampleUnknownCodeRoomPc);
    // A door's position in its array is its number, which the level's door tiles carry as BTS. The
    // array lengths 1, 3 and 3 therefore have to match the door counts given to
    // SampleFurnishedLevel above.
    const DoorEntry tightDoors[] = {SampleDoor(layer2Id, 8)};
    const DoorEntry layer2Doors[] = {SampleDoor(SampleRoomId(kSampleRoom1x1Pc), 9), SampleDoor(bigId, 10),
                                     SampleDoor(tightId, 11)};
    const DoorEntry bigDoors[] = {SampleDoor(layer2Id, 12), SampleDoor(unknownId, 13),
                                  SampleDoor(tightId, 14)};
    const DoorEntry unknownDoors[] = {SampleDoor(layer2Id, 15), SampleDoor(bigId, 16)};
    PlaceSampleDoorList(rom, kSampleTightRoomPc, tightDoors);
    PlaceSampleDoorList(rom, kSampleLayer2RoomPc, layer2Doors);
    // Receives the placed doors' PC offsets, in which the first is taken as door 0. If it stays
    // empty, the FX lists below are not placed, although the room records already hold their
    // pointers.
    std::vector<int64_t> bigDoorPcs;
    PlaceSampleDoorList(rom, kSampleBigRoomPc, bigDoors, &bigDoorPcs);
    PlaceSampleDoorList(rom, kSampleUnknownCodeRoomPc, unknownDoors);
    // The 5x10 room's door 0 leads into the layer-2 room: its water rises when entered that way.
    if (!bigDoorPcs.empty()) PlaceSampleRoomFXLists(rom, rom.PcToSnes(bigDoorPcs.front()).Address());
}
