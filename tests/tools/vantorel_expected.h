#pragma once
// The files the shift tools must leave on the Vantorel sample, worked out from its layout
// rather than from the tools: every record of every packed room, its level pointer and its
// PLM list in bank $B8.
#include <cstdint>
#include <vector>

#include "core/hex_address.h"
#include "support/sample_rom_vantorel.h"
#include "tools/vantorel_tools.h"

// Every state record of the sample's rooms (each lies in one room only).
inline std::vector<int64_t> VantorelRecordPcs() {
    std::vector<int64_t> records;
    for (int r = 0; r < kVantorelRoomCount; ++r) {
        records.push_back(VantorelDefaultRecordPc(r));
        for (int j = 0; j < kVantorelRoomStates[static_cast<size_t>(r)]; ++j)
            records.push_back(VantorelRecordPc(r, j));
    }
    return records;
}

inline uint32_t LongIn(const std::vector<uint8_t>& file, int romBase, int64_t pc) {
    const size_t at = static_cast<size_t>(pc + romBase - 1);
    return static_cast<uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16);
}
inline uint16_t WordIn(const std::vector<uint8_t>& file, int romBase, int64_t pc) {
    const size_t at = static_cast<size_t>(pc + romBase - 1);
    return static_cast<uint16_t>(file[at] | file[at + 1] << 8);
}
inline void PutWordIn(std::vector<uint8_t>& file, int romBase, int64_t pc, uint16_t value) {
    const size_t at = static_cast<size_t>(pc + romBase - 1);
    file[at] = static_cast<uint8_t>(value);
    file[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Shift Level Data from e: the level pointer of every record in `records` at or after e steps
// by +$100, 256 bytes of $FF at e, the rest of the file 256 bytes later, its last 256 bytes gone.
inline std::vector<uint8_t> ExpectedAfterLevelShift(const std::vector<uint8_t>& before, int romBase,
                                                    int64_t e, const std::vector<int64_t>& records) {
    std::vector<uint8_t> file = before;
    const auto base = static_cast<size_t>(romBase - 1);
    const auto at = static_cast<size_t>(e) + base;
    std::fill(file.begin() + at, file.begin() + at + 0x100, 0xFF);
    std::copy(before.begin() + at, before.end() - 0x100, file.begin() + at + 0x100);
    for (const int64_t record : records) {
        const uint32_t pointer = LongIn(before, romBase, record);
        if (SnesLongToPc(pointer, false) < e) continue;
        const uint32_t stepped = StepLevelPointerUp(pointer);
        for (int i = 0; i < 3; ++i)
            file[static_cast<size_t>(record + i) + base] = static_cast<uint8_t>(stepped >> (8 * i));
    }
    return file;
}

// The PLM list of a record, in bank $B8.
inline int64_t VantorelPLMList(const std::vector<uint8_t>& file, int romBase, int64_t record) {
    return SnesToPc(WordIn(file, romBase, record + 20), kVantorelPLMBank, false);
}

// Shift Scroll PLMs: the walk visits room A's default state (list A: scroll data A to $D000),
// room B's default (list A again: nothing), its $FF94 state (data B to $D005) and its $FF77
// state (two PLMs sharing data A: one copy at $D008); the other lists hold no scroll PLM.
inline std::vector<uint8_t> ExpectedAfterScrollShift(const std::vector<uint8_t>& before, int romBase) {
    std::vector<uint8_t> file = before;
    const int64_t listA = VantorelPLMList(before, romBase, VantorelDefaultRecordPc(0));
    const int64_t listB94 = VantorelPLMList(before, romBase, VantorelRecordPc(1, 1));
    const int64_t listB77 = VantorelPLMList(before, romBase, VantorelRecordPc(1, 0));
    PutWordIn(file, romBase, listA + 4, 0xD000);
    PutWordIn(file, romBase, listB94 + 4, 0xD005);
    PutWordIn(file, romBase, listB77 + 4, 0xD008);
    PutWordIn(file, romBase, listB77 + 12 + 4, 0xD008);
    std::vector<uint8_t> block = kVantorelScrollDataA;
    block.insert(block.end(), kVantorelScrollDataB.begin(), kVantorelScrollDataB.end());
    block.insert(block.end(), kVantorelScrollDataA.begin(), kVantorelScrollDataA.end());
    std::copy(block.begin(), block.end(), file.begin() + kVantorelGatheredPc + romBase - 1);
    return file;
}
