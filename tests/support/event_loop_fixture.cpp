#include "support/event_loop_fixture.h"

#include <QCoreApplication>

QCoreApplication& TestCoreApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
    // QCoreApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "vorna-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed, as the window tests' application is not.
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}
