#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/rom_access.h"

// The icons the game draws over an area map: bosses, missile, energy, map and save stations
// and the area labels. Each kind has a pointer table of one word per area (bank $82); a word
// below $8000 means the area has no list. A list is a run of entries (X, Y signed 16-bit; a
// label adds its 16-bit Id) ended by the first entry whose X is negative. The editor moves the
// existing entries; lists never grow or shrink.

enum class MapIconKind { Boss, Missile, Energy, MapStation, Save, AreaLabel };
inline constexpr int kMapIconKinds = 6;

inline constexpr int64_t kBossIconTable = 0x147CB;
inline constexpr int64_t kMissileIconTable = 0x147DB;
inline constexpr int64_t kEnergyIconTable = 0x147EB;
inline constexpr int64_t kMapStationIconTable = 0x147FB;
inline constexpr int64_t kSaveIconTable = 0x1480B;
inline constexpr int64_t kAreaLabelTable = 0x1474D;
inline constexpr int64_t kIconBankStart = 0x10000; // bank $82
inline constexpr int64_t kIconBankEnd = 0x18000;
inline constexpr uint16_t kFirstLabelId = 89; // Ids 89-94 choose label pictures 0-5
inline constexpr int kLabelPictures = 6;

int IconEntrySize(MapIconKind kind); // 4, or 6 for labels

// One icon image: its place on the canvas (left, top of the picture), its presence mark (it
// holds an entry of the loaded list; the remembered visibility while icons are not shown)
// and, for a label, its picture (0-5, or -1 for an Id without a picture) and the Id as read.
struct MapIconImage {
    int Left = 0;
    int Top = 0;
    bool Present = false;
    int Picture = -1;
    uint16_t Id = 0;
    bool operator==(const MapIconImage&) const = default;
};

struct MapIconList {
    int64_t ListPc = -1; // -1: the area has no list of this kind
    std::vector<MapIconImage> Images;
};

struct MapIcons {
    std::array<MapIconList, kMapIconKinds> Lists;
    bool Ship = false; // area 0: the first save entry is the ship
    MapIconList& Of(MapIconKind kind) { return Lists[static_cast<int>(kind)]; }
    const MapIconList& Of(MapIconKind kind) const { return Lists[static_cast<int>(kind)]; }
};

// Where entry (x, y) is drawn: (x - 1, y - 1); the ship (area 0, save entry 0) (x - 4, y - 2);
// labels (x - 8, y - 7). And back.
void IconPlaceOf(MapIconKind kind, bool ship, int x, int y, int& left, int& top);
void IconEntryOf(MapIconKind kind, bool ship, int left, int top, int& x, int& y);

// The list's PC offset from a table word: $10000 + (p And $7FFF), or -1 below $8000.
int64_t IconListPc(uint16_t pointer);

// Reads the six lists of `area`. Lists are read within bank $82; one that reaches the bank's
// end (or the image's) without its end entry stops there.
MapIcons ReadMapIcons(const RomReader& rom, int area);

// Stages the entries of the present images into `transaction` (allowing exactly each entry's
// bytes): X, Y (and a label's Id: picture + 89, or the Id as read for one without a picture).
// An X below 0 is stored as 0, since a negative X would end the list. Nothing is written while
// the icons are not shown (showIcons false).
void StageMapIcons(const MapIcons& icons, bool showIcons, RomWriteTransaction& transaction);
// The same entries as bytes, each at its PC offset (none while the icons are not shown).
struct MapIconEntryBytes {
    int64_t Pc = 0;
    std::vector<uint8_t> Bytes;
};
std::vector<MapIconEntryBytes> MapIconEntries(const MapIcons& icons, bool showIcons);

// Moves every image by (dx, dy), keeping left And $1FF and top And $FF (the map shift).
void MoveMapIcons(MapIcons& icons, int dx, int dy);
