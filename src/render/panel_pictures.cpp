/*
 * Paints the small pictures of the block brush panel pixel by pixel from fixed colours, with no
 * image files. A few shape helpers draw onto a bitmap they are handed, and BlockTypePicture
 * combines them into one tile per block type; the grid picture copies those tiles into its
 * columns. Later strokes cover earlier ones, so the order of calls decides what shows: a base such
 * as the stone tile comes first and its symbol after it. The grid's hit test uses the same column
 * edges as its drawing, which keeps presses and pictures in step.
 */
#include "render/panel_pictures.h"

#include "platform/draw.h"
#include "room/level_data.h"

namespace {

// Packs the channels as alpha, red, green, blue from the top byte down, with alpha full. A
// transparent colour can't come from here, so kTransparent is written out as a number.
constexpr uint32_t Colour(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 | blue;
}

constexpr uint32_t kBackground = Colour(24, 24, 32);
constexpr uint32_t kGridBackground = Colour(40, 40, 40);
constexpr uint32_t kDots = Colour(96, 96, 112);
constexpr uint32_t kStone = Colour(132, 118, 100);
constexpr uint32_t kStoneLight = Colour(176, 162, 140);
constexpr uint32_t kStoneDark = Colour(82, 70, 58);
constexpr uint32_t kGreen = Colour(40, 200, 60);
constexpr uint32_t kGreenLight = Colour(140, 250, 150);
constexpr uint32_t kPurple = Colour(160, 0, 200);
constexpr uint32_t kOrange = Colour(250, 150, 30);
constexpr uint32_t kCopyBlue = Colour(100, 180, 250);
constexpr uint32_t kWhite = Colour(255, 255, 255);
constexpr uint32_t kBlack = Colour(0, 0, 0);
constexpr uint32_t kDoorCyan = Colour(180, 255, 255);
constexpr uint32_t kMetal = Colour(150, 160, 176);
constexpr uint32_t kBombRed = Colour(170, 30, 30);
constexpr uint32_t kHatch = Colour(64, 64, 72);
constexpr uint32_t kTransparent = 0x00000000;

constexpr int kSide = kBlockTypePictureSide;
constexpr int kLast = kSide - 1;

void FillRect(Bitmap32& picture, int x, int y, int w, int h, uint32_t colour) {
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            picture.SetPixel(column, row, colour);
}

// Compares squared distances, which avoids square roots. Radius 1 gives a plus of five pixels.
void Disc(Bitmap32& picture, int cx, int cy, int radius, uint32_t colour) {
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius) picture.SetPixel(x, y, colour);
}

// The outer bound r x r + r is close to (r + 0.5) squared, which rounds the circle. Radius 4
// accepts squared distances 9 to 20, so the ring is two pixels thick on its axes, at distances 3
// and 4.
void Ring(Bitmap32& picture, int cx, int cy, int radius, uint32_t colour) {
    const int inner = (radius - 1) * (radius - 1);
    const int outer = radius * radius + radius;
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x) {
            const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d >= inner && d <= outer) picture.SetPixel(x, y, colour);
        }
}

// The outline of an air tile: every other pixel of its edge.
void DottedEdge(Bitmap32& picture) {
    // i stops at 14, so the corner (15, 15) stays background while the other three corners get a
    // dot.
    for (int i = 0; i < kSide; i += 2) {
        picture.SetPixel(i, 0, kDots);
        picture.SetPixel(i, kLast, kDots);
        picture.SetPixel(0, i, kDots);
        picture.SetPixel(kLast, i, kDots);
    }
}

// A solid stone tile with a lit top-left and a shaded bottom-right edge.
void StoneBlock(Bitmap32& picture, int top = 0) {
    FillRect(picture, 0, top, kSide, kSide - top, kStone);
    DrawLine(picture, 0, top, kLast, top, kStoneLight);
    DrawLine(picture, 0, top, 0, kLast, kStoneLight);
    DrawLine(picture, 0, kLast, kLast, kLast, kStoneDark);
    DrawLine(picture, kLast, top, kLast, kLast, kStoneDark);
}

