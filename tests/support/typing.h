#pragma once
#include <QString>

class QWidget;

// Types `text` into the box as the user does: the box takes the focus, its text is selected
// (Ctrl+A) and deleted (Backspace), and `text` is typed key by key, so that the box's filters and
// its change handler see each key.
void TypeInto(QWidget& box, const QString& text);
inline void TypeInto(QWidget* box, const QString& text) {
    TypeInto(*box, text);
}
