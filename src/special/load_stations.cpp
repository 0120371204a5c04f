/*
 * Finds, builds and stores load-station entries. Reading follows two levels of bank-$80 pointers
 * to an area's list and hands back the list's offset, which the staging code needs to reach the
 * same entry again. A new entry can be computed from a save station's tile and a door found by
 * scanning the door bank.
 */
#include "special/load_stations.h"

#include "core/hex_address.h"

int StationCount(int area) {
    return area >= 0 && area < kStationAreas ? kStationCounts[static_cast<size_t>(area)] : 0;
}

// Neither area nor index is compared with the station counts here, so the caller must keep both in
// range.
StationRead ReadStation(const RomReader& rom, int area, int index) {
    StationRead read;
    const std::optional<uint16_t> table = rom.Word(kStationTablePointerPc);
    if (!table || *table < 0x8000) {
        read.Failure = "the load station table pointer at $004458 is not valid";
        return read;
    }
    const std::optional<uint16_t> list = rom.Word(rom.SnesToPc(*table, kStationBank) + 2 * area);
    if (!list || *list < 0x8000) {
        read.Failure = "the load station list of area " + std::to_string(area) + " is not valid";
        return read;
    }
    read.ListPc = rom.SnesToPc(*list, kStationBank);
    const int64_t entry = read.ListPc + 2 * kStationWords * index;
    if (!rom.InRange(entry, 2 * kStationWords)) {
        read.Failure = "the load station entry at $" + HexPad(entry, 6) + " lies outside the ROM";
        return read;
    }
    for (int k = 0; k < kStationWords; ++k)
        read.Words[k] = rom.Word(entry + 2 * k).value_or(0);
    return read;
}

// Example: tile (37, 27) lies on screen (2, 1), so words 3 and 4 are 512 and 256; word 5 is 11 *
// 16 - 24 = 152 and word 6 is (5 - 7) * 16 = -32, stored as $FFE0.
StationWords StationFromPlm(uint16_t roomId, uint8_t x, uint8_t y, uint16_t doorPointer) {
    StationWords words{};
    words[0] = roomId;
    words[1] = doorPointer;
    words[2] = 0;
    words[3] = static_cast<uint16_t>((x / 16) * 256);
    words[4] = static_cast<uint16_t>((y / 16) * 256);
    words[5] = static_cast<uint16_t>((y % 16) * 16 - 24);
    words[6] = static_cast<uint16_t>(((x % 16) - 7) * 16);
    return words;
}

std::optional<int64_t> FindDoorInto(const RomReader& rom, uint16_t roomId, int64_t remembered) {
    if (remembered != 0 && rom.Word(remembered) == roomId) return remembered;
    // Door entries lie in bank $83; a door's address must be a bank-$83 address.
    constexpr int64_t kFirst = 0x18000;
    constexpr int64_t kEnd = 0x20000;
    // Steps by single bytes because an entry may start at an odd offset; the direction and code
    // tests below weed out chance matches of the room id.
    for (int64_t pc = kFirst; pc + 2 <= kEnd; ++pc) {
        if (rom.Word(pc) != roomId) continue;
        const std::optional<uint8_t> direction = rom.Byte(pc + 3);
        const std::optional<uint16_t> code = rom.Word(pc + 10);
        if (!direction || !code) continue;
        if (*direction <= 7 && (*code == 0 || *code >= 0x8000)) return pc;
    }
    return std::nullopt;
}

uint16_t DoorAddress(int64_t doorPc) {
    // PC $1A2B4 keeps its low 15 bits, $22B4, and becomes $A2B4.
    return static_cast<uint16_t>(0x8000 | (doorPc & 0x7FFF));
}

void StageStation(RomWriteTransaction& transaction, int64_t listPc, int index, const StationWords& words,
                  bool raiseLimit) {
    const int64_t entry = listPc + 2 * kStationWords * index;
    transaction.AllowWithinBank(entry, entry + 2 * kStationWords);
    for (int k = 0; k < kStationWords; ++k)
        transaction.WriteWord(entry + 2 * k, words[k]);
    // Without the flag the limit word stays as it is; it is not set back to the default.
    if (raiseLimit) {
        transaction.Allow(kStationLimitPc, kStationLimitPc + 2);
        transaction.WriteWord(kStationLimitPc, kStationLimitRaised);
    }
}

WriteStatus SaveStation(const RomProfile& profile, int64_t listPc, int index, const StationWords& words,
                        bool raiseLimit) {
    RomWriteTransaction transaction(profile);
    StageStation(transaction, listPc, index, words, raiseLimit);
    return transaction.Commit();
}
