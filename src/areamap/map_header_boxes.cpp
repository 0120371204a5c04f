/*
 * Picks the header byte for a box as a member pointer, so that reads and writes share one field
 * choice.
 */
#include "areamap/map_header_boxes.h"

uint8_t RoomHeaderRecord::*MapHeaderField(MapHeaderBox box) {
    switch (box) {
    case MapHeaderBox::X:
        return &RoomHeaderRecord::MapX;
    case MapHeaderBox::Y:
        return &RoomHeaderRecord::MapY;
    case MapHeaderBox::Width:
        return &RoomHeaderRecord::Width;
    case MapHeaderBox::Height:
        break;
    }
    return &RoomHeaderRecord::Height;
}
