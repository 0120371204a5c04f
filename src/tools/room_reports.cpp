#include "tools/room_reports.h"

#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/outside_programs.h"
#include "core/rom_access.h"
#include "room/plm_list.h"

namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kFailedRoomText = "Corrupted Room MDB or Unknown Event State";
constexpr int kStateLineTabs = 18;

std::string Hex(uint32_t value, int width) {
    return "$" + HexPad(value, width);
}

std::string ColumnHeaderLine() {
    return "Room\tIndex\tArea\tMap X/Y\t\tDimensions\tVScroll\t\tGFXFlag\tDoors\tState\tLevelData\tGFXSet\t"
           "Music\t\tFX1 \tEnemySet\tEnemyGFX\tBGScroll\tScrolls\tUnused\tMain\tPLMs\tBGData\tInitiation";
}

std::string RoomLine(const std::string& key, const RoomHeaderRecord& h) {
    return "$" + key + "\t" + Hex(h.Index, 2) + "\t\t" + Hex(h.Area, 2) + "\t\t" + Hex(h.MapX, 2) + " " +
           Hex(h.MapY, 2) + "\t\t" + Hex(h.Width, 2) + " " + Hex(h.Height, 2) + "\t\t" +
           Hex(h.UpScroller, 2) + " " + Hex(h.DownScroller, 2) + "\t\t" + Hex(h.SpecialGfx, 2) + "\t\t" +
           Hex(h.DoorListPointer, 4);
}

// The level-data pointer is shown bank byte first, then the high and the low byte.
std::string StatePart(const std::string& item, const RoomStateRecord& s) {
    return "\t$" + item.substr(0, 5) + "\t" + Hex(s.LevelDataPointer & 0xFFFFFF, 6) + "\t\t" +
           Hex(s.Tileset, 2) + "\t\t" + Hex(s.MusicTrack, 2) + " " + Hex(s.MusicControl, 2) + "\t\t" +
           Hex(s.FX1Pointer, 4) + "\t" + Hex(s.EnemyPopulationPointer, 4) + "\t\t" +
           Hex(s.EnemyGFXPointer, 4) + "\t\t" + Hex(s.Layer2Scroll, 4) + "\t\t" + Hex(s.ScrollPointer, 4) +
           "\t" + Hex(s.SpecialWord, 4) + "\t" + Hex(s.MainAsmPointer, 4) + "\t" + Hex(s.PLMPointer, 4) +
           "\t" + Hex(s.BGDataPointer, 4) + "\t" + Hex(s.SetupAsmPointer, 4);
}

std::string KindWord(PlmIndexKind kind) {
    return kind == PlmIndexKind::Door ? "Door" : "Item";
}

// The state item in a field of 20 characters, padded with blanks or cut.
std::string Field20(const std::string& item) {
    std::string field = item.substr(0, 20);
    field.resize(20, ' ');
    return field;
}

} // namespace

std::string RoomDetailsReportText(const RoomWalkSource& source, std::span<const std::string> roomKeys) {
    std::vector<std::string> lines(1);
    RoomWalkSteps steps;
    steps.RoomStep = [&](const RoomWalkVisit& visit) {
        if (RoomMarkedFailed(visit)) {
            lines.back() = "$" + visit.RoomKey + "\t" + kFailedRoomText + "\n";
            lines.emplace_back();
            return false;
        }
        lines.back() = RoomLine(visit.RoomKey, visit.Room->Room.RoomHeader);
        return true;
    };
    steps.StateStep = [&](const RoomWalkVisit& visit, size_t stateIndex, const std::string& item) {
        if (visit.Loaded)
            lines.back() += StatePart(item, visit.Room->Room.StateData);
        else
            lines.back() += "\t$" + item.substr(0, 5) + "\t" + kFailedRoomText;
        lines.emplace_back(static_cast<size_t>(kStateLineTabs), '\t');
        if (stateIndex == 0) lines.emplace_back();
    };
    WalkAllRooms(source, roomKeys, steps);

    std::string text = "ROM: " + source.Profile.RomPath + kCrLf;
    text += std::string("\n") + kCrLf;
    text += ColumnHeaderLine() + kCrLf;
    text += kCrLf;
    for (const std::string& line : lines)
        text += line + kCrLf;
    return text;
}

