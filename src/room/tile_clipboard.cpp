/*
 * Sizes, mirrors, masks and swaps the tile clips held in TileClipboard and decides which room
 * cells a paste may write. The active clip is a working copy: a slot switch saves it to its slot
 * and loads another, while a mirror changes the copy and records the flip boxes in the slot
 * straight away. Work on cells is bounded by the preview size, so a size has to be set before a
 * mask or mirror means anything. SettingCheckBoxes keeps box changes made by code from mirroring
 * the clip again.
 */
#include "room/tile_clipboard.h"

#include <utility>

#include "core/hex_address.h"

namespace {

// What a slot switch carries between the active clip and a stored slot: everything but the
// flip fields.
void CopyClipCells(const ClipboardSlot& from, ClipboardSlot& to) {
    to.ClipTiles = from.ClipTiles;
    to.ClipBTS = from.ClipBTS;
    to.ClipMask = from.ClipMask;
    to.ClipPreviewWidth = from.ClipPreviewWidth;
    to.ClipPreviewHeight = from.ClipPreviewHeight;
}

bool ValidSlot(int slot) {
    return slot >= 0 && slot < kClipSlotCount;
}

int16_t FlipField(bool checked) {
    return checked ? int16_t{1} : int16_t{0};
}

} // namespace

bool SetClipRectangle(ClipboardSlot& slot, int columns, int rows) {
    if (columns < 1 || columns > kClipSide || rows < 1 || rows > kClipSide) return false;
    slot.ClipPreviewWidth = static_cast<int16_t>(columns * kClipCellPixels);
    slot.ClipPreviewHeight = static_cast<int16_t>(rows * kClipCellPixels);
    // The mask is rebuilt last because ResetClipMask derives its rectangle from the two preview
    // sizes just set.
    ResetClipMask(slot);
    return true;
}

void ResetClipMask(ClipboardSlot& slot) {
    const int columns = ClipColumns(slot);
    const int rows = ClipRows(slot);
    // The loops cover the whole kClipSide square, so cells left in use by an earlier, larger clip
    // are switched off too.
    for (int row = 0; row < kClipSide; ++row)
        for (int column = 0; column < kClipSide; ++column)
            slot.ClipMask[ClipCellIndex(column, row)] =
                column < columns && row < rows ? kClipCellInUse : kClipCellOff;
}

bool SwitchClipSlot(TileClipboard& clip, int slot) {
    if (clip.SettingCheckBoxes || !ValidSlot(slot) || !ValidSlot(clip.ActiveClipSlot)) return false;
    clip.SettingCheckBoxes = true;
    // The active clip is saved while ActiveClipSlot still names its old slot; after the index
    // changes it would overwrite the slot about to be loaded. Choosing the current slot again
    // saves and reloads the same cells.
    CopyClipCells(clip.Active, clip.StoredClipSlots[static_cast<size_t>(clip.ActiveClipSlot)]);
    for (int n = 0; n < kClipSlotCount; ++n)
        clip.SlotChecked[static_cast<size_t>(n)] = n == slot;
    clip.ActiveClipSlot = slot;
    const ClipboardSlot& stored = clip.StoredClipSlots[static_cast<size_t>(slot)];
    CopyClipCells(stored, clip.Active);
    // The boxes take the slot's values under the guard, so the restored order is not mirrored
    // a second time.
    clip.HFlip = stored.XFlip != 0;
    clip.VFlip = stored.YFlip != 0;
    clip.SettingCheckBoxes = false;
    return true;
}

void FlipClipboard(TileClipboard& clip, FlipAxis axis) {
    ClipboardSlot& active = clip.Active;
    const int lastColumn = ClipColumns(active) - 1;
    const int lastRow = ClipRows(active) - 1;
    // Mask words are gathered in a separate zeroed array, so each cell reads a word that has not
    // been moved yet. Tiles and BTS are swapped in place instead, which is why they need the
    // first-half test. With 5 columns, 0 swaps with 4 and 1 with 3, while 2 is its own mirror;
    // with 4 columns, 0 swaps with 3 and 1 with 2.
    std::array<uint16_t, kClipCellCount> mask{};
    for (int row = 0; row <= lastRow; ++row) {
        for (int column = 0; column <= lastColumn; ++column) {
            const int mirroredColumn = axis == FlipAxis::X ? lastColumn - column : column;
            const int mirroredRow = axis == FlipAxis::Y ? lastRow - row : row;
            const auto cell = static_cast<size_t>(ClipCellIndex(column, row));
            const auto mirrored = static_cast<size_t>(ClipCellIndex(mirroredColumn, mirroredRow));
            mask[cell] = active.ClipMask[mirrored];
            // Each pair swaps once, from its first half; the middle of an odd count stays.
            const bool firstHalf = axis == FlipAxis::X ? column <= lastColumn / 2 : row <= lastRow / 2;
            if (firstHalf && mirrored != cell) {
                std::swap(active.ClipTiles[cell], active.ClipTiles[mirrored]);
                std::swap(active.ClipBTS[cell], active.ClipBTS[mirrored]);
            }
        }
    }
    active.ClipMask = mask;
    if (!ValidSlot(clip.ActiveClipSlot)) return;
    ClipboardSlot& stored = clip.StoredClipSlots[static_cast<size_t>(clip.ActiveClipSlot)];
    stored.XFlip = FlipField(clip.HFlip);
    stored.YFlip = FlipField(clip.VFlip);
}

bool SetClipFlipBox(TileClipboard& clip, FlipAxis axis, bool checked) {
    bool& box = axis == FlipAxis::X ? clip.HFlip : clip.VFlip;
    const bool changed = box != checked;
    // The box is stored before the mirror because FlipClipboard copies both boxes into the slot.
    // It is stored under the guard as well, where just the mirroring is skipped.
    box = checked;
    if (!changed || clip.SettingCheckBoxes) return false;
    FlipClipboard(clip, axis);
    return true;
}

bool ToggleClipCell(TileClipboard& clip, int x, int y) {
    ClipboardSlot& active = clip.Active;
    if (active.ClipPreviewWidth == 0 || active.ClipPreviewHeight == 0) return false;
    // Negative points are refused before the division, which rounds toward zero and would put a
    // point just outside the edge in column or row 0.
    if (x < 0 || y < 0) return false;
    const int column = x / kClipCellPixels;
    const int row = y / kClipCellPixels;
    if (column >= ClipColumns(active) || row >= ClipRows(active)) return false;
    uint16_t& word = active.ClipMask[static_cast<size_t>(ClipCellIndex(column, row))];
    word = word == kClipCellInUse ? kClipCellOff : kClipCellInUse;
    return true;
}

void SetCopyOption(ClipboardOptions& options, int index, bool checked) {
    if (index != 0 && index != 1) return;
    bool& clicked = index == 0 ? options.GraphicOnly : options.BtsOnly;
    bool& other = index == 0 ? options.BtsOnly : options.GraphicOnly;
    clicked = checked;
    if (checked) other = false;
}

bool ClipPasteWritesCell(const ClipboardOptions& options, LevelTile current) {
    if (!options.MaskedTileData) return true;
    // The comparison is between texts, so word $00FF matches "00FF" but not "FF". MaskInverted has
    // no effect while MaskedTileData is off.
    const bool matches = HexPad(current.Word, 4) == options.MaskWriteValue;
    return options.MaskInverted ? matches : !matches;
}
