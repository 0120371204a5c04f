/*
 * Turns a slope's BTS byte into a coloured outline for a tile of a given size and position. Shapes
 * are held in tables of symbolic points, tied to the tile's edges and centre; resolving a glyph
 * picks a table entry, mirrors its points for the flip bits and turns them into pixels. A few
 * flipped shapes and a few chooser shapes come from their own tables instead, which are looked at
 * before the general ones. The result is a short list of lines and boxes, which a separate step
 * draws in order. The tables are built on first use and do not change afterwards.
 */
#include "render/slope_shapes.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/draw.h"

namespace {

// A point of a shape: a column (L, M, R) or row (T, C, B) of the tile, plus a fixed number of
// pixels and a signed fraction of the tile size.
enum class Anchor : uint8_t { L, M, R, T, C, B };
// Fractions stay symbolic until FracPixels knows the tile size, so that rounding is done once, at
// the real size.
enum class Frac : uint8_t { None, Eighth, Quarter, Third, TwoThirds };

// The position is the anchor plus Fixed plus PartSign times the fraction. The constructor from a
// bare Anchor is implicit on purpose of use: it lets the tables write plain L or T for a point
// without an offset.
struct Coord {
    Anchor Base = Anchor::L;
    int Fixed = 0;
    Frac Part = Frac::None;
    int PartSign = 0;

