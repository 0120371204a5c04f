/*
 * Fills the sample image with area maps: tilemaps, reveal bytes, palettes, tiles, the '?' layout's
 * own tilemaps, reveal bytes and palettes, and icon lists with their pointer tables. The contents
 * come from small functions of area, cell, row or pixel, so a caller can compute an expected value
 * without reading the image. AddSampleAreaMaps places the map data, adds a room that overlaps the
 * 1x1 room and then calls AddSampleMapIcons. The icon functions share one order, by kind and then
 * by area, which ties each list's address to the bytes written.
 */
#include "support/sample_rom_areamap.h"

#include <algorithm>
#include <vector>

#include "platform/planar_tile.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_rooms.h"
#include "support/tile_encoding.h"

namespace {

constexpr int64_t kTilemapBase = 0x1A8000;
constexpr int64_t kRevealBase = 0x11727;
constexpr int64_t kAreaNamesEnd = 0x01172F; // the area-name table ends inside area 0's reveal bytes
constexpr int64_t kPaletteBase = 0x1B7000;
constexpr int64_t kTilesBase = 0x1B0000;
constexpr int64_t kVariantTilemapBase = 0x170000;
constexpr int64_t kVariantRevealBase = 0x17E000;
constexpr int64_t kVariantPaletteBase = 0x1B7E00;
constexpr int kAreas = 8;
constexpr int kVariantAreas = 14; // area 14's place is the reveal table
constexpr int kCells = 2048;

// Areas 0 and 1 are stored in swapped order; the others follow at $1000 bytes each. Area 7 ends
// exactly at kTilesBase.
int64_t TilemapPc(int area) {
    const int64_t pc = kTilemapBase + area * 0x1000;
    if (area == 0) return kTilemapBase + 0x1000;
    if (area == 1) return kTilemapBase;
    return pc;
}

std::vector<uint8_t> TilemapBytes(uint16_t (*word)(int, int), int area) {
    std::vector<uint8_t> bytes;
    for (int cell = 0; cell < kCells; ++cell) {
        const uint16_t w = word(area, cell);
        bytes.push_back(static_cast<uint8_t>(w));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return bytes;
}

} // namespace

void AddSampleMapIcons(SampleRom& rom);

// Every seventh cell gets a tile, shifted by the area. The high byte holds the palette in bits 2-4
// and the flips in bits 6-7. For area 0, cell 63, cell / 7 is 9 and cell / 49 is 1, so the
// attribute is $04 | $40 = $44: palette 1, flipped horizontally.
uint16_t SampleAreaMapWord(int area, int cell) {
    if ((cell + area) % 7 != 0) return kSampleMapEmptyTile;
    uint8_t tile = static_cast<uint8_t>((cell / 7 + area * 11) & 0xFF);
    if (tile == kSampleMapEmptyTile) tile = 0x20;
    const uint8_t attr = static_cast<uint8_t>(((cell / 7) % 8) * 4 | ((cell / 49) % 4) << 6);
    return static_cast<uint16_t>(tile | attr << 8);
}

// Here the palette depends on the area alone and nothing is flipped: area 9, cell 1 gives tile 27
// with palette 1, the word $041B. Tile 0 becomes 1 so that a filled cell never equals the empty
// word $0000.
uint16_t SampleVariantAreaMapWord(int area, int cell) {
    if ((cell + area) % 5 != 0) return 0x0000;
    uint8_t tile = static_cast<uint8_t>((cell / 5 + area * 3) & 0xFF);
    if (tile == 0) tile = 1;
    return static_cast<uint16_t>(tile | ((area % 8) * 4) << 8);
}

// 101 is odd, so at the same k two different areas below 256 never give the same byte.
uint8_t SampleRevealByte(int area, int k) {
    return static_cast<uint8_t>((k * 37 + area * 101 + 0x5A) & 0xFF);
}

uint8_t SampleMapTilePixel(int tile, int x, int y) {
    if (tile == kSampleMapEmptyTile) return 0;
    // The top-left pixel differs from its mirrors, so flips show.
    if (x == 0 && y == 0) return 3;
    // The remainder stays within 0-2, which leaves value 3 to the corner pixel alone.
    return static_cast<uint8_t>((x + 2 * y + tile) % 3);
}

// Packs red, green and blue into 5 bits each, red lowest. Row 1, colour 1 gives 10, 10 and 5,
// which is $154A.
uint16_t SampleMapColour(int row, int colour) {
    if (colour == 0) return 0;
    return static_cast<uint16_t>((row * 3 + colour * 7) % 32 | ((colour * 9 + row) % 32) << 5 |
                                 ((row * 4 + colour) % 32) << 10);
}

void AddSampleAreaMaps(SampleRom& rom) {
    for (int area = 0; area < kAreas; ++area)
        rom.Place(TilemapPc(area), TilemapBytes(SampleAreaMapWord, area), "area map tilemap");

    // Area 0's first bytes are the end of the area-name table; the rest are the sample's.
    std::vector<uint8_t> reveal;
    for (int64_t pc = kAreaNamesEnd; pc < kRevealBase + kAreas * 0x100; ++pc) {
        const int64_t offset = pc - kRevealBase;
        reveal.push_back(
            SampleRevealByte(static_cast<int>(offset / 0x100), static_cast<int>(offset % 0x100)));
    }
    rom.Place(kAreaNamesEnd, reveal, "map reveal bytes");

    // Each of the 8 rows has room for 16 colours of 2 bytes; only the first four are set, enough
    // for the pixel values 0-3.
    std::vector<uint8_t> palettes(8 * 32, 0);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) {
            const uint16_t colour = SampleMapColour(r, c);
            palettes[32 * r + 2 * c] = static_cast<uint8_t>(colour);
            palettes[32 * r + 2 * c + 1] = static_cast<uint8_t>(colour >> 8);
        }
    rom.Place(kPaletteBase, palettes, "map palettes");
    std::vector<uint8_t> variantPalettes = palettes;
    // Reversing the whole buffer also swaps the two bytes of each colour. Row 1, colour 1 ($154A)
    // ends up as row 6, colour 14 with the value $4A15, so the two layouts' palettes can be told
    // apart.
    std::reverse(variantPalettes.begin(), variantPalettes.end());
    rom.Place(kVariantPaletteBase, variantPalettes, "'?' map palettes");

