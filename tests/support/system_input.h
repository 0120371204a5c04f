#pragma once
#include <QPoint>
#include <QString>
#include <QtCore/qnamespace.h>

class QWidget;

// Input as the window system delivers it: each event goes to the platform's queue for the
// top-level window of the widget named, at the widget's point, and is handled before the call
// returns. The toolkit then does what it does for a user: the widget under the pointer gets the
// mouse and the wheel, a press or a wheel moves the focus as the widgets' focus policies say, an
// event no widget takes goes on to the parents, keys go to the focused widget, shortcuts first.
// `at` is in the widget's pixels; a point left out is the widget's middle. The mouse calls say
// whether the point lies on the widget, nothing else of its window over it there.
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

// `notches` turns of the wheel over the point, each its own event (up for a positive count).
bool TurnWheel(QWidget& widget, int notches, QPoint at = kMiddle,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// A key pressed and released in the widget's top-level window: it reaches the window's focused
// widget (or its open popup). `text` is what the key types, if anything.
void PressKey(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              const QString& text = {});

} // namespace system_input
