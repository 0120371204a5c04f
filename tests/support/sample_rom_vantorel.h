#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/sample_rom.h"

// The Vantorel sample: the default image in the '?' layout, plus what the Vantorel tools rely
// on. Its rooms are packed blocks in bank $8F (header, 8-byte entries, $FFB0, the default
// record, the other records), back to back in the order of its own room list, $FF after the
// last one; 937 doors fill $018000-$01ABEB; every state's PLM list lies in bank $B8, where the
// program reads this layout's lists, with scroll PLMs ($F028/$F02C) whose data in bank $B8 end
// in $FF; the first room's level data lie at E = $2F7D00 near the image's end, one state's at
// $DE:FF80 and one below E; behind E lie only listed level data blocks and $FF (nothing else may
// move with the level data), the file's last 256 bytes included. Its mdb.txt and
// level_entries.txt lie in
// Custom/Vantorel/Data/, so the ROM file must be named Vantorel.sfc (or Vantorel_<anything>).

inline constexpr const char* kVantorelSampleRomName = "Vantorel.sfc";
inline constexpr const char* kVantorelMdbTable = "Custom/Vantorel/Data/mdb.txt";
inline constexpr const char* kVantorelLevelEntriesTable = "Custom/Vantorel/Data/level_entries.txt";

// The packed rooms, in room-list order: A has the default state only; B has $FF77, $FF94 and
// the default; C $FF85 and the default; D $FFA2 and the default; E $FF77, $FF85 and the default.
inline constexpr int kVantorelRoomCount = 5;
inline constexpr int64_t kVantorelRoomsPc = 0x07A400; // bank $8F, $8F:A400
inline constexpr std::array<int, kVantorelRoomCount> kVantorelRoomStates = {0, 2, 1, 1, 2};
// 11 + 34n + 28 bytes a room.
inline constexpr int64_t VantorelRoomSize(int states) {
    return 11 + 34 * states + 28;
}
inline constexpr int64_t VantorelRoomPc(int room) {
    int64_t pc = kVantorelRoomsPc;
    for (int i = 0; i < room; ++i)
        pc += VantorelRoomSize(kVantorelRoomStates[static_cast<size_t>(i)]);
    return pc;
}
// The records of room `room`: the default one, and that of entry j (list order).
inline constexpr int64_t VantorelDefaultRecordPc(int room) {
    return VantorelRoomPc(room) + 11 + 8 * kVantorelRoomStates[static_cast<size_t>(room)] + 2;
}
inline constexpr int64_t VantorelRecordPc(int room, int entry) {
    return VantorelDefaultRecordPc(room) + 26 + 26 * entry;
}
inline constexpr int64_t kVantorelRoomsEnd = VantorelRoomPc(kVantorelRoomCount);
// Free ($FF) bytes kept after the last room.
inline constexpr int64_t kVantorelFreeAfterRooms = 64;

// Level data: room A's (the open state's, E), room B's $FF77 state's ($DE:FF80, at or after E),
// room B's $FF94 state's (below E) and one block that the other states share (after E). From
// $2F7A00 to the end of the image nothing else is placed; below lies the default image, whose
// intro start-option words at $2CF19D follow its level data region.
inline constexpr int64_t kVantorelLevelE = 0x2F7D00;      // $DE:FD00
inline constexpr int64_t kVantorelLevelFF80 = 0x2F7F80;   // $DE:FF80
inline constexpr int64_t kVantorelLevelBelow = 0x2F7A00;  // $DE:FA00
inline constexpr int64_t kVantorelLevelShared = 0x2F8400; // $DF:8400

// Bank $B8: the PLM lists from $B8:8000, the scroll data at $B8:9000 (5 bytes) and $B8:9010
// (3 bytes); the scroll tool gathers them at $B8:D000.
inline constexpr uint8_t kVantorelPLMBank = 0xB8;
inline constexpr int64_t kVantorelPLMListsPc = 0x1C0000;
inline constexpr uint16_t kVantorelScrollA = 0x9000;
inline constexpr uint16_t kVantorelScrollB = 0x9010;
inline const std::vector<uint8_t> kVantorelScrollDataA = {0x01, 0x02, 0x00, 0x01, 0xFF};
inline const std::vector<uint8_t> kVantorelScrollDataB = {0x02, 0x00, 0xFF};
inline constexpr int64_t kVantorelGatheredPc = 0x1C5000; // $B8:D000

// The door table the state tools adjust.
inline constexpr int64_t kVantorelDoorsPc = 0x018000;
inline constexpr int kVantorelDoors = 937;

// The default '?' image with the Vantorel structures above and their tables.
SampleRom BuildVantorelSampleRom();

// The bank-$8F address of a PC offset in bank $8F.
inline uint16_t VantorelRoomAddress(int64_t pc) {
    return static_cast<uint16_t>(0x8000 + (pc - 0x078000));
}
// Room `room`'s key as its room-list item (5 hex digits).
std::string VantorelRoomKey(int room);
