/*
 * Opens 256 bytes in front of one state's level data, shifts the level entries list to match, and
 * gathers scroll PLM data into one block. The two ROM tools check the target area, walk the rooms
 * while staging pointer changes in a RomWriteTransaction, then stage the data and commit once, so
 * a refusal returns before Commit and leaves the ROM alone. The level data move uses the entries
 * list to decide which bytes may move, and that list must still hold the addresses from before the
 * move. It therefore has to run before ShiftLevelEntries rewrites the list.
 */
#include "tools/vantorel_tools.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <system_error>

#include "core/compression.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/task_log.h"
#include "platform/file_door.h"
#include "platform/file_read.h"
#include "room/plm_list.h"
#include "room/state_list.h"
#include "tools/rom_expansion.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kEntryColumns = 6;
constexpr int64_t kMaxBlockBytes = 0x10000; // a compressed block is never longer

// The [start, end) ranges of the level data blocks that the list names: for each listed start,
// the bytes of its compressed block, cut to the block's listed space (up to the next line's
// start) where the list gives one. A comment line or a line that does not begin with six hex
// digits lists nothing and gives the line before it no space. Only blocks reaching past `from`.
std::vector<std::pair<int64_t, int64_t>> ListedLevelBlocks(const RomReader& rom, const std::string& listText,
                                                           int64_t from) {
    // One slot per line, empty for a line that lists nothing. The empty slots must stay, because a
    // block's space is taken from the line directly after it; dropping them would give a block the
    // space up to some later line.
    std::vector<std::optional<int64_t>> starts;
    size_t at = 0;
    while (at < listText.size()) {
        size_t end = listText.find('\n', at);
        // A last line without a line feed still counts. A carriage return at the end of a line
        // does no harm, since only the first six characters are read.
        if (end == std::string::npos) end = listText.size();
        const std::string_view line = std::string_view(listText).substr(at, end - at);
        const bool listed = line.size() >= kEntryColumns &&
                            std::all_of(line.begin(), line.begin() + kEntryColumns,
                                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
        starts.push_back(listed ? std::optional<int64_t>(HexValue(line.substr(0, kEntryColumns)))
                                : std::nullopt);
        at = end + 1;
    }
    const int64_t imageSize = static_cast<int64_t>(rom.ImageSize());
    const CompressionSession session(rom);
    std::vector<std::pair<int64_t, int64_t>> blocks;
    for (size_t i = 0; i < starts.size(); ++i) {
        if (!starts[i] || *starts[i] >= imageSize) continue;
        const int64_t start = *starts[i];
        std::optional<int64_t> space;
        // Starts 220000 and 220400 give the first block $400 bytes of space. A next start that is
        // equal or lower gives none, and the block then counts with its full compressed length.
        if (i + 1 < starts.size() && starts[i + 1] && *starts[i + 1] > start) space = *starts[i + 1] - start;
        // Tests the furthest end the block could have, so a block that surely ends before `from`
        // is skipped without measuring it. One that starts earlier but may cross `from` is kept.
        if (start + space.value_or(kMaxBlockBytes) <= from) continue;
        CompressionSizes sizes;
        int64_t length = GetCompressedSize(session, rom.RomBase() + start, sizes);
        if (space) length = std::min(length, *space);
        if (length > 0) blocks.emplace_back(start, start + length);
    }
    std::sort(blocks.begin(), blocks.end());
    return blocks;
}

// The first byte of [from, end of the image) that is neither inside a listed level data block
// nor free ($FF); nullopt when there is none.
std::optional<int64_t> FirstForeignByte(const RomReader& rom, const std::string& listText, int64_t from) {
    const std::vector<std::pair<int64_t, int64_t>> blocks = ListedLevelBlocks(rom, listText, from);
    const std::span<const uint8_t> image = rom.Image();
    auto block = blocks.begin();
    for (int64_t pc = from; pc < static_cast<int64_t>(image.size()); ++pc) {
        // The blocks are sorted by start, so one iterator moving forward is enough: blocks that
        // have ended are dropped here, and if the current one starts after pc, so do the later
        // ones. Overlapping blocks need no merging.
        while (block != blocks.end() && block->second <= pc)
            ++block;
        if (block != blocks.end() && block->first <= pc) {
            // Jumps to the block's last byte, and the loop's ++pc steps past it: for a block
            // [$100, $180) pc becomes $17F, then $180.
            pc = block->second - 1;
            continue;
        }
        if (image[static_cast<size_t>(pc)] != kFreeByte) return pc;
    }
    return std::nullopt;
}

} // namespace

