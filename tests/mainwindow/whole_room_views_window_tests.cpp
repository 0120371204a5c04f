// A whole-room change is announced through the room document, and the views show the new room on
// it: the level view's picture is the room drawn afresh, every marker stands on its entry, and the
// panel's hidden state box names the state the room holds. Each row changes the room through the
// program's own road (a load, Restore Room from a backup ROM, a backup of the room put back after
// a reload) with the room first painted so that the old picture differs from the new.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <filesystem>
#include <vector>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/RestoredRoomShown.h"
#include "mainwindow/Vorna.h"
#include "platform/codec.h"
#include "room/level_data.h"
#include "room/room_backup.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/system_input.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSaveRoomChanges = 9;

enum class Change { LoadAnotherRoom, RestoreRoomFromBackup, BackupPutBackAfterReload };

struct WholeRow {
    const char* Name;
    Change How;
};

class WholeRoomViewsTest : public SampleProgramTest, public testing::WithParamInterface<WholeRow> {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc"});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        alerts_->Buttons[kSaveRoomChanges] = AlertButton::No;
        ChooseRoom(1);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    }
    void ChooseRoom(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    // Every third cell of layer 1 another tile: the picture of the room differs.
    static LevelData Painted(LevelData level) {
        for (size_t i = 0; i < level.Layer1.size(); i += 3)
            level.Layer1[i] = LevelTile::Make(0x0077, true, false, BlockType::Solid);
        return level;
    }
    // The level view shows the room the document holds: its picture is the room drawn afresh,
    // and each marker stands where a placing anew puts it.
    void ExpectViewsShowTheRoom() {
        const std::vector<uint32_t> shown = State().LevelView.View.RoomLevel.Pixels();
        std::vector<QRect> markers;
        for (const QLabel* marker : Editor().EnemyBox)
            markers.push_back(marker->isVisible() ? marker->geometry() : QRect());
        for (const QLabel* marker : Editor().PLMBox)
            markers.push_back(marker->isVisible() ? marker->geometry() : QRect());
        const QString stateBox = Drive(Main()).Find<QLineEdit>("NewStateText1")->text();

        Main().RedrawLevelView();
        Main().RefreshObjectMarkers(true, 0, LevelEditor::kEnemyMarkerCount);
        Main().RefreshObjectMarkers(false, 0, LevelEditor::kPlmMarkerCount);
        EXPECT_TRUE(shown == State().LevelView.View.RoomLevel.Pixels()) << "the picture is the room's";
        size_t at = 0;
        for (const QLabel* marker : Editor().EnemyBox)
            EXPECT_EQ(markers[at++], marker->isVisible() ? marker->geometry() : QRect()) << "enemy " << at;
        for (const QLabel* marker : Editor().PLMBox)
            EXPECT_EQ(markers[at++], marker->isVisible() ? marker->geometry() : QRect()) << "PLM " << at;
        EXPECT_EQ(stateBox.toStdString(), AcceptedStateItem(State().Document.Room()));
    }
};

TEST_P(WholeRoomViewsTest, EveryViewShowsTheRoomAfterAWholeRoomChange) {
    const LevelData loaded = State().Document.Room().Room.Level;
    switch (GetParam().How) {
    case Change::LoadAnotherRoom:
        // The room with its own size, enemies and PLMs over one of another shape.
        ChooseRoom(0);
        ASSERT_NE(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
        break;
    case Change::RestoreRoomFromBackup: {
        SampleRom backup = BuildDefaultSampleRom({});
        const int64_t block = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
        backup.PutBytes(block, CompressBlock(EncodeLevelData(Painted(loaded))));
        const fs::path backupPath = folder_->Path() / "Backup.sfc";
        ASSERT_TRUE(backup.WriteFile(backupPath));
        dialogs_->Answer = FileDialogChoice{QString::fromStdString(backupPath.string()), 0};
        Drive(Main()).Find<QAction>("mnuRestoreRoom")->trigger();
        ASSERT_EQ(State().Document.Room().Room.Level, Painted(loaded));
        break;
    }
    case Change::BackupPutBackAfterReload: {
        // The painted room backed up, the room read again from the file, the backup put back: as
        // the resized-room reload and the area screenshot do.
        State().Document.EditLevel([](LevelData& level) {
            level = Painted(level);
            return true;
        });
        bool checkUnsaved = State().Options.SaveWarning;
        RoomBackupTargets targets = OpenRoomBackupTargets(State(), checkUnsaved);
        RestoredRoomShown shown(Main(), State().Document);
        BackupRestoreRoom(State().Backup, RoomBackupStep::Backup, targets, &shown);
        ChooseRoom(0);
        ChooseRoom(1);
        ASSERT_EQ(State().Document.Room().Room.Level, loaded);
        BackupRestoreRoom(State().Backup, RoomBackupStep::Restore, targets, &shown);
        ASSERT_EQ(State().Document.Room().Room.Level, Painted(loaded));
        break;
    }
    }
    ExpectViewsShowTheRoom();
}

INSTANTIATE_TEST_SUITE_P(Changes, WholeRoomViewsTest,
                         testing::Values(WholeRow{"Load", Change::LoadAnotherRoom},
                                         WholeRow{"RestoreRoom", Change::RestoreRoomFromBackup},
                                         WholeRow{"BackupPutBack", Change::BackupPutBackAfterReload}),
                         [](const testing::TestParamInfo<WholeRow>& info) {
                             return std::string(info.param.Name);
                         });

} // namespace
