// The suit preview: the tiles at their places, the mirrored rows, the line of swatches used,
// and the three enlargements into the preview with what falls outside cut off.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "graphics/suit_preview.h"
#include "platform/snes_colour.h"
#include "support/sample_rom.h"
#include "support/sample_rom_palettes.h"

namespace {

// Swatch i has its own colour; none is black.
uint32_t SwatchOf(int index) {
    return 0x010203u * static_cast<uint32_t>(index + 1);
}

class SuitPreview : public ::testing::Test {
  protected:
    void SetUp() override {
        SampleRom rom;
        AddSampleSuitPalettes(rom);
        reader_.emplace(RomReader::FromFileBytes(rom.FileBytes(), 1));
    }
    void Draw(bool firstSuit, int line) {
        DrawSuitPreview(
            *reader_, firstSuit, line,
            [](SwatchSet set, int index) -> std::optional<uint32_t> {
                if (set != SwatchSet::PaletteEditor) return std::nullopt;
                return SwatchOf(index);
            },
            pictures_);
    }
    // The scratch pixel a tile's pixel (row, column) gives with line `line`.
    static uint32_t Expected(int64_t tilePc, int row, int column, int line) {
        const uint8_t v = SamplePreviewPixel(tilePc, row, column);
        return v == 0 ? 0 : LibraryRgbFromWindowsColour(SwatchOf(16 * line + v));
    }
    uint32_t Scratch(int x, int y) const { return pictures_.Scratch.Pixel(x, y); }
    uint32_t Preview(int x, int y) const { return pictures_.Preview.Pixel(x, y); }

    std::optional<RomReader> reader_;
    SuitPreviewPictures pictures_;
};

TEST_F(SuitPreview, TheFirstSuitsRowEightUsesItsOwnTilesUnmirrored) {
    Draw(true, 0);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(Scratch(5 + c, 8 + r), Expected(0x0F3AE0, r, c, 0)) << r << "," << c;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(Scratch(13 + c, 8 + r), Expected(0x0F3B00, r, c, 0)) << r << "," << c;
    }
}

TEST_F(SuitPreview, MirroredRowsAreLeftRightSymmetric) {
    struct Case {
        bool firstSuit;
        std::vector<int> rows;
    };
    std::vector<int> other;
    for (int y = 0; y < 16; ++y)
        other.push_back(y);
    for (int y = 32; y < 48; ++y)
        other.push_back(y);
    std::vector<int> first = {0, 1, 2, 3, 4, 5, 6, 7};
    first.insert(first.end(), other.begin() + 16, other.end());
    for (const Case& c : {Case{false, other}, Case{true, first}}) {
        SuitPreviewPictures fresh;
        pictures_ = fresh;
        Draw(c.firstSuit, 0);
        for (const int y : c.rows)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(Scratch(x, y), Scratch(31 - x, y)) << c.firstSuit << " " << x << "," << y;
    }
    // The row of Thermal's tile $0DED60 is mirrored; the first suit's row 8 is not.
    Draw(true, 0);
    EXPECT_NE(Scratch(5, 8), Scratch(26, 8));
}

TEST_F(SuitPreview, TheChosenLineGivesSwatchesSixteenApartAndPixelZeroIsBlack) {
    Draw(false, 2);
    bool sawZero = false;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            // Second figure tile 0: $0F3180 at (32, 16).
            EXPECT_EQ(Scratch(32 + c, 16 + r), Expected(0x0F3180, r, c, 2));
            sawZero = sawZero || SamplePreviewPixel(0x0F3180, r, c) == 0;
        }
    EXPECT_TRUE(sawZero);
}

