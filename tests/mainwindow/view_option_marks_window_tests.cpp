// The options of the main window's check marks, set the ways the program sets them: the user's
// click on the menu item, the settings restore, and the room backup's restore. After each, the
// option and its mark agree and what the option governs follows the option.
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/AppState.h"
#include "document/level_view_model.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/RestoredRoomShown.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/settings_apply.h"
#include "menu_clicks.h"
#include "room/room_backup.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/room_edit.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kSaveRoomChanges = 9;

class ViewOptionMarks : public SampleProgramTest {
  protected:
    QMenu* Submenu(const char* name) { return Main().findChild<QMenu*>(name); }

    // The settings restore with one stored value changed.
    void RestoreSettings(const std::function<void(ProgramSettings&)>& change) {
        ProgramSettings stored = State().Preferences.Stored;
        change(stored);
        ApplySettings(stored, State(), Windows());
    }

    // The room backup and its restore, as the area screenshot and the resized-room reload run
    // them, with the option `on` when the backup was taken.
    void BackupAndRestoreRoom(bool on) {
        bool checkUnsaved = on;
        RoomBackupTargets targets = OpenRoomBackupTargets(State(), checkUnsaved);
        RestoredRoomShown shown(Main(), State().Document);
        BackupRestoreRoom(State().Backup, RoomBackupStep::Backup, targets, &shown);
        BackupRestoreRoom(State().Backup, RoomBackupStep::Restore, targets, &shown);
    }

    // Whether choosing another room with the room changed asks about its changes.
    bool RoomChoiceAsks() {
        EditOpenRoom(State());
        alerts_->Buttons = {{kSaveRoomChanges, AlertButton::No}};
        alerts_->Asked.clear();
        const int other = Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex() == 1 ? 0 : 1;
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), other, [this] { Main().MDBCombo_Click(); });
        return alerts_->Count(kSaveRoomChanges) > 0;
    }

    int ShownPlmMarkers() {
        int shown = 0;
        for (const QLabel* marker : Editor().PLMBox)
            shown += marker->isHidden() ? 0 : 1;
        return shown;
    }
};

struct OptionCase {
    std::string Name;
    std::function<QAction*()> Item;
    std::function<std::vector<QMenu*>()> Menus; // empty: its click is not made here
    std::function<bool(const ViewOptions&)> Option;
    std::function<void(bool on)> Restore;         // null: no restore path sets it
    std::function<std::optional<bool>()> Follows; // what the option governs: on or off
};

