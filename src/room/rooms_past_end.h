#pragma once
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/state_code_table.h"

// The rooms of the list whose data an image cut short does not hold: the room header, its state
// list, a state's record or a state's level data lies past the end of the image, or the level
// data's compressed block starts inside it and runs past the end. The keys as the room list holds
// them, in list order; keys that name no room offset are left out.
std::vector<std::string> RoomsPastImageEnd(const RomReader& rom, const RomProfile& profile,
                                           const StateCodeTable& table,
                                           std::span<const std::string> roomKeys);

// The message naming such rooms: the image's end and at most `shown` keys, then how many more.
std::string RoomsPastImageEndText(size_t imageSize, std::span<const std::string> keys, size_t shown = 16);
