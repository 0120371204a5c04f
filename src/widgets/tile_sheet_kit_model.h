#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap32.h"
#include "render/tile_painters.h"

// The tile-sheet editing kit: what the editors of 16-bit background tilemaps built from a sheet
// of 8x8 tiles share (the area map, intro, background, credits and message box editors). The
// brush, the per-window profile and the kit's operations as plain functions; the drawing of
// menus, cells, the preview and the magnifier into Bitmap32 surfaces.
//
// A tilemap word: low byte = tile number bits 0-7; high byte (`Attr`): bits 0-1 tile number
// bits 8-9, bits 2-4 palette row, bit 5 priority, bit 6 X flip, bit 7 Y flip.

inline constexpr uint8_t kAttrXFlip = 0x40;
inline constexpr uint8_t kAttrYFlip = 0x80;
inline constexpr uint8_t kAttrFlips = 0xC0;
inline constexpr uint8_t kAttrPaletteBits = 0x1C;

inline constexpr int kKitTileSize = 8;
inline constexpr int kMenuTilesPerRow = 16;
inline constexpr int kMenuWidth = 128;      // 16 tiles a row
inline constexpr int kMenuHeight = 128;     // 256 tiles
inline constexpr int kPreviewSize = 64;     // the brush preview and MenuPictureMask1
inline constexpr int kMagnifierSource = 24; // the magnified square's side
inline constexpr int kMagnifierHalf = 12;

// Mouse button bits as the window reports them (the toolkit's own values).
inline constexpr int kKitLeftButton = 1;
inline constexpr int kKitRightButton = 2;
inline constexpr int kKitMiddleButton = 4;

// The selected word. Invariant kept by the windows: "X Flip" is checked exactly when Attr bit 6
// is set, "Y Flip" exactly when bit 7 is.
struct TileBrush {
    uint8_t Tile = 0;
    uint8_t Attr = 0;
    bool XFlip() const { return (Attr & kAttrXFlip) != 0; }
    bool YFlip() const { return (Attr & kAttrYFlip) != 0; }
    // 0 none, 1 X, 2 Y, 3 both.
    int Flips() const { return (Attr & kAttrFlips) >> 6; }
    uint16_t Word() const { return static_cast<uint16_t>(Tile | (Attr << 8)); }
    bool operator==(const TileBrush&) const = default;
};

// An inclusive rectangle of pixel positions.
struct ClampRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// What a canvas press or drag does.
enum class CanvasAction { Nothing, Paint, Pick, Scroll };

// The values each editor window gives the kit.
struct CanvasProfile {
    int MenuCount = 8; // one TileMenu per palette row
    int SheetTileCount = 256;
    int CellSize = 8;      // canvas pixels per tilemap cell (16: tiles shown doubled)
    int CanvasWidth = 256; // pixels
    int CanvasHeight = 256;
    ClampRect Clamp{0, 0, 255, 255};
    // (column, row) of the canvas to the index in the window's tilemap array.
    std::function<int(int column, int row)> CellIndex = [](int column, int row) { return column + 32 * row; };
    // A palette row turned into Attr bits (default: row * 4).
    std::function<uint8_t(int row)> AttrOfRow = [](int row) { return static_cast<uint8_t>(row * 4); };
    // Held-button mask to action (a press reports the mask including the pressed button).
    std::function<CanvasAction(int buttons)> ActionOf = [](int buttons) {
        if (buttons == kKitLeftButton) return CanvasAction::Paint;
        if (buttons == kKitRightButton) return CanvasAction::Pick;
        return CanvasAction::Nothing;
    };
    bool PickPreviewFromCanvas = true; // a pick shows the canvas cell as drawn, else the menu tile
    int MagnifierSize = 60;            // 60 or 64
    // The range the pointer is forced into before the canvas magnifier takes its square; none:
    // the square follows the pointer unclamped.
    std::optional<ClampRect> MagnifierClamp;
    std::optional<ClampRect> MenuMagnifierClamp;
    int RedrawIndex = 4; // the ToggleFlip index that redraws the preview and changes no bit
};

