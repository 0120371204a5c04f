// The room header panel's map place and size boxes as the area map editor sees them: it reads
// them to place the room outline and sets X and Y when the room is moved on the map.
#include <QLineEdit>

#include "areamap/map_header_boxes.h"
#include "mainwindow/Vorna.h"

namespace {

class PanelMapHeaderBoxes : public MapHeaderBoxes {
  public:
    explicit PanelMapHeaderBoxes(Vorna& main) : main_(main) {}
    std::string Text(MapHeaderBox box) override { return Box(box).text().toStdString(); }
    void SetText(MapHeaderBox box, const std::string& text) override {
        Box(box).setText(QString::fromStdString(text));
    }

  private:
    QLineEdit& Box(MapHeaderBox box) {
        switch (box) {
        case MapHeaderBox::X:
            return *main_.XText1;
        case MapHeaderBox::Y:
            return *main_.YText1;
        case MapHeaderBox::Width:
            return *main_.WidthText1;
        case MapHeaderBox::Height:
            break;
        }
        return *main_.HeightText1;
    }

    Vorna& main_;
};

} // namespace

MapHeaderBoxes& Vorna::MainMapHeaderBoxes() {
    if (!mapHeaderBoxes_) mapHeaderBoxes_ = std::make_unique<PanelMapHeaderBoxes>(*this);
    return *mapHeaderBoxes_;
}
