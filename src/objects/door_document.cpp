/*
 * Holds one room's door entries and lists their fields for the base class. SetRoom comes first;
 * ReadFields then reads the doors, keeps them in doors_ and returns each entry's fields as the ROM
 * has them. HeldFields builds the same list, with the same names and order, from doors_, which
 * SetDoor changes, so the two lists differ just in the edited fields.
 */
#include "objects/door_document.h"

#include <array>

#include "core/hex_address.h"
#include "objects/document_fields.h"

namespace {

// The fields of the 12-byte door entry.
constexpr std::array<RecordFieldPlace, 9> kDoorFields{{{0, 2, "Room ID"},
                                                       {2, 1, "Door Bitflag"},
                                                       {3, 1, "Direction"},
                                                       {4, 1, "Door Cap X"},
                                                       {5, 1, "Door Cap Y"},
                                                       {6, 1, "Screen # X"},
                                                       {7, 1, "Screen # Y"},
                                                       {8, 2, "Distance To Spawn"},
                                                       {10, 2, "ASM Pointer"}}};

std::string DoorName(size_t door) {
    return "door $" + HexPad(door, 2);
}

} // namespace

DoorDocument::DoorDocument(QObject* parent) : RomDocument("Door Editor", parent) {}

void DoorDocument::SetDoor(size_t n, const DoorEntry& door) {
    // An index past the list or an equal door changes nothing and announces nothing.
    if (n >= doors_.RoomDoors.size() || doors_.RoomDoors[n] == door) return;
    doors_.RoomDoors[n] = door;
    Announce(kDoorsPart);
}

std::optional<std::vector<DocumentField>> DoorDocument::ReadFields(const RomReader& rom, std::string& error) {
    DoorListRead read = ReadRoomDoors(rom, profile_, roomPc_);
    // roomPc_ is -1 until SetRoom, so a load without a room ends here with a message.
    if (read.Doors.RoomPc != roomPc_ || roomPc_ < 0) {
        error = read.Message.empty() ? "No room is chosen for the door editor" : read.Message;
        return std::nullopt;
    }
    doors_ = std::move(read.Doors);
    std::vector<DocumentField> fields;
    for (size_t n = 0; n < doors_.DoorOffsets.size(); ++n)
        AddRecordFieldsAsRead(fields, rom, kDoorFields, DoorName(n), doors_.DoorOffsets[n]);
    return fields;
}

std::vector<DocumentField> DoorDocument::HeldFields() const {
    std::vector<DocumentField> fields;
    // A room without doors has one zero door but no offset, so it yields no field.
    for (size_t n = 0; n < doors_.DoorOffsets.size() && n < doors_.RoomDoors.size(); ++n) {
        const std::array<uint8_t, kDoorEntrySize> bytes = DoorEntryBytes(doors_.RoomDoors[n]);
        AddRecordFieldsHeld(fields, kDoorFields, DoorName(n), doors_.DoorOffsets[n], bytes);
    }
    return fields;
}
