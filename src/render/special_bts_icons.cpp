/*
 * Draws the icon sheet pixel by pixel, then cuts icons out of it for the room view.
 * BuildSpecialBtsIconSheet calls the small painters, each with the top-left corner of its cell,
 * and SpecialBtsIconCopies turns an icon index into source and destination rectangles on that same
 * sheet. The two share the cell positions as plain numbers, so moving a picture means changing
 * both. DrawSpecialBtsIcon stretches those rectangles onto the canvas and then lays the frames
 * over them.
 */
#include "render/special_bts_icons.h"

#include <array>

#include "platform/draw.h"
#include "platform/snes_colour.h"

namespace {

constexpr uint32_t kBackground = OpaqueRgb(24, 24, 32);
constexpr uint32_t kWhite = OpaqueRgb(255, 255, 255);
constexpr uint32_t kBlack = OpaqueRgb(0, 0, 0);
constexpr uint32_t kStone = OpaqueRgb(132, 118, 100);
constexpr uint32_t kStoneLight = OpaqueRgb(176, 162, 140);
constexpr uint32_t kStoneDark = OpaqueRgb(82, 70, 58);
constexpr uint32_t kGreen = OpaqueRgb(40, 220, 60);
constexpr uint32_t kYellow = OpaqueRgb(250, 220, 30);
constexpr uint32_t kMetal = OpaqueRgb(150, 160, 176);
constexpr uint32_t kMetalDark = OpaqueRgb(80, 88, 104);
constexpr uint32_t kArrow = OpaqueRgb(230, 240, 250);
constexpr uint32_t kBrown = OpaqueRgb(140, 84, 40);

void FillRect(Bitmap32& sheet, int x, int y, int w, int h, uint32_t colour) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            sheet.SetPixel(column, row, colour);
}

// A filled disc around the pixel centre (cx, cy) + 0.5.
void Disc(Bitmap32& sheet, int ox, int oy, double cx, double cy, double radius, uint32_t colour) {
    // Only the pixels of one cell are tested, so a disc that is too large is clipped instead of
    // running into its neighbour. Pixel centres lie at x + 0.5, so a centre of 8 falls between
    // columns 7 and 8 and the disc is symmetric in the cell: radius 6.5 covers columns 2 to 13 on
    // the middle rows.
    for (int y = 0; y < kIconCell; ++y) {
        for (int x = 0; x < kIconCell; ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= radius * radius) sheet.SetPixel(ox + x, oy + y, colour);
        }
    }
}

// Stone with a light top-left edge, a dark bottom-right edge and a few darker grains.
void Stone(Bitmap32& sheet, int x, int y, int w, int h) {
    FillRect(sheet, x, y, w, h, kStone);
    // The rows go first and the columns second, which settles the two shared corners: the
    // top-right pixel ends dark and the bottom-left pixel ends light.
    for (int i = 0; i < w; ++i) {
        sheet.SetPixel(x + i, y, kStoneLight);
        sheet.SetPixel(x + i, y + h - 1, kStoneDark);
    }
    for (int i = 0; i < h; ++i) {
        sheet.SetPixel(x, y + i, kStoneLight);
        sheet.SetPixel(x + w - 1, y + i, kStoneDark);
    }
    // Grains at fixed pseudo-random places, so the sheet is the same on every run.
    uint32_t seed = static_cast<uint32_t>(x * 31 + y * 17 + w);
    // One grain for every 24 pixels, so a 16 x 16 stone gets 10 and a 32 x 32 stone 42. The seed
    // multiplication wraps in unsigned arithmetic, which is well defined.
    for (int i = 0; i < w * h / 24; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The modulus and the offset of 2 below keep grains off the edges: with w = 16, gx is 0 to
        // 11 and the grain lands in columns 2 to 13. Both w and h must be greater than 4, or the
        // modulus is zero or wraps.
        const int gx = static_cast<int>((seed >> 8) % static_cast<uint32_t>(w - 4));
        const int gy = static_cast<int>((seed >> 20) % static_cast<uint32_t>(h - 4));
        sheet.SetPixel(x + 2 + gx, y + 2 + gy, kStoneDark);
    }
}

