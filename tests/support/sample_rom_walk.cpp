#include "support/sample_rom_walk.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Sequential placement in the two bank-$8F areas: the first until full, then the second.
class WalkRoomCursor {
  public:
    explicit WalkRoomCursor(SampleRom& rom) : rom_(rom) {}
    int64_t Place(const std::vector<uint8_t>& bytes, const std::string& label) {
        const auto size = static_cast<int64_t>(bytes.size());
        for (;;) {
            const PcRange& area = area_ == 0 ? kSampleWalkRoomArea : kSampleWalkRoomArea2;
            if (next_ < area.start) next_ = area.start;
            if (next_ + size <= area.end) {
                if (rom_.IsClaimed({next_, next_ + size})) {
                    ++next_;
                    continue;
                }
                rom_.Place(next_, bytes, label);
                const int64_t at = next_;
                next_ += size;
                return at;
            }
            if (area_ == 1) {
                ADD_FAILURE() << "sample ROM: no bank-$8F room for " << label;
                return -1;
            }
            area_ = 1;
            next_ = 0;
        }
    }

  private:
    SampleRom& rom_;
    int area_ = 0;
    int64_t next_ = 0;
};

void Word(std::vector<uint8_t>& bytes, uint16_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

std::string Key(int64_t pc) {
    char text[8];
    std::snprintf(text, sizeof text, "%05llX", static_cast<unsigned long long>(pc));
    return text;
}

uint16_t RoomIdOf(int64_t pc) {
    return static_cast<uint16_t>(pc - 0x070000);
}

// The 26 bytes of a state record, field by field; levelPointer is low, high, bank.
std::vector<uint8_t> Record(uint32_t levelPointer, uint8_t tileset, uint16_t plmPointer, uint16_t seed) {
    std::vector<uint8_t> bytes;
    bytes.push_back(static_cast<uint8_t>(levelPointer));
    bytes.push_back(static_cast<uint8_t>(levelPointer >> 8));
    bytes.push_back(static_cast<uint8_t>(levelPointer >> 16));
    bytes.push_back(tileset);
    bytes.push_back(0x06);      // music track
    bytes.push_back(0x05);      // music control
    Word(bytes, 0x8000 + seed); // FX1
    Word(bytes, 0x0000);        // enemy population
    Word(bytes, 0x8100 + seed); // enemy graphics
    Word(bytes, 0x0000);        // layer-2 scroll
    Word(bytes, 0x0000);        // scroll pointer
    Word(bytes, 0x0000);        // special word
    Word(bytes, 0x0000);        // main code
    Word(bytes, plmPointer);    // PLM list
    Word(bytes, 0x0000);        // BG data
    Word(bytes, 0x0000);        // setup code
    return bytes;
}

struct WalkRoomSpec {
    std::vector<uint8_t> nonDefaultEntries; // entries before the default one, whole
    std::vector<uint8_t> defaultRecord;
    uint8_t width = 1;
    uint8_t height = 1;
};

std::vector<uint8_t> RoomBytes(const WalkRoomSpec& spec, uint8_t index, uint16_t doorList) {
    std::vector<uint8_t> bytes = {index, 0x01, 0x02, 0x03, spec.width, spec.height, 0x70, 0xA0, 0x00};
    Word(bytes, doorList);
    bytes.insert(bytes.end(), spec.nonDefaultEntries.begin(), spec.nonDefaultEntries.end());
    Word(bytes, 0xE5E6);
    bytes.insert(bytes.end(), spec.defaultRecord.begin(), spec.defaultRecord.end());
    return bytes;
}

// A door entry: destination, then the fixed fields.
std::vector<uint8_t> DoorBytes(uint16_t roomId) {
    std::vector<uint8_t> bytes;
    Word(bytes, roomId);
    const uint8_t rest[] = {0x00, 0x04, 0x01, 0x06, 0x00, 0x00};
    bytes.insert(bytes.end(), std::begin(rest), std::end(rest));
    Word(bytes, 0x8000);
    Word(bytes, 0x0000);
    return bytes;
}

} // namespace