    std::vector<uint8_t> tiles;
    for (int t = 0; t < 256; ++t) {
        TilePixels pixels{};
        for (int i = 0; i < 64; ++i)
            pixels[i] = SampleMapTilePixel(t, i % 8, i / 8);
        const std::vector<uint8_t> bytes = EncodeTile(pixels, TileFormat::Planar4bpp);
        tiles.insert(tiles.end(), bytes.begin(), bytes.end());
    }
    rom.Place(kTilesBase, tiles, "map tiles");

    for (int area = 0; area < kVariantAreas; ++area)
        rom.Place(kVariantTilemapBase + area * 0x1000, TilemapBytes(SampleVariantAreaMapWord, area),
                  "'?' area map tilemap");
    std::vector<uint8_t> variantReveal;
    // The areas count from 16 here, so no page repeats the standard reveal bytes at the same
    // offset.
    for (int k = 0; k < 16 * 0x100; ++k)
        variantReveal.push_back(SampleRevealByte(k / 0x100 + 16, k % 0x100));
    rom.Place(kVariantRevealBase, variantReveal, "'?' map reveal bytes");

    // An area-0 room overlapping the 1x1 room (MapX 4, MapY 6) on the map.
    SampleRoomSpec overlap = SampleRoom1x1Spec(rom);
    overlap.Pc = kSampleMapOverlapRoomPc;
    overlap.Name = "Sample Map Overlap";
    // With a size of 2 x 2 from (3, 5) the room covers columns 3-4 and rows 5-6, and so includes
    // (4, 6).
    overlap.Header.MapX = 3;
    overlap.Header.MapY = 5;
    overlap.Header.Width = 2;
    overlap.Header.Height = 2;
    // Its level data matches its size, so an unedited save of it stays the same size.
    for (SampleStateSpec& state : overlap.States)
        state.Level = SampleLevel(2, 2, false);
    PlaceSampleRoom(rom, overlap);
    const DoorEntry back = SampleDoor(SampleRoomId(kSampleRoom1x1Pc), 17);
    PlaceSampleDoorList(rom, kSampleMapOverlapRoomPc, std::span<const DoorEntry>(&back, 1));

    AddSampleMapIcons(rom);
}

