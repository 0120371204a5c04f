/*
 * Checks how a tile's BTS byte is shown, from the tables that choose a shape or icon up to the
 * pixels on a canvas. Slope bytes are resolved to lists of lines and boxes and compared with lists
 * built from separately computed tile coordinates. The fixture tests put a block and its byte into
 * a small level, draw it, and then sample or count pixels against a known background. The text
 * tests draw digits from stamps and as plain text runs and want equal pixels. Tests with installed
 * fonts need a Qt application, which their fixture creates and removes around the suite.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/hex_address.h"
#include "render/bts_glyphs.h"
#include "render/bts_text.h"
#include "render/room_glyph_overlay.h"
#include "render/room_redraw.h"
#include "render/room_view_geometry.h"
#include "render/slope_shapes.h"
#include "render/special_bts_icons.h"

namespace {

using Kind = GlyphPrimitive::Kind;
// CountChanged takes each pixel that differs from this as drawn, so it must not equal a colour the
// glyphs use.
constexpr uint32_t kCanvasBackground = 0xFF102030;
// The whole icon sheet has this one colour. A pixel of it proves that an icon was copied, but not
// which one.
constexpr uint32_t kIconColour = 0xFF445566;

// The tile coordinates as the glyph tables name them, worked out independently of the painter.
struct Tile {
    // L, R, T and B are the outermost pixels inside the tile; M and C are the first column and row
    // of its second half. For size 16 at x 48, L is 48, M 56 and R 63, with s8 2, s4 4, s3 5 and
    // s23 11.
    int L, R, M, T, B, C, s8, s4, s3, s23;
    Tile(int s, int x, int y)
        : L(x), R(x + s - 1), M(x + s / 2), T(y), B(y + s - 1), C(y + s / 2), s8(s / 8), s4(s / 4),
          s3(static_cast<int>(std::lround(s / 3.0))), s23(static_cast<int>(std::lround(2 * s / 3.0))) {}
};

GlyphPrimitive Line(int x1, int y1, int x2, int y2) {
    return {Kind::Line, x1, y1, x2, y2};
}
GlyphPrimitive Box(int x1, int y1, int x2, int y2) {
    return {Kind::Box, x1, y1, x2, y2};
}
// One primitive stands for two frames, the second lying one pixel inside the first.
GlyphPrimitive Dbl(int x1, int y1, int x2, int y2) {
    return {Kind::DoubleBox, x1, y1, x2, y2};
}

// A horizontal or vertical rule draws the same pixels from either end, and the tables name some
// lines from the other end than the mirror gives; compare lines as unordered pairs of ends.
std::vector<GlyphPrimitive> Canonical(std::span<const GlyphPrimitive> calls) {
    std::vector<GlyphPrimitive> out(calls.begin(), calls.end());
    // Ends are ordered by X and then by Y, so (15,0)-(0,0) becomes (0,0)-(15,0). The order of the
    // calls still counts, and box corners must match as given.
    for (GlyphPrimitive& p : out)
        if (p.Shape == Kind::Line && std::pair(p.X1, p.Y1) > std::pair(p.X2, p.Y2)) {
            std::swap(p.X1, p.X2);
            std::swap(p.Y1, p.Y2);
        }
    return out;
}

std::string Describe(std::span<const GlyphPrimitive> calls) {
    std::string text;
    for (const GlyphPrimitive& p : calls)
        text += std::string(p.Shape == Kind::Line  ? "line"
                            : p.Shape == Kind::Box ? "box"
                                                   : "dbl") +
                "(" + std::to_string(p.X1) + "," + std::to_string(p.Y1) + ")-(" + std::to_string(p.X2) + "," +
                std::to_string(p.Y2) + ") ";
    return text;
}

struct GlyphCase {
    const char* Name;
    uint8_t Bts;
    SlopeShapeSet Set;
    int Size;
    uint32_t Colour;
    // A function and not a finished list, because the test decides where the tile lies and the
    // coordinates follow from that.
    std::function<std::vector<GlyphPrimitive>(const Tile&)> Expected;
};

constexpr auto A = SlopeShapeSet::A;
constexpr auto Bset = SlopeShapeSet::B;

// Two ticks on each side. Those near the left or top end cover pixels 1 to 3 at every size, while
// those at the far end grow with the tile: 3 pixels at size 16 and 7 at size 48. The top left
// corner pixel itself stays empty.
std::vector<GlyphPrimitive> SetBTicks(const Tile& t) {
    return {Line(t.L + 1, t.T, t.L + 3, t.T), Line(t.R - t.s8, t.T, t.R, t.T),
            Line(t.L + 1, t.B, t.L + 3, t.B), Line(t.R - t.s8, t.B, t.R, t.B),
            Line(t.L, t.T + 1, t.L, t.T + 3), Line(t.L, t.B - t.s8, t.L, t.B),
            Line(t.R, t.T + 1, t.R, t.T + 3), Line(t.R, t.B - t.s8, t.R, t.B)};
}
// At size 16 the rules lie on rows 15, 11, 8 and 4, so the gaps are not all equal.
std::vector<GlyphPrimitive> SetARules(const Tile& t) {
    return {Line(t.L, t.B, t.R, t.B), Line(t.L, t.B - t.s4, t.R, t.B - t.s4), Line(t.L, t.C, t.R, t.C),
            Line(t.L, t.T + t.s4, t.R, t.T + t.s4)};
}
// A peak over a base line. The left slant ends one row above the point where the right one begins:
// at size 16, (0,15)-(8,7) and then (8,8)-(15,15).
std::vector<GlyphPrimitive> SetA45(const Tile& t) {
    return {Line(t.L, t.B, t.M, t.C - 1), Line(t.M, t.C, t.R, t.B), Line(t.L, t.B, t.R, t.B)};
}

const std::vector<GlyphCase>& RoomGlyphCases() {
    // Bit 6 flips in X and bit 7 in Y. Bit 5 asks for yellow. Bit 4 belongs to the shape in set A
    // but means red in set B. So 0x65 in set A is shape 0x05, yellow and flipped in X, and 0x98 in
    // set B is shape 0x08, red and flipped in Y.
    static const std::vector<GlyphCase> cases = {
        {"A00 lower half", 0x00, A, 16, kSlopeGreen,
         [](const Tile& t) { return std::vector{Dbl(t.L, t.C, t.R, t.B)}; }},
        {"B00 corner ticks", 0x00, Bset, 16, kSlopeGreen, SetBTicks},
        {"A30 yellow rules", 0x30, A, 16, kSlopeYellow, SetARules},
        {"AF0 rules ignore the flips", 0xF0, A, 24, kSlopeYellow, SetARules},
        {"A11 columns ignore the flips", 0xD1, A, 32, kSlopeGreen,
         [](const Tile& t) {
             // 0xD1 is shape 0x11 with both flip bits. At size 32 the columns are 0, 8, 16 and 23;
             // a real mirror would move the inner ones.
             return std::vector{Line(t.L, t.T, t.L, t.B), Line(t.L + t.s4, t.T, t.L + t.s4, t.B),
                                Line(t.M, t.T, t.M, t.B), Line(t.R - t.s4, t.T, t.R - t.s4, t.B)};
         }},
        {"B30 red ticks", 0x30, Bset, 16, kSlopeRed, SetBTicks},
        {"BC0 ticks ignore the flips", 0xC0, Bset, 48, kSlopeGreen, SetBTicks},
        {"AC2 quarter mirrored both ways", 0xC2, A, 16, kSlopeGreen,
         [](const Tile& t) { return std::vector{Dbl(t.L, t.T, t.M, t.C)}; }},
        {"A59 middle third X flipped", 0x59, A, 16, kSlopeGreen,
         [](const Tile& t) {
             // At size 16 a third is 5, so the slant runs from (15,10) to (0,5).
             return std::vector{Line(t.L, t.B, t.R, t.B), Line(t.L, t.B, t.L, t.T + t.s3),
                                Line(t.R, t.B - t.s3, t.L, t.T + t.s3)};
         }},
        {"B47 right half X flipped", 0x47, Bset, 16, kSlopeGreen,
         [](const Tile& t) {
             // A flip swaps L with R but leaves M in place. The flipped half therefore covers
             // columns 0 to 8 at size 16, nine of them, where M to R would be eight.
             return std::vector{Box(t.L, t.T, t.M, t.B), Line(t.M - t.s8, t.T, t.M - t.s8, t.B)};
         }},
        {"BC4 right half flipped both ways", 0xC4, Bset, 16, kSlopeGreen,
         [](const Tile& t) { return std::vector{Dbl(t.L, t.T, t.M, t.B)}; }},
        {"B1F red set B shape", 0x1F, Bset, 16, kSlopeRed,
         [](const Tile& t) {
             return std::vector{Box(t.L, t.T, t.R, t.B), Line(t.L + t.s8, t.T, t.L + t.s8, t.B)};
         }},
        {"A45 exception", 0x45, A, 16, kSlopeGreen, SetA45},
        {"A65 yellow exception", 0x65, A, 24, kSlopeYellow, SetA45},
        {"A85 exception", 0x85, A, 16, kSlopeGreen,
         [](const Tile& t) {
             // A valley instead of a peak, with the one-row step on the second slant: at size 16,
             // (0,0)-(8,8) and then (8,7)-(15,0).
             return std::vector{Line(t.L, t.T, t.M, t.C), Line(t.M, t.C - 1, t.R, t.T),
                                Line(t.L, t.T, t.R, t.T)};
         }},
        {"AC5 exception", 0xC5, A, 32, kSlopeGreen,
         [](const Tile& t) {
             // Unlike 0x85, the second slant is also moved one column left: at size 32 it runs
             // from (15,15) to (30,0) and stops short of the corner.
             return std::vector{Line(t.L, t.T, t.M, t.C), Line(t.M - 1, t.C - 1, t.R - 1, t.T),
                                Line(t.L, t.T, t.R, t.T)};
         }},
        {"A54 exception", 0x54, A, 16, kSlopeGreen,
         [](const Tile& t) {
             // The slant ends at row C - 1 and the wall takes over at row C, while the base starts
             // at L + 1. The corner pixel is thus drawn by the wall alone.
             return std::vector{Line(t.M, t.B, t.L, t.C - 1), Line(t.L, t.C, t.L, t.B),
                                Line(t.L + 1, t.B, t.M, t.B)};
         }},
        {"A94 exception", 0x94, A, 16, kSlopeGreen,
         [](const Tile& t) {
             // Here slant and wall share the pixel at row C - 1, unlike 0x54, where the wall
             // starts one row further on.
             return std::vector{Line(t.M, t.T, t.R, t.C - 1), Line(t.R, t.C - 1, t.R, t.T),
                                Line(t.M, t.T, t.R, t.T)};
         }},
        {"AD4 exception", 0xD4, A, 8, kSlopeGreen,
         [](const Tile& t) {
             // No end is shifted in this one. At size 8 the slant is (4,0)-(0,4), and both walls
             // meet its ends exactly.
             return std::vector{Line(t.M, t.T, t.L, t.C), Line(t.L, t.C, t.L, t.T), Line(t.M, t.T, t.L, t.T)};
         }},
        {"A55 exception", 0x55, A, 16, kSlopeGreen,
         [](const Tile& t) {
             // The tile's outline with its top right corner cut off. The cut reaches column M - 1,
             // so at size 16 it is (15,8)-(7,0).
             return std::vector{Line(t.R, t.C, t.M - 1, t.T), Line(t.M - 1, t.T, t.L, t.T),
                                Line(t.L, t.B, t.L, t.T), Line(t.R, t.B, t.L, t.B), Line(t.R, t.B, t.R, t.C)};
         }},
        {"AB5 yellow exception", 0xB5, A, 16, kSlopeYellow,
         [](const Tile& t) {
             // Here the bottom left corner is cut, and the shift is in the row: (0,7)-(8,15) at
             // size 16.
             return std::vector{Line(t.L, t.C - 1, t.M, t.B), Line(t.M, t.B, t.R, t.B),
                                Line(t.R, t.T, t.R, t.B), Line(t.L, t.T, t.R, t.T),
                                Line(t.L, t.T, t.L, t.C - 1)};
         }},
        {"AD5 follows the mirror rule", 0xD5, A, 16, kSlopeGreen,
         [](const Tile& t) {
             // The cut at the bottom right uses M and C unshifted, (15,8)-(8,15) at size 16, in
             // contrast to 0x55 and 0xB5.
             return std::vector{Line(t.R, t.C, t.M, t.B), Line(t.M, t.B, t.L, t.B), Line(t.L, t.T, t.L, t.B),
                                Line(t.R, t.T, t.L, t.T), Line(t.R, t.T, t.R, t.C)};
         }},
        {"A17 keeps its short wall", 0x17, A, 16, kSlopeGreen,
         [](const Tile& t) {
             return std::vector{Line(t.L, t.C, t.R, t.T), Line(t.R, t.T, t.R, t.B), Line(t.L, t.B, t.R, t.B),
                                Line(t.L, t.C, t.L, t.B)};
         }},
        {"A57 flipped drops the short wall", 0x57, A, 16, kSlopeGreen,
         [](const Tile& t) {
             // A plain mirror of 0x17 would add a fourth line from (R, C) to (R, B). The flipped
             // form has three, so the count of calls matters here as well.
             return std::vector{Line(t.R, t.C, t.L, t.T), Line(t.L, t.T, t.L, t.B), Line(t.R, t.B, t.L, t.B)};
         }},
        {"B8B flipped drops the short wall", 0x8B, Bset, 24, kSlopeGreen,
         [](const Tile& t) {
             return std::vector{Line(t.L, t.C, t.R, t.B), Line(t.R, t.B, t.R, t.T), Line(t.L, t.T, t.R, t.T)};
         }},
        {"A8F two thirds mirrors to one third", 0x8F, A, 16, kSlopeGreen,
         [](const Tile& t) {
             // The flip exchanges the two thirds instead of mirroring the pixel row. At size 16
             // the unflipped bend is at row 11, whose exact mirror is 4, but the row wanted is 5.
             return std::vector{Line(t.L, t.T, t.M, t.T + t.s3), Line(t.M, t.T + t.s3, t.R, t.B),
                                Line(t.R, t.B, t.R, t.T), Line(t.L, t.T, t.R, t.T)};
         }},
        {"A4E staircase X flipped", 0x4E, A, 32, kSlopeGreen,
         [](const Tile& t) {
             // Four boxes from the bottom up, each a step shorter on the right. At size 32 their
             // right edges are 31, 23, 16 and 8, and neighbours share the row where they touch.
             return std::vector{Box(t.L, t.B - t.s4, t.R, t.B), Box(t.L, t.C, t.R - t.s4, t.B - t.s4),
                                Box(t.L, t.T + t.s4, t.M, t.C), Box(t.L, t.T, t.L + t.s4, t.T + t.s4)};
         }},
        {"B05 two-pixel step at 8", 0x05, Bset, 8, kSlopeGreen,
         [](const Tile& t) {
             // Each edge is a pair of lines side by side, which makes it two pixels thick. At size
             // 8 the lower step runs over columns 0 to 5, so that it meets both lines of the riser
             // at columns 4 and 5.
             return std::vector{Line(t.L, t.B, t.R, t.B),     Line(t.L, t.B - 1, t.R, t.B - 1),
                                Line(t.L, t.C, t.M + 1, t.C), Line(t.L, t.C + 1, t.M + 1, t.C + 1),
                                Line(t.M, t.T, t.R, t.T),     Line(t.M, t.T + 1, t.R, t.T + 1),
                                Line(t.R, t.T, t.R, t.B),     Line(t.R - 1, t.T, t.R - 1, t.B),
                                Line(t.L, t.C, t.L, t.B),     Line(t.L + 1, t.C, t.L + 1, t.B),
                                Line(t.M, t.T, t.M, t.C),     Line(t.M + 1, t.T, t.M + 1, t.C + 1)};
         }},
        {"B98 small slope Y flipped", 0x98, Bset, 16, kSlopeRed,
         [](const Tile& t) {
             // The slant starts one column left of M and ends one row below C, (7,0)-(15,9) at
             // size 16, so this small slope is slightly more than a quarter of the tile.
             return std::vector{Line(t.M - 1, t.T, t.R, t.C + 1), Line(t.R, t.C + 1, t.R, t.T),
                                Line(t.M - 1, t.T, t.R, t.T)};
         }},
    };
    return cases;
}

TEST(SlopeGlyphTable, ShapesFlipsAndExceptions) {
    for (const GlyphCase& c : RoomGlyphCases()) {
        SCOPED_TRACE(c.Name);
        // The tile lies away from the origin with unequal x and y, so a forgotten offset or
        // swapped axes cannot go unnoticed.
        const int x = 3 * c.Size;
        const int y = 2 * c.Size;
        const SlopeGlyph glyph = ResolveSlopeGlyph(c.Bts, c.Set, c.Size, x, y);
        const std::vector<GlyphPrimitive> expected = c.Expected(Tile(c.Size, x, y));
        EXPECT_EQ(Canonical(glyph.Calls()), Canonical(expected))
            << "got " << Describe(glyph.Calls()) << "\nwant " << Describe(expected);
        EXPECT_EQ(glyph.Colour, c.Colour);
    }
}

// s/3 and 2s/3 are rounded to the nearest pixel: gentle slope $18 and the $0F slope show them.
TEST(SlopeGlyphTable, ThirdsRoundToTheNearestPixel) {
    struct SizeCase {
        int S, Third, TwoThirds;
    };
    // Cutting off the fraction would fail here: 8/3 is 2.67 and must give 3, and 32/3 is 10.67 and
    // must give 11. 16/3 is 5.33 and stays 5.
    for (const SizeCase& c : {SizeCase{8, 3, 5}, {16, 5, 11}, {24, 8, 16}, {32, 11, 21}, {48, 16, 32}}) {
        SCOPED_TRACE(c.S);
        const SlopeGlyph gentle = ResolveSlopeGlyph(0x18, A, c.S, 0, 0);
        // Compared without Canonical, so the position in the list and the direction of the line
        // count too. At size 8 this is (7,7)-(7,4).
        EXPECT_EQ(gentle.Primitives[1], Line(c.S - 1, c.S - 1, c.S - 1, c.S - 1 - c.Third));
        const SlopeGlyph rising = ResolveSlopeGlyph(0x0F, A, c.S, 0, 0);
        EXPECT_EQ(rising.Primitives[0], Line(0, c.S - 1, c.S / 2, c.TwoThirds));
    }
}

TEST(SlopeGlyphTable, ColourFollowsTheYellowAndRedBits) {
    EXPECT_EQ(SlopeGlyphColour(0x00, A), kSlopeGreen);
    EXPECT_EQ(SlopeGlyphColour(0x10, A), kSlopeGreen); // bit 4 is part of the shape in set A
    // 0x2F has bit 5 set and bit 4 clear, so it is yellow in both sets.
    EXPECT_EQ(SlopeGlyphColour(0x2F, A), kSlopeYellow);
    EXPECT_EQ(SlopeGlyphColour(0x2F, Bset), kSlopeYellow);
    EXPECT_EQ(SlopeGlyphColour(0x10, Bset), kSlopeRed);
    EXPECT_EQ(SlopeGlyphColour(0xF0, Bset), kSlopeRed); // red wins over yellow
}

TEST(SlopeGlyphTable, ShapeSetFollowsFlagBitFive) {
    EXPECT_EQ(SlopeShapeSetOf(0x00), A);
    // 0xDF has every bit except bit 5, which shows that no other flag chooses the set.
    EXPECT_EQ(SlopeShapeSetOf(0xDF), A);
    EXPECT_EQ(SlopeShapeSetOf(0x20), Bset);
}

// Every one of the 256 values draws something in both sets, and nothing leaves its tile.
TEST(SlopeGlyphTable, EveryValueDrawsInsideItsTile) {
    for (int s : {8, 16, 24, 32, 48})
        for (SlopeShapeSet set : {A, Bset})
            for (int bts = 0; bts < 256; ++bts) {
                const int x = s;
                const int y = 2 * s;
                const SlopeGlyph glyph = ResolveSlopeGlyph(static_cast<uint8_t>(bts), set, s, x, y);
                // ASSERT ends the test at the first bad glyph instead of reporting up to 2560 of
                // them.
                ASSERT_GT(glyph.Count, 0) << "bts " << bts;
                for (const GlyphPrimitive& p : glyph.Calls()) {
                    // Checking the ends is enough, because a line or a box never reaches outside
                    // the rectangle its two ends span.
                    for (int px : {p.X1, p.X2})
                        ASSERT_TRUE(px >= x && px < x + s)
                            << "size " << s << " bts " << bts << " " << Describe(glyph.Calls());
                    for (int py : {p.Y1, p.Y2})
                        ASSERT_TRUE(py >= y && py < y + s)
                            << "size " << s << " bts " << bts << " " << Describe(glyph.Calls());
                }
            }
}

// x1 and y1 are exclusive, so the canvas width and height can be passed as they are.
int CountColour(const Bitmap32& canvas, uint32_t colour, int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += canvas.Pixel(x, y) == colour;
    return count;
}

int CountChanged(const Bitmap32& canvas) {
    return static_cast<int>(canvas.Pixels().size()) -
           CountColour(canvas, kCanvasBackground, 0, 0, canvas.Width(), canvas.Height());
}

TEST(SlopeGlyphPixels, DiagonalAndDoubleBoxSamples) {
    Bitmap32 canvas(96, 48, kCanvasBackground);
    DrawSlopeGlyph(canvas, 0x12, A, 16, 16, 0); // 45 degrees over the whole tile
    // The line rises from (16,15) to (31,0). At k = 4 it passes (20,11), so the pixel at (20,4)
    // checked next lies well above it.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(canvas.Pixel(16 + k, 15 - k), kSlopeGreen) << k;
    EXPECT_EQ(canvas.Pixel(20, 4), kCanvasBackground);
    // The strips left and right of columns 16 to 31 must hold no green, so the glyph stays in its
    // tile.
    EXPECT_EQ(
        CountColour(canvas, kSlopeGreen, 0, 0, 16, 48) + CountColour(canvas, kSlopeGreen, 32, 0, 96, 48), 0);

    DrawSlopeGlyph(canvas, 0x20, A, 24, 48, 0); // yellow lower half at 24: rows 12-23
    EXPECT_EQ(canvas.Pixel(48, 12), kSlopeYellow);
    EXPECT_EQ(canvas.Pixel(49, 13), kSlopeYellow);
    // Inside both frames, at (48,12) and (49,13), the background shows: the double box is an
    // outline and is not filled.
    EXPECT_EQ(canvas.Pixel(50, 14), kCanvasBackground);
    EXPECT_EQ(canvas.Pixel(71, 23), kSlopeYellow);
    EXPECT_EQ(canvas.Pixel(48, 11), kCanvasBackground);
}

// ---- the special-block table

struct IconCase {
    BlockType Type;
    uint8_t Bts;
    bool Vantorel;
    // The entry holds the icon's number, its size in tiles, and whether it has a yellow and a cyan
    // inner frame. A number of -1 means frames without a picture; nullopt means that the table has
    // nothing for the block.
    std::optional<SpecialIconEntry> Expected;
};

TEST(SpecialIconTable, StandardAndQuestionMarkLayouts) {
    using enum BlockType;
    // Pairs of bytes such as Shot 0x03 and 0x07 name the same icon and size and differ only in the
    // yellow frame. Bytes just past a group's last entry are listed as well, to pin down where
    // each table ends.
    const std::vector<IconCase> cases = {
        {Treadmill, 0x08, false, SpecialIconEntry{4, 1, 1, false, false}},
        {Treadmill, 0x09, false, SpecialIconEntry{5, 1, 1, false, false}},
        {Treadmill, 0x85, false, SpecialIconEntry{6, 1, 1, false, false}},
        {Treadmill, 0x84, false, std::nullopt},
        {Spike, 0x0F, false, SpecialIconEntry{7, 1, 1, false, false}},
        {Spike, 0x0E, false, std::nullopt},
        {Crumble, 0x00, false, SpecialIconEntry{17, 1, 1, true, false}},
        {Crumble, 0x01, false, SpecialIconEntry{18, 2, 1, true, false}},
        {Crumble, 0x06, false, SpecialIconEntry{19, 1, 2, false, false}},
        {Crumble, 0x0B, false, SpecialIconEntry{8, 1, 1, false, false}},
        {Crumble, 0x0E, false, SpecialIconEntry{2, 1, 1, true, false}},
        {Crumble, 0x0F, false, SpecialIconEntry{2, 1, 1, false, false}},
        {Crumble, 0x08, false, std::nullopt},
        {Shot, 0x03, false, SpecialIconEntry{12, 2, 2, true, false}},
        {Shot, 0x07, false, SpecialIconEntry{12, 2, 2, false, false}},
        {Shot, 0x08, false, SpecialIconEntry{1, 1, 1, true, false}},
        {Shot, 0x0B, false, SpecialIconEntry{0, 1, 1, false, false}},
        {Shot, 0x0C, false, std::nullopt},
        {Grapple, 0x01, false, SpecialIconEntry{3, 1, 1, true, false}},
        {Grapple, 0x02, false, SpecialIconEntry{3, 1, 1, false, false}},
        {Grapple, 0x00, false, std::nullopt},
        {Bomb, 0x02, false, SpecialIconEntry{15, 1, 2, true, false}},
        {Bomb, 0x05, false, SpecialIconEntry{14, 2, 1, false, false}},
        {Bomb, 0x08, false, std::nullopt},
        {Door, 0x00, false, std::nullopt},
        {Slope, 0x08, false, std::nullopt},
        {Shot, 0x00, true, SpecialIconEntry{-1, 1, 1, false, false}},
        {Shot, 0x04, true, SpecialIconEntry{-1, 1, 1, true, true}},
        {Shot, 0x11, true, SpecialIconEntry{-1, 1, 1, true, false}},
        {Shot, 0x12, true, std::nullopt},
        {Crumble, 0x08, true, SpecialIconEntry{-1, 1, 1, true, false}},
        {Crumble, 0x09, true, std::nullopt},
        {Bomb, 0x01, true, std::nullopt},
        {Treadmill, 0x08, true, std::nullopt},
    };
    for (const IconCase& c : cases) {
        // The byte is widened to int, since a uint8_t would be printed as a character.
        SCOPED_TRACE(::testing::Message() << "type " << static_cast<int>(c.Type) << " bts " << int{c.Bts}
                                          << (c.Vantorel ? " '?'" : ""));
        EXPECT_EQ(LookUpSpecialIcon(c.Type, c.Bts, c.Vantorel), c.Expected);
    }
}

// ---- one tile's glyph

// A room of 4 x 3 tiles (a quarter screen's worth is enough: nothing reads the screen count).
class TileGlyphTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 4;
    static constexpr int kHeight = 3;

    void SetUp() override {
        level.Layer1.assign(kWidth * kHeight, LevelTile{});
        level.BTS.assign(kWidth * kHeight, 0);
        iconSheet = Bitmap32(kIconSheetWidth, kIconSheetHeight, kIconColour);
        Resize(16);
    }
    // This also serves to clear the canvas between two draws. The level, flags and other settings
    // stay as they were.
    void Resize(int s) {
        tileSize = s;
        canvas = Bitmap32(kWidth * s, kHeight * s, kCanvasBackground);
    }
    void Put(int index, BlockType type, uint8_t bts) {
        level.Layer1[static_cast<size_t>(index)] = LevelTile::Make(0x10, false, false, type);
        level.BTS[static_cast<size_t>(index)] = bts;
    }
    // Built anew for each draw, so a change to tileSize, flagBits, variant or showIcons takes
    // effect at the next call.
    BtsGlyphSources Sources() {
        return BtsGlyphSources{level, tileSize, kWidth, flagBits, variant, showIcons, iconSheet, text};
    }
    void Draw(int index, bool iconsOnly = false) {
        // Index 5 is column 1, row 1, and at 16 pixels it is drawn at (16, 16).
        const int x = (index % kWidth) * tileSize;
        const int y = (index / kWidth) * tileSize;
        DrawTileBtsGlyph(canvas, Sources(), index, x, y, iconsOnly);
    }
    // The built-in digits' pixels are known: the shadow row under the digits' last row is pure
    // shadow, the digits' first row is pure red.
    bool ShowsText(int x, int y) const {
        // The red digits fill rows y + 1 to y + 5 and their shadow lies one row lower, so row y +
        // 6 can only be shadow. This holds for the 16-pixel tiles it is used on, and for first
        // digits with those two cells lit, such as 0, 5 and 8.
        return canvas.Pixel(x + 2, y + 1) == kBtsTextColour && canvas.Pixel(x + 3, y + 6) == kBtsTextShadow;
    }
    int Count(uint32_t colour) const {
        return CountColour(canvas, colour, 0, 0, canvas.Width(), canvas.Height());
    }

    LevelData level;
    Bitmap32 iconSheet;
    Bitmap32 canvas;
    int tileSize = 16;
    uint8_t flagBits = 0;
    uint8_t variant = 0;
    bool showIcons = true;
    // Built-in digits need no font and no application object, so these tests see the same pixels
    // on every machine.
    BtsTextPainter text{BtsTextPainter::Face::BuiltInDigits};
};

TEST_F(TileGlyphTest, AirWithoutBtsShowsNothingAndWithBtsShowsItsDigits) {
    Put(5, BlockType::Air, 0);
    Draw(5);
    EXPECT_EQ(CountChanged(canvas), 0);

    Put(5, BlockType::Air, 0x5A);
    Draw(5);
    // "5" of the built-in digits: top row red at (x + 2 .. x + 4, y + 1), shadow one pixel lower right.
    const int x = 16, y = 16;
    for (int dx = 0; dx < 3; ++dx)
        EXPECT_EQ(canvas.Pixel(x + 2 + dx, y + 1), kBtsTextColour) << dx;
    for (int dx = 0; dx < 3; ++dx)
        EXPECT_EQ(canvas.Pixel(x + 3 + dx, y + 6), kBtsTextShadow) << dx;
    EXPECT_EQ(canvas.Pixel(x + 1, y + 1), kCanvasBackground);
    EXPECT_TRUE(ShowsText(x, y));
}

TEST_F(TileGlyphTest, SlopesNeverShowTextAndFollowTheShapeSet) {
    Put(0, BlockType::Slope, 0x00);
    Draw(0);
    EXPECT_EQ(canvas.Pixel(0, 8), kSlopeGreen); // set A: lower-half double box
    EXPECT_EQ(canvas.Pixel(1, 9), kSlopeGreen);
    // Text leaves shadow pixels wherever it is drawn, so a count of 0 shows there is none.
    EXPECT_EQ(Count(kBtsTextShadow), 0);

    Resize(16);
    // Bit 5 of the flags selects set B. There 0x30 is shape 0 with both colour bits, and red wins.
    flagBits = 0x20;
    Put(0, BlockType::Slope, 0x30);
    Draw(0);
    EXPECT_EQ(canvas.Pixel(1, 0), kSlopeRed); // set B: red corner ticks
    EXPECT_EQ(canvas.Pixel(0, 8), kCanvasBackground);
    EXPECT_EQ(Count(kBtsTextShadow), 0);
}

TEST_F(TileGlyphTest, DoorAtEightPixelsGetsTwoFramesAndItsDigits) {
    Resize(8);
    Put(0, BlockType::Door, 0x02);
    Draw(0);
    EXPECT_EQ(canvas.Pixel(1, 1), kDoorFrameColour);
    EXPECT_EQ(canvas.Pixel(6, 6), kDoorFrameColour);
    EXPECT_EQ(canvas.Pixel(1, 6), kDoorFrameColour);
    EXPECT_EQ(canvas.Pixel(0, 0), kCanvasBackground);
    EXPECT_NE(canvas.Pixel(2, 2), kDoorFrameColour);
    // the inner box (3, 3)-(4, 4) lies under the digits; the text comes after the frames
    EXPECT_EQ(canvas.Pixel(2, 1), kBtsTextColour);
    EXPECT_EQ(canvas.Pixel(7, 7), kCanvasBackground);
}

TEST_F(TileGlyphTest, ShotBlockShowsItsIconOrFramesAndText) {
    Put(1, BlockType::Shot, 0x03);
    Draw(1);
    // icon 12 over 2 x 2 tiles from (16, 0), red outline and yellow inner frame, no text
    EXPECT_EQ(canvas.Pixel(16, 0), kIconRedFrame);
    // Two tiles of 16 pixels from x = 16 end at column 47 and row 31, so the frame goes around the
    // whole icon and not just around the tile that holds the byte.
    EXPECT_EQ(canvas.Pixel(47, 31), kIconRedFrame);
    EXPECT_EQ(canvas.Pixel(17, 1), kIconYellowFrame);
    EXPECT_EQ(canvas.Pixel(30, 20), kIconColour);
    EXPECT_EQ(Count(kBtsTextShadow), 0);

    Resize(16);
    // The level still holds the 0x03 block. Without icons the frames keep their 2 x 2 size and the
    // digits appear in the block's own tile.
    showIcons = false;
    Draw(1);
    EXPECT_EQ(canvas.Pixel(47, 31), kIconRedFrame);
    EXPECT_EQ(canvas.Pixel(46, 30), kIconYellowFrame);
    EXPECT_EQ(Count(kIconColour), 0);
    EXPECT_TRUE(ShowsText(16, 0));
}

TEST_F(TileGlyphTest, TreadmillWithoutAnIconShowsOnlyItsDigits) {
    Put(2, BlockType::Treadmill, 0x84);
    Draw(2);
    EXPECT_EQ(canvas.Pixel(32, 0), kCanvasBackground); // no frame
    EXPECT_EQ(Count(kIconColour), 0);
    EXPECT_TRUE(ShowsText(32, 0));
}

TEST_F(TileGlyphTest, QuestionMarkLayoutFramesShotBlocksWithoutIcons) {
    variant = '?';
    Put(0, BlockType::Shot, 0x04);
    Draw(0);
    EXPECT_EQ(canvas.Pixel(15, 15), kIconRedFrame);
    // The entry for this byte asks for both inner frames. They share the same pixels, so the one
    // drawn last is seen.
    EXPECT_EQ(canvas.Pixel(14, 14), kIconCyanFrame); // cyan over yellow
    EXPECT_EQ(Count(kIconColour), 0);
    EXPECT_TRUE(ShowsText(0, 0));

    Put(1, BlockType::Bomb, 0x01);
    Draw(1);
    EXPECT_EQ(canvas.Pixel(31, 15), kCanvasBackground); // no frame
    EXPECT_TRUE(ShowsText(16, 0));
}

TEST_F(TileGlyphTest, IconsOnlySkipsSlopesDoorsAndText) {
    Put(0, BlockType::Slope, 0x04);
    Put(1, BlockType::Door, 0x00);
    Put(2, BlockType::Air, 0x77);
    for (int i : {0, 1, 2})
        Draw(i, true);
    // Each of the three tiles would draw something in a full pass, so an untouched canvas shows
    // that all three are skipped.
    EXPECT_EQ(CountChanged(canvas), 0);

    Put(3, BlockType::Grapple, 0x01);
    Draw(3, true);
    EXPECT_EQ(canvas.Pixel(48, 0), kIconRedFrame);
    EXPECT_EQ(canvas.Pixel(56, 8), kIconColour);
}

TEST_F(TileGlyphTest, IndexesOutsideTheArraysDrawNothing) {
    // Six bytes cover indexes 0 to 5. Index 6 is still inside layer 1 but past the bytes, -1 lies
    // before both arrays and 1000 beyond both.
    level.BTS.resize(6); // BTS shorter than layer 1
    // Tile 0 would show its digits, so an index wrongly pulled back to 0 would be noticed.
    Put(0, BlockType::Air, 0x12);
    DrawTileBtsGlyph(canvas, Sources(), -1, 0, 0, false);
    DrawTileBtsGlyph(canvas, Sources(), 6, 0, 0, false);
    DrawTileBtsGlyph(canvas, Sources(), 1000, 0, 0, false);
    EXPECT_EQ(CountChanged(canvas), 0);
    level.Layer1[9] = LevelTile::Make(0, false, false, BlockType::Shot); // no BTS byte: no icon
    RedrawSpecialBtsIcons(canvas, Sources());
    EXPECT_EQ(CountChanged(canvas), 0);
}

// The pass runs last to first, so a 2 x 2 icon lies over the icons of the tiles right of and
// below its anchor.
TEST_F(TileGlyphTest, IconPassLeavesTheAnchorOnTop) {
    // Tiles 0, 1, 4 and 5 each cover 32 x 32 pixels and overlap their neighbours by half. Drawn in
    // the order 5, 4, 1, 0, the icon of tile 0 keeps its whole square from (0,0) to (31,31).
    for (int i : {0, 1, kWidth, kWidth + 1})
        Put(i, BlockType::Shot, 0x07); // 2 x 2, no yellow frame
    RedrawSpecialBtsIcons(canvas, Sources());
    EXPECT_EQ(canvas.Pixel(16, 8), kIconColour);    // tile 1's left frame is under tile 0's icon
    EXPECT_EQ(canvas.Pixel(8, 16), kIconColour);    // tile 4's top frame likewise
    EXPECT_EQ(canvas.Pixel(31, 31), kIconRedFrame); // tile 0's own frame
    EXPECT_EQ(canvas.Pixel(47, 47), kIconRedFrame); // tile 5's frame reaches past the anchor's
    EXPECT_EQ(Count(kBtsTextShadow), 0);
}

// ---- the redraw's hook

TEST(BtsGlyphOverlayTest, RedrawPaintsGlyphsHighlightsAndIcons) {
    LevelData level;
    // One full screen, 16 tiles wide, so index 20 is row 1, column 4.
    level.Layer1.assign(kTilesPerScreen, LevelTile::Make(0, false, false, BlockType::Air));
    level.BTS.assign(kTilesPerScreen, 0);
    level.Layer1[0] = LevelTile::Make(0, false, false, BlockType::Door);
    level.Layer1[2] = LevelTile::Make(0, false, false, BlockType::Crumble);
    level.BTS[2] = 0x03;
    // The second argument is the tile's X flip, which the highlight below looks for.
    level.Layer1[20] = LevelTile::Make(0, true, false, BlockType::Solid);
    RoomViewGeometry geometry;
    SetRoomViewSize(geometry, 16, 1, 1, LevelViewport{}, false);
    const Bitmap32 tileset(512, 512, 0); // every block transparent: the canvas stays black
    const Bitmap32 iconSheet(kIconSheetWidth, kIconSheetHeight, kIconColour);
    const BtsTextPainter text(BtsTextPainter::Face::BuiltInDigits);
    const BtsGlyphSources glyphs{level, 16, 16, 0, 0, true, iconSheet, text};
    TileHighlightSources highlights{.Level = level, .TileSize = 16};
    // Only the X flip highlight is switched on, and tile 20 is the only tile with that flip.
    highlights.Options.XFlip = true;
    BtsGlyphOverlay overlay(glyphs, highlights);

    RoomView view;
    LayerMenuState layers;
    layers.BTS = true;
    // The overlay is handed over by address, so it must outlive the redraw, as must the level and
    // the sheets it draws from.
    const RoomRedrawSources sources{level, geometry, tileset, layers, false, false, &overlay};
    int columns = 0, rows = 0;
    RedrawRoomArea(view, sources, -1, columns, rows, true);

    EXPECT_EQ(view.RoomLevel.Pixel(1, 1), kDoorFrameColour);
    EXPECT_EQ(view.RoomLevel.Pixel(32, 0), kIconRedFrame);
    EXPECT_EQ(view.RoomLevel.Pixel(40, 8), kIconColour);
    EXPECT_EQ(view.RoomLevel.Pixel(4 * 16 + 1, 16 + 1), kFlipHighlightColour); // tile 20: column 4, row 1
}

// Every byte drawn through the painter's stamps and printed in place with the same two runs,
// at every tile size, inside the canvas and cut by each edge, over a canvas of varied pixels:
// the same pixels.
void ExpectStampsPrintLikeThePainter(const BtsTextPainter& painter) {
    std::mt19937 rng(5);
    for (int s : {8, 16, 24, 32, 48}) {
        SCOPED_TRACE(s);
        const int width = 3 * s, height = 2 * s;
        Bitmap32 background(width, height);
        // Varied pixels reveal one that is touched or missed by mistake, which a plain background
        // could hide. The alpha byte is forced to 0xFF so that each is opaque.
        for (uint32_t& pixel : background.Pixels())
            pixel = 0xFF000000 | static_cast<uint32_t>(rng());
        // In order: wholly inside, cut at the left, top, right and bottom edges, and entirely off
        // the canvas, where neither way may draw a pixel.
        const std::array<std::array<int, 2>, 6> places = {
            {{s, s / 2}, {-6, s / 2}, {s, -3}, {width - 8, s / 2}, {s, height - 4}, {-100, -100}}};
        for (int bts = 0; bts < 256; ++bts) {
            // Without this check a byte that is not drawn from a stamp could pass the comparison
            // below while testing no stamp at all.
            EXPECT_TRUE(painter.DrawsBtsTextFromStamp(s, static_cast<uint8_t>(bts))) << "byte " << bts;
            for (const auto& [x, y] : places) {
                Bitmap32 stamped = background;
                Bitmap32 printed = background;
                painter.DrawBtsText(stamped, x, y, s, static_cast<uint8_t>(bts));
                // The shadow comes first and the red second, one pixel up and to the left, so red
                // covers the shadow where they overlap. In the other order the pixels would
                // differ.
                const std::array<BtsTextPainter::TextRun, 2> runs{
                    {{x + 3, y + 2, kBtsTextShadow}, {x + 2, y + 1, kBtsTextColour}}};
                painter.PrintRuns(printed, BtsTextPointSize(s), HexPad(bts, 2), runs);
                ASSERT_EQ(stamped.Pixels(), printed.Pixels()) << "byte " << bts << " at " << x << "," << y;
            }
        }
    }
}

TEST(BtsTextTest, BuiltInDigitStampsPrintTheSamePixels) {
    ExpectStampsPrintLikeThePainter(BtsTextPainter(BtsTextPainter::Face::BuiltInDigits));
}

// A stamp is made for a byte when it is first drawn at a size, once, and for no other byte: a
// room that shows a few block types costs a few stamps, not 256.
void ExpectStampsOnlyForTheBytesDrawn(const BtsTextPainter& painter) {
    for (int s : {16, 48}) {
        SCOPED_TRACE(s);
        Bitmap32 canvas(4 * s, 2 * s, kCanvasBackground);
        // The painter must be fresh. One that had already drawn at this size would start above 0.
        EXPECT_EQ(painter.StampsMade(s), 0);
        // Five draws but three different bytes, so the repeats of 0x00 and 0x8B must use the
        // stamps already made.
        for (const uint8_t bts : {0x00, 0x8B, 0x00, 0xFF, 0x8B})
            painter.DrawBtsText(canvas, s, s / 2, s, bts);
        EXPECT_EQ(painter.StampsMade(s), 3);
    }
    EXPECT_EQ(painter.StampsMade(32), 0) << "no size drawn at has stamps";
}

TEST(BtsTextTest, BuiltInDigitStampsAreMadeForTheBytesDrawn) {
    ExpectStampsOnlyForTheBytesDrawn(BtsTextPainter(BtsTextPainter::Face::BuiltInDigits));
}

// ---- text with the installed fonts

class InstalledFontTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // Qt reads this when the application object is built, so it has to be set first. A
        // platform already chosen in the environment is left alone.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt allows one application object per process, so an existing one is used and is not
        // owned here.
        if (!QCoreApplication::instance()) app = std::make_unique<QGuiApplication>(argc, argv);
    }
    // With no application created here the pointer is null and this does nothing. Removing the
    // object lets later tests see a process without one.
    static void TearDownTestSuite() { app.reset(); }

    // The application keeps a reference to argc and uses argv for as long as it lives, so both are
    // static and not locals of the setup function.
    static inline int argc = 1;
    static inline char name[] = "render_tests";
    static inline char* argv[] = {name, nullptr};
    static inline std::unique_ptr<QGuiApplication> app;
};

TEST_F(InstalledFontTest, DigitsHaveARedFaceAndAShadowBelowRight) {
    const BtsTextPainter painter;
    if (painter.UsesBuiltInDigits()) GTEST_SKIP() << "no font installed";
    EXPECT_FALSE(painter.FaceName().empty());
    for (int s : {16, 32, 48}) {
        SCOPED_TRACE(s);
        // The text goes into the middle of 3 x 3 tiles, so pixels that stray over any side still
        // land on the canvas and are seen.
        Bitmap32 canvas(3 * s, 3 * s, kCanvasBackground);
        const int x = s, y = s;
        painter.DrawBtsText(canvas, x, y, s, 0x8B);
        int red = 0;
        for (int py = 0; py < canvas.Height(); ++py)
            for (int px = 0; px < canvas.Width(); ++px) {
                const uint32_t pixel = canvas.Pixel(px, py);
                if (pixel == kCanvasBackground) continue;
                // sharp pixels only, never above or left of the text's top-left
                ASSERT_TRUE(pixel == kBtsTextColour || pixel == kBtsTextShadow) << std::hex << pixel;
                ASSERT_GE(px, x + 2);
                ASSERT_GE(py, y + 1);
                if (pixel != kBtsTextColour) continue;
                ++red;
                // the shadow copy lies one pixel right and down, under the red where they meet
                const uint32_t below = canvas.Pixel(px + 1, py + 1);
                // The shadow of a red pixel falls here and is hidden only where another red pixel
                // was drawn on top of it. Background at this place would mean the shadow copy is
                // missing or shifted.
                EXPECT_TRUE(below == kBtsTextColour || below == kBtsTextShadow);
            }
        // Keeps an empty or nearly empty drawing from passing, since the loop checks only pixels
        // that were drawn.
        EXPECT_GT(red, 4);
    }
}

TEST_F(InstalledFontTest, StampsPrintTheSamePixelsAsThePainter) {
    const BtsTextPainter painter;
    if (painter.UsesBuiltInDigits()) GTEST_SKIP() << "no font installed";
    ExpectStampsPrintLikeThePainter(painter);
}

TEST_F(InstalledFontTest, StampsAreMadeForTheBytesDrawn) {
    const BtsTextPainter painter;
    if (painter.UsesBuiltInDigits()) GTEST_SKIP() << "no font installed";
    ExpectStampsOnlyForTheBytesDrawn(painter);
}

TEST(BtsTextTest, WithoutAGuiApplicationTheBuiltInDigitsServe) {
    // The result depends on there being no application object, so the test is skipped when another
    // part of the process has made one.
    if (QCoreApplication::instance()) GTEST_SKIP();
    const BtsTextPainter painter;
    EXPECT_TRUE(painter.UsesBuiltInDigits());
    EXPECT_EQ(BtsTextPointSize(8), 3);
    EXPECT_EQ(BtsTextPointSize(48), 23);
    Bitmap32 canvas(8, 8, kCanvasBackground);
    painter.DrawBtsText(canvas, 0, 0, 8, 0x11); // 3 points: "1" is 3 x 5 pixels
    // The digit fills columns 2 to 4 and rows 1 to 5. Its top is in the middle column and its foot
    // begins at the left one, so the two samples also tell a mirrored or shifted digit.
    EXPECT_EQ(canvas.Pixel(3, 1), kBtsTextColour);
    EXPECT_EQ(canvas.Pixel(2, 5), kBtsTextColour);
}

} // namespace
