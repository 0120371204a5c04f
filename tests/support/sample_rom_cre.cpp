/*
 * Builds a tile table and its 4bpp graphics, stores both compressed and records where they went.
 * Table and graphics agree through shared numbers: a picture's enum value picks both the four
 * tiles it is drawn into and the four tiles the table names. AddSampleCre has to run before
 * OperandCre, which reads the written operands back as PC offsets. AddCreSets takes set 0 from
 * OperandCre, so it depends on the same order, then adds table copies and a pointer table.
 */
#include "support/sample_rom_cre.h"

#include "platform/planar_tile.h"
#include "support/sample_rom_numbered_tiles.h"
#include "support/tile_encoding.h"

namespace {

constexpr int kWordsPerBlock = 4;

// The picture blocks: 16 x 16 pictures cut into four sheet tiles each, kept at the end of the
// CRE tiles. Colour indexes of one palette line; 0 is see-through.
enum class Picture { Door, Solid, Brick, Platform, Slope, GentleLow, GentleHigh, Background };
// Must equal the number of Picture values, since each owns four tiles at the end of the graphics:
// 384 - 8 * 4 = 352, which is sheet tile 992.
constexpr int kPictureCount = 8;
constexpr int kFirstPictureTile = kSampleCreTiles - kPictureCount * kWordsPerBlock; // CRE tile index
constexpr int kBlankBlock = 0x0FF;                                                  // air

// Ties a block number to its picture and to the palette line written into its four words; the
// picture itself holds only colour indexes.
struct PictureBlock {
    int block;
    Picture picture;
    int paletteLine;
};
constexpr PictureBlock kPictureBlocks[] = {
    {0x003, Picture::Door, 5},       {0x010, Picture::Solid, 2},      {0x011, Picture::Brick, 3},
    {0x012, Picture::Platform, 4},   {0x013, Picture::Slope, 2},      {0x014, Picture::GentleLow, 2},
    {0x015, Picture::GentleHigh, 2}, {0x016, Picture::Background, 1},
};

// A slope face: filled below the edge, the edge drawn light, the wall side dark.
uint8_t SlopeFace(bool filled, bool edge, int x, int y) {
    if (!filled) return 0;
    // Tested before the wall side, so the edge stays light where it meets the right or bottom
    // border.
    if (edge) return 13;
    if (x == 15 || y == 15) return 1;
    return (x + 2 * y) % 7 == 0 ? 9 : 7;
}

// x and y run from 0 to 15 over the whole block. The first matching test wins, so frames and
// outlines come before the fill.
uint8_t PicturePixel(Picture picture, int x, int y) {
    switch (picture) {
    case Picture::Door: {
        if (x <= 1 || x >= 14) return 1; // the frame
        if (y % 4 == 0) return 14;       // bands across the cap
        if (x >= 6 && x <= 9 && y >= 6 && y <= 9) return 15;
        return 12;
    }
    case Picture::Solid: {
        if (x == 0 || y == 0) return 13;  // lit edges
        if (x == 15 || y == 15) return 1; // shaded edges
        const bool inner = x >= 4 && x <= 11 && y >= 4 && y <= 11;
        if (inner && (x == 4 || y == 4)) return 1;
        if (inner && (x == 11 || y == 11)) return 13;
        return 7;
    }
    case Picture::Brick: {
        const int course = y / 4;
        if (y % 4 == 3) return 2; // mortar between courses
        // Joints alternate between courses: columns 7 and 15 in even ones, 3 and 11 in odd ones.
        const int joint = course % 2 == 0 ? 7 : 3;
        if (x % 8 == joint) return 2;
        if (y % 4 == 0) return 11;
        return 9;
    }
    case Picture::Platform: {
        if (y <= 1) return 14;                 // the deck
        if (y <= 4) return x % 4 == 0 ? 1 : 8; // rivets
        if (y == 5) return 1;
        // Two sets of diagonals, each repeating every 8 pixels, cross into a lattice: row 6 has
        // struts at x = 2, 6, 10 and 14.
        const bool strut = (x - y + 16) % 8 == 0 || (x + y) % 8 == 0;
        return strut ? 5 : 0; // an open truss below
    }
    case Picture::Slope:
        // The fill starts on the diagonal from the bottom left corner to the top right, and the
        // edge covers that diagonal and the next.
        return SlopeFace(x + y >= 15, x + y == 15 || x + y == 16, x, y);
    case Picture::GentleLow: {
        const int top = 15 - x / 2; // (0, 15) to (15, 8)
        return SlopeFace(y >= top, y == top, x, y);
    }
    case Picture::GentleHigh: {
        // Carries on from GentleLow in the block to its right: that edge ends at row 8 and this
        // one starts at row 7.
        const int top = 7 - x / 2; // (0, 7) to (15, 0)
        return SlopeFace(y >= top, y == top, x, y);
    }
    case Picture::Background: {
        const bool line = (x + y) % 8 == 0 || (x - y + 16) % 8 == 0;
        return line ? 3 : 4;
    }
    }
    return 0;
}

// Null means the block has no picture, and the table then gives it numbered tiles or the blank
// one.
const PictureBlock* PictureOf(int block) {
    for (const PictureBlock& p : kPictureBlocks)
        if (p.block == block) return &p;
    return nullptr;
}

uint8_t Low(uint32_t value) {
    return static_cast<uint8_t>(value & 0xFF);
}
uint8_t High(uint32_t value) {
    return static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The bank byte and the address word do not adjoin in the code, so they are placed separately
// under one label.
void PlaceOperand(SampleRom& rom, int64_t addressPc, int64_t bankPc, SnesAddress at, const char* label) {
    const uint8_t address[2] = {Low(at.Address()), High(at.Address())};
    const uint8_t bank[1] = {at.Bank()};
    rom.Place(addressPc, address, label);
    rom.Place(bankPc, bank, label);
}

} // namespace

// Each block takes four words, top left, top right, bottom left, bottom right. SampleCreGraphics
// cuts the pictures in the same order, so the two must change together.
std::vector<uint8_t> SampleCreTileTable() {
    std::vector<uint8_t> table;
    for (int block = 0; block < kSampleCreBlocks; ++block) {
        if (const PictureBlock* p = PictureOf(block)) {
            for (int quarter = 0; quarter < kWordsPerBlock; ++quarter) {
                // Brick has enum value 2, so its second quarter is 640 + 352 + 2 * 4 + 1 = sheet
                // tile 1001.
                const int tile = kSampleCreFirstTile + kFirstPictureTile +
                                 static_cast<int>(p->picture) * kWordsPerBlock + quarter;
                const uint16_t word = MakeTilemapEntry(tile, p->paletteLine);
                table.push_back(Low(word));
                table.push_back(High(word));
            }
            continue;
        }
        for (int quarter = 0; quarter < kWordsPerBlock; ++quarter) {
            // Adding 1 after the remainder skips the blank tile 640 and stays inside the sheet:
            // block 1 starts at 640 + 1 + 4 = 645, block 96 at 640 + 1 + 384 % 383 = 642.
            const int tile =
                block == 0 || block == kBlankBlock
                    ? kSampleCreFirstTile
                    : kSampleCreFirstTile + 1 + (block * kWordsPerBlock + quarter) % (kSampleCreTiles - 1);
            const uint16_t word =
                MakeTilemapEntry(tile, block % 8, false, (block / 8) % 2 == 1, (block / 16) % 2 == 1);
            table.push_back(Low(word));
            table.push_back(High(word));
        }
    }
    return table;
}

std::vector<uint8_t> SampleCreGraphics() {
    std::vector<uint8_t> graphics;
    for (int tile = 0; tile < kSampleCreTiles; ++tile) {
        TilePixels pixels{};
        if (tile >= kFirstPictureTile) {
            // Quarter q of picture p: top left, top right, bottom left, bottom right.
            const int p = (tile - kFirstPictureTile) / kWordsPerBlock;
            const int q = (tile - kFirstPictureTile) % kWordsPerBlock;
            // Odd q moves to the right half and q of 2 or more to the lower half: pixel 9 of
            // quarter 2 is x = 1, y = 9.
            for (int i = 0; i < kTilePixelCount; ++i)
                pixels[i] =
                    PicturePixel(static_cast<Picture>(p), (q % 2) * 8 + (i & 7), (q / 2) * 8 + (i >> 3));
        } else if (tile != 0) {
            // Ink is paper + 8, so the two differ and stay within 16 colours. Tile 0 takes neither
            // branch and keeps its zero pixels.
            const auto paper = static_cast<uint8_t>(tile % 8);
            pixels = NumberedTilePixels(kSampleCreFirstTile + tile, paper, static_cast<uint8_t>(paper + 8));
        }
        const std::vector<uint8_t> bytes = EncodeTile(pixels, TileFormat::Planar4bpp);
        graphics.insert(graphics.end(), bytes.begin(), bytes.end());
    }
    return graphics;
}

// The places are known only after compression and placement, so each operand is written
// afterwards. If a block gets no place, its field stays -1 and its operands are not written.
SampleCreBlocks AddSampleCre(SampleRom& rom) {
    SampleCreBlocks blocks;
    if (const PlacedBlock* b =
            rom.PlaceCompressedWithRoom(BlockKind::Tileset, SampleCreTileTable(), "CRE tile table")) {
        blocks.TileTablePc = b->pc;
        PlaceOperand(rom, kSampleCreTableAddressPc, kSampleCreTableBankPc, rom.PcToSnes(b->pc),
                     "CRE tile table operand");
    }
    if (const PlacedBlock* b =
            rom.PlaceCompressedWithRoom(BlockKind::Tileset, SampleCreGraphics(), "CRE graphics")) {
        blocks.GraphicsPc = b->pc;
        PlaceOperand(rom, kSampleCreGraphicsAddressPc, kSampleCreGraphicsBankPc, rom.PcToSnes(b->pc),
                     "CRE graphics operand");
    }
    return blocks;
}

// Joins bank and address word into a 24-bit SNES address and turns that into a PC offset.
CreOffsets OperandCre(const SampleRom& rom) {
    const auto at = [&](int64_t addressPc, int64_t bankPc) {
        const uint32_t snes = static_cast<uint32_t>(rom.Byte(bankPc)) << 16 | rom.Word(addressPc);
        return static_cast<int32_t>(rom.SnesToPc(SnesAddress{snes}));
    };
    return {at(kSampleCreTableAddressPc, kSampleCreTableBankPc),
            at(kSampleCreGraphicsAddressPc, kSampleCreGraphicsBankPc)};
}

std::array<CreOffsets, 4> AddCreSets(SampleRom& rom) {
    std::array<CreOffsets, 4> sets;
    sets[0] = OperandCre(rom);
    for (size_t s = 1; s < sets.size(); ++s) {
        // The same bytes are stored again for each set, so only the offset tells the copies apart;
        // 0 is recorded when a copy gets no place.
        const PlacedBlock* copy =
            rom.PlaceCompressed(BlockKind::Other, SampleCreTileTable(), "CRE set " + std::to_string(s));
        sets[s] = {static_cast<int32_t>(copy ? copy->pc : 0), sets[0].CREGraphicsOffset};
    }
    constexpr int64_t kEntryBytes = 6;
    // Four 2-byte pointers and four 6-byte entries make 32 bytes. The pointers carry no bank, so
    // table and entries are allocated as one piece; set 2 has its pointer at +4 and its entry at
    // +20.
    const int64_t tablePc = rom.Allocate(FreeRegion::Other, 8 + 4 * kEntryBytes, "CRE set table", 32);
    rom.PutLong(kCreSetTablePointerPc, rom.PcToSnes(tablePc).value);
    for (size_t s = 0; s < sets.size(); ++s) {
        const int64_t entryPc = tablePc + 8 + static_cast<int64_t>(s) * kEntryBytes;
        rom.PutWord(tablePc + 2 * static_cast<int64_t>(s), rom.PcToSnes(entryPc).Address());
        const SnesAddress table = rom.PcToSnes(sets[s].CRETableOffset);
        const SnesAddress graphics = rom.PcToSnes(sets[s].CREGraphicsOffset);
        // An entry is the tile table's address and bank, then the graphics' address and bank.
        rom.PutWord(entryPc, table.Address());
        rom.PutByte(entryPc + 2, table.Bank());
        rom.PutWord(entryPc + 3, graphics.Address());
        rom.PutByte(entryPc + 5, graphics.Bank());
    }
    return sets;
}
