#include "widgets/form_kit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/twips.h"
#include "widgets/control_habits.h"
#include "widgets/paste_guard.h"

namespace {

// Names the control when a name is given and puts it at its place when one is given.
template <typename Control> Control* Made(Control* control, const char* name, int index, const QRect& place) {
    if (name) NameControl(*control, name, index);
    if (!place.isNull()) control->setGeometry(place);
    return control;
}

// A label drawn with a white edge one pixel wide over what it shows, and nothing behind: the
// pictures under it show through. It paints the edge itself: a style sheet would put every paint
// (each move of a target over a picture) through the style sheet's rules.
class OutlineLabel final : public QLabel {
  public:
    explicit OutlineLabel(QWidget* parent) : QLabel(parent) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(Qt::white);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

QRect LabelTwips(int x, int y, int width, int height) {
    return TwipsRect(x, y, width, height);
}

QRect ButtonTwips(int x, int y, int width) {
    return TwipsRect(x, y, width, kButtonTwips);
}

QRect BoxTwips(int x, int y, int digits) {
    return TwipsRect(x, y, HexBoxWidthTwips(digits), kBoxTwips);
}

QLabel* NewLabel(QWidget* parent, const QString& text, const QRect& place) {
    return Made(new QLabel(text, parent), nullptr, -1, place);
}

QLabel* NewLabel(QWidget* parent, const char* name, int index, const QString& text, const QRect& place) {
    return Made(new QLabel(text, parent), name, index, place);
}

QPushButton* NewButton(QWidget* parent, const char* name, int index, const QString& caption,
                       const QRect& place, ButtonKeys keys) {
    auto* button = Made(new QPushButton(caption, parent), name, index, place);
    if (keys == ButtonKeys::NoFocus) button->setFocusPolicy(Qt::NoFocus);
    // In a dialog a button would otherwise become the default that Enter in any box presses.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* NewCheckBox(QWidget* parent, const char* name, int index, const QString& caption,
                       const QRect& place) {
    return Made(new QCheckBox(caption, parent), name, index, place);
}

QRadioButton* NewOptionButton(QWidget* parent, const char* name, int index, const QString& caption,
                              const QRect& place) {
    return Made(new QRadioButton(caption, parent), name, index, place);
}

QGroupBox* NewFrame(QWidget* parent, const QString& caption, const QRect& place, const char* name,
                    int index) {
    return Made(new QGroupBox(caption, parent), name, index, place);
}

QLineEdit* NewTextBox(QWidget* parent, const char* name, int index, const QString& text, const QRect& place,
                      int maxLength) {
    auto* box = Made(new QLineEdit(text, parent), name, index, place);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

QPlainTextEdit* NewTextArea(QWidget* parent, const char* name, const QRect& place) {
    return Made(new PasteGuarded<QPlainTextEdit>(parent), name, -1, place);
}

QLineEdit* NewDollarBox(QWidget* parent, const char* name, int index, int digits, const QRect& place,
                        const QString& text) {
    NewDollarLabel(parent, place);
    return NewTextBox(parent, name, index, text, place, digits);
}

QLabel* NewDollarLabel(QWidget* parent, const QRect& boxPlace) {
    const int width = TwipsToPixels(kDollarTwips);
    return NewLabel(
        parent, "$",
        QRect(boxPlace.x() - width, boxPlace.y() + TwipsToPixels(15), width, TwipsToPixels(kLabelTwips)));
}

QLabel* NewOutline(QWidget* picture, const char* name, int index, const QRect& place) {
    auto* outline = Made(new OutlineLabel(picture), name, index, place);
    outline->setAttribute(Qt::WA_TransparentForMouseEvents);
    return outline;
}
