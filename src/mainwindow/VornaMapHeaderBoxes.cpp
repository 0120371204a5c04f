// The open room's map place and size as the area map editor sees them: it reads them to place the
// room outline and sets X and Y when the room is moved on the map. They are the room document's
// header values, which the header panel's boxes show and set.
#include "areamap/map_header_boxes.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"

namespace {

class DocumentMapHeaderBoxes : public MapHeaderBoxes {
  public:
    explicit DocumentMapHeaderBoxes(RoomDocument& document) : document_(document) {}
    uint8_t Value(MapHeaderBox box) const override { return document_.HeaderValues().*MapHeaderField(box); }
    void SetValue(MapHeaderBox box, uint8_t value) override {
        document_.SetHeaderValue(MapHeaderField(box), value);
    }

  private:
    RoomDocument& document_;
};

} // namespace

MapHeaderBoxes& Vorna::MainMapHeaderBoxes() {
    if (!mapHeaderBoxes_) mapHeaderBoxes_ = std::make_unique<DocumentMapHeaderBoxes>(state_.Document);
    return *mapHeaderBoxes_;
}
