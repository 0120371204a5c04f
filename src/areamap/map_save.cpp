#include "areamap/map_save.h"

#include <map>

#include "core/hex_address.h"
#include "room/room_header.h"

namespace {
constexpr int kHeaderMapX = 2; // MapX, then MapY
} // namespace

uint8_t MapPositionByte(const std::string& text) {
    const std::string padded = "00" + text;
    return static_cast<uint8_t>(HexValue(padded.substr(padded.size() - 2)));
}

WriteStatus SaveAreaMap(const RomProfile& profile, const AreaMapState& map, const MapSaveRequest& request) {
    if (!map.LoadedArea || !map.Problem.empty())
        return {false, map.Problem.empty() ? "no map is loaded" : map.Problem};
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return {false, error};
    const int area = *map.LoadedArea;
    const bool variant = IsVariantMapLayout(profile);

    RomWriteTransaction transaction(profile);
    if (!UsesCompactRoomHeader(profile)) {
        // Each room's new (MapX, MapY) by header offset; the open room's comes last and wins.
        std::map<int64_t, std::pair<uint8_t, uint8_t>> positions;
        if ((map.ShiftH != 0 || map.ShiftV != 0) && request.RoomKeys) {
            for (const std::string& key : *request.RoomKeys) {
                const auto pc = static_cast<int64_t>(HexValue(key));
                const auto header = rom->Bytes(pc, kHeaderMapX + 2);
                if (!header) continue;
                const int roomArea = variant ? ((*header)[0] & 0xF) : (*header)[1];
                if (roomArea != area) continue;
                positions[pc] = {static_cast<uint8_t>(((*header)[2] + map.ShiftH) & 0x3F),
                                 static_cast<uint8_t>(((*header)[3] + map.ShiftV) & 0x1F)};
            }
        }
        const auto openPc = static_cast<int64_t>(HexValue(request.OpenRoomKey));
        if (!request.OpenRoomKey.empty() && rom->InRange(openPc, kHeaderMapX + 2))
            positions[openPc] = {MapPositionByte(request.OpenRoomXText),
                                 MapPositionByte(request.OpenRoomYText)};
        for (const auto& [pc, xy] : positions) {
            transaction.Allow(pc + kHeaderMapX, pc + kHeaderMapX + 2);
            transaction.WriteByte(pc + kHeaderMapX, xy.first);
            transaction.WriteByte(pc + kHeaderMapX + 1, xy.second);
        }
    }

    std::vector<uint8_t> tiles;
    tiles.reserve(kMapTilemapBytes);
    for (uint16_t word : map.Tiles) {
        tiles.push_back(static_cast<uint8_t>(word));
        tiles.push_back(static_cast<uint8_t>(word >> 8));
    }
    transaction.Allow(map.TilemapOffset, map.TilemapOffset + kMapTilemapBytes);
    transaction.Write(map.TilemapOffset, tiles);
    const std::array<uint8_t, kMapRevealBytes> reveal = PackRevealFlags(map.RevealFlags);
    transaction.Allow(map.RevealOffset, map.RevealOffset + kMapRevealBytes);
    transaction.Write(map.RevealOffset, reveal);
    StageMapIcons(map.Icons, request.ShowIcons, transaction);
    return transaction.Commit();
}
