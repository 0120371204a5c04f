#pragma once
#include <chrono>
#include <functional>
#include <memory>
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

    // Listeners run in the order added; the id removes one again.
    int AddListener(Listener listener);
    void RemoveListener(int id);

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
    // From now on the source rests while `shown` says that nobody sees what it ticks for, and
    // picks up where it was when `shown` says so again: a source ticking or resting for a time
    // then ticks again, one resting until an event stays so. `shown` is asked once now, and after
    // each time `window` (with none, any window of the program) is shown, hidden, minimised or
    // restored. While hidden, neither Wake(), Start() nor a watched event make it tick; Advance() does.
    void RestWhileHidden(std::function<bool()> shown, QObject* window = nullptr);
    bool IsHidden() const { return hidden_; }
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
    void SetHidden(bool hidden);

    struct Entry {
        int id;
        Listener listener;
    };
    std::unique_ptr<QTimer> timer_;
    std::unique_ptr<QTimer> wakeTimer_;
    std::chrono::steady_clock::time_point restStart_;
    int restTicks_ = 0; // the length of a timed rest
    int skippedTicks_ = 0;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    long long ticksRun_ = 0;
    bool resting_ = false;
    bool wokeByItself_ = false;
    bool hidden_ = false;
    bool wakeWhenShown_ = false; // ticking or resting for a time when hidden
    std::function<bool()> shown_;
    std::unique_ptr<QObject> visibilityWatch_;
    // Last, so that it stops watching before the rest of the source goes.
    std::unique_ptr<QObject> waker_;
};
