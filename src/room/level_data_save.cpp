#include "room/level_data_save.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <system_error>

#include "core/app_paths.h"
#include "core/data_table_paths.h"
#include "core/hex_address.h"
#include "platform/codec.h"
#include "room/entries_file.h"
#include "room/level_data.h"
#include "room/level_entries_update.h"
#include "room/room_header.h"
#include "room/state_list.h"

namespace {

constexpr const char* kCaptionGap = "       ";
constexpr const char* kUnknownSpace = "???";
constexpr const char* kWhat = "Room Level Data";

std::string SpaceText(const std::optional<int64_t>& space) {
    return space ? std::to_string(*space) : std::string(kUnknownSpace);
}

std::string CaptionHead(const WindowServicesState& windows) {
    return windows.LevelEditorTitle + windows.RoomSizeText + kCaptionGap;
}

int16_t RaisedGrace(int16_t ticks) {
    const int raised = int{ticks} + kSaveGraceAfterRefusal;
    return static_cast<int16_t>(std::min(raised, int{std::numeric_limits<int16_t>::max()}));
}

// The old block's length at pcOffset, end mark included; 0 when it does not decompress.
int32_t OldBlockSize(const RomReader& rom, int64_t pcOffset) {
    if (!rom.InRange(pcOffset)) return 0;
    const CompressionSession session(rom);
    CompressionSizes probeSizes;
    return GetCompressedSize(session, rom.RomBase() + pcOffset, probeSizes);
}

[[nodiscard]] LevelDataSaveResult Failure(LevelDataSaveResult result, const LevelDataSaveContext& context,
                                          std::string why) {
    result.Status = SaveStatus::Failed;
    result.Report = SaveFailureReport(context.Windows.LevelEditorTitle, context.Windows.RoomSizeText,
                                      context.RoomKeyText, context.StateItemText, kWhat, why);
    result.Message = std::move(why);
    return result;
}

} // namespace

std::filesystem::path RoomSaveStagingPath(const RomProfile& profile) {
    return FilesPath("Temp/" + RomBaseNameOf(profile.RomPath) + kRoomSaveStagingSuffix);
}

std::filesystem::path MeasureStagingPath() {
    return FilesPath(kMeasureStagingFile);
}

std::vector<uint8_t> LevelDataImage(const LevelData& level) {
    std::vector<uint8_t> image = EncodeLevelData(level);
    if (level.HasLayer2() && level.Layer2TailByte) image.push_back(0x00);
    return image;
}