// A white L one pixel in from the corner, so the light edge stays visible. It has to follow Stone,
// whose fill would cover it.
void CornerMark(Bitmap32& sheet, int x, int y) {
    FillRect(sheet, x + 1, y + 1, 4, 1, kWhite);
    FillRect(sheet, x + 1, y + 1, 1, 4, kWhite);
}

// Later shapes cover earlier ones. The end discs have radius 3 around y = 8 and so span rows 5 to
// 10, the same rows as the body; the shadow line and the green light then go on top.
void Capsule(Bitmap32& sheet, int x, int y) {
    FillRect(sheet, x + 3, y + 5, 10, 6, kMetal);
    Disc(sheet, x, y, 3.5, 8, 3, kMetal);
    Disc(sheet, x, y, 12.5, 8, 3, kMetal);
    FillRect(sheet, x + 3, y + 10, 10, 1, kMetalDark);
    Disc(sheet, x, y, 8, 8, 2, kGreen);
}

void GridBall(Bitmap32& sheet, int x, int y) {
    Disc(sheet, x, y, 8, 8, 6.5, kMetal);
    for (int k = 3; k < kIconCell; k += 3) {
        for (int i = 0; i < kIconCell; ++i) {
            // Only pixels that still have the ball's colour are darkened, which clips the grid
            // lines to the disc and leaves the background alone. It depends on kMetal being
            // different from kBackground.
            if (sheet.Pixel(x + k, y + i) == kMetal) sheet.SetPixel(x + k, y + i, kMetalDark);
            if (sheet.Pixel(x + i, y + k) == kMetal) sheet.SetPixel(x + i, y + k, kMetalDark);
        }
    }
}

void Chevron(Bitmap32& sheet, int x, int y) {
    // The second pass repeats both strokes one column to the right to thicken them.
    for (int d = 0; d < 2; ++d) {
        DrawLine(sheet, x + 11 + d, y + 2, x + 5 + d, y + 8, kYellow);
        DrawLine(sheet, x + 5 + d, y + 8, x + 11 + d, y + 14, kYellow);
    }
}

void CrackedBlock(Bitmap32& sheet, int x, int y) {
    Stone(sheet, x, y, kIconCell, kIconCell);
    // Corner points of one connected line within the cell; six points make five segments, so the
    // loop stops one short of the end.
    const std::array<std::array<int, 2>, 6> crack = {{{3, 0}, {6, 5}, {4, 8}, {9, 11}, {8, 14}, {10, 15}}};
    for (size_t i = 0; i + 1 < crack.size(); ++i)
        DrawLine(sheet, x + crack[i][0], y + crack[i][1], x + crack[i + 1][0], y + crack[i + 1][1], kBlack);
}

// An arrow pointing right, turned by `turn` (0 right, 1 left, 2 down): shaft and head.
void Arrow(Bitmap32& sheet, int x, int y, int turn) {
    // Here u runs along the arrow and v across it. Turn 1 mirrors u and turn 2 swaps the axes, so
    // the point (13, 7) at the tip goes to (2, 7) or (7, 13). Another turn value paints nothing.
    const auto put = [&](int u, int v) {
        if (turn == 0) sheet.SetPixel(x + u, y + v, kArrow);
        if (turn == 1) sheet.SetPixel(x + 15 - u, y + v, kArrow);
        if (turn == 2) sheet.SetPixel(x + v, y + u, kArrow);
    };
    for (int u = 2; u < 9; ++u)
        for (int v = 6; v < 10; ++v)
            put(u, v);
    // The head narrows by one pixel on each side per step: 12 pixels across at u = 9, 4 at u = 13.
    for (int u = 9; u < 14; ++u)
        for (int v = 2 + (u - 9); v < 14 - (u - 9); ++v)
            put(u, v);
}

