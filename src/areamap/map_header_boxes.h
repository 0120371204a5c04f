#pragma once
#include <cstdint>

#include "room/room_header.h"

// The open room's map place and size in its header (the main window shows them in XText1, YText1,
// WidthText1 and HeightText1) as the area map editor reads and sets them.
enum class MapHeaderBox { X, Y, Width, Height };

// The header field a box stands for.
uint8_t RoomHeaderRecord::*MapHeaderField(MapHeaderBox box);

class MapHeaderBoxes {
  public:
    virtual ~MapHeaderBoxes() = default;
    virtual uint8_t Value(MapHeaderBox box) const = 0;
    virtual void SetValue(MapHeaderBox box, uint8_t value) = 0;
};

// Stands in for the main window until it is there: it holds the four values, taken from the open
// room's header whenever another room (or the same room again after a load) is open.
class MapHeaderBoxesStandIn : public MapHeaderBoxes {
  public:
    uint8_t Value(MapHeaderBox box) const override { return header_.*MapHeaderField(box); }
    void SetValue(MapHeaderBox box, uint8_t value) override { header_.*MapHeaderField(box) = value; }
    // A room load read this header.
    void RoomLoaded(const RoomHeaderRecord& header) { header_ = header; }

  private:
    RoomHeaderRecord header_{};
};
