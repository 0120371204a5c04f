/*
 * Turns the default '?' image into the Vantorel sample. BuildVantorelSampleRom works from the
 * leaves upward: level blocks, scroll data and PLM lists go in first, and their addresses are then
 * packed into the room records. Doors follow once the rooms stand, then the claims on free space,
 * the two text tables and the checksum. The local helpers turn states, PLM lists and rooms into
 * bytes, and the room addresses come from the header's size formulas, so data and formulas must
 * agree.
 */
#include "support/sample_rom_vantorel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "core/byte_order.h"
#include "room/doors.h"
#include "room/plm_list.h"
#include "room/room_header.h"
#include "room/room_state_record.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"

namespace {

constexpr uint16_t kScrollPLM = 0xF028;
constexpr uint16_t kScrollPLMOther = 0xF02C;
constexpr uint16_t kPlainPLM = 0xC842;
constexpr int64_t kDoorsEnd = kVantorelDoorsPc + kVantorelDoors * 12; // $01ABEC
constexpr int64_t kBuilderDoorArea = 0x018800;                        // the builder's own doors lie below

// What one state of a packed room is made of.
struct VantorelState {
    uint16_t Code = 0; // 0 for the default state
    // The code and both arguments go into the room's 8-byte entry, so they go unused for the
    // default state, which has no entry.
    uint16_t Argument1 = 0;
    uint16_t Argument2 = 0;
    uint32_t LevelPointer = 0;
    uint16_t PLMPointer = 0;
    uint8_t Tileset = 0;
};

uint32_t PlaceLevel(SampleRom& rom, int64_t pc, int seed, const std::string& label) {
    LevelData level = SampleLevel(1, 1, false);
    // A mark of its own, so that the blocks differ.
    level.Layer1[LevelCellIndex(3, 3, 1)] =
        LevelTile::Make(static_cast<uint16_t>(0x020 + seed), false, false, BlockType::Solid);
    // A negative pc leaves the place to the builder; otherwise the block goes exactly there.
    const PlacedBlock* block =
        pc < 0 ? rom.PlaceCompressed(BlockKind::Level, SampleLevelBytes(level), label)
               : rom.PlaceCompressedAt(pc, BlockKind::Level, SampleLevelBytes(level), label);
    // Zero stands for a failed placement and would end up as the state's level pointer.
    if (!block) return 0;
    return rom.PcToSnes(block->pc).value;
}

// Gives exactly 26 bytes: a 3-byte level pointer, the tileset, two music bytes and ten words. The
// enemy pointer lands at offset 8 and the PLM pointer at offset 20. The room size formulas and the
// offsets in PackedRoomBytes count on this length.
std::vector<uint8_t> RecordBytes(const VantorelState& state, uint16_t enemyPointer) {
    std::vector<uint8_t> out;
    AppendLong(out, state.LevelPointer);
    out.push_back(state.Tileset);
    out.push_back(0x09); // music
    out.push_back(0x05);
    for (uint16_t word : {uint16_t{0}, enemyPointer, uint16_t{0}, uint16_t{0}, uint16_t{0}, uint16_t{0},
                          uint16_t{0}, state.PLMPointer, uint16_t{0}, uint16_t{0}})
        AppendWord(out, word);
    return out;
}

PLMEntry Plm(uint16_t id, uint8_t x, uint8_t y, uint16_t parameter) {
    PLMEntry entry;
    entry.Id = id;
    entry.X = x;
    entry.Y = y;
    entry.Parameter = parameter;
    return entry;
}

// A PLM list in bank $B8: 6-byte entries, then $0000.
uint16_t PlacePLMList(SampleRom& rom, int64_t& next, std::span<const PLMEntry> entries,
                      const std::string& label) {
    const std::vector<uint8_t> bytes = PLMListBytes(entries, false);
    const int64_t pc = next;
    rom.Place(pc, bytes, label);
    // The caller's position moves on, so lists lie back to back. List A with two entries takes 14
    // bytes, so the next one starts at $800E; an empty list still takes its two end bytes.
    next += static_cast<int64_t>(bytes.size());
    return rom.PcToSnes(pc).Address();
}

std::vector<uint8_t> PackedRoomBytes(const RoomHeaderRecord& header, int64_t pc,
                                     const std::vector<VantorelState>& states, uint16_t enemyPointer) {
    std::vector<uint8_t> out = {header.Index,      header.Area,         header.MapX,
                                header.MapY,       header.Width,        header.Height,
                                header.UpScroller, header.DownScroller, header.SpecialGfx};
    AppendWord(out, header.DoorListPointer);
    // The default state must be the last of the vector; the ones before it get entries.
    const int others = static_cast<int>(states.size()) - 1;
    // The entries hold absolute addresses, so the records' place is worked out before they are
    // written. It equals pc + 39 + 8 per entry: for room B at $07A427 with two entries, $07A45E
    // and then $07A478.
    const int64_t firstOther = pc + VantorelRoomSize(others) - 26 * others;
    for (int i = 0; i < others; ++i) {
        const VantorelState& state = states[static_cast<size_t>(i)];
        AppendWord(out, state.Code);
        AppendWord(out, VantorelRoomAddress(firstOther + 26 * i));
        AppendWord(out, state.Argument1);
        AppendWord(out, state.Argument2);
    }
    // Ends the entries. The default record follows directly and so needs no pointer.
    AppendWord(out, 0xFFB0);
    const std::vector<uint8_t> defaultRecord = RecordBytes(states.back(), enemyPointer);
    out.insert(out.end(), defaultRecord.begin(), defaultRecord.end());
    // Must keep the order of the entries, whose addresses were computed from the same index.
    for (int i = 0; i < others; ++i) {
        const std::vector<uint8_t> record = RecordBytes(states[static_cast<size_t>(i)], enemyPointer);
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

} // namespace

std::string VantorelRoomKey(int room) {
    char text[16];
    // Room B, for example, gives "7A427".
    std::snprintf(text, sizeof text, "%05llX", static_cast<unsigned long long>(VantorelRoomPc(room)));
    return text;
}

SampleRom BuildVantorelSampleRom() {
    // Everything below is written over this image, so it has to come first.
    SampleRom rom = BuildDefaultSampleRom({.variantLayout = true});

    // Level data: E, a state at $DE:FF80, one below E, and one block the other states share.
    const uint32_t levelE = PlaceLevel(rom, kVantorelLevelE, 0, "Vantorel level E");
    const uint32_t levelFF80 = PlaceLevel(rom, kVantorelLevelFF80, 1, "Vantorel level $A0:FF80");
    const uint32_t levelBelow = PlaceLevel(rom, kVantorelLevelBelow, 2, "Vantorel level below E");
    const uint32_t levelShared = PlaceLevel(rom, kVantorelLevelShared, 3, "Vantorel level shared");

    // Scroll data and PLM lists in bank $B8.
    rom.Place(SnesAddress{0xB88000u | kVantorelScrollA}, kVantorelScrollDataA, "Vantorel scroll data A");
    rom.Place(SnesAddress{0xB88000u | kVantorelScrollB}, kVantorelScrollDataB, "Vantorel scroll data B");
    int64_t next = kVantorelPLMListsPc;
    // A scroll PLM's parameter is the address of its scroll data in bank $B8.
    const PLMEntry scrollA = Plm(kScrollPLM, 2, 12, kVantorelScrollA);
    const PLMEntry plain = Plm(kPlainPLM, 6, 10, 0x8000);
    const uint16_t listA = PlacePLMList(rom, next, std::vector<PLMEntry>{scrollA, plain}, "Vantorel PLMs A");
    // Two scroll PLMs of one list share their data.
    const uint16_t listB77 = PlacePLMList(
        rom, next, std::vector<PLMEntry>{Plm(kScrollPLMOther, 3, 4, kVantorelScrollA), plain, scrollA},
        "Vantorel PLMs B FF77");
    const uint16_t listB94 = PlacePLMList(
        rom, next, std::vector<PLMEntry>{Plm(kScrollPLM, 5, 4, kVantorelScrollB)}, "Vantorel PLMs B FF94");
    const uint16_t listPlain = PlacePLMList(rom, next, std::vector<PLMEntry>{plain}, "Vantorel PLMs plain");
    const uint16_t listEmpty = PlacePLMList(rom, next, std::vector<PLMEntry>{}, "Vantorel PLMs empty");

    // Each state lists code, two arguments, level pointer, PLM list and tileset. The number of
    // states before the default must match kVantorelRoomStates, or the rooms would overlap or
    // leave gaps, since VantorelRoomPc adds up sizes from that array.
    const std::vector<VantorelState> rooms[kVantorelRoomCount] = {
        {{0, 0, 0, levelE, listA, 0}},
        {{0xFF77, 0x1234, 0x5678, levelFF80, listB77, 1},
         {0xFF94, 0x0001, 0x0000, levelBelow, listB94, 0},
         {0, 0, 0, levelShared, listA, 1}},
        {{0xFF85, 0x0002, 0x0000, levelShared, listPlain, 0}, {0, 0, 0, levelShared, listPlain, 0}},
        {{0xFFA2, 0x0003, 0x0004, levelShared, listEmpty, 2}, {0, 0, 0, levelShared, listEmpty, 1}},
        {{0xFF77, 0x0005, 0x0006, levelShared, listPlain, 0},
         {0xFF85, 0x0007, 0x0000, levelShared, listEmpty, 1},
         {0, 0, 0, levelShared, listPlain, 0}},
    };
    const char* names[kVantorelRoomCount] = {"Vantorel Room A", "Vantorel Room B", "Vantorel Room C",
                                             "Vantorel Room D", "Vantorel Room E"};
    std::string mdb;
    for (int i = 0; i < kVantorelRoomCount; ++i) {
        const int64_t pc = VantorelRoomPc(i);
        const auto index = static_cast<uint8_t>(0x10 * i);
        // The door list pointer starts as 0; the door lists are placed in a later loop.
        const RoomHeaderRecord header{index, 0,     static_cast<uint8_t>(20 + 2 * i), 8, 1, 1, 0x70, 0xA0,
                                      0x00,  0x0000};
        // Made once a room, before its bytes are packed, since all states of the room share this
        // enemy pointer.
        const SampleStateObjects objects = AddSampleStateObjects(rom, kEnemyPopulationBankLow, 1, 1, 1, 0, i);
        rom.Place(pc, PackedRoomBytes(header, pc, rooms[i], objects.enemyPointer), names[i]);
        mdb += VantorelRoomKey(i) + " " + names[i] + "\r\n";
    }
    // The five rooms take 399 bytes and end at $07A58F; the claim covers the 64 bytes after that.
    rom.Claim({kVantorelRoomsEnd, kVantorelRoomsEnd + kVantorelFreeAfterRooms},
              "free after the Vantorel rooms");

    // Doors: each room leads to the next; then every other slot of the 937 gets a door too,
    // over what the default image keeps behind its own doors.
    for (int i = 0; i < kVantorelRoomCount; ++i) {
        const uint16_t to = VantorelRoomAddress(VantorelRoomPc((i + 1) % kVantorelRoomCount));
        // Adding the room count before the remainder keeps it from going negative: room 0 leads
        // back to room 4.
        const uint16_t back =
            VantorelRoomAddress(VantorelRoomPc((i + kVantorelRoomCount - 1) % kVantorelRoomCount));
        const DoorEntry doors[] = {SampleDoor(to, i), SampleDoor(back, i + 1)};
        PlaceSampleDoorList(rom, VantorelRoomPc(i), doors);
    }
    int seed = 0;
    // The seed also advances over skipped slots, so a door's content depends on its slot number
    // alone.
    for (int64_t pc = kVantorelDoorsPc; pc < kDoorsEnd; pc += 12, ++seed) {
        const std::vector<uint8_t> old = rom.Bytes(pc, 12);
        const bool free = std::all_of(old.begin(), old.end(), [](uint8_t b) { return b == 0xFF; });
        // Below $018800 only slots that are all $FF are filled, which keeps the doors placed there
        // earlier. From there on slots are overwritten whatever they hold, so this loop must run
        // after the door lists are placed.
        if (pc < kBuilderDoorArea && !free) continue;
        // Rooms of the Vantorel list, the default image's first room, and a door without a room.
        const int pick = seed % (kVantorelRoomCount + 2);
        const uint16_t to = pick < kVantorelRoomCount    ? VantorelRoomAddress(VantorelRoomPc(pick))
                            : pick == kVantorelRoomCount ? uint16_t{0x8000}
                                                         : uint16_t{0x0000};
        const auto bytes = DoorEntryBytes(SampleDoor(to, seed));
        rom.PutBytes(pc, bytes);
    }

    // Behind the level data at E only level data and free bytes, for Shift Level Data.
    rom.Claim({kVantorelLevelFF80 + 0x80, kVantorelLevelShared}, "free behind the Vantorel level data");
    // These claims allow $80 bytes for the level block at $DE:FF80 and $100 for the shared one;
    // longer blocks would run into them.
    rom.Claim({kVantorelLevelShared + 0x100, rom.Size()}, "free end of the file");

    rom.Files().Set(kVantorelMdbTable, mdb);
    // Lists level blocks known to the builder, so it has to follow the last level placement.
    rom.Files().Set(kVantorelLevelEntriesTable,
                    "' Vantorel level data blocks\r\n" + rom.EntriesText(BlockKind::Level));
    // Has to follow the last change to the image's bytes, or the stored checksum would no longer
    // match.
    rom.UpdateChecksum();
    return rom;
}
