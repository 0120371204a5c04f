#pragma once
#include <QWidget>
#include <functional>

#include "platform/bitmap32.h"

// A persistent picture surface: it owns its Bitmap32 and paints it unchanged on every expose,
// at one screen pixel per bitmap pixel. Mouse events report the mask of held buttons (the
// toolkit's button bits; a press includes the pressed button), so "exactly left" is a
// comparison of the mask.
class KitPicture : public QWidget {
  public:
    KitPicture(int width, int height, QWidget* parent = nullptr);

    Bitmap32& Image() { return image_; }
    const Bitmap32& Image() const { return image_; }
    // Resizes the bitmap and the widget together.
    void ResizeImage(int width, int height);
    // Shows the bitmap as it now stands.
    void Refresh() { update(); }
    // Pixels of value 0 are not painted (icons over the map canvas).
    void SetZeroTransparent(bool on);

    std::function<void(int buttons, int x, int y)> MouseDown;
    std::function<void(int buttons, int x, int y)> MouseMove;
    std::function<void(int buttons, int x, int y)> MouseUp;
    std::function<void(int x, int y)> DoubleClick;
    std::function<void(int key)> KeyDown;
    std::function<void(int key)> KeyUp;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    Bitmap32 image_;
    bool zeroTransparent_ = false;
};
