/*
 * Puts values into Qt controls and then calls the matching handler by hand, turns check, button
 * and modifier states into small integers, and keeps a text and an index on objects as dynamic
 * properties. The setters that take a handler block the control's signals only within an inner
 * scope, so the earlier signal state is back before the handler runs. ShowCheckBoxValue takes no
 * handler and blocks nothing, so a change of state there reaches connected slots.
 */
#include "widgets/control_habits.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVariant>

#include "core/key_state.h"
#include "core/twips.h"

namespace {
constexpr char kTagProperty[] = "Tag";
constexpr char kIndexProperty[] = "Index";

// Calling an empty std::function throws, so a setter given no handler just stores the value.
void Run(const std::function<void()>& handler) {
    if (handler) handler();
}
} // namespace

void SetListIndex(QComboBox& list, int index, const std::function<void()>& click) {
    {
        const QSignalBlocker hold(list);
        list.setCurrentIndex(index);
    }
    Run(click);
}

void SetListIndex(QListWidget& list, int index, const std::function<void()>& click) {
    {
        const QSignalBlocker hold(list);
        list.setCurrentRow(index);
    }
    Run(click);
}

// A text that is not found clears the selection, and the handler still runs.
void SetListText(QComboBox& list, const QString& text, const std::function<void()>& click) {
    SetListIndex(list, list.findText(text, Qt::MatchExactly), click);
}

void SetText(QLineEdit& box, const QString& text, const std::function<void()>& change) {
    {
        const QSignalBlocker hold(box);
        box.setText(text);
    }
    Run(change);
}

uint8_t CheckBoxValue(const QCheckBox& box) {
    return static_cast<uint8_t>(box.checkState() == Qt::Checked            ? 1
                                : box.checkState() == Qt::PartiallyChecked ? 2
                                                                           : 0);
}

// Any other nonzero value shows as checked too: 7 reads back from CheckBoxValue as 1.
void ShowCheckBoxValue(QCheckBox& box, uint8_t value) {
    if (value == 2 && box.isTristate())
        box.setCheckState(Qt::PartiallyChecked);
    else
        box.setChecked(value != 0);
}

void SetCheckValue(QAbstractButton& box, bool checked, const std::function<void()>& click) {
    {
        const QSignalBlocker hold(box);
        box.setChecked(checked);
    }
    Run(click);
}

int ButtonMask(Qt::MouseButtons buttons) {
    return (buttons & Qt::LeftButton ? kLeftButton : 0) | (buttons & Qt::RightButton ? kRightButton : 0) |
           (buttons & Qt::MiddleButton ? kMiddleButton : 0);
}

int ShiftMask(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? kShiftHeld : 0) |
           (modifiers & Qt::ControlModifier ? kCtrlHeld : 0) | (modifiers & Qt::AltModifier ? kAltHeld : 0);
}

QString Tag(const QObject& control) {
    return control.property(kTagProperty).toString();
}

void SetTag(QObject& control, const QString& tag) {
    control.setProperty(kTagProperty, tag);
}

int ControlIndex(const QObject& control) {
    const QVariant index = control.property(kIndexProperty);
    // An unset property is an invalid QVariant whose toInt() would give 0, the index of a real
    // element; the test keeps the two apart.
    return index.isValid() ? index.toInt() : -1;
}

void SetControlIndex(QObject& control, int index) {
    control.setProperty(kIndexProperty, index);
}

void NameControl(QObject& control, const char* name, int index) {
    control.setObjectName(QString::fromLatin1(name));
    // A negative index writes nothing, so an Index set earlier stays.
    if (index >= 0) SetControlIndex(control, index);
}

void KeepOffTabChain(QWidget& control) {
    control.setFocusPolicy(Qt::ClickFocus);
}

QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

int CheckedIndex(const std::vector<QAction*>& group) {
    // Null entries are skipped but keep their place: null, unchecked, checked gives 2.
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i] && group[i]->isChecked()) return static_cast<int>(i);
    return -1;
}

bool PressButtonForEnter(QWidget& dialog, const QKeyEvent& key) {
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter) return false;
    const auto usable = [&dialog](const QPushButton* button) {
        // Visibility is asked relative to the dialog, so a button counts unless it or a parent
        // below the dialog is hidden, even while the dialog itself is not shown.
        return button && button->isVisibleTo(&dialog) && button->isEnabled();
    };
    auto* focused = qobject_cast<QPushButton*>(dialog.focusWidget());
    if (!usable(focused)) {
        // A hidden or disabled focused button is dropped, and the variable then holds the sole
        // candidate of the search.
        focused = nullptr;
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            if (!usable(button)) continue;
            if (focused) return false; // more than one: only the focused one answers
            focused = button;
        }
    }
    if (!focused) return false;
    // click() runs the connected slots before it returns; the dialog is not touched afterwards.
    focused->click();
    return true;
}