namespace {

// One table per icon kind, each with eight 2-byte pointers, one for each area.
constexpr int64_t kIconTables[6] = {0x147CB, 0x147DB, 0x147EB, 0x147FB, 0x1480B, 0x1474D};
constexpr int64_t kIconListsPc = 0x17000;  // $82:F000
constexpr int64_t kIconListsEnd = 0x17800; // the tileset code follows

// Lists in placement order: (kind, area) -> its PC, filled by AddSampleMapIcons' layout.
int64_t IconListOffset(int kind, int area) {
    // The empty list comes first, then each (kind, area) with entries in a fixed order.
    int64_t at = kIconListsPc + 6;
    for (int k = 0; k < 6; ++k)
        for (int a = 0; a < 8; ++a) {
            const std::vector<SampleIconEntry> entries = SampleIconEntries(k, a);
            if (entries.empty()) continue;
            if (k == kind && a == area) return at;
            at += static_cast<int64_t>(entries.size() + 1) * (k == 5 ? 6 : 4);
        }
    // A pair without entries shares the empty list.
    return kIconListsPc;
}

} // namespace

// The third value is an Id that is stored for kind 5 only. Some X values exceed 255, so a reader
// has to use both bytes of the word. An X of $FFFF would end the list early.
std::vector<SampleIconEntry> SampleIconEntries(int kind, int area) {
    switch (kind) {
    case 0:
        if (area == 1) return {{300, 100, 0}};
        return {};
    case 1:
        if (area == 0) return {{40, 60, 0}};
        if (area == 1) return {{48, 64, 0}, {330, 90, 0}};
        return {};
    case 2:
        if (area == 0) return {{72, 88, 0}};
        return {};
    case 3:
        if (area == 0) return {{120, 40, 0}};
        return {};
    case 4:
        if (area == 0) return {{64, 80, 0}, {100, 120, 0}, {280, 30, 0}};
        if (area == 1) return {{16, 16, 0}, {32, 48, 0}, {64, 96, 0}, {200, 150, 0}, {400, 200, 0}};
        return {};
    case 5:
        if (area == 0)
            return {{40, 20, 89}, {100, 20, 90}, {160, 20, 91}, {300, 20, 92}, {360, 20, 93}, {420, 20, 94}};
        if (area == 1) return {{200, 30, 92}, {250, 60, 100}};
        return {};
    default:
        return {};
    }
}

int64_t SampleIconListPc(int kind, int area) {
    // The one pair without any list, not even the empty one; its table entry becomes $7FFF.
    if (kind == 0 && area == 0) return -1;
    return IconListOffset(kind, area);
}

void AddSampleMapIcons(SampleRom& rom) {
    std::vector<uint8_t> lists;
    const auto word = [&lists](uint16_t value) {
        lists.push_back(static_cast<uint8_t>(value));
        lists.push_back(static_cast<uint8_t>(value >> 8));
    };
    // The shared empty list: its first X is $FFFF.
    word(0xFFFF);
    // Three words make the empty list long enough for kind 5 too, whose entries have an Id.
    word(0xFFFF);
    word(0x0000);
    for (int k = 0; k < 6; ++k)
        for (int a = 0; a < 8; ++a) {
            const std::vector<SampleIconEntry> entries = SampleIconEntries(k, a);
            if (entries.empty()) continue;
            for (const SampleIconEntry& e : entries) {
                word(static_cast<uint16_t>(e.X));
                word(static_cast<uint16_t>(e.Y));
                if (k == 5) word(e.Id);
            }
            word(0xFFFF);
            word(0xFFFF);
            // The terminator is as long as an entry of its kind, which the (entries + 1) count in
            // IconListOffset relies on.
            if (k == 5) word(0x0000);
        }
    if (kIconListsPc + static_cast<int64_t>(lists.size()) <= kIconListsEnd)
        rom.Place(kIconListsPc, lists, "map icon lists");
    for (int k = 0; k < 6; ++k) {
        std::vector<uint8_t> table;
        for (int a = 0; a < 8; ++a) {
            const int64_t pc = SampleIconListPc(k, a);
            // Keeps only the address within bank $82, whose ROM half starts at $8000: PC $17006
            // becomes $F006. $7FFF lies below that half, so it cannot be mistaken for a list.
            const uint16_t pointer = pc < 0 ? 0x7FFF : static_cast<uint16_t>(0x8000 | (pc - 0x10000));
            table.push_back(static_cast<uint8_t>(pointer));
            table.push_back(static_cast<uint8_t>(pointer >> 8));
        }
        rom.Place(kIconTables[k], table, "map icon pointers");
    }
}
