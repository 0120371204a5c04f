// On a laptop's screen every size of the level editor, chosen from its menu or typed as a custom
// size, leaves the window inside the screen's available area; on a small screen every other
// window is fitted to it as it shows.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "leveleditor/LevelEditor.h"
#include "leveleditor/LevelSizeForm1.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/test_screen.h"

namespace {

class WindowFitTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample();
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
    }
    void ChooseLevelSize(int item) {
        QMenu* view = Main().findChild<QMenu*>("mnuViewSettings");
        QMenu* sizes = Main().findChild<QMenu*>("mnuLevelSizeMenu");
        ASSERT_TRUE(view && sizes);
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainPreferences"), view, sizes},
                        Drive(Main()).Find<QAction>("mnuLevelSize", item));
    }
};

TEST_F(WindowFitTest, EveryLevelEditorSizeFitsTheLaptopScreen) {
    const TestScreenChange laptop(kLaptopScreenSize, kLaptopPanelHeight);
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                    Drive(Main()).Find<QAction>("mnuWindows", 0));
    LevelEditor& editor = Windows().LevelEditorWindow();
    ASSERT_TRUE(editor.isVisible());
    const QRect area = editor.screen()->availableGeometry();
    struct Case {
        const char* name;
        int item;
        const char* width = nullptr; // the custom size typed
        const char* height = nullptr;
    };
    const Case cases[] = {
        {"2x1", 0}, {"3x2", 1}, {"4x3", 2}, {"custom 9x9", 4, "9", "9"}, {"custom 5x1", 4, "5", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTimer poll;
        if (c.width) {
            // The size dialog answered from the keyboard once it is up.
            QObject::connect(&poll, &QTimer::timeout, [&c, &poll] {
                auto* dialog = qobject_cast<LevelSizeForm1*>(QApplication::activeModalWidget());
                if (!dialog) return;
                poll.stop();
                QTest::mouseClick(dialog->WidthText1, Qt::LeftButton);
                QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(dialog->focusWidget(), c.width);
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
                QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(dialog->focusWidget(), c.height);
                QTest::mouseClick(dialog->cmdOKCancel[0], Qt::LeftButton);
                if (dialog->isVisible()) dialog->reject();
            });
            poll.start(0);
        }
        ChooseLevelSize(c.item);
        ProcessEvents();
        EXPECT_TRUE(area.contains(editor.frameGeometry()))
            << "frame " << editor.frameGeometry().width() << "x" << editor.frameGeometry().height() << " at "
            << editor.frameGeometry().x() << "," << editor.frameGeometry().y();
        // The bars end where the window does: the room scrolls within it.
        EXPECT_EQ(editor.MapVScroll1->x() + editor.MapVScroll1->width(), editor.width());
        EXPECT_EQ(editor.MapHScroll1->y() + editor.MapHScroll1->height(), editor.height());
    }
}

// A screen smaller than some windows were drawn for: each window of the Windows menu and each
// special editor shows with its whole frame inside the available area.
TEST_F(WindowFitTest, EveryWindowFitsASmallScreen) {
    const TestScreenChange small(QSize(800, 600), kLaptopPanelHeight);
    const QRect area(0, kLaptopPanelHeight, 800, 600 - kLaptopPanelHeight);
    auto expectInside = [&area](QWidget& window, const std::string& what) {
        const QRect frame = window.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << what << ": frame " << frame.width() << "x" << frame.height()
                                          << " at " << frame.x() << "," << frame.y();
    };
    ForEachWindowsMenuWindow(Main(), Windows(), expectInside);
    ForEachSpecialEditor(Main(), expectInside);
}

} // namespace