SampleWalkRooms AddSampleWalkRooms(SampleRom& rom, int generated, bool withSpecialRooms) {
    SampleWalkRooms rooms;
    WalkRoomCursor cursor(rom);
    int64_t nextDoor = kSampleWalkDoorArea.start;
    // A door entry in bank $83 and its bank-$83 address.
    const auto placeDoor = [&](uint16_t roomId) -> uint16_t {
        const int64_t at = nextDoor;
        if (at + 12 > kSampleWalkDoorArea.end) {
            ADD_FAILURE() << "sample ROM: no room for a generated door";
            return 0;
        }
        rom.Place(at, DoorBytes(roomId), "generated door");
        nextDoor += 12;
        return static_cast<uint16_t>(0x8000 + (at & 0x7FFF));
    };
    const auto placeDoorList = [&](const std::vector<uint16_t>& doorAddresses) -> uint16_t {
        std::vector<uint8_t> bytes;
        for (const uint16_t address : doorAddresses)
            Word(bytes, address);
        Word(bytes, 0x0000);
        const int64_t at = cursor.Place(bytes, "generated door list");
        return at < 0 ? 0 : RoomIdOf(at);
    };
    // Every generated state shares one level block: the walk never decompresses level data.
    const uint32_t levelPointer = 0xC48000;
    const auto list = [&](const std::string& key) {
        rom.Files().AddLine("Data/mdb.txt", key + " Walk Room " + key);
        rooms.AddedKeys.push_back(key);
    };

    if (withSpecialRooms) {
        // Room A's PLM list: a door of index $005, a door of $01F, the item id bounds, a $F004 door.
        const auto plmList = [&](const std::vector<std::array<uint16_t, 2>>& plms) {
            std::vector<uint8_t> bytes;
            uint8_t x = 2;
            for (const auto& [id, parameter] : plms) {
                Word(bytes, id);
                bytes.push_back(x++);
                bytes.push_back(0x05);
                Word(bytes, parameter);
            }
            Word(bytes, 0x0000);
            const int64_t at = cursor.Place(bytes, "walk PLM list");
            return at < 0 ? uint16_t{0} : RoomIdOf(at);
        };
        const uint16_t plmsA = plmList(
            {{0xC842, 0x9005}, {0xBAF4, 0x001F}, {0xEED7, 0x0010}, {0xEED6, 0x0011}, {0xF004, 0x0007}});
        const uint16_t plmsB = plmList({{0xDB48, 0x0005}, {0xEFCF, 0x0012}, {0xEFD0, 0x0013}});

        // Room A: one state. Room B: an event state (E612, flag 3) before its default.
        WalkRoomSpec a;
        a.defaultRecord = Record(levelPointer, 0x02, plmsA, 1);
        std::vector<uint8_t> sizedA = RoomBytes(a, 0x10, 0);
        const int64_t roomA = cursor.Place(sizedA, "walk room A");
        rooms.PlmRoomA = Key(roomA);

        WalkRoomSpec b;
        const int64_t eventRecord = cursor.Place(Record(levelPointer, 0x03, plmsB, 2), "walk room B event");
        b.nonDefaultEntries = {0x12, 0xE6, 0x03};
        Word(b.nonDefaultEntries, RoomIdOf(eventRecord));
        b.defaultRecord = Record(levelPointer, 0x04, plmsB, 3);
        const uint16_t doorsB =
            placeDoorList({placeDoor(0xFFFF), placeDoor(0x1234), placeDoor(RoomIdOf(roomA))});
        const int64_t roomB = cursor.Place(RoomBytes(b, 0x11, doorsB), "walk room B");
        rooms.PlmRoomB = Key(roomB);

        // Room U: the list's first code is not in the state-code table.
        WalkRoomSpec u;
        Word(u.nonDefaultEntries, kSampleUnknownStateCode);
        Word(u.nonDefaultEntries, 0x0000);
        u.defaultRecord = Record(levelPointer, 0x02, 0, 4);
        const int64_t roomU = cursor.Place(RoomBytes(u, 0x12, 0), "walk room with an unknown state");
        rooms.UnknownStateRoom = Key(roomU);
        list(rooms.PlmRoomA);
        list(rooms.UnknownStateRoom);
        list(rooms.PlmRoomB);
    }

    if (generated > 0) {
        // Shared records of the non-default states.
        const int64_t recordE612 = cursor.Place(Record(levelPointer, 0x05, 0, 5), "generated E612 record");
        const int64_t recordE5FF = cursor.Place(Record(levelPointer, 0x06, 0, 6), "generated E5FF record");
        // Room i's header is placed after its door list, which names room i + 1 (the last names
        // the first), so the rooms are laid out first with a stand-in list pointer.
        std::vector<int64_t> roomPcs;
        std::vector<WalkRoomSpec> specs;
        for (int i = 0; i < generated; ++i) {
            WalkRoomSpec spec;
            const int states = 1 + i % 3;
            if (states >= 3) {
                spec.nonDefaultEntries.insert(spec.nonDefaultEntries.end(), {0xFF, 0xE5});
                Word(spec.nonDefaultEntries, RoomIdOf(recordE5FF));
            }
            if (states >= 2) {
                spec.nonDefaultEntries.insert(spec.nonDefaultEntries.end(),
                                              {0x12, 0xE6, static_cast<uint8_t>(i)});
                Word(spec.nonDefaultEntries, RoomIdOf(recordE612));
            }
            spec.defaultRecord =
                Record(levelPointer, static_cast<uint8_t>(i % 8), 0, static_cast<uint16_t>(i));
            spec.width = static_cast<uint8_t>(1 + i % 4);
            spec.height = static_cast<uint8_t>(1 + i % 2);
            roomPcs.push_back(cursor.Place(RoomBytes(spec, static_cast<uint8_t>(i), 0), "generated room"));
            specs.push_back(spec);
        }
        for (int i = 0; i < generated; ++i) {
            const int64_t next = roomPcs[static_cast<size_t>((i + 1) % generated)];
            const uint16_t doors = placeDoorList({placeDoor(RoomIdOf(next))});
            rom.PutWord(roomPcs[static_cast<size_t>(i)] + 9, doors);
            rooms.Generated.push_back(Key(roomPcs[static_cast<size_t>(i)]));
            list(rooms.Generated.back());
        }
    }
    rom.UpdateChecksum();
    return rooms;
}
