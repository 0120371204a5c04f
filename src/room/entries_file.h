#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/space_text.h"

class RomReader;

// The lists of where compressed blocks start: level_entries.txt (level data) and
// tileset_entries.txt (tile tables, graphics, palettes). Plain text, CR LF lines. A line that
// begins with "'" is a comment; every other line begins with the six-digit upper-case hex
// PcOffset of a block start (zero-padded), in ascending order; characters after the sixth are
// ignored. The space of the block at X is the value of the line after X's line less X; a
// comment there, or no line at all, leaves the space unknown.

struct EntryLookup {
    bool Listed = false;       // a line begins with the block's six digits
    std::string NextEntryText; // the first six characters of the line after it (up to its end)
    uint32_t NextValue = 0;    // their hex value; 0 for a comment line, a non-hex text or no line
    // NextValue - X when the block is listed and NextValue is not 0; nullopt otherwise. It may be
    // 0 or negative when the list is out of order.
    std::optional<int64_t> Space;
};

// Walks the list from its first line to the first line that begins with HexPad(pcOffset, 6).
// Lines may also end with a bare LF. The walk ends at the end of the text, whatever its length.
EntryLookup LookUpEntry(std::string_view listText, int64_t pcOffset);

// The same over a list file; a missing or unreadable list lists nothing (and is not created).
EntryLookup LookUpEntryFile(const std::filesystem::path& listPath, int64_t pcOffset);

// The bytes of [start, end) that the list shows unused: for each listed block X whose space runs
// to the next listed start V, the bytes from the end of X's compressed stream up to V. A block
// that does not decompress, or runs past V, leaves nothing unused.
std::vector<PcSpan> ListedUnusedSpans(std::string_view listText, const RomReader& rom, int64_t start,
                                      int64_t end);

// The lists of block starts whose unused bytes count as free in a growth question.
struct BlockStartLists {
    std::filesystem::path Level;   // level_entries.txt
    std::filesystem::path Tileset; // tileset_entries.txt
};
// The growth question's sentence (GrowthTakesText) with the unused bytes of both lists; a list
// that is missing or unreadable shows nothing unused.
std::string ListedGrowthTakesText(const RomReader& rom, int64_t start, int64_t end,
                                  const BlockStartLists& lists);
