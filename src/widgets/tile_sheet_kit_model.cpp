/*
 * Turns pointer positions into tiles, cells and scroll steps, and draws tile menus, cells, brush
 * previews and the magnifier into bitmaps. DrawTileMenu paints the sheet once at normal size;
 * DrawCell and DrawBrushMask copy tiles out of that menu, so it has to be drawn first. DrawPreview
 * in turn mirrors the picture DrawBrushMask made. The functions keep no state of their own: brush,
 * profile and bitmaps belong to the caller.
 */
#include "widgets/tile_sheet_kit_model.h"

#include <algorithm>

#include "platform/draw.h"

namespace {
// An 8 x 8 tile has 64 pixels: at 4 bits each 32 bytes, at 2 bits 16.
constexpr int kTileBytes4bpp = 32;
constexpr int kTileBytes2bpp = 16;
} // namespace

uint8_t MenuTileAt(int x, int y) {
    // The mask wraps columns past the right edge: x = 130 gives 16, which becomes 0. Rows are not
    // limited here, but the cast to a byte wraps them, so y = 128 gives tile 256, stored as 0.
    const int column = (x / kKitTileSize) & (kMenuTilesPerRow - 1);
    const int row = y / kKitTileSize;
    return static_cast<uint8_t>(row * kMenuTilesPerRow + column);
}

void PickFromMenu(TileBrush& brush, const CanvasProfile& profile, int x, int y, int paletteRow) {
    brush.Tile = MenuTileAt(x, y);
    // Replaces the whole attribute, priority bit included; nothing of the brush's earlier one is
    // kept.
    brush.Attr = static_cast<uint8_t>(profile.AttrOfRow(paletteRow) & ~kAttrFlips);
}

void ToggleFlip(TileBrush& brush, int index) {
    if (index == 0) brush.Attr ^= kAttrXFlip;
    if (index == 1) brush.Attr ^= kAttrYFlip;
}

int ChoosePaletteRow(int comboIndex, int menuCount) {
    // A combo box without a selection reports -1, which becomes row 0. The inner max keeps the
    // upper bound from dropping below 0 when there are no menus, as std::clamp requires.
    return std::clamp(comboIndex, 0, std::max(0, menuCount - 1));
}

uint8_t AttrWithPaletteRow(uint8_t attr, int row) {
    // 0xE0 keeps bits 5-7 and clears tile bits 8-9 along with the old palette: 0x47 with row 3
    // gives 0x4C. The row must be 0-7, as 8 * 4 would run into bit 5.
    return static_cast<uint8_t>((attr & 0xE0) + row * 4);
}

CanvasCell CellAtPoint(const CanvasProfile& profile, int x, int y) {
    CanvasCell cell;
    // Clamping comes before the division, so a drag outside the canvas stays on an edge cell: with
    // the default profile x = 300 becomes 255, column 31.
    cell.X = std::clamp(x, profile.Clamp.Left, profile.Clamp.Right);
    cell.Y = std::clamp(y, profile.Clamp.Top, profile.Clamp.Bottom);
    cell.Column = cell.X / profile.CellSize;
    cell.Row = cell.Y / profile.CellSize;
    cell.Index = profile.CellIndex(cell.Column, cell.Row);
    return cell;
}

MirrorPlacement MirrorOf(int flips, int x, int y, int size) {
    const bool mirrorX = (flips & 1) != 0;
    const bool mirrorY = (flips & 2) != 0;
    // A mirrored copy starts at the last pixel and runs backwards: x = 16 with size 8 gives origin
    // 23 and width -8, covering 23 down to 16.
    return MirrorPlacement{mirrorX ? x + size - 1 : x, mirrorY ? y + size - 1 : y, mirrorX ? -size : size,
                           mirrorY ? -size : size};
}

void MagnifierSquare(int x, int y, const std::optional<ClampRect>& clamp, int& left, int& top) {
    if (clamp) {
        x = std::clamp(x, clamp->Left, clamp->Right);
        y = std::clamp(y, clamp->Top, clamp->Bottom);
    }
    // Near the top or left edge the result can be negative: x = 5 gives -7.
    left = x - kMagnifierHalf;
    top = y - kMagnifierHalf;
}

int SheetDragScrollStep(int pressRow, int currentRow, int value, int min, int max) {
    // The value moves against the pointer, one step a call however many rows it has travelled.
    if (currentRow > pressRow) return std::max(min, value - 1);
    if (currentRow < pressRow) return std::min(max, value + 1);
    return value;
}

