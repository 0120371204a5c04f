/*
 * Fills the image with three sets of six demo scenes whose words are computed from their indexes,
 * so a test can work out an expected word with the same functions. A set's two pointer words lead
 * to its room and equipment tables, word 7 of an equipment entry to an input header, and the
 * header to an input list.
 */
#include "support/sample_rom_demos.h"

namespace {

std::vector<uint8_t> Bytes(const std::vector<uint16_t>& words) {
    std::vector<uint8_t> out;
    for (const uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w & 0xFF));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

// Keeps only the address within the bank: $089200 gives $9200.
uint16_t Address(int64_t pc) {
    return static_cast<uint16_t>(0x8000 + (pc & 0x7FFF));
}

} // namespace

// Set 2, demo 5, word 8 gives $2508; the digits stay apart while demo is below 16 and word below
// 256.
uint16_t SampleDemoRoomWord(int set, int demo, int word) {
    return static_cast<uint16_t>(0x1000 * set + 0x100 * demo + word);
}

uint16_t SampleDemoEquipWord(int set, int demo, int word) {
    // The six demos share three headers: demo 4 takes 4 % 3 = 1, at $9206.
    if (word == 7) return Address(kSampleDemoHeaderPc + 6 * (demo % 3));
    return static_cast<uint16_t>(0x2000 * set + 0x100 * demo + word);
}

std::vector<uint16_t> SampleDemoInput(int k) {
    std::vector<uint16_t> words;
    const int count = k == 0 ? 0 : (k == 1 ? 6 : 7);
    for (int i = 0; i < count; ++i)
        words.push_back(static_cast<uint16_t>(0x0010 * (i + 1) + k));
    words.push_back(0x8427);
    return words;
}

void AddSampleDemos(SampleRom& rom) {
    for (int set = 0; set < 3; ++set) {
        // A set has 6 demos of 9 words, 108 bytes; in the equipment table 8 words a demo make 96.
        const int64_t roomTable = kSampleDemoRoomTablePc + 108 * set;
        const int64_t equipTable = kSampleDemoEquipTablePc + 96 * set;
        rom.Place(0x01076C + 2 * set, Bytes({Address(roomTable)}), "demo room table word");
        rom.Place(0x088885 + 2 * set, Bytes({Address(equipTable)}), "demo equipment table word");
        std::vector<uint16_t> rooms;
        std::vector<uint16_t> equips;
        for (int demo = 0; demo < 6; ++demo) {
            for (int w = 0; w < 9; ++w)
                rooms.push_back(SampleDemoRoomWord(set, demo, w));
            for (int w = 0; w < 8; ++w)
                equips.push_back(SampleDemoEquipWord(set, demo, w));
        }
        rom.Place(roomTable, Bytes(rooms), "demo room table");
        rom.Place(equipTable, Bytes(equips), "demo equipment table");
    }
    for (int k = 0; k < 3; ++k) {
        rom.Place(kSampleDemoHeaderPc + 6 * k, Bytes({0x0000, 0x0000, Address(kSampleDemoInputPcs[k])}),
                  "demo input header");
        const std::vector<uint8_t> input = Bytes(SampleDemoInput(k));
        rom.Place(kSampleDemoInputPcs[k], input, "demo input");
        const int64_t end = kSampleDemoInputPcs[k] + static_cast<int64_t>(input.size());
        // Claims the rest of the list's $100 bytes: list 1 is 7 words with its terminator, so
        // $08940E to $089500.
        rom.Claim({end, kSampleDemoInputPcs[k] + kSampleDemoInputSpace}, "free space after a demo input");
    }
}
