#include "room/entries_file.h"

#include <fstream>
#include <iterator>

#include "core/hex_address.h"

namespace {

constexpr int kEntryDigits = 6;
constexpr char kCommentMark = '\'';

// The position after the line that holds `pos`; the text's size when it is the last line.
size_t NextLineStart(std::string_view text, size_t pos) {
    const size_t feed = text.find('\n', pos);
    return feed == std::string_view::npos ? text.size() : feed + 1;
}

} // namespace

EntryLookup LookUpEntry(std::string_view listText, int64_t pcOffset) {
    EntryLookup result;
    const std::string key = HexPad(pcOffset, kEntryDigits);
    size_t pos = 0;
    while (pos < listText.size()) {
        if (listText[pos] != kCommentMark && listText.substr(pos, kEntryDigits) == key) {
            result.Listed = true;
            const size_t next = NextLineStart(listText, pos);
            if (next < listText.size()) {
                std::string_view line = listText.substr(next, kEntryDigits);
                line = line.substr(0, line.find_first_of("\r\n"));
                result.NextEntryText = std::string(line);
                result.NextValue = HexValue(line);
            }
            if (result.NextValue != 0) result.Space = int64_t{result.NextValue} - pcOffset;
            return result;
        }
        pos = NextLineStart(listText, pos);
    }
    return result;
}

EntryLookup LookUpEntryFile(const std::filesystem::path& listPath, int64_t pcOffset) {
    std::ifstream in(listPath, std::ios::binary);
    if (!in) return {};
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LookUpEntry(text, pcOffset);
}