bool IsVantorelRom(const RomProfile& profile) {
    return UsesVariantStateLayout(profile);
}

uint32_t StepLevelPointerUp(uint32_t pointer) {
    uint32_t low = pointer & 0xFF;
    uint32_t high = (pointer >> 8) & 0xFF;
    uint32_t bank = (pointer >> 16) & 0xFF;
    // A LoROM bank shows its ROM at $8000-$FFFF, so page $FF is followed by page $80 of the next
    // bank: $C2FF40 becomes $C38040, while $C28140 becomes $C28240. Bank $FF wraps to $00.
    if (high == 0xFF) {
        high = 0x80;
        bank = (bank + 1) & 0xFF;
    } else {
        ++high;
    }
    return low | high << 8 | bank << 16;
}

LevelEntriesShift ShiftLevelEntries(const fs::path& entriesPath, int64_t threshold, int64_t delta) {
    LevelEntriesShift shift;
    // A list that cannot be replaced (read-only) is refused before its backup is made.
    ReplaceTarget target;
    if (const WriteStatus writable = ResolveReplaceTarget(entriesPath.string(), target); !writable.ok) {
        shift.Message = writable.message;
        shift.NotWritten = NotWrittenLogLine(entriesPath.string(), writable.message);
        return shift;
    }
    std::string readProblem;
    const std::optional<std::string> old = ReadTextThroughDoor(entriesPath, FileOwner::User, &readProblem);
    if (!old) {
        // NotWritten stays empty here, because the reading failed and no write was tried.
        shift.Message = readProblem.empty() ? "cannot read " + entriesPath.string() : readProblem;
        return shift;
    }
    std::istringstream oldLines(*old);
    std::string text;
    std::string line;
    while (ReadTextLine(oldLines, line)) {
        std::string head = line.substr(0, kEntryColumns);
        head.resize(kEntryColumns, ' ');
        const int64_t value = HexValue(head);
        // With threshold $220000 and delta $100, 2201A0 becomes 2202A0 and 21FFFF stays. With a
        // negative delta the result stops at 0 instead of going below it.
        if (value >= threshold) head = HexPad(std::max<int64_t>(0, value + delta), kEntryColumns);
        text += head + "\r\n";
    }
    // The old list is kept beside it as _Backup; each file is written whole (ReplaceOrCreateFile),
    // so a failure leaves the list as it was.
    const fs::path backup = entriesPath.string() + "_Backup";
    // The backup has to come first: if it fails, the function returns before the list is touched.
    // The string views point into old and text, which both outlive the loop.
    for (const auto& [path, bytes] :
         {std::pair{backup, std::string_view(*old)}, {entriesPath, std::string_view(text)}}) {
        const WriteStatus written =
            ReplaceOrCreateFile(path.string(), bytes, path == backup ? FileOwner::Program : FileOwner::User);
        if (!written.ok) {
            shift.Message = written.message;
            shift.NotWritten = NotWrittenLogLine(path.string(), written.message);
            return shift;
        }
    }
    shift.Written = true;
    return shift;
}

