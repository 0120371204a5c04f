#include <QAction>
#include <QTimer>

#include "main_window_fixture.h"
#include "menu_clicks.h"

// The program started the way the executable starts it, driven through its menu bar.
using WindowsMenu = MainWindowTest;

// Every window of the menu: the level editor, the tile table, the map editor, the FX editor, the
// tileset editor, the palette editor and the task log.
const int kBuiltWindows[] = {0, 1, 2, 3, 4, 5, 6};

TEST_F(WindowsMenu, ClickingEachItemShowsItsWindowAndClickingAgainHidesIt) {
    for (const int i : kBuiltWindows) {
        QAction* item = Main().mnuWindows[i];
        SCOPED_TRACE(item->text().toStdString());
        ChooseFromMenus(Main(), {Main().mnuMainWindow}, item);
        QWidget* window = Windows().LoadedManagedWindowAt(i);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(item->isChecked());
    }
    for (const int i : kBuiltWindows) {
        ChooseFromMenus(Main(), {Main().mnuMainWindow}, Main().mnuWindows[i]);
        EXPECT_FALSE(Windows().LoadedManagedWindowAt(i)->isVisible()) << i;
        EXPECT_FALSE(Main().mnuWindows[i]->isChecked()) << i;
    }
}

TEST(ProgramRun, TheEventLoopEndsWhenTheMainWindowHasClosed) {
    TestApplication();
    Program program;
    QTimer::singleShot(0, [&program] { program.Windows.MainWindow().close(); });
    EXPECT_EQ(RunProgram(program), 0);
    EXPECT_EQ(program.State.Settings.SavesRequested, 1);
    EXPECT_FALSE(program.Windows.MainWindow().isVisible());
}
