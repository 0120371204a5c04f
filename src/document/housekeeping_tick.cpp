/*
 * Advances the main window's tick count, its count-downs and the slide of the block-type grid, all
 * kept in one HousekeepingCounters.
 */
#include "document/housekeeping_tick.h"

int32_t NextTimerTickCount(int32_t count) {
    if (count >= kTimerTickCountLast || count < 0) count = 0;
    return count + 1;
}

bool SettingsSaveDue(int32_t tickCount) {
    // Zero is a multiple of 300 too, so it is excluded.
    return tickCount > 0 && tickCount % kSettingsSaveIntervalTicks == 0;
}

void CountDownEditorTicks(HousekeepingCounters& counters) {
    if (counters.SaveGraceTicks > 0) --counters.SaveGraceTicks;
    if (counters.ArrowFlipTicks > 0) --counters.ArrowFlipTicks;
}

void CountDownDialogClick(HousekeepingCounters& counters) {
    if (counters.DialogClickDelay <= 0) return;
    if (--counters.DialogClickDelay == 0) counters.IgnoreNextClick = false;
}

int SlideTypeGrid(int left, HousekeepingCounters& counters) {
    if (!counters.TypeGridSliding) return left;
    if (left < counters.TypeGridTarget) left += kTypeGridStepTwips;
    if (left > counters.TypeGridTarget) left -= kTypeGridStepTwips;
    // Only exact equality ends the slide, so the distance must be a multiple of 60: 0 to 120 takes
    // two ticks.
    if (left == counters.TypeGridTarget) counters.TypeGridSliding = false;
    return left;
}
