#include <QAction>

#include "main_window_fixture.h"

namespace {
const char* const kCaptions[] = {" Level Editor",   " Tile Table",     " Map Editor", " FX Editor",
                                 " Tileset Editor", " Palette Editor", " Task Log"};
}

using WindowManager = MainWindowTest;

TEST_F(WindowManager, EachWindowsItemShowsItsWindowAndHidesItAgain) {
    for (int i = 0; i < WindowRegistry::kManagedWindowCount; ++i) {
        SCOPED_TRACE(kCaptions[i]);
        Main().OpenWindows(i, false);
        QWidget* window = Windows().LoadedManagedWindowAt(i);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), kCaptions[i]);
        EXPECT_TRUE(Main().mnuWindows[i]->isChecked());

        Main().OpenWindows(i, false);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(Main().mnuWindows[i]->isChecked());
        // Hidden, never destroyed.
        EXPECT_EQ(Windows().LoadedManagedWindowAt(i), window);
    }
}

TEST_F(WindowManager, ForceOpenShowsACheckedWindowInsteadOfHidingIt) {
    Main().OpenWindows(1, false);
    Main().OpenWindows(1, true);
    EXPECT_TRUE(Windows().LoadedManagedWindowAt(1)->isVisible());
    EXPECT_TRUE(Main().mnuWindows[1]->isChecked());
}

TEST_F(WindowManager, ClosingAManagedWindowHidesItAndUnchecksItsItem) {
    Main().OpenWindows(0, false);
    QWidget* editor = Windows().LoadedManagedWindowAt(0);
    EXPECT_FALSE(editor->close()); // the close is refused: the window stays loaded
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(Main().mnuWindows[0]->isChecked());
    EXPECT_EQ(Windows().LoadedManagedWindowAt(0), editor);
}

TEST_F(WindowManager, TheTaskLogKeepsBothOfItsItemsInStep) {
    Main().mnuLog->trigger();
    EXPECT_TRUE(Main().mnuLog->isChecked());
    EXPECT_TRUE(Main().mnuWindows[6]->isChecked());
    Windows().LoadedManagedWindowAt(6)->close();
    EXPECT_FALSE(Main().mnuLog->isChecked());
    EXPECT_FALSE(Main().mnuWindows[6]->isChecked());
}

TEST_F(WindowManager, IndexesWithoutAWindowDoNothing) {
    for (int index : {7, 8, -1}) {
        Main().OpenWindows(index, false);
        Main().OpenWindows(index, true);
    }
    for (int i = 0; i < WindowRegistry::kManagedWindowCount; ++i) {
        EXPECT_FALSE(Main().mnuWindows[i]->isChecked()) << i;
        // The level editor exists from the main window's load; no other window was created.
        if (i != 0) {
            EXPECT_EQ(Windows().LoadedManagedWindowAt(i), nullptr) << i;
        }
    }
    EXPECT_FALSE(Windows().LoadedManagedWindowAt(0)->isVisible());
}

TEST_F(WindowManager, AWindowShownAgainStandsWhereItWas) {
    Main().OpenWindows(3, false);
    QWidget* fx = Windows().LoadedManagedWindowAt(3);
    fx->move(123, 77);
    const QPoint place = fx->pos();
    Main().OpenWindows(3, false);
    Main().OpenWindows(3, false);
    EXPECT_EQ(fx->pos(), place);
}

TEST_F(WindowManager, AlwaysOnTopReachesEveryLoadedWindowWhenOneIsShown) {
    Main().OpenWindows(4, false);
    Main().mnuAlwaysOnTop->trigger();
    ASSERT_TRUE(Main().mnuAlwaysOnTop->isChecked());
    Main().OpenWindows(5, false);
    for (QWidget* window : Windows().LoadedWindows())
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            << window->objectName().toStdString();
    EXPECT_TRUE(Windows().LoadedManagedWindowAt(4)->isVisible()); // re-flagging kept it shown
}
