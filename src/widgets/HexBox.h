#pragma once
#include <QObject>
#include <QValidator>
#include <initializer_list>

class QKeyEvent;
class QLineEdit;
class QWidget;

// The hex text box shared by the windows: typed keys pass FilterHexKeyPress (a-f become A-F,
// the rest but digits, A-F, ".", Backspace and Enter is dropped), and pasted or dropped text is
// held to the same characters by HexTextValidator.

// Event filter running every typed character through FilterHexKeyPress (no options). Keys that
// type no character (arrows, Delete, Tab) pass. Install it on any control.
class HexKeyPressFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// True for a key every hex filter leaves to the control and the window: one that types no
// character, or a control character (Tab, Shift+Tab, Escape), or a shortcut (Ctrl, Alt or Meta
// held). Backspace and Enter are typed keys the filter keeps.
bool PassesHexFilter(const QKeyEvent& key);

// The hex filter on a key typed into `box`: true when it took the key (dropped it, or put in
// its upper-cased digit), false when the box gets the key as typed. `digitsOnly` keeps 0-9.
bool FilterHexKeyInto(QLineEdit& box, const QKeyEvent& key, bool digitsOnly = false);

// Keeps a box's text to the filter's characters: other characters are removed, a-f upper-cased.
class HexTextValidator : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override;
};

// A hex box named `name` (element `index` of a control array, -1 for none) holding at most
// `digits` characters, filled with `digits` zeros when `zeroFill`. `filter` may be shared
// between boxes; none: the box gets its own.
QLineEdit* NewHexBox(QWidget* parent, const char* name, int index, int digits, QObject* filter = nullptr,
                     bool zeroFill = true);

// Makes an existing box a hex box (filter and validator).
void MakeHexBox(QLineEdit& box, QObject* filter = nullptr);

// The window-level key filter: every text box and list inside `window` except the `exempt` ones
// takes only the hex filter's keys (a window whose KeyPress filters the keys of all its
// controls); editable boxes also get the validator. Call once the window's controls exist.
void InstallWindowHexKeyFilter(QWidget& window, std::initializer_list<const QWidget*> exempt);
