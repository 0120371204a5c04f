/*
 * Opens, hides, closes and moves the main window's managed windows and checks that every record of
 * their state agrees. A window's index in the table is also its index for OpenWindows, for the
 * mnuWindows items and for LoadedManagedWindowAt, and each test compares two or more of these. A
 * window is loaded at its first opening and only hidden afterwards, so a test may fetch its
 * pointer once and keep using it. The last tests check the always-on-top flag, first on windows
 * already loaded, then at the moment each window is shown.
 */
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "core/managed_windows.h"
#include "core/window_service_rules.h"
#include "main_window_fixture.h"
#include "mainwindow/settings_apply.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/system_input.h"
#include "widgets/WindowServices.h"
#include "widgets/window_placement.h"

namespace {
// In index order: kCaptions[i] is compared whole with the title of window i, so the leading space
// counts.
const char* const kCaptions[] = {" Level Editor",   " Tile Table",     " Map Editor", " FX Editor",
                                 " Tileset Editor", " Palette Editor", " Task Log"};
}

using WindowManager = MainWindowTest;

namespace {
// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace

// Each row of the managed windows' table, chosen from the Windows menu with the mouse: its
// caption stands there once and opens that row's window alone, which carries the row's object
// name and title, is known by that title, and has its place kept in the row's settings slot.
TEST_F(WindowManager, EachTableRowIsTheWindowItsMenuItemOpens) {
    QMenuBar& bar = *Main().menuBar();
    QMenu& menu = *Drive(Main()).Find<QMenu>("mnuMainWindow");
    for (const ManagedWindowEntry& row : kManagedWindows) {
        SCOPED_TRACE(std::string(row.MenuCaption));
        QAction* item = nullptr;
        int shown = 0;
        for (QAction* action : menu.actions())
            if (action->text() == Text(row.MenuCaption)) {
                item = action;
                ++shown;
            }
        // Exactly one match also means that item is not null when its geometry is asked for below.
        ASSERT_EQ(shown, 1);
        // Windows opened for earlier rows stay open, so only those not visible before this click
        // count as opened by it.
        std::vector<QWidget*> visibleBefore;
        for (QWidget* window : LoadedForms())
            if (window->isVisible()) visibleBefore.push_back(window);

        ASSERT_TRUE(system_input::Click(bar, bar.actionGeometry(menu.menuAction()).center()));
        // The menu has to be open before one of its items can be clicked.
        ASSERT_TRUE(menu.isVisible());
        ASSERT_TRUE(system_input::Click(menu, menu.actionGeometry(item).center()));
        QApplication::processEvents();

        QWidget* window = Windows().LoadedManagedWindowAt(row.Index);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        for (QWidget* other : LoadedForms()) {
            if (other == window || !other->isVisible()) continue;
            EXPECT_NE(std::ranges::find(visibleBefore, other), visibleBefore.end())
                << other->objectName().toStdString() << " opened too";
        }
        EXPECT_EQ(window->objectName(), Text(row.ObjectName));
        EXPECT_EQ(window->windowTitle(), Text(row.Title));
        EXPECT_EQ(ProgramWindowFromTitle(row.Title), ProgramWindowOf(row.Index));
        EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", row.Index)->isChecked());

        // The step differs by row, (3, 2) for index 0 and (21, 14) for index 6, so windows that
        // started at one place end at different ones and a mixed-up slot shows.
        window->move(window->pos() + QPoint(3 * (row.Index + 1), 2 * (row.Index + 1)));
        EXPECT_EQ(CollectSettings(State(), Windows()).WindowPositions[row.Slot], StoredEdgesOf(*window));
    }
}

TEST_F(WindowManager, EachWindowsItemShowsItsWindowAndHidesItAgain) {
    for (int i = 0; i < kManagedWindowCount; ++i) {
        SCOPED_TRACE(kCaptions[i]);
        Main().OpenWindows(i, false);
        QWidget* window = Windows().LoadedManagedWindowAt(i);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), kCaptions[i]);
        EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", i)->isChecked());

        // The same call again, not forced, acts as a toggle and hides the window.
        Main().OpenWindows(i, false);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", i)->isChecked());
        // Hidden, never destroyed.
        EXPECT_EQ(Windows().LoadedManagedWindowAt(i), window);
    }
}

TEST_F(WindowManager, ForceOpenShowsACheckedWindowInsteadOfHidingIt) {
    Main().OpenWindows(1, false);
    // Without the force flag this second call would hide the window.
    Main().OpenWindows(1, true);
    EXPECT_TRUE(Windows().LoadedManagedWindowAt(1)->isVisible());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", 1)->isChecked());
}

