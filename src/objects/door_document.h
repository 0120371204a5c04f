#pragma once
#include <cstddef>
#include <cstdint>

#include "core/rom_profile.h"
#include "document/rom_document.h"
#include "room/doors.h"

// The doors of one room as the door editor edits them: each door entry's nine fields (room id,
// bit flag, direction, cap X and Y, screen X and Y, distance to spawn, ASM pointer) are fields of
// their own, so a save writes the fields the user changed and no other byte of the entry.
class DoorDocument : public RomDocument {
  public:
    static constexpr unsigned kDoorsPart = 1;

    explicit DoorDocument(QObject* parent = nullptr);

    // The room whose doors a load reads (its header's PC offset) in the ROM of `profile`, whose
    // header layout says where the room's door list pointer lies.
    void SetRoom(const RomProfile& profile, int64_t roomPc) {
        profile_ = profile;
        roomPc_ = roomPc;
    }
    int64_t RoomPc() const { return roomPc_; }

    // The doors as the document holds them (a room without doors holds one zero door, no place).
    const RoomDoorList& Doors() const { return doors_; }
    // Door n (a door of the list) becomes `door`; announces kDoorsPart.
    void SetDoor(size_t n, const DoorEntry& door);

  protected:
    std::optional<std::vector<DocumentField>> ReadFields(const RomReader& rom, std::string& error) override;
    std::vector<DocumentField> HeldFields() const override;
    void ClearValues() override { doors_ = {}; }

  private:
    RomProfile profile_;
    int64_t roomPc_ = -1;
    RoomDoorList doors_;
};
