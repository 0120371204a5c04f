/*
 * Draws the map icons in code from small character patterns. The icon kind selects a pattern and
 * one colour, and a helper turns the characters into pixels; area labels are built pixel by pixel,
 * as a bordered box with a digit on top. The ship flag matters for save icons alone, the label
 * number for area labels alone.
 */
#include "areamap/map_icon_pictures.h"

#include <string_view>

namespace {

// Must stay non-zero: a value of 0 would count as transparent and the outline would vanish.
constexpr uint32_t kOutline = 0x101010;

// Draws a picture from rows of characters: '.' transparent (0), '#' outline, 'o' the colour.
Bitmap32 FromRows(std::initializer_list<std::string_view> rows, uint32_t colour) {
    const int height = static_cast<int>(rows.size());
    // The first row sets the width; a longer row is cut there and a shorter one leaves its
    // remaining pixels untouched.
    const int width = height > 0 ? static_cast<int>(rows.begin()->size()) : 0;
    Bitmap32 picture(width, height);
    int y = 0;
    for (std::string_view row : rows) {
        for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
            if (row[x] == '#') picture.SetPixel(x, y, kOutline);
            if (row[x] == 'o') picture.SetPixel(x, y, colour);
        }
        ++y;
    }
    return picture;
}

// A 5 x 5 pixel digit pattern for the labels' area numbers 1-6.
constexpr std::string_view kDigits[6][5] = {
    {"..o..", ".oo..", "..o..", "..o..", ".ooo."}, {".ooo.", "....o", "..oo.", ".o...", ".oooo"},
    {"oooo.", "....o", "..oo.", "....o", "oooo."}, {"o..o.", "o..o.", "ooooo", "...o.", "...o."},
    {"ooooo", "o....", "oooo.", "....o", "oooo."}, {".ooo.", "o....", "oooo.", "o...o", ".ooo."},
};

} // namespace

Bitmap32 MapIconPicture(MapIconKind kind, bool ship, int labelPicture) {
    switch (kind) {
    case MapIconKind::Boss:
        return FromRows({"o.....o", ".o...o.", "..o.o..", "...o...", "..o.o..", ".o...o.", "o.....o"},
                        0xFF3030);
    case MapIconKind::Missile:
        return FromRows({"#######", "#ooooo#", "#o###o#", "#o###o#", "#o###o#", "#ooooo#", "#######"},
                        0x30D030);
    case MapIconKind::Energy:
        return FromRows({"#######", "#ooooo#", "#oo#oo#", "#o###o#", "#oo#oo#", "#ooooo#", "#######"},
                        0xF0D020);
    case MapIconKind::MapStation:
        return FromRows({"#######", "#ooooo#", "#o#o#o#", "#ooooo#", "#o#o#o#", "#ooooo#", "#######"},
                        0x3080F0);
    case MapIconKind::Save:
        if (ship) return FromRows({"...ooo...", ".ooooooo.", "ooooooooo", ".o.....o."}, 0xE0E0E0);
        return FromRows({"#######", "#ooooo#", "#o####.", "#ooooo#", ".####o#", "#ooooo#", "#######"},
                        0xE040E0);
    case MapIconKind::AreaLabel: {
        // Keeps the index into kDigits in range; -1 ends here with an empty picture.
        if (labelPicture < 0 || labelPicture >= kLabelPictures) return Bitmap32();
        Bitmap32 label(16, 14);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 16; ++x)
                label.SetPixel(x, y, (x == 0 || y == 0 || x == 15 || y == 13) ? kOutline : 0x205080);
        // Picture 0 shows the digit 1, picture 5 the digit 6. The digit covers x 6-10 and y 4-8 of
        // the filled box, so it has to be drawn after it.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 5; ++x)
                if (kDigits[labelPicture][y][x] == 'o') label.SetPixel(6 + x, 4 + y, 0xFFFFFF);
        return label;
    }
    }
    return Bitmap32();
}
