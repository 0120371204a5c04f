/*
 * Answers how much room a compressed block has, using text lists of block starts. A lookup finds
 * one block's line and takes the space from the line after it. The growth path reads both lists,
 * pairs neighbouring starts, decompresses the blocks that touch the asked range to learn where
 * their streams end, and hands the leftover gaps to GrowthTakesText. No state is kept between
 * calls: a list file is read again each time.
 */
#include "room/entries_file.h"

#include <iterator>

#include "core/compression.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "platform/file_door.h"

namespace {

constexpr int kEntryDigits = 6;
constexpr char kCommentMark = '\'';

// The position after the line that holds `pos`; the text's size when it is the last line.
size_t NextLineStart(std::string_view text, size_t pos) {
    // For a pos inside the text the result is larger than pos, so the loops that step with it end.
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
                // Cutting at the line end keeps a short line from borrowing digits of the line
                // below.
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
    const std::optional<std::string> text = ReadTextThroughDoor(listPath, FileOwner::User);
    if (!text) return {};
    return LookUpEntry(*text, pcOffset);
}

// A gap is returned whole, even where it reaches outside [start, end).
std::vector<PcSpan> ListedUnusedSpans(std::string_view listText, const RomReader& rom, int64_t start,
                                      int64_t end) {
    // The listed starts in the order of the list; comments end a block's known space.
    std::vector<std::optional<int64_t>> starts;
    for (size_t pos = 0; pos < listText.size(); pos = NextLineStart(listText, pos)) {
        if (listText[pos] == kCommentMark) {
            // The empty slot keeps the starts on either side of a comment from being paired as
            // neighbours.
            starts.push_back(std::nullopt);
            continue;
        }
        std::string_view line = listText.substr(pos, kEntryDigits);
        line = line.substr(0, line.find_first_of("\r\n"));
        starts.push_back(line.empty() ? std::nullopt : std::optional<int64_t>(HexValue(line)));
    }
    std::vector<PcSpan> unused;
    std::optional<CompressionSession> session;
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        if (!starts[i] || !starts[i + 1]) continue;
        const int64_t block = *starts[i];
        const int64_t next = *starts[i + 1];
        // Drops duplicate or descending starts, then blocks whose space misses the range, before
        // the costly decompression.
        if (next <= block || next <= start || block >= end) continue;
        if (!session) session.emplace(rom);
        CompressionSizes sizes;
        const int64_t size = GetCompressedSize(*session, rom.RomBase() + block, sizes);
        // With block $1000, next $1400 and a stream of $300 bytes, the gap is $1300 to $1400.
        if (size <= 0 || block + size > next) continue;
        unused.push_back({block + size, next});
    }
    return unused;
}

std::string ListedGrowthTakesText(const RomReader& rom, int64_t start, int64_t end,
                                  const BlockStartLists& lists) {
    std::vector<PcSpan> unused;
    for (const std::filesystem::path* path : {&lists.Level, &lists.Tileset}) {
        if (path->empty()) continue;
        const std::optional<std::string> text = ReadTextThroughDoor(*path, FileOwner::User);
        // An unreadable list adds no gaps, but the other one still counts.
        if (!text) continue;
        const std::vector<PcSpan> spans = ListedUnusedSpans(*text, rom, start, end);
        unused.insert(unused.end(), spans.begin(), spans.end());
    }
    return GrowthTakesText(rom, start, end, unused);
}