LevelDataShift ShiftLevelData(const RoomWalkSource& source, std::span<const std::string> roomKeys,
                              int64_t threshold, const fs::path& levelEntriesPath) {
    LevelDataShift shift;
    const RomReader& rom = source.Rom;
    const int64_t imageSize = static_cast<int64_t>(rom.ImageSize());
    if (threshold < 0 || threshold >= imageSize) {
        shift.Message = "the open state's level data lies outside the image";
        return shift;
    }
    // The stretch is rounded down to a multiple of 4, less the 256 bytes opened. With $3FE bytes
    // from the threshold to the end, 4 * 255 = $3FC, so $2FC bytes move and the last two bytes of
    // the image stay untouched. Exactly 256 bytes give 0, which is allowed: nothing moves.
    const int64_t moved = 4 * ((imageSize - threshold) / 4) - kLevelDataShift;
    if (moved < 0) {
        shift.Message = "less than 256 bytes follow the open state's level data";
        return shift;
    }
    // What the move pushes off the end must be free.
    const std::span<const uint8_t> image = rom.Image();
    // The copy takes `moved` bytes from the threshold, so these 256 are the ones that get no new
    // place. The range fits in the image because moved + 256 is at most imageSize - threshold.
    const auto lost = image.subspan(static_cast<size_t>(threshold + moved), kLevelDataShift);
    if (!std::all_of(lost.begin(), lost.end(), [](uint8_t b) { return b == kFreeByte; })) {
        shift.Message = "the 256 bytes at $" + HexPad(threshold + moved, 6) +
                        " that the move would overwrite are not free ($FF)";
        return shift;
    }
    // Only level data pointers move with the data, so nothing else may lie behind E.
    // A missing list names no blocks; one that is there but cannot be read is refused.
    std::string listProblem;
    const std::string listText =
        ReadTextThroughDoor(levelEntriesPath, FileOwner::User, &listProblem).value_or(std::string());
    if (!listProblem.empty()) {
        shift.Message = listProblem;
        return shift;
    }
    // The scan runs to the end of the image, including the up to three bytes that the rounding
    // leaves in place. With an empty list, the first byte that is not $FF is refused.
    if (const std::optional<int64_t> foreign = FirstForeignByte(rom, listText, threshold)) {
        shift.Message = "the byte at $" + HexPad(*foreign, 6) +
                        " behind the open state's level data is neither in a level data block listed in " +
                        levelEntriesPath.filename().string() +
                        " nor free ($FF); what lies there would move while the pointers to it stay";
        return shift;
    }

    RomWriteTransaction tx(source.Profile);
    std::set<int64_t> stepped;
    RoomWalkSteps steps;
    steps.RoomStep = [](const RoomWalkVisit& visit) { return visit.Loaded; };
    steps.StateStep = [&](const RoomWalkVisit& visit, size_t, const std::string&) {
        if (!visit.Loaded) return;
        const RoomState& room = visit.Room->Room;
        const uint32_t pointer = room.StateData.LevelDataPointer;
        if (SnesLongToPc(pointer, rom.IsExLoRom()) < threshold) return;
        // Inserting after the threshold test keeps the set to records that are rewritten, so its
        // size can serve as PointersMoved.
        if (!stepped.insert(room.StateDataOffset).second) return; // shared by an earlier state
        // The level data pointer is the first three bytes of the state record. StepLevelPointerUp
        // has its $100 built in, so it must be changed together with kLevelDataShift, which moves
        // the data below.
        tx.Allow(room.StateDataOffset, room.StateDataOffset + 3);
        tx.WriteLong(room.StateDataOffset, StepLevelPointerUp(pointer));
    };
    WalkAllRooms(source, roomKeys, steps);

    tx.Allow(threshold, threshold + kLevelDataShift + moved);
    tx.Write(threshold, std::vector<uint8_t>(kLevelDataShift, kFreeByte));
    // Needs the image to keep its old bytes until Commit: the source starts on the same 256 bytes
    // that the write above fills with $FF.
    tx.Write(threshold + kLevelDataShift,
             image.subspan(static_cast<size_t>(threshold), static_cast<size_t>(moved)));
    const WriteStatus written = tx.Commit();
    shift.Written = written.ok;
    shift.Message = written.message;
    if (written.ok) shift.PointersMoved = static_cast<int>(stepped.size());
    return shift;
}

namespace {

bool IsScrollPLM(uint16_t id) {
    return id == 0xF028 || id == 0xF02C;
}

} // namespace

