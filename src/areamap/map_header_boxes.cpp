#include "areamap/map_header_boxes.h"

#include "core/hex_address.h"

void MapHeaderBoxesStandIn::RoomLoaded(const RoomHeaderRecord& header) {
    texts_ = {HexPad(header.MapX, 2), HexPad(header.MapY, 2), HexPad(header.Width, 2),
              HexPad(header.Height, 2)};
}
