#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The room list mdb.txt: one line per room, its RoomKey (the PC offset of the room header as
// 5 hex digits) followed by its name, which is the rest of the line after the key (the blank
// that separates them included, so " Landing Site" keeps its leading blank; it may be empty).
// A line beginning with "'" is a comment. Lines end in CR LF or LF; the last line may have no
// line end; blank lines are skipped.
struct MdbList {
    std::vector<std::string> Keys;  // the items of the room list, in file order
    std::vector<std::string> Names; // the name of each key, at the same index
    // Lines that could not be taken as rooms, one text each (for the task log).
    std::vector<std::string> Problems;

    size_t Size() const { return Keys.size(); }
    bool Empty() const { return Keys.empty(); }
};

inline constexpr size_t kRoomKeyLength = 5;

// Whether the text is a RoomKey: exactly 5 hex digits.
bool IsRoomKey(std::string_view key);

// A line that does not begin with 5 hex digits is not a room: it is dropped and noted, by its
// number and its first characters (QuotedLineStart), or by its number alone when quoteLines is
// false.
MdbList ParseMdbList(std::string_view text, bool quoteLines = true);

// Reads the file at path. A missing file is an empty list (it is not created); a file that
// cannot be read is an empty list with a problem line.
MdbList ReadMdbList(const std::filesystem::path& path);
