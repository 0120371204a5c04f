#include "widgets/window_rest.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <optional>

#include "core/tick_source.h"

namespace {

// Whether the user sees `window` after `event` (a Show, Hide or window-state event) came to it.
// A Hide the system sends as it minimises or unmaps a window leaves it visible to Qt, so a Hide
// always counts as unseen and a Show as seen unless minimised.
bool SeenAfter(const QWidget& window, const QEvent& event) {
    switch (event.type()) {
    case QEvent::Hide:
        return false;
    case QEvent::Show:
        return !window.isMinimized();
    default:
        return window.isVisible() && !window.isMinimized();
    }
}

bool CountsAsShown(const QWidget& window) {
    return window.windowType() != Qt::ToolTip && window.isVisible() && !window.isMinimized();
}

} // namespace

void RestWhileHidden(TickSource& ticks, QWidget& window) {
    ticks.RestWhileUnseen(&window,
                          [&window](const QObject& object, const QEvent& event) -> std::optional<bool> {
                              if (&object != &window) return std::nullopt;
                              return SeenAfter(window, event);
                          });
}

void RestWhileNoWindowShown(TickSource& ticks) {
    ticks.RestWhileUnseen(nullptr, [](const QObject& object, const QEvent& event) -> std::optional<bool> {
        if (!object.isWidgetType()) return std::nullopt;
        const auto& changed = static_cast<const QWidget&>(object);
        if (!changed.isWindow() || changed.windowType() == Qt::ToolTip) return std::nullopt;
        if (SeenAfter(changed, event)) return true;
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [&changed](const QWidget* window) {
            return window != &changed && CountsAsShown(*window);
        });
    });
}
