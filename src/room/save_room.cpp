#include "room/save_room.h"
#include "room/scroll_data.h"

#include <algorithm>
#include <tuple>

#include "core/compression.h"
#include "core/hex_address.h"
#include "core/rom_as_read_writes.h"
#include "room/enemy_population.h"
#include "room/plm_list.h"
#include "room/room_header.h"
#include "room/room_state_record.h"

namespace {

constexpr const char* kWhatLevelData = "Room Level Data";

std::string CaptionHead(const WindowServicesState& windows) {
    return windows.LevelEditorTitle + windows.RoomSizeText;
}

[[nodiscard]] SaveReport Failure(const SaveRoomContext& context, const std::string& stateItem,
                                 std::string_view what, std::string_view why) {
    return SaveFailureReport(context.Windows.LevelEditorTitle, context.Windows.RoomSizeText,
                             context.RoomKeyText, stateItem, what, why);
}

// A list's save as a part of Save Room. A state without a list (pointer 0) has nothing to
// write unless the user gave it entries, which then cannot be saved anywhere.
[[nodiscard]] SaveStatus ListPartStatus(const ListSaveResult& saved, bool hasEntries) {
    switch (saved.Status) {
    case ListSaveStatus::Saved:
    case ListSaveStatus::KeptAsRead:
        return SaveStatus::Written;
    case ListSaveStatus::NothingToWrite:
        return hasEntries ? SaveStatus::Failed : SaveStatus::Written;
    case ListSaveStatus::NeedsConfirmation:
    case ListSaveStatus::NeedsGrowthConfirmation:
        return SaveStatus::Refused;
    case ListSaveStatus::Refused:
    case ListSaveStatus::WriteFailed:
        return SaveStatus::Failed;
    }
    return SaveStatus::Failed;
}

// A list cut short is asked through `confirm`; a list that would grow over the bytes after its
// old end is asked through the alert service: a No leaves that list as it was, a Cancel sets
// `cancelled` (the whole save ends).
template <typename Stage>
[[nodiscard]] ListSaveResult StageList(const Stage& stage, const LongListQuestion& confirm,
                                       AlertService& alerts, const char* what, bool& cancelled) {
    bool longConfirmed = false;
    ListSaveResult staged = stage(false, false);
    if (staged.Status == ListSaveStatus::NeedsConfirmation && confirm && confirm(staged.Message)) {
        longConfirmed = true;
        staged = stage(true, false);
    }
    if (staged.Status == ListSaveStatus::NeedsGrowthConfirmation) {
        const int answer = alerts.AskQuestion(kListGrowthQuestion, std::string(" ") + what + " Grows",
                                              staged.Message, "Save it anyway?");
        if (answer == kAlertYes)
            staged = stage(longConfirmed, true);
        else if (answer == kAlertCancel)
            cancelled = true;
    }
    return staged;
}

// A question answered Cancel: the result says so and nothing is committed.
[[nodiscard]] SaveRoomResult Cancelled(SaveRoomResult result, const SaveRoomContext& context) {
    result.Path = SaveRoomPath::Cancelled;
    result.Status = SaveStatus::Refused;
    result.Report = {};
    result.Report.LevelEditorCaption = CaptionHead(context.Windows) + kSaveCancelledStatus;
    return result;
}

std::string ListProblem(const ListSaveResult& saved, const char* listName) {
    if (saved.Status == ListSaveStatus::NothingToWrite)
        return std::string("The state has no ") + listName + " to save into (its pointer is 0)";
    if (saved.Status == ListSaveStatus::NeedsConfirmation ||
        saved.Status == ListSaveStatus::NeedsGrowthConfirmation)
        return saved.Message + " Not confirmed.";
    return saved.Message;
}

// The commit of a save of the room's bytes: the file as it stands now is compared with what the
// room was read from (context.RoomAsRead), and the bytes the save writes beyond that (a grown list
// or block, a new place) with what the save found there; question 105 asks where they differ. The
// reader lets go of the ROM's image first, so that the commit can write into the image instead of
// copying it. The question's log lines go to `askedLines`.
[[nodiscard]] AsReadCommit CommitOverRoomAsRead(RomWriteTransaction& tx, std::optional<RomReader>& rom,
                                                int64_t roomOffset, const SaveRoomContext& context,
                                                std::vector<std::string>& askedLines) {
    std::optional<RomBytesAsRead> read;
    if (context.RoomAsRead && rom) {
        read = *context.RoomAsRead;
        for (const auto& [start, end] : tx.WrittenRanges())
            read->Extend(*rom, start, end);
        // Only what the save writes is compared: a change another program made elsewhere is kept.
        read = AsReadWhereWritten(*read, tx);
    }
    rom.reset();
    if (!read) return AsReadCommit{tx.Commit(), std::nullopt};
    return CommitAsRead(tx, "room $" + HexPad(roomOffset, 5), std::move(*read),
                        [&](const RomChangedSinceRead& changed) {
                            return AskRoomChangedSinceRead(changed, roomOffset, context.Alerts, askedLines);
                        });
}

[[nodiscard]] SaveRoomResult ScrollPLMChangesOnly(OpenRoom& open, SaveRoomContext& context) {
    SaveRoomResult result;
    result.Path = SaveRoomPath::ScrollPLMChanges;
    const ScrollPLMSaveResult saved =
        SaveScrollPLMChanges(context.Profile, open.Scrolls, context.Cells.ScrollPLM, context.Windows,
                             context.AskScrollListOverrun);
    switch (saved.Status) {
    case ListSaveStatus::Saved:
        result.Status = SaveStatus::Written;
        break;
    case ListSaveStatus::NeedsConfirmation:
    case ListSaveStatus::Refused:
        result.Status = SaveStatus::Refused;
        break;
    default:
        result.Status = SaveStatus::Failed;
        break;
    }
    if (!saved.Caption.empty()) result.Report.LevelEditorCaption = saved.Caption;
    return result;
}

} // namespace

