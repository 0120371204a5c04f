#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "document/map_icons.h"

// The pause-screen area map: where each area's tilemap, reveal bits, palettes and tiles lie in
// the ROM, and the map as the editor holds it. Offsets are PC offsets; values little-endian.
//
// The tilemap is 2048 words in two pages of 32 x 32 cells (cells 0-1023 the left page, 1024-2047
// the right); cell i is drawn at x = 256 * page + 8 * column, y = 8 * row on the 512 x 256 map.
// Reveal bits: cell i is bit ($80 Shr (i And 7)) of byte i \ 8; 1 = revealed.

inline constexpr int kMapCells = 2048;
inline constexpr int kMapPageCells = 1024;
inline constexpr int kMapWidth = 512;
inline constexpr int kMapHeight = 256;
inline constexpr int kMapTilemapBytes = 0x1000;
inline constexpr int kMapRevealBytes = 0x100;
inline constexpr int kMapPaletteRows = 8;
inline constexpr int kMapColoursPerRow = 4;
inline constexpr int kMapTileCount = 256;

inline constexpr int64_t kMapTilemapBase = 0x1A8000;
inline constexpr int64_t kMapRevealBase = 0x11727;
inline constexpr int64_t kMapPaletteBase = 0x1B7000;
inline constexpr int64_t kVariantMapTilemapBase = 0x170000;
inline constexpr int64_t kVariantMapRevealBase = 0x17E000;
inline constexpr int64_t kVariantMapPaletteBase = 0x1B7E00;
inline constexpr int64_t kMapTilesPc = 0x1B0000;
inline constexpr uint8_t kMapEmptyTile = 0x1F;
inline constexpr uint8_t kVariantMapEmptyTile = 0x00;

// The map being edited; program-wide state of the area map editor.
struct AreaMapState {
    std::array<uint16_t, kMapCells> Tiles{};            // AreaMapTiles
    std::array<uint8_t, kMapCells> RevealFlags{};       // AreaMapRevealFlags: 1 revealed, 0 hidden
    std::array<uint8_t, kMapRevealBytes> RevealBytes{}; // the packed buffer
    // The loaded area, or none (the "Load Map" Tag "255"), which forces the next read.
    std::optional<int> LoadedArea;
    int64_t TilemapOffset = 0; // where the loaded map was read, and is written
    int64_t RevealOffset = 0;
    // Why no map is loaded for the area (the variant layout's area 14, a read outside the
    // image); empty when the map was read. A map with a problem is never saved.
    std::string Problem;
    uint8_t EmptyTile = kMapEmptyTile;
    // Cells the map was shifted right and down since the last save (mod 64 and 32).
    int ShiftH = 0;
    int ShiftV = 0;
    MapIcons Icons; // the loaded area's icon lists as the canvas shows them
};

inline bool IsVariantMapLayout(const RomProfile& profile) {
    return profile.RomVariantByte == '?';
}

struct MapPlaces {
    int64_t Tilemap = 0;
    int64_t Reveal = 0;
};

// The tilemap and reveal offsets of area a: standard $1A8000 + a * $1000 with areas 0 and 1
// exchanged, reveal $11727 + a * $100; variant $170000 + a * $1000, reveal $17E000 + a * $100.
MapPlaces MapPlacesOf(int area, bool variant);
// The area the open room's map belongs to: the area box's index, or on the variant layout the
// room index box (hex) And $F.
int MapAreaOf(bool variant, int areaBoxIndex, const std::string& roomIndexText);
// On the variant layout area 14's tilemap is the reveal table of every area: no map is loaded
// for it. The reason, or empty.
std::string UneditableAreaReason(int area, bool variant);

// ToBin of each byte: byte k's bit 7 to flag 8k, bit 0 to flag 8k + 7.
void UnpackRevealBytes(const std::array<uint8_t, kMapRevealBytes>& bytes,
                       std::array<uint8_t, kMapCells>& flags);
// FromBin, the reverse; a flag counts as set when non-zero.
std::array<uint8_t, kMapRevealBytes> PackRevealFlags(const std::array<uint8_t, kMapCells>& flags);

// Reads area `area`'s map into `map` (tiles, packed and unpacked reveal bits, offsets, loaded
// area). On failure (uneditable area, a read outside the image) the map's arrays are left as
// they were, LoadedArea becomes the area, and Problem says why.
bool ReadAreaMap(const RomReader& rom, int area, bool variant, AreaMapState& map);

// Cell of a pixel point of the map (points are taken as they are; callers clamp).
int MapCellAt(int x, int y);
// Canvas top-left of a cell.
void MapCellPosition(int cell, int& x, int& y);
// Cells whose tile byte is not the empty tile.
int CountMapScreens(const std::array<uint16_t, kMapCells>& tiles, uint8_t emptyTile);

// The 32 swatch colours (Windows colour, red in bits 0-7), each 5-bit channel shifted left by 3;
// a colour outside the image is black.
std::array<uint32_t, kMapPaletteRows * kMapColoursPerRow> ReadMapPalettes(const RomReader& rom, bool variant);

// The room outline on the map: Left = X * 8, Top = Y * 8 + 8, Width = W * 8 + 1, Height = H * 8 + 1.
struct MapOutline {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const MapOutline&) const = default;
};
MapOutline OutlineOf(int x, int y, int width, int height);

// The rooms of `keys` (5-hex-digit room keys) whose area is `area` and whose map rectangle
// holds (column, mapY). Headers are read in the ROM's layout; a compact-header ROM has no map
// positions (no room is under the pointer); keys outside the image are skipped.
std::vector<std::string> RoomsUnderMapPoint(const RomReader& rom, const std::vector<std::string>& keys,
                                            int area, bool variant, bool compactHeaders, int column,
                                            int mapY);
