// The empty Qt Widgets program the action benchmark sets the editor's figures beside: what any
// program of the toolkit pays on the same machine, in the same minutes.
//   empty_qt_program                   a main window (named EmptyWindow) with a menu bar of two
//                                      menus and a label, shown; the start rows time it to its
//                                      first paint with the start probe
//   empty_qt_program --step-every MS   the same window, a 10 x 10 corner of its label repainted
//                                      every MS milliseconds; after a settling second, prints the
//                                      CPU milliseconds per second over kMeasuredSeconds and the
//                                      steps per second, then ends
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr int kSettleMs = 1000;
constexpr int kMeasuredSeconds = 10;

double CpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setObjectName("EmptyWindow");
    window.menuBar()->addMenu("File")->addAction("Open");
    window.menuBar()->addMenu("Help");
    auto* label = new QLabel("An empty program");
    window.setCentralWidget(label);
    window.show();
    if (argc != 3 || std::strcmp(argv[1], "--step-every") != 0) return app.exec();

    const int stepMs = std::atoi(argv[2]);
    if (stepMs <= 0) return 2;
    int steps = 0;
    QTimer stepper;
    stepper.setTimerType(Qt::PreciseTimer);
    stepper.setInterval(stepMs);
    QObject::connect(&stepper, &QTimer::timeout, [&] {
        ++steps;
        label->repaint(0, 0, 10, 10);
    });
    double cpuStart = 0;
    QTimer::singleShot(kSettleMs, [&] {
        cpuStart = CpuMilliseconds();
        steps = 0;
        stepper.start();
    });
    QTimer::singleShot(kSettleMs + kMeasuredSeconds * 1000, [&] {
        std::printf("%.3f %.3f\n", (CpuMilliseconds() - cpuStart) / kMeasuredSeconds,
                    steps / static_cast<double>(kMeasuredSeconds));
        app.quit();
    });
    return app.exec();
}
