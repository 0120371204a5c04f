/*
 * Draws a Mode 7 map in two stages and works out what a switch of views changes. Pixels and
 * palette first become one sheet of 256 doubled tiles; the map drawing then stretches cells of
 * that sheet onto the canvas, so new pixels or colours need a new sheet before the map is redrawn.
 * The map bytes are the source of every tile drawn, and a paste writes them before it draws. The
 * view switch updates the shared state and returns the sizes and captions to apply.
 */
#include "render/mode7_view.h"

#include <algorithm>

#include "platform/draw.h"

namespace {

constexpr uint32_t kOpaque = 0xFF000000;
constexpr int kMode7Cell = 16;
constexpr int kMode7TilePixels = 64;

// The low four bits of a tile number pick the sheet's column and the high four its row. Number $23
// reads the cell at (48, 32), since t AND $F0 is already the row times 16.
void DrawMode7Tile(Bitmap32& mode7Level, std::span<const uint8_t> mode7Map, const Bitmap32& picture, int h,
                   int row, int column) {
    const int t = mode7Map[static_cast<size_t>(row) * kMode7MapSide + column];
    StretchBlt(mode7Level, column * h, row * h, h, h, picture, (t & 0x0F) * kMode7Cell, t & 0xF0, kMode7Cell,
               kMode7Cell);
}

} // namespace

Bitmap32 BuildMode7Picture(std::span<const uint8_t> mode7Pixels, std::span<const uint32_t> palette) {
    Bitmap32 picture(kMode7PictureSide, kMode7PictureSide, kOpaque);
    for (int t = 0; t < kMode7Tiles; ++t) {
        for (int p = 0; p < kMode7TilePixels; ++p) {
            const size_t at = static_cast<size_t>(t) * kMode7TilePixels + p;
            // Pixel data that ends early reads as value 0, so missing tiles take palette entry 0
            // instead of reading past the span.
            const uint8_t value = at < mode7Pixels.size() ? mode7Pixels[at] & 0x7F : 0;
            const uint32_t colour = kOpaque | (value < palette.size() ? palette[value] : 0);
            const int x = (t & 0x0F) * kMode7Cell + (p % 8) * 2;
            const int y = (t & 0xF0) + (p / 8) * 2;
            // k walks the 2 x 2 square of one source pixel; k = 3 is the right pixel of its lower
            // row.
            for (int k = 0; k < 4; ++k)
                picture.SetPixel(x + k % 2, y + k / 2, colour);
        }
    }
    return picture;
}

PixelRect DrawMode7Map(Bitmap32& mode7Level, std::vector<uint8_t>& mode7Map, const Bitmap32& mode7Picture,
                       std::span<const uint8_t> mode7BlockTable, int selectedBlockOffset, int tileSize,
                       int blockIndex) {
    const int h = tileSize / 2;
    const int side = kMode7CanvasTiles * tileSize;
    // A short map is refused before the canvas is touched, as the drawing below indexes the map
    // unchecked.
    if (h <= 0 || mode7Map.size() < static_cast<size_t>(kMode7MapSide) * kMode7MapSide) return {};
    bool whole = blockIndex == -1;
    // Resizing loses the old picture, so even a paste of one block must then end in a whole
    // redraw.
    if (mode7Level.Width() != side || mode7Level.Height() != side) {
        mode7Level.Resize(side, side, kOpaque);
        whole = true;
    }
    if (blockIndex != -1) {
        if (const std::optional<Mode7BlockPaste> paste =
                Mode7BlockPasteAt(mode7BlockTable, selectedBlockOffset, blockIndex)) {
            const int column = paste->Column;
            const int row = paste->Row;
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    // Stored before the draw, because DrawMode7Tile reads the number back from the
                    // map.
                    mode7Map[static_cast<size_t>(row + i) * kMode7MapSide + column + j] =
                        paste->Tiles[static_cast<size_t>(2 * i + j)];
                    DrawMode7Tile(mode7Level, mode7Map, mode7Picture, h, row + i, column + j);
                }
            }
            // At tile size 16 a paste at map column 2, row 2 returns a 16 x 16 rectangle at (16,
            // 16).
            if (!whole) return {column * h, row * h, 2 * h, 2 * h};
        } else if (!whole) {
            return {};
        }
    }
    for (int row = 0; row < kMode7MapSide; ++row)
        for (int column = 0; column < kMode7MapSide; ++column)
            DrawMode7Tile(mode7Level, mode7Map, mode7Picture, h, row, column);
    return {0, 0, side, side};
}