uint16_t NewEnemyCoordinate(int viewTile) {
    return static_cast<uint16_t>((std::max(viewTile, 0) + 1) * kGamePixelsPerTile);
}

uint8_t NewPLMCoordinate(int viewTile) {
    return static_cast<uint8_t>(std::clamp(viewTile + 1, 0, 0xFF));
}

bool AsksMaxPLMsAlert(int plmCount, int16_t saveGraceTicks) {
    return plmCount >= kMaxPLMs && saveGraceTicks < kSaveGraceAskBelow;
}

SaveRoomResult SaveRoom(int64_t roomOffset, const SaveRoomRequest& request, OpenRoom& open,
                        SaveRoomContext& context, bool& levelDataResizePending) {
    if (request.ScrollPLMEditMode) return ScrollPLMChangesOnly(open, context);

    SaveRoomResult result;
    const std::string& stateItem = request.Panel.AcceptedStateText;
    if (AsksMaxPLMsAlert(request.PLMCount, context.SaveGraceTicks) &&
        context.Alerts.ShowAlert(kMaxPLMsAlert, AlertMode::MayBeSuppressed) != kAlertOK) {
        result.Path = SaveRoomPath::MaxPLMsDeclined;
        result.Status = SaveStatus::Refused;
        result.Report.LevelEditorCaption = CaptionHead(context.Windows) + kMaxPLMsNotSavedStatus;
        return result;
    }

    // The bars' counts take effect now; entries beyond the old ends are new.
    result.OldEnemyCount = static_cast<int>(open.Enemies.Entries.size());
    result.OldPLMCount = static_cast<int>(open.PLMs.Entries.size());
    ResizeEnemyPopulation(open.Enemies, request.EnemyCount, request.DefaultSpeciesId,
                          NewEnemyCoordinate(request.ViewColumn), NewEnemyCoordinate(request.ViewRow));
    ResizePLMList(open.PLMs, request.PLMCount, request.DefaultPLMId, NewPLMCoordinate(request.ViewColumn),
                  NewPLMCoordinate(request.ViewRow));

    std::string error;
    std::optional<RomReader> rom = RomReader::Open(context.Profile, &error);
    if (!rom) {
        result.Status = SaveStatus::Failed;
        result.Commit = {false, error};
        result.Report = Failure(context, stateItem, kWhatRoom, error);
        return result;
    }

    RomWriteTransaction tx(context.Profile);
    RoomStateSaveContext stateContext{
        .Profile = context.Profile,
        .StateCodes = context.StateCodes,
        .Rom = *rom,
        .Alerts = context.Alerts,
        .Windows = context.Windows,
        .LevelSave = context.Cells.LevelSave,
        .SaveGraceTicks = context.SaveGraceTicks,
        .LevelEntriesPath = context.LevelEntriesPath,
        .TilesetEntriesPath = context.TilesetEntriesPath,
        .TilesetSpace = context.Cells.TilesetSpace,
        .Mode7 = context.Mode7,
        .RoomKeyText = context.RoomKeyText,
        .RoomKeys = context.RoomKeys,
        .Base = context.RoomAsRead,
        .LevelUnedited = context.LevelUnedited,
    };
    result.State = SaveRoomState(roomOffset, request.Panel, open, stateContext, tx);
    result.Report.Merge(result.State.Report);
    if (result.State.LevelDataDetail.Cancelled) return Cancelled(std::move(result), context);

    const BlockStartLists lists{context.LevelEntriesPath, context.TilesetEntriesPath};
    const auto stageEnemies = [&](bool confirmed, bool grows) {
        return StageRoomEnemies(*rom, context.Profile, open.Enemies, tx, confirmed, grows, lists,
                                context.RoomAsRead);
    };
    const auto stagePLMs = [&](bool confirmed, bool grows) {
        return StageRoomPLMs(context.Profile, open.PLMs, tx, confirmed, grows, lists, context.RoomAsRead);
    };
    bool cancelled = false;
    result.Enemies =
        StageList(stageEnemies, context.ConfirmLongList, context.Alerts, kWhatEnemies, cancelled);
    if (cancelled) return Cancelled(std::move(result), context);
    result.PLMs = StageList(stagePLMs, context.ConfirmLongList, context.Alerts, kWhatPLMs, cancelled);
    if (cancelled) return Cancelled(std::move(result), context);
    const SaveStatus enemies = ListPartStatus(result.Enemies, !open.Enemies.Entries.empty());
    const SaveStatus plms = ListPartStatus(result.PLMs, !open.PLMs.Entries.empty());
    // A list's problem is logged; it takes the caption only when the level data left none of
    // its own to keep (a refused level data shows its sizes there).
    const bool captionFree = result.State.Status == SaveStatus::Written;
    for (const auto& [status, saved, what, name] :
         {std::tuple{enemies, &result.Enemies, kWhatEnemies, "enemy list"},
          std::tuple{plms, &result.PLMs, kWhatPLMs, "PLM list"}}) {
        if (status == SaveStatus::Written) continue;
        SaveReport problem = Failure(context, stateItem, what, ListProblem(*saved, name));
        if (!captionFree) problem.LevelEditorCaption.reset();
        result.Report.Merge(problem);
    }

    // Everything is staged: one commit over what the room was read from.
    std::vector<std::string> askedLines;
    const AsReadCommit commit = CommitOverRoomAsRead(tx, rom, roomOffset, context, askedLines);
    if (commit.Answer == AsReadAnswer::ReadAgain) {
        result.Path = SaveRoomPath::ReadAgain;
        result.Status = SaveStatus::Refused;
        result.Report = {};
        result.Report.TaskLogLines = std::move(askedLines);
        return result;
    }
    if (commit.Answer == AsReadAnswer::WriteNothing) {
        result = Cancelled(std::move(result), context);
        result.Report.TaskLogLines = std::move(askedLines);
        return result;
    }
    for (std::string& line : askedLines)
        result.Report.TaskLogLines.push_back(std::move(line));
    result.Commit = commit.Status;
    const SaveStatus staged = CombineSaveStatus(result.State.Status, CombineSaveStatus(enemies, plms));
    result.Status = StatusAfterCommit(staged, result.Commit);
    if (!result.Commit.ok) {
        // What the parts logged as saved was only staged: nothing reached the ROM.
        std::erase_if(result.Report.TaskLogLines,
                      [](const std::string& line) { return line.starts_with("Saved "); });
        result.Report.Merge(Failure(context, stateItem, kWhatRoom, result.Commit.message));
    } else {
        if (result.Enemies.Status == ListSaveStatus::Saved) MarkRoomEnemiesSaved(open.Enemies);
        if (result.PLMs.Status == ListSaveStatus::Saved) MarkRoomPLMsSaved(open.PLMs, context.Profile);
        // The block now holds this room's level data.
        if (result.State.LevelData == SaveStatus::Written && !result.State.Mode7Saved)
            open.MendedLevelBlock.reset();
        if (result.State.StateListRebuildDue) {
            // The image the commit wrote is the file as it now stands.
            std::optional<RomReader> saved = tx.TakeCommittedRom();
            if (!saved) saved = RomReader::Open(context.Profile);
            if (saved)
                result.Rebuild = RebuildStateList(*saved, context.Profile, context.StateCodes, roomOffset,
                                                  open, context.Alerts);
        }
    }
    SettleUnsavedFlags(result.Status, levelDataResizePending);
    return result;
}

