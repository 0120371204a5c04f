/*
 * Reaches a window's controls by object name and works them with simulated clicks and keys.
 * Lookups go through FindObject or Elements, which search the window's Qt children and pass over
 * those that belong to another window below it. A name that finds nothing ends in Fail, which
 * throws, while the actions that return bool report false when the input did not get through. No
 * control is cached, so each call searches the live object tree again.
 */
#include "support/main_window_driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

#include "support/system_input.h"
#include "support/typing.h"
#include "widgets/control_habits.h"

namespace {

std::string Named(std::string_view name, int index) {
    std::string text(name);
    if (index >= 0) text += "(" + std::to_string(index) + ")";
    return text;
}

// The failure is recorded before the throw, so the test stays failed even if something catches the
// exception. Because this never returns, callers with a result type can end on it without a
// return.
[[noreturn]] void Fail(const std::string& what) {
    ADD_FAILURE() << what;
    throw std::runtime_error(what);
}

// The menu that shows the item, or the menu bar; null when it is in none.
QWidget* Holder(QAction& item) {
    for (QObject* object : item.associatedObjects())
        if (qobject_cast<QMenu*>(object) || qobject_cast<QMenuBar*>(object))
            return qobject_cast<QWidget*>(object);
    return nullptr;
}

QRect ItemRect(QWidget& holder, QAction& item) {
    if (auto* menu = qobject_cast<QMenu*>(&holder)) return menu->actionGeometry(&item);
    return static_cast<QMenuBar&>(holder).actionGeometry(&item);
}

// The object belongs to the window itself, not to a dialog or other window it parents (which
// may name its controls alike); the window's menus, popups of their own, count as its part.
bool OwnedBy(const QObject& object, const QWidget& window) {
    // Climbs the parents and stops at the window before testing it, since it is a window too. A
    // button in a dialog parented to the window is refused when the climb reaches the dialog.
    for (const QObject* at = &object; at && at != &window; at = at->parent()) {
        const auto* widget = qobject_cast<const QWidget*>(at);
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget)) return false;
    }
    return true;
}

} // namespace

QObject* MainWindowDriver::FindObject(std::string_view name, int index) const {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (window_.objectName() == wanted && index < 0) return &window_;
    std::vector<QObject*> named;
    for (QObject* object : window_.findChildren<QObject*>(wanted)) {
        if (!OwnedBy(*object, window_)) continue;
        // An exact index match wins at once; the others are collected for the fallback below.
        // Asking for index -1 when two elements 0 and 1 share the name matches neither and ends in
        // Fail.
        if (ControlIndex(*object) == index) return object;
        named.push_back(object);
    }
    // A section's content renamed when its page took it (the clipboard's "ClipboardBody") keeps
    // the index of the array it was built in; asked for without an index, the one of its name.
    if (index < 0 && named.size() == 1) return named.front();
    Fail("the window has no control " + Named(name, index));
}

std::vector<std::pair<int, QObject*>> MainWindowDriver::Elements(std::string_view name) const {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    std::vector<std::pair<int, QObject*>> elements;
    for (QObject* object : window_.findChildren<QObject*>(wanted))
        if (ControlIndex(*object) >= 0 && OwnedBy(*object, window_))
            elements.emplace_back(ControlIndex(*object), object);
    if (elements.empty()) Fail("the window has no control array " + std::string(name));
    return elements;
}

void MainWindowDriver::FailNotOfType(std::string_view name, int index, const QObject* found) {
    Fail("the control " + Named(name, index) + " is a " + found->metaObject()->className() +
         ", not the type asked for");
}

bool MainWindowDriver::Click(std::string_view name, int index) const {
    return system_input::Click(*Find(name, index));
}

bool MainWindowDriver::ClickOnItsPage(std::string_view name, std::string_view pages) const {
    QWidget& control = *Find(name);
    const size_t count = FindAll(pages).size();
    // Visibility is tested before each click, so a control that already shows costs no page
    // change. Each index from 0 up is looked up with Find, so a gap in the array reached before
    // the control shows ends the test.
    for (size_t page = 0; page < count && !control.isVisible(); ++page)
        system_input::Click(*Find(pages, static_cast<int>(page)));
    return control.isVisible() && system_input::Click(control);
}

bool MainWindowDriver::Choose(std::string_view name, int index) const {
    QAction* item = Find<QAction>(name, index);
    // The chain of menus from the menu bar down to the item's own menu.
    std::vector<std::pair<QWidget*, QAction*>> path;
    // Built from the item upwards, each step put in front. For an item in a submenu the path
    // becomes the menu bar with the menu's action, the menu with the submenu's action, then the
    // submenu with the item. A menu's own menuAction is what its parent shows, which is how the
    // climb goes on.
    for (QAction* step = item; step;) {
        QWidget* holder = Holder(*step);
        if (!holder) return false;
        path.insert(path.begin(), {holder, step});
        auto* menu = qobject_cast<QMenu*>(holder);
        step = menu ? menu->menuAction() : nullptr;
    }
    // The path has at least one entry here, as the item's own holder was found. A chain that ends
    // in a menu outside the menu bar, such as a context menu, is refused before anything is
    // clicked.
    if (!item->isEnabled() || !qobject_cast<QMenuBar*>(path.front().first)) return false;
    for (auto& [holder, step] : path) {
        // Checked inside the loop because each click is what opens the next holder; testing all of
        // them beforehand would fail on the menus still closed.
        if (!holder->isVisible()) return false;
        if (!system_input::Click(*holder, ItemRect(*holder, *step).center())) return false;
    }
    return true;
}

void MainWindowDriver::Type(std::string_view name, const QString& text, int index) const {
    TypeInto(*Find(name, index), text);
}

bool MainWindowDriver::Pick(std::string_view name, int row, int index) const {
    QWidget* control = Find(name, index);
    if (auto* list = qobject_cast<QAbstractItemView*>(control)) return system_input::ClickRow(*list, row);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (!combo) Fail("the control " + Named(name, index) + " is not a list");
    // The popup has to be open before its view can take a click on the row.
    if (!system_input::Click(*combo)) return false;
    return system_input::ClickRow(*combo->view(), row);
}

bool MainWindowDriver::StepToRow(std::string_view name, int row, int index) const {
    QWidget* control = Find(name, index);
    const auto current = [&] {
        if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentIndex();
        if (auto* list = qobject_cast<QListWidget*>(control)) return list->currentRow();
        Fail("the control " + Named(name, index) + " is not a list");
    };
    // The distance at the start limits the key presses: from row 5 to row 2 at most three Up keys
    // are sent. The limit ends the loop when the control ignores the keys, and the row is read
    // again before each press, so the direction follows the real position.
    for (int steps = std::abs(current() - row); steps > 0 && current() != row; --steps)
        system_input::PressKeyIn(*control, current() < row ? Qt::Key_Down : Qt::Key_Up);
    return current() == row;
}

QString MainWindowDriver::Text(std::string_view name, int index) const {
    QObject* control = FindObject(name, index);
    if (auto* box = qobject_cast<QLineEdit*>(control)) return box->text();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(control)) return combo->currentText();
    // A list without a current item gives an empty string, not a failure.
    if (auto* list = qobject_cast<QListWidget*>(control))
        return list->currentItem() ? list->currentItem()->text() : QString();
    if (auto* item = qobject_cast<QAction*>(control)) return item->text();
    if (auto* menu = qobject_cast<QMenu*>(control)) return menu->title();
    Fail("the control " + Named(name, index) + " shows no text");
}