void DrawTileMenu(Bitmap32& menu, const SheetSource& sheet, int paletteSource,
                  const TilePainterSources& sources, ColourState& colours) {
    const int count = std::max(0, sheet.TileCount);
    // Rounds up, so 17 tiles take 2 rows; an empty sheet still gets one row, never a bitmap of no
    // height.
    const int rows = std::max(1, (count + kMenuTilesPerRow - 1) / kMenuTilesPerRow);
    if (menu.Width() != kMenuWidth || menu.Height() != rows * kKitTileSize)
        menu.Resize(kMenuWidth, rows * kKitTileSize);
    else
        menu.Fill(0);
    const int tileBytes = sheet.TwoBpp ? kTileBytes2bpp : kTileBytes4bpp;
    int px = 0;
    int py = 0;
    for (int i = 0; i < count; ++i) {
        // A fresh copy for each tile, so nothing a painter does to it reaches the sheet or the
        // next tile.
        std::string path = sheet.Path;
        const int32_t offset = sheet.FirstTileOffset + i * tileBytes;
        if (sheet.TwoBpp)
            DrawTile2bpp(offset, menu, static_cast<int16_t>(px), static_cast<int16_t>(py), path,
                         static_cast<int16_t>(paletteSource), 0, sources, colours);
        else
            DrawTile4bpp(offset, menu, static_cast<int16_t>(px), static_cast<int16_t>(py), path,
                         static_cast<int16_t>(paletteSource), 0, sources, colours);
        px += kKitTileSize;
        if (px == kMenuWidth) {
            px = 0;
            py += kKitTileSize;
        }
    }
}

void DrawCell(Bitmap32& canvas, int x, int y, int cellSize, const Bitmap32& menu, uint8_t tile,
              uint8_t attr) {
    // The shift turns bits 6-7 into the 0-3 that MirrorOf takes. Tile 0x25 is then read from the
    // menu at (40, 16).
    const MirrorPlacement at = MirrorOf((attr & kAttrFlips) >> 6, x, y, cellSize);
    StretchBlt(canvas, at.X, at.Y, at.Width, at.Height, menu, (tile & 15) * kKitTileSize,
               (tile / 16) * kKitTileSize, kKitTileSize, kKitTileSize);
}

void DrawBrushMask(Bitmap32& mask, const Bitmap32& menu, uint8_t tile) {
    if (mask.Width() != kPreviewSize || mask.Height() != kPreviewSize)
        mask.Resize(kPreviewSize, kPreviewSize);
    // Cleared first, so a tile below the end of a short menu leaves a blank mask and not the
    // previous tile.
    mask.Fill(0);
    StretchBlt(mask, 0, 0, kPreviewSize, kPreviewSize, menu, (tile & 15) * kKitTileSize,
               (tile / 16) * kKitTileSize, kKitTileSize, kKitTileSize);
}

void DrawPreviewFromCanvas(Bitmap32& preview, const Bitmap32& canvas, int x, int y, int cellSize) {
    if (preview.Width() != kPreviewSize || preview.Height() != kPreviewSize)
        preview.Resize(kPreviewSize, kPreviewSize);
    preview.Fill(0);
    StretchBlt(preview, 0, 0, kPreviewSize, kPreviewSize, canvas, x, y, cellSize, cellSize);
}

void DrawPreview(Bitmap32& preview, const Bitmap32& mask, uint8_t attr) {
    if (preview.Width() != kPreviewSize || preview.Height() != kPreviewSize)
        preview.Resize(kPreviewSize, kPreviewSize);
    const MirrorPlacement at = MirrorOf((attr & kAttrFlips) >> 6, 0, 0, kPreviewSize);
    // The mask must already be 64 x 64, as DrawBrushMask leaves it. It stays unflipped, so a flip
    // change needs only this call.
    StretchBlt(preview, at.X, at.Y, at.Width, at.Height, mask, 0, 0, kPreviewSize, kPreviewSize);
}

void DrawMagnifier(Bitmap32& magnifier, const Bitmap32& source, int left, int top) {
    // Pixels outside the source are left by the blit; start from black so none keep old colours.
    magnifier.Fill(0);
    StretchBlt(magnifier, 0, 0, magnifier.Width(), magnifier.Height(), source, left, top, kMagnifierSource,
               kMagnifierSource);
}
