#pragma once
#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>

class QAbstractItemView;
class QModelIndex;
class QWidget;

// Input as the window system delivers it: each event goes to the platform's queue for the
// top-level window of the widget named, at the widget's point, and is handled before the call
// returns. The toolkit then does what it does for a user: the widget under the pointer gets the
// mouse and the wheel, a press or a wheel moves the focus as the widgets' focus policies say, an
// event no widget takes goes on to the parents, keys go to the focused widget, shortcuts first.
// `at` is in the widget's pixels; a point left out is the widget's middle. The mouse calls say
// whether the point lies on the widget, nothing else of its window over it there.
// As a user scrolls before reaching for a control, a press, a click, a wheel turn and a move with
// no button held first scroll every scroll area that holds the widget until the point shows; a
// point no scrolling uncovers (outside its window, or under another control) is reported as not
// on the widget. A move with a button held, and a release, never scroll: a drag may leave the view.
namespace system_input {

inline constexpr QPoint kMiddle{-1, -1};

bool MovePointer(QWidget& widget, QPoint at = kMiddle, Qt::MouseButtons held = Qt::NoButton);
bool PressButton(QWidget& widget, QPoint at = kMiddle, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool ReleaseButton(QWidget& widget, QPoint at = kMiddle, Qt::MouseButton button = Qt::LeftButton,
                   Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The pointer moved over the point, pressed and released there.
bool Click(QWidget& widget, QPoint at = kMiddle, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A click on a row of a list, a table or a tree: the view scrolls to it first (a tree opens the
// branches above it), then the pointer clicks the middle of its visible part. False when the row
// cannot be reached: hidden, or covered.
bool ClickRow(QAbstractItemView& view, const QModelIndex& row, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);
bool ClickRow(QAbstractItemView& view, int row, Qt::MouseButton button = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Scrolls the scroll areas that hold `widget` until its point `at` shows, as a user moves their
// scroll bars; what shows already stays where it is. False when the point is still out of view.
bool ScrollIntoView(QWidget& widget, QPoint at = kMiddle);

// `notches` turns of the wheel over the point, each its own event (up for a positive count).
bool TurnWheel(QWidget& widget, int notches, QPoint at = kMiddle,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A key pressed and released in the widget's top-level window: it reaches the window's focused
// widget (or its open popup). `text` is what the key types, if anything.
void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {});
// The press alone and the release alone, for a key held while other things happen, or whose
// press or release goes elsewhere (another program, the window manager) and never reaches the
// program.
void HoldKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
             const QString& text = {});
void ReleaseKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = {});
// The widget given its window's focus, then the key pressed and released in that window.
void PressKeyIn(QWidget& widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = {});

} // namespace system_input
