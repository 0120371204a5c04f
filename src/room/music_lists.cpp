/*
 * Supplies the item texts for a room's song set and play index and finds the item for a stored
 * byte. Song sets come from a text file and play indexes from a fixed table; FindOrAddMusicItem
 * may then extend either list.
 */
#include "room/music_lists.h"

#include <iterator>

#include "core/hex_address.h"
#include "platform/file_door.h"

const std::vector<std::string>& PlayIndexItems() {
    static const std::vector<std::string> items = {
        "00 = No Change", "01 = Tavra Load", "02 = Pickup Item", "03 = Elevator",   "04 = Statue Hall",
        "05 = Song One",  "06 = Song Two",   "07 = Song Three",  "80 = Stop Music",
    };
    return items;
}

std::vector<std::string> ParseMusicNames(std::string_view text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(pos));
            break;
        }
        lines.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
        // CR LF is one line end, yet empty lines still count: "A", CR LF, CR LF, "B" gives three
        // items.
        if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    }
    return lines;
}

MusicLists LoadMusicLists(const std::filesystem::path& musicNamesPath) {
    MusicLists lists;
    std::string why;
    // A failed read without a reason sets no Problem and just leaves SongSets empty.
    if (const std::optional<std::string> text = ReadTextThroughDoor(musicNamesPath, FileOwner::User, &why))
        lists.SongSets = ParseMusicNames(*text);
    else if (!why.empty())
        lists.Problem = "Cannot read the music list " + why;
    // This is a copy, so items added later do not reach the shared table.
    lists.PlayIndexes = PlayIndexItems();
    return lists;
}

size_t FindOrAddMusicItem(std::vector<std::string>& items, uint8_t value) {
    const std::string digits = HexPad(value, 2);
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].size() >= 2 && items[i].compare(0, 2, digits) == 0) return i;
    }
    items.push_back(digits + " = ???");
    return items.size() - 1;
}
