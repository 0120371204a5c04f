/*
 * Holds text controls to the characters FilterHexKeyPress keeps, by two routes. Typed keys meet an
 * event filter, which drops a key, lets it through or puts its upper-cased form in its place. Text
 * that arrives without a key press, such as a paste, is rewritten by the validator. The builders
 * at the end attach both to boxes.
 */
#include "widgets/HexBox.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

#include "core/hex_address.h"
#include "widgets/control_habits.h"

namespace {

// FilterHexKeyPress answers through its argument, setting it to 0 for a character to drop. It lets
// Backspace and Enter through as keys, so those are refused here first.
bool KeptByFilter(QChar c) {
    int key = c.unicode();
    if (key == kKeyBackspace || key == kKeyEnter) return false; // not text a box can hold
    FilterHexKeyPress(key);
    return key != 0;
}

} // namespace

bool PassesHexFilter(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
    const QString text = key.text();
    if (text.size() != 1) return true;
    const int typed = text.at(0).unicode();
    const bool control = typed < kKeySpace || typed == 0x7F;
    return control && typed != kKeyBackspace && typed != kKeyEnter;
}

bool FilterHexKeyInto(QLineEdit& box, const QKeyEvent& key, bool digitsOnly) {
    if (PassesHexFilter(key)) return false;
    const int typed = key.text().at(0).unicode();
    int kept = typed;
    FilterHexKeyPress(kept, digitsOnly);
    if (kept == 0) return true;
    if (kept == typed) return false;
    // insert() replaces any selection and respects the validator and length limit, as typing
    // would: 'a' goes in as 'A' and the typed key is swallowed.
    box.insert(QString(QChar(kept)));
    return true;
}

bool HexKeyPressFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (auto* box = qobject_cast<QLineEdit*>(watched)) return FilterHexKeyInto(*box, *key);
    if (PassesHexFilter(*key)) return false;
    const int typed = key->text().at(0).unicode();
    int kept = typed;
    FilterHexKeyPress(kept);
    if (kept == 0) return true;
    if (kept == typed) return false;
    // Other controls get the upper-cased key in place of the typed one.
    QKeyEvent upper(QEvent::KeyPress, key->key(), key->modifiers(), QString(QChar(kept)), key->isAutoRepeat(),
                    static_cast<ushort>(key->count()));
    // The new event passes through this same filter again; being upper case already, it meets kept
    // == typed and reaches the control.
    QCoreApplication::sendEvent(watched, &upper);
    return true;
}

QValidator::State HexTextValidator::validate(QString& input, int& position) const {
    QString kept;
    kept.reserve(input.size());
    int keptBeforeCursor = 0;
    // For "1g2a" with the cursor at 3, the text becomes "12A" and the cursor 2, since only the
    // kept characters before it count.
    for (int i = 0; i < input.size(); ++i) {
        const QChar c = input.at(i);
        if (!KeptByFilter(c)) continue;
        kept.append(c.toUpper());
        if (i < position) ++keptBeforeCursor;
    }
    input = kept;
    position = keptBeforeCursor;
    return Acceptable;
}

void MakeHexBox(QLineEdit& box, QObject* filter) {
    if (!filter) filter = new HexKeyPressFilter(&box);
    box.installEventFilter(filter);
    box.setValidator(new HexTextValidator(&box));
}

QLineEdit* NewHexBox(QWidget* parent, const char* name, int index, int digits, QObject* filter,
                     bool zeroFill) {
    auto* box = new QLineEdit(parent);
    NameControl(*box, name, index);
    box->setMaxLength(digits);
    MakeHexBox(*box, filter);
    if (zeroFill) box->setText(QString(digits, '0'));
    return box;
}

void InstallWindowHexKeyFilter(QWidget& window, std::initializer_list<const QWidget*> exempt) {
    // One filter, owned by the window, serves all the controls. The search below covers children
    // at any depth, but only those that exist now.
    auto* filter = new HexKeyPressFilter(&window);
    for (QWidget* child : window.findChildren<QWidget*>()) {
        if (std::find(exempt.begin(), exempt.end(), child) != exempt.end()) continue;
        const bool takesText = qobject_cast<QLineEdit*>(child) || qobject_cast<QAbstractItemView*>(child) ||
                               qobject_cast<QTextEdit*>(child) || qobject_cast<QPlainTextEdit*>(child);
        if (!takesText) continue;
        child->installEventFilter(filter);
        // A validator already set stays in place, as a box can hold just one.
        if (auto* box = qobject_cast<QLineEdit*>(child); box && !box->isReadOnly() && !box->validator())
            box->setValidator(new HexTextValidator(box));
    }
}
