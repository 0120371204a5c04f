#pragma once
#include <functional>
#include <memory>
#include <vector>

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
    void Wake();
    bool IsResting() const { return resting_; }

    // Runs `ticks` ticks at once.
    void Advance(int ticks = 1);
    // Ticks run since this source was made.
    long long TicksRun() const { return ticksRun_; }

  private:
    struct Entry {
        int id;
        Listener listener;
    };
    std::unique_ptr<QTimer> timer_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
    long long ticksRun_ = 0;
    bool resting_ = false;
};
