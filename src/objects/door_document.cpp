#include "objects/door_document.h"

#include <array>

#include "core/hex_address.h"
#include "objects/document_fields.h"

namespace {

// The fields of the 12-byte door entry: offset, size and name.
struct DoorFieldPlace {
    int Offset;
    int Size;
    const char* Name;
};
constexpr std::array<DoorFieldPlace, 9> kDoorFields{{{0, 2, "Room ID"},
                                                     {2, 1, "Door Bitflag"},
                                                     {3, 1, "Direction"},
                                                     {4, 1, "Door Cap X"},
                                                     {5, 1, "Door Cap Y"},
                                                     {6, 1, "Screen # X"},
                                                     {7, 1, "Screen # Y"},
                                                     {8, 2, "Distance To Spawn"},
                                                     {10, 2, "ASM Pointer"}}};

std::string FieldName(size_t door, const DoorFieldPlace& place) {
    return "door $" + HexPad(door, 2) + " " + place.Name;
}

} // namespace

DoorDocument::DoorDocument(QObject* parent) : RomDocument("Door Editor", parent) {}

void DoorDocument::SetDoor(size_t n, const DoorEntry& door) {
    if (n >= doors_.RoomDoors.size() || doors_.RoomDoors[n] == door) return;
    doors_.RoomDoors[n] = door;
    Announce(kDoorsPart);
}

std::optional<std::vector<DocumentField>> DoorDocument::ReadFields(const RomReader& rom, std::string& error) {
    DoorListRead read = ReadRoomDoors(rom, profile_, roomPc_);
    if (read.Doors.RoomPc != roomPc_ || roomPc_ < 0) {
        error = read.Message.empty() ? "No room is chosen for the door editor" : read.Message;
        return std::nullopt;
    }
    doors_ = std::move(read.Doors);
    std::vector<DocumentField> fields;
    for (size_t n = 0; n < doors_.DoorOffsets.size(); ++n)
        for (const DoorFieldPlace& place : kDoorFields)
            fields.push_back(
                FieldAsRead(rom, FieldName(n, place), doors_.DoorOffsets[n] + place.Offset, place.Size));
    return fields;
}

std::vector<DocumentField> DoorDocument::HeldFields() const {
    std::vector<DocumentField> fields;
    for (size_t n = 0; n < doors_.DoorOffsets.size() && n < doors_.RoomDoors.size(); ++n) {
        const std::array<uint8_t, kDoorEntrySize> bytes = DoorEntryBytes(doors_.RoomDoors[n]);
        for (const DoorFieldPlace& place : kDoorFields)
            fields.push_back(
                FieldHeld(FieldName(n, place), doors_.DoorOffsets[n] + place.Offset,
                          {bytes.begin() + place.Offset, bytes.begin() + place.Offset + place.Size}));
    }
    return fields;
}
