#pragma once
#include <span>
#include <string>
#include <vector>

#include "core/mdb_list.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"

// The room list rebuilt from the door graph: from the start keys, every door's destination
// room is added once, in the order found, and its doors are followed in turn. Only doors are
// read; nothing of the open room changes.

inline constexpr const char* kRoomListSearchSuffix = "_MDB.txt"; // RomSiblingPath's suffix

// The start keys followed by every room reached from them. A destination word from $8000 to
// $FFFE names the room header at PC $70000 + word; other words add nothing.
std::vector<std::string> SearchLinkedRooms(const RomReader& rom, const RomProfile& profile,
                                           std::span<const std::string> startKeys);

// The new list with the names of the old one taken by key (a key the old list lacks has an
// empty name), so names stay with their rooms whatever the new order.
MdbList RoomListWithNames(const std::vector<std::string>& keys, const MdbList& old);

// One key a line, CR LF.
std::string RoomListFileText(std::span<const std::string> keys);