std::optional<Mode7BlockPaste> Mode7BlockPasteAt(std::span<const uint8_t> mode7BlockTable,
                                                 int selectedBlockOffset, int blockIndex) {
    // The sign is tested before the cast, since a negative offset would become a huge size_t.
    const bool offsetInTable =
        selectedBlockOffset >= 0 && static_cast<size_t>(selectedBlockOffset) + 4 <= mode7BlockTable.size();
    if (blockIndex < 0 || blockIndex >= kMode7MapBlocks || !offsetInTable) return std::nullopt;
    Mode7BlockPaste paste;
    // Steps of 2 across a width of 128 give 64 blocks a row, so block 65 lands at column 2, row 2.
    Figure_RoomTileXY(paste.Column, paste.Row, blockIndex, 2, kMode7MapSide);
    for (size_t i = 0; i < paste.Tiles.size(); ++i)
        paste.Tiles[i] = mode7BlockTable[static_cast<size_t>(selectedBlockOffset) + i];
    return paste;
}

PixelRect DrawMode7Cells(Bitmap32& mode7Level, std::span<const uint8_t> mode7Map,
                         const Bitmap32& mode7Picture, int tileSize, int column, int row, int columns,
                         int rows) {
    const int h = tileSize / 2;
    const int side = kMode7CanvasTiles * tileSize;
    if (h <= 0 || mode7Level.Width() != side || mode7Level.Height() != side ||
        mode7Map.size() < static_cast<size_t>(kMode7MapSide) * kMode7MapSide)
        return {};
    // A request for 3 columns from column -1 is cut to columns 0 and 1, 16 pixels at tile size 16.
    const int left = std::max(column, 0);
    const int top = std::max(row, 0);
    const int right = std::min(column + columns, kMode7MapSide);
    const int bottom = std::min(row + rows, kMode7MapSide);
    if (left >= right || top >= bottom) return {};
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            DrawMode7Tile(mode7Level, mode7Map, mode7Picture, h, y, x);
    return {left * h, top * h, (right - left) * h, (bottom - top) * h};
}

Mode7ViewChange SetMode7View(Mode7ViewState& state, RoomViewGeometry& geometry, WindowServicesState& windows,
                             bool mode7, bool keepSize, bool isMode7Room, std::string_view levelEditorCaption,
                             const LevelViewport& viewport) {
    Mode7ViewChange change;
    const bool showMode7 = mode7 && isMode7Room;
    // Sizing comes before the early return below, so a call that keeps the same view can still
    // apply a size.
    if (!keepSize) {
        change.Sizing = SetRoomViewSize(geometry, geometry.TileSize, geometry.RoomWidthTiles / 16,
                                        geometry.RoomHeightTiles / 16, viewport, showMode7);
    }
    if (state.Mode7Shown == showMode7) return change;

    // The caption keeps its room-size and status part behind the title.
    const size_t titleLength = std::min(windows.LevelEditorTitle.size(), levelEditorCaption.size());
    // Cut by the old title's length, so this must run before the title is replaced. The min above
    // keeps substr from throwing when the caption is shorter than the title.
    const std::string tail(levelEditorCaption.substr(titleLength));
    windows.LevelEditorTitle = showMode7 ? kLevelEditorMode7Title : kLevelEditorTitle;

    Mode7ViewSwitch view;
    view.Mode7Shown = showMode7;
    view.LevelEditorCaption = windows.LevelEditorTitle + tail;
    view.TileTableCaption = showMode7 ? kTileTableMode7Title : kTileTableTitle;
    // In the normal view a table tile size of 16 or less leaves the height unset, which keeps the
    // present one.
    if (showMode7)
        view.TileTableHeightTwips = kTileTableHeightTwips16;
    else if (geometry.TableTileSize > 16)
        view.TileTableHeightTwips = kTileTableHeightTwips32;
    state.Mode7Shown = showMode7;
    change.Switch = view;
    return change;
}