void Mine(Bitmap32& sheet, int x, int y) {
    for (int k = 0; k < 8; ++k) {
        static constexpr std::array<std::array<int, 2>, 8> kTips = {
            {{8, 1}, {13, 3}, {15, 8}, {13, 13}, {8, 15}, {3, 13}, {1, 8}, {3, 3}}};
        DrawLine(sheet, x + 8, y + 8, x + kTips[k][0], y + kTips[k][1], kYellow);
    }
    // Painted after the spikes to hide where they meet. The centre 8.5 is the middle of pixel 8,
    // where the spikes start.
    Disc(sheet, x, y, 8.5, 8.5, 4, kMetalDark);
}

void Head(Bitmap32& sheet, int x, int y) {
    Disc(sheet, x, y, 8, 8, 6.5, kBrown);
    FillRect(sheet, x + 9, y + 5, 3, 2, kGreen);
    FillRect(sheet, x + 5, y + 11, 6, 1, kStoneDark);
}

void BubbledStone(Bitmap32& sheet, int x, int y) {
    Stone(sheet, x, y, kIconCell, kIconCell);
    // Each triple is centre x, centre y and radius within the cell.
    for (const auto& bubble : {std::array<double, 3>{5, 5, 2.2}, {11, 6, 1.6}, {7, 11, 2.6}, {12, 12, 1.2}})
        Disc(sheet, x, y, bubble[0], bubble[1], bubble[2], kStoneLight);
}

void SpeckledStone(Bitmap32& sheet, int x, int y) {
    Stone(sheet, x, y, kIconCell, kIconCell);
    // The remainders keep speckles in columns and rows 2 to 13, inside the edges. Without i / 4
    // the rows would repeat as 2, 5, 8, 11; it shifts them by one after every four speckles. For i
    // = 5 the speckle is at column 3, row 6.
    for (int i = 0; i < 14; ++i)
        sheet.SetPixel(x + 2 + (i * 5) % 12, y + 2 + (i * 3 + i / 4) % 12, kWhite);
}

// 3 x 5 glyphs for the size labels, one row a byte (bit 2 the left pixel).
void Glyph(Bitmap32& sheet, int x, int y, char c) {
    static constexpr std::array<uint8_t, 5> kOne = {2, 6, 2, 2, 7};
    static constexpr std::array<uint8_t, 5> kTwo = {6, 1, 2, 4, 7};
    static constexpr std::array<uint8_t, 5> kTimes = {0, 5, 2, 5, 0};
    // A character other than '1' or '2' gets the times sign.
    const std::array<uint8_t, 5>& rows = c == '1' ? kOne : c == '2' ? kTwo : kTimes;
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 3; ++column)
            if (rows[row] & (4 >> column)) sheet.SetPixel(x + column, y + row, kWhite);
}

// Glyphs are 3 pixels wide and start 4 apart, leaving one empty column between them.
void SizeLabel(Bitmap32& sheet, int x, int y, char across, char down) {
    Glyph(sheet, x + 2, y + 5, across);
    Glyph(sheet, x + 6, y + 5, 'x');
    Glyph(sheet, x + 10, y + 5, down);
}

PixelRect Cell(int x, int y) {
    return {x, y, kIconCell, kIconCell};
}

} // namespace

Bitmap32 BuildSpecialBtsIconSheet() {
    Bitmap32 sheet(kIconSheetWidth, kIconSheetHeight, kBackground);
    Capsule(sheet, 0, 0);
    GridBall(sheet, 16, 0);
    Chevron(sheet, 32, 0);
    CrackedBlock(sheet, 48, 0);
    Arrow(sheet, 64, 0, 0);
    Arrow(sheet, 80, 0, 1);
    Arrow(sheet, 96, 0, 2);
    Mine(sheet, 112, 0);
    Head(sheet, 128, 0);
    SizeLabel(sheet, 144, 0, '1', '1');
    SizeLabel(sheet, 160, 0, '2', '1');
    SizeLabel(sheet, 176, 0, '1', '2');
    SizeLabel(sheet, 192, 0, '2', '2');
    // Stones of several cells are painted in one piece so that the light and dark edges run around
    // the whole block, not around each cell.
    Stone(sheet, 0, 16, 32, 16);
    CornerMark(sheet, 0, 16);
    Stone(sheet, 32, 16, 16, 32);
    CornerMark(sheet, 32, 16);
    Stone(sheet, 48, 16, 32, 32);
    CornerMark(sheet, 48, 16);
    BubbledStone(sheet, 80, 16);
    Stone(sheet, 0, 32, 16, 16);
    CornerMark(sheet, 0, 32);
    SpeckledStone(sheet, 16, 32);
    return sheet;
}

