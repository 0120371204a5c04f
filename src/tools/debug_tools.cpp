/*
 * Carries out debugging commands on the process's open files and on ROM data. Joining bank parts
 * builds the image in memory and writes it once at the end; decoding level pointers gathers its
 * changes in one transaction during a room walk and commits them afterwards. The door count and
 * the open-file list only read.
 */
#include "tools/debug_tools.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

#include "core/hex_address.h"
#include "platform/file_read.h"
#include "room/doors.h"
#include "room/room_state_record.h"

namespace fs = std::filesystem;

namespace {

// Compares whole path components, so "/a/bc" does not count as inside "/a/b". Only the folder is
// made canonical; the file is expected to be a resolved path already, as the links in
// /proc/self/fd give it.
bool IsInside(const fs::path& file, const fs::path& folder) {
    std::error_code error;
    const fs::path base = fs::weakly_canonical(folder, error);
    if (error || base.empty()) return false;
    auto f = file.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++f) {
        if (b->empty()) continue; // a trailing separator
        if (f == file.end() || *f != *b) return false;
    }
    return true;
}

// The bank's two hex digits and ".BIN" end a part's name.
constexpr size_t kPartSuffixSize = 6;

} // namespace

std::vector<std::string> OpenFilesUnder(std::span<const fs::path> folders) {
    std::vector<std::string> files;
    std::set<std::string> seen;
    std::error_code error;
    // If the directory cannot be opened, the iterator equals the end and the list stays empty.
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd", error)) {
        std::error_code linkError;
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        // Sockets and pipes have link texts such as "socket:[123]", which are not absolute paths.
        // The next test drops directories and devices.
        if (linkError || !target.is_absolute()) continue;
        if (!fs::is_regular_file(target, linkError)) continue;
        bool inside = false;
        for (const fs::path& folder : folders)
            inside = inside || (!folder.empty() && IsInside(target, folder));
        if (inside && seen.insert(target.string()).second) files.push_back(target.string());
    }
    return files;
}

// "Game80.BIN" gives "Game.SFC".
std::string BankPartRomPath(const std::string& chosenPart) {
    if (chosenPart.size() < kPartSuffixSize) return {};
    return chosenPart.substr(0, chosenPart.size() - kPartSuffixSize) + ".SFC";
}

BankPartBuild BuildRomFromBankParts(const std::string& chosenPart, const std::function<void(int)>& progress) {
    BankPartBuild build;
    if (chosenPart.size() < kPartSuffixSize) {
        build.Message = "The part file's name is too short to hold a bank number";
        return build;
    }
    const std::string base = chosenPart.substr(0, chosenPart.size() - kPartSuffixSize);
    build.RomPath = BankPartRomPath(chosenPart);
    // The chosen part is one the user picked: a folder, a pipe or a device there builds nothing.
    if (std::string why; !ReadFileRange(chosenPart, FileOwner::User, 0, 0, &why) && !why.empty()) {
        build.Message = why;
        return build;
    }
    // 128 banks of $8000 bytes make $400000. Starting from zeros is what fills the banks of absent
    // parts and the tail of short ones.
    std::vector<uint8_t> rom(static_cast<size_t>(kPartBanks) * kBankPartSize, 0);
    for (int i = 0; i < kPartBanks; ++i) {
        const int bank = kFirstPartBank + i;
        if (progress) progress(bank);
        // Each part is read through the door: a folder or a pipe at a part's name is skipped, never
        // waited on.
        std::string why;
        const std::optional<std::vector<uint8_t>> part = ReadFileRange(
            base + HexPad(bank, 2) + ".BIN", FileOwner::User, 0, static_cast<size_t>(kBankPartSize), &why);
        if (!part && !why.empty()) build.Skipped.push_back(why);
        if (!part || part->empty()) continue;
        // Bank $81 lands at $8000 and bank $FF at $3F8000. The read above is limited to one bank's
        // size, so a longer part file cannot spill into the next bank.
        std::copy(part->begin(), part->end(), rom.begin() + static_cast<std::ptrdiff_t>(i) * kBankPartSize);
        ++build.PartsRead;
    }
    // An existing ROM is replaced as every ROM write is: behind the program's own assembler run
    // and only while no other program is writing it.
    std::error_code ec;
    const WriteStatus written =
        fs::exists(fs::symlink_status(build.RomPath, ec))
            ? RebuildRomFile(build.RomPath,
                             [&rom](std::span<const uint8_t>, std::vector<uint8_t>& next) {
                                 next = rom;
                                 return WriteStatus{};
                             })
            : ReplaceOrCreateFile(build.RomPath, rom);
    build.Written = written.ok;
    build.Message = written.message;
    return build;
}

// With "8F1234" the pointer $C08000 becomes $4F9234. Digits missing from the text count as 0 and
// leave their byte unchanged; applying the same value twice restores the pointer.
uint32_t XorLevelPointer(uint32_t pointer, const std::string& decodeText) {
    const auto pair = [&](size_t at) -> uint32_t {
        return at < decodeText.size() ? HexValue(std::string_view(decodeText).substr(at, 2)) & 0xFF : 0;
    };
    return pointer ^ (pair(4) | pair(2) << 8 | pair(0) << 16);
}

LevelPointerDecode DecodeAllLevelPointers(const RoomWalkSource& source, std::span<const std::string> roomKeys,
                                          const std::string& decodeText) {
    LevelPointerDecode decode;
    RomWriteTransaction tx(source.Profile);
    std::set<int64_t> decoded;
    RoomWalkSteps steps;
    steps.RoomStep = [](const RoomWalkVisit&) { return true; };
    steps.StateStep = [&](const RoomWalkVisit& visit, size_t, const std::string&) {
        if (!visit.Loaded) return;
        const int64_t at = visit.Room->Room.StateDataOffset;
        // Keyed by the record's offset, which also makes the set's size the number of records
        // decoded.
        if (!decoded.insert(at).second) return; // shared by an earlier state
        // A copy is changed and written back whole, so the record's other fields have to survive
        // RoomStateRecordBytes unaltered.
        RoomStateRecord record = visit.Room->Room.StateData;
        record.LevelDataPointer = XorLevelPointer(record.LevelDataPointer, decodeText);
        tx.Allow(at, at + kRoomStateRecordSize);
        tx.Write(at, RoomStateRecordBytes(record));
    };
    WalkAllRooms(source, roomKeys, steps);
    // With no record to change there is nothing to commit, and the command reports success with a
    // count of 0.
    if (tx.Empty()) {
        decode.Written = true;
        return decode;
    }
    const WriteStatus written = tx.Commit();
    decode.Written = written.ok;
    decode.Message = written.message;
    if (written.ok) decode.RecordsDecoded = static_cast<int>(decoded.size());
    return decode;
}

// Sums list lengths without looking for duplicates, so a key given twice is counted twice.
int CountAllDoors(const RomReader& rom, const RomProfile& profile, std::span<const std::string> roomKeys) {
    int total = 0;
    for (const std::string& key : roomKeys)
        total += static_cast<int>(ReadRoomDoors(rom, profile, HexValue(key)).Doors.RoomDoors.size());
    return total;
}
