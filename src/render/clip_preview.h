#pragma once
#include <cstdint>

#include "platform/bitmap32.h"
#include "room/clipboard_slot.h"

// The picture of a tile clip in the main window's clipboard section: each cell 14 x 14 pixels,
// drawn from the tile table's picker picture. The buffer keeps the unmirrored picture so that the
// preview can be shown mirrored by the brush's flip boxes without drawing the tiles again.

// One slot's two pictures (PreviewClip (n) and PreviewClipBuffer (n)).
struct ClipPreviewPictures {
    Bitmap32 PreviewClip;
    Bitmap32 PreviewClipBuffer;
};

// A switched-off cell is covered by this dark red square, leaving a one-pixel rim of its tile
// on every side.
inline constexpr uint32_t kSwitchedOffCellColour = 0xFF000000 | (130u << 16) | (30u << 8) | 30u;
inline constexpr int kSwitchedOffInsetFirst = 1; // pixels 1-12 of a cell's 0-13
inline constexpr int kSwitchedOffInsetLast = 12;

// Sizes the preview to the slot's preview size (a size past 224 pixels, below 0 or not a whole
// number of cells is first cut to whole cells that fit), draws each cell's block from the picker
// (block n at ((n AND 31) x T, (n div 32) x T), T = tableTileSize) shrunk to 14 x 14 and mirrored
// by the tile's own flip bits, saves the buffer, then sets the mask: $FFFF inside the clip's
// columns x rows, 0 everywhere else.
void DrawClipPreview(ClipboardSlot& slot, ClipPreviewPictures& pictures, const Bitmap32& menuPicture1,
                     int tableTileSize);

// The buffer becomes a copy of the preview, size included.
void SaveClipPreviewBuffer(ClipPreviewPictures& pictures);

// The preview drawn anew from its buffer, mirrored left-right (hFlip, "X Flip") and top-bottom
// (vFlip, "Y Flip"); this also clears the switched-off marks.
void FlipClipPreview(ClipPreviewPictures& pictures, bool hFlip, bool vFlip);

// Covers every cell whose mask word is not $FFFF; cells beyond the preview's size fall outside
// the picture.
void MarkClipMaskedCells(const ClipboardSlot& slot, ClipPreviewPictures& pictures);
