/*
 * Passes, swallows or replaces each character typed into a line edit, and builds the boxes that
 * use this filter.
 */
#include "mainwindow/HexKeyPressFilter.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "core/control_habits.h"
#include "core/hex_address.h"

bool HexKeyPressFilter::eventFilter(QObject* watched, QEvent* event) {
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || event->type() != QEvent::KeyPress) return false;
    const QString text = static_cast<QKeyEvent*>(event)->text();
    if (text.size() != 1) return false;
    const int typed = text.at(0).unicode();
    const bool control = typed < kKeySpace || typed == 0x7F;
    // Ctrl+C arrives as character 3; shortcuts like it must reach the box unfiltered.
    if (control && typed != kKeyBackspace && typed != kKeyEnter) return false;
    int kept = typed;
    FilterHexKeyPress(kept);
    if (kept == 0) return true;
    if (kept == typed) return false;
    // A typed "a" (0x61) becomes "A" (0x41) here; insert replaces the selection and respects the
    // maximum length.
    box->insert(QString(QChar(kept)));
    return true;
}

QLineEdit* NewHexTextBox(QWidget* parent, const char* name, int index, int digits, QObject* filter) {
    auto* box = new QLineEdit(parent);
    NameControl(*box, name, index);
    box->setMaxLength(digits);
    // The box does not take ownership of the filter.
    box->installEventFilter(filter);
    return box;
}
