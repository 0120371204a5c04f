// Greyed text against the backgrounds it is drawn on: each disabled text colour of a palette is
// made readable, and one that already reads is kept.
#include <QPalette>
#include <gtest/gtest.h>

#include "widgets/readable_text.h"

namespace {

// Checks what WithReadableDisabledText does to hand-built palettes, and the range of the
// ContrastRatio it is measured with. Each test palette shares one background among its window,
// base and button roles, and one enabled and one greyed colour among the three text roles. The
// main test sends such palettes through the function and measures each text role against its own
// background role, so a role that was passed over shows up by itself.
QPalette Palette(QColor window, QColor text, QColor greyed) {
    QPalette palette;
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
        palette.setColor(role, window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(role, text);
        // The call with a group must come after the one without, since setColor without a group
        // writes the active, inactive and disabled groups alike. In the other order the greyed
        // colour would be lost under the enabled one.
        palette.setColor(QPalette::Disabled, role, greyed);
    }
    return palette;
}

struct PaletteCase {
    const char* Name;
    QPalette Given;
    bool Kept; // its greyed text reads already
};

TEST(ReadableTextTest, EveryGreyedTextColourReadsOnItsBackground) {
    const PaletteCase cases[] = {
        {"light grey on light grey", Palette(QColor(0xEF, 0xEF, 0xEF), Qt::black, QColor(0xBE, 0xBE, 0xBE)),
         false},
        {"the background's own colour",
         Palette(QColor(0xC0, 0xC0, 0xC0), Qt::black, QColor(0xC0, 0xC0, 0xC0)), false},
        {"a dark scheme", Palette(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x50, 0x50, 0x50)), false},
        {"dark grey on white", Palette(Qt::white, Qt::black, QColor(0x40, 0x40, 0x40)), true},
    };
    for (const PaletteCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const QPalette made = WithReadableDisabledText(c.Given);
        for (auto [text, back] :
             {std::pair{QPalette::WindowText, QPalette::Window}, std::pair{QPalette::Text, QPalette::Base},
              std::pair{QPalette::ButtonText, QPalette::Button}}) {
            // Measured on the palette handed back, for its text and its background alike. The case
            // with C0C0C0 on C0C0C0 starts at a ratio of exactly 1.0, so it passes only if the
            // text colour was really moved.
            EXPECT_GE(
                ContrastRatio(made.color(QPalette::Disabled, text), made.color(QPalette::Disabled, back)),
                kDisabledTextContrast);
            EXPECT_EQ(made.color(QPalette::Active, text), c.Given.color(QPalette::Active, text));
            // Just the dark grey on white case sets this. For the other three the replacement
            // colour is left open, bounded below by kDisabledTextContrast and above by the
            // contrast of enabled text.
            if (c.Kept) {
                EXPECT_EQ(made.color(QPalette::Disabled, text), c.Given.color(QPalette::Disabled, text));
            }
            // Still greyed: no further from the background than enabled text.
            EXPECT_LE(
                ContrastRatio(made.color(QPalette::Disabled, text), made.color(QPalette::Disabled, back)),
                ContrastRatio(made.color(QPalette::Active, text), made.color(QPalette::Disabled, back)) +
                    1e-9);
        }
    }
}

TEST(ReadableTextTest, ContrastRatioRunsFromOneToTwentyOne) {
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::white), 1.0);
    EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_DOUBLE_EQ(ContrastRatio(Qt::white, Qt::black), ContrastRatio(Qt::black, Qt::white));
}

} // namespace
