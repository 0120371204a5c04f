#pragma once
#include <QPoint>
#include <QRect>
#include <QString>
#include <QtCore/qnamespace.h>
#include <cstdint>
#include <functional>
#include <vector>

class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QObject;
class QWidget;

// The habits of controls that the program's handlers rely on, kept in one place.
//
// Setting a list's index, a text box's text or a check box's value from code runs the
// control's handler (its Click or Change) once, right away, also when the value does not
// change: code that sets a value relies on the handler to refresh what depends on it. The
// control's own signals are held back meanwhile, so a handler that is also connected to them
// does not run twice. Handlers that must not run then are guarded by the control's Tag or by a
// flag of their window.

void SetListIndex(QComboBox& list, int index, const std::function<void()>& click);
void SetListIndex(QListWidget& list, int index, const std::function<void()>& click);
// Selects the item whose text is `text` (none: -1), as setting a combo box's Text does.
void SetListText(QComboBox& list, const QString& text, const std::function<void()>& click);
void SetText(QLineEdit& box, const QString& text, const std::function<void()>& change);
void SetCheckValue(QAbstractButton& box, bool checked, const std::function<void()>& click);
// A check box's value as the settings store it (0 unchecked, 1 checked, 2 the third state), and
// that value shown (a third state on a two-state box shows as checked).
uint8_t CheckBoxValue(const QCheckBox& box);
void ShowCheckBoxValue(QCheckBox& box, uint8_t value);

// The masks every mouse and key handler takes (kLeftButton, kShiftHeld, ... in core/key_state.h):
// the buttons of an event (held ones while the pointer moves) and the modifiers held.
int ButtonMask(Qt::MouseButtons buttons);
int ShiftMask(Qt::KeyboardModifiers modifiers);

// A control's Tag: a free text that code keeps on the control ("1" while code fills a list).
QString Tag(const QObject& control);
void SetTag(QObject& control, const QString& tag);

// Control arrays: the elements share one objectName and carry their Index, which the array's
// handler receives. A control outside an array has Index -1.
int ControlIndex(const QObject& control);
void SetControlIndex(QObject& control, int index);
// Names a control and, for an array element, gives it its Index.
void NameControl(QObject& control, const char* name, int index = -1);

// The index of the first checked item of a menu's group of items; -1 when none is checked.
int CheckedIndex(const std::vector<QAction*>& group);

// Enter (or Return) in a dialog whose buttons the toolkit's Enter leaves alone: presses the
// focused push button, or the only one shown. True when a button was pressed.
bool PressButtonForEnter(QWidget& dialog, const QKeyEvent& key);

// A control the user never sees, kept out of sight on purpose: one that takes the focus from code
// so that no box keeps it, or one holding a value that other controls set. Tab passes it by (a
// Tab stop there would show the focus nowhere); the code's setFocus still reaches it.
void KeepOffTabChain(QWidget& control);

// A rectangle of a layout given in twips, in pixels.
QRect TwipsRect(int left, int top, int width, int height);
