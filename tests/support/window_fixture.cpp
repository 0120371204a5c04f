#include "support/window_fixture.h"

#include <QApplication>

#include "core/GuardedApplication.h"

QApplication& TestApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "vorna-tests";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets of static objects may outlive main, and Qt must outlive them.
    static QApplication* app = new GuardedApplication(argc, argv);
    return *app;
}

void WindowTest::ProcessEvents() {
    QCoreApplication::processEvents();
}
