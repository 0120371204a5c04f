#pragma once
#include <optional>
#include <string>

#include "document/block_brush.h"

class QWidget;

// What the room canvas, the tile table and the editor keys ask of the main window's block brush
// panel. The panel implements it; the windows reach it through their hosts.
class BlockBrushPanelLink {
  public:
    virtual ~BlockBrushPanelLink() = default;

    // The room canvas's side of the panel; nullptr: the panel reads the program's state again.
    virtual void SetRoomLink(BlockBrushRoomLink* link) = 0;
    // Lets `widget` take the panel's drags: each drop reaches `target` with the values at the drop.
    virtual void AcceptDropsOn(QWidget& widget, BlockBrushDropTarget& target) = 0;
    // A pick on the canvas or the tile table shows its tile: the picker takes `type` (0-15) and
    // the BTS box `btsText`, leaving the room alone.
    virtual void SetBlockTypePicker(int type, const std::string& btsText) = 0;
    // A pick or a selection ends a picker brush: the copy options get their values back.
    virtual void EndPickerBrush() = 0;
    // F11 (0) and F12 (1): applies the quick slot at the canvas cursor.
    virtual void SetSavedBTS(int index) = 0;
    // The clipboard section's "X Flip" and "Y Flip" boxes were set: the active clip follows.
    virtual void HFlip_Click(bool checked) = 0;
    virtual void VFlip_Click(bool checked) = 0;
    // The block type the picker shows; nullopt while the panel has no picker.
    virtual std::optional<int> PickerType() const = 0;
};
