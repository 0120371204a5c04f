/*
 * Builds the enemy species data of the sample image as byte vectors and places it at fixed
 * addresses, so that expected values can be worked out from the constants alone. The species
 * records point at the shared name, drop and weakness tables, which AddSampleSpecies places along
 * with the palette, tiles, graphics sets and pictures. The two Set functions each overwrite one
 * word to turn an image into a variant.
 */
#include "support/sample_rom_species.h"

#include <gtest/gtest.h>

#include "support/gif_writer.h"
#include "support/sample_rom_objects.h"

namespace {

constexpr int64_t kBankA0 = 0x100000;
constexpr int64_t kBankB4 = 0x1A0000;
constexpr int64_t kCapacityWordPc = 0x100C87;
constexpr int64_t kWeaponRowWordPc = 0x9802D;
constexpr uint16_t kPalShift = 0x20;

// Low byte first; the vector must already reach at + 1, as nothing here grows it.
void PutWordLE(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words)
        bytes.insert(bytes.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8)});
    return bytes;
}

// A picture that cannot be encoded is reported as a non-fatal test failure and left out of the
// Files tree, and building goes on.
void AddPicture(SampleRom& rom, const std::string& path, const Bitmap32& picture) {
    std::string error;
    const auto gif = EncodeGif(picture, &error);
    if (!gif) {
        ADD_FAILURE() << "sample ROM: " << path << ": " << error;
        return;
    }
    rom.Files().Set(path, std::string(gif->begin(), gif->end()));
}

} // namespace

// Masking with $7FFF turns an address in the bank's upper half into an offset from the bank's
// start: $CEBF becomes $4EBF, PC $104EBF. The id must be the image's own, already shifted for PAL.
int64_t SampleSpeciesRecordPc(uint16_t imageId) {
    return kBankA0 + (imageId & 0x7FFF);
}

int64_t SampleB4Pc(uint16_t address) {
    return kBankB4 + (address & 0x7FFF);
}

// Takes the NTSC id even for a PAL image, because the damage value and the choice of drop table
// depend on it. Damage is the id without its last hex digit: $CEBF gives $0CEB and $F353 gives
// $0F35.
std::vector<uint8_t> SampleSpeciesRecord(uint16_t ntscId) {
    std::vector<uint8_t> r(64, 0x00);
    r[0] = 0x00;
    r[1] = 0x04;
    r[2] = 0x20;
    r[3] = 0x01;
    PutWordLE(r, 0x04, 0x0140);                             // energy
    PutWordLE(r, 0x06, static_cast<uint16_t>(ntscId >> 4)); // damage, different per species
    PutWordLE(r, 0x08, 0x0008);
    PutWordLE(r, 0x0A, 0x0010);
    r[0x0C] = 0xA2;
    r[0x0D] = 0x04;
    // Each of these words holds $8000 plus its own offset, from $800E to $8034, so a field read
    // from the wrong place shows where it came from.
    for (size_t at = 0x0E; at < 0x36; at += 2)
        PutWordLE(r, at, static_cast<uint16_t>(0x8000 + at));
    r[0x36] = 0x00;
    r[0x37] = 0x80;
    r[0x38] = 0xAD;
    r[0x39] = 0x02;
    const bool shared = ntscId == 0xCEBF || ntscId == 0xD93F;
    PutWordLE(r, 0x3A, shared ? kSampleSharedDropsPointer : kSampleOwnDropsPointer);
    PutWordLE(r, 0x3C, kSampleWeaknessPointer);
    PutWordLE(r, 0x3E, kSampleSpeciesNamePointer);
    return r;
}

