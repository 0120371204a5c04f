#include "support/window_fixture.h"

#include <QApplication>

#include "widgets/GuardedApplication.h"

QApplication& TestApplication() {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
    // The tests' own fonts (tests/support/fonts), not the machine's: a program started without
    // ctest's environment takes the DejaVu file, and so do the programs it starts.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE")) qputenv("FONTCONFIG_FILE", VORNA_TEST_FONTCONFIG);
    // The offscreen screen is as large as a common desktop's (its own default, 800 x 800, cannot
    // hold the main window and a title bar above it).
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + VORNA_OFFSCREEN_SCREEN);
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
