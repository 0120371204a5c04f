#pragma once
#include <cstdint>
#include <string_view>

#include "platform/bitmap32.h"
#include "platform/planar_tile.h"

// Recognisable sheet tiles for the sample image: each 8 x 8 tile shows the two low hex digits
// of its tile number in a 3 x 5 font, ink on paper, and its high hex digit as that many dots
// along the bottom row, so a tile picked in a sheet or a tile table can be told by eye.

// Whether pixel (x, y) of the 3 x 5 glyph of hex digit `digit` (0-15) is inked.
bool HexGlyphPixel(int digit, int x, int y);

// The pixels of tile `number` (0-$FFF): the digits of its low byte on rows 1-5 (columns 0-2
// and 4-6), a dot at columns 1, 3, 5, ... of row 7 for each unit of its high digit, ink there and
// paper everywhere else.
TilePixels NumberedTilePixels(int number, uint8_t paper, uint8_t ink);

// Writes `text` (hex digits; other characters leave a gap) into a bitmap at (left, top), one
// glyph every 4 pixels, in `colour`.
void DrawHexText(Bitmap32& bitmap, int left, int top, std::string_view text, uint32_t colour);
