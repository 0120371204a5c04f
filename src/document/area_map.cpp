/*
 * Locates an area's map in the ROM, unpacks it for editing, and converts between cells, pixels and
 * room positions. ReadAreaMap first asks UneditableAreaReason, then takes both offsets from
 * MapPlacesOf and stores them beside the data in AreaMapState. The reveal bits are held both
 * packed and as one flag per cell, so UnpackRevealBytes and PackRevealFlags must agree on the bit
 * order. The functions only read the ROM.
 */
#include "document/area_map.h"

#include "core/hex_address.h"
#include "platform/draw.h"
#include "render/colour_conversions.h"
#include "room/room_header.h"

namespace {
constexpr int kAreaStride = 0x1000;
constexpr int kRevealStride = 0x100;
// $170000 + 14 * $1000 is $17E000, the very base of the variant's reveal table.
constexpr int kVariantUneditableArea = 14;
constexpr int kPaletteRowBytes = 32;
} // namespace

MapPlaces MapPlacesOf(int area, bool variant) {
    MapPlaces places;
    if (variant) {
        places.Tilemap = kVariantMapTilemapBase + int64_t{area} * kAreaStride;
        places.Reveal = kVariantMapRevealBase + int64_t{area} * kRevealStride;
        return places;
    }
    // After the exchange below, area 0 gets $1A9000 and area 1 $1A8000, while area 2 keeps
    // $1AA000.
    places.Tilemap = kMapTilemapBase + int64_t{area} * kAreaStride;
    // Areas 0 and 1 lie the other way round.
    if (places.Tilemap == kMapTilemapBase)
        places.Tilemap = kMapTilemapBase + kAreaStride;
    else if (places.Tilemap == kMapTilemapBase + kAreaStride)
        places.Tilemap = kMapTilemapBase;
    // The reveal bits are not exchanged: area 0 keeps $11727.
    places.Reveal = kMapRevealBase + int64_t{area} * kRevealStride;
    return places;
}

int MapAreaOf(bool variant, int areaBoxIndex, const std::string& roomIndexText) {
    // Only the last hex digit counts: room index 2C belongs to area 12.
    if (variant) return static_cast<int>(HexValue(roomIndexText) & 0xF);
    return areaBoxIndex;
}

std::string UneditableAreaReason(int area, bool variant) {
    if (variant && area == kVariantUneditableArea)
        return "area 14's map place holds the reveal bits of every area";
    return {};
}

void UnpackRevealBytes(const std::array<uint8_t, kMapRevealBytes>& bytes,
                       std::array<uint8_t, kMapCells>& flags) {
    // 256 bytes of 8 bits fill the 2048 flags exactly; a first byte of $81 sets flags 0 and 7.
    for (int k = 0; k < kMapRevealBytes; ++k) {
        BitArray bits{};
        ToBin(bytes[k], bits);
        for (int b = 0; b < 8; ++b)
            flags[8 * k + b] = bits[b];
    }
}

std::array<uint8_t, kMapRevealBytes> PackRevealFlags(const std::array<uint8_t, kMapCells>& flags) {
    std::array<uint8_t, kMapRevealBytes> bytes{};
    for (int k = 0; k < kMapRevealBytes; ++k) {
        BitArray bits{};
        for (int b = 0; b < 8; ++b)
            bits[b] = flags[8 * k + b] != 0 ? 1 : 0;
        bytes[k] = FromBin(bits);
    }
    return bytes;
}

bool ReadAreaMap(const RomReader& rom, int area, bool variant, AreaMapState& map) {
    map.LoadedArea = area;
    map.Problem = UneditableAreaReason(area, variant);
    if (!map.Problem.empty()) return false;
    const MapPlaces places = MapPlacesOf(area, variant);
    // Both blocks are fetched before the map changes, so a failed read never leaves new tiles
    // beside old reveal bits.
    const auto tiles = rom.Bytes(places.Tilemap, kMapTilemapBytes);
    const auto reveal = rom.Bytes(places.Reveal, kMapRevealBytes);
    if (!tiles || !reveal) {
        map.Problem = "the map of area " + std::to_string(area) + " lies outside the ROM";
        return false;
    }
    // The low byte comes first: bytes $34 $12 make the word $1234.
    for (int i = 0; i < kMapCells; ++i)
        map.Tiles[i] = static_cast<uint16_t>((*tiles)[2 * i] | ((*tiles)[2 * i + 1] << 8));
    std::copy(reveal->begin(), reveal->end(), map.RevealBytes.begin());
    UnpackRevealBytes(map.RevealBytes, map.RevealFlags);
    map.TilemapOffset = places.Tilemap;
    map.RevealOffset = places.Reveal;
    return true;
}

