// The form font: the desktop's font made as narrow and as short as the font the twip layouts
// were drawn for. ctest runs these under each font family the tests have (tests/CMakeLists.txt).
#include <QApplication>
#include <QFontMetrics>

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

TEST_F(FormFontTest, AFontThatFitsIsKept) {
    QFont font = QApplication::font();
    font.setPixelSize(8);
    ASSERT_LE(AlphabetWidth(font), kFormAlphabetWidth);
    EXPECT_EQ(FormFont(font), font);
}

} // namespace