TEST_F(ViewOptionMarks, EachWayOfSettingAnOptionLeavesOptionAndMarkAgreeingAndIsFollowed) {
    OpenSample();
    ASSERT_GE(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), 2);
    // Two PLM markers in use at least, which the PLM layer shows or hides.
    for (int i = 0; i < 2; ++i) {
        QLabel* marker = Editor().PLMBox[static_cast<size_t>(i)];
        marker->setEnabled(true);
        marker->show();
    }
    const auto mode7 = [] { return std::optional<bool>(); }; // the sample has no Mode 7 room
    const std::vector<OptionCase> cases = {
        {"Layers: PLMs", [&] { return Drive(Main()).Find<QAction>("mnuLayers", kPlmsItem); },
         [&] {
             return std::vector<QMenu*>{Drive(Main()).Find<QMenu>("mnuMainPreferences"),
                                        Submenu("mnuViewSettings"), Submenu("mnuLayersMenu")};
         },
         [](const ViewOptions& o) { return o.Layers[kPlmsItem]; }, nullptr,
         [&] { return std::optional<bool>(ShownPlmMarkers() > 0); }},
        {"Show PLM / Enemy Boxes", [&] { return Drive(Main()).Find<QAction>("mnuShowEnemyPLMBox"); },
         [&] {
             return std::vector<QMenu*>{Drive(Main()).Find<QMenu>("mnuMainPreferences"),
                                        Submenu("mnuMarkerSettings")};
         },
         [](const ViewOptions& o) { return o.ShowEnemyPlmBox; },
         [&](bool on) {
             RestoreSettings(
                 [on](ProgramSettings& s) { s.ShowEnemyPLMBox = on ? kCheckMarkOn : kCheckMarkOff; });
         },
         [&] { return std::optional<bool>(Editor().PLMBox[0]->frameShape() == QFrame::Box); }},
        {"Always On Top", [&] { return Drive(Main()).Find<QAction>("mnuAlwaysOnTop"); },
         [&] { return std::vector<QMenu*>{Drive(Main()).Find<QMenu>("mnuMainPreferences")}; },
         [](const ViewOptions& o) { return o.AlwaysOnTop; },
         [&](bool on) {
             RestoreSettings([on](ProgramSettings& s) { s.AlwaysOnTop = on ? kCheckMarkOn : kCheckMarkOff; });
         },
         [&] { return std::optional<bool>(Main().windowFlags().testFlag(Qt::WindowStaysOnTopHint)); }},
        {"Enable Mode 7", [&] { return Drive(Main()).Find<QAction>("mnuEnableMode7"); },
         [&] {
             return std::vector<QMenu*>{Drive(Main()).Find<QMenu>("mnuMainPreferences"),
                                        Submenu("mnuViewSettings")};
         },
         [](const ViewOptions& o) { return o.EnableMode7; },
         [&](bool on) { RestoreSettings([on](ProgramSettings& s) { s.EnableMode7 = on ? 1 : 0; }); }, mode7},
        {"Check Updates", [&] { return Drive(Main()).Find<QAction>("mnuCheckUpdate"); },
         [] { return std::vector<QMenu*>{}; }, [](const ViewOptions& o) { return o.CheckUpdate; },
         [&](bool on) {
             RestoreSettings([on](ProgramSettings& s) { s.UpdatePrompt = on ? 0 : kUpdatePromptOff; });
         },
         [] { return std::optional<bool>(); }},
        {"Check Unsaved Changes", [&] { return Drive(Main()).Find<QAction>("mnuSaveWarning"); },
         [&] { return std::vector<QMenu*>{Drive(Main()).Find<QMenu>("mnuMainPreferences")}; },
         [](const ViewOptions& o) { return o.SaveWarning; },
         [&](bool on) { RestoreSettings([on](ProgramSettings& s) { s.SaveWarning = on ? 1 : 0; }); },
         [&] { return std::optional<bool>(RoomChoiceAsks()); }},
        {"Check Unsaved Changes after a room restore",
         [&] { return Drive(Main()).Find<QAction>("mnuSaveWarning"); }, [] { return std::vector<QMenu*>{}; },
         [](const ViewOptions& o) { return o.SaveWarning; }, [&](bool on) { BackupAndRestoreRoom(on); },
         [&] { return std::optional<bool>(RoomChoiceAsks()); }},
    };
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto agreeAndFollow = [&](bool expected, const char* way) {
            SCOPED_TRACE(way);
            EXPECT_EQ(c.Option(State().Options), expected);
            EXPECT_EQ(c.Item()->isChecked(), expected);
            const std::optional<bool> follows = c.Follows();
            if (follows) {
                EXPECT_EQ(*follows, expected);
            }
        };
        const bool before = c.Option(State().Options);
        ASSERT_EQ(c.Item()->isChecked(), before);
        const std::vector<QMenu*> menus = c.Menus();
        if (!menus.empty()) {
            ChooseFromMenus(Main(), menus, c.Item());
            agreeAndFollow(!before, "clicked");
            ChooseFromMenus(Main(), menus, c.Item());
            agreeAndFollow(before, "clicked again");
        }
        if (c.Restore) {
            // The settings restore runs a toggle that runs a command only to turn it on.
            const bool onOnly = c.Name == "Show PLM / Enemy Boxes" || c.Name == "Always On Top";
            if (onOnly) {
                ASSERT_FALSE(before);
            } else {
                c.Restore(false);
                agreeAndFollow(false, "restored off");
            }
            c.Restore(true);
            agreeAndFollow(true, "restored on");
            if (onOnly) ChooseFromMenus(Main(), menus, c.Item());
            c.Restore(before);
            agreeAndFollow(before, "restored as it was");
        }
    }
}

} // namespace
