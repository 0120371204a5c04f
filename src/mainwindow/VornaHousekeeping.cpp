// The main window's two timers: the housekeeping tick and the pacing of the level view's
// auto-scroll while a marker is dragged.
#include <QTimer>

#include "core/key_state.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "widgets/WindowServices.h"
#include "widgets/window_placement.h"

namespace {
// The first auto-scroll pause after start lasts 10 ms, every later one 15 ms.
constexpr int kFirstScrollPauseMs = 10;
constexpr int kLaterScrollPauseMs = 15;
} // namespace

void Vorna::BuildTimers() {
    SystemTimer1.AddListener([this] { SystemTimer1_Timer(); });
    SystemTimer1.Start();

    ScrollTimer1 = new QTimer(this);
    ScrollTimer1->setObjectName("ScrollTimer1");
    ScrollTimer1->setInterval(kFirstScrollPauseMs);
    connect(ScrollTimer1, &QTimer::timeout, this, &Vorna::ScrollTimer1_Timer);
}

void Vorna::SystemTimer1_Timer() {
    if (state_.IsLoading) return;
    HousekeepingCounters& counters = state_.Housekeeping;
    counters.TimerTickCount = NextTimerTickCount(counters.TimerTickCount);

    RunWindowServiceSteps();
    ScrollPLMHoverStep();
    EasterEggTick();
    CountDownEditorTicks(counters);
    if (counters.TypeGridSliding && PatternGridFrame)
        PatternGridFrame->move(SlideTypeGrid(PatternGridFrame->x(), counters), PatternGridFrame->y());
    CountDownDialogClick(counters);
    CheckWatchedRomData(0);
    CheckWatchedRomData(1);
    if (SettingsSaveDue(counters.TimerTickCount)) SaveSettings();
    if (GatherKeysDown()) GatherWindows();
}

void Vorna::ScrollTimer1_Timer() {
    ScrollTimer1->stop();
    ScrollTimer1->setInterval(kLaterScrollPauseMs);
}

// Shift+Esc, held in any window, gathers every window of the program.
void Vorna::GatherWindows() {
    ::GatherWindows(LoadedForms());
}

void Vorna::RunWindowServiceSteps() {
    services_->RunTickSteps();
}

bool Vorna::GatherKeysDown() const {
    return state_.Keys.IsDown(vk::Escape) && state_.Keys.IsDown(vk::Shift);
}
