#include "widgets/wheel_guard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QVariant>
#include <QWheelEvent>

namespace {
constexpr char kScrollsViewProperty[] = "ScrollsView";

// One of the scroll bars that a scroll area (a page, a list, a text box) keeps for itself.
bool IsScrollAreaBar(const QWidget& bar) {
    for (const QWidget* up = bar.parentWidget(); up; up = up->parentWidget())
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(up))
            if (area->verticalScrollBar() == &bar || area->horizontalScrollBar() == &bar) return true;
    return false;
}

bool HasFocus(const QWidget& control) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == &control || control.isAncestorOf(focus) || control.hasFocus());
}
} // namespace

bool WheelNeedsFocus(const QWidget& control) {
    if (qobject_cast<const QComboBox*>(&control) || qobject_cast<const QAbstractSpinBox*>(&control))
        return true;
    if (!qobject_cast<const QAbstractSlider*>(&control)) return false;
    return !control.property(kScrollsViewProperty).toBool() && !IsScrollAreaBar(control);
}

void ScrollsView(QAbstractSlider& bar) {
    bar.setProperty(kScrollsViewProperty, true);
}

// The focus policy of a control that holds a value: never from the wheel (a policy with the
// wheel lets the toolkit focus the control before any filter sees the wheel), and from a click,
// so that the wheel steps the control the user has clicked (a value scroll bar takes none by
// itself).
void SetValueFocusPolicy(QWidget& control) {
    if (!WheelNeedsFocus(control)) return;
    if (control.focusPolicy() == Qt::WheelFocus)
        control.setFocusPolicy(Qt::StrongFocus);
    else if (control.focusPolicy() == Qt::NoFocus)
        control.setFocusPolicy(Qt::ClickFocus);
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    // Every control is polished before its first show, whichever window or dialog made it; a
    // later show catches a policy set again since.
    if (event->type() == QEvent::Polish || event->type() == QEvent::Show) {
        SetValueFocusPolicy(*static_cast<QWidget*>(watched));
        return false;
    }
    if (event->type() != QEvent::Wheel) return false;
    const auto& control = *static_cast<QWidget*>(watched);
    if (!WheelNeedsFocus(control) || HasFocus(control)) return false;
    // Held back from the control and left unaccepted: the application hands the wheel to the
    // control's parent next, and so on up to the window.
    event->ignore();
    return true;
}

void InstallWheelGuard() {
    QCoreApplication* application = QCoreApplication::instance();
    if (application) application->installEventFilter(new WheelGuard(application));
}