int MapCellAt(int x, int y) {
    // Point (300, 20) is row 2, column 5 of the right page: 64 + 5 + 1024 = cell 1093. The Or can
    // join row and column because the column stays below 32.
    return (((y / 8) * 32) | ((x / 8) & 31)) + (x / 256) * kMapPageCells;
}

void MapCellPosition(int cell, int& x, int& y) {
    const int page = cell / kMapPageCells;
    x = 256 * page + 8 * (cell & 31);
    // The mask takes off the 32 rows of the left page: cell 1093 lies in row 34, which becomes 2,
    // so y is 16.
    y = 8 * ((cell / 32) & 31);
}

// Compares the low byte alone, so an empty tile with other high bits still counts as empty.
int CountMapScreens(const std::array<uint16_t, kMapCells>& tiles, uint8_t emptyTile) {
    int count = 0;
    for (uint16_t word : tiles)
        if ((word & 0xFF) != emptyTile) ++count;
    return count;
}

std::array<uint32_t, kMapPaletteRows * kMapColoursPerRow> ReadMapPalettes(const RomReader& rom,
                                                                          bool variant) {
    std::array<uint32_t, kMapPaletteRows * kMapColoursPerRow> colours{};
    const int64_t base = variant ? kVariantMapPaletteBase : kMapPaletteBase;
    ColourState state;
    for (int r = 0; r < kMapPaletteRows; ++r)
        for (int c = 0; c < kMapColoursPerRow; ++c) {
            // A row takes 32 bytes, of which the first 4 colours are read: row 2, colour 3 lies at
            // base + 70 and goes to entry 11.
            const int64_t pc = base + kPaletteRowBytes * r + 2 * c;
            const auto word = rom.Bytes(pc, 2);
            // The array starts as zeros, so a skipped colour stays black.
            if (!word) continue;
            SplitSnesColorBytes(*word, state);
            const SnesRgbChannels& ch = state.SnesRgb;
            colours[4 * r + c] =
                static_cast<uint32_t>((ch.Red << 3) | (ch.Green << 3) << 8 | (ch.Blue << 3) << 16);
        }
    return colours;
}

MapOutline OutlineOf(int x, int y, int width, int height) {
    // The extra pixel lets adjoining outlines share an edge: X 3 with width 2 covers pixels 24-40,
    // and a room at X 5 starts at 40.
    return MapOutline{x * 8, y * 8 + 8, width * 8 + 1, height * 8 + 1};
}

std::vector<std::string> RoomsUnderMapPoint(const RomReader& rom, const std::vector<std::string>& keys,
                                            int area, bool variant, bool compactHeaders, int column,
                                            int mapY) {
    std::vector<std::string> found;
    if (compactHeaders) return found;
    for (const std::string& key : keys) {
        const auto pc = static_cast<int64_t>(HexValue(key));
        if (!rom.InRange(pc, kRoomHeaderSize)) continue;
        const auto header = ReadRoomHeader(rom, pc, false);
        if (!header) continue;
        // The same area rule as MapAreaOf, so the variant's rooms match the area that was loaded.
        const int roomArea = variant ? (header->Index & 0xF) : header->Area;
        if (roomArea != area) continue;
        // The last column is inclusive: X 5 with width 2 covers 5 and 6. The sum wraps like a
        // byte, so a room that passes 255 ends left of its start and holds no column.
        const int right = ((header->MapX + header->Width) & 0xFF) - 1;
        const int bottom = ((header->MapY + header->Height) & 0xFF) - 1;
        if (header->MapX <= column && column <= right && header->MapY <= mapY && mapY <= bottom)
            found.push_back(key);
    }
    // Rooms that overlap on the map are all returned, in the order of `keys`.
    return found;
}
