#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "special/special_space_guard.h"

// The ending credits: a 32 x 128 tilemap of 4bpp tiles and a script that says which tilemap
// row each successive credits line shows, with a repeat instruction for runs of equal lines.
//
// Script records are 4 bytes (Op, Arg). Op $0000-$7FFF shows the row at byte offset Arg of the
// tilemap (64 a row); $9A17 sets the repeat count to Arg; $9A0D repeats the show record at
// bank-$8C address Arg count - 1 more times; $F001-$FFFF ends the list; any other Op is an
// instruction the editor does not interpret and ends the decoding.

inline constexpr int64_t kCreditsPalettesPc = 0x669E9; // 8 rows 32 bytes apart, colours 0-3 read
inline constexpr int64_t kCreditsGraphicsPc = 0xC0304;
inline constexpr int64_t kCreditsTilemapPc = 0xBEEFF;
inline constexpr int64_t kCreditsListStartPc = 0x5F6FC; // the script's bank-$8C address
inline constexpr uint8_t kCreditsBank = 0x8C;
inline constexpr int kCreditsSheetFirstByte = 8192; // tiles 256-511 of the graphics block
inline constexpr size_t kCreditsGraphicsBytes = kCreditsSheetFirstByte + 256 * 32;
inline constexpr size_t kCreditsTilemapBytes = 8192;
inline constexpr int kCreditsColumns = 32;
inline constexpr int kCreditsRows = 128;
inline constexpr int kCreditsCells = kCreditsColumns * kCreditsRows;
inline constexpr uint8_t kCreditsBlankTile = 0x7F; // always drawn as a black cell
inline constexpr int16_t kCreditsBlankLine = 1016; // the top pixel row of tilemap row 127

inline constexpr uint16_t kCreditsSetCount = 0x9A17;
inline constexpr uint16_t kCreditsRepeat = 0x9A0D;
inline constexpr uint16_t kCreditsEndOp = 0xF6FE;
inline constexpr uint16_t kCreditsEndArg = 0x99FE;
inline constexpr int kCreditsMaxRun = 255;
// The most lines a decoding yields. The game's credits are far shorter; a script that shows more
// (a repeat count of $7FFF repeated, say) is damaged, and its decoding stops there.
inline constexpr size_t kCreditsMaxLines = 16384;

struct CreditsRecord {
    uint16_t Op = 0;
    uint16_t Arg = 0;
    bool operator==(const CreditsRecord&) const = default;
};

inline bool IsCreditsEnd(uint16_t op) {
    return op >= 0xF001;
}

// n / d rounded to the nearest integer, a half to the even neighbour (d > 0).
int RoundHalfEven(int n, int d);

// The script as read: its address and place, the records up to and including the end record,
// and the bytes a save may write without asking.
struct CreditsScript {
    uint16_t ListStart = 0; // bank-$8C address
    int64_t Pc = 0;
    std::vector<CreditsRecord> Records;
    bool HasEnd = false; // false: the bank ended before an end record
    int64_t OldBytes = 0;
};

// Reads the address word and the records, stopping after the end record or at the end of bank
// $8C. nullopt (and *error) when the address word or the list start lies outside the image.
std::optional<CreditsScript> ReadCreditsScript(const RomReader& rom, std::string* error = nullptr);

// Where a decoding stopped before the end record: the records from `Record` on were not turned
// into lines, and a save keeps them as they are.
struct CreditsStop {
    size_t Record = 0;  // index of the first record not decoded
    std::string Reason; // what the record is, for the caption
};

struct CreditsDecode {
    std::vector<int16_t> Lines;      // the lines of the records before the stop
    std::optional<CreditsStop> Stop; // nullopt: decoded up to the end record
};

// The lines (top pixel rows of the tilemap picture) the records show. Decoding ends at the end
// record, and stops at an instruction it does not interpret, at a repeat whose target is not a
// record of the list and at a record that would take the lines past kCreditsMaxLines.
CreditsDecode DecodeCreditsRecords(const std::vector<CreditsRecord>& records, uint16_t listStart);
// "record k ($8C:aaaa), <reason>": the stop as the editor names it.
std::string CreditsStopText(const CreditsStop& stop, uint16_t listStart);

// The records of the lines: runs of up to 255 equal lines become set-count, show, repeat; the
// end record last.
std::vector<CreditsRecord> EncodeCreditsLines(const std::vector<int16_t>& lines, uint16_t listStart);
// Why the records cannot hold the lines ("" when they can): a line whose 8 x row does not fit a
// signed word, or a list whose repeat addresses would cross $8000 or run past $FFFF.
std::string CreditsLinesRefusal(const std::vector<int16_t>& lines, uint16_t listStart);
std::vector<uint8_t> CreditsScriptBytes(const std::vector<CreditsRecord>& records);

// The 32 palette colours (row r colour c at 4r + c) as Windows colours, channels times 8.
// Words outside the image read as black.
std::array<uint32_t, 32> ReadCreditsPalettes(const RomReader& rom);

// What the editor loaded and keeps for its saves.
struct CreditsData {
    std::vector<uint8_t> Graphics; // the decompressed graphics block (at least the sheet's bytes)
    std::vector<uint8_t> Tilemap;  // 8192 bytes
    CreditsScript Script;
    std::vector<int16_t> Lines;
    std::vector<int16_t> StoredLines; // the lines as the ROM's script holds them
    std::optional<CreditsStop> Stop;  // where the decoding of the stored script stopped
    SpaceGuard Guard;                 // the tilemap block and the script, as measured at load
    std::string Failure;              // non-empty: the load failed, and why
};

// Reads the graphics block (a short or corrupt one is a failure with a black sheet).
std::string LoadCreditsGraphics(const RomProfile& profile, std::vector<uint8_t>& graphics);
// Reads the tilemap and the script and measures their places. A tilemap block that does not
// decompress to exactly 8192 bytes, or a script outside the image, is a failure; a script that
// decodes to no line gets the blank line, so the list is never empty.
void LoadCreditsTilemapAndScript(const RomProfile& profile, CreditsData& data);
void LoadCreditsTilemapAndScript(const RomReader& rom, CreditsData& data);

// The writes of "Save Credits Tilemap": the recompressed tilemap, then the script. The stored
// script is never shortened: lines as they were loaded write the stored records again; when the
// decoding stopped, the edited lines replace only the records before the stop, and only when
// they encode to the same number of records (the records from the stop on stay where they are,
// since repeats name absolute addresses); otherwise the script is refused (ScriptRefusal) and
// the tilemap alone is written. Refuses everything when the script would run past the end of
// bank $8C.
struct CreditsSavePlan {
    std::string Refusal;
    std::string ScriptRefusal;
    std::vector<PlannedWrite> Writes;
    std::vector<CreditsRecord> ScriptRecords; // empty when the script is not written
    std::vector<uint8_t> ScriptBytes;
};
CreditsSavePlan PlanCreditsSave(const CreditsData& data, bool exLoRom);

// Where every written script is copied: the ROM path, extension included, then "Credits.bin".
std::string CreditsCopyPath(const std::string& romPath);
// Replaces the copy file with exactly these bytes. False (and *error) when it cannot be written.
[[nodiscard]] bool WriteCreditsCopy(const std::string& romPath, const std::vector<uint8_t>& script,
                                    std::string* error);
