#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/data_table_paths.h"
#include "core/mdb_list.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/area_names.h"
#include "room/music_lists.h"
#include "room/state_code_table.h"

// Opening a ROM, without windows: the copier-header decision, the ROM's identity read once
// for every other part, and the tables the open ROM brings. Questions go out through callbacks;
// the main window asks them and fills its lists from what comes back.

// Copier header: a file of whole 4 KiB units has none (base 1); one 512 bytes longer has a
// 512-byte header (base 513); any other length must be asked about.
inline constexpr int kRomBaseWithoutHeader = 1;
inline constexpr int kRomBaseWithHeader = 513;
inline constexpr uintmax_t kRomSizeUnit = 0x1000;
// (length mod 4096) + 1.
int HeaderBaseOfLength(uintmax_t fileLength);
bool IsKnownHeaderBase(int base);

// Fixed places of the image (PC offsets) that opening a ROM reads.
inline constexpr int64_t kRomFlagBytePc = 0x000000;
inline constexpr int64_t kRomRegionBytePc = 0x007FD9;
inline constexpr int64_t kRomVariantBytePc = 0x007FBF;
inline constexpr int64_t kCartridgeHeaderEndPc = 0x008000; // the image must reach this far
inline constexpr int64_t kRomPaletteMarkPc = 0x1C7FF7;
inline constexpr int64_t kPlmBankPc = 0x0204AC;       // operand in the PLM loading code
inline constexpr int64_t kScrollPlmBankPc = 0x020B60; // operand in the scroll-PLM code
// The scroll-data bank: the byte here, or a pointer to where the bank really is.
inline constexpr int64_t kScrollDataBankPc = 0x01687B;
inline constexpr uint8_t kScrollBankMeansBank8F = 0xB9;
inline constexpr uint8_t kScrollBankAtSecondOperand = 0x0E;
inline constexpr int64_t kScrollDataBankSecondPc = 0x016884;
inline constexpr uint8_t kScrollBankAtThirdOperand = 0x20;
inline constexpr int64_t kScrollDataBankThirdPc = 0x012006;

inline constexpr uint8_t kPalRegionFrom = 2;           // region byte 2 and up: PAL
inline constexpr uint8_t kPalRomValue = 8;             // PalRom of a PAL image
inline constexpr uint8_t kVariantRomBanks = 0xB8;      // its PLM, scroll-PLM and scroll banks
inline constexpr uint8_t kRomPaletteVariantMark = 'i'; // at $1C7FF7: tilesets carry variant palettes
inline constexpr uint8_t kGameDataBank = 0x8F;         // a bank byte the image is too short to hold

// RomFlagBits: bits 0-1 pick how CRE sets are chosen (1 per state, 2 per room: the CRE-set
// lists are on; 0 and 3 none).
inline bool CreSetListsOn(uint8_t romFlagByte) {
    const int mode = romFlagByte & kCreModeMask;
    return mode == 1 || mode == 2;
}
inline uint8_t PalRomValue(const RomProfile& profile) {
    return profile.IsPal ? kPalRomValue : 0;
}

// What opening a ROM records: the profile, and the palette mark that the profile lacks.
struct RomIdentity {
    RomProfile Profile;
    uint8_t RomPaletteMark = 0;
};

// The scroll-data bank by the game's code: $B9 means $8F, $0E and $20 point at the operand
// that holds it, any other value is the bank.
uint8_t ScrollDataBankOf(const RomReader& rom);
// Every field from the image, as read with its header base. A byte the image is too short to
// hold reads as 0 (flag, variant, palette mark) or as bank $8F (the bank bytes).
RomIdentity ReadRomIdentity(const RomReader& rom, const std::string& romPath);

// The answers the file check asks for.
struct RomOpenQuestions {
    // Alert 3 " Bad ROM Size": kAlertYes (header), kAlertNo (none) or kAlertCancel.
    std::function<int()> AskBadRomSize;
    // Alert 11 " PAL ROM": true to go on. Not asked when empty.
    std::function<bool()> AskPalRom;
};

enum class RomCheckOutcome {
    Accepted,
    Cancelled,  // Cancel in alert 3 or 11
    Unreadable, // missing, unreadable, or too short to hold the cartridge header
};

struct RomFileCheck {
    RomCheckOutcome Outcome = RomCheckOutcome::Unreadable;
    std::string Message;          // why, when Unreadable
    std::optional<RomReader> Rom; // the image read with the chosen base, when Accepted
    RomIdentity Identity;         // when Accepted
};

// Steps of the open before anything is committed: the header base (asking alert 3 when the
// length says neither), the image, the region byte (asking alert 11 for PAL), the identity.
RomFileCheck CheckRomFile(const std::filesystem::path& path, const RomOpenQuestions& questions);

// The tables an open ROM brings, each from its data-table path.
struct RomTables {
    DataTablePaths Paths;
    MdbList Rooms;
    StateCodeTable StateCodes;
    AreaNameList Areas;
    MusicLists Music;
    int LastTileset = -1; // the number of tilesets less one; -1: none
};

// Full: everything. KeepRoomLists (the quick reopen): the room list, the state codes, their two
// paths and the tileset table stay as they are; the rest is renewed from the new ROM.
enum class RomTablesScope { Full, KeepRoomLists };

// Resolves the data-table paths in the order the readers need them and reads the tables.
void LoadRomTables(const RomProfile& profile, const RomReader& rom, RomTablesScope scope, RomTables& tables);

// Problems the readers noted (mdb.txt lines, state codes), one task-log line each.
std::vector<std::string> RomTableProblems(const RomTables& tables, RomTablesScope scope);

// The tables a ROM of the game cannot be edited without: the room list (mdb.txt), the two
// entries lists, the special graphics list and the palette list. One task-log line for each
// that is missing, empty or (the room list) names no room, with the two places it is looked
// for: Files/Data/ and Files/Custom/<ROM base name>/Data/. The quick reopen keeps its room
// list, so that one is not checked then.
std::vector<std::string> MissingTableLines(const RomTables& tables, RomTablesScope scope);

// The missing tables of a full open named for the alert of a ROM in which no room opens, with
// where they are looked for; empty when none is missing.
std::string MissingTablesAlertText(const RomTables& tables);

// The tileset list items: "$00" up to the last tileset as 2 hex digits.
std::vector<std::string> TilesetListItems(int lastTileset);
// The bank labels of the "PLM Set" and "Room Scrolls" pointer boxes: "$" and the bank.
std::string BankLabel(uint8_t bank);

// The task-log lines of a finished open.
std::string OpenedRomLogLine(const std::string& romPath);         // "Opened ..."
std::string OpenedPreviousRomLogLine(const std::string& romPath); // "Opened previous ROM ..."
std::string NoRoomLoadsLogLine(const std::string& romPath);
std::string UnreadableRomLogLine(const std::string& romPath, const std::string& message);
