/*
 * Gives the primary screen another geometry for an object's lifetime. The constructor remembers
 * the old rectangles before it sends the new ones, and the destructor sends the old ones back the
 * same way.
 */
#include "support/test_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <qpa/qwindowsysteminterface.h>

namespace {
// Hands the change to the toolkit as a platform plugin does, and lets it arrive.
void SetScreen(const QRect& geometry, const QRect& available) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QWindowSystemInterface::handleScreenGeometryChange(screen, geometry, available);
    QWindowSystemInterface::flushWindowSystemEvents();
}
} // namespace

TestScreenChange::TestScreenChange(QSize size, int panelHeight) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        oldGeometry_ = screen->geometry();
        oldAvailable_ = screen->availableGeometry();
    }
    const QRect geometry(QPoint(0, 0), size);
    // A 32-pixel panel on 1366 x 768 leaves an available area of 1366 x 736 from y = 32.
    SetScreen(geometry, geometry.adjusted(0, panelHeight, 0, 0));
}

TestScreenChange::~TestScreenChange() {
    SetScreen(oldGeometry_, oldAvailable_);
}
