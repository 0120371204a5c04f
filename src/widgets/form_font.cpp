#include "widgets/form_font.h"

#include <QApplication>
#include <QFontMetrics>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Below this size or this stretch a font is no longer readable; the font stops there.
constexpr double kSmallestPoints = 5.0;
constexpr int kNarrowestStretch = 50;

} // namespace

int AlphabetWidth(const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kAlphabet));
}

QFont FormFont(QFont font) {
    // Smaller until a line fits the controls' height. A font sized in pixels stays in pixels.
    while (QFontMetrics(font).height() > kFormMaxLineHeight) {
        if (font.pixelSize() > 0) {
            if (font.pixelSize() <= 1) break;
            font.setPixelSize(font.pixelSize() - 1);
        } else {
            if (font.pointSizeF() - 0.5 < kSmallestPoints) break;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
    }
    // Then narrower: the stretch the width asks for, less while rounding keeps it too wide.
    const int width = AlphabetWidth(font);
    if (width <= kFormAlphabetWidth) return font;
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    for (int s = stretch * kFormAlphabetWidth / width; s >= kNarrowestStretch; --s) {
        font.setStretch(s);
        if (AlphabetWidth(font) <= kFormAlphabetWidth) break;
    }
    return font;
}

void UseFormFont() {
    QApplication::setFont(FormFont(QApplication::font()));
}

QFont FixedFont(bool bold) {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}
