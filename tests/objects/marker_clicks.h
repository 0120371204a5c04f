#pragma once
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

// A right click on a marker of the level editor, as the user makes it: the pointer comes over
// the marker, then the press opens the marker's editor. An editor still open after ten seconds
// is cancelled, so that a test that fails inside it does not hang.
inline void RightClickMarker(QLabel* marker) {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->reject();
    });
    guard.start(10000);
    const QPointF at(2, 2);
    QMouseEvent move(QEvent::MouseMove, at, marker->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(marker, &move);
    QMouseEvent press(QEvent::MouseButtonPress, at, marker->mapToGlobal(at), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(marker, &press);
}