void AddSampleSpecies(SampleRom& rom) {
    const bool pal = SampleRomIsPal(rom);
    for (uint16_t id : kSampleSpeciesIds) {
        // Only the record's address moves on PAL; its contents are the same in both kinds of
        // image.
        const auto imageId = static_cast<uint16_t>(pal ? id + kPalShift : id);
        rom.Place(SampleSpeciesRecordPc(imageId), SampleSpeciesRecord(id), "species record");
    }
    const std::string name = kSampleSpeciesName;
    // Built through a string so that the terminating zero is left out and exactly 10 bytes are
    // placed.
    rom.Place(SampleB4Pc(kSampleSpeciesNamePointer), std::vector<uint8_t>(name.begin(), name.end()),
              "species name");
    rom.Place(SampleB4Pc(kSampleSharedDropsPointer), kSampleSharedDrops, "shared drop table");
    rom.Place(SampleB4Pc(kSampleOwnDropsPointer), kSampleOwnDrops, "drop table");
    std::vector<uint8_t> weak(26, 0x01);
    std::copy(kSampleWeaknessStart.begin(), kSampleWeaknessStart.end(), weak.begin());
    weak[12] = 0x06;
    weak[22] = 0x07;
    rom.Place(SampleB4Pc(kSampleWeaknessPointer), weak, "weakness table");

    // Colours 0 and 1 differ only in the top bit, which the SNES ignores in a colour, so both show
    // white while their raw words stay distinguishable. Colours 2 to 15 hold their own index,
    // making 32 bytes.
    std::vector<uint8_t> palette = Words({0x7FFF, 0xFFFF});
    for (uint16_t i = 2; i < 16; ++i)
        palette.insert(palette.end(), {static_cast<uint8_t>(i), 0x00});
    rom.Place(kSampleSpeciesPalettePc, palette, "species palette");

    // 32 bytes per tile. The i / 32 term adds the tile number, so tile 1 starts with $A1 where
    // tile 0 starts with $00, and no two of the 64 tiles are equal.
    std::vector<uint8_t> tiles(32 * kSampleSpeciesTiles);
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i] = static_cast<uint8_t>((i * 37 + i / 32) & 0xFF);
    rom.Place(kSampleSpeciesTilesPc, tiles, "species tiles");

    std::vector<uint8_t> set = Words({0xF353, 0x0001, 0xF4BF, 0x0002, 0xFFFF});
    // The zeros lie after the end word, so a reader that runs past $FFFF picks up entries that are
    // not part of the set.
    set.resize(set.size() + 8, 0x00);
    rom.Place(SampleB4Pc(kSampleGfxSetPointer), set, "enemy graphics set and what follows it");
    rom.Place(SampleB4Pc(kSampleEmptyGfxSetPointer), Words({0xFFFF}), "empty enemy graphics set");
    // Species $CE00 to $CE06 with palettes 1 to 7; these ids have no records here. With the end
    // word the set takes 30 bytes.
    std::vector<uint8_t> seven;
    for (uint16_t i = 0; i < 7; ++i) {
        const std::vector<uint8_t> entry =
            Words({static_cast<uint16_t>(0xCE00 + i), static_cast<uint16_t>(i + 1)});
        seven.insert(seven.end(), entry.begin(), entry.end());
    }
    const std::vector<uint8_t> end = Words({0xFFFF});
    seven.insert(seven.end(), end.begin(), end.end());
    rom.Place(SampleB4Pc(kSampleSevenGfxSetPointer), seven, "seven-entry enemy graphics set");

    AddPicture(rom, "Enemies/f353.gif", DrawSampleEnemyPicture(kSampleF353, 0xFF20A040));
    // Names the species list passes over: an id below $8000 and a name that is no id.
    AddPicture(rom, "Enemies/7FFF.gif", Bitmap32(16, 16, 0xFF4040A0));
    AddPicture(rom, "Enemies/notes.gif", Bitmap32(16, 16, 0xFFA0A0A0));
}

// Changes just the capacity word; the graphics sets already placed keep their sizes.
void SetSampleSixEntrySets(SampleRom& rom) {
    rom.PutWord(kCapacityWordPc, 0x173C);
}

// The weakness table has 26 bytes with or without this change.
void SetSampleExtendedWeaponRows(SampleRom& rom) {
    rom.PutWord(kWeaponRowWordPc, 0xC3C1);
}
