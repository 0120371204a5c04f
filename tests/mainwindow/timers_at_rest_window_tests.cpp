// Every timer of the program ticks for a user who sees its window: it rests while the window is
// closed or minimised and goes on when the window is shown again.
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "core/tick_source.h"
#include "graphics/PaletteEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "support/program_fixture.h"

namespace {

constexpr int kLevelEditorItem = 0;
constexpr int kPaletteEditorItem = 5;

using TimersAtRest = SampleProgramTest;

// Lets the windows' show, hide and state events be looked at.
void Settle() {
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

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
    const auto hideOthers = [&](QWidget& keep) {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window != &keep && window != &Main() && window->isVisible()) window->close();
    };
    const std::vector<TimerCase> cases = {
        {"Animated Palette", [&]() -> TickSource& { return Windows().PaletteEditorWindow().AnimateTimer; },
         [&]() -> QWidget& { return Windows().PaletteEditorWindow(); },
         [&] {
             Main().mnuWindows[kPaletteEditorItem]->trigger();
             QCheckBox* box = Windows().PaletteEditorWindow().AnimatedCheck;
             QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
             ASSERT_TRUE(box->isChecked());
         },
         [&] { Windows().PaletteEditorWindow().close(); },
         [&] { Main().mnuWindows[kPaletteEditorItem]->trigger(); }},
        {"BTS entry", [&]() -> TickSource& { return Editor().BTSTimer; },
         [&]() -> QWidget& { return Editor(); },
         [&] {
             Main().mnuWindows[kLevelEditorItem]->trigger();
             State().LevelView.BtsEntryTicks = 10000; // an entry under way counts down
             QTest::keyClick(&Editor(), Qt::Key_Shift);
         },
         [&] { Editor().close(); }, [&] { Main().mnuWindows[kLevelEditorItem]->trigger(); }},
        {"housekeeping (captions, settings, the ROM watch)",
         [&]() -> TickSource& { return Main().SystemTimer1; }, [&]() -> QWidget& { return Main(); },
         [&] {
             Main().DataCheckEnabled[0]->setChecked(true); // the watch reads the ROM every tick
             Main().SystemTimer1.Start();
         },
         [&] {
             hideOthers(Main());
             Main().showMinimized();
         },
         [&] { Main().showNormal(); }},
    };
    for (const TimerCase& timer : cases) {
        SCOPED_TRACE(timer.Name);
        timer.Arm();
        Settle();
        ASSERT_TRUE(timer.Ticks().IsArmed()) << "ticking while shown";
        if (&timer.Window() != &Main()) hideOthers(timer.Window());

        timer.Close();
        Settle();
        EXPECT_FALSE(timer.Ticks().IsArmed()) << "closed, it rests";
        const long long ticks = timer.Ticks().TicksRun();
        QTest::qWait(60);
        EXPECT_EQ(timer.Ticks().TicksRun(), ticks);
        timer.Reopen();
        Settle();
        EXPECT_TRUE(timer.Ticks().IsArmed()) << "shown again, it goes on";
        EXPECT_TRUE(QTest::qWaitFor([&] { return timer.Ticks().TicksRun() > ticks; }, 2000));

        timer.Window().showMinimized();
        Settle();
        EXPECT_FALSE(timer.Ticks().IsArmed()) << "minimised, it rests";
        timer.Window().showNormal();
        Settle();
        EXPECT_TRUE(timer.Ticks().IsArmed()) << "restored, it goes on";
        timer.Ticks().Stop();
    }
}

} // namespace
