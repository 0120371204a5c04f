/*
 * Steps the housekeeping timer's rules by hand, one call per tick, so no running timer takes part.
 * The count tests feed each returned count into the next call, and the save check reads that same
 * count. The count-down and slide tests fill in a HousekeepingCounters, let the call change it in
 * place and read it back, so the order of the calls inside a test matters.
 */
#include <gtest/gtest.h>

#include "document/housekeeping_tick.h"

TEST(TimerTickCount, CountsUpAndWrapsPast32767ToOne) {
    struct Case {
        int32_t before;
        int32_t after;
    };
    // A negative count restarts at 1 instead of climbing through 0.
    const Case cases[] = {{0, 1}, {1, 2}, {299, 300}, {32766, 32767}, {32767, 1}, {-5, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(NextTimerTickCount(c.before), c.after) << "from " << c.before;
}

TEST(TimerTickCount, SettingsAreSavedEvery300thTickWithA367TickGapAcrossTheWrap) {
    std::vector<int32_t> saves;
    int32_t count = 0;
    // One full run to 32767 holds 109 saves, 300 to 32700; the 400 extra ticks reach the first
    // save after the wrap, the 110th.
    for (int tick = 0; tick < 32767 + 400; ++tick) {
        count = NextTimerTickCount(count);
        if (SettingsSaveDue(count)) saves.push_back(count);
    }
    ASSERT_GE(saves.size(), 110u);
    EXPECT_EQ(saves[0], 300);
    EXPECT_EQ(saves[1], 600);
    EXPECT_EQ(saves[108], 32700);
    EXPECT_EQ(saves[109], 300); // after the wrap: 67 + 300 ticks later
}

TEST(HousekeepingCountDowns, EditorCountsStopAtZero) {
    HousekeepingCounters c;
    c.SaveGraceTicks = 2;
    c.ArrowFlipTicks = 0;
    CountDownEditorTicks(c);
    EXPECT_EQ(c.SaveGraceTicks, 1);
    EXPECT_EQ(c.ArrowFlipTicks, 0);
    CountDownEditorTicks(c);
    CountDownEditorTicks(c);
    EXPECT_EQ(c.SaveGraceTicks, 0);
}

TEST(HousekeepingCountDowns, IgnoreNextClickClearsWhenTheDelayRunsOut) {
    HousekeepingCounters c;
    c.IgnoreNextClick = true;
    c.DialogClickDelay = kDialogClickDelayTicks;
    // Stops one tick short of the full delay, so the last call below must both end the delay and
    // clear the flag.
    for (int i = 1; i < kDialogClickDelayTicks; ++i) {
        CountDownDialogClick(c);
        ASSERT_TRUE(c.IgnoreNextClick) << "cleared early, after " << i << " ticks";
    }
    CountDownDialogClick(c);
    EXPECT_FALSE(c.IgnoreNextClick);
    EXPECT_EQ(c.DialogClickDelay, 0);
}

TEST(HousekeepingCountDowns, AFlagWithoutADelayIsLeftForTheCanvasToClear) {
    HousekeepingCounters c;
    c.IgnoreNextClick = true;
    c.DialogClickDelay = 0;
    CountDownDialogClick(c);
    EXPECT_TRUE(c.IgnoreNextClick);
}

TEST(TypeGridSlide, ArrivesInThreeTicksEitherWayAndStops) {
    struct Case {
        int from;
        int to;
    };
    // Both ways cover a distance of 180, an average of 60 a tick.
    for (const Case c : {Case{-109, 71}, Case{71, -109}}) {
        HousekeepingCounters counters;
        counters.TypeGridSliding = true;
        counters.TypeGridTarget = c.to;
        int left = c.from;
        for (int tick = 0; tick < 3; ++tick)
            left = SlideTypeGrid(left, counters);
        EXPECT_EQ(left, c.to);
        EXPECT_FALSE(counters.TypeGridSliding);
        EXPECT_EQ(SlideTypeGrid(left, counters), c.to);
    }
}

TEST(TypeGridSlide, DoesNothingWhileNotSliding) {
    HousekeepingCounters counters;
    counters.TypeGridTarget = 71;
    EXPECT_EQ(SlideTypeGrid(-109, counters), -109);
}
