/*
 * Replaces a box's text with key events alone, never by setting it directly.
 */
#include "support/typing.h"

#include <QTest>
#include <QWidget>

void TypeInto(QWidget& box, const QString& text) {
    box.setFocus();
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClicks(&box, text);
}
