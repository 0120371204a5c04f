#include "widgets/form_font.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Below this size or this stretch a font is no longer readable; the font stops there.
constexpr double kSmallestPoints = 5.0;
constexpr int kNarrowestStretch = 50;

bool FitsHeight(const QFont& font) {
    const QFontMetrics metrics(font);
    return metrics.height() <= kFormMaxLineHeight && metrics.lineSpacing() <= kFormMaxLineSpacing;
}

// As narrow as the layouts' font: over the alphabet, and over the captions with least room.
bool FitsWidth(const QFont& font) {
    if (AlphabetWidth(font) > kFormAlphabetWidth) return false;
    for (const FormCaption& caption : kFormCaptions)
        if (CaptionWidth(font, QString::fromLatin1(caption.Text)) > caption.Room) return false;
    return true;
}

} // namespace

int AlphabetWidth(const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kAlphabet));
}

int CaptionWidth(const QFont& font, const QString& caption) {
    return QFontMetrics(font).size(Qt::TextSingleLine, caption).width();
}

QFont FormFont(QFont font) {
    // Smaller until a line fits the controls' height. A font sized in pixels stays in pixels.
    while (!FitsHeight(font)) {
        if (font.pixelSize() > 0) {
            if (font.pixelSize() <= 1) break;
            font.setPixelSize(font.pixelSize() - 1);
        } else {
            if (font.pointSizeF() - 0.5 < kSmallestPoints) break;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
    }
    // Then narrower: the stretch the width asks for, less while rounding keeps it too wide.
    if (FitsWidth(font)) return font;
    const int width = AlphabetWidth(font);
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    for (int s = std::min(stretch, stretch * kFormAlphabetWidth / width); s >= kNarrowestStretch; --s) {
        font.setStretch(s);
        if (FitsWidth(font)) break;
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
