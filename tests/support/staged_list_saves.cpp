/*
 * Stages one list into a transaction of its own, commits it, and only then marks the list in
 * memory as saved. A status other than Saved from staging is returned before Commit is called, and
 * a failed commit returns before the marking.
 */
#include "support/staged_list_saves.h"

#include <string>

#include "core/rom_access.h"

ListSaveResult SaveRoomEnemies(const RomProfile& profile, EnemyPopulation& population, bool longListConfirmed,
                               bool growthConfirmed) {
    // Tested before the ROM is opened, so offset 0 gives NothingToWrite even when the ROM cannot
    // be read.
    if (population.ListOffset == 0) return {ListSaveStatus::NothingToWrite, ""};
    std::string error;
    const auto rom = RomReader::Open(profile, &error);
    if (!rom) return {ListSaveStatus::WriteFailed, error};
    RomWriteTransaction tx(profile);
    ListSaveResult result =
        StageRoomEnemies(*rom, profile, population, tx, longListConfirmed, growthConfirmed);
    if (result.Status != ListSaveStatus::Saved) return result;
    const WriteStatus written = tx.Commit();
    if (!written.ok) return {ListSaveStatus::WriteFailed, written.message};
    MarkRoomEnemiesSaved(population);
    return result;
}

ListSaveResult SaveRoomPLMs(const RomProfile& profile, PLMList& list, bool longListConfirmed,
                            bool growthConfirmed) {
    RomWriteTransaction tx(profile);
    ListSaveResult result = StageRoomPLMs(profile, list, tx, longListConfirmed, growthConfirmed);
    if (result.Status != ListSaveStatus::Saved) return result;
    const WriteStatus written = tx.Commit();
    // Saved from staging is provisional: a failed commit turns it into WriteFailed.
    if (!written.ok) return {ListSaveStatus::WriteFailed, written.message};
    MarkRoomPLMsSaved(list, profile);
    return result;
}
