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

// The level editor, the tile table, the map editor, the tileset editor, the palette editor and
// the task log; the FX editor is not built yet.
const int kBuiltWindows[] = {0, 1, 2, 4, 5, 6};
const int kUnbuiltWindows[] = {3};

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

TEST_F(WindowsMenu, TheItemsOfEditorsStillToComeAreDisabledAndOpenNothing) {
    for (const int i : kUnbuiltWindows) {
        QAction* item = Main().mnuWindows[i];
        SCOPED_TRACE(item->text().toStdString());
        EXPECT_FALSE(item->isEnabled());
        QMenuBar* bar = Main().menuBar();
        Click(bar, bar->actionGeometry(Main().mnuMainWindow->menuAction()).center());
        Click(Main().mnuMainWindow, Main().mnuMainWindow->actionGeometry(item).center());
        Main().mnuMainWindow->hide();
        QWidget* window = Windows().LoadedManagedWindowAt(i);
        EXPECT_TRUE(window == nullptr || !window->isVisible());
        EXPECT_FALSE(item->isChecked());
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
