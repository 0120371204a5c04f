#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "room/clipboard_slot.h"
#include "room/level_data.h"

// The tile clipboard of the level editor: the active clip, four stored slots ("Clip 1" to
// "Clip 4") and the paste options of the main window's "Clipboard" section. The window keeps its
// check boxes equal to the fields here and calls these procedures from their Click handlers.
//
// Cells are stored in the order in which they are pasted: while "X Flip" is checked the columns
// of every row are stored mirrored, while "Y Flip" is checked the rows. The tile words' own flip
// bits are never changed here; the paste flips each tile by the two boxes.

inline constexpr int kClipSlotCount = 4;

// The axis of a mirror: X mirrors the columns ("X Flip"), Y the rows ("Y Flip").
enum class FlipAxis : int8_t { X, Y };

// The paste options. "Graphic Only" and "BTS Only" are never both checked.
struct ClipboardOptions {
    bool GraphicOnly = false;            // CopyOptions(0)
    bool BtsOnly = false;                // CopyOptions(1)
    bool MaskedTileData = false;         // MaskWriteTiles(0)
    bool MaskInverted = false;           // MaskWriteTiles(1)
    std::string MaskWriteValue = "0000"; // the masked tile word as typed (hex digits)
};

struct TileClipboard {
    // The active clip; its XFlip and YFlip fields are unused (HFlip and VFlip are its flips).
    ClipboardSlot Active;
    std::array<ClipboardSlot, kClipSlotCount> StoredClipSlots{};
    int ActiveClipSlot = 0;
    std::array<bool, kClipSlotCount> SlotChecked{true, false, false, false}; // ClipboardCopy (n)
    bool HFlip = false;                                                      // "X Flip"
    bool VFlip = false;                                                      // "Y Flip"
    // Raised while code sets the slot and flip boxes: their Click handlers then do nothing.
    // The window raises it too while it shows the values of a slot switch or a load.
    bool SettingCheckBoxes = false;
    ClipboardOptions Options;
};

// Gives the clip a size of columns x rows cells (1-16 each): the preview size and a mask of
// $FFFF inside that rectangle and 0 outside. Tiles and BTS are left for the filler to write.
// Returns false, changing nothing, for a size outside 1-16.
bool SetClipRectangle(ClipboardSlot& slot, int columns, int rows);

// The mask of a freshly filled clip: $FFFF inside its columns x rows, 0 everywhere else.
void ResetClipMask(ClipboardSlot& slot);

// The Click of slot box `slot` (0-3, the box has already toggled): the active clip goes into
// the slot it belongs to (cells, mask, size; not the flips), exactly box `slot` ends checked,
// and that slot's cells come back as the active clip with its own flip boxes, which are not
// mirrored again. Returns false, changing nothing, while SettingCheckBoxes is raised or for a
// slot outside 0-3. No preview is drawn: each slot keeps its own pictures.
bool SwitchClipSlot(TileClipboard& clip, int slot);

// Mirrors the active clip's columns (X) or rows (Y) inside its rectangle: tiles and BTS swap
// with their mirrored cell, and each mask word moves with its cell; mask words outside the
// rectangle end 0. Then the flip boxes are stored into the active slot's X and Y flip fields.
// The caller shows the preview mirrored by the boxes (FlipClipPreview, MarkClipMaskedCells).
void FlipClipboard(TileClipboard& clip, FlipAxis axis);

// The Click of "X Flip" or "Y Flip", with the box's new value: a changed value mirrors the clip
// unless SettingCheckBoxes is raised. Returns whether the clip was mirrored.
bool SetClipFlipBox(TileClipboard& clip, FlipAxis axis, bool checked);

// A press on the preview at pixel (x, y): switches the cell under it off ($FFFF -> 0) or on.
// Nothing happens for an empty clip or a point outside the preview. The preview shows the cells
// in their stored order, so the cell under the pointer is the one that changes in every mirror
// state. Returns whether a mask word changed (the caller redraws: FlipClipPreview, then
// MarkClipMaskedCells).
bool ToggleClipCell(TileClipboard& clip, int x, int y);

// The Click of copy option `index` (0 "Graphic Only", 1 "BTS Only") with the box's new value:
// a checked box unchecks the other one; both may be unchecked. Other indexes do nothing.
void SetCopyOption(ClipboardOptions& options, int index, bool checked);

// Whether the paste writes a room cell whose word is `current`, by the masked-write options:
// under "Masked Tile Data" cells whose word as 4 upper-case hex digits equals MaskWriteValue are
// left alone; with "Inverted" too, only those cells are written.
bool ClipPasteWritesCell(const ClipboardOptions& options, LevelTile current);