TEST_F(WindowManager, ClosingAManagedWindowHidesItAndUnchecksItsItem) {
    Main().OpenWindows(0, false);
    QWidget* editor = Windows().LoadedManagedWindowAt(0);
    EXPECT_FALSE(editor->close()); // the close is refused: the window stays loaded
    // Qt itself hides a widget only when its close is accepted, so after a refused close the
    // hiding is the program's own work.
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", 0)->isChecked());
    EXPECT_EQ(Windows().LoadedManagedWindowAt(0), editor);
}

TEST_F(WindowManager, TheTaskLogKeepsBothOfItsItemsInStep) {
    Drive(Main()).Find<QAction>("mnuLog")->trigger();
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuLog")->isChecked());
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", 6)->isChecked());
    // Closed through the window rather than through either item, so both checks must follow the
    // window's state.
    Windows().LoadedManagedWindowAt(6)->close();
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuLog")->isChecked());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", 6)->isChecked());
}

TEST_F(WindowManager, IndexesWithoutAWindowDoNothing) {
    // 7 is the first index past the last window and -1 lies below the first; each is tried both as
    // a toggle and as a forced show.
    for (int index : {7, 8, -1}) {
        Main().OpenWindows(index, false);
        Main().OpenWindows(index, true);
    }
    // No window was made, not even the level editor: with no ROM open nothing has used it.
    for (int i = 0; i < kManagedWindowCount; ++i) {
        EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", i)->isChecked()) << i;
        EXPECT_EQ(Windows().LoadedManagedWindowAt(i), nullptr) << i;
    }
}

TEST_F(WindowManager, AWindowShownAgainStandsWhereItWas) {
    Main().OpenWindows(3, false);
    QWidget* fx = Windows().LoadedManagedWindowAt(3);
    fx->move(123, 77);
    // Read back rather than assumed to be (123, 77), since the window system may adjust a
    // requested position.
    const QPoint place = fx->pos();
    // The first of these two calls hides the window, the second shows it again.
    Main().OpenWindows(3, false);
    Main().OpenWindows(3, false);
    EXPECT_EQ(fx->pos(), place);
}

TEST_F(WindowManager, AlwaysOnTopReachesEveryLoadedWindowWhenOneIsShown) {
    // Window 4 is shown before the option is checked and window 5 after it, so the loop below
    // covers both orders.
    Main().OpenWindows(4, false);
    Drive(Main()).Find<QAction>("mnuAlwaysOnTop")->trigger();
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuAlwaysOnTop")->isChecked());
    Main().OpenWindows(5, false);
    for (QWidget* window : LoadedForms())
        EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            << window->objectName().toStdString();
    EXPECT_TRUE(Windows().LoadedManagedWindowAt(4)->isVisible()); // re-flagging kept it shown
}

namespace {
// The on-top flag each window carried at its first show, by object name.
class FlagsAtShow : public QObject {
  public:
    FlagsAtShow() { QApplication::instance()->installEventFilter(this); }
    // An application-wide filter sees the event before the widget does, so the flag is read as it
    // stands at the show. Only the first show under a name is kept: a later show with the flag set
    // cannot cover up a first one without it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            !onTop_.contains(watched->objectName()))
            onTop_[watched->objectName()] =
                static_cast<QWidget*>(watched)->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        // Returning true would swallow the event and keep it from the widget.
        return false;
    }
    std::map<QString, bool> onTop_;
};
} // namespace

// With "Always On Top" checked, every Windows-menu window opened from its menu item carries the
// flag already at its show: given after, the system frames the placed window anew, lower each time.
TEST_F(WindowManager, AlwaysOnTopWindowsCarryTheFlagAtTheirShow) {
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences")},
                    Drive(Main()).Find<QAction>("mnuAlwaysOnTop"));
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuAlwaysOnTop")->isChecked());
    // Made after the option is checked, so no show from before that is recorded.
    FlagsAtShow seen;
    for (const ManagedWindowEntry& row : kManagedWindows) {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", row.Index));
        const QString name = Text(row.ObjectName);
        // Checked first because operator[] would add a false entry for a missing name, and a
        // window never shown would read as one shown without the flag.
        ASSERT_TRUE(seen.onTop_.contains(name)) << row.ObjectName;
        EXPECT_TRUE(seen.onTop_[name]) << row.ObjectName << " got the flag after its show";
    }
}
