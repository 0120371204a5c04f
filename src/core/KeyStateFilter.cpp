#include "core/KeyStateFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "core/key_state.h"

KeyStateFilter::KeyStateFilter(KeyStateTracker& keys, QObject* parent) : QObject(parent), keys_(keys) {}

void KeyStateFilter::Install() {
    QCoreApplication::instance()->installEventFilter(this);
}

bool KeyStateFilter::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = keyEvent->modifiers();
        keys_.SetModifiers(modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                           modifiers.testFlag(Qt::AltModifier));
        // The key's own event wins over the modifiers it carries (a modifier key's press may
        // not list itself yet, its release may still list it).
        const int key = VirtualKeyFromQtKey(keyEvent->key(), modifiers.testFlag(Qt::KeypadModifier));
        if (event->type() == QEvent::KeyPress)
            keys_.KeyPressed(key);
        else if (!keyEvent->isAutoRepeat())
            keys_.KeyReleased(key);
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::Wheel: {
        const Qt::KeyboardModifiers modifiers = static_cast<QInputEvent*>(event)->modifiers();
        keys_.SetModifiers(modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
                           modifiers.testFlag(Qt::AltModifier));
        break;
    }
    case QEvent::Enter:
        // Sent once to each widget the mouse enters, never passed on to its parents.
        if (pointer_)
            if (auto* widget = qobject_cast<QWidget*>(watched)) pointer_(widget);
        break;
    case QEvent::ApplicationStateChange:
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) keys_.ReleaseAll();
        break;
    default:
        break;
    }
    return false;
}