TEST_F(SuitPreview, TheEnlargementsCutWhatFallsOutside) {
    Draw(true, 0);
    // Symmetric figure x4 from x -16: the leftmost 4 scratch columns are cut off.
    EXPECT_EQ(Preview(0, 0), Scratch(4, 0));
    EXPECT_EQ(Preview(3, 7), Scratch(4, 1));
    EXPECT_EQ(Preview(4, 0), Scratch(5, 0));
    EXPECT_EQ(Preview(100, 191), Scratch(29, 47));
    // The 2x2 block x4 at (112, 4) over everything.
    EXPECT_EQ(Preview(112, 4), Scratch(40, 0));
    EXPECT_EQ(Preview(175, 67), Scratch(55, 15));
    // The second figure at 80/24: blocks of 4 and 3 columns, rows past 191 cut.
    for (int dx = 0; dx < 4; ++dx)
        EXPECT_EQ(Preview(104 + dx, 100), Scratch(32, 16 + 42 * 48 / 160)) << dx;
    for (int dx = 4; dx < 7; ++dx)
        EXPECT_EQ(Preview(104 + dx, 100), Scratch(33, 16 + 42 * 48 / 160)) << dx;
    EXPECT_EQ(Preview(183, 191), Scratch(32 + 79 * 24 / 80, 16 + 133 * 48 / 160));
}

// A step of the animation recolours the tiles decoded at the last draw: both pictures come out as
// a full draw of the new line gives them, for either figure, whatever line was shown before.
TEST_F(SuitPreview, RecolouringTheDecodedTilesDrawsWhatAFullDrawDraws) {
    const SwatchColour swatch = [](SwatchSet set, int index) -> std::optional<uint32_t> {
        if (set != SwatchSet::PaletteEditor) return std::nullopt;
        return SwatchOf(index);
    };
    for (const bool firstSuit : {true, false})
        for (const auto& [from, to] : {std::pair{0, 1}, std::pair{3, 2}, std::pair{15, 0}}) {
            SCOPED_TRACE(std::to_string(firstSuit) + " line " + std::to_string(from) + " to " +
                         std::to_string(to));
            SuitPreviewPictures full;
            DrawSuitPreview(*reader_, firstSuit, from, swatch, full);
            SuitPreviewPictures recoloured = full;
            DrawSuitPreview(*reader_, firstSuit, to, swatch, full);
            ASSERT_TRUE(SuitPreviewDecoded(recoloured, firstSuit));
            EXPECT_FALSE(SuitPreviewDecoded(recoloured, !firstSuit));
            RecolourSuitPreview(to, swatch, recoloured);
            EXPECT_TRUE(recoloured.Scratch.Pixels() == full.Scratch.Pixels());
            EXPECT_TRUE(recoloured.Preview.Pixels() == full.Preview.Pixels());
        }
}

// The Palette Editor's step colours the picture it shows; the scratch picture takes the line when
// read or drawn over. A draw of the other figure leaves pixels only the figure before gave (the
// second suit's row 8 reaches further left): they keep the colours of the line last shown.
TEST_F(SuitPreview, AShownRecolourLeavesThePicturesAsARecolourOfBothDoes) {
    const SwatchColour swatch = [](SwatchSet set, int index) -> std::optional<uint32_t> {
        if (set != SwatchSet::PaletteEditor) return std::nullopt;
        return SwatchOf(index);
    };
    for (const bool firstSuit : {false, true}) {
        SCOPED_TRACE(firstSuit);
        SuitPreviewPictures both;
        DrawSuitPreview(*reader_, firstSuit, 0, swatch, both);
        SuitPreviewPictures shownOnly = both;
        Bitmap32 shown = both.Preview;
        RecolourSuitPreview(5, swatch, both);
        RecolourShownSuitPreview(5, swatch, shownOnly, shown);
        EXPECT_TRUE(shown.Pixels() == both.Preview.Pixels());
        DrawSuitPreview(*reader_, !firstSuit, 2, swatch, both);
        DrawSuitPreview(*reader_, !firstSuit, 2, swatch, shownOnly);
        EXPECT_TRUE(shownOnly.Scratch.Pixels() == both.Scratch.Pixels());
        EXPECT_TRUE(shownOnly.Preview.Pixels() == both.Preview.Pixels());
        // Read without a draw between.
        RecolourSuitPreview(7, swatch, both);
        RecolourShownSuitPreview(7, swatch, shownOnly, shown);
        EXPECT_TRUE(SuitPreviewScratch(shownOnly).Pixels() == both.Scratch.Pixels());
    }
}

} // namespace
