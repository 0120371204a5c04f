// Every timer of the program ticks for a user who sees its window: it rests while the window is
// closed or minimised, an input elsewhere does not wake it, and it goes on when the window is
// shown again.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/tick_source.h"
#include "core/window_service_rules.h"
#include "graphics/PaletteEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include <QMenu>

namespace {

constexpr int kLevelEditorItem = 0;
constexpr int kPaletteEditorItem = 5;
constexpr int kSaveTicks = 300; // the housekeeping tick saves the settings this often

class TimersAtRest : public SampleProgramTest {
  protected:
    void OpenWindow(int item) {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", item));
    }
    // Closes every window but the main one through its close button's path.
    void CloseOtherWindows() {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &Main() && window->isVisible()) window->close();
    }
    // Housekeeping: every window closed or minimised, then the main window shown again.
    void HideEveryWindow() {
        CloseOtherWindows();
        Main().showMinimized();
    }
    void ClickBox(QCheckBox* box) {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        ASSERT_TRUE(box->isChecked()) << box->objectName().toStdString();
    }
};

struct TimerCase {
    std::string Name;
    std::function<TickSource&()> Ticks;
    std::function<QWidget&()> Window;
    std::function<void()> Arm; // shows the window and gives the timer something to tick for
    std::function<void()> Close;
    std::function<void()> Reopen;
};

TEST_F(TimersAtRest, EachTimerRestsWhileItsWindowIsClosedOrMinimisedAndGoesOnWhenShown) {
    OpenSample();
    Main().HousekeepingTick().Advance(2 * kSaveTicks); // the open's status captions run out
    const auto palette = [&]() -> PaletteEditor& { return Windows().PaletteEditorWindow(); };
    const std::vector<TimerCase> cases = {
        {"Animated Palette", [&]() -> TickSource& { return palette().AnimateTimer; },
         [&]() -> QWidget& { return palette(); },
         [&] {
             OpenWindow(kPaletteEditorItem);
             ClickBox(palette().AnimatedCheck);
         },
         [&] { palette().close(); }, [&] { OpenWindow(kPaletteEditorItem); }},
        {"BTS entry", [&]() -> TickSource& { return Editor().BTSTimer; },
         [&]() -> QWidget& { return Editor(); },
         [&] {
             OpenWindow(kLevelEditorItem);
             State().LevelView.BtsEntryTicks = 10000; // an entry under way counts down
             QTest::keyClick(&Editor(), Qt::Key_Shift);
         },
         [&] { Editor().close(); }, [&] { OpenWindow(kLevelEditorItem); }},
        {"housekeeping with the Data Watcher on", [&]() -> TickSource& { return Main().HousekeepingTick(); },
         [&]() -> QWidget& { return Main(); },
         [&] {
             Drive(Main())
                 .Find<QCheckBox>("DataCheckEnabled", 0)
                 ->setChecked(true); // the watch reads the ROM every tick
             Main().HousekeepingTick().Start();
         },
         [&] { HideEveryWindow(); }, [&] { Main().showNormal(); }},
        {"housekeeping waiting for a status caption's restore",
         [&]() -> TickSource& { return Main().HousekeepingTick(); }, [&]() -> QWidget& { return Main(); },
         [&] {
             Drive(Main()).Find<QCheckBox>("DataCheckEnabled", 0)->setChecked(false);
             OpenWindow(kLevelEditorItem);
             Editor().setWindowTitle(Editor().windowTitle() + "  Level Data Saved");
             Main().HousekeepingTick().Advance(1); // the tick sees the status and starts its count
             State().WindowServices.LevelCaption.Age = 0;
             Main().HousekeepingTick().Start();
             // After a quiet second it rests until the restore is due.
             ASSERT_TRUE(QTest::qWaitFor([&] { return Main().HousekeepingTick().IsResting(); }, 20000));
         },
         [&] { HideEveryWindow(); }, [&] { Main().showNormal(); }},
    };
    for (const TimerCase& timer : cases) {
        SCOPED_TRACE(timer.Name);
        timer.Arm();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(timer.Ticks().IsArmed()) << "ticking while shown";

        timer.Close();
        EXPECT_FALSE(timer.Ticks().IsArmed()) << "closed, it rests";
        const long long ticks = timer.Ticks().TicksRun();
        QTest::keyClick(&Main(), Qt::Key_Shift); // an input elsewhere
        QTest::qWait(100);
        EXPECT_EQ(timer.Ticks().TicksRun(), ticks) << "no tick while closed";
        EXPECT_FALSE(timer.Ticks().IsArmed()) << "an input elsewhere does not wake it";

        timer.Reopen();
        EXPECT_TRUE(timer.Ticks().IsArmed()) << "shown again, it goes on";
        EXPECT_TRUE(QTest::qWaitFor([&] { return timer.Ticks().TicksRun() > ticks; }, 5000));

        timer.Window().showMinimized();
        EXPECT_FALSE(timer.Ticks().IsArmed()) << "minimised, it rests";
        timer.Window().showNormal();
        EXPECT_TRUE(timer.Ticks().IsArmed()) << "restored, it goes on";
        timer.Ticks().Stop();
    }
}

} // namespace
