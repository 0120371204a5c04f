#include "core/tick_source.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace {

// Watches every event of the application and wakes a resting source at those it picks.
// Also counts the events a second filter picks.
class EventWaker final : public QObject {
  public:
    EventWaker(TickSource& ticks, bool (*wakes)(QEvent::Type), int& counted)
        : ticks_(ticks), wakes_(wakes), counted_(counted) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    void SetCounted(bool (*counts)(QEvent::Type)) { counts_ = counts; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (ticks_.IsResting() && wakes_(event->type())) ticks_.Wake();
        if (counts_ != nullptr && counts_(event->type())) ++counted_;
        return false;
    }

  private:
    TickSource& ticks_;
    bool (*wakes_)(QEvent::Type);
    bool (*counts_)(QEvent::Type) = nullptr;
    int& counted_;
};

// Tells the source, as each Show, Hide or window-state event comes to the watched objects,
// whether a user now sees what it ticks for.
class VisibilityWatch final : public QObject {
  public:
    VisibilityWatch(QObject* watched, TickSource::Seen seen, std::function<void(bool)> setUnseen)
        : seen_(std::move(seen)), setUnseen_(std::move(setUnseen)) {
        if (watched != nullptr)
            watched->installEventFilter(this);
        else
            QCoreApplication::instance()->installEventFilter(this);
    }
    bool eventFilter(QObject* object, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            if (const std::optional<bool> seen = seen_(*object, *event)) setUnseen_(!*seen);
            break;
        default:
            break;
        }
        return false;
    }

  private:
    TickSource::Seen seen_;
    std::function<void(bool)> setUnseen_;
};

} // namespace

TickSource::TickSource() : timer_(std::make_unique<QTimer>()), wakeTimer_(std::make_unique<QTimer>()) {
    timer_->setInterval(kTickIntervalMs);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Advance(1); });
    wakeTimer_->setSingleShot(true);
    wakeTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(wakeTimer_.get(), &QTimer::timeout, [this] {
        if (!resting_) return;
        resting_ = false;
        skippedTicks_ += restTicks_ - 1; // the tick at the end of the rest runs now
        restTicks_ = 0;
        timer_->start();
        wokeByItself_ = true;
        Advance(1);
        wokeByItself_ = false;
    });
}

TickSource::~TickSource() = default;

void TickSource::AddListener(Listener listener) {
    listeners_.push_back(std::move(listener));
}

void TickSource::Start() {
    Stop();
    if (unseen_) {
        // Started for nobody: it rests until seen.
        resting_ = true;
        restStart_ = std::chrono::steady_clock::now();
        wakeWhenSeen_ = true;
        return;
    }
    timer_->start();
}
void TickSource::Stop() {
    wakeWhenSeen_ = false;
    resting_ = false;
    restTicks_ = 0;
    wakeTimer_->stop();
    timer_->stop();
}
bool TickSource::IsRunning() const {
    return timer_->isActive() || resting_;
}
bool TickSource::IsArmed() const {
    return timer_->isActive() || wakeTimer_->isActive();
}

void TickSource::Rest() {
    if (!timer_->isActive()) return; // stopped, or advanced by hand
    timer_->stop();
    resting_ = true;
    restTicks_ = 0;
    restStart_ = std::chrono::steady_clock::now();
}

void TickSource::RestFor(int ticks) {
    if (!timer_->isActive()) return;
    Rest();
    // The tick that would come `ticks` intervals after the last one run.
    restTicks_ = std::max(ticks, 1);
    wakeTimer_->start(restTicks_ * kTickIntervalMs);
}

void TickSource::Wake() {
    if (!resting_) return;
    if (unseen_) {
        wakeWhenSeen_ = true;
        return;
    }
    resting_ = false;
    wakeTimer_->stop();
    const auto rested =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - restStart_);
    int skipped = static_cast<int>(rested.count() / kTickIntervalMs);
    // Woken early, the timed tick has not come yet.
    if (restTicks_ > 0) skipped = std::min(skipped, restTicks_ - 1);
    skippedTicks_ += skipped;
    restTicks_ = 0;
    timer_->start();
}

void TickSource::WakeAtEvents(bool (*wakes)(QEvent::Type)) {
    waker_.reset();
    if (QCoreApplication::instance() != nullptr)
        waker_ = std::make_unique<EventWaker>(*this, wakes, countedEvents_);
}

void TickSource::RestWhileUnseen(QObject* watched, Seen seen) {
    visibilityWatch_.reset();
    if (watched == nullptr && QCoreApplication::instance() == nullptr) return;
    visibilityWatch_ = std::make_unique<VisibilityWatch>(watched, std::move(seen),
                                                         [this](bool unseen) { SetUnseen(unseen); });
}

void TickSource::SetUnseen(bool unseen) {
    if (unseen == unseen_) return;
    unseen_ = unseen;
    if (unseen) {
        // Ticking, it rests as Rest() does; resting for a time, it keeps the time its rest began,
        // so that waking counts the ticks skipped since.
        wakeWhenSeen_ = timer_->isActive() || wakeTimer_->isActive();
        Rest();
        wakeTimer_->stop();
        return;
    }
    if (std::exchange(wakeWhenSeen_, false)) Wake();
}

void TickSource::CountEvents(bool (*counts)(QEvent::Type)) {
    if (waker_) static_cast<EventWaker&>(*waker_).SetCounted(counts);
}

int TickSource::TakeCountedEvents() {
    return std::exchange(countedEvents_, 0);
}

int TickSource::TakeSkippedTicks() {
    return std::exchange(skippedTicks_, 0);
}

void TickSource::Advance(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        ++ticksRun_;
        // A listener may add listeners: this tick runs those present when it began.
        const std::vector<Listener> current = listeners_;
        for (const Listener& listener : current)
            listener();
    }
}
