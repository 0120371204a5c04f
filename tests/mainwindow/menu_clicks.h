#pragma once
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "support/main_window_driver.h"

// The main window's menus, and the mouse, clicked as a user clicks them.

// A left press and release at a point of the widget.
inline void ClickAt(QWidget* widget, QPoint at) {
    const QPointF global = widget->mapToGlobal(QPointF(at));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    QApplication::processEvents();
}

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Hover, press and release of `button` at one point.
inline void ClickWith(QWidget* widget, QPoint at, Qt::MouseButton button) {
    SendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    SendMouse(widget, QEvent::MouseButtonPress, at, button, button);
    SendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

// Opens the first menu of `path` from the menu bar, each further one from its item in the menu
// before (a click, then the Right key), and clicks `item` in the last.
inline void ChooseFromMenus(Vorna& main, const std::vector<QMenu*>& path, QAction* item) {
    QMenuBar* bar = main.menuBar();
    ClickAt(bar, bar->actionGeometry(path.front()->menuAction()).center());
    ASSERT_TRUE(path.front()->isVisible()) << path.front()->title().toStdString() << " did not open";
    for (size_t i = 1; i < path.size(); ++i) {
        QMenu* parent = path[i - 1];
        ClickAt(parent, parent->actionGeometry(path[i]->menuAction()).center());
        QTest::keyClick(parent, Qt::Key_Right);
        ASSERT_TRUE(path[i]->isVisible()) << path[i]->title().toStdString() << " did not open";
    }
    ASSERT_TRUE(item->isEnabled()) << item->text().toStdString();
    ClickAt(path.back(), path.back()->actionGeometry(item).center());
    EXPECT_FALSE(path.back()->isVisible());
}

// Shows each window of the Windows menu from the menu (one already shown stays) and hands it to
// `check` with the item's caption.
inline void ForEachWindowsMenuWindow(Vorna& main, WindowRegistry& windows,
                                     const std::function<void(QWidget&, const std::string&)>& check) {
    for (int i = 0; i < static_cast<int>(Drive(main).FindAll<QAction>("mnuWindows").size()); ++i) {
        QAction* item = Drive(main).Find<QAction>("mnuWindows", i);
        if (item->isSeparator()) continue;
        if (!item->isChecked()) ChooseFromMenus(main, {Drive(main).Find<QMenu>("mnuMainWindow")}, item);
        QWidget* window = windows.LoadedManagedWindowAt(i);
        ASSERT_NE(window, nullptr) << item->text().toStdString();
        ASSERT_TRUE(window->isVisible()) << item->text().toStdString();
        check(*window, item->text().toStdString());
    }
}

// Opens each special editor from the menus in turn, hands it to `check` with the item's caption,
// and closes it.
inline void ForEachSpecialEditor(Vorna& main,
                                 const std::function<void(QWidget&, const std::string&)>& check) {
    for (QAction* item : Drive(main).Find<QMenu>("mnuSpecialEditors")->actions()) {
        if (item->isSeparator() || !item->isVisible()) continue;
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        ChooseFromMenus(
            main, {Drive(main).Find<QMenu>("mnuMainWindow"), Drive(main).Find<QMenu>("mnuSpecialEditors")},
            item);
        QWidget* shown = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible()) shown = w;
        ASSERT_NE(shown, nullptr) << item->text().toStdString();
        QApplication::processEvents();
        check(*shown, item->text().toStdString());
        shown->close();
        QApplication::processEvents();
    }
}
