#pragma once
#include <QRect>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

// The form kit: the labels, buttons, check boxes, option buttons, boxes and frames of the
// program's windows, made one way. Each maker names its control (an element of a control array
// gets its Index as well; a null name leaves the control unnamed), puts it at `place` in pixels
// (an empty place leaves it to a layout or to the caller) and returns it, owned by `parent`.
// Windows laid out in twips give their places as TwipsRect.

// The heights, in twips, that the layouts give their controls, and the width of a hex box.
inline constexpr int kLabelTwips = 255;
inline constexpr int kButtonTwips = 300;
inline constexpr int kBoxTwips = 285;
// The "$" in front of a hex box takes this much of the row, left of the box.
inline constexpr int kDollarTwips = 150;
constexpr int HexBoxWidthTwips(int digits) {
    return 120 + 120 * digits;
}

// Places of a twip layout, in pixels: a label (one line high unless `height` says otherwise),
// a button and a box of `digits` hex digits at (x, y).
QRect LabelTwips(int x, int y, int width, int height = kLabelTwips);
QRect ButtonTwips(int x, int y, int width);
QRect BoxTwips(int x, int y, int digits);

// How a button meets the keyboard. A command button of a tool window never takes the focus, so
// that the box being edited keeps it. No button is a dialog's default: Enter typed into a box
// is the box's, never a click on a button.
enum class ButtonKeys { AsMade, NoFocus };

QLabel* NewLabel(QWidget* parent, const QString& text, const QRect& place = {});
QLabel* NewLabel(QWidget* parent, const char* name, int index, const QString& text, const QRect& place = {});

QPushButton* NewButton(QWidget* parent, const char* name, int index, const QString& caption,
                       const QRect& place = {}, ButtonKeys keys = ButtonKeys::AsMade);

QCheckBox* NewCheckBox(QWidget* parent, const char* name, int index, const QString& caption,
                       const QRect& place = {});
QRadioButton* NewOptionButton(QWidget* parent, const char* name, int index, const QString& caption,
                              const QRect& place = {});

QGroupBox* NewFrame(QWidget* parent, const QString& caption, const QRect& place = {},
                    const char* name = nullptr, int index = -1);

// A text box holding `text`, at most `maxLength` characters when that is above 0.
QLineEdit* NewTextBox(QWidget* parent, const char* name, int index, const QString& text = {},
                      const QRect& place = {}, int maxLength = 0);

// A box of several lines of plain text, whose paste of a clipboard without text does nothing.
QPlainTextEdit* NewTextArea(QWidget* parent, const char* name, const QRect& place = {});

// A box of `digits` characters with its "$" label at its left, kDollarTwips wide and 15 twips
// lower than the box, as the twip layouts place it: the hex boxes of the windows whose key
// filter covers all their boxes (HexBox.h's NewHexBox makes a box that filters its own keys).
QLineEdit* NewDollarBox(QWidget* parent, const char* name, int index, int digits, const QRect& place,
                        const QString& text = {});
// The "$" label alone, for a box at `boxPlace`.
QLabel* NewDollarLabel(QWidget* parent, const QRect& boxPlace);

// The white outline, one pixel wide, that marks a cell or a selection on a picture; the mouse
// goes through it to the picture under it.
QLabel* NewOutline(QWidget* picture, const char* name, int index, const QRect& place = {});
