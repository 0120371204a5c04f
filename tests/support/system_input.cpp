#include "support/system_input.h"

#include <QAbstractItemView>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <qpa/qwindowsysteminterface.h>

namespace system_input {
namespace {

// The events' times in milliseconds. Presses lie further apart than any double-click time, so
// two clicks are two clicks; a test that wants a double click sends it itself.
ulong NextTime(bool press) {
    static ulong time = 1'000'000;
    time += press ? 5'000 : 10;
    return time;
}

struct Target {
    QWindow* Window = nullptr;
    QPointF Local;
    QPointF Global;
    bool OnWidget = false; // the widget, or a part of it, lies under the point
};

// The distance from `from` to the nearest of [low, high].
int Outside(int from, int low, int high) {
    return from < low ? from - low : from > high ? from - high : 0;
}

// The top-level window of `widget` (made native if it is not yet) and the point in it.
Target TargetOf(QWidget& widget, QPoint at) {
    if (at == kMiddle) at = widget.rect().center();
    QWidget& top = *widget.window();
    if (!top.windowHandle()) top.winId();
    const QPoint local = widget.mapTo(&top, at);
    const QWidget* hit = top.childAt(local);
    const bool onWidget =
        widget.rect().contains(at) && (hit ? hit == &widget || widget.isAncestorOf(hit) : &widget == &top);
    return {top.windowHandle(), local, widget.mapToGlobal(at), onWidget};
}

void Deliver() {
    QWindowSystemInterface::flushWindowSystemEvents();
}

bool SendMouse(QWidget& widget, QPoint at, Qt::MouseButtons state, Qt::MouseButton button, QEvent::Type type,
               Qt::KeyboardModifiers modifiers) {
    // A hand reaches for a point it sees; only a drag goes on where the view does not show.
    if (type == QEvent::MouseButtonPress || (type == QEvent::MouseMove && state == Qt::NoButton))
        ScrollIntoView(widget, at);
    const Target target = TargetOf(widget, at);
    QWindowSystemInterface::handleMouseEvent(target.Window, NextTime(type == QEvent::MouseButtonPress),
                                             target.Local, target.Global, state, button, type, modifiers);
    Deliver();
    return target.OnWidget;
}

} // namespace

bool ScrollIntoView(QWidget& widget, QPoint at) {
    if (at == kMiddle) at = widget.rect().center();
    // Innermost first: an outer area then scrolls to where the inner one put the point.
    for (QWidget* up = widget.parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(&widget)) continue;
        const QPoint inView = widget.mapTo(area->viewport(), at);
        const QRect view = area->viewport()->rect();
        // The bars of a scroll area count in pixels.
        QScrollBar& across = *area->horizontalScrollBar();
        QScrollBar& down = *area->verticalScrollBar();
        across.setValue(across.value() + Outside(inView.x(), view.left(), view.right()));
        down.setValue(down.value() + Outside(inView.y(), view.top(), view.bottom()));
    }
    return TargetOf(widget, at).OnWidget;
}

bool ClickRow(QAbstractItemView& view, const QModelIndex& row, Qt::MouseButton button,
              Qt::KeyboardModifiers modifiers) {
    if (!row.isValid()) return false;
    view.scrollTo(row);
    const QRect shown = view.visualRect(row) & view.viewport()->rect();
    if (shown.isEmpty()) return false;
    return Click(*view.viewport(), shown.center(), button, modifiers);
}

bool ClickRow(QAbstractItemView& view, int row, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    return ClickRow(view, view.model()->index(row, 0, view.rootIndex()), button, modifiers);
}

bool MovePointer(QWidget& widget, QPoint at, Qt::MouseButtons held) {
    return SendMouse(widget, at, held, Qt::NoButton, QEvent::MouseMove, Qt::NoModifier);
}

bool PressButton(QWidget& widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    return SendMouse(widget, at, button, button, QEvent::MouseButtonPress, modifiers);
}

bool ReleaseButton(QWidget& widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    return SendMouse(widget, at, Qt::NoButton, button, QEvent::MouseButtonRelease, modifiers);
}

bool Click(QWidget& widget, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    const bool onWidget = MovePointer(widget, at);
    PressButton(widget, at, button, modifiers);
    ReleaseButton(widget, at, button, modifiers);
    return onWidget;
}

bool TurnWheel(QWidget& widget, int notches, QPoint at, Qt::KeyboardModifiers modifiers) {
    constexpr int kNotch = 120; // a notch of the usual wheel, in eighths of a degree
    bool onWidget = MovePointer(widget, at);
    for (int i = 0; i < std::abs(notches); ++i) {
        const Target target = TargetOf(widget, at);
        onWidget = onWidget && target.OnWidget;
        QWindowSystemInterface::handleWheelEvent(target.Window, NextTime(false), target.Local, target.Global,
                                                 QPoint(), QPoint(0, notches > 0 ? kNotch : -kNotch),
                                                 modifiers);
        Deliver();
    }
    return onWidget;
}

void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    HoldKey(window, key, modifiers, text);
    ReleaseKey(window, key, modifiers, text);
}

void HoldKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWindowSystemInterface::handleKeyEvent(TargetOf(window, QPoint(0, 0)).Window, NextTime(false),
                                           QEvent::KeyPress, key, modifiers, text);
    Deliver();
}

void ReleaseKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWindowSystemInterface::handleKeyEvent(TargetOf(window, QPoint(0, 0)).Window, NextTime(false),
                                           QEvent::KeyRelease, key, modifiers, text);
    Deliver();
}

} // namespace system_input