// A canvas point forced into the clamp rectangle, and its cell.
struct CanvasCell {
    int X = 0;
    int Y = 0;
    int Column = 0;
    int Row = 0;
    int Index = 0;
};

// Origin and signed extent of a mirrored copy: a negative extent names the last pixel.
struct MirrorPlacement {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const MirrorPlacement&) const = default;
};

// --- operations on the brush ---

// The tile of a menu point: row * 16 + column, column = (x \ 8) And 15.
uint8_t MenuTileAt(int x, int y);
// Tile from the menu point, Attr = the profile's bits of the palette row, both flips clear.
void PickFromMenu(TileBrush& brush, const CanvasProfile& profile, int x, int y, int paletteRow);
// Index 0 toggles the X flip, 1 the Y flip; any other index (the window's redraw index)
// changes no bit.
void ToggleFlip(TileBrush& brush, int index);
// The palette combo's index forced into 0 .. menuCount - 1.
int ChoosePaletteRow(int comboIndex, int menuCount);
// The map's palette rule: the flips (and the bit between them) stay, the palette becomes row.
uint8_t AttrWithPaletteRow(uint8_t attr, int row);
// The palette row of a cell's high byte.
inline int PaletteRowOf(uint8_t attr) {
    return (attr & kAttrPaletteBits) >> 2;
}

// --- geometry ---

// Forces (x, y) into the profile's clamp rectangle, then finds its cell.
CanvasCell CellAtPoint(const CanvasProfile& profile, int x, int y);
// The mirrored placement of a size x size square at (x, y) for flips 0-3 (none, X, Y, both).
MirrorPlacement MirrorOf(int flips, int x, int y, int size);
// The top-left of the 24 x 24 square a magnifier shows around (x, y), the point first forced
// into `clamp` when there is one.
void MagnifierSquare(int x, int y, const std::optional<ClampRect>& clamp, int& left, int& top);
// One middle-button drag step: the bar steps down by 1 (not below min) when the row under the
// pointer is below the press row, up by 1 (not above max) when above it.
int SheetDragScrollStep(int pressRow, int currentRow, int value, int min, int max);

// --- drawing ---

// Where a sheet's tiles come from.
struct SheetSource {
    int32_t FirstTileOffset = 0; // of tile 0, in the file at Path (a ROM PC offset for the ROM)
    std::string Path = kRomPathToken;
    int TileCount = 256;
    bool TwoBpp = false;
};

// Draws the sheet into a 128-px-wide menu, 16 tiles a row, with a palette source of the tile
// painters (0-7: the map swatches, 8-15: credits or message swatches). The menu is resized to
// fit the sheet; pixels of value 0 follow the painter's rule.
void DrawTileMenu(Bitmap32& menu, const SheetSource& sheet, int paletteSource,
                  const TilePainterSources& sources, ColourState& colours);
// One cell: the 8 x 8 menu tile of (tile, attr) copied to (x, y) at cellSize, mirrored by
// the flip bits. The menu is chosen by the caller (usually the cell's palette row).
void DrawCell(Bitmap32& canvas, int x, int y, int cellSize, const Bitmap32& menu, uint8_t tile, uint8_t attr);
// MenuPictureMask1: the brush tile of `menu` enlarged to 64 x 64, unflipped.
void DrawBrushMask(Bitmap32& mask, const Bitmap32& menu, uint8_t tile);
// The preview as the canvas cell at (x, y) is drawn, enlarged to 64 x 64 (a pick whose
// profile shows the cell as drawn).
void DrawPreviewFromCanvas(Bitmap32& preview, const Bitmap32& canvas, int x, int y, int cellSize);
// The preview from the mask, mirrored by the brush's flips.
void DrawPreview(Bitmap32& preview, const Bitmap32& mask, uint8_t attr);
// The magnifier: the 24 x 24 square at (left, top) of `source` stretched over the whole
// magnifier; pixels outside the source are black.
void DrawMagnifier(Bitmap32& magnifier, const Bitmap32& source, int left, int top);
