#pragma once
#include <QMimeData>
#include <QPixmap>
#include <QPoint>
#include <memory>

#include "widgets/ColourKit.h"
#include "widgets/block_brush_kit.h"

class QWidget;

// The drag runners the tests put in place of the system's: the window system of the offscreen
// tests ends a drag at once, so these keep the drag the program started and drop it where the
// test points.

// A drag's end at `pos` (the target's pixels): a drag-enter event, and when the target accepts
// it, the drop. Whether the target took the drop.
bool DeliverDrop(QWidget& target, QPoint pos, const QMimeData& data);

// A colour-kit drag kept until DropOn.
class HeldDrag : public DragRunner {
  public:
    void StartDrag(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& icon) override;
    bool Holding() const { return data_ != nullptr; }
    // Whether the target took it; the drag is over either way.
    bool DropOn(QWidget& target, QPoint pos = QPoint(1, 1));

  private:
    std::unique_ptr<QMimeData> data_;
};

// A drag of the block brush panel kept until DropOn.
class HeldBlockBrushDrag : public BlockBrushDragController {
  public:
    void StartDrag(QWidget& source, std::unique_ptr<QMimeData> data, const QPixmap& icon) override;
    bool Holding() const { return data_ != nullptr; }
    const QMimeData* Data() const { return data_.get(); }
    const QPixmap& Icon() const { return icon_; }
    // Drops the held drag at `pos` (the target's pixels); returns whether the target took it.
    // The drag is over either way.
    bool DropOn(QWidget& target, QPoint pos);

  private:
    std::unique_ptr<QMimeData> data_;
    QPixmap icon_;
};
