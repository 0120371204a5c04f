// The open room's map place and size as the area map editor sees them: it reads them to place the
// room outline and sets X and Y when the room is moved on the map. They are the room document's
// header values, which the header panel's boxes show and set; the place as read is the room's
// base (the bytes the room was read from or last wrote).
#include "areamap/map_header_boxes.h"
#include "core/rom_as_read_writes.h"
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
    std::optional<MapPlace> PlaceAsRead(const RomProfile& profile) const override {
        if (!document_.Room().HasRoom || UsesCompactRoomHeader(profile)) return std::nullopt;
        const int64_t at = document_.Room().Room.Choice.Room + kHeaderMapPlaceByte;
        const std::optional<std::vector<uint8_t>> place = RecordedBytes(document_.BytesAsRead(), at, at + 2);
        if (!place) return std::nullopt;
        return MapPlace{(*place)[0], (*place)[1]};
    }
    void TakePlaceFromFile(const RomProfile& profile) override { document_.TakeMapPlaceFromFile(profile); }

  private:
    RoomDocument& document_;
};

} // namespace

MapHeaderBoxes& Vorna::MainMapHeaderBoxes() {
    if (!mapHeaderBoxes_) mapHeaderBoxes_ = std::make_unique<DocumentMapHeaderBoxes>(state_.Document);
    return *mapHeaderBoxes_;
}
