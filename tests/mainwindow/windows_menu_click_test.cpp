#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>

#include "main_window_fixture.h"

namespace {
void Click(QWidget* widget, QPoint at) {
    const QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

// Opens the Windows menu from the menu bar as a user does and chooses `item` in it.
void ChooseFromWindowsMenu(Vorna& main, QAction* item) {
    QMenuBar* bar = main.menuBar();
    Click(bar, bar->actionGeometry(main.mnuMainWindow->menuAction()).center());
    ASSERT_TRUE(main.mnuMainWindow->isVisible()) << "the Windows menu did not open";
    Click(main.mnuMainWindow, main.mnuMainWindow->actionGeometry(item).center());
    EXPECT_FALSE(main.mnuMainWindow->isVisible());
}
} // namespace

// The program started the way the executable starts it, driven through its menu bar.
using WindowsMenu = MainWindowTest;

// Every window of the menu: the level editor, the tile table, the map editor, the FX editor, the
// tileset editor, the palette editor and the task log.
const int kBuiltWindows[] = {0, 1, 2, 3, 4, 5, 6};

TEST_F(WindowsMenu, ClickingEachItemShowsItsWindowAndClickingAgainHidesIt) {
    for (const int i : kBuiltWindows) {
        QAction* item = Main().mnuWindows[i];
        SCOPED_TRACE(item->text().toStdString());
        ChooseFromWindowsMenu(Main(), item);
        QWidget* window = Windows().LoadedManagedWindowAt(i);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(item->isChecked());
    }
    for (const int i : kBuiltWindows) {
        ChooseFromWindowsMenu(Main(), Main().mnuWindows[i]);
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
