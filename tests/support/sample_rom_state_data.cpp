/*
 * Composes the byte lists a room state refers to and links them to an existing state record. The
 * list builders only return bytes, and the placing functions find room for them within a fixed
 * range of one bank. AddSampleStateData runs both steps and then writes the resulting addresses
 * into the record, which must therefore be in the image first: placing the record later would
 * overwrite the pointers.
 */
#include "support/sample_rom_state_data.h"

#include "core/byte_order.h"
#include "support/sample_rom_objects.h"

namespace {

// As the first word of an FX list this stands for no FX at all.
constexpr uint16_t kFXNoneWord = 0xFFFF;

// One FX entry: door word, surface, target, speed, delay, type, blends, flags, blend offset.
void AppendFXEntry(std::vector<uint8_t>& out, uint16_t door, int seed) {
    // Four words and eight single bytes, 16 bytes in all. The seed makes entries distinguishable:
    // seed 2 gives surface $0120, delay 2 and palette blend $10. The last of these wraps from seed
    // 32 on.
    AppendWord(out, door);
    AppendWord(out, static_cast<uint16_t>(0x0100 + 0x10 * seed)); // surface
    AppendWord(out, 0xFFFF);                                      // no target
    AppendWord(out, 0x0020);                                      // speed
    out.push_back(static_cast<uint8_t>(seed));                    // delay
    out.push_back(0x06);                                          // type
    out.push_back(0x02);                                          // blend A
    out.push_back(0x04);                                          // blend B
    out.push_back(0x81);                                          // liquid flags
    out.push_back(0x02);                                          // palette flags
    out.push_back(0x40);                                          // animated tiles
    out.push_back(static_cast<uint8_t>(0x08 * seed));             // palette blend
}

} // namespace

std::vector<uint8_t> SampleBGDataList() {
    std::vector<uint8_t> out;
    // $0004: copy a block (5 operand bytes).
    AppendWord(out, 0x0004);
    for (uint8_t b : {0x00, 0x60, 0xB9, 0x00, 0x48})
        out.push_back(b);
    // $0002: transfer (7 operand bytes).
    AppendWord(out, 0x0002);
    for (uint8_t b : {0x00, 0x80, 0xB8, 0x00, 0x40, 0x00, 0x08})
        out.push_back(b);
    // The end word takes the place of a command and has no operands.
    AppendWord(out, 0x0000);
    return out;
}

std::vector<uint8_t> SampleFXList(int doorEntries, uint16_t closingDoor) {
    std::vector<uint8_t> out;
    // Only an empty list closed by $FFFF shrinks to one word. With door entries before it, a
    // closing $FFFF still gets a full 16-byte entry.
    if (doorEntries == 0 && closingDoor == kFXNoneWord) {
        AppendWord(out, kFXNoneWord);
        return out;
    }
    // Seeds start at 1 because the closing entry uses 0. Two door entries name doors $8000 and
    // $800C, and with the closing entry the list is 48 bytes long.
    for (int k = 0; k < doorEntries; ++k)
        AppendFXEntry(out, static_cast<uint16_t>(0x8000 + 12 * k), k + 1);
    AppendFXEntry(out, closingDoor, 0);
    return out;
}

// Four entries give species $CEBF, $CEFF, $CF3F and $CF7F with palettes 1 to 4. Zero entries leave
// just the end word, a valid empty set.
std::vector<uint8_t> SampleEnemyGraphicsSet(int entries) {
    std::vector<uint8_t> out;
    for (int k = 0; k < entries; ++k) {
        AppendWord(out, static_cast<uint16_t>(0xCEBF + 0x40 * k)); // species
        AppendWord(out, static_cast<uint16_t>(k + 1));             // palette
    }
    AppendWord(out, 0xFFFF);
    return out;
}

int64_t PlaceSampleBGDataList(SampleRom& rom, std::span<const uint8_t> bytes, std::string_view label) {
    return PlaceInRange(rom, kSampleBGListArea, bytes, label);
}

int64_t PlaceSampleFXList(SampleRom& rom, std::span<const uint8_t> bytes, std::string_view label) {
    return PlaceInRange(rom, kSampleFXListArea, bytes, label);
}

int64_t PlaceSampleEnemyGraphicsSet(SampleRom& rom, std::span<const uint8_t> bytes, std::string_view label) {
    return PlaceInRange(rom, kSampleEnemyGraphicsArea, bytes, label);
}

SampleStateDataPlacement AddSampleStateData(SampleRom& rom, int64_t recordPc) {
    SampleStateDataPlacement placed;
    // The record's offset, in decimal, tells apart the labels of lists placed for different
    // states.
    const std::string suffix = " of state " + std::to_string(recordPc);
    placed.BGListPc = PlaceSampleBGDataList(rom, SampleBGDataList(), "background list" + suffix);
    placed.FXListPc = PlaceSampleFXList(rom, SampleFXList(2, 0x0000), "FX list" + suffix);
    placed.EnemyGraphicsPc =
        PlaceSampleEnemyGraphicsSet(rom, SampleEnemyGraphicsSet(4), "enemy graphics set" + suffix);
    // A list that found no space has offset -1; its pointer word is then left as it was. Only the
    // 16-bit address is stored, so the bank is implied by the field, which is why each list has to
    // stay in its own range. For a record at $079000 the words go to $079016, $079006 and $07900A.
    const auto point = [&](int64_t field, int64_t pc) {
        if (pc >= 0) rom.PutWord(recordPc + field, rom.PcToSnes(pc).Address());
    };
    point(kSampleRecordBGDataPointer, placed.BGListPc);
    point(kSampleRecordFXPointer, placed.FXListPc);
    point(kSampleRecordEnemyGFXPointer, placed.EnemyGraphicsPc);
    return placed;
}
