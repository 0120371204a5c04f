#pragma once
#include <cstdint>

// The counters that the main window's housekeeping tick advances. Every count-down counts
// ticks, not milliseconds: a long handler only delays the next tick.
struct HousekeepingCounters {
    int32_t TimerTickCount = 0;   // 1..32767, then 1 again
    int16_t SaveGraceTicks = 0;   // after a level-data save, see the level-data saver
    int16_t ArrowFlipTicks = 0;   // double press of a flip key, see the editor keys
    int16_t DialogClickDelay = 0; // ticks until IgnoreNextClick clears after a file dialog
    bool IgnoreNextClick = false; // the click that closed a file dialog must not reach a canvas
    bool TypeGridSliding = false; // the block-type grid is moving toward TypeGridTarget
    int TypeGridTarget = 0;       // the Left the block-type grid slides to
};

inline constexpr int32_t kTimerTickCountLast = 32767;
inline constexpr int32_t kSettingsSaveIntervalTicks = 300;
inline constexpr int kTypeGridStepTwips = 60;
// The delay that arms after an open or save dialog.
inline constexpr int16_t kDialogClickDelayTicks = 15;

// The tick count after `count`: 32767 is followed by 1.
int32_t NextTimerTickCount(int32_t count);

// The settings are saved on every 300th tick of the count (so across the wrap the gap is 367).
bool SettingsSaveDue(int32_t tickCount);

// Lowers SaveGraceTicks and ArrowFlipTicks while above 0.
void CountDownEditorTicks(HousekeepingCounters& counters);

// Lowers DialogClickDelay while above 0; reaching 0 that way clears IgnoreNextClick.
void CountDownDialogClick(HousekeepingCounters& counters);

// One slide step of the block-type grid whose Left is `left`: toward the target by 60,
// stopping the slide on arrival. Returns the new Left; unchanged while not sliding.
int SlideTypeGrid(int left, HousekeepingCounters& counters);
