/*
 * Compares colours by relative luminance and moves a palette's disabled text colours toward the
 * enabled ones until they stand out from their backgrounds. UseReadableDisabledText passes the
 * application's palette through WithReadableDisabledText and sets the result only if it differs.
 * Every blend tried on the way is measured with ContrastRatio.
 */
#include "widgets/readable_text.h"

#include <QApplication>
#include <cmath>
#include <utility>

namespace {

// Undoes the sRGB gamma of one 0-255 component, giving 0.0 to 1.0, since luminance weights hold
// only for linear light.
double Channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return 0.2126 * Channel(rgb.red()) + 0.7152 * Channel(rgb.green()) + 0.0722 * Channel(rgb.blue());
}

QColor Mix(const QColor& from, const QColor& to, double part) {
    auto at = [part](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * part)); };
    return QColor(at(from.red(), to.red()), at(from.green(), to.green()), at(from.blue(), to.blue()));
}

} // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    double lighter = Luminance(a) + 0.05;
    // The 0.05 keeps the divisor above zero for black: white on black gives 1.05 / 0.05 = 21.
    double darker = Luminance(b) + 0.05;
    if (lighter < darker) std::swap(lighter, darker);
    return lighter / darker;
}

QPalette WithReadableDisabledText(QPalette palette) {
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> kTextOn[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button}};
    for (const auto& [text, background] : kTextOn) {
        const QColor back = palette.color(QPalette::Disabled, background);
        const QColor greyed = palette.color(QPalette::Disabled, text);
        const QColor enabled = palette.color(QPalette::Active, text);
        if (ContrastRatio(greyed, back) >= kDisabledTextContrast) continue;
        // Toward the enabled colour in small steps, stopping at the first that reads.
        QColor readable = enabled;
        // Step 20 is the enabled colour itself, so when no blend reaches the contrast the text
        // ends up enabled-coloured, even if that falls short too.
        for (int step = 1; step <= 20; ++step) {
            const QColor mixed = Mix(greyed, enabled, step / 20.0);
            if (ContrastRatio(mixed, back) >= kDisabledTextContrast) {
                readable = mixed;
                break;
            }
        }
        palette.setColor(QPalette::Disabled, text, readable);
    }
    return palette;
}

void UseReadableDisabledText() {
    // A palette set anew goes to every widget, though nothing in it changed.
    const QPalette current = QApplication::palette();
    const QPalette readable = WithReadableDisabledText(current);
    if (readable != current) QApplication::setPalette(readable);
}
