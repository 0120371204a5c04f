// The room header panel's map place and size boxes as the area map editor sees them: it reads
// them to place the room outline and sets X and Y when the room is moved on the map.
#include <QLineEdit>

#include "areamap/map_header_boxes.h"
#include "mainwindow/Vorna.h"

namespace {

class PanelMapHeaderBoxes : public MapHeaderBoxes {
  public:
    PanelMapHeaderBoxes(QLineEdit& x, QLineEdit& y, QLineEdit& width, QLineEdit& height)
        : x_(x), y_(y), width_(width), height_(height) {}
    std::string Text(MapHeaderBox box) override { return Box(box).text().toStdString(); }
    void SetText(MapHeaderBox box, const std::string& text) override {
        Box(box).setText(QString::fromStdString(text));
    }

  private:
    QLineEdit& Box(MapHeaderBox box) {
        switch (box) {
        case MapHeaderBox::X:
            return x_;
        case MapHeaderBox::Y:
            return y_;
        case MapHeaderBox::Width:
            return width_;
        case MapHeaderBox::Height:
            break;
        }
        return height_;
    }

    QLineEdit &x_, &y_, &width_, &height_;
};

} // namespace

MapHeaderBoxes& Vorna::MainMapHeaderBoxes() {
    if (!mapHeaderBoxes_)
        mapHeaderBoxes_ = std::make_unique<PanelMapHeaderBoxes>(*XText1, *YText1, *WidthText1, *HeightText1);
    return *mapHeaderBoxes_;
}
