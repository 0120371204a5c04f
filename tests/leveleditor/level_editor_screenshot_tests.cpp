// Pictures of the level editor on a sample room, for a person to look at: kept in the folder
// VORNA_SHOTS_DIR names (run under a virtual display or offscreen), else in a temporary one.
#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <cstdlib>
#include <filesystem>

#include "document/AppState.h"
#include "level_view_fixture.h"
#include "support/main_window_driver.h"
#include "support/sample_rom_rooms.h"

namespace {

using LevelEditorPictures = LevelViewTest;

TEST_F(LevelEditorPictures, SampleRoomAt16And32Pixels) {
    const TempFolder scratch;
    const char* named = std::getenv("VORNA_SHOTS_DIR");
    const std::filesystem::path folder = named && *named ? std::filesystem::path(named) : scratch.Path();
    std::filesystem::create_directories(folder);
    ShowRoom(kSampleRoom3x2Pc, 16);
    Drive(Main()).Find<QAction>("mnuWindows", 0)->trigger();
    LevelEditor& editor = Editor();
    // The cursor box on the door tile, the information panel beside it.
    const int door = 13 * 48 + 1;
    State().Document.SetCursorTile(door);
    State().Document.SetSelection(TileBox{1, 13, 1, 1});
    editor.FillTileInfoFrame();
    editor.MoveTileInfoFrame();
    editor.TileInfoFrame->show();
    editor.TileInfoFrame->raise();
    ProcessEvents();
    const std::filesystem::path at16 = folder / "level-editor-16px.png";
    ASSERT_TRUE(editor.grab().save(QString::fromStdString(at16.string())));

    Drive(Main()).Find<QAction>("mnuLevelTileSize", 2)->trigger();
    editor.MapVScroll1->setValue(editor.MapVScroll1->maximum());
    editor.TileInfoFrame->hide();
    ProcessEvents();
    const std::filesystem::path at32 = folder / "level-editor-32px.png";
    ASSERT_TRUE(editor.grab().save(QString::fromStdString(at32.string())));
    EXPECT_EQ(QPixmap(QString::fromStdString(at32.string())).size(), editor.size());
}

} // namespace
