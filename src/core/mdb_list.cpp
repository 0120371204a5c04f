/*
 * Splits the room list's text into parallel lists of keys and names, and notes each line it drops.
 * ReadMdbList fetches the text and passes it to ParseMdbList, which lets IsRoomKey decide line by
 * line what is a room. A bad line does not stop the ones after it.
 */
#include "core/mdb_list.h"
#include "core/file_services.h"
#include "platform/file_door.h"

#include <cctype>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr char kCommentMark = '\'';
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

bool IsBlank(std::string_view line) {
    for (char c : line)
        if (c != ' ' && c != '\t') return false;
    return true;
}

} // namespace

bool IsRoomKey(std::string_view key) {
    if (key.size() != kRoomKeyLength) return false;
    // The cast matters: std::isxdigit is undefined for the negative values a plain char can hold.
    for (char c : key)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

MdbList ParseMdbList(std::string_view text, bool quoteLines) {
    MdbList list;
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // Without a further '\n' the line is the whole rest, and emptying text here ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before blank lines and comments are skipped, so a problem names the line's place
        // in the file.
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (IsBlank(line) || line.front() == kCommentMark) continue;
        // A line of under 5 characters gives a shorter key, which IsRoomKey refuses.
        const std::string_view key = line.substr(0, kRoomKeyLength);
        if (!IsRoomKey(key)) {
            list.Problems.push_back("mdb.txt line " + std::to_string(lineNumber) +
                                    " has no 5-digit room key" +
                                    (quoteLines ? ": " + QuotedLineStart(line) : std::string()));
            continue;
        }
        list.Keys.emplace_back(key);
        list.Names.emplace_back(line.substr(kRoomKeyLength));
    }
    return list;
}

MdbList ReadMdbList(const fs::path& path) {
    std::error_code error;
    if (!fs::exists(path, error)) return {};
    std::string why;
    const std::optional<std::string> text = ReadTextThroughDoor(path, FileOwner::User, &why);
    if (!text) {
        MdbList list;
        list.Problems.push_back("Cannot read the room list " +
                                (why.empty() ? path.generic_string() + ": there is no such file" : why));
        return list;
    }
    return ParseMdbList(*text, MayQuoteTableLines(path));
}
