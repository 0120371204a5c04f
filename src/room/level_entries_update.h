#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "room/state_code_table.h"

// Keeping level_entries.txt in step with the level-data pointers of every room. The list names
// where level-data blocks begin (see entries_file.h); a block nobody points at any more leaves
// the list, and a block at a new place joins it, so that each block's space is known.

struct LevelDataPointerScan {
    // The PC offset of every state's level data, as 6 hex digits, in ascending order (a block
    // shared by several states appears once per state).
    std::vector<std::string> Offsets;
    std::vector<std::string> LogLines; // rooms whose list could not be walked to its end
};

// Walks the state list of every room (header PC offsets) in the ROM's header layout and list
// layout. A list that cannot be walked whole ends there: the states read before the fault
// count, and one log line names the room.
LevelDataPointerScan ReadLevelDataPointers(const RomReader& rom, std::span<const int64_t> rooms,
                                           const StateCodeTable& stateCodes, bool compactHeaders,
                                           bool variantLayout);

enum class LevelEntriesUpdate {
    Unchanged, // the list already said what it should
    Written,
    Missing, // no list, or an empty one: left alone
    Failed,  // the new list could not be written; the old one is whole
};

struct LevelEntriesUpdateResult {
    LevelEntriesUpdate Status = LevelEntriesUpdate::Unchanged;
    std::string Message;    // the log line of Missing and Failed
    std::string NotWritten; // Failed: the task-log line of the list not written
    bool RemovedOld = false;
    bool AddedNew = false;
};

// After the open state's level data moved from oldOffset to newOffset: the line of the old
// block goes when no state points there any more, and the new block gets a line when it has
// none and listNew is set. The list is kept in ascending text order (comment lines first) and written beside
// the old one, then renamed over it.
[[nodiscard]] LevelEntriesUpdateResult FixLevelEntries(const std::filesystem::path& listPath,
                                                       std::span<const std::string> pointerOffsets,
                                                       int64_t oldOffset, int64_t newOffset,
                                                       bool listNew = true);
