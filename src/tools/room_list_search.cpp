#include "tools/room_list_search.h"

#include <unordered_map>
#include <unordered_set>

#include "core/hex_address.h"
#include "room/doors.h"

namespace {

constexpr int64_t kRoomBankPcBase = 0x70000; // bank $8F: PC = $70000 + address
constexpr uint16_t kNoRoom = 0xFFFF;

} // namespace

std::vector<std::string> SearchLinkedRooms(const RomReader& rom, const RomProfile& profile,
                                           std::span<const std::string> startKeys) {
    std::vector<std::string> keys;
    std::unordered_set<std::string> known;
    for (const std::string& key : startKeys)
        if (known.insert(key).second) keys.push_back(key);
    // One pass over the growing list: a room appended is read after every room before it.
    for (size_t g = 0; g < keys.size(); ++g) {
        const DoorListRead read = ReadRoomDoors(rom, profile, HexValue(keys[g]));
        for (size_t d = 0; d < read.Doors.DoorCount(); ++d) {
            const uint16_t word = read.Doors.RoomDoors[d].RoomId;
            if (word < kFirstValidDoorPointer || word == kNoRoom) continue;
            std::string key = HexPad(kRoomBankPcBase + word, 5);
            if (known.insert(key).second) keys.push_back(std::move(key));
        }
    }
    return keys;
}

MdbList RoomListWithNames(const std::vector<std::string>& keys, const MdbList& old) {
    std::unordered_map<std::string, std::string> names;
    for (size_t i = 0; i < old.Keys.size(); ++i)
        names.emplace(old.Keys[i], i < old.Names.size() ? old.Names[i] : std::string());
    MdbList list;
    list.Keys = keys;
    for (const std::string& key : keys) {
        const auto found = names.find(key);
        list.Names.push_back(found != names.end() ? found->second : std::string());
    }
    return list;
}

std::string RoomListFileText(std::span<const std::string> keys) {
    std::string text;
    for (const std::string& key : keys)
        text += key + "\r\n";
    return text;
}