std::vector<IconCopy> SpecialBtsIconCopies(int iconIndex, int tileSize, int x, int y) {
    const int s = tileSize;
    const PixelRect one{x, y, s, s};
    const PixelRect right{x + s, y, s, s};
    const PixelRect below{x, y + s, s, s};
    const PixelRect corner{x + s, y + s, s, s};
    // The first nine icons lie in index order along the top row, so index 3 is cut from x = 48.
    if (iconIndex >= 0 && iconIndex <= 8) return {{Cell(kIconCell * iconIndex, 0), one}};
    switch (iconIndex) {
    case 9:
        return {{Cell(0, 32), one}};
    case 10:
        // Blocks painted in one piece need one copy, stretched over all the tiles they cover.
        return {{{0, 16, 32, 16}, {x, y, 2 * s, s}}};
    case 11:
        return {{{32, 16, 16, 32}, {x, y, s, 2 * s}}};
    case 12:
        return {{{48, 16, 32, 32}, {x, y, 2 * s, 2 * s}}};
    case 13:
    // Indices 13 to 16 use the speckled stone and 17 to 20 the bubbled one, each in the order 1 x
    // 1, 2 x 1, 1 x 2, 2 x 2. The single cell is repeated per tile: index 18 at (64, 0) with tile
    // size 32 copies cell (80, 16) to (64, 0) and (96, 0).
    case 17: {
        const PixelRect source = iconIndex == 13 ? Cell(16, 32) : Cell(80, 16);
        return {{source, one}};
    }
    case 14:
    case 18: {
        const PixelRect source = iconIndex == 14 ? Cell(16, 32) : Cell(80, 16);
        return {{source, one}, {source, right}};
    }
    case 15:
    case 19: {
        const PixelRect source = iconIndex == 15 ? Cell(16, 32) : Cell(80, 16);
        return {{source, one}, {source, below}};
    }
    case 16:
    case 20: {
        const PixelRect source = iconIndex == 16 ? Cell(16, 32) : Cell(80, 16);
        return {{source, one}, {source, right}, {source, below}, {source, corner}};
    }
    default:
        return {};
    }
}

void DrawSpecialBtsIcon(Bitmap32& canvas, const Bitmap32& iconSheet, int tileSize, bool showIcons, int x,
                        int y, int widthTiles, int heightTiles, bool yellowFrame, bool cyanFrame,
                        int iconIndex, bool& iconDrawn) {
    // The extent sizes the boxes only. The picture's size follows from iconIndex, so the caller
    // must pass a matching width and height.
    const int w = widthTiles * tileSize;
    const int h = heightTiles * tileSize;
    if (showIcons) {
        const std::vector<IconCopy> copies = SpecialBtsIconCopies(iconIndex, tileSize, x, y);
        iconDrawn = !copies.empty();
        for (const IconCopy& copy : copies)
            StretchBlt(canvas, copy.Dest.X, copy.Dest.Y, copy.Dest.Width, copy.Dest.Height, iconSheet,
                       copy.Source.X, copy.Source.Y, copy.Source.Width, copy.Source.Height);
    }
    // Frames come after the picture so that it cannot cover them.
    DrawSquare(canvas, x, y, x + w - 1, y + h - 1, kIconRedFrame);
    if (yellowFrame) DrawSquare(canvas, x + 1, y + 1, x + w - 2, y + h - 2, kIconYellowFrame);
    // Uses the same rectangle as the yellow box, so cyan replaces yellow when both are asked for.
    if (cyanFrame) DrawSquare(canvas, x + 1, y + 1, x + w - 2, y + h - 2, kIconCyanFrame);
}
