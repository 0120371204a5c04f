#include <QAction>
#include <QTimer>

#include "app/start_routine.h"
#include "main_window_fixture.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/temp_folder.h"
#include <QMenu>

// The program started the way the executable starts it, driven through its menu bar.
using WindowsMenu = MainWindowTest;

// Every window of the menu: the level editor, the tile table, the map editor, the FX editor, the
// tileset editor, the palette editor and the task log.
const int kBuiltWindows[] = {0, 1, 2, 3, 4, 5, 6};

TEST_F(WindowsMenu, ClickingEachItemShowsItsWindowAndClickingAgainHidesIt) {
    for (const int i : kBuiltWindows) {
        QAction* item = Drive(Main()).Find<QAction>("mnuWindows", i);
        SCOPED_TRACE(item->text().toStdString());
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")}, item);
        QWidget* window = Windows().LoadedManagedWindowAt(i);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(item->isChecked());
    }
    for (const int i : kBuiltWindows) {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", i));
        EXPECT_FALSE(Windows().LoadedManagedWindowAt(i)->isVisible()) << i;
        EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", i)->isChecked()) << i;
    }
}

TEST(ProgramRun, TheEventLoopEndsWhenTheMainWindowHasClosed) {
    TestApplication();
    TempAppFolder app;
    Program program;
    // The user closes the main window once the start has shown it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&program, &closer] {
        if (!program.Windows.MainWindowLoaded() || !program.Windows.MainWindow().isVisible()) return;
        closer.stop();
        program.Windows.MainWindow().close();
    });
    closer.start(0);
    EXPECT_EQ(RunStartRoutine(program), 0);
    EXPECT_EQ(program.State.Settings.SavesRequested, 1);
    EXPECT_FALSE(program.Windows.MainWindow().isVisible());
}
