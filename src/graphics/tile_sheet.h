#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/bitmap32.h"
#include "platform/planar_tile.h"
#include "render/tile_highlights.h"

// The tileset editor's tile sheet without its window: the 8x8 tiles of the loaded tileset drawn
// 16 a row into a 128 x 1024 buffer from the extracted graphics (Temp/ure.gfx, the tileset's own
// tiles, and Temp/cre.gfx, the common ones), the flags of the tiles that are not blank, and the
// rules of the pointer, the frame, the pan and the large view of one quarter.
//
// For every tileset but $1A the sheet holds tiles 0-575 of ure.gfx (rows 0-35) and then tiles
// 0-383 of cre.gfx (rows 36-59), which are tile numbers 640-1023: a sheet index of 576 or more
// is the tile number less 64. Tileset $1A has 1024 tiles of its own and no common ones.

inline constexpr int kSheetBufferWidth = 128;
inline constexpr int kSheetBufferHeight = 1024;
inline constexpr int kSheetTilesPerRow = 16;
inline constexpr int kSheetViewWidth = 256;  // the sheet doubled
inline constexpr int kSheetViewHeight = 480; // 30 tile rows
inline constexpr int kSheetViewRows = 30;
inline constexpr int kSheetGapStart = 576; // tile numbers 576-639 are not on the sheet
inline constexpr int kSheetGap = 64;
inline constexpr int kCreTileStart = 640;
inline constexpr int kWideSheetTilesetIndex = 26; // $1A: the list index of the all-own tileset
inline constexpr int kSecondPassByte = 0x4000;
inline constexpr int kLargeQuarterSide = 48;

// Draws the sheet into `buffer` (made 128 x 1024, black) in three passes that continue one
// another: 512 tiles of ure from byte 0, then 64 (512 for $1A) from byte $4000, then, except for
// $1A, 384 tiles of cre from byte 0. Pixel value v takes palette[16 x row + v] (black past the
// palette), value 0 included; bytes past a file's end read as 0. Each drawn tile's flag in
// `notBlank` (by tile number) says whether any pixel is not 0; flags 576-639 keep their values
// on an ordinary tileset. Returns the rows drawn (60, or 64 for $1A).
int DrawTileSheet(Bitmap32& buffer, TileNotBlankFlags& notBlank, std::span<const uint8_t> ure,
                  std::span<const uint8_t> cre, bool wideTileset, std::span<const uint32_t> palette,
                  int paletteRow);

// The scroll bar's maximum for the rows drawn: rows less the 30 the view shows.
int SheetScrollMax(int rowsDrawn);

// The sheet's pointer at (x, y) of the view with the bar at `scroll`: the tile number the drag
// carries and the selection frame. copy16: "Copy 16x16 Tilesheet" is checked, the frame covers
// 2 x 2 tiles and stays inside the view.
struct SheetPointer {
    int HoverIndex = 0;
    int FrameLeft = 0;
    int FrameTop = 0;
    int FrameSide = 16;
};
SheetPointer SheetPointerAt(int x, int y, int scroll, bool copy16, bool wideTileset);

// A middle-button pan: the bar's new value when the pointer is in view row `row` and the anchor
// row is `anchorRow` (the anchor then becomes `row`).
int SheetPanStep(int row, int anchorRow, int value, int min, int max);

// Where a tile number's 32 bytes lie: in cre.gfx at (t - 640) x 32 for a common tile, else in
// ure.gfx at t x 32.
struct TileSource {
    bool FromCre = false;
    int64_t Offset = 0;
};
TileSource QuarterTileSource(int tile, bool wideTileset);

// The large view of one quarter: the tile stretched to 48 x 48 with palette row `row`, mirrored
// by the flips.
Bitmap32 DrawLargeQuarter(std::span<const uint8_t> tileBytes, std::span<const uint32_t> palette, int row,
                          bool xFlip, bool yFlip);

// Area-6 mode: the open room's area (list index) is 6 and the ROM is not the variant layout.
bool Area6Mode(int areaIndex, uint8_t romVariantByte);
