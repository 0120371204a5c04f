#pragma once
// Scroll PLMs poked into the '?' sample's 3x2 room: the first two PLMs of its default state and
// the first of its event state become scroll PLMs of the 5 bytes at $B8:9000. The walk visits the
// default state first, so its two PLMs share one copy at $D000 and the event state's list gets a
// copy of its own at $D005.
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"

inline constexpr int64_t kScrollDataPc = 0x1C1000; // $B8:9000
inline constexpr uint16_t kScrollDataAddress = 0x9000;
inline const std::vector<uint8_t> kScrollData = {0x01, 0x02, 0x00, 0x01, 0xFF};

// The program reads the PLM lists of the '?' ROM from bank $B8; the model tests may use $8F.
inline constexpr uint8_t kVantorelPLMBank = 0xB8;

// The PLM list of the state whose record lies at recordPc (pointer at record + 20).
inline int64_t PLMListOfRecord(const SampleRom& rom, int64_t recordPc, uint8_t bank) {
    return rom.SnesToPc(SnesAddress{static_cast<uint32_t>(bank) << 16 | rom.Word(recordPc + 20)});
}
inline int64_t EventStatePLMs(const SampleRom& rom, uint8_t bank = kVantorelPLMBank) {
    return PLMListOfRecord(rom, 0x070000 + rom.Word(kSampleRoom3x2Pc + 11 + 2), bank);
}
inline int64_t DefaultStatePLMs(const SampleRom& rom, uint8_t bank = kVantorelPLMBank) {
    return PLMListOfRecord(rom, kSampleRoom3x2Pc + 11 + 8 + 2, bank);
}

// Whole lists (6-byte entries, then the $0000 end) written where the PLM bank puts them.
inline void PokeScrollPLMs(SampleRom& rom, uint8_t bank = kVantorelPLMBank) {
    rom.PutBytes(kScrollDataPc, kScrollData);
    const int64_t event = EventStatePLMs(rom, bank);
    const int64_t wide = DefaultStatePLMs(rom, bank);
    rom.PutBytes(event, std::vector<uint8_t>(8, 0x01));
    rom.PutWord(event + 6, 0x0000);
    rom.PutBytes(wide, std::vector<uint8_t>(14, 0x02));
    rom.PutWord(wide + 12, 0x0000);
    rom.PutWord(event, 0xF028);
    rom.PutWord(event + 4, kScrollDataAddress);
    rom.PutWord(wide, 0xF02C);
    rom.PutWord(wide + 4, kScrollDataAddress);
    rom.PutWord(wide + 6, 0xF028);
    rom.PutWord(wide + 6 + 4, kScrollDataAddress);
}

// The file the gathering must leave: the three parameters and the block at $B8:D000 changed.
inline std::vector<uint8_t> ExpectedAfterScrollShift(const SampleRom& rom, std::vector<uint8_t> file,
                                                     int romBase, uint8_t bank = kVantorelPLMBank) {
    const auto put = [&](int64_t pc, uint8_t value) {
        file.at(static_cast<size_t>(pc + romBase - 1)) = value;
    };
    const auto putWord = [&](int64_t pc, uint16_t value) {
        put(pc, static_cast<uint8_t>(value));
        put(pc + 1, static_cast<uint8_t>(value >> 8));
    };
    putWord(DefaultStatePLMs(rom, bank) + 4, 0xD000);
    putWord(DefaultStatePLMs(rom, bank) + 10, 0xD000);
    putWord(EventStatePLMs(rom, bank) + 4, 0xD005);
    for (size_t i = 0; i < 2 * kScrollData.size(); ++i)
        put(0x1C5000 + static_cast<int64_t>(i), kScrollData[i % kScrollData.size()]);
    return file;
}
