/*
 * Turns the texts of the room, state and condition lists into what the main window shows, and
 * loads the tileset picked for a room. The text functions keep nothing between calls and work from
 * their arguments. LoadChosenTileset runs in a fixed order: open the ROM, find the CRE offsets,
 * load the tileset into the level view, then redraw the tile table from the loaded image. The CRE
 * offsets live in RoomChoiceState and outlast a call, so a choice whose CRE pointers cannot be
 * read is loaded with the offsets of an earlier one.
 */
#include "document/room_choice.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/compression.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "render/cre_offsets.h"

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr uint32_t kFirstBankA2RoomIndex = 0x80;
constexpr const char* kEnemyBankA1 = "$A1";
constexpr const char* kEnemyBankA2 = "$A2";
constexpr size_t kStateCodeDigits = 4;

// The result is a view into the caller's text, so it must not outlive it; a text of blanks alone
// gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

struct ConditionRow {
    std::string_view Code;
    ConditionPanelView View;
};

// In the order the codes are compared; any other code shows the custom frame.
const std::array<ConditionRow, 14>& ConditionRows() {
    using A = ConditionAddress;
    // The views hold std::string members, so the table is built once, at the first call, and
    // callers get a reference to it.
    static const std::array<ConditionRow, 14> rows = {{
        {"E5E6", {kStandardStateFrame, "", "", "", "", A::Unchanged}},
        {"E5EB", {kDoorFrame, "", "", "", "", A::Unchanged}},
        {"E5FF", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"E612", {kEventBossFrame, "Event State ", "Event", "", "", A::Unchanged}},
        {"E629", {kEventBossFrame, "Boss State ", "Boss", "", "", A::Unchanged}},
        {"E640", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"E652", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"E669", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"E678", {kItemStateFrame, "", "", "", "", A::Unchanged}},
        {"FFB0", {kStandardStateFrame, "", "", "", "", A::Unchanged}},
        {"FF77", {kRamCompareFrame, "", "", "Door", "=", A::Fixed078D}},
        {"FF85", {kRamCompareFrame, "", "", "Event", "BIT", A::FixedD820}},
        {"FF94", {kRamCompareFrame, "", "", "Value", "BIT", A::AddressBox}},
        {"FFA2", {kRamCompareFrame, "", "", "Value", ">=", A::AddressBox}},
    }};
    return rows;
}

} // namespace

RoomNameCaption RoomNameCaptionFor(std::string_view name, std::string_view roomKey) {
    // The cut comes before the trim: a leading blank uses up one of the 28 characters, leaving at
    // most 27 of the name.
    const std::string_view shown = Trimmed(name.substr(0, std::min(name.size(), kRoomNameShownLength)));
    if (shown.empty()) return {" (No Room Name For $" + std::string(roomKey) + ")", false};
    return {" " + std::string(shown), true};
}

std::optional<StateChoice> StateChoiceOfItem(int64_t room, std::string_view item) {
    if (item.size() < kStateCodeDigits) return std::nullopt;
    // For "E612 2" the last blank is at 4, so the code is "E612" and the occurrence 2. An item
    // ending in a blank has no number and is refused.
    const size_t blank = item.find_last_of(' ');
    if (blank == std::string_view::npos || blank + 1 >= item.size()) return std::nullopt;
    const std::string_view digits = item.substr(blank + 1);
    int occurrence = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), occurrence);
    // The whole tail must be a number: "2x" stops early, a word fails at once, a number too large
    // for int reports an error, and 0 is refused because occurrences count from 1.
    if (error != std::errc() || end != digits.data() + digits.size() || occurrence < 1) return std::nullopt;
    return StateChoice{
        .Room = room, .StateCode = std::string(item.substr(0, kStateCodeDigits)), .Occurrence = occurrence};
}

std::string EnemyBankLabelFor(std::string_view roomIndexText, uint8_t romFlagBits) {
    const bool bankA2 = HexValue(roomIndexText) >= kFirstBankA2RoomIndex && romFlagBits != 0;
    return bankA2 ? kEnemyBankA2 : kEnemyBankA1;
}

ConditionPanelView ConditionPanelFor(std::string_view item) {
    // "$E612" is compared as "E612". The comparison is by exact characters, so a code in
    // lower-case letters gets the custom frame.
    const std::string_view code =
        item.size() >= kStateCodeDigits ? item.substr(item.size() - kStateCodeDigits) : item;
    for (const ConditionRow& row : ConditionRows()) {
        if (row.Code == code) return row.View;
    }
    return {};
}

TilesetChoiceOutcome LoadChosenTileset(const RomProfile& profile, const TilesetChoice& choice,
                                       RoomChoiceState& choices, LevelViewState& view,
                                       Mode7UndoRing& mode7Undo, TileTablePictures& pictures) {
    TilesetChoiceOutcome outcome;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) {
        outcome.Problems.push_back("Tileset not loaded: " + error);
        return outcome;
    }
    // Failing to find the offsets does not end the load; it goes on with the pair already in
    // `choices`.
    if (const std::optional<CreOffsets> cre = FindCreOffsets(*rom, profile.RomFlagBits, choice.CreSet)) {
        choices.CRETableOffset = cre->CRETableOffset;
        choices.CREGraphicsOffset = cre->CREGraphicsOffset;
        outcome.CreOffsetsRead = true;
    } else {
        outcome.Problems.push_back("CRE pointers lie outside the ROM; the CRE graphics in use are kept");
    }

    TilesetLoadRequest request;
    // No choice (-1) counts as item 0. Item 5 asks for tileset 6, which the problem text below
    // counts from 0 again.
    request.Tileset = std::max(choice.TilesetIndex, 0) + 1;
    request.CRETableOffset = choices.CRETableOffset;
    request.CREGraphicsOffset = choices.CREGraphicsOffset;
    request.LightBulbMode = choice.LightBulbMode;
    request.ShiftHeld = choice.ShiftHeld;
    const CompressionSession session(*rom);
    outcome.Load = LoadTileset(session, profile, request, view.Tileset, view.TilesetImage, mode7Undo);
    // Copied before the result is tested, so the loader's notes reach the log even when the load
    // fails.
    for (const std::string& problem : outcome.Load.Problems)
        outcome.Problems.push_back(problem);
    if (!outcome.Load.Loaded) {
        outcome.Problems.push_back("Tileset $" + HexPad(request.Tileset - 1, 2) +
                                   " is not in the tileset table");
        return outcome;
    }
    request.ShiftHeld = false; // a reload at another brightness never runs the Mode 7 edit hook
    // Stored only after a successful load, so a failed choice leaves the last good request for
    // later reloads.
    view.LastTilesetRequest = request;
    ShowTilesetImage(view.TilesetImage, pictures, choice.AreaIndex, profile.RomVariantByte,
                     choice.TableTileSize);
    return outcome;
}
