/*
 * Calls the main window's periodic tick by hand, a known number of times, so the results do not
 * hang on real time. The tests put counters, flags or pressed keys into the shared state, call
 * Advance(), then read the state or the widgets' positions back. The last two tests look at the
 * timers themselves: their intervals, and whether they run.
 */
#include <QTimer>
#include <QWidget>

#include "core/key_state.h"

#include "main_window_fixture.h"
#include "support/main_window_driver.h"

using HousekeepingTick = MainWindowTest;

TEST_F(HousekeepingTick, SavesTheSettingsEvery300Ticks) {
    // 900 ticks hold three full rounds of 300, so a save that came only once, or on every tick,
    // would show in the count.
    for (int tick = 1; tick <= 900; ++tick)
        Main().HousekeepingTick().Advance();
    EXPECT_EQ(State().Housekeeping.TimerTickCount, 900);
    EXPECT_EQ(State().Settings.SavesRequested, 3); // at 300, 600 and 900
}

TEST_F(HousekeepingTick, TheCountWrapsFrom32767ToOne) {
    // Starting at 32765 puts the wrap inside four ticks: 32766, 32767, then 1 and 2. Zero is
    // skipped.
    State().Housekeeping.TimerTickCount = 32765;
    std::vector<int32_t> seen;
    for (int tick = 0; tick < 4; ++tick) {
        Main().HousekeepingTick().Advance();
        seen.push_back(State().Housekeeping.TimerTickCount);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{32766, 32767, 1, 2}));
}

TEST_F(HousekeepingTick, DoesNothingWhileLoading) {
    State().IsLoading = true;
    // One tick short of a save, with one tick of click delay left: if the tick did run, this
    // single call would change the count, ask for a save and clear the flag.
    State().Housekeeping.TimerTickCount = 299;
    State().Housekeeping.DialogClickDelay = 1;
    State().Housekeeping.IgnoreNextClick = true;
    Main().HousekeepingTick().Advance();
    EXPECT_EQ(State().Housekeeping.TimerTickCount, 299);
    EXPECT_EQ(State().Settings.SavesRequested, 0);
    EXPECT_TRUE(State().Housekeeping.IgnoreNextClick);
}

TEST_F(HousekeepingTick, IgnoreNextClickClearsAfterTheDialogDelay) {
    State().Housekeeping.IgnoreNextClick = true;
    State().Housekeeping.DialogClickDelay = kDialogClickDelayTicks;
    // Counting from 1 makes one tick fewer than the delay, so the flag must still be set here and
    // fall on the very next tick.
    for (int tick = 1; tick < kDialogClickDelayTicks; ++tick)
        Main().HousekeepingTick().Advance();
    EXPECT_TRUE(State().Housekeeping.IgnoreNextClick);
    Main().HousekeepingTick().Advance();
    EXPECT_FALSE(State().Housekeeping.IgnoreNextClick);
}

TEST_F(HousekeepingTick, CountsDownTheEditorTicks) {
    State().Housekeeping.SaveGraceTicks = 100;
    // Reaches 0 on the first of three ticks; the other two show that it stays there and does not
    // go negative.
    State().Housekeeping.ArrowFlipTicks = 1;
    for (int tick = 0; tick < 3; ++tick)
        Main().HousekeepingTick().Advance();
    EXPECT_EQ(State().Housekeeping.SaveGraceTicks, 97);
    EXPECT_EQ(State().Housekeeping.ArrowFlipTicks, 0);
}

TEST_F(HousekeepingTick, SlidesTheBlockTypeGridWhenItExists) {
    QWidget& grid = *Drive(Main()).Find<QWidget>("PatternGridFrame");
    // From -109 to 71 is 180 pixels, covered within three ticks; y stays 5 because the slide is
    // sideways only.
    grid.move(-109, 5);
    State().Housekeeping.TypeGridSliding = true;
    State().Housekeeping.TypeGridTarget = 71;
    for (int tick = 0; tick < 3; ++tick)
        Main().HousekeepingTick().Advance();
    EXPECT_EQ(grid.pos(), QPoint(71, 5));
    EXPECT_FALSE(State().Housekeeping.TypeGridSliding);
}

TEST_F(HousekeepingTick, ShiftEscGathersEveryWindowAt250Twips) {
    // The level editor shown and closed: made, and hidden.
    Main().OpenWindows(0, false);
    Windows().LoadedManagedWindowAt(0)->close();
    Main().OpenWindows(1, false);
    QWidget* table = Windows().LoadedManagedWindowAt(1);
    table->move(900, 700);
    Main().move(600, 400);
    State().Keys.KeyPressed(vk::Escape);
    Main().HousekeepingTick().Advance();
    EXPECT_EQ(table->pos(), QPoint(900, 700)); // Esc alone does nothing
    State().Keys.KeyPressed(vk::Shift);
    Main().HousekeepingTick().Advance();
    // 250 twips at 15 to the pixel are 16.67, rounded to 17.
    EXPECT_EQ(table->pos(), QPoint(17, 17));
    EXPECT_EQ(Main().pos(), QPoint(17, 17));
    // Hidden windows come along too: shown, their frames are there.
    QWidget* hidden = Windows().LoadedManagedWindowAt(0);
    ASSERT_FALSE(hidden->isVisible());
    hidden->show();
    EXPECT_EQ(hidden->frameGeometry().topLeft(), QPoint(17, 17));
}

TEST_F(HousekeepingTick, TheTimerTicksEvery16Milliseconds) {
    EXPECT_EQ(TickSource::kTickIntervalMs, 16);
    Program program;
    Vorna& main = StartProgram(program);
    EXPECT_TRUE(main.HousekeepingTick().IsRunning());
}

TEST_F(HousekeepingTick, ScrollPausesLast10MsFirstAnd15MsAfterwards) {
    EXPECT_EQ(Drive(Main()).Find<QTimer>("ScrollTimer1")->interval(), 10);
    EXPECT_FALSE(Drive(Main()).Find<QTimer>("ScrollTimer1")->isActive());
    // Started here because the timer was idle before: only then does finding it idle after the
    // handler show that the handler stopped it.
    Drive(Main()).Find<QTimer>("ScrollTimer1")->start();
    Main().ScrollTimer1_Timer();
    EXPECT_FALSE(Drive(Main()).Find<QTimer>("ScrollTimer1")->isActive());
    EXPECT_EQ(Drive(Main()).Find<QTimer>("ScrollTimer1")->interval(), 15);
}
