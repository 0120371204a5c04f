/*
 * Fills a SampleRom with made-up background screens, sheets, palettes and BG command lists. A
 * screen depends on its seed alone: SampleBGWord gives one cell, SampleBGScreen collects 1024 of
 * them, and the two block builders join several screens before compression. Calling a builder
 * again therefore gives the same bytes that were placed, which lets a test compare against them.
 * AddSampleBackgrounds places everything, and PointSampleStateAtBGList aims a room's state record
 * at one of the lists.
 */
#include "support/sample_rom_backgrounds.h"

namespace {

// Overwrites in place, low byte first, so out must already hold at least at + 2 bytes.
void PutWord(std::vector<uint8_t>& out, size_t at, uint16_t w) {
    out[at] = static_cast<uint8_t>(w & 0xFF);
    out[at + 1] = static_cast<uint8_t>(w >> 8);
}

std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> out(2 * words.size());
    size_t at = 0;
    for (uint16_t w : words) {
        PutWord(out, at, w);
        at += 2;
    }
    return out;
}

// 4bpp tiles whose rows use colours 1-15 by tile number: every tile differs, and the data
// compresses well.
std::vector<uint8_t> Tiles4bpp(int count) {
    std::vector<uint8_t> tiles(static_cast<size_t>(32 * count), 0);
    for (int t = 0; t < count; ++t)
        for (int row = 0; row < 8; ++row) {
            // A 4bpp tile keeps planes 0 and 1 in bytes 0-15 and planes 2 and 3 in bytes 16-31,
            // one byte pair per row. Plane 0 carries the low byte of the tile number and plane 1
            // its high byte in rows 1-7, so tile $123 has $23 and $01 there and differs from tile
            // $23.
            tiles[static_cast<size_t>(32 * t + 2 * row)] = static_cast<uint8_t>(t);
            tiles[static_cast<size_t>(32 * t + 2 * row + 1)] = static_cast<uint8_t>(row == 0 ? 0xFF : t >> 8);
            tiles[static_cast<size_t>(32 * t + 16 + 2 * row)] = static_cast<uint8_t>(row < 4 ? 0xF0 : 0);
        }
    return tiles;
}

// Each step of $0421 adds one to red, green and blue alike, and the mask keeps the 15 bits of a
// console colour. With seed 1, colour 2 is $0842 + $1F = $0861.
std::vector<uint8_t> Palettes(int rows, int coloursPerRow, int seed) {
    std::vector<uint8_t> out(static_cast<size_t>(2 * rows * coloursPerRow), 0);
    for (int i = 0; i < rows * coloursPerRow; ++i)
        PutWord(out, static_cast<size_t>(2 * i), static_cast<uint16_t>((i * 0x0421 + seed * 0x1F) & 0x7FFF));
    return out;
}

} // namespace

// For seed 1 and cell 63 the row is 1, the tile 9 + 17 = $1A, the palette 2 and the flip bit $40,
// which gives $481A. The masks keep the tile below 512 and the palette below 8 for larger seeds.
uint16_t SampleBGWord(int seed, int i) {
    // One word along each row (rows compress to a fill), the last cell of a row X-flipped.
    const int row = i / 32;
    const int tile = (row * 9 + seed * 17) & 0x1FF;
    const int palette = (row + seed) & 7;
    const int flips = (i % 32 == 31) ? 0x40 : 0;
    return static_cast<uint16_t>(tile | ((palette << 2) | flips) << 8);
}

std::vector<uint8_t> SampleBGScreen(int seed) {
    std::vector<uint8_t> out(2048);
    for (int i = 0; i < 1024; ++i)
        PutWord(out, static_cast<size_t>(2 * i), SampleBGWord(seed, i));
    return out;
}

// Seeds 5 and 15 belong to no other screen placed here, so each half can be recognised by its
// contents.
std::vector<uint8_t> SampleTavraBlock() {
    std::vector<uint8_t> block = SampleBGScreen(5);
    const std::vector<uint8_t> rest = SampleBGScreen(15);
    block.insert(block.end(), rest.begin(), rest.end());
    return block;
}

// Scene n, counted from 0, starts at byte 2048 * n and has seed 6 + n.
std::vector<uint8_t> SampleScenesBlock() {
    std::vector<uint8_t> block;
    for (int scene = 0; scene < 4; ++scene) {
        const std::vector<uint8_t> screen = SampleBGScreen(6 + scene);
        block.insert(block.end(), screen.begin(), screen.end());
    }
    return block;
}