ScrollPLMShift ShiftScrollPLMs(const RoomWalkSource& source, std::span<const std::string> roomKeys) {
    ScrollPLMShift shift;
    const RomReader& rom = source.Rom;
    const std::span<const uint8_t> image = rom.Image();
    const int64_t imageSize = static_cast<int64_t>(image.size());
    const int64_t blockPc = SnesToPc(kScrollBlockAddress, kScrollDataBank, source.Profile);
    // The full $3000 bytes must lie in the image even if less is gathered, so the walk can check
    // the size against kScrollBlockSpace alone.
    if (blockPc < 0 || blockPc + kScrollBlockSpace > imageSize) {
        shift.Message = "the image has no bank $B8 to hold the scroll data";
        return shift;
    }
    const int entrySize = PLMEntrySize(source.Profile);

    RomWriteTransaction tx(source.Profile);
    std::vector<uint8_t> gathered;
    std::set<int64_t> listsSeen;
    std::string problem;
    RoomWalkSteps steps;
    steps.RoomStep = [](const RoomWalkVisit& visit) { return visit.Loaded; };
    steps.StateStep = [&](const RoomWalkVisit& visit, size_t, const std::string&) {
        // After the first problem the remaining states do nothing, so the message names the first
        // one met. The writes staged until then are never committed.
        if (!visit.Loaded || !problem.empty()) return;
        const int64_t listOffset = visit.Room->PLMListOffset;
        if (listOffset == 0 || !listsSeen.insert(listOffset).second) return; // none, or gathered already
        const PLMLoadResult loaded = LoadRoomPLMs(rom, source.Profile, listOffset);
        if (!loaded.Message.empty() || loaded.List.RomListTooLong) {
            problem = "the PLM list at $" + HexPad(listOffset, 6) + " of room " + visit.RoomKey +
                      " cannot be read whole" + (loaded.Message.empty() ? "" : ": " + loaded.Message);
            return;
        }
        // Kept per list, so two lists that use the same parameter each get a copy of their own.
        std::vector<std::pair<uint16_t, uint16_t>> copied; // old parameter -> new, in this list
        bool changed = false;
        const std::vector<PLMEntry>& entries = loaded.List.Entries;
        for (size_t q = 0; q < entries.size(); ++q) {
            if (!IsScrollPLM(entries[q].Id)) continue;
            const uint16_t old = entries[q].Parameter;
            uint16_t fresh = 0;
            const auto earlier = std::find_if(copied.begin(), copied.end(),
                                              [old](const auto& pair) { return pair.first == old; });
            if (earlier != copied.end()) {
                fresh = earlier->second;
            } else {
                // The data run to their first $FF, which must lie in bank $B8.
                const int64_t start = old >= 0x8000 ? SnesToPc(old, kScrollDataBank, source.Profile) : -1;
                // For old = $FF00 the bank leaves $10000 - $FF00 = $100 bytes to search, fewer if
                // the image ends sooner. A start of -1 also makes this -1, so the search loop does
                // not run and the test after it reports the problem.
                const int64_t bankEnd =
                    start < 0 ? -1 : std::min<int64_t>(start + (0x10000 - old), imageSize);
                int64_t end = start;
                while (end >= 0 && end < bankEnd && image[static_cast<size_t>(end)] != kFreeByte)
                    ++end;
                if (start < 0 || end >= bankEnd) {
                    problem = "the scroll data at $B8:" + HexPad(old, 4) + " of room " + visit.RoomKey +
                              " do not end with $FF in bank $B8";
                    return;
                }
                const int64_t length = end + 1 - start;
                if (static_cast<int64_t>(gathered.size()) + length > kScrollBlockSpace) {
                    problem = "the gathered scroll data would pass $3000 bytes (bank $B8 from $D000)";
                    return;
                }
                // The closing $FF counts in the length: if the first data are 02 01 FF, they go to
                // $D000 and the next to $D003. The size check above leaves gathered at $2FFF bytes
                // at most here, so the address fits in 16 bits.
                fresh = static_cast<uint16_t>(kScrollBlockAddress + gathered.size());
                // The old data may already lie in the block at $D000 and up. That works because
                // the block is staged only after the walk has read them all.
                gathered.insert(gathered.end(), image.begin() + start, image.begin() + end + 1);
                copied.emplace_back(old, fresh);
            }
            // The parameter is the word at offset 4 of an entry, and q must be the entry's
            // position in the ROM list. With 6-byte entries, the third one (q = 2) has it at list
            // + 16.
            const int64_t parameterPc = listOffset + static_cast<int64_t>(q) * entrySize + 4;
            tx.AllowWithinBank(parameterPc, parameterPc + 2);
            tx.WriteWord(parameterPc, fresh);
            changed = true;
        }
        // Counted while the writes are only staged, so the number describes the ROM only when
        // Written is true.
        if (changed) ++shift.ListsChanged;
    };
    WalkAllRooms(source, roomKeys, steps);

    if (!problem.empty()) {
        shift.Message = problem;
        return shift;
    }
    // Each copy holds at least its $FF, so an empty buffer means that no scroll PLM was met.
    if (gathered.empty()) {
        shift.NoScrollPLM = true;
        shift.Message = "no scroll PLM found; nothing written";
        return shift;
    }
    tx.AllowWithinBank(blockPc, blockPc + kScrollBlockSpace);
    // Only the gathered bytes are written; the rest of the block keeps what it held.
    tx.Write(blockPc, gathered);
    const WriteStatus written = tx.Commit();
    shift.Written = written.ok;
    shift.Message = written.message;
    if (written.ok) shift.GatheredBytes = static_cast<int64_t>(gathered.size());
    return shift;
}
