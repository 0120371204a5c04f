/*
 * Collects the offsets where the rooms' level data begins and brings the text list of those
 * offsets into line after one block has moved. ReadLevelDataPointers turns state pointers into six
 * hex digits, and FixLevelEntries compares them with the first six characters of the list's lines.
 * The scan has to be taken after the pointer was changed, or the old block still counts as used
 * and its line stays.
 */
#include "room/level_entries_update.h"

#include <algorithm>
#include <sstream>
#include <system_error>

#include "core/hex_address.h"
#include "core/task_log.h"
#include "platform/file_door.h"
#include "platform/file_read.h"
#include "platform/file_replace.h"
#include "room/room_header.h"
#include "room/state_list.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kOffsetDigits = 6;

// Empty lines are dropped here, so a rewrite loses them, but they alone never cause one. The flag
// lets the caller tell an unreadable list from one without lines.
std::vector<std::string> ReadLines(const fs::path& path, bool& readable) {
    std::vector<std::string> lines;
    // Through the door: a pipe or a folder at the table's name is unreadable, never waited on.
    const std::optional<std::string> text = ReadTextThroughDoor(path, FileOwner::User);
    readable = text.has_value();
    if (!readable) return lines;
    std::istringstream in(*text);
    std::string line;
    while (ReadTextLine(in, line)) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// A line shorter than the digits never matches, and compare does not throw on it.
bool StartsWithOffset(const std::string& line, const std::string& digits) {
    return line.compare(0, kOffsetDigits, digits) == 0;
}

} // namespace

LevelDataPointerScan ReadLevelDataPointers(const RomReader& rom, std::span<const int64_t> rooms,
                                           const StateCodeTable& stateCodes, bool compactHeaders,
                                           bool variantLayout) {
    LevelDataPointerScan scan;
    for (const int64_t room : rooms) {
        const StateListWalk walk =
            WalkStateList(rom, StateListStart(room, compactHeaders), stateCodes, variantLayout);
        for (const StateConditionEntry& entry : walk.Entries) {
            // A state whose pointer gives no offset is skipped without a log line.
            const std::optional<int64_t> level = rom.PointerAt(entry.StateRecordOffset(rom));
            if (level) scan.Offsets.push_back(HexPad(*level, static_cast<int>(kOffsetDigits)));
        }
        if (!walk.Readable())
            scan.LogLines.push_back("Level entries: room $" + HexPad(room, 6) +
                                    " read up to its fault: " + walk.Message());
    }
    std::sort(scan.Offsets.begin(), scan.Offsets.end());
    return scan;
}

LevelEntriesUpdateResult FixLevelEntries(const fs::path& listPath,
                                         std::span<const std::string> pointerOffsets, int64_t oldOffset,
                                         int64_t newOffset, bool listNew) {
    LevelEntriesUpdateResult result;
    bool readable = false;
    const std::vector<std::string> before = ReadLines(listPath, readable);
    if (before.empty()) {
        result.Status = LevelEntriesUpdate::Missing;
        result.Message =
            "Level entries not updated: " + listPath.string() + (readable ? " is empty" : " is missing");
        return result;
    }
    const std::string oldDigits = HexPad(oldOffset, static_cast<int>(kOffsetDigits));
    const std::string newDigits = HexPad(newOffset, static_cast<int>(kOffsetDigits));
    // Several states may share the old block, so its line goes only when the offset is absent from
    // the whole scan.
    const bool oldStillUsed =
        std::find(pointerOffsets.begin(), pointerOffsets.end(), oldDigits) != pointerOffsets.end();

    std::vector<std::string> lines = before;
    // The insertion below relies on this order. A list found out of order is therefore rewritten
    // even when no line comes or goes.
    std::sort(lines.begin(), lines.end());
    if (!oldStillUsed) {
        const auto gone = std::remove_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return StartsWithOffset(line, oldDigits);
        });
        result.RemovedOld = gone != lines.end();
        lines.erase(gone, lines.end());
    }
    const bool listed = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return StartsWithOffset(line, newDigits);
    });
    if (!listed && listNew) {
        lines.insert(std::upper_bound(lines.begin(), lines.end(), newDigits), newDigits);
        result.AddedNew = true;
    }
    if (lines == before) return result;

    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    const WriteStatus written = ReplaceOrCreateFile(listPath.string(), std::string_view(text));
    if (!written.ok) {
        // RemovedOld and AddedNew stay set on this path, so Status has to be read before them.
        result.Status = LevelEntriesUpdate::Failed;
        result.Message = "Level entries not updated: " + written.message;
        result.NotWritten = NotWrittenLogLine(listPath.string(), written.message);
        return result;
    }
    result.Status = LevelEntriesUpdate::Written;
    return result;
}
