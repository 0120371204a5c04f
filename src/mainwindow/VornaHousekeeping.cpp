// The main window's two timers: the housekeeping tick and the pacing of the level view's
// auto-scroll while a marker is dragged.
#include <QCheckBox>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "core/key_state.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "room/scroll_plm.h"
#include "widgets/WindowServices.h"
#include "widgets/window_placement.h"
#include "widgets/window_rest.h"

namespace {
// The first auto-scroll pause after start lasts 10 ms, every later one 15 ms.
constexpr int kFirstScrollPauseMs = 10;
constexpr int kLaterScrollPauseMs = 15;
// About a second of ticks with nothing pending before the tick rests.
constexpr int kQuietTicksBeforeRest = 60;

// The user's own input: the settings are kept only after a second without it.
bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::Drop:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// The housekeeping tick wakes from its rest at whatever may give it work: input, the pointer
// moving, a window shown, moved or retitled, a focus change, a queued call. Paints and timers
// do not.
bool WakesHousekeeping(QEvent::Type type) {
    if (IsUserInput(type)) return true;
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ApplicationStateChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowTitleChange:
    case QEvent::WindowStateChange:
    case QEvent::Close:
    case QEvent::MetaCall:
        return true;
    default:
        return false;
    }
}

} // namespace

void Vorna::BuildTimers() {
    SystemTimer1.AddListener([this] { SystemTimer1_Timer(); });
    SystemTimer1.Start();
    SystemTimer1.WakeAtEvents(WakesHousekeeping);
    SystemTimer1.CountEvents(IsUserInput);
    RestWhileNoWindowShown(SystemTimer1);

    ScrollTimer1 = new QTimer(this);
    ScrollTimer1->setObjectName("ScrollTimer1");
    ScrollTimer1->setInterval(kFirstScrollPauseMs);
    connect(ScrollTimer1, &QTimer::timeout, this, &Vorna::ScrollTimer1_Timer);
}

void Vorna::SystemTimer1_Timer() {
    if (state_.IsLoading) return;
    HousekeepingCounters& counters = state_.Housekeeping;
    counters.TimerTickCount = NextTimerTickCount(counters.TimerTickCount);
    // The ticks a rest skipped: the count-downs go on by them.
    const int skipped = SystemTimer1.TakeSkippedTicks();
    if (skipped > 0) services_->SkipCaptionTicks(skipped);
    const bool quietRest = quietWait_ || SystemTimer1.WokeByItself();
    quietWait_ = false;

    RunWindowServiceSteps();
    ScrollPLMHoverStep();
    EasterEggTick();
    CountDownEditorTicks(counters);
    if (counters.TypeGridSliding && PatternGridFrame)
        PatternGridFrame->move(SlideTypeGrid(PatternGridFrame->x(), counters), PatternGridFrame->y());
    CountDownDialogClick(counters);
    CheckWatchedRomData(0);
    CheckWatchedRomData(1);
    // A running tick puts a due save off until a second after the user's last input (a room
    // choice or a save is not slowed by it); ticks run by hand save when due. The ticks a timed
    // rest skipped count toward that second, unless an input ended the rest.
    int quietSkipped = quietRest ? skipped : 0;
    if (SystemTimer1.TakeCountedEvents() > 0) {
        ticksSinceInput_ = 0;
        quietTicks_ = 0;
        quietSkipped = 0;
    }
    ticksSinceInput_ = std::min(ticksSinceInput_ + 1 + quietSkipped, kQuietTicksBeforeRest);
    if (SettingsSaveDue(counters.TimerTickCount)) settingsSaveWaiting_ = true;
    const bool saved =
        settingsSaveWaiting_ && (!SystemTimer1.IsRunning() || ticksSinceInput_ >= kQuietTicksBeforeRest);
    if (saved) {
        settingsSaveWaiting_ = false;
        SaveSettings();
    }
    if (GatherKeysDown()) GatherWindows();
    // With nothing pending the tick needs no ticks: it waits out the rest of a quiet second in one
    // timed rest (an input wakes it sooner and starts the second again), keeps the settings at its
    // end (or right after a save), and then rests until the next input, or until the next caption
    // restore when one waits. Ticks run by hand do neither.
    if (!SystemTimer1.IsRunning() || !TickAtRest()) {
        quietTicks_ = 0;
        return;
    }
    quietTicks_ = std::min(quietTicks_ + 1 + quietSkipped, kQuietTicksBeforeRest);
    if (!saved && quietTicks_ < kQuietTicksBeforeRest) {
        const int quietLeft = kQuietTicksBeforeRest - quietTicks_;
        const std::optional<int> captionTicks = services_->CaptionTicksLeft();
        SystemTimer1.RestFor(captionTicks ? std::min(*captionTicks, quietLeft) : quietLeft);
        quietWait_ = true;
        return;
    }
    if (!saved) SaveSettings();
    settingsSaveWaiting_ = false;
    quietTicks_ = 0;
    if (const std::optional<int> captionTicks = services_->CaptionTicksLeft())
        SystemTimer1.RestFor(*captionTicks);
    else
        SystemTimer1.Rest();
}

bool Vorna::TickAtRest() const {
    const HousekeepingCounters& counters = state_.Housekeeping;
    if (counters.SaveGraceTicks > 0 || counters.ArrowFlipTicks > 0 || counters.DialogClickDelay > 0 ||
        counters.TypeGridSliding)
        return false;
    // A key held down asks for no tick: its press and its release each wake the tick, and what the
    // tick does with keys (a window shortcut, Shift+Esc, a hidden key sequence) it does on the tick
    // that follows, or it counts down a time of its own. A key whose release went elsewhere (to
    // another program, to the window manager's grab, to a window a modal dialog blocks) thus
    // cannot keep the tick awake.
    const AutoFocusState& focus = state_.WindowServices.Focus;
    if (focus.FocusDelay > 0 || focus.FocusPause > 0) return false;
    // The scroll PLM display counts while the pointer rests on a scroll PLM's marker until it shows
    // the PLM's changes, and after the pointer left until it takes them away. Shown, or with no
    // list to show, under a pointer that stays (or that left the window) it waits for the
    // pointer's next move, which wakes the tick.
    const ScrollPLMState& hover = state_.RoomSaving.ScrollPLM;
    const bool hoverCounts = hover.ScrollPLMHover ? hover.ScrollPLMHoverTicks < kScrollHoverShowTicks
                                                  : hover.ScrollPLMHoverTicks > 0;
    if (hoverCounts || ponyWalk_.Running || hiddenKeys_.Timeout > 0) return false;
    for (const QCheckBox* watch : DataCheckEnabled)
        if (watch->isChecked()) return false; // the watched ROM bytes are read on every tick
    return true;                              // a caption waiting for its restore does not need every tick
}

void Vorna::ScrollTimer1_Timer() {
    ScrollTimer1->stop();
    ScrollTimer1->setInterval(kLaterScrollPauseMs);
}

bool Vorna::ScrollPauseResting() const {
    return ScrollTimer1 && !ScrollTimer1->isActive();
}

void Vorna::StartScrollPause() {
    if (ScrollTimer1) ScrollTimer1->start();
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
