#pragma once
#include <QColor>
#include <QPalette>

// Greyed text that can still be read. Many styles draw disabled text in a grey so light that a
// greyed heading on a grey band all but vanishes; the program darkens the disabled text colours
// of its palette until they stand out from the backgrounds they are drawn on.

// The contrast ratio of two colours (1 for the same, 21 for black on white), from their relative
// luminances.
double ContrastRatio(const QColor& a, const QColor& b);

// The least contrast of disabled text against the window's background: enough to stay readable
// on the lighter grey bands that headings are drawn on, and still lighter than enabled text.
inline constexpr double kDisabledTextContrast = 6.0;

// `palette` with each disabled text colour (window text, text, button text) moved toward its
// enabled colour until it reaches kDisabledTextContrast against its background; a colour that
// already does is kept.
QPalette WithReadableDisabledText(QPalette palette);

// The application's palette made so; windows made afterwards take it.
void UseReadableDisabledText();