    constexpr Coord(Anchor base) : Base(base) {}
    constexpr Coord(Anchor base, int fixed, Frac part, int partSign)
        : Base(base), Fixed(fixed), Part(part), PartSign(partSign) {}
};

// These operators take an Anchor on the left and give a Coord, so a table point can have a pixel
// offset or a fraction, not a chain of both.
constexpr Coord operator+(Anchor a, int d) {
    return {a, d, Frac::None, 0};
}
constexpr Coord operator-(Anchor a, int d) {
    return {a, -d, Frac::None, 0};
}
constexpr Coord operator+(Anchor a, Frac f) {
    return {a, 0, f, 1};
}
constexpr Coord operator-(Anchor a, Frac f) {
    return {a, 0, f, -1};
}

constexpr Anchor L = Anchor::L, M = Anchor::M, R = Anchor::R;
constexpr Anchor T = Anchor::T, C = Anchor::C, B = Anchor::B;
constexpr Frac s8 = Frac::Eighth, s4 = Frac::Quarter, s3 = Frac::Third, s23 = Frac::TwoThirds;

using Kind = GlyphPrimitive::Kind;

// X1 and X2 must use L, M or R, and Y1 and Y2 must use T, C or B. Nothing checks this: Evaluate
// would add the tile's y to a column that used a row anchor.
struct ShapePrimitive {
    Kind Shape;
    Coord X1, Y1, X2, Y2;
};
using Shape = std::vector<ShapePrimitive>;

ShapePrimitive Ln(Coord x1, Coord y1, Coord x2, Coord y2) {
    return {Kind::Line, x1, y1, x2, y2};
}
ShapePrimitive Bx(Coord x1, Coord y1, Coord x2, Coord y2) {
    return {Kind::Box, x1, y1, x2, y2};
}
ShapePrimitive Dbl(Coord x1, Coord y1, Coord x2, Coord y2) {
    return {Kind::DoubleBox, x1, y1, x2, y2};
}

Shape WholeTileWithTopRule() {
    // At tile size 16 the rule lies two pixels below the top edge; a Y flip moves it to two pixels
    // above the bottom edge.
    return {Bx(L, T, R, B), Ln(L, T + s8, R, T + s8)};
}

// Shape set A: shape = BTS AND $1F once the yellow bit is removed.
const std::vector<Shape>& ShapeSetA() {
    // The position in the list is the shape number, used as an index without a bounds check. It
    // needs all 32 entries in this order, repeated shapes included.
    static const std::vector<Shape> shapes = {
        /* $00 */ {Dbl(L, C, R, B)},
        /* $01 */ {Dbl(M, T, R, B)},
        /* $02 */ {Dbl(M, C, R, B)},
        /* $03 */ {Dbl(L, C, M, B), Dbl(M, T, R, B)},
        /* $04 */ {Dbl(L, T, R, B)},
        /* $05 */ {Ln(L, B, M, C - 1), Ln(M, C, R, B), Ln(L, B, R, B)},
        /* $06 */ {Ln(L, B, M, T), Ln(M, T, R, B), Ln(L, B, R, B)},
        /* $07 */ {Bx(L, C, R, B)},
        /* $08 */ WholeTileWithTopRule(),
        /* $09 */ WholeTileWithTopRule(),
        /* $0A */ WholeTileWithTopRule(),
        /* $0B */ WholeTileWithTopRule(),
        /* $0C */ WholeTileWithTopRule(),
        /* $0D */ WholeTileWithTopRule(),
        /* $0E */
        {Bx(L, B - s4, R, B), Bx(L + s4, C, R, B - s4), Bx(M, T + s4, R, C), Bx(R - s4, T, R, T + s4)},
        /* $0F */ {Ln(L, B, M, T + s23), Ln(M, T + s23, R, T), Ln(R, T, R, B), Ln(L, B, R, B)},
        /* $10 */ {Ln(L, B, R, B), Ln(L, B - s4, R, B - s4), Ln(L, C, R, C), Ln(L, T + s4, R, T + s4)},
        /* $11 */ {Ln(L, T, L, B), Ln(L + s4, T, L + s4, B), Ln(M, T, M, B), Ln(R - s4, T, R - s4, B)},
        /* $12 */ {Ln(L, B, R, T), Ln(R, T, R, B), Ln(L, B, R, B)},
        /* $13 */ WholeTileWithTopRule(),
        /* $14 */ {Ln(M, B, R, C), Ln(R, C + 1, R, B), Ln(M, B, R, B)},
        /* $15 */ {Ln(L, C, M, T), Ln(M, T, R, T), Ln(R, B, R, T), Ln(L, B, R, B), Ln(L, B, L, C)},
        /* $16 */ {Ln(L, B, R, C), Ln(R, C, R, B), Ln(L, B, R, B)},
        /* $17 */ {Ln(L, C, R, T), Ln(R, T, R, B), Ln(L, B, R, B), Ln(L, C, L, B)},
        /* $18 */ {Ln(L, B, R, B), Ln(R, B, R, B - s3), Ln(L, B, R, B - s3)},
        /* $19 */ {Ln(L, B, R, B), Ln(R, B, R, T + s3), Ln(L, B - s3, R, T + s3)},
        /* $1A */ {Ln(L, B, R, B), Ln(R, B, R, T), Ln(L, T + s3, R, T)},
        /* $1B */ {Ln(M, B, R, T), Ln(R, T, R, B), Ln(M, B, R, B)},
        /* $1C */ {Ln(L, B, M, T), Ln(R, T, R, B), Ln(L, B, R, B), Ln(M, T, R, T)},
        /* $1D */ {Ln(R, T, R, B), Ln(R - s3, B, R, B), Ln(R - s3, B, R, T)},
        /* $1E */ {Ln(R, T, R, B), Ln(L + s3, B, R, B), Ln(L + s3, B, R - s3, T), Ln(R - s3, T, R, T)},
        /* $1F */ {Ln(R, T, R, B), Ln(L, B, R, B), Ln(L, B, L + s3, T), Ln(L + s3, T, R, T)},
    };
    return shapes;
}

// Shape set B: shape = BTS AND $0F.
const std::vector<Shape>& ShapeSetB() {
    // Indexed by the low four bits, so it needs all 16 entries in order. Shape $05 uses 12
    // primitives, exactly kMaxGlyphPrimitives; Append would drop a thirteenth.
    static const std::vector<Shape> shapes = {
        /* $00 */
        {Ln(L + 1, T, L + 3, T), Ln(R - s8, T, R, T), Ln(L + 1, B, L + 3, B), Ln(R - s8, B, R, B),
         Ln(L, T + 1, L, T + 3), Ln(L, B - s8, L, B), Ln(R, T + 1, R, T + 3), Ln(R, B - s8, R, B)},
        /* $01 */ {Dbl(L, T, R, B)},
        /* $02 */ {Dbl(M, C, R, B)},
        /* $03 */ {Dbl(L, C, R, B)},
        /* $04 */ {Dbl(M, T, R, B)},
        /* $05 */
        {Ln(L, B, R, B), Ln(L, B - 1, R, B - 1), Ln(L, C, M + 1, C), Ln(L, C + 1, M + 1, C + 1),
         Ln(M, T, R, T), Ln(M, T + 1, R, T + 1), Ln(R, T, R, B), Ln(R - 1, T, R - 1, B), Ln(L, C, L, B),
         Ln(L + 1, C, L + 1, B), Ln(M, T, M, C), Ln(M + 1, T, M + 1, C + 1)},
        /* $06 */ {Bx(L, C, R, B), Ln(L, C + s8, R, C + s8)},
        /* $07 */ {Bx(M, T, R, B), Ln(M + s8, T, M + s8, B)},
        /* $08 */ {Ln(M - 1, B, R, C - 1), Ln(R, C - 1, R, B), Ln(M - 1, B, R, B)},
        /* $09 */ {Ln(L, B, R, T), Ln(R, T, R, B), Ln(L, B, R, B)},
        /* $0A */ {Ln(L, B, R, C), Ln(R, C, R, B), Ln(L, B, R, B)},
        /* $0B */ {Ln(L, C, R, T), Ln(R, T, R, B), Ln(L, B, R, B), Ln(L, C, L, B)},
        /* $0C */ {Ln(M, B, R, T), Ln(R, T, R, B), Ln(M, B, R, B)},
        /* $0D */ {Ln(L, B, M, T), Ln(R, T, R, B), Ln(L, B, R, B), Ln(M, T, R, T)},
        /* $0E */ {Bx(L, T, R, B), Ln(L, T + s8, R, T + s8)},
        /* $0F */ {Bx(L, T, R, B), Ln(L + s8, T, L + s8, B)},
    };
    return shapes;
}

// Flipped set A glyphs that put a point on or beside the centre row or column otherwise than
// the mirror would; keyed by the BTS byte without the yellow bit, drawn as they stand.
const std::vector<std::pair<uint8_t, Shape>>& FlippedSetAExceptions() {
    // The flips are already worked into these points, so they must not be mirrored again. For $45
    // at tile size 16 the left line runs from (0, 15) to (8, 7) and the right one from (8, 8) to
    // (15, 15); the mirror of $05 would give the higher end, row 7, to the right-hand line.
    static const std::vector<std::pair<uint8_t, Shape>> exceptions = {
        {0x45, {Ln(L, B, M, C - 1), Ln(M, C, R, B), Ln(L, B, R, B)}},
        {0x85, {Ln(L, T, M, C), Ln(M, C - 1, R, T), Ln(L, T, R, T)}},
        {0xC5, {Ln(L, T, M, C), Ln(M - 1, C - 1, R - 1, T), Ln(L, T, R, T)}},
        {0x54, {Ln(M, B, L, C - 1), Ln(L, C, L, B), Ln(L + 1, B, M, B)}},
        {0x94, {Ln(M, T, R, C - 1), Ln(R, C - 1, R, T), Ln(M, T, R, T)}},
        {0xD4, {Ln(M, T, L, C), Ln(L, C, L, T), Ln(M, T, L, T)}},
        {0x55, {Ln(R, C, M - 1, T), Ln(M - 1, T, L, T), Ln(L, B, L, T), Ln(R, B, L, B), Ln(R, B, R, C)}},
        {0x95, {Ln(L, C - 1, M, B), Ln(M, B, R, B), Ln(R, T, R, B), Ln(L, T, R, T), Ln(L, T, L, C - 1)}},
    };
    return exceptions;
}

// The chooser sheet's own set A shapes (16-pixel cells), mirrored by the usual rule.
const Shape* ChooserShape(int shape) {
    // Offsets here are fixed pixels counted from one edge, which suits 16-pixel cells only. The
    // steps fall on rows 11, 7 and 3, where the general table's C and T + s4 give 8 and 4.
    static const Shape staircase = {Bx(L, B - 4, R, B), Bx(L + 4, B - 8, R, B - 4),
                                    Bx(L + 8, B - 12, R, B - 8), Bx(L + 12, T, R, B - 12)};
    static const Shape rows = {Ln(L, B, R, B), Ln(L, B - 4, R, B - 4), Ln(L, B - 8, R, B - 8),
                               Ln(L, B - 12, R, B - 12)};
    static const Shape columns = {Ln(L, T, L, B), Ln(L + 4, T, L + 4, B), Ln(L + 8, T, L + 8, B),
                                  Ln(L + 12, T, L + 12, B)};
    // At 16 pixels the slope meets the right side at row 5, while the wall goes up to row 4.
    static const Shape middleThird = {Ln(L, B, R, B), Ln(R, B, R, T + 4), Ln(L, B - s3, R, T + s3)};
    static const Shape topThird = {Ln(L, B, R, B), Ln(R, B, R, T - 1), Ln(L, T + s3, R, T)};
    switch (shape) {
    case 0x0E:
        return &staircase;
    case 0x10:
        return &rows;
    case 0x11:
        return &columns;
    case 0x19:
        return &middleThird;
    case 0x1A:
        return &topThird;
    default:
        // A null result tells ResolveSlopeGlyph to use the general set A table.
        return nullptr;
    }
}

// The chooser's set A $03 with the X flip alone: its left half ends a column short of the centre.
const Shape& ChooserXFlippedShape03() {
    // At 16 pixels the left box covers columns 0 to 7; mirroring the $03 entry would make it 0 to
    // 8.
    static const Shape shape = {Dbl(M, C, R, B), Dbl(L, T, M - 1, B)};
    return shape;
}
constexpr uint8_t kChooserShape03XFlip = 0x43;

const Shape* FindException(uint8_t btsWithoutYellow, SlopeGlyphStyle style) {
    // Tested first and for the chooser alone; the list below serves both styles. The pointers
    // returned refer to static tables, so they stay valid after the call.
    if (style == SlopeGlyphStyle::ChooserSheet && btsWithoutYellow == kChooserShape03XFlip)
        return &ChooserXFlippedShape03();
    for (const auto& [bts, shape] : FlippedSetAExceptions())
        if (bts == btsWithoutYellow) return &shape;
    return nullptr;
}

// L + d mirrors to R - d and R - d to L + d; M + d to M - d; rows alike with T, C and B. The
// point two thirds down from the top mirrors to one third down (the plain rule would land a pixel
// short of it).
Coord Mirror(Coord c) {
    // At tile size 16, T + s23 is row 11. The plain rule would give 15 - 11 = row 4, while one
    // third down is row 5.
    if (c.Base == Anchor::T && c.Fixed == 0 && c.Part == Frac::TwoThirds && c.PartSign > 0)
        return {Anchor::T, 0, Frac::Third, 1};
    Anchor base = c.Base;
    switch (c.Base) {
    case Anchor::L:
        base = Anchor::R;
        break;
    case Anchor::R:
        base = Anchor::L;
        break;
    case Anchor::T:
        base = Anchor::B;
        break;
    case Anchor::B:
        base = Anchor::T;
        break;
    // M and C keep their anchor and only their offset changes sign. At tile size 16, M is column
    // 8, whose exact mirror image would be column 7, so centre points stay put under a flip.
    default:
        break;
    }
    // Changing the sign of both offsets keeps the distance from the edge: at tile size 16, L + 4
    // is column 4 and its mirror R - 4 is column 11.
    return {base, -c.Fixed, c.Part, -c.PartSign};
}

// Eighths and quarters round down, so below tile size 8 an eighth is 0 pixels. Size 16 gives 2, 4,
// 5 and 11, and size 8 gives 1, 2, 3 and 5; the third and two thirds add up to the full size.
int FracPixels(Frac part, int s) {
    switch (part) {
    case Frac::Eighth:
        return s / 8;
    case Frac::Quarter:
        return s / 4;
    case Frac::Third: // to the nearest pixel
        return (s + 1) / 3;
    case Frac::TwoThirds:
        return (2 * s + 1) / 3;
    default:
        return 0;
    }
}

// R and B are the last pixels inside the tile, not the first ones beyond it. For an even size, M
// and C are the later of the two middle pixels. With s = 16 and x = 32, R - s4 is 32 + 15 - 4 =
// 43.
int Evaluate(Coord c, int s, int x, int y) {
    int base = 0;
    switch (c.Base) {
    case Anchor::L:
        base = x;
        break;
    case Anchor::M:
        base = x + s / 2;
        break;
    case Anchor::R:
        base = x + s - 1;
        break;
    case Anchor::T:
        base = y;
        break;
    case Anchor::C:
        base = y + s / 2;
        break;
    case Anchor::B:
        base = y + s - 1;
        break;
    }
    return base + c.Fixed + c.PartSign * FracPixels(c.Part, s);
}

GlyphPrimitive Place(const ShapePrimitive& p, bool flipX, bool flipY, int s, int x, int y) {
    // Mirroring happens on the symbolic point, before any rounding to pixels. Each axis uses its
    // own flip.
    auto place = [&](Coord c, bool flip) { return Evaluate(flip ? Mirror(c) : c, s, x, y); };
    GlyphPrimitive g{p.Shape, place(p.X1, flipX), place(p.Y1, flipY), place(p.X2, flipX), place(p.Y2, flipY)};
    // A flip can reverse a box's corners: M to R becomes 8 to 0 at tile size 16 and is swapped to
    // 0 to 8. The inner box of a double box relies on this order. Lines keep their end points as
    // mirrored.
    if (g.Shape != Kind::Line) {
        if (g.X1 > g.X2) std::swap(g.X1, g.X2);
        if (g.Y1 > g.Y2) std::swap(g.Y1, g.Y2);
    }
    return g;
}

void Append(SlopeGlyph& glyph, const Shape& shape, size_t count, bool flipX, bool flipY, int s, int x,
            int y) {
    // The caller may pass a count below the shape's size to leave out its last primitives. The
    // second test keeps the fixed array from overflowing.
    for (size_t k = 0; k < count && glyph.Count < kMaxGlyphPrimitives; ++k)
        glyph.Primitives[static_cast<size_t>(glyph.Count++)] = Place(shape[k], flipX, flipY, s, x, y);
}

constexpr int kSetAUnflippedRows = 0x10;
constexpr int kSetAUnflippedColumns = 0x11;
constexpr int kSetBUnflippedTicks = 0x00;
// Flipped, these drop their last line, the short wall under the slope's low end.
constexpr int kSetARaisedSlope = 0x17;
constexpr int kSetBRaisedSlope = 0x0B;

} // namespace

