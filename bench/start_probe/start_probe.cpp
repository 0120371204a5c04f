// The start benchmark's probe: a plugin the program loads while its application is made (named in
// QT_QPA_GENERIC_PLUGINS), so that the program under test is the real executable, unchanged. At
// the first paint of the widget named in VORNA_START_PROBE_WIDGET it lets that paint finish,
// writes the monotonic clock's nanoseconds and the CPU milliseconds the process has used to the
// descriptor in VORNA_START_PROBE_FD, and ends the process at once; when the widget is not drawn
// within kDeadlineMs it ends the process without writing.
#include <QCoreApplication>
#include <QEvent>
#include <QGenericPlugin>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr int kDeadlineMs = 30'000;
constexpr int kNeverDrawn = 3;

long long MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

double CpuMilliseconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

class FirstPaint final : public QObject {
  public:
    FirstPaint(QString widget, int fd) : widget_(std::move(widget)), fd_(fd) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!seen_ && event->type() == QEvent::Paint && watched->objectName() == widget_) {
            seen_ = true;
            // The paint under way, and the rest of its window's, end before this runs.
            QTimer::singleShot(0, [fd = fd_] {
                char line[96];
                const int n =
                    std::snprintf(line, sizeof line, "%lld %.3f\n", MonotonicNs(), CpuMilliseconds());
                if (n > 0) (void)::write(fd, line, static_cast<size_t>(n));
                ::_exit(0);
            });
        }
        return false;
    }

  private:
    QString widget_;
    int fd_;
    bool seen_ = false;
};

class StartProbePlugin final : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "start_probe.json")
  public:
    QObject* create(const QString&, const QString&) override {
        const char* widget = std::getenv("VORNA_START_PROBE_WIDGET");
        const char* fd = std::getenv("VORNA_START_PROBE_FD");
        if (widget == nullptr || fd == nullptr || QCoreApplication::instance() == nullptr) return nullptr;
        auto* probe = new FirstPaint(QString::fromLocal8Bit(widget), std::atoi(fd));
        QCoreApplication::instance()->installEventFilter(probe);
        // A widget never drawn (a window hidden before the display asked for its paint) ends the
        // program without a report, and the benchmark counts the start as failed.
        QTimer::singleShot(kDeadlineMs, [] { ::_exit(kNeverDrawn); });
        return probe;
    }
};

} // namespace

#include "start_probe.moc"
