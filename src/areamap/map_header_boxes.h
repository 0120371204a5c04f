#pragma once
#include <cstdint>
#include <optional>
#include <utility>

#include "core/rom_profile.h"
#include "room/room_header.h"

// The open room's map place and size in its header (the main window shows them in XText1, YText1,
// WidthText1 and HeightText1) as the area map editor reads and sets them.
enum class MapHeaderBox { X, Y, Width, Height };

// The header field a box stands for.
uint8_t RoomHeaderRecord::*MapHeaderField(MapHeaderBox box);

// The map place (X, Y) of a room's header.
using MapPlace = std::pair<uint8_t, uint8_t>;

class MapHeaderBoxes {
  public:
    virtual ~MapHeaderBoxes() = default;
    virtual uint8_t Value(MapHeaderBox box) const = 0;
    virtual void SetValue(MapHeaderBox box, uint8_t value) = 0;
    // The open room's map place as the room read it from the file or last wrote it (its base);
    // nullopt while no room is read, or when the headers of the ROM of `profile` hold no place.
    virtual std::optional<MapPlace> PlaceAsRead(const RomProfile& profile) const = 0;
    // The file of `profile` holds the open room's place as it should stand (the map's save wrote
    // it or kept another program's; the map's edits were given up): the room takes it as read and
    // shows it.
    virtual void TakePlaceFromFile(const RomProfile& profile) = 0;
};

// Stands in for the main window until it is there: it holds the four values, taken from the open
// room's header whenever another room (or the same room again after a load) is open. It reads no
// file: its place is never the map's to write.
class MapHeaderBoxesStandIn : public MapHeaderBoxes {
  public:
    uint8_t Value(MapHeaderBox box) const override { return header_.*MapHeaderField(box); }
    void SetValue(MapHeaderBox box, uint8_t value) override { header_.*MapHeaderField(box) = value; }
    std::optional<MapPlace> PlaceAsRead(const RomProfile&) const override { return std::nullopt; }
    void TakePlaceFromFile(const RomProfile&) override {}
    // A room load read this header.
    void RoomLoaded(const RoomHeaderRecord& header) { header_ = header; }

  private:
    RoomHeaderRecord header_{};
};
