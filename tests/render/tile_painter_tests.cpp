/*
 * Draws single tiles into a small bitmap and compares chosen pixels with colours worked out here.
 * The fixture writes four tiles and two palettes into a sample ROM, opens a reader on it, and
 * hands the painters that reader, a path and a swatch function. The tests then vary the colour
 * source number, the palette offset and the path. The painters also write to a shared colour
 * state, so the order of calls inside a test matters: a palette loaded by one call is used by the
 * next.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "core/rom_access.h"
#include "platform/planar_tile.h"
#include "platform/snes_colour.h"
#include "render/tile_painters.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"
#include "support/tile_encoding.h"

namespace {

constexpr uint32_t kBackground = 0xABCDEF;
constexpr int64_t kTilesPc = 0x2D0000;   // tiles: see SetUp
constexpr int64_t kPalettePc = 0x2D1000; // 128 colour words, colour i = i | (i + 1) << 5
// Starts right after the 256 bytes of kPalettePc and holds only white, so a read past colour 127
// yields white.
constexpr int64_t kOtherPalettePc = 0x2D1100;

// Red is i and green is i + 1, each modulo 32, and blue is 0: colour 15 is red 15, green 16.
// Colour 0 has green 1, which lets a test tell a loaded colour 0 from a forced black.
uint16_t PaletteWord(int i) {
    return static_cast<uint16_t>((i & 31) | (((i + 1) & 31) << 5));
}
// The painters widen channel * 8.
uint32_t Widened(uint16_t word) {
    // A full channel becomes 31 * 8 = 248, not 255.
    return LibraryRgb(static_cast<uint8_t>((word & 31) * 8), static_cast<uint8_t>(((word >> 5) & 31) * 8),
                      static_cast<uint8_t>(((word >> 10) & 31) * 8));
}

// Swatch colours in Windows form that name their set and index.
std::optional<uint32_t> TestSwatch(SwatchSet set, int index) {
    // The set's value plus one sits above the low 16 bits, so even index 0 of a set whose value is
    // 0 is not black.
    return 0x010000u * (static_cast<uint32_t>(set) + 1) + static_cast<uint32_t>(index);
}
uint32_t SwatchPixel(SwatchSet set, int index) {
    return LibraryRgbFromWindowsColour(*TestSwatch(set, index));
}

// Tiles in the ROM: a 4bpp tile of zeros, a 4bpp tile whose pixel i is i % 16, a 2bpp tile
// whose pixel i is i % 4, and a Mode 7 tile whose pixel i is i | $80.
class TilePainterTest : public ::testing::Test {
  protected:
    static constexpr int64_t kZeroTile = kTilesPc;
    static constexpr int64_t kRampTile = kTilesPc + 32;
    static constexpr int64_t kTwoBppTile = kTilesPc + 64;
    static constexpr int64_t kMode7Tile = kTilesPc + 80;

    void SetUp() override {
        TilePixels ramp{};
        TilePixels twoBpp{};
        std::vector<uint8_t> mode7(64);
        for (int i = 0; i < 64; ++i) {
            ramp[i] = static_cast<uint8_t>(i % 16);
            twoBpp[i] = static_cast<uint8_t>(i % 4);
            mode7[i] = static_cast<uint8_t>(i | 0x80);
        }
        rom.PutBytes(kZeroTile, std::vector<uint8_t>(32, 0));
        rom.PutBytes(kRampTile, EncodeTile(ramp, TileFormat::Planar4bpp));
        rom.PutBytes(kTwoBppTile, EncodeTile(twoBpp, TileFormat::Planar2bpp));
        rom.PutBytes(kMode7Tile, mode7);
        for (int i = 0; i < 128; ++i) {
            rom.PutWord(kPalettePc + 2 * i, PaletteWord(i));
            rom.PutWord(kOtherPalettePc + 2 * i, 0x7FFF);
        }
        reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
        // Points into the optional member, so reader must keep its value while sources is in use.
        sources.Rom = &*reader;
        sources.RomPath = "/roms/game.sfc";
        sources.Swatch = TestSwatch;
        // Source -3 takes its colours from this line: pixel value 3 is swatch 2 * 16 + 3 = 35.
        sources.PaletteEditorLine = 2;
    }

    SampleRom rom;
    std::optional<RomReader> reader;
    TilePainterSources sources;
    ColourState state;
    Bitmap32 image{16, 16, kBackground};
    // The first draw swaps the token for the real ROM path, so later draws in the same test pass
    // the path itself.
    std::string romPath = kRomPathToken;
};

TEST_F(TilePainterTest, AllZero4bppTileIsBlackWhateverColourZeroIs) {
    DrawTile4bpp(kZeroTile, image, 4, 4, romPath, -1, kPalettePc, sources, state);
    EXPECT_NE(state.SingleTilePalette[0], 0u) << "colour 0 of the palette is not black";
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(image.Pixel(4 + x, 4 + y), 0u);
    // The tile covers 4 to 11 both ways; these two pixels touch its corners from outside.
    EXPECT_EQ(image.Pixel(3, 3), kBackground);
    EXPECT_EQ(image.Pixel(12, 12), kBackground);
    EXPECT_EQ(romPath, sources.RomPath) << "the token is replaced by the ROM path";
}

TEST_F(TilePainterTest, FourBppPaletteSources) {
    // A source from 0 up picks a row of four swatches and the value's low two bits pick within it:
    // source 5 with value 14 is 5 * 4 + 2 = 22. For the Credits set the row is source - 8, so
    // source 9 with value 14 is 4 + 2 = 6.
    const struct {
        int16_t source;
        SwatchSet set;
        int index3; // the swatch of pixel value 3; -1: black
        int index14;
    } cases[] = {
        {-3, SwatchSet::PaletteEditor, 2 * 16 + 3, 2 * 16 + 14},
        {-2, SwatchSet::Species, 3, 14},
        {5, SwatchSet::MapEditor, 20 + 3, 20 + 2},
        {0, SwatchSet::MapEditor, 3, 2},
        {9, SwatchSet::Credits, 4 + 3, 4 + 2},
        {15, SwatchSet::Credits, 28 + 3, 28 + 2},
        {16, SwatchSet::Credits, -1, -1},
        {-4, SwatchSet::Credits, -1, -1},
    };
    for (const auto& c : cases) {
        // Without the refill, pixels left by the source before could pass for this one's.
        image.Fill(kBackground);
        DrawTile4bpp(kRampTile, image, 0, 0, romPath, c.source, 0, sources, state);
        EXPECT_EQ(image.Pixel(0, 0), 0u) << "value 0 is black, source " << c.source;
        EXPECT_EQ(image.Pixel(3, 0), c.index3 < 0 ? 0 : SwatchPixel(c.set, c.index3)) << c.source;
        EXPECT_EQ(image.Pixel(6, 1), c.index14 < 0 ? 0 : SwatchPixel(c.set, c.index14)) << c.source;
    }
}

TEST_F(TilePainterTest, SingleTilePaletteIsKeptForLaterCalls) {
    DrawTile4bpp(kRampTile, image, 0, 0, romPath, -1, kPalettePc, sources, state);
    EXPECT_EQ(image.Pixel(5, 0), Widened(PaletteWord(5)));
    image.Fill(kBackground);
    DrawTile4bpp(kRampTile, image, 8, 8, romPath, -1, 0, sources, state); // no palette: reuse
    EXPECT_EQ(image.Pixel(8 + 7, 8 + 1), Widened(PaletteWord(15)));
    // The 4bpp load ends at colour 15 and keeps its channels as five-bit values. The second call
    // reads no palette and so leaves them.
    EXPECT_EQ(state.SnesRgb, (SnesRgbChannels{15, 16, 0})) << "the last colour read";
}

TEST_F(TilePainterTest, TwoBppPaintsValueZeroInItsSourceColour) {
    // Value 0 takes the first swatch of its row here: source 2 starts at 2 * 4 = 8. Sources 9 and
    // 15 use the Message set, with rows counted from source 8.
    const struct {
        int16_t source;
        SwatchSet set;
        int index0, index3;
    } cases[] = {
        {2, SwatchSet::MapEditor, 8, 11},
        {9, SwatchSet::Message, 4, 7},
        {15, SwatchSet::Message, 28, 31},
    };
    for (const auto& c : cases) {
        DrawTile2bpp(kTwoBppTile, image, 0, 0, romPath, c.source, 0, sources, state);
        EXPECT_EQ(image.Pixel(0, 0), SwatchPixel(c.set, c.index0)) << c.source;
        EXPECT_EQ(image.Pixel(3, 0), SwatchPixel(c.set, c.index3)) << c.source;
    }
    // The pixel still holds a swatch colour from the loop, so reading 0 proves it was painted
    // again.
    DrawTile2bpp(kTwoBppTile, image, 0, 0, romPath, -3, 0, sources, state);
    EXPECT_EQ(image.Pixel(1, 0), 0u) << "source -3 is not a 2bpp source";
}

TEST_F(TilePainterTest, TwoBppPaletteLoadMakesColourZeroBlack) {
    DrawTile2bpp(kTwoBppTile, image, 0, 0, romPath, -1, kPalettePc, sources, state);
    // Word 0 would give green 8. The 2bpp load stores black in its place, whereas the 4bpp load
    // keeps the colour and only paints it black.
    EXPECT_EQ(state.SingleTilePalette[0], 0u);
    EXPECT_EQ(image.Pixel(0, 0), 0u);
    EXPECT_EQ(image.Pixel(2, 0), Widened(PaletteWord(2)));
}

TEST_F(TilePainterTest, Mode7PixelByteTakesItsLowSevenBits) {
    DrawTileMode7(kMode7Tile, image, 0, 0, romPath, kPalettePc, sources, state);
    EXPECT_EQ(image.Pixel(5, 0), Widened(PaletteWord(5))) << "byte $85 is colour 5";
    EXPECT_EQ(image.Pixel(0, 0), Widened(PaletteWord(0))) << "colour 0 is drawn";
    EXPECT_EQ(image.Pixel(7, 7), Widened(PaletteWord(63)));

    std::vector<uint32_t> display(128);
    for (int i = 0; i < 128; ++i)
        display[i] = 0x100000u + static_cast<uint32_t>(i);
    sources.DisplayPalette = display;
    // With a palette offset of 0 the painter takes the display palette, whose entries reach the
    // bitmap unconverted.
    DrawTileMode7(kMode7Tile, image, 0, 0, romPath, 0, sources, state);
    EXPECT_EQ(image.Pixel(5, 0), display[5]);
    display.resize(10);
    sources.DisplayPalette = display;
    DrawTileMode7(kMode7Tile, image, 0, 0, romPath, 0, sources, state);
    EXPECT_EQ(image.Pixel(4, 2), 0u) << "colour 20 is past a 10-colour palette";
}

TEST_F(TilePainterTest, OtherFilesAreReadFromTheirOwnOffset) {
    TempFolder folder;
    const std::filesystem::path file = folder / "sheet.gfx";
    TilePixels pixels{};
    pixels[41] = 6; // (1, 5): planes 1 and 2
    std::vector<uint8_t> bytes(10, 0xEE);
    const std::vector<uint8_t> tile = EncodeTile(pixels, TileFormat::Planar4bpp);
    // Row 5 has planes 0 and 1 in bytes 10 and 11 and plane 2 in byte 26. With 20 bytes kept,
    // value 6 loses bit 2 and reads as 2.
    bytes.insert(bytes.end(), tile.begin(), tile.begin() + 20); // the tile's last 12 bytes are missing
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // painter reads it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());

    std::string path = file.string();
    DrawTile4bpp(10, image, 0, 0, path, -2, 0, sources, state);
    EXPECT_EQ(image.Pixel(1, 5), SwatchPixel(SwatchSet::Species, 2)) << "plane 2 of row 5 reads as 0";
    EXPECT_EQ(image.Pixel(0, 0), 0u);

    image.Fill(kBackground);
    std::string missing = (folder / "none.gfx").string();
    DrawTile4bpp(0, image, 0, 0, missing, -2, 0, sources, state);
    EXPECT_EQ(image.Pixel(7, 7), 0u) << "a missing file paints a blank tile";
}

TEST_F(TilePainterTest, RomReadsPastTheImageAreZero) {
    // Only four tile bytes and one palette word lie before the end: colour 0 takes that word and
    // colour 1 falls past it.
    DrawTile4bpp(static_cast<int32_t>(rom.Size() - 4), image, 0, 0, romPath, -1,
                 static_cast<int32_t>(rom.Size() - 2), sources, state);
    EXPECT_EQ(state.SingleTilePalette[1], 0u);
    sources.Rom = nullptr;
    // A copy, since a painter may rewrite the path it is given.
    std::string path = sources.RomPath;
    DrawTileMode7(kMode7Tile, image, 0, 0, path, kPalettePc, sources, state);
    EXPECT_EQ(image.Pixel(5, 0), 0u);
}

} // namespace
