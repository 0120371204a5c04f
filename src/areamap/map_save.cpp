/*
 * Turns the edited area map back into ROM bytes. Staging checks the map, opens the ROM, then puts
 * room places, tilemap, reveal bytes and icon entries into one transaction, where each range is
 * allowed just before it is written. Staging commits nothing: the plain save commits by itself,
 * while a caller that holds a record of the bytes it read passes that in and commits on its own.
 * The record is built here over the same kinds of ranges, so the two must change together.
 */
#include "areamap/map_save.h"

#include <array>
#include <map>

#include "core/hex_address.h"
#include "core/rom_as_read_writes.h"
#include "room/room_header.h"

namespace {

// The area's rooms by header offset: those whose header names `area`.
std::vector<int64_t> RoomsOfArea(const RomReader& rom, int area, bool variant,
                                 const std::vector<std::string>& roomKeys) {
    std::vector<int64_t> rooms;
    for (const std::string& key : roomKeys) {
        const auto pc = static_cast<int64_t>(HexValue(key));
        const auto header = rom.Bytes(pc, kHeaderMapPlaceByte + 2);
        // An offset the ROM cannot supply is skipped and does not fail the rest.
        if (!header) continue;
        // The variant layout keeps the area in the low four bits of byte 0, so $35 there means
        // area 5; otherwise the whole of byte 1 is the area.
        const int roomArea = variant ? ((*header)[0] & 0xF) : (*header)[1];
        if (roomArea == area) rooms.push_back(pc);
    }
    return rooms;
}

} // namespace

RomBytesAsRead MapBytesAsRead(const RomReader& rom, const RomProfile& profile, const AreaMapState& map,
                              const std::vector<std::string>* roomKeys) {
    RomBytesAsRead read;
    if (!map.LoadedArea || !map.Problem.empty()) return read;
    read.Add(rom, "map tilemap", map.TilemapOffset, map.TilemapOffset + kMapTilemapBytes);
    read.Add(rom, "map reveal bytes", map.RevealOffset, map.RevealOffset + kMapRevealBytes);
    for (int k = 0; k < kMapIconKinds; ++k) {
        const MapIconList& list = map.Icons.Lists[k];
        if (list.ListPc < 0) continue;
        const int64_t size = IconEntrySize(static_cast<MapIconKind>(k));
        read.Add(rom, "map icon entries", list.ListPc,
                 list.ListPc + size * static_cast<int64_t>(list.Images.size()));
    }
    if (!UsesCompactRoomHeader(profile) && roomKeys)
        for (const int64_t pc : RoomsOfArea(rom, *map.LoadedArea, IsVariantMapLayout(profile), *roomKeys))
            read.Add(rom, "room map places", pc + kHeaderMapPlaceByte, pc + kHeaderMapPlaceByte + 2);
    return read;
}

WriteStatus StageAreaMap(const RomProfile& profile, const AreaMapState& map, const MapSaveRequest& request,
                         const RomBytesAsRead& read, RomWriteTransaction& transaction) {
    if (!map.LoadedArea || !map.Problem.empty())
        return {false, map.Problem.empty() ? "no map is loaded" : map.Problem};
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return {false, error};
    const int area = *map.LoadedArea;
    const bool variant = IsVariantMapLayout(profile);

    if (!UsesCompactRoomHeader(profile)) {
        // Each room's new (MapX, MapY) by header offset; the open room's comes last and wins. A
        // shift moves the places the window read.
        std::map<int64_t, std::pair<uint8_t, uint8_t>> positions;
        if ((map.ShiftH != 0 || map.ShiftV != 0) && request.RoomKeys) {
            for (const int64_t pc : RoomsOfArea(*rom, area, variant, *request.RoomKeys)) {
                // Starts from the recorded place when there is a record, else from the ROM. The
                // shift is added to that source and not to an entry of positions, so a room listed
                // twice still moves once.
                const std::optional<std::vector<uint8_t>> place =
                    read.Parts.empty()
                        ? rom->Bytes(pc + kHeaderMapPlaceByte, 2)
                        : RecordedBytes(read, pc + kHeaderMapPlaceByte, pc + kHeaderMapPlaceByte + 2);
                if (!place) continue;
                // Wraps on the 64 by 32 grid: a shift of one left is held as 63, so X 5 gives 68
                // And 63 = 4.
                positions[pc] = {static_cast<uint8_t>(((*place)[0] + map.ShiftH) & 0x3F),
                                 static_cast<uint8_t>(((*place)[1] + map.ShiftV) & 0x1F)};
            }
        }
        const auto openPc = static_cast<int64_t>(HexValue(request.OpenRoomKey));
        // Set after the loop so that it replaces a shifted entry. The request's place is taken as
        // it stands, with no shift added, and is staged even when no shift is pending.
        if (!request.OpenRoomKey.empty() && rom->InRange(openPc, kHeaderMapPlaceByte + 2))
            positions[openPc] = {request.OpenRoomX, request.OpenRoomY};
        for (const auto& [pc, xy] : positions) {
            transaction.Allow(pc + kHeaderMapPlaceByte, pc + kHeaderMapPlaceByte + 2);
            const std::array<uint8_t, 2> place{xy.first, xy.second};
            WriteWhereChanged(transaction, read, pc + kHeaderMapPlaceByte, place, 2);
        }
    }

    std::vector<uint8_t> tiles;
    tiles.reserve(kMapTilemapBytes);
    // Low byte first: word $2C1F becomes $1F, $2C.
    for (uint16_t word : map.Tiles) {
        tiles.push_back(static_cast<uint8_t>(word));
        tiles.push_back(static_cast<uint8_t>(word >> 8));
    }
    transaction.Allow(map.TilemapOffset, map.TilemapOffset + kMapTilemapBytes);
    // The unit is two bytes, so that a changed tile is written as a whole word.
    WriteWhereChanged(transaction, read, map.TilemapOffset, tiles, 2);
    const std::array<uint8_t, kMapRevealBytes> reveal = PackRevealFlags(map.RevealFlags);
    transaction.Allow(map.RevealOffset, map.RevealOffset + kMapRevealBytes);
    WriteWhereChanged(transaction, read, map.RevealOffset, reveal);
    for (const MapIconEntryBytes& entry : MapIconEntries(map.Icons, request.ShowIcons)) {
        const auto size = static_cast<int64_t>(entry.Bytes.size());
        transaction.Allow(entry.Pc, entry.Pc + size);
        WriteWhereChanged(transaction, read, entry.Pc, entry.Bytes, static_cast<int>(size));
    }
    return {};
}

WriteStatus SaveAreaMap(const RomProfile& profile, const AreaMapState& map, const MapSaveRequest& request) {
    RomWriteTransaction transaction(profile);
    // An empty record makes the room places come from the ROM. A failed staging returns before the
    // commit and so leaves the file as it was.
    if (const WriteStatus staged = StageAreaMap(profile, map, request, {}, transaction); !staged.ok)
        return staged;
    return transaction.Commit();
}
