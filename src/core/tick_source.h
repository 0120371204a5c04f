#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QEvent>

class QObject;
class QTimer;

// The ticks of the program's "1 ms" timers. Their count-downs (500 ticks before a status caption
// is restored, 300 between settings saves, 15 before auto focus) were tuned to the timer the
// system really delivered, about 16 ms, so a tick comes every 16 ms here. Tests advance the
// ticks by hand instead of starting the timer.
class TickSource {
  public:
    static constexpr int kTickIntervalMs = 16;
    using Listener = std::function<void()>;

    TickSource();
    ~TickSource();
    TickSource(const TickSource&) = delete;
    TickSource& operator=(const TickSource&) = delete;

    // Listeners run in the order added, for as long as the source lives.
    void AddListener(Listener listener);

    void Start();
    void Stop();
    // True while started, resting or not.
    bool IsRunning() const;
    // A started source stops ticking until Wake(): the program at rest has nothing to tick for.
    void Rest();
    // Rests like Rest(), but wakes by itself when `ticks` ticks would have come and runs that
    // tick at once: a count-down needs no ticks before its end.
    void RestFor(int ticks);
    void Wake();
    bool IsResting() const { return resting_; }
    // From now on every event of the application that `wakes` picks (input, a window change)
    // wakes this source from a rest. The watch ends with the source, before anything it ticks for.
    void WakeAtEvents(bool (*wakes)(QEvent::Type));
    // From then on the events that `counts` picks (the user's input) are counted, resting or
    // not, until taken by TakeCountedEvents(). Needs WakeAtEvents() first.
    void CountEvents(bool (*counts)(QEvent::Type));
    // The events counted since last taken.
    int TakeCountedEvents();
    // Whether a user sees what the source ticks for, judged at a Show, Hide or window-state event
    // of `object`; nullopt when the event says nothing about it.
    using Seen = std::function<std::optional<bool>(const QObject& object, const QEvent& event)>;
    // From now on the source rests while `seen` last said that nobody sees what it ticks for, and
    // picks up where it was when `seen` says so again: a source ticking, or resting for a time,
    // ticks again (counting the ticks skipped meanwhile); one resting until an event stays so
    // unless such an event came while it was unseen. `seen` is asked at the events of `watched`
    // (with none, of every object of the application), as they come. While unseen, Wake() and
    // the events that wake it, and Start(), only mark it for waking when seen; Advance() runs its
    // ticks.
    void RestWhileUnseen(QObject* watched, Seen seen);
    // True while a timer of the source is armed: it ticks, or waits for the end of a timed rest.
    bool IsArmed() const;
    // The ticks that would have come during the last rest and did not run, taken once: the
    // listeners count their count-downs on by them.
    int TakeSkippedTicks();
    // True while the tick at the end of a timed rest runs.
    bool WokeByItself() const { return wokeByItself_; }

    // Runs `ticks` ticks at once.
    void Advance(int ticks = 1);
    // Ticks run since this source was made.
    long long TicksRun() const { return ticksRun_; }

  private:
    void SetUnseen(bool unseen);

    std::unique_ptr<QTimer> timer_;
    std::unique_ptr<QTimer> wakeTimer_;
    std::chrono::steady_clock::time_point restStart_;
    int restTicks_ = 0; // the length of a timed rest
    int skippedTicks_ = 0;
    int countedEvents_ = 0;
    std::vector<Listener> listeners_;
    long long ticksRun_ = 0;
    bool resting_ = false;
    bool wokeByItself_ = false;
    bool unseen_ = false;
    bool wakeWhenSeen_ = false; // ticking, resting for a time, or woken while unseen
    // Like the waker, it stops watching before the timers and state it calls into go.
    std::unique_ptr<QObject> visibilityWatch_;
    // Last, so that it stops watching before the rest of the source goes.
    std::unique_ptr<QObject> waker_;
};
