// The form font: the desktop's font made as narrow and as short as the font the twip layouts
// were drawn for. ctest runs these under each font family the tests have (tests/CMakeLists.txt).
#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

#include "support/window_fixture.h"
#include "widgets/form_font.h"

namespace {

using FormFontTest = WindowTest;

// The font is as narrow as the layouts ask: the alphabet and each caption with least room fit.
bool FitsTheWidths(const QFont& font) {
    if (AlphabetWidth(font) > kFormAlphabetWidth) return false;
    for (const FormCaption& caption : kFormCaptions)
        if (CaptionWidth(font, caption.Text) > caption.Room) return false;
    return true;
}

struct FontCase {
    const char* name;
    int pixelSize;
    int stretch;
};

TEST_F(FormFontTest, AnyFontIsMadeToTheLayoutsMeasure) {
    const FontCase cases[] = {
        {"the desktop's 12-pixel font", 12, 100},
        {"an 11-pixel font", 11, 100},
        {"a large 20-pixel font", 20, 100},
        {"a font stretched wide", 12, 150},
        {"a small font", 8, 100},
    };
    for (const FontCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFont font = QApplication::font();
        font.setPixelSize(c.pixelSize);
        font.setStretch(c.stretch);
        const QFont form = FormFont(font);
        EXPECT_EQ(form.family(), font.family());
        EXPECT_LE(AlphabetWidth(form), kFormAlphabetWidth);
        EXPECT_LE(QFontMetrics(form).height(), kFormMaxLineHeight);
        EXPECT_LE(QFontMetrics(form).lineSpacing(), kFormMaxLineSpacing);
        for (const FormCaption& caption : kFormCaptions)
            EXPECT_LE(CaptionWidth(form, caption.Text), caption.Room) << caption.Text;
        // No narrower than it has to be.
        if (form.stretch() != font.stretch()) {
            QFont wider = form;
            wider.setStretch(form.stretch() + 3);
            EXPECT_FALSE(FitsTheWidths(wider));
        }
    }
}

// The form font as found one step at a time: half a point (or a pixel) smaller until a line fits,
// then from the stretch the alphabet asks for, one narrower at a time until everything fits.
QFont FormFontStepByStep(QFont font) {
    const auto fitsHeight = [](const QFont& f) {
        const QFontMetrics metrics(f);
        return metrics.height() <= kFormMaxLineHeight && metrics.lineSpacing() <= kFormMaxLineSpacing;
    };
    while (!fitsHeight(font)) {
        if (font.pixelSize() > 0) {
            if (font.pixelSize() <= 1) break;
            font.setPixelSize(font.pixelSize() - 1);
        } else {
            if (font.pointSizeF() - 0.5 < 5.0) break;
            font.setPointSizeF(font.pointSizeF() - 0.5);
        }
    }
    if (FitsTheWidths(font)) return font;
    const int stretch = font.stretch() > 0 ? font.stretch() : 100;
    for (int s = std::min(stretch, stretch * kFormAlphabetWidth / AlphabetWidth(font)); s >= 50; --s) {
        font.setStretch(s);
        if (FitsTheWidths(font)) break;
    }
    return font;
}

// The search starts where the heights and widths scaled in proportion point and walks from there:
// it ends at the font that trying every step in turn ends at.
TEST_F(FormFontTest, TheSearchFindsTheFontEveryStepInTurnFinds) {
    struct SizeCase {
        const char* name;
        double points;
        int pixels;
        int stretch;
    };
    const SizeCase cases[] = {
        {"9 points", 9, 0, 0},
        {"10 points", 10, 0, 0},
        {"12.5 points", 12.5, 0, 0},
        {"a large 16 points", 16, 0, 0},
        {"13 pixels", 0, 13, 0},
        {"22 pixels", 0, 22, 0},
        {"9 points stretched", 9, 0, 125},
        {"11 pixels narrowed", 0, 11, 90},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        QFont font = QApplication::font();
        if (c.pixels > 0)
            font.setPixelSize(c.pixels);
        else
            font.setPointSizeF(c.points);
        if (c.stretch > 0) font.setStretch(c.stretch);
        const QFont expected = FormFontStepByStep(font);
        const QFont found = FormFont(font);
        EXPECT_EQ(found.pointSizeF(), expected.pointSizeF());
        EXPECT_EQ(found.pixelSize(), expected.pixelSize());
        EXPECT_EQ(found.stretch(), expected.stretch());
    }
}

TEST_F(FormFontTest, AFontThatFitsIsKept) {
    QFont font = QApplication::font();
    font.setPixelSize(8);
    ASSERT_LE(AlphabetWidth(font), kFormAlphabetWidth);
    EXPECT_EQ(FormFont(font), font);
}

} // namespace
