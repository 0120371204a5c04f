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
// The height of a line of the font the layouts were drawn for: a label of 255 twips (17 pixels)
// holds it with its glyphs whole, and a check box sized to its caption stays in its window.
inline constexpr int kFormMaxLineHeight = 14;
// The most from one line to the next (a line and the family's gap between lines): a label of two
// lines, 450 twips (30 pixels) high, holds both.
inline constexpr int kFormMaxLineSpacing = 15;

// The one-line captions of the windows with the least room to spare, and the width, in pixels,
// that their controls give them. Families differ in how wide their capitals, digits, spaces and
// signs are beside their small letters; these captions, of all kinds of letters and signs, fit
// their room in the form font of any family.
struct FormCaption {
    const char* Text;
    int Room;
};
inline constexpr FormCaption kFormCaptions[] = {
    {"$", 6},
    {"-SCRIPTS-", 50},
    {"BG Pointer", 49},
    {"Tilemap Pointer", 72},
    {"Non-Responsive", 75},
    {"Move Off Screen", 77},
    {"Delete Line", 56},
    {"Freeze, Don't Kill", 80},
    {"Kill, Don't Freeze", 80},
    {"Damage Multiplier", 87},
    {"Enemy Palette Pointer", 104},
    {"Tilemaps [$0F92, X]", 96},
    {"Graphics [$0F88, X]", 96},
    {"Tilesheet GFX", 68},
    {"Use As Default", 72},
    {"Drops Pointer", 67},
    {"Layer Priority", 67},
    {"Weakness Pointer", 86},
    {"Tile Foreground Priority", 114},
    {"Intro Text (White)", 85},
    {"Intro Text (Green)", 86},
    {"Speed 2 [$0FB6, X]", 96},
};

// `font` made to the layouts' measure: lines no taller than kFormMaxLineHeight and
// kFormMaxLineSpacing apart at most, no wider than
// kFormAlphabetWidth over the 52 letters, and each of kFormCaptions inside its room. A font that
// already fits is returned as it is.
QFont FormFont(QFont font);

// The application's font becomes the form font of the desktop's font; windows made afterwards
// take it.
void UseFormFont();

// The form font at `points`, for the parts of a window drawn smaller than the rest; never larger
// than the form font itself, which is already the largest that keeps captions inside their twips
// (nor a second font for the window to load).
QFont SmallerFormFont(const QFont& form, qreal points);

// The fixed-pitch font of hex dumps and text pages: Courier New, or the desktop's typewriter font.
QFont FixedFont(bool bold = false);

// The width of the 52 letters in `font`, in pixels.
int AlphabetWidth(const QFont& font);

// The width of a one-line caption in `font`, in pixels, as a control lays it out.
int CaptionWidth(const QFont& font, const QString& caption);
