#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/data_table_paths.h"
#include "core/rom_profile.h"

// The state-code table (mdb_state.txt): which condition codes a state-condition list may hold
// and how long each entry is.
//
// Grammar: the file is a stream of characters; everything outside an item is ignored (so
// comments must not contain an apostrophe). An item is an apostrophe, the item text, a
// closing apostrophe, one separator character of any kind, and the entry length as two
// decimal digits. The item text begins with the condition code as 4 upper-case hex digits;
// the rest describes it. The item of length 2 is a default code.
struct StateCodeItem {
    std::string Text; // between the apostrophes; what the state list shows
    int Length = 0;   // code, arguments and state pointer together, in bytes

    std::string_view Code() const; // the first 4 characters (fewer when the text is shorter)
    bool IsDefault() const { return Length == kDefaultLength; }
    bool operator==(const StateCodeItem&) const = default;

    static constexpr int kDefaultLength = 2;
};

struct StateCodeTable {
    std::vector<StateCodeItem> Items; // file order
    // Items that were dropped while reading, one line of text each (for the task log).
    std::vector<std::string> Problems;

    // The index of the first item whose code is `code` (4 upper-case hex digits).
    std::optional<size_t> Find(std::string_view code) const;
    bool Empty() const { return Items.empty(); }
};

// Parses the table from its text. Items without a closing apostrophe, without two length
// digits, or with a length below 2 (an entry must at least hold its code) are dropped and
// noted in Problems.
StateCodeTable ParseStateCodeTable(std::string_view text);

// Reads the table at path; a missing or unreadable file gives an empty table with a problem
// line, so that every room is unreadable rather than misread.
StateCodeTable LoadStateCodeTable(const std::filesystem::path& path);
// Resolves the table's path for the ROM (its per-ROM copy first) into paths, then reads it.
StateCodeTable LoadStateCodeTable(const RomProfile& profile, DataTablePaths& paths);
