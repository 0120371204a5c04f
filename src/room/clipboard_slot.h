#pragma once
#include <algorithm>
#include <array>
#include <cstdint>

#include "room/level_data.h"

// The content of one tile clip, the level editor's brush: up to 16 x 16 cells, cell index =
// column + row x 16, each a layer tile word, a BTS byte and a mask word.
inline constexpr int kClipSide = 16;
inline constexpr int kClipCellCount = kClipSide * kClipSide;
// The preview draws each cell 14 x 14 pixels; the clip's size in cells is only ever kept as the
// preview's size in pixels.
inline constexpr int kClipCellPixels = 14;
inline constexpr int kClipMaxPreviewPixels = kClipSide * kClipCellPixels; // 224
// A mask word of $FFFF marks a cell that belongs to the clip and is pasted; any other is off.
inline constexpr uint16_t kClipCellInUse = 0xFFFF;
inline constexpr uint16_t kClipCellOff = 0x0000;

struct ClipboardSlot {
    std::array<LevelTile, kClipCellCount> ClipTiles{};
    std::array<uint8_t, kClipCellCount> ClipBTS{}; // 0 for cells copied from layer 2
    std::array<uint16_t, kClipCellCount> ClipMask{};
    int16_t ClipPreviewWidth = 0;  // 14 x columns; 0 while the clip is empty
    int16_t ClipPreviewHeight = 0; // 14 x rows; 0 while the clip is empty
    // The "X Flip" / "Y Flip" boxes (0 or 1) that belong to a stored slot; the active clip's
    // flip state is the boxes themselves.
    int16_t XFlip = 0;
    int16_t YFlip = 0;

    bool operator==(const ClipboardSlot&) const = default;
};

// Columns and rows of the clip, 0-16 each: a preview size past 224 pixels or below 0 (a
// damaged clip file) counts as the nearest size that fits.
inline int ClipColumns(const ClipboardSlot& slot) {
    return std::clamp<int>(slot.ClipPreviewWidth, 0, kClipMaxPreviewPixels) / kClipCellPixels;
}
inline int ClipRows(const ClipboardSlot& slot) {
    return std::clamp<int>(slot.ClipPreviewHeight, 0, kClipMaxPreviewPixels) / kClipCellPixels;
}
inline int ClipCellIndex(int column, int row) {
    return column + row * kClipSide;
}
