/*
 * Holds the colour conversions, tile decoding, tile drawing, lines, boxes and blits to values
 * worked out by hand, and then holds the drawing to slow per-pixel rules over random input. Most
 * drawing tests fill a small bitmap with a background colour, draw once, check where chosen pixels
 * landed and count the pixels left over, which proves that nothing else was painted. The tile
 * tests build on each other: EncodeTile makes the bytes, PixelMap decodes them, and Render8x8
 * looks the pixel values up in a palette as a tilemap entry directs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "platform/bitmap32.h"
#include "platform/draw.h"
#include "platform/planar_tile.h"
#include "platform/snes_colour.h"
#include "support/crystal_blt.h"
#include "support/tile_encoding.h"

namespace {

// The three channels differ within each colour, so a swapped channel would show. Neither colour is
// 0, the value painted for an index past the palette.
constexpr uint32_t kBackground = 0x123456;
constexpr uint32_t kInk = 0xABCDEF;

// Whole 32-bit values are compared, so a pixel with a stray top byte does not count as the colour.
int CountPixels(const Bitmap32& image, uint32_t value) {
    return static_cast<int>(std::count(image.Pixels().begin(), image.Pixels().end(), value));
}

// ---------------------------------------------------------------- colours

struct ColourCase {
    uint16_t snes;
    uint32_t rgb;
};

TEST(SnesColour, WidensEachChannelToTheFullRange) {
    // Red is in the low five bits, then green, then blue. The top bits of a channel are repeated
    // below it so that 31 reaches 255: red 16 (0x0010) gives 16 * 8 + 16 / 4 = 132 = 0x84. Bit 15
    // is no part of the colour, so 0x8000 is black.
    const ColourCase cases[] = {
        {0x0000, 0x000000}, {0x7FFF, 0xFFFFFF}, {0x001F, 0xFF0000}, {0x03E0, 0x00FF00}, {0x7C00, 0x0000FF},
        {0x0421, 0x080808}, {0x0010, 0x840000}, {0x8000, 0x000000}, {0xFFFF, 0xFFFFFF},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(LibraryRgbFromSnes(c.snes), c.rgb) << std::hex << c.snes;
}

TEST(SnesColour, NarrowsEachChannelByEight) {
    // Narrowing rounds down: 0x07 gives 0, and 0x1F gives 3 in each channel, which packs to 3 + (3
    // << 5) + (3 << 10) = 0x0C63. The byte above red is ignored.
    const ColourCase cases[] = {
        {0x7FFF, 0xFFFFFF}, {0x0000, 0x070707}, {0x001F, 0xFF0000},   {0x03E0, 0x00FF00},
        {0x7C00, 0x0000FF}, {0x0421, 0x080808}, {0x0000, 0xFF000000}, {0x0C63, 0x1F1F1F},
    };
    for (const ColourCase& c : cases)
        EXPECT_EQ(SnesFromLibraryRgb(c.rgb), c.snes) << std::hex << c.rgb;
}

// Widening leaves the five bits at the top of each byte, so dividing by eight gives them back
// exactly. A word with bit 15 set could not come back, since widening drops that bit.
TEST(SnesColour, EveryWordSurvivesTheRoundTrip) {
    for (uint32_t word = 0; word <= kSnesColourMask; ++word)
        ASSERT_EQ(SnesFromLibraryRgb(LibraryRgbFromSnes(static_cast<uint16_t>(word))), word);
}

TEST(SnesColour, WindowsColourSwapsRedAndBlue) {
    const struct {
        uint32_t library;
        uint32_t windows;
    } cases[] = {{0xFF0000, 0x0000FF},
                 {0x0000FF, 0xFF0000},
                 {0x00FF00, 0x00FF00},
                 {0x123456, 0x563412},
                 {0xFF123456, 0x563412}};
    for (const auto& c : cases) {
        EXPECT_EQ(WindowsColourFromLibraryRgb(c.library), c.windows);
        // The way back is compared without the top byte, because the first conversion already
        // dropped it: 0xFF123456 returns as 0x123456.
        EXPECT_EQ(LibraryRgbFromWindowsColour(c.windows), c.library & 0xFFFFFF);
    }
    EXPECT_EQ(LibraryRgb(0x12, 0x34, 0x56), 0x123456u);
}

// ---------------------------------------------------------------- planar tiles

struct DecodeCase {
    const char* name;
    TileFormat format;
    std::vector<std::pair<int, uint8_t>> bytes; // offset, value
    int pixel;                                  // row * 8 + column
    uint8_t value;
};

TEST(PlanarTile, DecodesEachPlaneIntoItsBit) {
    // In a planar tile, row r keeps planes 0 and 1 at bytes 2r and 2r + 1, and 4bpp keeps planes 2
    // and 3 sixteen bytes later. Bit 7 is the leftmost column. So byte 6 with 0x08 is row 3, plane
    // 0, bit 3, which is column 7 - 3 = 4 and pixel 28. Mode 7 has one byte for a pixel and drops
    // bit 7, so 0x85 becomes 5.
    const DecodeCase cases[] = {
        {"4bpp plane 0, row 0, leftmost", TileFormat::Planar4bpp, {{0, 0x80}}, 0, 1},
        {"4bpp plane 1", TileFormat::Planar4bpp, {{1, 0x40}}, 1, 2},
        {"4bpp plane 2 in the second half", TileFormat::Planar4bpp, {{16, 0x20}}, 2, 4},
        {"4bpp plane 3", TileFormat::Planar4bpp, {{17, 0x10}}, 3, 8},
        {"4bpp all planes, rightmost of row 7",
         TileFormat::Planar4bpp,
         {{14, 1}, {15, 1}, {30, 1}, {31, 1}},
         63,
         15},
        {"4bpp row 3 plane 0", TileFormat::Planar4bpp, {{6, 0x08}}, 3 * 8 + 4, 1},
        {"2bpp plane 1 row 5", TileFormat::Planar2bpp, {{11, 0x02}}, 5 * 8 + 6, 2},
        {"2bpp both planes", TileFormat::Planar2bpp, {{14, 0x80}, {15, 0x80}}, 56, 3},
        {"Mode 7 byte with bit 7", TileFormat::Mode7, {{9, 0x85}}, 9, 5},
        {"Mode 7 plain byte", TileFormat::Mode7, {{63, 0x7F}}, 63, 127},
    };
    for (const DecodeCase& c : cases) {
        std::vector<uint8_t> bytes(TileByteCount(c.format), 0);
        for (auto [offset, value] : c.bytes)
            bytes[offset] = value;
        const TilePixels pixels = DecodeTile(bytes, c.format);
        EXPECT_EQ(pixels[c.pixel], c.value) << c.name;
        // Each case sets bits for a single pixel, so the other 63 must stay 0; a bit decoded into
        // a wrong row or column fails here.
        EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0), 63) << c.name;
    }
}

TEST(PlanarTile, EncodeAndDecodeRoundTrip) {
    for (TileFormat format : {TileFormat::Planar4bpp, TileFormat::Planar2bpp, TileFormat::Mode7}) {
        TilePixels pixels{};
        // The limit is the number of values a pixel can hold: four bits, two bits, or the seven
        // that Mode 7 keeps. A larger value could not survive the round trip.
        const int limit = format == TileFormat::Planar4bpp ? 16 : format == TileFormat::Planar2bpp ? 4 : 128;
        // The step of 7 shares no factor with the limits, so neighbouring pixels differ. The 4bpp
        // and 2bpp tiles run through all their values, and the Mode 7 tile gets 64 different ones.
        for (int i = 0; i < kTilePixelCount; ++i)
            pixels[i] = static_cast<uint8_t>((i * 7 + 3) % limit);
        const std::vector<uint8_t> bytes = EncodeTile(pixels, format);
        ASSERT_EQ(static_cast<int>(bytes.size()), TileByteCount(format));
        EXPECT_EQ(DecodeTile(bytes, format), pixels);
    }
}

TEST(PlanarTile, MissingBytesDecodeAsZero) {
    const std::vector<uint8_t> half = {0xFF, 0xFF}; // row 0, planes 0 and 1 only
    const TilePixels pixels = DecodeTile(half, TileFormat::Planar4bpp);
    EXPECT_EQ(pixels[0], 3);
    EXPECT_EQ(pixels[8], 0);

    const std::vector<uint8_t> sheet(32 + 2, 0xFF); // one whole tile and two bytes of the next
    // The tile count is the one asked for, not the one the bytes can fill. Tile 1 has only planes
    // 0 and 1 of its first row, hence 3 there and 0 in the next row, and tile 2 has no bytes at
    // all.
    const PixelMap map(sheet, TileFormat::Planar4bpp, 3);
    EXPECT_EQ(map.TileCount(), 3);
    EXPECT_EQ(map.Pixel(0, 7, 7), 15);
    EXPECT_EQ(map.Pixel(1, 0, 0), 3);
    EXPECT_EQ(map.Pixel(1, 0, 1), 0);
    EXPECT_EQ(map.Pixel(2, 0, 0), 0);
    EXPECT_EQ(map.Pixel(3, 0, 0), 0); // past the map
    EXPECT_EQ(map.Pixel(0, 8, 0), 0); // past the tile
}

TEST(PlanarTile, PixelMapHoldsAtMost1024Tiles) {
    // The sheet holds 2000 whole tiles, so it is the map's own limit, not a lack of bytes, that
    // gives 1024. That is as many tiles as the ten-bit tile number of a tilemap entry can name.
    const std::vector<uint8_t> sheet(2000 * 32, 0x11);
    EXPECT_EQ(PixelMap(sheet, TileFormat::Planar4bpp, 5000).TileCount(), 1024);
    EXPECT_EQ(PixelMap(sheet, TileFormat::Planar4bpp, -1).TileCount(), 0);
}

TEST(TilemapEntry, FieldsPackAndUnpack) {
    const uint16_t entry = MakeTilemapEntry(0x3A5, 6, true, false, true);
    // The tile number takes bits 0-9, the palette line starts at bit 10, priority is bit 13 and
    // the vertical flip bit 15. Here 0x03A5 + 0x1800 + 0x2000 + 0x8000 = 0xBBA5.
    EXPECT_EQ(entry, 0x3A5 | (6 << 10) | 0x2000 | 0x8000);
    EXPECT_EQ(TilemapTileNumber(entry), 0x3A5);
    EXPECT_EQ(TilemapPaletteLine(entry), 6);
    EXPECT_TRUE(TilemapPriority(entry));
    EXPECT_FALSE(TilemapXFlip(entry));
    EXPECT_TRUE(TilemapYFlip(entry));
}

// ---------------------------------------------------------------- Render8x8

class Render8x8Test : public ::testing::Test {
  protected:
    // Tile 1 has pixel value 2 at (1, 0) and value 15 at (6, 5); everything else is 0.
    void SetUp() override {
        TilePixels marked{};
        marked[0 * 8 + 1] = 2;
        marked[5 * 8 + 6] = 15;
        std::vector<uint8_t> sheet(32, 0xFF); // tile 0: all 15
        const std::vector<uint8_t> tile = EncodeTile(marked, TileFormat::Planar4bpp);
        sheet.insert(sheet.end(), tile.begin(), tile.end());
        // The tests draw from the map after sheet has gone out of scope, so the map has to hold
        // the pixels itself.
        map = PixelMap(sheet, TileFormat::Planar4bpp, 2);
        // Each entry is different, none is 0, and the low 16 bits are clear, so no entry equals
        // kBackground. A painted pixel therefore tells exactly which index was looked up.
        for (int i = 0; i < 128; ++i)
            palette[i] = 0x010000u * static_cast<uint32_t>(i + 1);
    }
    PixelMap map;
    std::vector<uint32_t> palette = std::vector<uint32_t>(128);
    Bitmap32 image{24, 24, kBackground};
};

TEST_F(Render8x8Test, FlipsMirrorTheTile) {
    // A flip sends column x to 7 - x or row y to 7 - y. The marks at (1, 0) and (6, 5) are off
    // both centre lines, so with both flips they land at (6, 7) and (1, 2), and no two cases look
    // alike.
    const struct {
        bool xFlip, yFlip;
        int x2, y2, x15, y15; // where values 2 and 15 land, relative to the tile
    } cases[] = {
        {false, false, 1, 0, 6, 5},
        {true, false, 6, 0, 1, 5},
        {false, true, 1, 7, 6, 2},
        {true, true, 6, 7, 1, 2},
    };
    for (const auto& c : cases) {
        // The cases share the fixture's image, and marks left from the case before would spoil the
        // count of background pixels.
        image.Fill(kBackground);
        Render8x8(image, 8, 4, map, palette, MakeTilemapEntry(1, 0, false, c.xFlip, c.yFlip));
        EXPECT_EQ(image.Pixel(8 + c.x2, 4 + c.y2), palette[2]) << c.xFlip << c.yFlip;
        EXPECT_EQ(image.Pixel(8 + c.x15, 4 + c.y15), palette[15]) << c.xFlip << c.yFlip;
        EXPECT_EQ(CountPixels(image, kBackground), 24 * 24 - 2) << "colour 0 is left unpainted";
    }
}

TEST_F(Render8x8Test, PaletteLineSelectsSixteenColours) {
    Render8x8(image, 0, 0, map, palette, MakeTilemapEntry(1, 3));
    EXPECT_EQ(image.Pixel(1, 0), palette[3 * 16 + 2]);
    EXPECT_EQ(image.Pixel(6, 5), palette[3 * 16 + 15]);
}

TEST_F(Render8x8Test, PriorityDoesNotChangeTheDrawing) {
    Bitmap32 withPriority = image;
    Render8x8(image, 2, 2, map, palette, MakeTilemapEntry(0, 1));
    Render8x8(withPriority, 2, 2, map, palette, MakeTilemapEntry(0, 1, true));
    EXPECT_EQ(image.Pixels(), withPriority.Pixels());
    EXPECT_EQ(CountPixels(image, palette[31]), 64);
}

TEST_F(Render8x8Test, MissingPaletteEntriesAndOutsidePixelsAreSafe) {
    const std::vector<uint32_t> shortPalette(20, kInk);
    Render8x8(image, 20, 20, map, shortPalette, MakeTilemapEntry(0, 7)); // index 127: past the palette
    // An index past the palette is painted as 0, not skipped; it is a tile pixel of value 0 that
    // leaves the background showing.
    EXPECT_EQ(image.Pixel(20, 20), 0u);
    EXPECT_EQ(image.Pixel(23, 23), 0u);
    EXPECT_EQ(CountPixels(image, 0), 16) << "only the 4x4 corner inside the image";
    Render8x8(image, 0, 0, map, palette, MakeTilemapEntry(900, 0)); // tile past the map: all 0
    EXPECT_EQ(image.Pixel(0, 0), kBackground);
}

TEST(Render8x8Formats, TwoBppAndMode7IndexTheirPalettes) {
    std::vector<uint32_t> palette(128);
    for (int i = 0; i < 128; ++i)
        palette[i] = 0x100 + static_cast<uint32_t>(i);
    TilePixels pixels{};
    pixels[0] = 3;
    const PixelMap twoBpp(EncodeTile(pixels, TileFormat::Planar2bpp), TileFormat::Planar2bpp, 1);
    Bitmap32 image(8, 8, kBackground);
    Render8x8(image, 0, 0, twoBpp, palette, MakeTilemapEntry(0, 5));
    EXPECT_EQ(image.Pixel(0, 0), palette[5 * 4 + 3]);

    std::vector<uint8_t> mode7(64, 0);
    mode7[0] = 0x85;
    const PixelMap mode7Map(mode7, TileFormat::Mode7, 1);
    // Mode 7 ignores the palette line in the entry: 0x85 loses its top bit and uses entry 5
    // directly. The image still holds the 2bpp tile, whose one painted pixel is drawn over here.
    Render8x8(image, 0, 0, mode7Map, palette, MakeTilemapEntry(0, 5));
    EXPECT_EQ(image.Pixel(0, 0), palette[5]);
    EXPECT_EQ(image.Pixel(1, 0), kBackground);
}

// ---------------------------------------------------------------- lines and boxes

struct LineCase {
    int x1, y1, x2, y2;
};

TEST(DrawLine, PaintsBothEndsAndOnlyThePixelsBetween) {
    const LineCase cases[] = {
        {2, 3, 12, 3},  {12, 3, 2, 3},  {5, 1, 5, 14},  {5, 14, 5, 1}, {0, 0, 15, 15},
        {15, 15, 0, 0}, {1, 10, 14, 4}, {14, 4, 1, 10}, {7, 7, 7, 7},
    };
    for (const LineCase& c : cases) {
        Bitmap32 image(16, 16, kBackground);
        DrawLine(image, c.x1, c.y1, c.x2, c.y2, kInk);
        EXPECT_EQ(image.Pixel(c.x1, c.y1), kInk);
        EXPECT_EQ(image.Pixel(c.x2, c.y2), kInk);
        // A line has one pixel for each step along its longer axis, plus the starting one. From
        // (1, 10) to (14, 4) that is max(13, 6) + 1 = 14, and a line from a point to itself is one
        // pixel.
        const int expected = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1)) + 1;
        EXPECT_EQ(CountPixels(image, kInk), expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                if (image.Pixel(x, y) == kInk) {
                    EXPECT_GE(x, std::min(c.x1, c.x2));
                    EXPECT_LE(x, std::max(c.x1, c.x2));
                    EXPECT_GE(y, std::min(c.y1, c.y2));
                    EXPECT_LE(y, std::max(c.y1, c.y2));
                }
    }
}

TEST(DrawLine, ClipsAtTheImageEdge) {
    Bitmap32 image(8, 8, kBackground);
    // Both ends lie outside the image, yet columns 0 to 7 between them must still be painted.
    DrawLine(image, -4, 2, 20, 2, kInk);
    EXPECT_EQ(CountPixels(image, kInk), 8);
}

TEST(DrawSquare, EitherCornerOrderDrawsTheSameOutline) {
    const LineCase cases[] = {{2, 3, 9, 12}, {9, 12, 2, 3}, {9, 3, 2, 12}, {2, 12, 9, 3}};
    Bitmap32 reference(16, 16, kBackground);
    DrawSquare(reference, 2, 3, 9, 12, kInk);
    // Both corners belong to the box, so it is 8 wide and 10 high. The four corner pixels lie on
    // two sides each and are taken off once: 16 + 20 - 4 = 32.
    EXPECT_EQ(CountPixels(reference, kInk), 2 * 8 + 2 * 10 - 4);
    EXPECT_EQ(reference.Pixel(5, 7), kBackground) << "the inside stays";
    for (const LineCase& c : cases) {
        Bitmap32 image(16, 16, kBackground);
        DrawSquare(image, c.x1, c.y1, c.x2, c.y2, kInk);
        EXPECT_EQ(image.Pixels(), reference.Pixels());
        EXPECT_EQ(image.Pixel(c.x1, c.y1), kInk);
        EXPECT_EQ(image.Pixel(c.x2, c.y2), kInk);
    }
}

// ---------------------------------------------------------------- positions and bits

TEST(FigureRoomTileXY, GivesTheCellsTopLeftPixel) {
    // A row holds rowWidth / cellSize cells. With 512 / 32 = 16 in a row, index 100 is column 4 of
    // row 6, which is pixel (128, 192). A row width of 0 gives (0, 0) instead of a division by
    // zero.
    const struct {
        int index, cellSize, rowWidth, x, y;
    } cases[] = {
        {0, 16, 768, 0, 0}, {47, 16, 768, 752, 0}, {48, 16, 768, 0, 16},     {49, 16, 768, 16, 16},
        {65, 2, 128, 2, 2}, {63, 2, 128, 126, 0},  {100, 32, 512, 128, 192}, {5, 16, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Starting from -1 shows that the expected zeros were really written.
        int x = -1;
        int y = -1;
        Figure_RoomTileXY(x, y, c.index, c.cellSize, c.rowWidth);
        EXPECT_EQ(x, c.x) << c.index;
        EXPECT_EQ(y, c.y) << c.index;
    }
}

TEST(BitUnpacking, MostSignificantBitFirst) {
    BitArray bits{};
    ToBin(0xA6, bits);
    EXPECT_EQ(bits, (BitArray{1, 0, 1, 0, 0, 1, 1, 0}));
    for (int value = 0; value < 256; ++value) {
        ToBin(static_cast<uint8_t>(value), bits);
        ASSERT_EQ(FromBin(bits), value);
    }
    // An entry counts as a number, not as on or off: the last place is worth 1, so a 2 there adds
    // 2.
    EXPECT_EQ(FromBin(BitArray{0, 0, 0, 0, 0, 0, 0, 2}), 2) << "a plane sum, as the tile painters build it";
}

// ---------------------------------------------------------------- blits

// A 512x32 tileset picture (blocks 0-63) whose pixel value names the block, column and row,
// and a mask that is white (transparent) in the left half of every cell.
class CrystalBltTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The height of 288 pixels gives 18 rows of 32 blocks, numbers 0 to 575, so block 258 of
        // the high byte test lies inside the picture.
        source.Resize(512, 32 * 9);
        mask.Resize(512, 32 * 9);
        for (int y = 0; y < source.Height(); ++y)
            for (int x = 0; x < source.Width(); ++x) {
                const int block = (y / 16) * 32 + x / 16;
                source.SetPixel(x, y, Value(block, x % 16, y % 16));
                mask.SetPixel(x, y, x % 16 < 8 ? 0xFFFFFF : 0x000000);
            }
    }
    // The column takes bits 4-7, the row bits 0-3 and the block the bits from 8 up, so Value(33,
    // 8, 3) is 0x1002183. Bit 24 keeps each value apart from kBackground and from the 0 read
    // outside a bitmap.
    static uint32_t Value(int block, int x, int y) { return 0x1000000u | (block << 8) | (x << 4) | y; }
    Bitmap32 source;
    Bitmap32 mask;
    Bitmap32 dest{40, 40, kBackground};
};

TEST_F(CrystalBltTest, OpaqueCopiesTheWholeCell) {
    // Block 33 is column 1 of row 1, so the cell is read from (16, 16). With the last argument
    // false the mask has no effect, and its white half is copied too.
    CrystalBlt(dest, 4, 6, 16, 16, mask, source, 33, 0, 16, 16, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(dest.Pixel(4 + x, 6 + y), Value(33, x, y));
    EXPECT_EQ(CountPixels(dest, kBackground), 40 * 40 - 256);
}

TEST_F(CrystalBltTest, TransparentKeepsWhatLiesBelowWhiteMaskPixels) {
    CrystalBlt(dest, 0, 0, 16, 16, mask, source, 5, 0, 16, 16, true);
    EXPECT_EQ(dest.Pixel(3, 3), kBackground);
    EXPECT_EQ(dest.Pixel(8, 3), Value(5, 8, 3));
    // The white half of the mask keeps 8 * 16 = 128 pixels of the cell as they were, and the other
    // 128 are painted.
    EXPECT_EQ(CountPixels(dest, kBackground), 40 * 40 - 128);
}

TEST_F(CrystalBltTest, HighByteCountsWholeRowsOfBlocks) {
    // The high byte adds 256 blocks, which are exactly eight rows of 32, so the column stays that
    // of the low byte.
    CrystalBlt(dest, 0, 0, 16, 16, mask, source, 2, 1, 16, 16, false); // block 258: column 2, row 8
    EXPECT_EQ(dest.Pixel(0, 0), Value(258, 0, 0));
}

TEST_F(CrystalBltTest, NegativeExtentsMirrorFromTheLastPixel) {
    // With a negative extent the position names the last pixel, and drawing runs back from it: x
    // 25 with width -16 covers 25 down to 10. All four cases therefore fill the same square from
    // (10, 10) to (25, 25), and only the order of the source pixels differs.
    const struct {
        int x, y, width, height;
        bool mirrorX, mirrorY;
    } cases[] = {
        {10, 10, 16, 16, false, false},
        {25, 10, -16, 16, true, false},
        {10, 25, 16, -16, false, true},
        {25, 25, -16, -16, true, true},
    };
    for (const auto& c : cases) {
        dest.Fill(kBackground);
        CrystalBlt(dest, c.x, c.y, c.width, c.height, mask, source, 7, 0, 16, 16, false);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const int sx = c.mirrorX ? 15 - x : x;
                const int sy = c.mirrorY ? 15 - y : y;
                ASSERT_EQ(dest.Pixel(10 + x, 10 + y), Value(7, sx, sy)) << c.width << " " << c.height;
            }
        EXPECT_EQ(CountPixels(dest, kBackground), 40 * 40 - 256);
    }
}

TEST_F(CrystalBltTest, StretchesTheCellToTheTileSize) {
    CrystalBlt(dest, 0, 0, 32, 32, mask, source, 1, 0, 16, 16, false);
    EXPECT_EQ(dest.Pixel(0, 0), Value(1, 0, 0));
    EXPECT_EQ(dest.Pixel(1, 1), Value(1, 0, 0));
    EXPECT_EQ(dest.Pixel(31, 31), Value(1, 15, 15));
    // A target pixel takes source pixel position * 16 / 32, rounded down: column 17 gives 8 and
    // row 2 gives 1.
    EXPECT_EQ(dest.Pixel(17, 2), Value(1, 8, 1));
    CrystalBlt(dest, 0, 0, 8, 8, mask, source, 1, 0, 16, 16, false);
    // Shrinking to 8 skips pixels instead of blending them: 7 * 16 / 8 = 14, so row and column 15
    // are not drawn.
    EXPECT_EQ(dest.Pixel(7, 7), Value(1, 14, 14));
}

TEST(StretchBlt, VerticalMirrorAndSourceEdges) {
    Bitmap32 source(3, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixel(x, y, static_cast<uint32_t>(10 * y + x));
    Bitmap32 flipped(3, 4, kBackground);
    // Drawing starts on the bottom row, 3, and goes up four rows, so source row 0 ends up at the
    // bottom.
    StretchBlt(flipped, 0, 3, 3, -4, source, 0, 0, 3, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(flipped.Pixel(x, y), source.Pixel(x, 3 - y));

    Bitmap32 dest(4, 4, kBackground);
    BitBlt(dest, 0, 0, 4, 4, source, 1, 1); // the source ends after 2 columns and 3 rows
    EXPECT_EQ(dest.Pixel(0, 0), source.Pixel(1, 1));
    EXPECT_EQ(dest.Pixel(1, 2), source.Pixel(2, 3));
    EXPECT_EQ(dest.Pixel(2, 0), kBackground);
    EXPECT_EQ(dest.Pixel(0, 3), kBackground);
    BitBlt(dest, -1, -1, 3, 3, source, 0, 0); // destination top-left outside
    EXPECT_EQ(dest.Pixel(0, 0), source.Pixel(1, 1));
}

// Plain per-pixel forms of the drawing rules, to hold the fast paths to.
void ReferenceLine(Bitmap32& image, int x1, int y1, int x2, int y2, uint32_t colour) {
    // Bresenham's line for all directions, with deltaY kept negative so that one error value
    // serves both axes. From (1, 10) to (14, 4) the deltas are 13 and -6 and the error starts at
    // 7. Doubled, 14 steps x only and leaves 1; doubled again, 2 steps both x and y.
    const int deltaX = std::abs(x2 - x1);
    const int deltaY = -std::abs(y2 - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    int error = deltaX + deltaY;
    for (int x = x1, y = y1;;) {
        image.SetPixel(x, y, colour);
        // The end is tested after painting, so the last pixel is drawn and a line of one point
        // still paints it.
        if (x == x2 && y == y2) break;
        // The doubled error is taken once, before either step. Reading it again after the x step
        // would change the decision for y and so the shape of the line.
        const int twice = 2 * error;
        if (twice >= deltaY) error += deltaY, x += stepX;
        if (twice <= deltaX) error += deltaX, y += stepY;
    }
}

void ReferenceStretch(Bitmap32& dest, int dx, int dy, int dw, int dh, const Bitmap32& source, int sx, int sy,
                      int sw, int sh) {
    // A negative target size means a mirror, but a negative source size has no meaning here and
    // draws nothing. Returning on zero sizes also keeps the divisions below from dividing by zero.
    if (dw == 0 || dh == 0 || sw <= 0 || sh <= 0) return;
    const int width = std::abs(dw);
    const int height = std::abs(dh);
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            const int tx = dx + (dw < 0 ? -column : column);
            const int ty = dy + (dh < 0 ? -row : row);
            // The source position uses the unsigned column and the absolute width, so a mirrored
            // blit picks the same source pixels as a plain one and only places them the other way
            // round.
            const int fx = sx + column * sw / width;
            const int fy = sy + row * sh / height;
            // The source test matters although reading outside gives 0: without it, places beyond
            // the source would be painted 0 instead of keeping what was there.
            if (dest.Contains(tx, ty) && source.Contains(fx, fy)) dest.SetPixel(tx, ty, source.Pixel(fx, fy));
        }
}

TEST(DrawFastPaths, LinesBoxesAndBlitsMatchThePlainPixelRules) {
    // The fixed seed makes a failing round come back on the next run with the same standard
    // library.
    std::mt19937 rng(29);
    const auto any = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); };
    Bitmap32 source(13, 9);
    for (uint32_t& pixel : source.Pixels())
        pixel = static_cast<uint32_t>(rng());
    for (int round = 0; round < 3000; ++round) {
        // Ends inside, on and past every edge; level, upright and slanted lines.
        int x1 = any(-6, 20), y1 = any(-6, 16), x2 = any(-6, 20), y2 = any(-6, 16);
        // Of every three rounds one line is level, one upright and one has free ends. The choice
        // of blit below goes by odd and even rounds, so six rounds go through each pairing.
        if (round % 3 == 0) y2 = y1;
        if (round % 3 == 1) x2 = x1;
        Bitmap32 fast(14, 10, kBackground), plain(14, 10, kBackground);
        DrawLine(fast, x1, y1, x2, y2, kInk);
        ReferenceLine(plain, x1, y1, x2, y2, kInk);
        ASSERT_EQ(fast.Pixels(), plain.Pixels()) << "line " << x1 << "," << y1 << " " << x2 << "," << y2;

        // The box is drawn over the line in another colour, and the blit below goes over both, so
        // pixels a call should leave alone are compared against a background that is not uniform.
        DrawSquare(fast, x1, y1, x2, y2, kInk + 1);
        for (const auto& [ax, ay, bx, by] : {std::array{x1, y1, x2, y1}, std::array{x1, y2, x2, y2},
                                             std::array{x1, y1, x1, y2}, std::array{x2, y1, x2, y2}})
            ReferenceLine(plain, ax, ay, bx, by, kInk + 1);
        ASSERT_EQ(fast.Pixels(), plain.Pixels()) << "box " << x1 << "," << y1 << " " << x2 << "," << y2;

        // Same-size, stretched and mirrored blits from any place of the source to any place.
        const int sw = any(0, 15), sh = any(0, 11);
        // Odd rounds copy at the same size. Even rounds take sizes from -12 to 12, which brings in
        // stretching, mirroring and empty targets, and the source size can be 0 as well.
        int dw = round % 2 ? sw : any(-12, 12), dh = round % 2 ? sh : any(-12, 12);
        const int dx = any(-8, 16), dy = any(-8, 12), sx = any(-4, 14), sy = any(-4, 10);
        StretchBlt(fast, dx, dy, dw, dh, source, sx, sy, sw, sh);
        ReferenceStretch(plain, dx, dy, dw, dh, source, sx, sy, sw, sh);
        ASSERT_EQ(fast.Pixels(), plain.Pixels()) << "blit " << dx << "," << dy << " " << dw << "x" << dh
                                                 << " from " << sx << "," << sy << " " << sw << "x" << sh;
    }
}

TEST(Bitmap32Bounds, OutsideReadsZeroAndOutsideWritesAreDropped) {
    Bitmap32 image(2, 2, 7);
    EXPECT_EQ(image.Pixel(5, 5), 0u);
    image.SetPixel(-1, 0, 1);
    // All four pixels must still hold 7, so neither write may wrap round into another row.
    image.SetPixel(2, 1, 1);
    EXPECT_EQ(CountPixels(image, 7), 4);
}

// A size whose storage cannot be had: the bitmap keeps its size and pixels, so the next draw
// stays inside them.
TEST(Bitmap32Bounds, AResizeThatCannotBeHadKeepsTheOldBitmap) {
    Bitmap32 image(3, 2, 7);
    image.SetPixel(2, 1, 9);
    // The product is nearly 2^62 pixels and does not fit an int, so the size has to be worked out
    // in a wider type to be refused. The width and height may change only once the storage is
    // there, or they would describe pixels that do not exist.
    EXPECT_ANY_THROW(image.Resize(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    ASSERT_EQ(image.Pixels().size(), 6u);
    EXPECT_EQ(image.Pixel(2, 1), 9u);
    image.SetPixel(2, 1, 5);
    image.Resize(4, 4, 1);
    // A resize that works fills the whole bitmap with the given value, so the 5 written just
    // before is gone too.
    EXPECT_EQ(CountPixels(image, 1), 16);
}

} // namespace
