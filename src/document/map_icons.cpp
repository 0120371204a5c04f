/*
 * Turns an area's icon lists in the ROM into canvas positions and back into entry bytes.
 * ReadMapIcons follows the pointer tables to the lists and places their entries with IconPlaceOf;
 * MoveMapIcons shifts the places, and MapIconEntries undoes the placement with IconEntryOf so that
 * StageMapIcons can hand the bytes to a transaction. An image's index in its list gives its ROM
 * address, so images must stay in the order they were read.
 */
#include "document/map_icons.h"

#include <algorithm>

namespace {
// Indexed by the value of MapIconKind, so the order here must follow the enum's.
constexpr int64_t kTables[kMapIconKinds] = {kBossIconTable,       kMissileIconTable, kEnergyIconTable,
                                            kMapStationIconTable, kSaveIconTable,    kAreaLabelTable};

int16_t Signed(uint16_t word) {
    return static_cast<int16_t>(word);
}
} // namespace

int IconEntrySize(MapIconKind kind) {
    return kind == MapIconKind::AreaLabel ? 6 : 4;
}

void IconPlaceOf(MapIconKind kind, bool ship, int x, int y, int& left, int& top) {
    if (kind == MapIconKind::AreaLabel) {
        left = x - 8;
        top = y - 7;
    } else if (ship) {
        left = x - 4;
        top = y - 2;
    } else {
        left = x - 1;
        top = y - 1;
    }
}

// The exact inverse of IconPlaceOf. An offset changed in one must change in the other, or icons
// nobody moved would be written back displaced.
void IconEntryOf(MapIconKind kind, bool ship, int left, int top, int& x, int& y) {
    if (kind == MapIconKind::AreaLabel) {
        x = left + 8;
        y = top + 7;
    } else if (ship) {
        x = left + 4;
        y = top + 2;
    } else {
        x = left + 1;
        y = top + 1;
    }
}

// For example, pointer $9000 gives 0x10000 + 0x1000 = 0x11000.
int64_t IconListPc(uint16_t pointer) {
    if (pointer < 0x8000) return -1;
    return kIconBankStart + (pointer & 0x7FFF);
}

MapIcons ReadMapIcons(const RomReader& rom, int area) {
    MapIcons icons;
    icons.Ship = area == 0;
    for (int k = 0; k < kMapIconKinds; ++k) {
        const auto kind = static_cast<MapIconKind>(k);
        MapIconList& list = icons.Lists[k];
        const auto pointer = rom.Word(kTables[k] + 2 * int64_t{area});
        if (!pointer) continue;
        list.ListPc = IconListPc(*pointer);
        if (list.ListPc < 0) continue;
        const int size = IconEntrySize(kind);
        // A whole entry must fit before the bank's end, so the last place a 4-byte entry can start
        // is 0x17FFC.
        for (int64_t at = list.ListPc; at + size <= kIconBankEnd; at += size) {
            const auto x = rom.Word(at);
            const auto y = rom.Word(at + 2);
            // Only X marks the end; a negative Y is an ordinary position.
            if (!x || !y || Signed(*x) < 0) break;
            MapIconImage image;
            // Accepted entries are appended at once, so an empty list means this is entry 0, the
            // same test as i == 0 in MapIconEntries.
            const bool ship = kind == MapIconKind::Save && icons.Ship && list.Images.empty();
            IconPlaceOf(kind, ship, Signed(*x), Signed(*y), image.Left, image.Top);
            image.Present = true;
            if (kind == MapIconKind::AreaLabel) {
                const auto id = rom.Word(at + 4);
                if (!id) break;
                image.Id = *id;
                image.Picture =
                    (*id >= kFirstLabelId && *id < kFirstLabelId + kLabelPictures) ? *id - kFirstLabelId : -1;
            }
            list.Images.push_back(image);
        }
    }
    return icons;
}

std::vector<MapIconEntryBytes> MapIconEntries(const MapIcons& icons, bool showIcons) {
    std::vector<MapIconEntryBytes> entries;
    if (!showIcons) return entries;
    const auto put = [](std::vector<uint8_t>& bytes, uint16_t word) {
        bytes.push_back(static_cast<uint8_t>(word));
        bytes.push_back(static_cast<uint8_t>(word >> 8));
    };
    for (int k = 0; k < kMapIconKinds; ++k) {
        const auto kind = static_cast<MapIconKind>(k);
        const MapIconList& list = icons.Lists[k];
        if (list.ListPc < 0) continue;
        const int size = IconEntrySize(kind);
        for (size_t i = 0; i < list.Images.size(); ++i) {
            const MapIconImage& image = list.Images[i];
            if (!image.Present) continue;
            const bool ship = kind == MapIconKind::Save && icons.Ship && i == 0;
            int x = 0;
            int y = 0;
            IconEntryOf(kind, ship, image.Left, image.Top, x, y);
            // Images that are not present are skipped but still counted by i, so later entries
            // keep their addresses: the third label (i = 2) lies 12 bytes into its list.
            MapIconEntryBytes entry{list.ListPc + size * static_cast<int64_t>(i), {}};
            put(entry.Bytes, static_cast<uint16_t>(std::max(0, x)));
            // Y has no lower limit: -1 is stored as $FFFF and read back as -1.
            put(entry.Bytes, static_cast<uint16_t>(static_cast<int16_t>(y)));
            if (kind == MapIconKind::AreaLabel)
                put(entry.Bytes,
                    image.Picture >= 0 ? static_cast<uint16_t>(image.Picture + kFirstLabelId) : image.Id);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

void StageMapIcons(const MapIcons& icons, bool showIcons, RomWriteTransaction& transaction) {
    for (const MapIconEntryBytes& entry : MapIconEntries(icons, showIcons)) {
        transaction.Allow(entry.Pc, entry.Pc + static_cast<int64_t>(entry.Bytes.size()));
        transaction.Write(entry.Pc, entry.Bytes);
    }
}

void MoveMapIcons(MapIcons& icons, int dx, int dy) {
    for (MapIconList& list : icons.Lists)
        for (MapIconImage& image : list.Images) {
            // The masks wrap negative results too: a left of 0 moved by -8 becomes 504, and a top
            // of 250 moved by 8 becomes 2.
            image.Left = (image.Left + dx) & 0x1FF;
            image.Top = (image.Top + dy) & 0xFF;
        }
}
