/*
 * Starts the drags of the block brush panel, reads the source control's name back from the dragged
 * data, and supplies block type pictures.
 */
#include "widgets/block_brush_kit.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QWidget>
#include <string>

#include "core/app_paths.h"
#include "platform/bitmap32.h"
#include "platform/bitmap_image.h"
#include "render/panel_pictures.h"
#include "widgets/door_pixmap.h"

void BlockBrushDragController::StartDrag(QWidget& source, std::unique_ptr<QMimeData> data,
                                         const QPixmap& icon) {
    auto* drag = new QDrag(&source);
    // setMimeData takes ownership, hence the release.
    drag->setMimeData(data.release());
    drag->setPixmap(icon);
    drag->setHotSpot(QPoint(icon.width() / 2, icon.height() / 2));
    // Returns only after the drop or a cancel; Qt then deletes the drag object itself.
    drag->exec(Qt::CopyAction);
}

std::optional<BlockBrushDragSource> BlockBrushDragSourceOf(const QMimeData* data) {
    if (!data || !data->hasFormat(kBlockBrushMimeType)) return std::nullopt;
    return BlockBrushDragSourceFromName(data->data(kBlockBrushMimeType).toStdString());
}

QPixmap BlockTypePixmap(int type) {
    const QPixmap installed =
        PixmapThroughDoor(FilesPath("Images/" + std::to_string(type) + ".gif"), FileOwner::User);
    // A null pixmap means no usable file: type 3 without Images/3.gif gets the drawn picture.
    if (!installed.isNull()) return installed;
    return PixmapOf(BlockTypePicture(type));
}
