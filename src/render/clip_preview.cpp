/*
 * Renders a clip of room tiles into a small picture and keeps a second, unmarked copy of it.
 * Drawing fills the preview from the picker picture, copies it to the buffer and resets the slot's
 * mask. Flipping repaints the preview from that buffer, while marking paints over the preview
 * alone, so a flip wipes the marks and they have to be painted again after it.
 */
#include "render/clip_preview.h"

#include <algorithm>
#include <array>

#include "platform/draw.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr int kPickerBlocksPerRow = 32;
constexpr int kDefaultTableTileSize = 16;

// A preview size as whole cells of the 16 x 16 clip.
int16_t WholeCellsPixels(int16_t pixels) {
    // The integer division drops a partial cell: 100 pixels give 7 cells, so 98 pixels.
    const int cells = std::clamp<int>(pixels, 0, kClipMaxPreviewPixels) / kClipCellPixels;
    return static_cast<int16_t>(cells * kClipCellPixels);
}

} // namespace

void DrawClipPreview(ClipboardSlot& slot, ClipPreviewPictures& pictures, const Bitmap32& menuPicture1,
                     int tableTileSize) {
    slot.ClipPreviewWidth = WholeCellsPixels(slot.ClipPreviewWidth);
    slot.ClipPreviewHeight = WholeCellsPixels(slot.ClipPreviewHeight);
    pictures.PreviewClip.Resize(slot.ClipPreviewWidth, slot.ClipPreviewHeight, kOpaqueBlack);
    const int columns = ClipColumns(slot);
    const int rows = ClipRows(slot);
    const int t = tableTileSize > 0 ? tableTileSize : kDefaultTableTileSize;

    // Starts all zero and replaces the slot's mask at the end, so a redraw also switches cells
    // inside the clip back on.
    std::array<uint16_t, kClipCellCount> mask{};
    for (int c = 0; c < columns; ++c) {
        for (int r = 0; r < rows; ++r) {
            const int cell = ClipCellIndex(c, r);
            mask[cell] = kClipCellInUse;
            const LevelTile tile = slot.ClipTiles[cell];
            const int block = tile.BlockNumber();
            // A mirrored axis starts at the cell's far pixel and runs back.
            const int x = kClipCellPixels * c + (tile.XFlip() ? kClipCellPixels - 1 : 0);
            const int y = kClipCellPixels * r + (tile.YFlip() ? kClipCellPixels - 1 : 0);
            // With t = 16, block 37 is read from (80, 16); an X-flipped cell in column 2 starts at
            // pixel 41 and runs back to 28.
            StretchBlt(pictures.PreviewClip, x, y, tile.XFlip() ? -kClipCellPixels : kClipCellPixels,
                       tile.YFlip() ? -kClipCellPixels : kClipCellPixels, menuPicture1,
                       (block % kPickerBlocksPerRow) * t, (block / kPickerBlocksPerRow) * t, t, t);
        }
    }
    SaveClipPreviewBuffer(pictures);
    slot.ClipMask = mask;
}

void SaveClipPreviewBuffer(ClipPreviewPictures& pictures) {
    pictures.PreviewClipBuffer = pictures.PreviewClip;
}

void FlipClipPreview(ClipPreviewPictures& pictures, bool hFlip, bool vFlip) {
    const int w = pictures.PreviewClip.Width();
    const int h = pictures.PreviewClip.Height();
    // Reading from the buffer keeps flips from adding up: with both flags false the plain picture
    // returns. The size is taken from the preview, so the buffer must match it.
    StretchBlt(pictures.PreviewClip, hFlip ? w - 1 : 0, vFlip ? h - 1 : 0, hFlip ? -w : w, vFlip ? -h : h,
               pictures.PreviewClipBuffer, 0, 0, w, h);
}

void MarkClipMaskedCells(const ClipboardSlot& slot, ClipPreviewPictures& pictures) {
    for (int r = 0; r < kClipSide; ++r) {
        for (int c = 0; c < kClipSide; ++c) {
            if (slot.ClipMask[ClipCellIndex(c, r)] == kClipCellInUse) continue;
            for (int y = kSwitchedOffInsetFirst; y <= kSwitchedOffInsetLast; ++y)
                for (int x = kSwitchedOffInsetFirst; x <= kSwitchedOffInsetLast; ++x)
                    pictures.PreviewClip.SetPixel(kClipCellPixels * c + x, kClipCellPixels * r + y,
                                                  kSwitchedOffCellColour);
        }
    }
}
