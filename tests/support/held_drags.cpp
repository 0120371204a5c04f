/*
 * Plays out the end of a drag by sending a widget Qt's drag events directly. StartDrag only stores
 * the data and returns; a later DropOn takes it out and passes it to DeliverDrop.
 */
#include "support/held_drags.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QWidget>

bool DeliverDrop(QWidget& target, QPoint pos, const QMimeData& data) {
    QDragEnterEvent enter(pos, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
    return drop.isAccepted();
}

void HeldDrag::StartDrag(QWidget& /*source*/, std::unique_ptr<QMimeData> data, const QPixmap& /*icon*/) {
    data_ = std::move(data);
}

bool HeldDrag::DropOn(QWidget& target, QPoint pos) {
    if (!data_) return false;
    // Taken out before any event is sent, so a second DropOn returns false, and a drag that a drop
    // handler starts is kept in data_ instead of being cleared afterwards.
    const std::unique_ptr<QMimeData> data = std::move(data_);
    return DeliverDrop(target, pos, *data);
}

void HeldBlockBrushDrag::StartDrag(QWidget& /*source*/, std::unique_ptr<QMimeData> data,
                                   const QPixmap& icon) {
    data_ = std::move(data);
    icon_ = icon;
}

bool HeldBlockBrushDrag::DropOn(QWidget& target, QPoint pos) {
    if (!data_) return false;
    const std::unique_ptr<QMimeData> data = std::move(data_);
    return DeliverDrop(target, pos, *data);
}