void Slope(Bitmap32& picture) {
    // Row y is filled from column 15 - y to the right edge: one pixel in row 0, the full width in
    // row 15. The light diagonal then goes over the left ends of these rows.
    for (int y = 0; y < kSide; ++y)
        DrawLine(picture, kLast - y, y, kLast, y, kGreen);
    DrawLine(picture, 0, kLast, kLast, 0, kGreenLight);
}

void Treadmill(Bitmap32& picture) {
    StoneBlock(picture, 6);
    // The two chevrons start at columns 3 and 9 and have their tips at 6 and 12, so they point
    // right.
    for (int chevron = 0; chevron < 2; ++chevron) {
        const int x = 3 + chevron * 6;
        DrawLine(picture, x, 8, x + 3, 11, kWhite);
        DrawLine(picture, x + 3, 11, x, 14, kWhite);
    }
    DrawLine(picture, 1, 3, 14, 3, kMetal);
}

// A double-headed arrow across (horizontal) or down the tile.
void CopyArrow(Bitmap32& picture, bool horizontal) {
    // Swaps the coordinates for the vertical arrow, so both directions share one set of numbers.
    auto put = [&](int along, int across) {
        if (horizontal)
            picture.SetPixel(along, across, kCopyBlue);
        else
            picture.SetPixel(across, along, kCopyBlue);
    };
    for (int along = 2; along <= 13; ++along) {
        put(along, 7);
        put(along, 8);
    }
    // The barbs spread by one pixel a step from each end. The shaft covers 7 and 8 across, so 7 -
    // step and 8 + step keep the head symmetric.
    for (int step = 1; step <= 3; ++step) {
        put(2 + step, 7 - step);
        put(2 + step, 8 + step);
        put(13 - step, 7 - step);
        put(13 - step, 8 + step);
    }
}

void Unused(Bitmap32& picture) {
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            if ((x + y) % 4 == 0) picture.SetPixel(x, y, kHatch);
}

// The body colour is a parameter because the bomb is drawn both on the dark background and on
// stone. The white glint lies inside the disc, so it must follow it.
void Bomb(Bitmap32& picture, uint32_t body) {
    Disc(picture, 7, 9, 4, body);
    picture.SetPixel(6, 7, kWhite);
    DrawLine(picture, 10, 5, 12, 3, kOrange);
    picture.SetPixel(13, 2, kWhite);
}

void Door(Bitmap32& picture) {
    DrawSquare(picture, 1, 1, 14, 14, kDoorCyan);
    DrawSquare(picture, 3, 3, 12, 12, kDoorCyan);
}

void Spike(Bitmap32& picture) {
    StoneBlock(picture, 10);
    // Three spikes, each widening from one pixel at its tip to five at its foot.
    constexpr int kSpikeWidth = 5;
    for (int spike = 0; spike < 3; ++spike) {
        const int x = spike * kSpikeWidth;
        for (int row = 0; row < 8; ++row) {
            // Integer division makes the widths 1, 1, 1, 3, 3, 3, 5, 5 down the eight rows. They
            // end at row 9, just above the stone, and the inset (5 - width) / 2 keeps each row
            // centred.
            const int width = 1 + 2 * (row * 3 / 8);
            FillRect(picture, x + (kSpikeWidth - width) / 2, 2 + row, width, 1, kWhite);
        }
    }
}

void Crumble(Bitmap32& picture) {
    StoneBlock(picture);
    // Each crack starts where an earlier one ends, apart from the first, with a fork at (6, 5).
    DrawLine(picture, 3, 0, 6, 5, kBlack);
    DrawLine(picture, 6, 5, 4, 9, kBlack);
    DrawLine(picture, 6, 5, 12, 7, kBlack);
    DrawLine(picture, 12, 7, 15, 12, kBlack);
    DrawLine(picture, 4, 9, 7, 15, kBlack);
}

} // namespace

