/*
 * Copies the open room's editable state into a backup and later puts it back in stages: tiles,
 * area map, then object lists. The observer is told after each stage, when the data it redraws is
 * already in place. A reload of the room belongs between the two steps, since the restore
 * overwrites what that reload filled in.
 */
#include "room/room_backup.h"

#include <algorithm>

#include "room/room_loader.h"

namespace {

// Copies the leading elements both arrays have; `to` is never resized, and an empty array on
// either side copies nothing.
template <typename T> void CopyOverlap(const std::vector<T>& from, std::vector<T>& to) {
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

void Backup(RoomBackup& backup, RoomBackupTargets& targets, RoomRestoreObserver* observer) {
    const OpenRoom& open = targets.Open;
    backup.Level = open.Room.Level;
    backup.MendedLevelBlock = open.MendedLevelBlock;
    backup.Enemies = open.Enemies;
    backup.PLMs = open.PLMs;
    backup.EnemyListOffset = open.EnemyListOffset;
    backup.PLMListOffset = open.PLMListOffset;
    backup.AreaMapTiles.assign(targets.AreaMapTiles.begin(), targets.AreaMapTiles.end());
    backup.AreaMapRevealFlags.assign(targets.AreaMapRevealFlags.begin(), targets.AreaMapRevealFlags.end());
    backup.CheckUnsavedChanges = targets.CheckUnsavedChanges;
    backup.Held = true;

    // Cleared only after the old value is stored above; the other way round the restore would
    // always leave it unchecked.
    targets.CheckUnsavedChanges = false;
    if (observer) observer->CheckUnsavedChangesSet(false);
}

void RestoreTiles(const LevelData& stored, const RoomHeaderRecord& header, LevelData& level) {
    // The backup fits the reloaded room: put back whole, also over arrays that a batch reload
    // left as another room's.
    if (stored.Layer1.size() == level.Layer1.size() || stored.Layer1.size() == RoomCellCount(header)) {
        // Here the array sizes come from the backup too, unlike in the overlap copy below.
        level = stored;
        return;
    }
    // The reloaded room has another size: its arrays keep their sizes, which the view depends on.
    CopyOverlap(stored.Layer1, level.Layer1);
    CopyOverlap(stored.BTS, level.BTS);
    // Layer 2 is copied only when both rooms have one, so the restore neither adds nor drops it
    // here.
    if (level.HasLayer2() && stored.HasLayer2()) CopyOverlap(stored.Layer2, level.Layer2);
}

void Restore(const RoomBackup& backup, RoomBackupTargets& targets, RoomRestoreObserver* observer) {
    OpenRoom& open = targets.Open;
    RestoreTiles(backup.Level, open.Room.RoomHeader, open.Room.Level);
    open.MendedLevelBlock = backup.MendedLevelBlock;
    if (observer) observer->RoomRestored();

    // The shorter length counts, as the map may have been absent at either step.
    std::copy_n(backup.AreaMapTiles.begin(),
                std::min(backup.AreaMapTiles.size(), targets.AreaMapTiles.size()),
                targets.AreaMapTiles.begin());
    std::copy_n(backup.AreaMapRevealFlags.begin(),
                std::min(backup.AreaMapRevealFlags.size(), targets.AreaMapRevealFlags.size()),
                targets.AreaMapRevealFlags.begin());
    if (observer) observer->AreaMapRestored();

    open.Enemies = backup.Enemies;
    open.PLMs = backup.PLMs;
    open.EnemyListOffset = backup.EnemyListOffset;
    open.PLMListOffset = backup.PLMListOffset;
    if (observer) observer->ObjectsRestored(open);

    // Comes last, after the tiles, map and lists are back.
    targets.CheckUnsavedChanges = backup.CheckUnsavedChanges;
    if (observer) observer->CheckUnsavedChangesSet(backup.CheckUnsavedChanges);
}

} // namespace

bool BackupRestoreRoom(RoomBackup& backup, RoomBackupStep step, RoomBackupTargets& targets,
                       RoomRestoreObserver* observer) {
    if (step == RoomBackupStep::Backup) {
        Backup(backup, targets, observer);
        return true;
    }
    // Without this test, restoring a backup that was never filled would empty both lists.
    if (!backup.Held) return false;
    Restore(backup, targets, observer);
    return true;
}
