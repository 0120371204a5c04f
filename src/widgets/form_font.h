#pragma once
#include <QFont>

// The windows' places and sizes are twips, 15 to a pixel, drawn for a UI font narrower and
// shorter than most desktop fonts of today: captions laid out in that font are cut off in a
// wider one. The form font is the desktop's own font, made as narrow (and, when its lines are
// too tall for the controls, as small) as the font the layouts were drawn for, so that every
// caption fits the twips without moving a control.

// The 52 letters, capitals then small ones, of the font the layouts were drawn for take this
// many pixels.
inline constexpr int kFormAlphabetWidth = 300;
// The tallest line a label of 255 twips (17 pixels) holds with its glyphs whole.
inline constexpr int kFormMaxLineHeight = 15;

// `font` made to the layouts' measure: no taller than kFormMaxLineHeight and no wider than
// kFormAlphabetWidth over the 52 letters. A font that already fits is returned as it is.
QFont FormFont(QFont font);

// The application's font becomes the form font of the desktop's font; windows made afterwards
// take it.
void UseFormFont();

// The fixed-pitch font of hex dumps and text pages: Courier New, or the desktop's typewriter font.
QFont FixedFont(bool bold = false);

// The width of the 52 letters in `font`, in pixels.
int AlphabetWidth(const QFont& font);