Bitmap32 BlockTypePicture(int type) {
    Bitmap32 picture(kSide, kSide, kBackground);
    // The range is checked before the cast, so a stray number can't reach the switch and come out
    // as a bare background.
    switch (static_cast<BlockType>(type >= 0 && type < kBlockTypeCount ? type : 0)) {
    case BlockType::Air:
        DottedEdge(picture);
        break;
    case BlockType::Slope:
        Slope(picture);
        break;
    case BlockType::AirXRay:
        DottedEdge(picture);
        DrawLine(picture, 4, 4, 11, 11, kPurple);
        DrawLine(picture, 4, 11, 11, 4, kPurple);
        break;
    case BlockType::Treadmill:
        Treadmill(picture);
        break;
    case BlockType::AirShot:
        DottedEdge(picture);
        Disc(picture, 7, 7, 3, kOrange);
        break;
    case BlockType::HCopy:
        CopyArrow(picture, true);
        break;
    case BlockType::Unused:
        Unused(picture);
        break;
    case BlockType::AirBomb:
        DottedEdge(picture);
        Bomb(picture, kBombRed);
        break;
    case BlockType::Solid:
        StoneBlock(picture);
        break;
    case BlockType::Door:
        Door(picture);
        break;
    case BlockType::Spike:
        Spike(picture);
        break;
    case BlockType::Crumble:
        Crumble(picture);
        break;
    case BlockType::Shot:
        StoneBlock(picture);
        // The ring starts at squared distance 9 and the disc ends at 1, which leaves a band of
        // stone between them.
        Ring(picture, 7, 7, 4, kOrange);
        Disc(picture, 7, 7, 1, kOrange);
        break;
    case BlockType::VCopy:
        CopyArrow(picture, false);
        break;
    case BlockType::Grapple:
        StoneBlock(picture);
        Ring(picture, 7, 7, 4, kMetal);
        DrawLine(picture, 7, 1, 7, 3, kMetal);
        break;
    case BlockType::Bomb:
        StoneBlock(picture);
        Bomb(picture, kBlack);
        break;
    }
    return picture;
}

Bitmap32 BlockTypeGridPicture() {
    Bitmap32 grid(kTypeGridWidth, kTypeGridHeight, kGridBackground);
    constexpr int kInset = 2;
    for (int type = 0; type < kBlockTypeCount; ++type) {
        const int column = type % kTypeGridColumns;
        const int row = type / kTypeGridColumns;
        // Type 9 is column 1, row 1, so its picture goes to (22, 23). The narrowest column is 19
        // pixels wide and the inset picture needs 18.
        BitBlt(grid, kTypeGridColumnLefts[column] + kInset, row * kTypeGridRowHeight + kInset, kSide, kSide,
               BlockTypePicture(type), 0, 0);
    }
    return grid;
}

std::optional<int> TypeGridColumnAt(int x) {
    if (x < 0) return std::nullopt;
    // The first right edge beyond x decides: 39 is not below edge 39 but is below 59, so it gives
    // column 2. This relies on the edges ascending.
    for (int column = 0; column < kTypeGridColumns; ++column)
        if (x < kTypeGridColumnLefts[column + 1]) return column;
    return std::nullopt;
}

Bitmap32 BlockBrushDragIcon() {
    Bitmap32 icon(kDragIconSide, kDragIconSide, kTransparent);
    // A tile outline, black around white so it shows on any canvas.
    DrawSquare(icon, 0, 0, 11, 11, kBlack);
    DrawSquare(icon, 1, 1, 10, 10, kWhite);
    DrawSquare(icon, 2, 2, 9, 9, kBlack);
    // The arrow from its corner.
    for (int i = 0; i < 5; ++i) {
        // Column 8 + i is white from row 8 to row 8 + i, with a black pixel under it; column 10
        // covers rows 8 to 10. The arrow overlaps the outline, so it has to be drawn after it.
        DrawLine(icon, 8 + i, 8, 8 + i, 8 + i, kWhite);
        icon.SetPixel(8 + i, 9 + i, kBlack);
    }
    DrawLine(icon, 7, 7, 7, 13, kBlack);
    DrawLine(icon, 7, 7, 13, 7, kBlack);
    DrawLine(icon, 10, 12, 12, 14, kWhite);
    return icon;
}
