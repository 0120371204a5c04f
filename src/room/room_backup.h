#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "room/enemy_population.h"
#include "room/level_data.h"
#include "room/open_room.h"
#include "room/plm_list.h"

// Keeping the open room's unsaved edits across a job that loads other rooms (room scans,
// screenshots, batch commands, the header save's reload after a resize). The job backs up,
// loads what it needs, reloads the open room and state, and restores. While the backup is held
// the "Check Unsaved Changes" item stays unchecked, so the job's loads ask nothing.

// The area map editor's tile words and reveal bytes.
inline constexpr size_t kAreaMapTileCount = 2048;

// One backup at a time; a second backup replaces the first, and a restore leaves it held.
struct RoomBackup {
    bool Held = false;
    LevelData Level; // layer 1, BTS and layer 2 (when the room has one)
    // Whether the load of these tiles had to mend their block: a reload of a resized room mends
    // the old block, which says nothing about the tiles put back.
    std::optional<int64_t> MendedLevelBlock;
    // The lists whole: entries with their second parameters and ROM ids, the list's place, the
    // entry count the ROM holds and the "Clear Room" count.
    EnemyPopulation Enemies;
    PLMList PLMs;
    int64_t EnemyListOffset = 0;
    int64_t PLMListOffset = 0;
    std::vector<uint16_t> AreaMapTiles;
    std::vector<uint8_t> AreaMapRevealFlags;
    bool CheckUnsavedChanges = false;
};

// What the backup reads and the restore puts back. The area map spans may be empty while no
// map is held.
struct RoomBackupTargets {
    OpenRoom& Open;
    bool& CheckUnsavedChanges; // the check mark of the main window's "Check Unsaved Changes"
    std::span<uint16_t> AreaMapTiles = {};
    std::span<uint8_t> AreaMapRevealFlags = {};
};

// What the windows redraw after a restore. Every method does nothing by default.
class RoomRestoreObserver {
  public:
    virtual ~RoomRestoreObserver() = default;
    virtual void RoomRestored() {}                   // redraw the whole room
    virtual void AreaMapRestored() {}                // redraw the area map
    virtual void ObjectsRestored(const OpenRoom&) {} // place the enemy and PLM markers anew
    virtual void CheckUnsavedChangesSet(bool /*checked*/) {}
};

enum class RoomBackupStep { Backup, Restore };

// Backup: keeps the tiles, both lists, the area map and the check mark, then unchecks "Check
// Unsaved Changes". Whether the room and the map then hold edits follows from what is put back
// against what their reloads read.
// Restore: puts them back into the reloaded room. Tiles: when the reloaded room has as many
// cells as the backup, the arrays are put back whole; otherwise the cells both have. Each list
// gets back its stored entries, length and place, whatever the job's loads left there.
// Returns false (and changes nothing) for a restore without a backup.
bool BackupRestoreRoom(RoomBackup& backup, RoomBackupStep step, RoomBackupTargets& targets,
                       RoomRestoreObserver* observer = nullptr);
