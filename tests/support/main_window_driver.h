#pragma once
#include <QObject>
#include <QString>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QWidget;

// A window as a user reaches it: its controls found by their names (each control's objectName;
// the elements of a control array share the name and carry their Index), clicked, typed into,
// picked from and read through the window system's input (support/system_input.h).
// Tests write Drive(Main()).Find<QLineEdit>("XText1") where they would name a member of the window.
class MainWindowDriver {
  public:
    explicit MainWindowDriver(QWidget& window) : window_(window) {}

    // The control or menu item `name`, element `index` of its array (-1: a control outside an
    // array). One the window lacks, or of another type, is a test failure (an exception ends the test).
    template <typename Control = QWidget> Control* Find(std::string_view name, int index = -1) const {
        QObject* found = FindObject(name, index);
        auto* control = qobject_cast<Control*>(found);
        if (!control) FailNotOfType(name, index, found);
        return control;
    }
    // Every element of the array `name`, at its Index; places no element holds are nullptr.
    template <typename Control = QWidget> std::vector<Control*> FindAll(std::string_view name) const {
        std::vector<Control*> elements;
        for (const auto& [index, object] : Elements(name)) {
            if (static_cast<size_t>(index) >= elements.size())
                elements.resize(static_cast<size_t>(index) + 1);
            elements[static_cast<size_t>(index)] = qobject_cast<Control*>(object);
        }
        return elements;
    }

    // A click on the control (scrolled into view first); false when the point is covered.
    bool Click(std::string_view name, int index = -1) const;
    // A click on the control of a paged panel: the page options `pages` clicked in turn until the
    // control shows. False when no page shows it or the point is covered.
    bool ClickOnItsPage(std::string_view name, std::string_view pages) const;
    // The menu item chosen as a user chooses it: its menus opened from the menu bar, then the item
    // clicked. False when a menu or the item cannot be reached or the item is disabled.
    bool Choose(std::string_view name, int index = -1) const;
    // Types `text` into the box as the user does (support/typing.h).
    void Type(std::string_view name, const QString& text, int index = -1) const;
    // The list's row clicked: a list view's row, or a combo box's item in its opened popup.
    bool Pick(std::string_view name, int row, int index = -1) const;
    // The list's current row moved to `row` by the arrow keys, the list given the focus first.
    // False when the keys do not reach it.
    bool StepToRow(std::string_view name, int row, int index = -1) const;
    // The text the control shows: a box's, a label's, a button's, a list's current item, a menu
    // item's caption.
    QString Text(std::string_view name, int index = -1) const;

  private:
    QObject* FindObject(std::string_view name, int index) const;
    std::vector<std::pair<int, QObject*>> Elements(std::string_view name) const;
    [[noreturn]] static void FailNotOfType(std::string_view name, int index, const QObject* found);
    QWidget& window_;
};

inline MainWindowDriver Drive(QWidget& window) {
    return MainWindowDriver(window);
}
// Reading a window held as const finds its controls all the same.
inline MainWindowDriver Drive(const QWidget& window) {
    return MainWindowDriver(const_cast<QWidget&>(window));
}
