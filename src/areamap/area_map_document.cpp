/*
 * Maps one area's pause-screen map to byte fields at ROM offsets, and rebuilds those fields from
 * the edited values. SetArea chooses what the next ReadFields loads; that read fills the shared
 * AreaMapState and remembers room places and icon entries as found. The setters then change the
 * shared state, and HeldFields turns it back into fields in the order of the read: tiles, reveal
 * bytes, icon entries, room places.
 */
#include "areamap/area_map_document.h"

#include <algorithm>

#include "core/hex_address.h"
#include "room/room_header.h"

AreaMapDocument::AreaMapDocument(AreaMapState& map) : RomDocument("Map Editor"), map_(map) {}

void AreaMapDocument::SetArea(int area, bool variant, bool placesInHeaders,
                              const std::vector<std::string>* roomKeys) {
    area_ = area;
    variant_ = variant;
    placesInHeaders_ = placesInHeaders;
    // Only the pointer is kept, so the vector must stay alive until ReadFields has walked it.
    roomKeys_ = roomKeys;
}

void AreaMapDocument::SetTile(int cell, uint16_t word) {
    // Repainting a cell with the word it already holds returns here, so views are told only of
    // real changes.
    if (cell < 0 || cell >= kMapCells || map_.Tiles[static_cast<size_t>(cell)] == word) return;
    map_.Tiles[static_cast<size_t>(cell)] = word;
    Announce(kMap);
}

void AreaMapDocument::SetRevealed(int cell, bool revealed) {
    if (cell < 0 || cell >= kMapCells || (map_.RevealFlags[static_cast<size_t>(cell)] != 0) == revealed)
        return;
    map_.RevealFlags[static_cast<size_t>(cell)] = revealed ? 1 : 0;
    Announce(kMap);
}

// Announces nothing; HeldFields picks the place up. ReadFields also consults the room, so set it
// before a load if the open room's header may name another area.
void AreaMapDocument::SetOpenRoomPlace(int64_t room, std::optional<std::pair<uint8_t, uint8_t>> place) {
    openRoom_ = room;
    openPlace_ = place;
}

std::optional<std::vector<DocumentField>> AreaMapDocument::ReadFields(const RomReader& rom,
                                                                      std::string& error) {
    // Counts of a shift belong to the map they shifted; a read map starts without any.
    map_.ShiftH = 0;
    map_.ShiftV = 0;
    map_.Icons = MapIcons{};
    placesRead_.clear();
    iconEntriesRead_.clear();
    std::vector<DocumentField> fields;
    if (!ReadAreaMap(rom, area_, variant_, map_)) {
        // No map to edit: nothing of it is a field, and nothing is saved.
        error = map_.Problem;
        // An empty list, not nullopt; HeldFields likewise returns no fields while Problem is set.
        return fields;
    }
    map_.Icons = ReadMapIcons(rom, area_);
    for (int cell = 0; cell < kMapCells; ++cell) {
        const int64_t pc = map_.TilemapOffset + 2 * int64_t{cell};
        fields.push_back({"map tile word", pc, FieldBytesAt(rom, pc, 2), 2});
    }
    for (int k = 0; k < kMapRevealBytes; ++k) {
        const int64_t pc = map_.RevealOffset + k;
        fields.push_back({"map reveal byte", pc, FieldBytesAt(rom, pc, 1), 1});
    }
    for (const MapIconEntryBytes& entry : MapIconEntries(map_.Icons, true)) {
        const auto size = static_cast<int64_t>(entry.Bytes.size());
        fields.push_back({"map icon entry", entry.Pc, FieldBytesAt(rom, entry.Pc, size), size});
        // Keeps the ROM's own bytes, which HeldFields falls back on for an entry it cannot find.
        iconEntriesRead_.push_back({entry.Pc, fields.back().Bytes});
    }
    if (placesInHeaders_ && roomKeys_) {
        for (const std::string& key : *roomKeys_) {
            const auto pc = static_cast<int64_t>(HexValue(key));
            const auto header = rom.Bytes(pc, kHeaderMapPlaceByte + 2);
            if (!header) continue;
            // With variant_ the area is the low nibble of byte 0, so 0x53 means area 3; otherwise
            // it is all of byte 1.
            const int roomArea = variant_ ? ((*header)[0] & 0xF) : (*header)[1];
            if (roomArea != area_ && pc != openRoom_) continue;
            const uint8_t x = (*header)[kHeaderMapPlaceByte];
            const uint8_t y = (*header)[kHeaderMapPlaceByte + 1];
            placesRead_.push_back({pc, x, y});
            fields.push_back({"room map place", pc + kHeaderMapPlaceByte, {x, y}, 2});
        }
    }
    return fields;
}

std::vector<DocumentField> AreaMapDocument::HeldFields() const {
    std::vector<DocumentField> fields;
    if (!map_.Problem.empty() || !map_.LoadedArea) return fields;
    for (int cell = 0; cell < kMapCells; ++cell) {
        const uint16_t word = map_.Tiles[static_cast<size_t>(cell)];
        // Words are stored low byte first: 0x2C1F becomes 1F 2C.
        fields.push_back({"map tile word",
                          map_.TilemapOffset + 2 * int64_t{cell},
                          {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)},
                          2});
    }
    const std::array<uint8_t, kMapRevealBytes> reveal = PackRevealFlags(map_.RevealFlags);
    for (int k = 0; k < kMapRevealBytes; ++k)
        fields.push_back({"map reveal byte", map_.RevealOffset + k, {reveal[static_cast<size_t>(k)]}, 1});
    // The entries as the icons stand; while the icons are not shown, as read.
    const std::vector<MapIconEntryBytes> entries = MapIconEntries(map_.Icons, iconsShown_);
    // Walks the entries as read, not the current ones, so the fields keep their number and order
    // even when an entry is absent now.
    for (const MapIconEntryBytes& read : iconEntriesRead_) {
        const auto now = std::ranges::find_if(
            entries, [&](const MapIconEntryBytes& entry) { return entry.Pc == read.Pc; });
        fields.push_back({"map icon entry", read.Pc, now != entries.end() ? now->Bytes : read.Bytes,
                          static_cast<int64_t>(read.Bytes.size())});
    }
    for (const Place& place : placesRead_) {
        // Places wrap on a 64 by 32 grid: X 63 shifted by 1 gives 64 & 0x3F = 0.
        std::pair<uint8_t, uint8_t> xy{static_cast<uint8_t>((place.X + map_.ShiftH) & 0x3F),
                                       static_cast<uint8_t>((place.Y + map_.ShiftV) & 0x1F)};
        // Without a shift the bytes stay unmasked; otherwise an X of 0x45 would turn into 0x05 and
        // look like an edit.
        if (map_.ShiftH == 0 && map_.ShiftV == 0) xy = {place.X, place.Y};
        // Comes last so it overrides the shift, which is not added to openPlace_.
        if (place.Room == openRoom_ && openPlace_) xy = *openPlace_;
        fields.push_back({"room map place", place.Room + kHeaderMapPlaceByte, {xy.first, xy.second}, 2});
    }
    return fields;
}
