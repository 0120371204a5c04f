#include "tools/vantorel_tools.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "room/state_list.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kEntryColumns = 6;
constexpr uint8_t kFreeByte = 0xFF;

bool WriteLines(const fs::path& path, const std::vector<std::string>& lines, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines)
        out << line << "\r\n";
    out.close();
    if (!out) {
        *error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace

bool IsVantorelRom(const RomProfile& profile) {
    return UsesVariantStateLayout(profile);
}

uint32_t StepLevelPointerUp(uint32_t pointer) {
    uint32_t low = pointer & 0xFF;
    uint32_t high = (pointer >> 8) & 0xFF;
    uint32_t bank = (pointer >> 16) & 0xFF;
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
    std::ifstream in(entriesPath, std::ios::binary);
    if (!in) {
        shift.Message = "cannot read " + entriesPath.string();
        return shift;
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string head = line.substr(0, kEntryColumns);
        head.resize(kEntryColumns, ' ');
        const int64_t value = HexValue(head);
        if (value >= threshold) head = HexPad(std::max<int64_t>(0, value + delta), kEntryColumns);
        lines.push_back(head);
    }
    in.close();
    const fs::path fresh = entriesPath.string() + "_New";
    const fs::path backup = entriesPath.string() + "_Backup";
    DeleteFileIfAny(fresh);
    if (!WriteLines(fresh, lines, &shift.Message)) return shift;
    std::error_code error;
    fs::copy_file(entriesPath, backup, fs::copy_options::overwrite_existing, error);
    if (!error) fs::copy_file(fresh, entriesPath, fs::copy_options::overwrite_existing, error);
    fs::remove(fresh);
    if (error) {
        shift.Message = error.message();
        return shift;
    }
    shift.Written = true;
    return shift;
}

LevelDataShift ShiftLevelData(const RoomWalkSource& source, std::span<const std::string> roomKeys,
                              int64_t threshold) {
    LevelDataShift shift;
    const RomReader& rom = source.Rom;
    const int64_t imageSize = static_cast<int64_t>(rom.ImageSize());
    if (threshold < 0 || threshold >= imageSize) {
        shift.Message = "the open state's level data lies outside the image";
        return shift;
    }
    const int64_t moved = 4 * ((imageSize - threshold) / 4) - kLevelDataShift;
    if (moved < 0) {
        shift.Message = "less than 256 bytes follow the open state's level data";
        return shift;
    }
    // What the move pushes off the end must be free.
    const std::span<const uint8_t> image = rom.Image();
    const auto lost = image.subspan(static_cast<size_t>(threshold + moved), kLevelDataShift);
    if (!std::all_of(lost.begin(), lost.end(), [](uint8_t b) { return b == kFreeByte; })) {
        shift.Message = "the 256 bytes at $" + HexPad(threshold + moved, 6) +
                        " that the move would overwrite are not free ($FF)";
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
        if (!stepped.insert(room.StateDataOffset).second) return; // shared by an earlier state
        tx.Allow(room.StateDataOffset, room.StateDataOffset + 3);
        tx.WriteLong(room.StateDataOffset, StepLevelPointerUp(pointer));
    };
    WalkAllRooms(source, roomKeys, steps);

    tx.Allow(threshold, threshold + kLevelDataShift + moved);
    tx.Write(threshold, std::vector<uint8_t>(kLevelDataShift, kFreeByte));
    tx.Write(threshold + kLevelDataShift,
             image.subspan(static_cast<size_t>(threshold), static_cast<size_t>(moved)));
    const WriteStatus written = tx.Commit();
    shift.Written = written.ok;
    shift.Message = written.message;
    if (written.ok) shift.PointersMoved = static_cast<int>(stepped.size());
    return shift;
}