uint32_t SlopeGlyphColour(uint8_t bts, SlopeShapeSet set) {
    // Red is tested before yellow, so $30 is red in set B. In set A bit 4 belongs to the shape
    // number, and the same byte is yellow.
    if (set == SlopeShapeSet::B && (bts & kSlopeSetBRedBit)) return kSlopeRed;
    if (bts & kSlopeYellowBit) return kSlopeYellow;
    return kSlopeGreen;
}

SlopeGlyph ResolveSlopeGlyph(uint8_t bts, SlopeShapeSet set, int tileSize, int x, int y,
                             SlopeGlyphStyle style) {
    SlopeGlyph glyph;
    glyph.Colour = SlopeGlyphColour(bts, set);
    // Without a usable size the glyph has its colour but no calls, so drawing it does nothing.
    if (tileSize <= 0) return glyph;
    // The yellow bit affects the colour alone. Removing it lets $65 find the exception stored
    // under $45.
    const auto b = static_cast<uint8_t>(bts & ~kSlopeYellowBit);
    bool flipX = (b & kSlopeXFlipBit) != 0;
    bool flipY = (b & kSlopeYFlipBit) != 0;

    const Shape* shape = nullptr;
    int index = 0;
    bool dropsLowWall = false;
    if (set == SlopeShapeSet::A) {
        // Looked up with the flip bits still in the byte, since they are part of the key; hence
        // both flips are passed as false.
        if (const Shape* exception = FindException(b, style)) {
            Append(glyph, *exception, exception->size(), false, false, tileSize, x, y);
            return glyph;
        }
        index = b & 0x1F;
        shape = style == SlopeGlyphStyle::ChooserSheet ? ChooserShape(index) : nullptr;
        if (!shape) shape = &ShapeSetA()[static_cast<size_t>(index)];
        // These line patterns look the same for all four flip settings, as does the corner pattern
        // of set B further down.
        if (index == kSetAUnflippedRows || index == kSetAUnflippedColumns) flipX = flipY = false;
        dropsLowWall = index == kSetARaisedSlope;
    } else {
        // Bit 4 is left out because it means red in set B. This set has no exceptions and no
        // chooser shapes, so every flip goes through Mirror.
        index = b & 0x0F;
        shape = &ShapeSetB()[static_cast<size_t>(index)];
        if (index == kSetBUnflippedTicks) flipX = flipY = false;
        dropsLowWall = index == kSetBRaisedSlope;
    }
    // Dropping one primitive removes the low wall only because both raised slopes list it last;
    // keep that order in the tables. $57 at tile size 16 keeps three of its four lines and loses
    // the one from (15, 8) to (15, 15).
    const size_t count = dropsLowWall && (flipX || flipY) ? shape->size() - 1 : shape->size();
    Append(glyph, *shape, count, flipX, flipY, tileSize, x, y);
    return glyph;
}

