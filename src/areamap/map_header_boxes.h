#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "room/room_header.h"

// The room header panel's map boxes of the main window (XText1, YText1, WidthText1,
// HeightText1: two-digit hexadecimal texts of the open room's header) as the area map editor
// reads and sets them.
enum class MapHeaderBox { X, Y, Width, Height };

class MapHeaderBoxes {
  public:
    virtual ~MapHeaderBoxes() = default;
    virtual std::string Text(MapHeaderBox box) = 0;
    virtual void SetText(MapHeaderBox box, const std::string& text) = 0;
};

// Stands in for the header panel until the main window has those boxes: it holds the four
// texts, filled from the open room's header whenever another room (or the same room again
// after a load) is open, as the panel is on every room load.
class MapHeaderBoxesStandIn : public MapHeaderBoxes {
  public:
    std::string Text(MapHeaderBox box) override { return texts_[static_cast<int>(box)]; }
    void SetText(MapHeaderBox box, const std::string& text) override { texts_[static_cast<int>(box)] = text; }
    // A room load filled the panel from this header.
    void RoomLoaded(const RoomHeaderRecord& header);

  private:
    std::array<std::string, 4> texts_{"00", "00", "00", "00"};
};
