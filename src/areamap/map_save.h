#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "document/area_map.h"
#include "room/room_header.h"

// "Save Map": one transaction that writes the rooms' map positions moved by the pending shift,
// the open room's position, the tilemap, the reveal bits and the icon entries, each allowed
// exactly: header bytes +2/+3 of each room written, the tilemap and reveal places the map was
// read from, each list's existing entries. On a compact-header ROM no header byte is written.
struct MapSaveRequest {
    const std::vector<std::string>* RoomKeys = nullptr; // the room list (5-hex-digit PC offsets)
    std::string OpenRoomKey;                            // the room the room list last loaded
    uint8_t OpenRoomX = 0;                              // its header's map place
    uint8_t OpenRoomY = 0;
    bool ShowIcons = true; // "Display Map Icons": hidden icons are not written
};

// Writes the map. On success the caller clears the shift counts and the unsaved flags; on
// failure nothing was written and the message says why.
[[nodiscard]] WriteStatus SaveAreaMap(const RomProfile& profile, const AreaMapState& map,
                                      const MapSaveRequest& request);

// The bytes the Map Editor shows of the loaded map as `rom` holds them: the tilemap, the reveal
// bytes, each icon list's entries and the map places (header bytes +2/+3) of the area's rooms.
RomBytesAsRead MapBytesAsRead(const RomReader& rom, const RomProfile& profile, const AreaMapState& map,
                              const std::vector<std::string>* roomKeys);
// The save staged in `write` over what the window read: only the tile words, reveal bytes, icon
// entries and room places that differ from `read` are written. False (and a message) when no
// map is loaded or the ROM cannot be read; the caller commits with `read` where written.
[[nodiscard]] WriteStatus StageAreaMap(const RomProfile& profile, const AreaMapState& map,
                                       const MapSaveRequest& request, const RomBytesAsRead& read,
                                       RomWriteTransaction& write);
