// Windows opened from the menus land with their whole frame, title bar included, inside the
// screen's available area, from places that would leave a title bar above or beside it.
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <cstdlib>
#include <string>

#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "widgets/window_placement.h"

namespace {

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

class WindowPlacementTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample();
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

// A place the level editor was left at (by a screen that is gone, or a frame drawn later than
// the window was placed): the Windows menu shows it with its frame on the screen.
TEST_F(WindowPlacementTest, TheLevelEditorFromTheWindowsMenuComesOnTheScreen) {
    LevelEditor& editor = Editor();
    const struct {
        const char* Name;
        QPoint Client;
    } cases[] = {
        {"its title bar above the screen", {300, 0}},
        {"left of the screen", {-400, 200}},
        {"past the bottom right corner", {Area().right() - 100, Area().bottom() - 50}},
    };
    for (const auto& c : cases) {
        if (editor.isVisible()) editor.close();
        ASSERT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", 0)->isChecked()) << c.Name;
        editor.setGeometry(QRect(c.Client, editor.size()));
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        ASSERT_TRUE(editor.isVisible()) << c.Name;
        EXPECT_TRUE(Area().contains(editor.frameGeometry()))
            << c.Name << ": " << Text(editor.frameGeometry());
    }
}

// The level editor never placed (a ROM opened from the menu with no settings) opens from the
// Windows menu to the right of the main window; where the screen leaves no room there it comes
// back over the main window, below its menu bar, so that the menus stay in reach. The ROM file is
// untouched.
TEST_F(WindowPlacementTest, TheLevelEditorWithNoPlaceOpensClearOfTheMainWindowsMenuBar) {
    const QSize main = Main().frameGeometry().size();
    const struct {
        const char* Name;
        QPoint MainFrame;
    } cases[] = {
        {"main window at the left edge", {Area().left(), Area().top() + 40}},
        {"main window at the right edge", {Area().right() + 1 - main.width(), Area().top() + 40}},
        {"main window in the top right corner", {Area().right() + 1 - main.width(), Area().top()}},
        {"main window past the middle", {Area().center().x(), Area().top() + 100}},
    };
    for (const auto& c : cases) {
        // A new program each time: its level editor has never been placed.
        MakeProgram();
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom) << c.Name;
        LevelEditor& editor = Editor();
        ASSERT_FALSE(editor.isVisible()) << c.Name;
        ASSERT_FALSE(WindowHasPlace(editor)) << c.Name;
        Main().move(c.MainFrame);
        const std::vector<uint8_t> before = ReadFile(romPath_);

        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        ASSERT_TRUE(editor.isVisible()) << c.Name;
        const QRect frame = editor.frameGeometry();
        const QRect owner = Main().frameGeometry();
        const QMenuBar* bar = Main().menuBar();
        const QRect barOnScreen(bar->mapToGlobal(QPoint(0, 0)), bar->size());
        EXPECT_TRUE(Area().contains(frame)) << c.Name << ": " << Text(frame);
        EXPECT_FALSE(frame.intersects(barOnScreen))
            << c.Name << ": " << Text(frame) << " over the menu bar " << Text(barOnScreen);
        if (owner.right() + frame.width() <= Area().right()) {
            EXPECT_EQ(frame.left(), owner.right() + 1) << c.Name;
            EXPECT_EQ(frame.top(), owner.top()) << c.Name;
        }
        EXPECT_EQ(ReadFile(romPath_), before) << c.Name;
    }
}

// The background editor is centred on the main window: with the main window at an edge of the
// screen it comes as near to that as keeps it on the screen.
TEST_F(WindowPlacementTest, TheBackgroundEditorCentredOnTheMainWindowStaysOnTheScreen) {
    const QSize main = Main().frameGeometry().size();
    const struct {
        const char* Name;
        QPoint MainFrame;
    } cases[] = {
        {"main window at the left edge", Area().topLeft()},
        {"main window at the right edge", {Area().right() + 1 - main.width(), Area().top() + 40}},
        {"main window at the bottom", {Area().left() + 500, Area().bottom() + 1 - main.height()}},
    };
    for (const auto& c : cases) {
        Main().move(c.MainFrame);
        ChooseFromMenus(
            Main(),
            {Drive(Main()).Find<QMenu>("mnuMainWindow"), Drive(Main()).Find<QMenu>("mnuSpecialEditors")},
            Drive(Main()).Find<QAction>("mnuBackgroundEditor"));
        QWidget* editor = Windows().OpenSpecialEditor("BGEditor");
        ASSERT_NE(editor, nullptr) << c.Name;
        ASSERT_TRUE(editor->isVisible()) << c.Name;
        const QRect frame = editor->frameGeometry();
        EXPECT_TRUE(Area().contains(frame)) << c.Name << ": " << Text(frame);
        // Centred on the main window where the screen leaves room on both sides.
        const QRect owner = Main().frameGeometry();
        if (owner.center().x() - frame.width() / 2 > Area().left() &&
            owner.center().x() + frame.width() / 2 < Area().right()) {
            EXPECT_LE(std::abs(frame.center().x() - owner.center().x()), 1) << c.Name;
        }
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace
