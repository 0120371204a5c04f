/*
 * Decides whether a file can be opened as a ROM, reads what identifies it, loads the tables that
 * go with it and words what is missing. CheckRomFile works out the header base, asks the caller's
 * questions where needed, and hands back the open reader together with the identity from
 * ReadRomIdentity. LoadRomTables fills a RomTables in place from a profile and a reader.
 * MissingTableLines and RomTableProblems look at the filled tables, so they come after it;
 * MissingTablesAlertText cuts its text out of the lines of MissingTableLines and depends on their
 * wording.
 */
#include "document/rom_opening.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/alerts.h"
#include "core/app_paths.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "platform/file_door.h"
#include "room/tileset_table.h"

namespace fs = std::filesystem;

namespace {

uint8_t ByteOr(const RomReader& rom, int64_t pc, uint8_t fallback) {
    // Byte has no value past the image's end; the fallback spares the callers an error path for
    // short ROMs.
    const std::optional<uint8_t> value = rom.Byte(pc);
    return value ? *value : fallback;
}

RomFileCheck Unreadable(std::string message) {
    RomFileCheck check;
    check.Outcome = RomCheckOutcome::Unreadable;
    check.Message = std::move(message);
    return check;
}

RomFileCheck Cancelled() {
    RomFileCheck check;
    check.Outcome = RomCheckOutcome::Cancelled;
    return check;
}

// Whether a table file holds anything but white space; why it cannot be read (a folder, a pipe)
// in *why.
// How a table's usable lines look, for telling a table that only holds notes from one with entries.
enum class TableLines {
    RoomKeys,    // mdb.txt: its reader says (MdbList::Keys)
    BlockStarts, // a line beginning with six hex digits
    QuotedNames, // an entry's name in apostrophes, then its fields
};

bool HasUsableLine(std::string_view text, TableLines form) {
    // The room list's reader has judged its lines already, and MissingTableLines takes that
    // verdict from Listed.
    if (form == TableLines::RoomKeys) return true;
    if (form == TableLines::QuotedNames) {
        // The search runs over the whole text, not line by line: a pair of apostrophes is enough.
        const size_t open = text.find('\'');
        return open != std::string_view::npos && text.find('\'', open + 1) != std::string_view::npos;
    }
    constexpr size_t kStartDigits = 6;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may have no newline. npos + 1 would wrap to 0, remove nothing and keep the
        // loop running forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The length is tested first because begin() + 6 would pass the end of a shorter line. The
        // cast is needed since isxdigit is undefined for negative char values.
        if (line.size() >= kStartDigits && std::all_of(line.begin(), line.begin() + kStartDigits, [](char c) {
                return std::isxdigit(static_cast<unsigned char>(c)) != 0;
            }))
            return true;
    }
    return false;
}

// What the table at `path` holds: nullopt when it cannot be read (the reason in *why, empty when
// nothing is there) or holds only blanks; else whether it has a usable line.
std::optional<bool> TableHasUsableLine(const std::string& path, TableLines form, std::string* why) {
    const std::optional<std::string> text = ReadTextThroughDoor(path, FileOwner::User, why);
    // Text of nothing but blanks is put with the tables that cannot be read, not with those that
    // lack a usable line.
    if (!text ||
        std::ranges::none_of(*text, [](char c) { return !std::isspace(static_cast<unsigned char>(c)); }))
        return std::nullopt;
    return HasUsableLine(*text, form);
}

std::string ShortRomPath(const std::string& romPath) {
    return ShortenText(romPath, kShortenLongPath);
}

} // namespace

int HeaderBaseOfLength(uintmax_t fileLength) {
    // RomBase counts from 1: a length that is a multiple of the unit gives 1, no header, and 512
    // bytes more give 513. Other remainders give a base that IsKnownHeaderBase rejects.
    return static_cast<int>(fileLength % kRomSizeUnit) + 1;
}

bool IsKnownHeaderBase(int base) {
    return base == kRomBaseWithoutHeader || base == kRomBaseWithHeader;
}

uint8_t ScrollDataBankOf(const RomReader& rom) {
    const uint8_t operand = ByteOr(rom, kScrollDataBankPc, kGameDataBank);
    // The byte is either the bank itself or one of three marks. One mark stands for kGameDataBank;
    // the other two send the search to a second or third place, and kGameDataBank is the result if
    // that place lies past the image's end.
    switch (operand) {
    case kScrollBankMeansBank8F:
        return kGameDataBank;
    case kScrollBankAtSecondOperand:
        return ByteOr(rom, kScrollDataBankSecondPc, kGameDataBank);
    case kScrollBankAtThirdOperand:
        return ByteOr(rom, kScrollDataBankThirdPc, kGameDataBank);
    default:
        return operand;
    }
}

RomIdentity ReadRomIdentity(const RomReader& rom, const std::string& romPath) {
    RomIdentity identity;
    // A reference into the result, so the assignments below fill identity itself.
    RomProfile& profile = identity.Profile;
    profile.RomPath = romPath;
    // Taken from the reader, not worked out from the length again, so a base the user chose for an
    // odd length is kept.
    profile.RomBase = rom.RomBase();
    profile.IsPal = ByteOr(rom, kRomRegionBytePc, 0) >= kPalRegionFrom;
    profile.RomFlagBits = ByteOr(rom, kRomFlagBytePc, 0);
    profile.RomVariantByte = ByteOr(rom, kRomVariantBytePc, 0);
    identity.RomPaletteMark = ByteOr(rom, kRomPaletteMarkPc, 0);
    // This layout has fixed banks: the bytes that supply them for other ROMs are not consulted.
    if (profile.RomVariantByte == kVariantLayoutByte) {
        profile.PlmBank = kVariantRomBanks;
        profile.ScrollPlmBank = kVariantRomBanks;
        profile.ScrollBank = kVariantRomBanks;
    } else {
        profile.PlmBank = ByteOr(rom, kPlmBankPc, kGameDataBank);
        profile.ScrollPlmBank = ByteOr(rom, kScrollPlmBankPc, kGameDataBank);
        profile.ScrollBank = ScrollDataBankOf(rom);
    }
    return identity;
}

RomFileCheck CheckRomFile(const fs::path& path, const RomOpenQuestions& questions) {
    // With an error_code, file_size reports a missing file through it instead of throwing.
    std::error_code error;
    const uintmax_t length = fs::file_size(path, error);
    if (error) return Unreadable("the file cannot be read");

    int base = HeaderBaseOfLength(length);
    if (!IsKnownHeaderBase(base)) {
        // The base has to be settled before the reader opens, as the probe profile carries it.
        // Without a callback an odd length is cancelled, not guessed at.
        const int answer = questions.AskBadRomSize ? questions.AskBadRomSize() : kAlertCancel;
        if (answer == kAlertYes)
            base = kRomBaseWithHeader;
        else if (answer == kAlertNo)
            base = kRomBaseWithoutHeader;
        else
            return Cancelled();
    }

    // Path and base are enough to open the reader; the rest of the profile is found by reading the
    // image.
    RomProfile probe;
    probe.RomPath = path.string();
    probe.RomBase = base;
    std::optional<RomReader> rom = RomReader::Open(probe);
    if (!rom) return Unreadable("the file cannot be read");
    // Comes before the PAL question, so that the user is not asked about a file that is refused
    // anyway.
    if (!rom->InRange(0, kCartridgeHeaderEndPc))
        return Unreadable("the file is too short to hold a cartridge header");

    // The order of the tests matters: the question is put for a PAL region byte alone. A missing
    // callback accepts the ROM here, the opposite of the size question above.
    if (ByteOr(*rom, kRomRegionBytePc, 0) >= kPalRegionFrom && questions.AskPalRom && !questions.AskPalRom())
        return Cancelled();

    RomFileCheck check;
    check.Outcome = RomCheckOutcome::Accepted;
    // The identity has to be read before the next line moves the reader into the result; rom is
    // not to be read after that.
    check.Identity = ReadRomIdentity(*rom, probe.RomPath);
    check.Rom = std::move(rom);
    return check;
}

void LoadRomTables(const RomProfile& profile, const RomReader& rom, RomTablesScope scope, RomTables& tables) {
    const bool full = scope == RomTablesScope::Full;
    // Refers to the tables' own Paths, so the resolved paths stay there for MissingTableLines to
    // check and name.
    DataTablePaths& paths = tables.Paths;
    // With a narrower scope Rooms, StateCodes and LastTileset keep what the caller's tables held
    // before.
    if (full) {
        ResolveMDBPath(profile, paths);
        tables.Rooms = ReadMdbList(paths.MDBPath);
        tables.StateCodes = LoadStateCodeTable(profile, paths);
    }
    ResolveRomDataPaths(profile, paths);
    tables.Areas = LoadAreaNames(rom);
    tables.Music = LoadMusicLists(paths.MusicNamesPath);
    if (full) tables.LastTileset = ReadTilesetTable(rom, profile.RomVariantByte).LastTileset;
}

std::vector<std::string> RomTableProblems(const RomTables& tables, RomTablesScope scope) {
    // The music lists are loaded in either scope, but their problem is reported in the full one
    // alone.
    if (scope != RomTablesScope::Full) return {};
    std::vector<std::string> problems = tables.Rooms.Problems;
    problems.insert(problems.end(), tables.StateCodes.Problems.begin(), tables.StateCodes.Problems.end());
    if (!tables.Music.Problem.empty()) problems.push_back(tables.Music.Problem);
    return problems;
}

namespace {
// The two folders a data table is looked for in, as full paths.
std::string TableFolders(const DataTablePaths& paths) {
    // Worded to follow "looked for in ", which both callers put in front of it.
    const TableFolderPaths folders = DataTableFolders(paths.RomBaseName);
    return folders.Default + " and in " + folders.Custom;
}
} // namespace

std::vector<std::string> MissingTableLines(const RomTables& tables, RomTablesScope scope) {
    struct Table {
        const char* File;
        const char* What;
        // Refers into tables.Paths, so the array is valid no longer than tables is.
        const std::string& Path;
        bool Listed; // the reader found entries (only the room list says)
        TableLines Lines;
    };
    const DataTablePaths& paths = tables.Paths;
    // The room list has to stay first, since the loop knows it by its address. The others have
    // Listed set to true, which leaves the verdict on them to their text.
    const Table required[] = {
        {"mdb.txt", "the room list", paths.MDBPath, !tables.Rooms.Keys.empty(), TableLines::RoomKeys},
        {"level_entries.txt", "the level data blocks", paths.LevelEntriesPath, true, TableLines::BlockStarts},
        {"tileset_entries.txt", "the tileset blocks", paths.TilesetEntriesPath, true,
         TableLines::BlockStarts},
        {"special_gfx.txt", "the special graphics", paths.SpecialGfxPath, true, TableLines::QuotedNames},
        {"palette_entries.txt", "the palettes", paths.PaletteEntriesPath, true, TableLines::QuotedNames},
    };
    std::vector<std::string> lines;
    for (const Table& table : required) {
        const bool roomList = &table == &required[0];
        if (roomList && scope != RomTablesScope::Full) continue;
        // A room list whose reader found entries has text: it is not read again.
        if (table.Listed && roomList) continue;
        std::string why;
        // A value of true together with Listed gets no line; any other value means text without an
        // entry; no value means missing, blank or unreadable. A room list with notes but no keys
        // comes back true, and Listed being false is what gets it reported as empty.
        const std::optional<bool> usable = TableHasUsableLine(table.Path, table.Lines, &why);
        if (usable && *usable && table.Listed) continue;
        const std::string named = std::string("Missing table ") + table.File + " (" + table.What + "): ";
        // A table with text but no entry is named as empty, with its path.
        if (usable) lines.push_back(named + table.Path + " is empty: it holds no usable line");
        // A table that is there but cannot be read says why, naming the file.
        else
            lines.push_back(named + (why.empty() ? "it is looked for in " + TableFolders(paths) : why));
    }
    return lines;
}

std::string MissingTablesAlertText(const RomTables& tables) {
    std::string names;
    std::string unreadable;
    const std::string lookedFor = "): it is looked for in ";
    for (const std::string& line : MissingTableLines(tables, RomTablesScope::Full)) {
        // "Missing table <file> (<what>): ..." gives "<file> (<what>)".
        const size_t start = std::string("Missing table ").size();
        // In "Missing table mdb.txt (the room list): it is looked for in ..." start is 14 and end
        // is the closing bracket, so the cut below gives "mdb.txt (the room list)".
        const size_t end = line.find("): ");
        if (end == std::string::npos || end < start) continue;
        // Sorts by the words that MissingTableLines uses; if they change in one place alone,
        // missing tables land in the unreadable group. Lines about a table without a usable line
        // go to that group as well.
        if (line.compare(end, lookedFor.size(), lookedFor) != 0) {
            unreadable += "\n" + line.substr(end + 3); // the reason, which names the file
            continue;
        }
        names += (names.empty() ? "" : ", ") + line.substr(start, end + 1 - start);
    }
    // An empty text tells the caller that no table is missing or unreadable.
    if (names.empty() && unreadable.empty()) return {};
    if (names.empty()) return "Data tables that cannot be read:" + unreadable;
    // The folders are named once for all the missing tables, which is why the names were cut from
    // lines that repeat them.
    return "Missing data tables: " + names + ". They are looked for in " + TableFolders(tables.Paths) + "." +
           unreadable;
}

std::vector<std::string> TilesetListItems(int lastTileset) {
    std::vector<std::string> items;
    // lastTileset is the last index, not a count: 2 gives $00, $01 and $02, and a negative value
    // gives an empty list.
    for (int i = 0; i <= lastTileset; ++i)
        items.push_back("$" + HexPad(i, 2));
    return items;
}

std::string BankLabel(uint8_t bank) {
    return "$" + HexPad(bank, 2);
}

std::string OpenedRomLogLine(const std::string& romPath) {
    return "Opened " + ShortRomPath(romPath);
}

std::string OpenedPreviousRomLogLine(const std::string& romPath) {
    return "Opened previous ROM " + ShortRomPath(romPath);
}

std::string NoRoomLoadsLogLine(const std::string& romPath) {
    return "Not opened (no room loads) " + ShortRomPath(romPath);
}

std::string UnreadableRomLogLine(const std::string& romPath, const std::string& message) {
    // The message goes inside the brackets as it is, so a reason from CheckRomFile reads "Not
    // opened (the file cannot be read)" and the shortened path follows.
    return "Not opened (" + message + ") " + ShortRomPath(romPath);
}
