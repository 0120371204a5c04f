/*
 * Parses the state-code table from text into items and problem lines. The profile overload
 * resolves the path and passes it to the path overload, which reads the file and hands its text to
 * the parser. A malformed item costs only itself, and reading goes on behind it, unless the text
 * ends inside it. A failed read gives the same kind of result: no items and one problem line.
 */
#include "room/state_code_table.h"

#include <iterator>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "platform/file_door.h"

namespace {

constexpr char kQuote = '\'';
constexpr size_t kCodeDigits = 4;

} // namespace

std::string_view StateCodeItem::Code() const {
    return std::string_view(Text).substr(0, kCodeDigits);
}

// Searches in file order, so the first of two items with the same code wins. The size check keeps
// a short code from matching an item whose text is equally short.
std::optional<size_t> StateCodeTable::Find(std::string_view code) const {
    if (code.size() != kCodeDigits) return std::nullopt;
    for (size_t i = 0; i < Items.size(); ++i) {
        if (Items[i].Code() == code) return i;
    }
    return std::nullopt;
}

StateCodeTable ParseStateCodeTable(std::string_view text) {
    StateCodeTable table;
    size_t pos = 0;
    while (pos < text.size()) {
        // pos moves on whether or not the character opens an item, so the loop always advances.
        if (text[pos++] != kQuote) continue;
        const size_t close = text.find(kQuote, pos);
        if (close == std::string_view::npos) {
            table.Problems.push_back("State code item without a closing apostrophe: '" +
                                     QuotedLineStart(text.substr(pos)));
            break;
        }
        std::string itemText(text.substr(pos, close - pos));
        pos = close + 1;
        if (pos >= text.size()) {
            table.Problems.push_back("State code item without a length: '" + QuotedLineStart(itemText) + "'");
            break;
        }
        ++pos; // the separator, whatever it is
        if (pos + 2 > text.size() || !IsDecimalDigit(text[pos]) || !IsDecimalDigit(text[pos + 1])) {
            // Reading goes on right after the separator, so a following item is not lost.
            table.Problems.push_back("State code item without a two-digit length: '" +
                                     QuotedLineStart(itemText) + "'");
            continue;
        }
        // For "'E5E6 X',02" the item text is "E5E6 X", the comma is skipped, and the digits give 0
        // * 10 + 2 = 2.
        const int length = (text[pos] - '0') * 10 + (text[pos + 1] - '0');
        pos += 2;
        // WalkStateList steps forward by this length, so an accepted 0 would never move it to the
        // next entry.
        if (length < StateCodeItem::kDefaultLength) {
            table.Problems.push_back("State code item with a length below 2: '" + QuotedLineStart(itemText) +
                                     "'");
            continue;
        }
        table.Items.push_back(StateCodeItem{std::move(itemText), length});
    }
    return table;
}

StateCodeTable LoadStateCodeTable(const std::filesystem::path& path) {
    std::string why;
    const std::optional<std::string> text = ReadTextThroughDoor(path, FileOwner::User, &why);
    if (!text) {
        StateCodeTable table;
        table.Problems.push_back("Cannot read the state code table " +
                                 (why.empty() ? path.string() + ": there is no such file" : why));
        return table;
    }
    return ParseStateCodeTable(*text);
}

StateCodeTable LoadStateCodeTable(const RomProfile& profile, DataTablePaths& paths) {
    // Has to run first: the path read below is the one this call leaves in paths.
    ResolveMDBStatePath(profile, paths);
    return LoadStateCodeTable(std::filesystem::path(paths.MDBStatePath));
}
