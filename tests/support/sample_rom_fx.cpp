/*
 * Builds FX lists, blend colours and the text file that names FX types and blends. An FX entry is
 * 16 bytes, four words and eight single bytes, and a list ends either with an entry for door $0000
 * or with the word $FFFF. PlaceSampleRoomFXLists serves two sample rooms, while AddSampleFX places
 * fixed lists that cover the separate cases.
 */
#include "support/sample_rom_fx.h"

#include <string>
#include <vector>

namespace {

constexpr int64_t kBlendColoursPc = 0x4AA02;

void AppendEntry(std::vector<uint8_t>& bytes, std::initializer_list<uint16_t> words,
                 std::initializer_list<uint8_t> tail) {
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    bytes.insert(bytes.end(), tail);
}

} // namespace

std::vector<uint8_t> SampleWaterFXList(uint16_t waterDoor) {
    std::vector<uint8_t> list;
    // The entry for the given door comes before the one for door $0000, which closes the list, so
    // no $FFFF follows.
    AppendEntry(list, {waterDoor, 0x0190, 0x0150, 0x0020}, {0x10, 0x06, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00});
    AppendEntry(list, {0x0000, 0x01B0, 0xFFFF, 0x0000}, {0x00, 0x06, 0x02, 0x00, 0x02, 0x00, 0x00, 0x00});
    return list;
}

std::vector<uint8_t> SampleHazeFXList() {
    std::vector<uint8_t> list;
    AppendEntry(list, {0x0000, 0xFFFF, 0xFFFF, 0x0000}, {0x00, 0x28, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x0C});
    return list;
}

void PlaceSampleRoomFXLists(SampleRom& rom, uint16_t waterDoor) {
    const std::pair<uint16_t, std::vector<uint8_t>> lists[] = {
        {kSampleWaterFXPointer, SampleWaterFXList(waterDoor)}, {kSampleHazeFXPointer, SampleHazeFXList()}};
    for (const auto& [pointer, bytes] : lists) {
        const int64_t pc = SampleFXPc(pointer);
        rom.Place(pc, bytes, "FX list of a sample room");
        const auto end = pc + static_cast<int64_t>(bytes.size());
        // Reserves room straight after the list, so that it can grow in place.
        rom.Claim({end, end + kSampleRoomFXRoom}, "free space after an FX list");
    }
}

// Valid for pointers from $8000 up: $8A2C gives $018A2C.
int64_t SampleFXPc(uint16_t pointer) {
    return 0x018000 + (pointer - 0x8000);
}

// $0421 adds one to each 5-bit colour channel and 7 * i shifts the red further: i = 1 gives $0849,
// red 9, green 2, blue 2. The mask keeps the unused top bit clear.
uint16_t SampleBlendColour(int i) {
    return static_cast<uint16_t>((0x0421 * (i + 1) + 7 * i) & 0x7FFF);
}

void AddSampleFX(SampleRom& rom) {
    std::vector<uint8_t> two;
    // door, surface, target, speed; delay, type, blend A, blend B, liquid, palette, animated, blend
    AppendEntry(two, {0x8A2C, 0x0100, 0xFFFF, 0x0000}, {0x00, 0x0A, 0x40, 0x02, 0x81, 0x00, 0x00, 0x08});
    AppendEntry(two, {0x0000, 0x0100, 0x0080, 0x0010}, {0x04, 0x2E, 0x04, 0x06, 0x00, 0x10, 0x04, 0x00});
    rom.Place(SampleFXPc(kSampleFXTwoDoors), two, "FX list: two doors");

    // The end mark stands where the first door word would be; the 16 bytes of $11 after it, one
    // entry long, are not part of the list.
    std::vector<uint8_t> none = {0xFF, 0xFF};
    none.insert(none.end(), 16, 0x11);
    rom.Place(SampleFXPc(kSampleFXNoFX), none, "FX list: no FX");

    std::vector<uint8_t> types;
    // Types $30 and $0B have no row in the text below, which names even types from $00 to $2E.
    // Neither entry is for door $0000, so $FFFF has to end the list.
    AppendEntry(types, {0x8A2C, 0x0040, 0xFFFF, 0x0000}, {0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    AppendEntry(types, {0x8B00, 0x0040, 0xFFFF, 0x0000}, {0x00, 0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    types.push_back(0xFF);
    types.push_back(0xFF);
    types.insert(types.end(), 16, 0x22);
    rom.Place(SampleFXPc(kSampleFXTypes), types, "FX list: types");

    std::vector<uint8_t> colours;
    for (int i = 0; i < kSampleBlendColourWords; ++i) {
        const uint16_t w = SampleBlendColour(i);
        colours.push_back(static_cast<uint8_t>(w & 0xFF));
        colours.push_back(static_cast<uint8_t>(w >> 8));
    }
    rom.Place(kBlendColoursPc, colours, "FX blend colours");

    std::string text;
    for (int n = 0; n < 24; ++n) {
        char row[16];
        std::snprintf(row, sizeof row, "%02X - Type %02X", 2 * n, 2 * n);
        text += std::string(row) + "\r\n";
    }
    // Two groups follow, A and B, each after a blank line and with blends 0 to 7.
    for (int block = 0; block < 2; ++block) {
        text += "\r\n";
        for (int n = 0; n < 8; ++n)
            text += "Blend " + std::string(1, static_cast<char>('A' + block)) + std::to_string(n) + "\r\n";
    }
    rom.Files().Set("Data/fx1_entries.txt", text);
}