void DrawGlyphPrimitives(Bitmap32& canvas, std::span<const GlyphPrimitive> calls, uint32_t colour) {
    for (const GlyphPrimitive& p : calls) {
        switch (p.Shape) {
        case Kind::Line:
            DrawLine(canvas, p.X1, p.Y1, p.X2, p.Y2, colour);
            break;
        case Kind::Box:
            DrawSquare(canvas, p.X1, p.Y1, p.X2, p.Y2, colour);
            break;
        case Kind::DoubleBox:
            DrawSquare(canvas, p.X1, p.Y1, p.X2, p.Y2, colour);
            // Moves each corner one pixel inwards, which needs the first corner to be the top-left
            // one. A box from (8, 8) to (15, 15) gets an inner one from (9, 9) to (14, 14).
            DrawSquare(canvas, p.X1 + 1, p.Y1 + 1, p.X2 - 1, p.Y2 - 1, colour);
            break;
        }
    }
}

void DrawSlopeGlyph(Bitmap32& canvas, uint8_t bts, SlopeShapeSet set, int tileSize, int x, int y,
                    SlopeGlyphStyle style) {
    // The position is already worked into the resolved points, so the drawing step takes no
    // offset.
    const SlopeGlyph glyph = ResolveSlopeGlyph(bts, set, tileSize, x, y, style);
    DrawGlyphPrimitives(canvas, glyph.Calls(), glyph.Colour);
}
