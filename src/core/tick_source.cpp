#include "core/tick_source.h"

#include <QTimer>
#include <algorithm>

TickSource::TickSource() : timer_(std::make_unique<QTimer>()) {
    timer_->setInterval(kTickIntervalMs);
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] { Advance(1); });
}

TickSource::~TickSource() = default;

int TickSource::AddListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void TickSource::RemoveListener(int id) {
    std::erase_if(listeners_, [id](const Entry& entry) { return entry.id == id; });
}

void TickSource::Start() {
    resting_ = false;
    timer_->start();
}
void TickSource::Stop() {
    resting_ = false;
    timer_->stop();
}
bool TickSource::IsRunning() const {
    return timer_->isActive() || resting_;
}

void TickSource::Rest() {
    if (!timer_->isActive()) return; // stopped, or advanced by hand
    timer_->stop();
    resting_ = true;
}

void TickSource::Wake() {
    if (!resting_) return;
    resting_ = false;
    timer_->start();
}

void TickSource::Advance(int ticks) {
    for (int i = 0; i < ticks; ++i) {
        ++ticksRun_;
        // A listener may add or remove listeners: this tick runs those present when it began
        // and not removed since.
        const std::vector<Entry> current = listeners_;
        for (const Entry& entry : current) {
            const bool present = std::any_of(listeners_.begin(), listeners_.end(),
                                             [&](const Entry& e) { return e.id == entry.id; });
            if (present) entry.listener();
        }
    }
}
