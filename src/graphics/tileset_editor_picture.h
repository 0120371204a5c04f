#pragma once
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <functional>
#include <optional>

#include "core/key_state.h"
#include "platform/bitmap32.h"
#include "platform/bitmap_image.h"
#include "widgets/ColourKit.h"
#include "widgets/control_habits.h"

// The pictures of the tileset editor window: they show a bitmap and hand their mouse, keys and
// colour-kit drops to the window. Mouse buttons and shift keys in the window's own codes.
namespace tileset_editor {

// A picture of the window: shows a bitmap scaled by `scale` (never smoothed) from `top` on,
// and hands its mouse and keys to the window.
class Picture : public QWidget {
  public:
    using Mouse = std::function<void(int button, int shift, int x, int y)>;
    Picture(const char* name, QWidget* parent) : QWidget(parent) {
        setObjectName(name);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setFocusPolicy(Qt::ClickFocus);
    }
    void Show(const Bitmap32& bitmap, int scale = 1, int top = 0) {
        ImageOfInto(image_, bitmap);
        scale_ = scale;
        top_ = top;
        update();
    }
    // A frame of `inset` pixels around the picture: drawing and the pointer start inside it.
    void SetInset(int inset) {
        inset_ = inset;
        update();
    }
    void SetTop(int top) {
        top_ = top;
        update();
    }
    Mouse Press, Move, Release;
    std::function<void(int keyCode, int shift)> Key;
    // A drag of the colour kit dropped at (x, y): its code and index. Set, the picture takes drops.
    std::function<void(ColourDragPayload, int x, int y)> Drop;
    void AcceptKitDrops(std::function<void(ColourDragPayload, int x, int y)> drop) {
        Drop = std::move(drop);
        setAcceptDrops(true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::black);
        if (image_.isNull()) return;
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        if (inset_ > 0) painter.fillRect(rect(), Qt::black);
        painter.drawImage(QRect(inset_, inset_ + top_, image_.width() * scale_, image_.height() * scale_),
                          image_);
    }
    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint() - QPoint(inset_, inset_);
        if (Press) Press(ButtonMask(event->button()), ShiftMask(event->modifiers()), p.x(), p.y());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint() - QPoint(inset_, inset_);
        if (Move) Move(ButtonMask(event->buttons()), ShiftMask(event->modifiers()), p.x(), p.y());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint() - QPoint(inset_, inset_);
        if (Release) Release(ButtonMask(event->button()), ShiftMask(event->modifiers()), p.x(), p.y());
    }
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (Drop && ColourDragPayloadOf(event->mimeData())) event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override {
        const std::optional<ColourDragPayload> payload = ColourDragPayloadOf(event->mimeData());
        if (!Drop || !payload) return;
        event->acceptProposedAction();
        const QPoint p = event->position().toPoint() - QPoint(inset_, inset_);
        Drop(*payload, p.x(), p.y());
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (Key)
            Key(VirtualKeyFromQtKey(event->key(), event->modifiers() & Qt::KeypadModifier),
                ShiftMask(event->modifiers()));
    }

  private:
    QImage image_;
    int scale_ = 1;
    int top_ = 0;
    int inset_ = 0;
};

inline Picture& PictureOf(QWidget* widget) {
    return *static_cast<Picture*>(widget);
}

} // namespace tileset_editor
