#pragma once
#include <QPixmap>
#include <QPoint>
#include <memory>
#include <optional>

#include "document/block_brush.h"

class Bitmap32;
class QMimeData;
class QWidget;

// What the windows around the block brush panel share with it: the panel's drags, carried to the
// room canvas and the tile table, and the pictures of the block types.

// The MIME type of a drag from the panel; its data is the name of the control it came from.
inline constexpr const char* kBlockBrushMimeType = "application/x-vorna-ko-block-brush";

// Carries a drag of the panel to where it is dropped. This one runs the system's drag, which
// keeps its own event loop until the drop.
class BlockBrushDragController {
  public:
    virtual ~BlockBrushDragController() = default;
    // Drags `data` (the drag owns it from here on) away from `source`, showing `icon`.
    virtual void StartDrag(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& icon);
};

// The source control's name ("Slopes1", "Special1", "BTS_Image1") of a panel drag; nullopt for
// data that is no panel drag.
std::optional<BlockBrushDragSource> BlockBrushDragSourceOf(const QMimeData* data);

// The picture of block type 0-15: the file Files/Images/<type>.gif when the installation has
// one, otherwise the program's own drawing.
QPixmap BlockTypePixmap(int type);