ResizedLevelDataSave SaveResizedLevelData(OpenRoom& open, SaveRoomContext& context,
                                          const std::string& stateItemText) {
    ResizedLevelDataSave result;
    if (const auto refusal = LevelDataSaveRefusal(open)) {
        result.Report = Failure(context, stateItemText, kWhatLevelData, *refusal);
        return result;
    }
    std::string error;
    std::optional<RomReader> rom = RomReader::Open(context.Profile, &error);
    if (!rom) {
        result.Commit = {false, error};
        result.Report = Failure(context, stateItemText, kWhatLevelData, error);
        return result;
    }
    // The block stays where the state's record points; only its size changes.
    RoomState& room = open.Room;
    room.StatePointerValues.LevelDataPointer = room.StateData.LevelDataPointer;
    const int64_t block = SnesLongToPc(room.StateData.LevelDataPointer, rom->IsExLoRom());
    const std::vector<uint8_t> image = LevelDataImage(room.Level);
    LevelDataSaveContext levelContext{
        .Profile = context.Profile,
        .Rom = *rom,
        .LevelEntriesPath = context.LevelEntriesPath,
        .State = context.Cells.LevelSave,
        .SaveGraceTicks = context.SaveGraceTicks,
        .Alerts = context.Alerts,
        .Windows = context.Windows,
        .RoomKeyText = context.RoomKeyText,
        .StateItemText = stateItemText,
        .OldLevelDataOffset = open.OldLevelDataOffset,
        .MendedBlock = open.MendedLevelBlock,
        .RoomKeys = context.RoomKeys,
        .StateCodes = &context.StateCodes,
    };
    RomWriteTransaction tx(context.Profile);
    result.Detail = SaveRoomLevelData(block, image, levelContext, tx);
    result.Report = result.Detail.Report;
    if (result.Detail.Status != SaveStatus::Written) {
        result.Status = result.Detail.Status;
        return result;
    }
    // Committed as Save Room commits: over what the room was read from, asking where it changed.
    std::vector<std::string> askedLines;
    const AsReadCommit commit = CommitOverRoomAsRead(tx, rom, open.Room.Choice.Room, context, askedLines);
    result.Answer = commit.Answer;
    if (commit.EndedByAnswer()) {
        // Nothing was written: what the staged block reported is not the file's.
        result.Status = SaveStatus::Refused;
        result.Report = {};
        if (commit.Answer == AsReadAnswer::WriteNothing)
            result.Report.LevelEditorCaption = CaptionHead(context.Windows) + kSaveCancelledStatus;
        result.Report.TaskLogLines = std::move(askedLines);
        return result;
    }
    for (std::string& line : askedLines)
        result.Report.TaskLogLines.push_back(std::move(line));
    result.Commit = commit.Status;
    result.Status = StatusAfterCommit(result.Detail.Status, result.Commit);
    if (!result.Commit.ok) {
        result.Report.Merge(Failure(context, stateItemText, kWhatLevelData, result.Commit.message));
        return result;
    }
    room.Level.Layer1ByteCount = static_cast<uint16_t>(room.Level.Layer1.size() * 2);
    open.MendedLevelBlock.reset();
    return result;
}

