#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "core/slope_bts.h"
#include "platform/bitmap32.h"

// The outlines that slope tiles show on the room view and on the main window's slope chooser.
//
// A slope's BTS byte: bits 0-3 the shape; bit 4 the shape's high bit in set A (shapes $00-$1F)
// and the red colour in set B (shapes $00-$0F); bit 5 yellow (red wins in set B); bit 6 X flip;
// bit 7 Y flip. Every one of the 256 values draws something in both sets.
//
// Shapes are kept in the tile's own coordinates (left, centre and right column; top, centre and
// bottom row; offsets of fixed pixels or of s/8, s/4, s/3, 2s/3), so one table serves every
// tile size s.

enum class SlopeShapeSet : uint8_t { A, B };

// Bit 5 of the editor flag byte chooses shape set B.
inline constexpr uint8_t kSlopeSetBFlag = 0x20;
constexpr SlopeShapeSet SlopeShapeSetOf(uint8_t romFlagBits) {
    return (romFlagBits & kSlopeSetBFlag) ? SlopeShapeSet::B : SlopeShapeSet::A;
}

// The slope chooser draws a few set A shapes one pixel apart from the room view's 16-pixel
// glyphs (its staircase, rules and gentle-slope walls).
enum class SlopeGlyphStyle : uint8_t { RoomView, ChooserSheet };

inline constexpr uint8_t kSlopeYellowBit = 0x20;
inline constexpr uint8_t kSlopeSetBRedBit = 0x10;

// Colours (library RGB, opaque).
inline constexpr uint32_t kSlopeGreen = 0xFF00FF00;
inline constexpr uint32_t kSlopeYellow = 0xFFFFFF00;
inline constexpr uint32_t kSlopeRed = 0xFFFF0000;

// One drawing call in pixels: a line from (X1, Y1) to (X2, Y2), both ends included; the outline
// of a box with those opposite corners; or a double box, that box and the one a pixel inside it.
// Boxes are kept with X1 <= X2 and Y1 <= Y2.
struct GlyphPrimitive {
    enum class Kind : uint8_t { Line, Box, DoubleBox };
    Kind Shape = Kind::Line;
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    bool operator==(const GlyphPrimitive&) const = default;
};

inline constexpr int kMaxGlyphPrimitives = 12;

// A slope glyph worked out for one tile: its colour and drawing calls in order.
struct SlopeGlyph {
    uint32_t Colour = kSlopeGreen;
    int Count = 0;
    std::array<GlyphPrimitive, kMaxGlyphPrimitives> Primitives{};

    std::span<const GlyphPrimitive> Calls() const { return {Primitives.data(), static_cast<size_t>(Count)}; }
};

uint32_t SlopeGlyphColour(uint8_t bts, SlopeShapeSet set);

// The glyph of a slope with BTS byte `bts` in the tile whose top-left pixel is (x, y), at tile
// size s (the chooser style is meant for s = 16).
SlopeGlyph ResolveSlopeGlyph(uint8_t bts, SlopeShapeSet set, int tileSize, int x, int y,
                             SlopeGlyphStyle style = SlopeGlyphStyle::RoomView);

// Draws the calls with DrawLine and DrawSquare in the glyph's colour.
void DrawGlyphPrimitives(Bitmap32& canvas, std::span<const GlyphPrimitive> calls, uint32_t colour);

void DrawSlopeGlyph(Bitmap32& canvas, uint8_t bts, SlopeShapeSet set, int tileSize, int x, int y,
                    SlopeGlyphStyle style = SlopeGlyphStyle::RoomView);
