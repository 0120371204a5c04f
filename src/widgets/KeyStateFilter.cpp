#include "widgets/KeyStateFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "core/key_state.h"

KeyStateFilter::KeyStateFilter(KeyStateTracker& keys, QObject* parent) : QObject(parent), keys_(keys) {}

void KeyStateFilter::Install() {
    QCoreApplication::instance()->installEventFilter(this);
}

void KeyStateFilter::ReleaseAll() {
    keys_.ReleaseAll();
    heldByScanCode_.clear();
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
        const int key = TrackedKeyFromQtKey(keyEvent->key(), modifiers.testFlag(Qt::KeypadModifier));
        const quint32 scanCode = keyEvent->nativeScanCode();
        if (event->type() == QEvent::KeyPress) {
            keys_.KeyPressed(key);
            if (scanCode != 0) heldByScanCode_[scanCode] = key;
        } else if (!keyEvent->isAutoRepeat()) {
            if (const auto held = heldByScanCode_.find(scanCode);
                scanCode != 0 && held != heldByScanCode_.end()) {
                keys_.KeyReleased(held->second);
                heldByScanCode_.erase(held);
            }
            keys_.KeyReleased(key);
        }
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
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) ReleaseAll();
        break;
    case QEvent::WindowActivate:
        // A key let go while another window (of this program or not) had the keyboard was never
        // seen released here.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow()) ReleaseAll();
        break;
    case QEvent::Hide:
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow() && widget->isModal())
            ReleaseAll();
        break;
    default:
        break;
    }
    return false;
}
