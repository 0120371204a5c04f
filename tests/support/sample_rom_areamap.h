#pragma once
#include <cstdint>
#include <vector>

#include "support/sample_rom.h"

// The area maps of the sample image: tilemaps of areas 0-7 at $1A8000-$1AFFFF (area 0's at
// $1A9000, area 1's at $1A8000), reveal bytes at $11727 + area * $100, the eight map palettes
// at $1B7000 and the 256 map tiles at $1B0000; the '?' layout's places ($170000 tilemaps,
// $17E000 reveal bytes, $1B7E00 palettes); and an area-0 room whose map rectangle overlaps the
// 1x1 room's, last in mdb.txt, with one door back to the 1x1 room.

inline constexpr int64_t kSampleMapOverlapRoomPc = 0x078700;
inline constexpr uint8_t kSampleMapEmptyTile = 0x1F;

// The word of cell `cell` of area `area`'s tilemap: most cells hold the empty tile $1F,
// every seventh (shifted by the area) a tile, palette and flips of its own.
uint16_t SampleAreaMapWord(int area, int cell);
// The word of cell `cell` of the '?' layout's area `area` (empty tile $00).
uint16_t SampleVariantAreaMapWord(int area, int cell);
// Reveal byte k of area `area` (area 0's first eight bytes are those the area-name table
// leaves there). On the '?' layout area a's byte k is SampleRevealByte(a + 16, k).
uint8_t SampleRevealByte(int area, int k);
// Pixel value (0-3 used) of pixel (x, y) of map tile t; tile $1F is blank.
uint8_t SampleMapTilePixel(int tile, int x, int y);
// The console colour of map palette row r, colour c (standard layout).
uint16_t SampleMapColour(int row, int colour);

void AddSampleAreaMaps(SampleRom& rom);

// Map icon lists (bank $82, from $82:F000 = PC $17000), pointed to by the words at $147CB
// (boss), $147DB (missile), $147EB (energy), $147FB (map station), $1480B (save) and $1474D
// (labels), one per area 0-7. Area 0 has no boss list (pointer $7FFF), area 2's boss list is
// empty (first X $FFFF); area 0 has three save entries, area 1 five; area 0's labels carry
// Ids 89-94, area 1's Ids 92 and 100 (no picture). Areas without entries of a kind point to
// an empty list.
struct SampleIconEntry {
    int16_t X = 0;
    int16_t Y = 0;
    uint16_t Id = 0; // labels only
};
// kind: 0 boss, 1 missile, 2 energy, 3 map station, 4 save, 5 label.
std::vector<SampleIconEntry> SampleIconEntries(int kind, int area);
// The PC offset of the list of (kind, area), or -1 when its pointer is below $8000.
int64_t SampleIconListPc(int kind, int area);
