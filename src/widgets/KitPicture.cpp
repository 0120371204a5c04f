#include "widgets/KitPicture.h"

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

void KitPicture::SetZeroTransparent(bool on) {
    zeroTransparent_ = on;
    setAttribute(Qt::WA_OpaquePaintEvent, !on);
    update();
}

void KitPicture::paintEvent(QPaintEvent*) {
    if (image_.Empty()) return;
    if (zeroTransparent_) {
        QImage view(image_.Width(), image_.Height(), QImage::Format_ARGB32);
        for (int y = 0; y < image_.Height(); ++y)
            for (int x = 0; x < image_.Width(); ++x) {
                const uint32_t pixel = image_.Pixel(x, y);
                view.setPixel(x, y, pixel == 0 ? 0u : (0xFF000000u | pixel));
            }
        QPainter painter(this);
        painter.drawImage(0, 0, view);
        return;
    }
    const QImage view(reinterpret_cast<const uchar*>(image_.Pixels().data()), image_.Width(), image_.Height(),
                      static_cast<qsizetype>(image_.Width()) * 4, QImage::Format_RGB32);
    QPainter painter(this);
    painter.drawImage(0, 0, view);
}

void KitPicture::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (MouseDown) MouseDown(static_cast<int>(event->buttons()), at.x(), at.y());
}

void KitPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (MouseMove) MouseMove(static_cast<int>(event->buttons()), at.x(), at.y());
}

void KitPicture::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (MouseUp) MouseUp(static_cast<int>(event->buttons()), at.x(), at.y());
}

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
