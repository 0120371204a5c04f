#include "widgets/window_rest.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "core/tick_source.h"

namespace {

bool SeenByUser(const QWidget& window) {
    return window.isVisible() && !window.isMinimized();
}

} // namespace

void RestWhileHidden(TickSource& ticks, QWidget& window) {
    ticks.RestWhileHidden([&window] { return SeenByUser(window); }, &window);
}

void RestWhileNoWindowShown(TickSource& ticks) {
    ticks.RestWhileHidden([] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
            return window->windowType() != Qt::ToolTip && SeenByUser(*window);
        });
    });
}
