// Every timer of the program ticks for a user who sees its window: it rests while the window is
// closed or minimised, an input elsewhere does not wake it, and it goes on when the window is
// shown again.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QTest>
#include <functional>
#include <qpa/qwindowsysteminterface.h>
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
#include "support/system_input.h"
#include <QMenu>

namespace {

constexpr int kLevelEditorItem = 0;
constexpr int kPaletteEditorItem = 5;
constexpr int kSaveTicks = 300; // the housekeeping tick saves the settings this often
constexpr int kQuietTicks = 60; // a second of ticks: the tick rests after that long without input
constexpr int kFewTicks = 8;    // the ticks an input and the end of its quiet second run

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
    // The window system moves the keyboard to `window` (none: to another program).
    static void Activate(QWidget* window) {
        QWindowSystemInterface::handleWindowActivated(window ? window->windowHandle() : nullptr);
        QWindowSystemInterface::flushWindowSystemEvents();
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

struct KeysCase {
    std::string Name;
    std::function<void()> Keys; // the user's keys, as far as the program gets them
    bool ChoosesRoom = false;
};

// After the user's keys the housekeeping tick comes to rest after its quiet second, with a few
// ticks only, and stays at rest, whatever became of the keys' releases: a key held down gives it
// nothing to do.
TEST_F(TimersAtRest, TheHousekeepingTickRestsAQuietSecondAfterKeysWhereverTheirReleasesWent) {
    using namespace system_input;
    OpenSample();
    OpenWindow(kLevelEditorItem);
    Main().HousekeepingTick().Advance(2 * kSaveTicks); // the open's status captions run out
    Activate(&Main());
    QComboBox& rooms = *Drive(Main()).Find<QComboBox>("MDBCombo");
    ASSERT_TRUE(Click(rooms)) << "the room list opens";
    PressKey(Main(), Qt::Key_Escape); // and closes, keeping the keyboard
    ASSERT_TRUE(rooms.hasFocus());
    const auto room = [&] { return State().Document.Room().Room.Choice.Room; };
    const int64_t firstRoom = room();
    const std::vector<KeysCase> cases = {
        {"a room chosen by Down in the room list", [&] { PressKey(Main(), Qt::Key_Down); }, true},
        {"a room chosen by Up, whose release never came", [&] { HoldKey(Main(), Qt::Key_Up); }, true},
        {"Alt let go while the window manager held the keyboard", [&] { HoldKey(Main(), Qt::Key_Alt); }},
        {"Shift held as another program took the keyboard, let go there",
         [&] {
             HoldKey(Main(), Qt::Key_Shift);
             Activate(nullptr);
             Activate(&Main());
         }},
        {"a key let go in another window of the program",
         [&] {
             HoldKey(Main(), Qt::Key_K, Qt::NoModifier, "k");
             Activate(&Editor());
             ReleaseKey(Editor(), Qt::Key_K, Qt::NoModifier, "k");
             Activate(&Main());
         }},
        {"a key held as a modal question came, let go on the window it blocks",
         [&] {
             HoldKey(Main(), Qt::Key_Control);
             QDialog question(&Main());
             question.setModal(true);
             question.show();
             ReleaseKey(Main(), Qt::Key_Control);
             question.close();
             Activate(&Main());
         }},
    };
    TickSource& tick = Main().HousekeepingTick();
    // At rest until the next input: no timer armed, not even for the end of a quiet second.
    const auto atRest = [&] { return Main().HousekeepingAtRest() && !tick.IsArmed(); };
    tick.Start();
    for (const KeysCase& keys : cases) {
        SCOPED_TRACE(keys.Name);
        ASSERT_TRUE(QTest::qWaitFor(atRest, 20000)) << "at rest before the keys";
        const int64_t roomBefore = room();
        keys.Keys();
        const long long woken = tick.TicksRun();
        // The quiet second is waited out in one rest, not ticked through. A loaded machine runs
        // the ticks late: the test counts them rather than the time.
        if (!QTest::qWaitFor([&] { return atRest() || tick.TicksRun() > woken + kQuietTicks; }, 20000))
            ADD_FAILURE() << "the tick neither rested nor ran on";
        EXPECT_TRUE(atRest()) << "rests after its quiet second";
        EXPECT_LE(tick.TicksRun(), woken + kFewTicks) << "ticks run after the keys";
        const long long rested = tick.TicksRun();
        QTest::qWait(200);
        EXPECT_EQ(tick.TicksRun(), rested) << "stays at rest";
        EXPECT_EQ(room() != roomBefore, keys.ChoosesRoom) << "the room changes by the keys alone";
    }
    EXPECT_EQ(room(), firstRoom) << "Down and Up came back to the first room";
    tick.Stop();
}

} // namespace
