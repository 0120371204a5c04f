// A ROM named on the command line, started through the start routine: it opens its first room
// with the windows the settings keep, as a reopened ROM does, and the kept window set changes
// only when the user opens or closes a window.
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/start_routine.h"
#include "core/settings_files.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/settings_apply.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/system_input.h"

namespace {

constexpr int kLevelEditorItem = 0, kTileTableItem = 1, kTaskLogItem = 6;

class CommandLineWindowsTest : public SampleProgramTest {
  protected:
    // Settings with the level editor and the task log open, then the start with `rom` named (the
    // sample when empty).
    void StartWith(const std::filesystem::path& rom) {
        Prepare({}, "Sample.sfc");
        ProgramSettings stored;
        stored.RomPath = (folder_->Path() / "Last.sfc").string();
        stored.OpenWindows[kLevelEditorItem] = 1;
        stored.OpenWindows[kTaskLogItem] = 1;
        const SettingsSaveReport written = SaveSettingsFiles(stored);
        ASSERT_TRUE(written.ConfigWritten && written.SettingsWritten);
        State().Start.RomPath = rom.empty() ? romPath_.string() : rom.string();
        (void)::Main(*program_);
        main_ = &Windows().MainWindow();
        main_->HousekeepingTick().Stop();
    }
    // The window set the settings files hold after the program saved them.
    std::array<uint8_t, kSettingsOpenWindowCount> SavedWindowSet() {
        (void)SaveSettings(State(), Windows());
        ProgramSettings saved;
        (void)LoadSettingsFiles(saved);
        return saved.OpenWindows;
    }
    static std::array<uint8_t, kSettingsOpenWindowCount> Set(std::initializer_list<int> open) {
        std::array<uint8_t, kSettingsOpenWindowCount> set{};
        for (int item : open)
            set[static_cast<size_t>(item)] = 1;
        return set;
    }
};

TEST_F(CommandLineWindowsTest, TheRomOpensWithTheStoredWindows) {
    StartWith({});
    ASSERT_TRUE(State().Document.Room().HasRoom);
    EXPECT_TRUE(Windows().LevelEditorWindow().isVisible());
    EXPECT_TRUE(Windows().ManagedWindowAt(kTaskLogItem)->isVisible());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", kLevelEditorItem)->isChecked());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", kTileTableItem)->isChecked());
    EXPECT_EQ(SavedWindowSet(), Set({kLevelEditorItem, kTaskLogItem})) << "the housekeeping save keeps them";

    // The user closes the task log and opens the tile table: the set follows.
    Windows().ManagedWindowAt(kTaskLogItem)->close();
    Drive(Main()).Find<QAction>("mnuWindows", kTileTableItem)->trigger();
    EXPECT_EQ(SavedWindowSet(), Set({kLevelEditorItem, kTileTableItem}));
}

TEST_F(CommandLineWindowsTest, ARomThatDoesNotOpenLeavesTheStoredSetAlone) {
    StartWith("no such file.sfc");
    EXPECT_FALSE(State().Rom.IsOpen());
    EXPECT_EQ(SavedWindowSet(), Set({kLevelEditorItem, kTaskLogItem}));
}

// The start makes no more of the Level Editor than what shows: its information panel is matched
// against the system's fonts for its face only when a held ` first shows it.
TEST_F(CommandLineWindowsTest, TheTileInformationTakesItsFaceWhenFirstShown) {
    StartWith({});
    LevelEditor& editor = Windows().LevelEditorWindow();
    ASSERT_TRUE(editor.isVisible());
    std::vector<QLabel*> rows = editor.TileInfoCaption;
    rows.insert(rows.end(), editor.TileInfoValue.begin(), editor.TileInfoValue.end());
    ASSERT_FALSE(rows.empty());
    const auto rowsInFace = [&rows] {
        return std::ranges::count_if(
            rows, [](const QLabel* row) { return row->font().family() == "Franklin Gothic Medium"; });
    };
    EXPECT_EQ(rowsInFace(), 0) << "the hidden panel's face is not matched at the start";

    // The pointer over the tile in column 5, row 4 of the room, then ` held.
    ASSERT_TRUE(system_input::MovePointer(*editor.RoomLevel, QPoint(5 * 16 + 4, 4 * 16 + 4)));
    system_input::HoldKey(editor, Qt::Key_QuoteLeft, Qt::NoModifier, "`");
    EXPECT_TRUE(editor.TileInfoFrame->isVisible());
    EXPECT_EQ(rowsInFace(), std::ssize(rows));
    const int cell = 4 * State().Geometry.RoomWidthTiles + 5;
    EXPECT_EQ(editor.TileInfoValue[0]->text(), QString("= $%1").arg(cell, 4, 16, QChar('0')).toUpper());
    system_input::ReleaseKey(editor, Qt::Key_QuoteLeft, Qt::NoModifier, "`");
    EXPECT_TRUE(editor.TileInfoFrame->isHidden());
    EXPECT_EQ(rowsInFace(), std::ssize(rows)) << "kept for the next show";
}

} // namespace
