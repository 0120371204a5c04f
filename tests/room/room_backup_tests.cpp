/*
 * Checks that a backup taken before a job that loads other rooms brings the unsaved edits back
 * afterwards. The first half loads rooms from a sample image on disk: it edits the open room,
 * backs it up, overwrites it with further loads, reloads it and restores, then compares the
 * outcome with copies made before the backup. The second half builds small rooms in memory for the
 * edge cases: no backup, a repeated backup, no layer 2 and a changed room size. In both halves one
 * set of targets refers to the live room and flags and serves the backup as well as the restore.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "room/room_backup.h"
#include "room/room_content.h"
#include "room/room_loader.h"
#include "room/state_code_table.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

// Keeps the order of the notifications and what they carried, so a test can check the sequence as
// well as the outcome.
class RecordingRestoreObserver : public RoomRestoreObserver {
  public:
    std::vector<std::string> Calls;
    std::vector<bool> CheckMarks;
    size_t EnemyMarkers = 0;
    size_t PLMMarkers = 0;

    void RoomRestored() override { Calls.push_back("RoomRestored"); }
    void AreaMapRestored() override { Calls.push_back("AreaMapRestored"); }
    void ObjectsRestored(const OpenRoom& open) override {
        Calls.push_back("ObjectsRestored");
        // The sizes are read during the call, so they show whether the lists were already back
        // when the observer was told to rebuild its markers.
        EnemyMarkers = open.Enemies.Entries.size();
        PLMMarkers = open.PLMs.Entries.size();
    }
    // A backup reports here too, with false, so a test interested in the restore alone has to
    // clear Calls in between.
    void CheckUnsavedChangesSet(bool checked) override {
        Calls.push_back("CheckUnsavedChangesSet");
        CheckMarks.push_back(checked);
    }
};

// The program's state that a backup covers besides the open room.
struct ProgramFlags {
    bool CheckUnsavedChanges = true;
    std::vector<uint16_t> MapTiles = std::vector<uint16_t>(kAreaMapTileCount);
    std::vector<uint8_t> RevealFlags = std::vector<uint8_t>(kAreaMapTileCount);

    // The targets refer to this struct and to the room instead of copying them: a backup lowers
    // CheckUnsavedChanges in place. Both must therefore outlive the returned value.
    RoomBackupTargets Targets(OpenRoom& open) {
        return RoomBackupTargets{open, CheckUnsavedChanges, MapTiles, RevealFlags};
    }
};

// --- around a batch walk over a written image

// 8-byte PLM entries, so the second parameters are in the ROM too.
const SampleRom& LongPLMImage() {
    // Built on the first call and then shared, so the two parameter runs in one process do not
    // build the image twice.
    static const SampleRom rom = BuildDefaultSampleRom(SampleRomOptions{.flagByte = 0x10});
    return rom;
}

// How the open room is loaded again just before the restore. The result has to be the same after a
// full load and after a batch one.
enum class FinalReload { Full, Batch };

class BackupAroundBatchWalk : public testing::TestWithParam<FinalReload> {
  protected:
    void SetUp() override {
        const SampleRom& rom = LongPLMImage();
        ASSERT_TRUE(rom.Errors().empty());
        path_ = folder_ / "sample.sfc";
        ASSERT_TRUE(rom.WriteFile(path_));
        profile_ = ProfileOfWrittenRom(rom, path_);
        table_ = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
    }

    // Each call loads into the same open_, so a later load replaces the room and its edits. That
    // is what makes the walk in the test a real threat to them.
    void Load(const StateChoice& choice, bool batch) {
        RoomLoadObserver observer;
        RoomLoadContext context{profile_, table_, observer};
        context.Flags.BatchMode = batch;
        const RoomLoadResult result = LoadRoom(open_, choice, context);
        ASSERT_TRUE(result.Succeeded()) << result.Message;
    }

    TempFolder folder_;
    std::filesystem::path path_;
    RomProfile profile_;
    StateCodeTable table_;
    OpenRoom open_;
};

TEST_P(BackupAroundBatchWalk, KeepsTilesListsSecondParametersAndFlags) {
    const StateChoice openState{kSampleRoom3x2Pc, "", 1};
    Load(openState, false);
    // One PLM is removed below and entry 0 still has to be there for its second parameter, hence
    // two; the enemy edit needs one entry to move.
    ASSERT_GE(open_.PLMs.Entries.size(), 2u);
    ASSERT_GE(open_.Enemies.Entries.size(), 1u);

    // Unsaved edits of every kind.
    open_.Room.Level.Layer1[20] = LevelTile::Make(0x123, true, false, BlockType::Crumble);
    open_.Room.Level.BTS[20] = 0x07;
    // The last cell, so a copy that stops short of the end is noticed.
    open_.Room.Level.Layer1.back() = LevelTile{0x8ABC};
    open_.Enemies.Entries[0].X = static_cast<uint16_t>(open_.Enemies.Entries[0].X + 48);
    // The enemy list grows by one here and the PLM list shrinks by one below, so the restore has
    // to bring back lengths as well as values.
    ResizeEnemyPopulation(open_.Enemies, static_cast<int>(open_.Enemies.Entries.size()) + 1, 0xCEBF, 0x40,
                          0x50);
    open_.Enemies.ClearRoomCount = 9;
    open_.PLMs.Entries[0].Parameter2 = 0xBEEF;
    open_.PLMs.Entries.pop_back();
    ProgramFlags flags;
    // Each tile is one higher than the tile before it, 0x2C00, 0x2C01 and so on, so a shifted or
    // partial copy does not pass.
    std::iota(flags.MapTiles.begin(), flags.MapTiles.end(), uint16_t{0x2C00});
    flags.RevealFlags[5] = 0xFF;
    // Both copies must be made after the last edit and before the backup, which already changes
    // CheckUnsavedChanges.
    const OpenRoom edited = open_;
    const ProgramFlags before = flags;

    RoomBackup backup;
    RecordingRestoreObserver observer;
    RoomBackupTargets targets = flags.Targets(open_);
    ASSERT_TRUE(BackupRestoreRoom(backup, RoomBackupStep::Backup, targets, &observer));
    EXPECT_FALSE(flags.CheckUnsavedChanges); // the job's loads ask nothing
    EXPECT_EQ(observer.CheckMarks, std::vector<bool>{false});

    // The job: every room in batch mode, one room drawn in full, the area map redrawn.
    Load(StateChoice{kSampleRoom1x1Pc, "", 1}, true);
    Load(StateChoice{kSampleUnlistedRoomPc, "", 1}, true);
    Load(StateChoice{kSampleRoom3x2Pc, "E612", 1}, true);
    Load(StateChoice{kSampleRoom1x1Pc, "", 1}, false);
    // Stands for the job's redraw of the map; without it the restore would have nothing to put
    // back there.
    std::fill(flags.MapTiles.begin(), flags.MapTiles.end(), uint16_t{0});
    flags.RevealFlags.assign(kAreaMapTileCount, 0);
    // Then the open room and state again.
    Load(openState, GetParam() == FinalReload::Batch);
    // Taken between the reload and the restore, so it holds what the ROM gives. It is the baseline
    // for the check below that the restored edits still count as unsaved.
    const RoomContent reloaded = RoomContentOf(open_, {});

    // Drops the call recorded during the backup, leaving the restore's own sequence.
    observer.Calls.clear();
    ASSERT_TRUE(BackupRestoreRoom(backup, RoomBackupStep::Restore, targets, &observer));
    EXPECT_EQ(open_.Room.Level, edited.Room.Level);
    EXPECT_EQ(open_.Enemies.Entries, edited.Enemies.Entries);
    EXPECT_EQ(open_.Enemies.ClearRoomCount, 9);
    // Besides the entries, the counts and offsets kept with the lists must match the edited room.
    EXPECT_EQ(open_.Enemies.RomEntryCount, edited.Enemies.RomEntryCount);
    EXPECT_EQ(open_.Enemies.ListOffset, edited.Enemies.ListOffset);
    EXPECT_EQ(open_.PLMs.Entries, edited.PLMs.Entries);
    EXPECT_EQ(open_.PLMs.Entries[0].Parameter2, 0xBEEF);
    EXPECT_EQ(open_.PLMs.RomEntryCount, edited.PLMs.RomEntryCount);
    EXPECT_EQ(open_.PLMs.ListOffset, edited.PLMs.ListOffset);
    EXPECT_EQ(open_.EnemyListOffset, edited.EnemyListOffset);
    EXPECT_EQ(open_.PLMListOffset, edited.PLMListOffset);
    EXPECT_EQ(flags.MapTiles, before.MapTiles);
    EXPECT_EQ(flags.RevealFlags, before.RevealFlags);
    EXPECT_TRUE(RoomContentDiffers(open_, {}, reloaded)) << "the edits put back are unsaved";
    // The backup lowered the flag to false, so true here is the value saved from before it.
    EXPECT_TRUE(flags.CheckUnsavedChanges);
    EXPECT_EQ(observer.Calls, (std::vector<std::string>{"RoomRestored", "AreaMapRestored", "ObjectsRestored",
                                                        "CheckUnsavedChangesSet"}));
    EXPECT_EQ(observer.EnemyMarkers, edited.Enemies.Entries.size());
    EXPECT_EQ(observer.PLMMarkers, edited.PLMs.Entries.size());
}

INSTANTIATE_TEST_SUITE_P(Reload, BackupAroundBatchWalk,
                         testing::Values(FinalReload::Full, FinalReload::Batch),
                         [](const testing::TestParamInfo<FinalReload>& info) {
                             return info.param == FinalReload::Full ? "Full" : "Batch";
                         });

// --- in memory

OpenRoom RoomOf(int width, int height, bool layer2) {
    // The header's size and the level are made from the same width and height, so they agree. The
    // enemy and PLM lists keep their defaults.
    OpenRoom open;
    open.HasRoom = true;
    open.Room.RoomHeader.Width = static_cast<uint8_t>(width);
    open.Room.RoomHeader.Height = static_cast<uint8_t>(height);
    open.Room.Level = SampleLevel(width, height, layer2);
    return open;
}

TEST(RoomBackup, ARestoreWithoutABackupChangesNothing) {
    OpenRoom open = RoomOf(1, 1, false);
    const OpenRoom before = open;
    ProgramFlags flags;
    RoomBackup backup;
    RoomBackupTargets targets = flags.Targets(open);
    // The call reports false and leaves the check mark as it was, so a caller can tell that
    // nothing was put back.
    EXPECT_FALSE(BackupRestoreRoom(backup, RoomBackupStep::Restore, targets));
    EXPECT_EQ(open.Room.Level, before.Room.Level);
    EXPECT_TRUE(flags.CheckUnsavedChanges);
}

TEST(RoomBackup, ASecondBackupReplacesTheFirstAndARestoreKeepsIt) {
    OpenRoom open = RoomOf(1, 1, false);
    ProgramFlags flags;
    RoomBackup backup;
    RoomBackupTargets targets = flags.Targets(open);
    BackupRestoreRoom(backup, RoomBackupStep::Backup, targets);
    open.Room.Level.Layer1[3] = LevelTile{0x0042};
    // The first backup lowered the flag. Without raising it again the second backup would store
    // false, and the last expectation would fail.
    flags.CheckUnsavedChanges = true;
    BackupRestoreRoom(backup, RoomBackupStep::Backup, targets);
    const LevelData second = open.Room.Level;

    open.Room.Level = SampleLevel(1, 1, false);
    ASSERT_TRUE(BackupRestoreRoom(backup, RoomBackupStep::Restore, targets));
    EXPECT_EQ(open.Room.Level, second);
    // The level is overwritten once more to show that the first restore did not use the backup up.
    open.Room.Level = SampleLevel(1, 1, false);
    ASSERT_TRUE(BackupRestoreRoom(backup, RoomBackupStep::Restore, targets));
    EXPECT_EQ(open.Room.Level, second);
    EXPECT_TRUE(flags.CheckUnsavedChanges);
}

TEST(RoomBackup, ARoomWithoutLayer2GetsNoLayer2Back) {
    OpenRoom open = RoomOf(2, 1, false);
    ProgramFlags flags;
    RoomBackup backup;
    RoomBackupTargets targets = flags.Targets(open);
    BackupRestoreRoom(backup, RoomBackupStep::Backup, targets);
    EXPECT_FALSE(backup.Level.HasLayer2());
    BackupRestoreRoom(backup, RoomBackupStep::Restore, targets);
    EXPECT_FALSE(open.Room.Level.HasLayer2());
    EXPECT_EQ(open.Room.Level.Layer1.size(), 2u * kTilesPerScreen);
}

TEST(RoomBackup, ARoomReloadedAtAnotherSizeKeepsItsSizeAndTakesTheCellsBothHave) {
    OpenRoom open = RoomOf(2, 1, true);
    open.Room.Level.Layer1[0] = LevelTile{0x0777};
    ProgramFlags flags;
    RoomBackup backup;
    RoomBackupTargets targets = flags.Targets(open);
    BackupRestoreRoom(backup, RoomBackupStep::Backup, targets);

    // The job left a one-screen room open.
    const OpenRoom small = RoomOf(1, 1, true);
    // The room now has one screen while the backup holds two. The targets still refer to this same
    // room, so they need no rebuilding.
    open.Room.RoomHeader = small.Room.RoomHeader;
    open.Room.Level = small.Room.Level;
    BackupRestoreRoom(backup, RoomBackupStep::Restore, targets);
    // The open room's size wins over the backup's. Layer 2 is then compared by cell index from the
    // front, which covers the first kTilesPerScreen cells of the larger backup.
    ASSERT_EQ(open.Room.Level.Layer1.size(), size_t{kTilesPerScreen});
    ASSERT_EQ(open.Room.Level.Layer2.size(), size_t{kTilesPerScreen});
    EXPECT_EQ(open.Room.Level.Layer1[0], LevelTile{0x0777});
    EXPECT_TRUE(std::equal(open.Room.Level.Layer2.begin(), open.Room.Level.Layer2.end(),
                           backup.Level.Layer2.begin()));
}

} // namespace
