#pragma once
#include "room/enemy_population.h"
#include "room/plm_list.h"

// A room's enemy or PLM list saved alone, the way Save Room saves it: staged into a transaction
// of its own, committed, and recorded as the ROM's list once the commit has gone through.

// NothingToWrite for a state without an enemy list.
[[nodiscard]] ListSaveResult SaveRoomEnemies(const RomProfile& profile, EnemyPopulation& population,
                                             bool longListConfirmed = false, bool growthConfirmed = false);
[[nodiscard]] ListSaveResult SaveRoomPLMs(const RomProfile& profile, PLMList& list,
                                          bool longListConfirmed = false, bool growthConfirmed = false);