bool IsDoorPlmId(uint16_t id, bool vantorelRom) {
    if (id == 0xBAF4) return true;
    if (id >= 0xC842 && id <= 0xC89C) return true;
    if (id >= 0xDB48 && id <= 0xDB60) return true;
    return vantorelRom && id >= 0xF000 && id <= 0xF00C;
}

bool IsItemPlmId(uint16_t id) {
    return id >= 0xEED7 && id <= 0xEFCF;
}

std::string PlmIndexShownText(const std::string& indexText) {
    return indexText.size() >= 3 ? indexText : std::string(3 - indexText.size(), '0') + indexText;
}

std::string PlmIndexHeadLine(PlmIndexKind kind, const std::string& indexText, bool found) {
    return KindWord(kind) + " Index $" + PlmIndexShownText(indexText) + (found ? " Found In:" : " Not Found");
}

PlmIndexResult SearchPlmIndexes(const RoomWalkSource& source, std::span<const std::string> roomKeys,
                                const PlmIndexSearch& search) {
    PlmIndexResult result;
    const uint32_t wanted = HexValue(search.IndexText);
    const bool vantorel = source.Profile.RomVariantByte == kVariantLayoutByte;
    RoomWalkSteps steps;
    steps.RoomStep = [](const RoomWalkVisit& visit) { return !RoomMarkedFailed(visit); };
    steps.StateStep = [&](const RoomWalkVisit& visit, size_t, const std::string& item) {
        if (!visit.Loaded) return;
        const PLMLoadResult plms = LoadRoomPLMs(source.Rom, source.Profile, visit.Room->PLMListOffset);
        const std::vector<PLMEntry>& entries = plms.List.Entries;
        for (size_t p = 0; p < entries.size(); ++p) {
            const PLMEntry& entry = entries[p];
            const uint32_t index = entry.Parameter & kPlmIndexMask;
            if (!search.ShowAll && index != wanted) continue;
            const bool match =
                search.Kind == PlmIndexKind::Door ? IsDoorPlmId(entry.Id, vantorel) : IsItemPlmId(entry.Id);
            if (!match) continue;
            result.Found = true;
            if (!search.ShowAll) {
                result.MatchLines.push_back("   Room $" + visit.RoomKey + "   " + item + "   PLM Index $" +
                                            HexPad(p, 2));
                continue;
            }
            std::string& slot = result.Slots[index];
            const std::string use =
                "Room $" + visit.RoomKey + "   " + Field20(item) + "\tPLM Index $" + HexPad(p, 2);
            if (slot.empty())
                slot = "Index $" + HexPad(index, 3) + "\t" + use;
            else
                slot += std::string(kCrLf) + "\t\t\t" + use;
        }
    };
    WalkAllRooms(source, roomKeys, steps);
    return result;
}

const char* PlmIndexReportSuffix(PlmIndexKind kind) {
    return kind == PlmIndexKind::Door ? "_Door Index.txt" : "_Item Index.txt";
}

std::string PlmIndexReportText(const std::string& romPath, PlmIndexKind kind,
                               const std::array<std::string, kPlmIndexSlots>& indexSlots) {
    std::string text = "PLM Indexes\t\t" + romPath + kCrLf + kCrLf;
    text += "Used " + KindWord(kind) + " PLM Indexes:" + kCrLf;
    for (const std::string& slot : indexSlots)
        if (!slot.empty()) text += slot + kCrLf;
    return text;
}

std::string PlmIndexSavedLogLine(const std::string& reportPath, PlmIndexKind kind) {
    // The file's own name stays whole: only the folders before it are shortened.
    const std::string_view suffix = PlmIndexReportSuffix(kind);
    const std::string_view path = reportPath;
    const bool named = path.size() >= suffix.size() && path.substr(path.size() - suffix.size()) == suffix;
    const std::string_view stem = named ? path.substr(0, path.size() - suffix.size()) : path;
    return KindWord(kind) + " PLM Indexes saved " + ShortenText(stem, kShortenShortPath) +
           std::string(named ? suffix : std::string_view{});
}

bool WriteReportFile(const std::string& path, const std::string& text, std::string* error) {
    const WriteStatus written = ReplaceOrCreateFile(path, std::string_view(text));
    if (!written.ok && error) *error = written.message;
    return written.ok;
}

std::string OpenReportInTextEditor(const std::string& path) {
    std::string error;
    if (OpenInTextEditor(path, &error)) return {};
    return "Not opened: " + (error.empty() ? path : error);
}