namespace {

// The old block at pcOffset read for a room of roomCells cells; no data when it does not
// decompress.
LevelDataDecode OldBlock(const RomReader& rom, int64_t pcOffset, size_t roomCells) {
    if (!rom.InRange(pcOffset)) return {};
    return DecodeLevelData(DecompressToVector(rom.Image(), static_cast<size_t>(pcOffset)), roomCells);
}

// The cells the old block holds: those read, and as many more as the bytes left unread after
// them could hold (a cell takes at least 3 bytes).
size_t HeldCells(const LevelDataDecode& old) {
    return old.Data ? old.Data->TileCount() + old.UnreadBytes / 3 : 0;
}

std::string LowerFirst(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// The cells of an image of the arrays: half its size word.
size_t ImageCells(std::span<const uint8_t> image) {
    return image.size() < 2 ? 0 : static_cast<size_t>(image[0] | image[1] << 8) / 2;
}

// What the image writes, for the question: its cells and whether it carries layer 2.
std::string ImageText(std::span<const uint8_t> image) {
    const size_t cells = ImageCells(image);
    const bool layer2 = image.size() >= 2 + 5 * cells && cells > 0;
    return "this room's " + std::to_string(cells) + " cells (" + std::to_string(cells / kTilesPerScreen) +
           " screens" + (layer2 ? ", layer 2 included)" : ")");
}

// The level-data blocks the states of the listed rooms point at (PC offsets, one per state, in
// ascending order); none when the rooms are not known.
std::vector<int64_t> NamedLevelBlocks(const LevelDataSaveContext& context) {
    if (!context.StateCodes || context.RoomKeys.empty()) return {};
    std::vector<int64_t> rooms;
    rooms.reserve(context.RoomKeys.size());
    for (const std::string& key : context.RoomKeys)
        rooms.push_back(HexValue(key));
    const LevelDataPointerScan scan =
        ReadLevelDataPointers(context.Rom, rooms, *context.StateCodes, UsesCompactRoomHeader(context.Profile),
                              UsesVariantStateLayout(context.Profile));
    std::vector<int64_t> blocks;
    blocks.reserve(scan.Offsets.size());
    for (const std::string& digits : scan.Offsets)
        blocks.push_back(HexValue(digits));
    return blocks;
}

// How many states point at the level block at pc.
int StatesNamingLevelBlock(const LevelDataSaveContext& context, int64_t pc) {
    const std::vector<int64_t> blocks = NamedLevelBlocks(context);
    return static_cast<int>(std::count(blocks.begin(), blocks.end(), pc));
}

// The first block a state points at inside (pc, end): the bytes from there are that state's.
std::optional<int64_t> FirstNamedBlockInside(const LevelDataSaveContext& context, int64_t pc, int64_t end) {
    const std::vector<int64_t> blocks = NamedLevelBlocks(context);
    const auto next = std::upper_bound(blocks.begin(), blocks.end(), pc);
    if (next == blocks.end() || *next >= end) return std::nullopt;
    return *next;
}

// The listed room (its key) one of whose states' level data begins at pc; empty when none does.
std::string RoomWithLevelBlockAt(const LevelDataSaveContext& context, int64_t pc) {
    if (!context.StateCodes) return {};
    for (const std::string& key : context.RoomKeys) {
        const int64_t room = HexValue(key);
        const LevelDataPointerScan scan = ReadLevelDataPointers(
            context.Rom, std::span<const int64_t>(&room, 1), *context.StateCodes,
            UsesCompactRoomHeader(context.Profile), UsesVariantStateLayout(context.Profile));
        for (const std::string& digits : scan.Offsets)
            if (HexValue(digits) == pc) return key;
    }
    return {};
}

// Alert 1's first line for a block that grows from `old` to `n` bytes with no space listed: why
// the space is unknown (level_entries.txt missing, by its full paths, or without the block's
// line), and that no listed room's level data begins in the bytes it would take.
std::string UnknownSpaceText(const LevelDataSaveContext& context, const EntryLookup& entry, int64_t pcOffset,
                             int32_t old, int32_t n) {
    std::error_code ec;
    const bool tableThere = std::filesystem::is_regular_file(context.LevelEntriesPath, ec);
    const TableFolderPaths folders = DataTableFolders(RomBaseNameOf(context.Profile.RomPath));
    const std::string block = "$" + HexPad(pcOffset, 6);
    const std::string why =
        !tableThere ? "level_entries.txt is missing (looked for as " + folders.Custom +
                          "level_entries.txt and " + folders.Default + "level_entries.txt)"
        : entry.Listed
            ? "level_entries.txt (" + context.LevelEntriesPath.generic_string() + ") gives no block after " +
                  block
            : "level_entries.txt (" + context.LevelEntriesPath.generic_string() + ") does not list " + block;
    return "Room's tilemap at " + block + " grows from " + std::to_string(old) + " to " + std::to_string(n) +
           " bytes, and the space it has is unknown: " + why +
           ". No listed room's level data begins in the " + std::to_string(n - old) +
           " bytes past its end, but other data may.";
}

} // namespace

LevelDataSaveResult SaveRoomLevelData(int64_t pcOffset, std::span<const uint8_t> image,
                                      LevelDataSaveContext& context, RomWriteTransaction& tx) {
    LevelDataSaveState& state = context.State;
    LevelDataSaveResult result;

    std::vector<uint8_t> compressed;
    int32_t n = 0;
    RecompressData(image, compressed, n, state.Sizes);
    result.CompressedSize = n;
    state.OldCompressedSize = OldBlockSize(context.Rom, pcOffset);
    result.OldCompressedSize = state.OldCompressedSize;
    const EntryLookup entry = LookUpEntryFile(context.LevelEntriesPath, pcOffset);
    result.Space = entry.Space;

    if (n == 0) {
        return Failure(std::move(result), context,
                       image.empty() || image.size() > kCodecMaxSize
                           ? "The level data of " + std::to_string(image.size()) +
                                 " bytes cannot be compressed"
                           : std::string("Compression Failed"));
    }

    const int32_t old = state.OldCompressedSize;
    // A block grows only into bytes no room claims: where a state's pointer names a place inside
    // the grown block, its space ends there, as the next line of a whole table would say.
    std::optional<int64_t> claimedAt;
    if (n > old) {
        if (const auto claimed = FirstNamedBlockInside(context, pcOffset, pcOffset + n)) {
            result.Space = std::min(result.Space.value_or(*claimed - pcOffset), *claimed - pcOffset);
            claimedAt = claimed;
        }
    }
    // A block the load had to mend (its size word, the room's size or the pointer did not fit
    // what the block holds) is overwritten only when the user says so, edited or not: it may be
    // other data a damaged pointer leads to, or hold cells the room does not show.
    if (context.MendedBlock == pcOffset) {
        const std::string range =
            "$" + HexPad(pcOffset, 6) + "-$" + HexPad(pcOffset + std::max(old, 1) - 1, 6);
        const size_t imageCells = ImageCells(image);
        const bool shared = entry.Listed && StatesNamingLevelBlock(context, pcOffset) > 1;
        const LevelDataDecode held = OldBlock(context.Rom, pcOffset, imageCells);
        const size_t heldCells = HeldCells(held);
        const std::string why =
            !entry.Listed ? "level_entries.txt does not list it: it may be other data"
            : shared      ? "another state's level-data pointer names it: it may be that state's level data"
            : heldCells > imageCells
                ? "it holds " + std::to_string(heldCells) + " cells, more than this room's " +
                      std::to_string(imageCells) + ": the cells past the room would be lost"
            : !held.Message.empty() ? LowerFirst(held.Message)
            : held.Data             ? "it holds " + std::to_string(heldCells) + " cells, not this room's " +
                              std::to_string(imageCells)
                        : std::string("it does not decompress as it did");
        result.Asked = true;
        const int answer = context.Alerts.AskQuestion(
            kMendedLevelBlockQuestion, " Level Data Mended",
            "The level data at " + range + " did not fit this room when it was read and was mended: " + why +
                ".",
            "Overwrite " + range + " with " + ImageText(image) + "?");
        if (answer != kAlertYes) {
            result.Cancelled = answer == kAlertCancel;
            state.SkipSpaceCheck = false;
            result.Status = SaveStatus::Refused;
            result.Message = "The level data at " + range + " was mended when it was read (" + why +
                             "); it was not overwritten.";
            result.Report.LevelEditorCaption =
                CaptionHead(context.Windows) + "Room Level Data Not Saved.   Mended Block " + range;
            result.Report.TaskLogLines.push_back(
                SavedStateLogHead(context.RoomKeyText, context.StateItemText) +
                ": Room Level Data Not Saved - " + result.Message);
            return result;
        }
    }
    // A listed space ends where the next block begins: a block larger than it is never written,
    // whatever the grace, the mover or an answer would allow, since it would overwrite that block.
    if (result.Space && *result.Space < n) {
        const std::string room = SpaceText(result.Space);
        state.SkipSpaceCheck = false;
        result.Status = SaveStatus::Refused;
        // The room whose level data stops the block is named: the table may not list it.
        const std::string claimant = claimedAt && *claimedAt - pcOffset == *result.Space
                                         ? RoomWithLevelBlockAt(context, *claimedAt)
                                         : "";
        result.Message =
            "The level data compresses to " + std::to_string(n) + " bytes, more than the " + room +
            " bytes of its block at $" + HexPad(pcOffset, 6) + "; it would overwrite the next block" +
            (claimant.empty() ? std::string()
                              : ", the level data of room " + claimant + " at $" + HexPad(*claimedAt, 6)) +
            ". Move it to free space first.";
        result.Report.LevelEditorCaption =
            CaptionHead(context.Windows) +
            "Room Level Data Not Saved.   Compressed Size: " + std::to_string(n) + " / " + room +
            "   Old Size: " + std::to_string(old) + " / " + room;
        result.Report.TaskLogLines.push_back(SavedStateLogHead(context.RoomKeyText, context.StateItemText) +
                                             ": Room Level Data Not Saved - " + result.Message);
        return result;
    }
    if (!state.SkipSpaceCheck) {
        // With a listed space the block must fit it; without one, all that is known is that the
        // old block ended where it did, so any growth may run into the next block.
        const bool tooLarge = !result.Space && n > old;
        if (tooLarge && context.SaveGraceTicks < kSaveGraceAskBelow) {
            result.Asked = true;
            AlertDetails details;
            details.UnknownSpace = UnknownSpaceText(context, entry, pcOffset, old, n);
            if (context.Alerts.ShowAlert(kLevelDataTooLargeAlert, AlertMode::MayBeSuppressed, details) !=
                kAlertOK) {
                const std::string room = SpaceText(result.Space);
                result.Status = SaveStatus::Refused;
                result.Report.LevelEditorCaption =
                    CaptionHead(context.Windows) +
                    "Room Level Data Not Saved.   Compressed Size: " + std::to_string(n) + " / " + room +
                    "   Old Size: " + std::to_string(old) + " / " + room;
                context.SaveGraceTicks = RaisedGrace(context.SaveGraceTicks);
                return result;
            }
        }
        context.SaveGraceTicks = kSaveGraceAfterSave;
        result.Report.TaskLogLines.push_back("Saved " +
                                             SavedStateLogHead(context.RoomKeyText, context.StateItemText) +
                                             ": " + std::to_string(n) + " / " + SpaceText(result.Space));
        result.Report.LevelEditorCaption =
            CaptionHead(context.Windows) + "Room Level Data Compressed Size: " + std::to_string(n) +
            (result.Space && *result.Space >= 1 ? " / " + std::to_string(*result.Space)
                                                : " / ??? (Unknown Size Available - Invalid Level Entry)");
    }
    state.SkipSpaceCheck = false;

    // Pad over the rest of the old block, but only where it is known to be this block's: never
    // past the listed space, and not after the pointer moved the block elsewhere.
    const bool samePlace = context.OldLevelDataOffset == 0 || context.OldLevelDataOffset == pcOffset;
    int64_t padTo = samePlace ? int64_t{old} : 0;
    if (result.Space) padTo = std::min(padTo, *result.Space);
    if (padTo > n) compressed.resize(static_cast<size_t>(padTo), kLevelDataPadByte);

    const auto length = static_cast<int64_t>(compressed.size());
    if (!context.Rom.InRange(pcOffset, length)) {
        return Failure(std::move(result), context,
                       "The block of " + std::to_string(length) + " bytes at $" + HexPad(pcOffset, 6) +
                           " would run off the ROM");
    }
    // The block owns its listed space, or without one the old block's bytes; an unlisted block
    // grows past them only where the question above was answered (or skipped by the grace or the
    // mover).
    const int64_t owned = result.Space ? *result.Space : int64_t{old};
    tx.Allow(pcOffset, pcOffset + std::max<int64_t>(owned, n));
    if (!context.Unedited) tx.Write(pcOffset, compressed);
    result.StagedLength = length;
    result.Status = SaveStatus::Written;
    return result;
}

std::string MeasureRoomLevelData(uint32_t levelDataPointer, const LevelData& level, const RomProfile& profile,
                                 const std::filesystem::path& levelEntriesPath, LevelDataSaveState& state,
                                 bool openingRoom, bool& tooLarge) {
    const int64_t x = SnesLongToPc(levelDataPointer, IsExLoRom(profile));
    const std::vector<uint8_t> image = LevelDataImage(level);
    (void)WriteStagingFile(MeasureStagingPath(), image); // a scratch copy only; the measure needs none
    std::vector<uint8_t> compressed;
    int32_t n = 0;
    RecompressData(image, compressed, n, state.Sizes);
    if (n == 0) return "";

    if (openingRoom || !state.LevelSpaceLookupValid) {
        const EntryLookup lookup = LookUpEntryFile(levelEntriesPath, x);
        state.MeasuredNextEntry = lookup.Listed ? lookup.NextEntryText : std::string();
        state.LevelSpaceLookupValid = true;
    }
    // A comment line or no line after the block's line reads as 0, an unknown space.
    const uint32_t next = HexValue(state.MeasuredNextEntry);
    const int64_t space = next == 0 ? 0 : int64_t{next} - x;
    if (space < 1) {
        tooLarge = true;
        return std::to_string(n) + " / ???";
    }
    if (space < n) tooLarge = true;
    return std::to_string(n) + " / " + std::to_string(space);
}