namespace {

// The names of the open room's parts that its header's and pointers' saves compare.
constexpr int64_t kPLMEntrySize = 6;
constexpr const char* kRoomChangedCaption = " Room Changed In The ROM";

// A part the image's end cuts is recorded as far as the image goes: that is what the reader took,
// and a save writes nothing past it that it did not edit. A part wholly past the end has no bytes.
void AddPart(RomBytesAsRead& read, const RomReader& rom, const char* what, int64_t start, int64_t end) {
    if (start > 0) read.Add(rom, what, start, end);
}

// The parts' names, each once, in the order of the parts.
std::string JoinedNames(const std::vector<const RomBytesAsRead::Part*>& parts) {
    std::vector<std::string> names;
    for (const RomBytesAsRead::Part* part : parts)
        if (std::ranges::find(names, part->What) == names.end()) names.push_back(part->What);
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

} // namespace

RomBytesAsRead ReadOpenRoomBytes(const RomReader& rom, const RomProfile& profile, const OpenRoom& open) {
    RomBytesAsRead read;
    if (!open.HasRoom) return read;
    const int64_t roomPc = open.Room.Choice.Room;
    const bool compact = UsesCompactRoomHeader(profile);
    AddPart(read, rom, kRoomHeaderPart, roomPc, roomPc + RoomHeaderSize(compact));
    AddPart(read, rom, kStateRecordPart, open.Room.StateDataOffset,
            open.Room.StateDataOffset + kRoomStateRecordSize);
    const int64_t levelPc = SnesLongToPc(open.Room.StateData.LevelDataPointer, rom.IsExLoRom());
    if (rom.InRange(levelPc)) {
        const CompressionSession session(rom);
        CompressionSizes sizes;
        const int32_t size = GetCompressedSize(session, rom.RomBase() + levelPc, sizes);
        AddPart(read, rom, kLevelDataPart, levelPc, levelPc + std::max(size, 1));
    }
    if (!open.Scrolls.NoScrollData)
        AddPart(read, rom, kScrollDataPart, open.Scrolls.ScrollDataOffset,
                open.Scrolls.ScrollDataOffset +
                    static_cast<int64_t>(ScrollBytesForSave(open.Scrolls).size()));
    if (const int64_t list = open.Enemies.ListOffset; list > 0)
        AddPart(read, rom, "enemy list", list,
                std::max(open.Enemies.ClearRoomCountOffset + 1,
                         list + kEnemyEntrySize * open.Enemies.RomEntryCount + 2));
    if (const int64_t list = open.PLMs.ListOffset; list > 0)
        AddPart(read, rom, "PLM list", list, list + kPLMEntrySize * open.PLMs.RomEntryCount + 2);
    return read;
}

RomBytesAsRead HeaderAndRecordParts(const RomBytesAsRead& room) {
    RomBytesAsRead parts;
    for (const RomBytesAsRead::Part& part : room.Parts)
        if (part.What == kRoomHeaderPart || part.What == kStateRecordPart) parts.Parts.push_back(part);
    return parts;
}

RomBytesAsRead KeptWhereUnmoved(const RomBytesAsRead& old, RomBytesAsRead now,
                                std::span<const std::string_view> fresh) {
    for (RomBytesAsRead::Part& part : now.Parts) {
        if (std::ranges::find(fresh, std::string_view(part.What)) != fresh.end()) continue;
        const auto was = std::ranges::find_if(old.Parts, [&](const RomBytesAsRead::Part& p) {
            return p.What == part.What && p.Start == part.Start && p.End == part.End;
        });
        if (was != old.Parts.end()) part.Bytes = was->Bytes;
    }
    return now;
}

RomBytesAsRead WithBytesOf(const RomBytesAsRead& from, RomBytesAsRead into,
                           const std::vector<std::pair<int64_t, int64_t>>& ranges) {
    for (const auto& [start, end] : ranges) {
        const std::optional<std::vector<uint8_t>> bytes = RecordedBytes(from, start, end);
        if (!bytes) continue;
        for (RomBytesAsRead::Part& part : into.Parts)
            if (start >= part.Start && end - part.Start <= static_cast<int64_t>(part.Bytes.size()))
                std::ranges::copy(*bytes, part.Bytes.begin() + (start - part.Start));
    }
    return into;
}

bool IsRoomHeaderPart(const RomBytesAsRead::Part& part) {
    return part.What == kRoomHeaderPart;
}

RomBytesAsRead PartsBesideHeader(const RomBytesAsRead& room) {
    RomBytesAsRead parts = room;
    std::erase_if(parts.Parts, IsRoomHeaderPart);
    return parts;
}

AsReadAnswer AskRoomChangedSinceRead(const RomChangedSinceRead& changed, int64_t roomOffset,
                                     AlertService& alerts, std::vector<std::string>& log) {
    std::vector<const RomBytesAsRead::Part*> pastEnd;
    std::vector<const RomBytesAsRead::Part*> differ;
    for (const RomBytesAsRead::Part& part : changed.Parts)
        (changed.PastEnd(part) ? pastEnd : differ).push_back(&part);
    const std::string key = HexPad(roomOffset, 5);
    const std::string room = "room $" + key;
    std::string line1;
    if (!pastEnd.empty())
        line1 = "The " + JoinedNames(pastEnd) + " of " + room + " lies past the end of the image ($" +
                HexPad(changed.ImageSize, 6) + " bytes): it cannot be read or saved.";
    if (!differ.empty())
        line1 += std::string(line1.empty() ? "" : " ") + "The ROM no longer holds the " +
                 JoinedNames(differ) + " of " + room + " as it was read: something else changed the file.";
    const std::string line2 =
        "Yes: read the room again (your edits are dropped). No: save over it anyway. Cancel: save nothing.";
    // The level data is one compressed block: No puts all of it back, another program's bytes in it too.
    if (std::ranges::any_of(differ,
                            [](const RomBytesAsRead::Part* part) { return part->What == kLevelDataPart; }))
        line1 += " The level data is one compressed block: No writes all of it back.";
    log.push_back("Room $" + key + ": " + line1);
    const int answer = alerts.AskQuestion(kRoomChangedInRomQuestion, kRoomChangedCaption, line1, line2);
    if (answer == kAlertYes) return AsReadAnswer::ReadAgain;
    return answer == kAlertNo ? AsReadAnswer::WriteOver : AsReadAnswer::WriteNothing;
}
