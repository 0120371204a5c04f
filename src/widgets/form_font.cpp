#include "widgets/form_font.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
// Below this size or this stretch a font is no longer readable; the font stops there.
constexpr double kSmallestPoints = 5.0;
constexpr int kNarrowestStretch = 50;
// A font sized in points is made smaller half a point at a time.
constexpr double kPointStep = 0.5;
constexpr double kHalfPixel = 0.5;

QString Latin1(const char* text) {
    return QString::fromLatin1(text);
}

// The share of its size at which a line of `font` fits the controls' height, its height and
// line spacing each given half a pixel more: they are measured in whole pixels, and those of a
// smaller font are rounded anew. Near the size that fits, in proportion.
double HeightShare(const QFont& font) {
    const QFontMetrics metrics(font);
    return std::min((kFormMaxLineHeight + kHalfPixel) / metrics.height(),
                    (kFormMaxLineSpacing + kHalfPixel) / metrics.lineSpacing());
}

// The share of its width that the widest of the alphabet and the captions may keep, each given
// half a pixel more room, as the heights are. Near the stretch that fits them all, in proportion.
double WidthShare(const QFont& font) {
    const QFontMetrics metrics(font);
    double least = (kFormAlphabetWidth + kHalfPixel) / metrics.horizontalAdvance(Latin1(kAlphabet));
    for (const FormCaption& caption : kFormCaptions)
        least = std::min(least, (caption.Room + kHalfPixel) /
                                    metrics.size(Qt::TextSingleLine, Latin1(caption.Text)).width());
    return least;
}

// Measures are whole pixels, so a share of at least one (half a pixel of slack included) is a
// measure within its room.
bool WithinRoom(double share) {
    return share >= 1.0;
}

bool FitsHeight(const QFont& font) {
    return WithinRoom(HeightShare(font));
}

// As narrow as the layouts' font: over the alphabet, and over the captions with least room.
bool FitsWidth(const QFont& font) {
    return WithinRoom(WidthShare(font));
}

// The first of the steps first..last at which `fits` holds, where a step that fits is followed
// only by steps that fit; the last step when none fits. Each test loads a font, so the search
// starts at `guess`, the step the widths or heights scaled in proportion point to, and walks
// from there: a good guess costs two tests, the guess and the step before it.
int FirstFittingStep(int first, int last, int guess, const std::function<bool(int)>& fits) {
    int step = std::clamp(guess, first, last);
    if (fits(step)) {
        while (step > first && fits(step - 1))
            --step;
        return step;
    }
    while (step < last && !fits(++step)) {
    }
    return step;
}

} // namespace

int AlphabetWidth(const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(Latin1(kAlphabet));
}

int CaptionWidth(const QFont& font, const QString& caption) {
    return QFontMetrics(font).size(Qt::TextSingleLine, caption).width();
}

QFont FormFont(QFont font) {
    // Smaller until a line fits the controls' height: by half a point, or by a pixel for a font
    // sized in pixels (which stays in pixels).
    if (const double heightShare = HeightShare(font); !WithinRoom(heightShare)) {
        const bool pixels = font.pixelSize() > 0;
        const double size = pixels ? font.pixelSize() : font.pointSizeF();
        const double step = pixels ? 1.0 : kPointStep;
        const double smallest = pixels ? 1.0 : kSmallestPoints;
        const int last = static_cast<int>(std::floor((size - smallest) / step));
        const auto resize = [&](int k) {
            if (pixels)
                font.setPixelSize(static_cast<int>(size) - k);
            else
                font.setPointSizeF(size - k * step);
        };
        if (last > 0) {
            const int guess = static_cast<int>(std::lround(size * (1.0 - heightShare) / step));
            resize(FirstFittingStep(1, last, guess, [&](int k) {
                resize(k);
                return FitsHeight(font);
            }));
        }
    }
    // Then narrower: the stretch the alphabet asks for, less while rounding or a caption keeps it
    // too wide.
    const double share = WidthShare(font);
    if (WithinRoom(share)) return font;
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    const int widest = std::min(stretch, stretch * kFormAlphabetWidth / AlphabetWidth(font));
    if (widest < kNarrowestStretch) return font;
    const int guess = widest - static_cast<int>(std::lround(stretch * share));
    const int found = FirstFittingStep(0, widest - kNarrowestStretch, guess, [&](int k) {
        font.setStretch(widest - k);
        return FitsWidth(font);
    });
    font.setStretch(widest - found);
    return font;
}

void UseFormFont() {
    // The form font of the form font last set is itself: set again, it would load the fonts of
    // the search anew and send a font change to every window for nothing.
    static QString lastSet;
    const QFont current = QApplication::font();
    if (current.toString() == lastSet) return;
    const QFont form = FormFont(current);
    lastSet = form.toString();
    if (form != current) QApplication::setFont(form);
}

QFont SmallerFormFont(const QFont& form, qreal points) {
    // A font sized in pixels is compared in the points it comes out at.
    const qreal formPoints = form.pointSizeF() > 0 ? form.pointSizeF() : QFontInfo(form).pointSizeF();
    QFont font = form;
    if (points < formPoints) font.setPointSizeF(points);
    return font;
}

QFont FixedFont(bool bold) {
    QFont font("Courier New");
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(bold);
    return font;
}