void AddSampleBackgrounds(SampleRom& rom) {
    // The map screen sheet at $1B0000 is the area map's tiles. The menu sheet (768 tiles from $070000) would
    // run over the hexagon sheet and the menu tilemap; the image holds its first 688 tiles, the hexagon sheet
    // its first 96.
    const std::vector<uint8_t> menuTiles = Tiles4bpp(688);
    // The sizes meet exactly: 688 * 32 = $5600 bytes end at $075600, the hexagon sheet's 96 * 16 =
    // $600 end at $075C00, and the tilemap's $800 end at $076400. A longer block would run into
    // the next one.
    rom.Place(0x070000, menuTiles, "menu background sheet");
    std::vector<uint8_t> hexagon(96 * 16);
    for (size_t i = 0; i < hexagon.size(); ++i)
        hexagon[i] = static_cast<uint8_t>(i / 16 + (i % 2 ? 0x55 : 0));
    rom.Place(0x075600, hexagon, "hexagon background sheet");
    rom.Place(0x075C00, SampleBGScreen(0), "menu background tilemap");
    rom.Place(0x076400, Palettes(8, 16, 1), "menu background palettes");
    rom.Place(0x00B71A, SampleBGScreen(1), "hexagon map tilemap");
    rom.Place(0x00BF1A, SampleBGScreen(2), "hexagon background tilemap");
    rom.Place(0x1B6000, SampleBGScreen(3), "map screen background");
    rom.Place(0x1B6800, SampleBGScreen(4), "status screen background");
    // Intro background colours: row 0 at $0663E9; row 1 holds the intro font's colours.
    rom.Place(0x0663E9, Palettes(1, 16, 2), "intro background palette row 0");
    rom.PlaceCompressedAt(kSampleBGGraphicsPc, BlockKind::Other, Tiles4bpp(1024),
                          "intro background graphics");
    rom.PlaceCompressedAt(kSampleTavraBlockPc, BlockKind::Other, SampleTavraBlock(), "Tavra intro background",
                          kSampleTavraBlockSpace);
    rom.PlaceCompressedAt(kSampleScenesBlockPc, BlockKind::Other, SampleScenesBlock(),
                          "intro scene backgrounds", kSampleScenesBlockSpace);
    // Seven screens back to back, seeds 20-26, make $3800 bytes.
    std::vector<uint8_t> sky;
    for (int part = 0; part < 7; ++part) {
        const std::vector<uint8_t> screen = SampleBGScreen(20 + part);
        sky.insert(sky.end(), screen.begin(), screen.end());
    }
    rom.Place(0x053180, sky, "sky tilemap");

    // $0006 and $000C are passed over; $0004 names the Tavra block ($97:88CC).
    std::vector<uint8_t> blockList = Words({0x0006, 0x000C, 0x0004});
    // The first three bytes are $97:88CC, low byte first, which is PC $0B88CC. They are not
    // derived from kSampleTavraBlockPc, so both must change together.
    for (uint8_t b : {0xCC, 0x88, 0x97, 0x00, 0x10})
        blockList.push_back(b);
    const std::vector<uint8_t> end = Words({0x0000});
    blockList.insert(blockList.end(), end.begin(), end.end());
    // The list takes 6 + 5 + 2 = 13 bytes and so ends before the next one, 16 bytes on.
    rom.Place(kSampleBGListBlockPc, blockList, "BG list with a block");
    rom.Place(kSampleBGListNonePc, Words({0x0000}), "BG list without a tilemap");
    rom.Place(kSampleBGListInvalidPc, Words({0x0010}), "BG list with an unknown command");
    rom.Place(kSampleBGListSkyPc, Words({0x000E, 0x0000}), "BG list with the sky");
}

// Only a 16-bit address is stored, so the bank of listPc is lost and the list must lie in bank $8F
// (PC $078000-$07FFFF). PC $07B010 becomes $B010.
void PointSampleStateAtBGList(SampleRom& rom, int64_t listPc) {
    rom.PutWord(kSample1x1DefaultRecordPc + kSampleRecordBGPointerField,
                static_cast<uint16_t>(0x8000 | (listPc & 0x7FFF)));
}
