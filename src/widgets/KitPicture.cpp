/*
 * Shows a bitmap the widget owns and hands mouse and key events to whichever callbacks are set.
 * Callers draw into the bitmap and then ask for a repaint; changing its pixels alone does not
 * schedule one.
 */
#include "widgets/KitPicture.h"

#include "platform/bitmap_image.h"
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

KitPicture::KitPicture(int width, int height, QWidget* parent) : QWidget(parent), image_(width, height) {
    setFixedSize(width, height);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KitPicture::ResizeImage(int width, int height) {
    image_.Resize(width, height);
    setFixedSize(width, height);
    update();
}

// An opaque widget promises Qt to paint every pixel itself. With zero pixels skipped that no
// longer holds, so the attribute is cleared and Qt draws the background first.
void KitPicture::SetZeroTransparent(bool on) {
    zeroTransparent_ = on;
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

void KitPicture::paintEvent(QPaintEvent*) {
    if (image_.Empty()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, zeroTransparent_ ? ZeroTransparentImageOf(image_) : ImageViewOf(image_));
}

void KitPicture::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (MouseDown) MouseDown(static_cast<int>(event->buttons()), at.x(), at.y());
}

void KitPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (MouseMove) MouseMove(static_cast<int>(event->buttons()), at.x(), at.y());
}

// The released button is already gone from the mask, so letting go of the sole held button reports
// 0.
void KitPicture::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (MouseUp) MouseUp(static_cast<int>(event->buttons()), at.x(), at.y());
}

// Without a handler, QWidget's default treats the double click as another press, so MouseDown
// runs.
void KitPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (DoubleClick)
        DoubleClick(at.x(), at.y());
    else
        QWidget::mouseDoubleClickEvent(event);
}

void KitPicture::keyPressEvent(QKeyEvent* event) {
    if (KeyDown)
        KeyDown(event->key());
    else
        QWidget::keyPressEvent(event);
}

void KitPicture::keyReleaseEvent(QKeyEvent* event) {
    if (KeyUp)
        KeyUp(event->key());
    else
        QWidget::keyReleaseEvent(event);
}
