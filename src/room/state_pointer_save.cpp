#include "room/state_pointer_save.h"

#include <algorithm>

#include "core/compression.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/rom_as_read_writes.h"
#include "room/entries_file.h"
#include "room/level_data_save.h"
#include "room/room_header.h"
#include "room/room_header_save.h"
#include "room/save_room.h"
#include "room/state_pointer_panel.h"
#include "room/undo_rings.h"

namespace {

const char* const kBoxNames[kStatePointerCount] = {
    "Level Data",     "Background",   "Doors",   "Setup ASM", "Main ASM", "FX / Layer 3",
    "X-Ray Graphics", "Room Scrolls", "PLM Set", "Enemy Set", "Enemy GFX"};

// The compressed size of the open room's level data and the listed space at `destination`,
// as "size / space"; empty when the space is not listed (the user's own choice of place) or the
// data fits.
std::string LevelDataOverSpace(const OpenRoom& open, int64_t destination,
                               const std::filesystem::path& entries) {
    const EntryLookup lookup = LookUpEntryFile(entries, destination);
    if (!lookup.Space) return {};
    const std::vector<uint8_t> image = LevelDataImage(open.Room.Level);
    std::vector<uint8_t> compressed;
    int32_t size = 0;
    CompressionSizes sizes;
    if (RecompressData(image, compressed, size, sizes) == 0) return {};
    if (size <= *lookup.Space) return {};
    return std::to_string(size) + " / " + std::to_string(*lookup.Space);
}

// The header's bytes in the ROM's layout.
std::vector<uint8_t> HeaderBytes(const RoomHeaderRecord& header, bool compact) {
    if (compact) {
        const auto packed = CompactHeaderBytes(ConvertPackedRoomHeader(header));
        return {packed.begin(), packed.end()};
    }
    const auto full = RoomHeaderBytes(header);
    return {full.begin(), full.end()};
}

// Stages the record and header where they differ from what the room read (all of them without
// a read).
void StageRecordAndHeader(RomWriteTransaction& tx, const RomProfile& profile, const RoomState& room,
                          const RoomStateRecord& record, const RoomHeaderRecord& header,
                          const RomBytesAsRead* read) {
    const bool compact = UsesCompactRoomHeader(profile);
    const int64_t roomPc = room.Choice.Room;
    const auto recordBytes = RoomStateRecordBytes(record);
    const std::vector<uint8_t> headerBytes = HeaderBytes(header, compact);
    tx.Allow(room.StateDataOffset, room.StateDataOffset + kRoomStateRecordSize);
    tx.Allow(roomPc, roomPc + RoomHeaderSize(compact));
    if (!read) {
        tx.Write(room.StateDataOffset, recordBytes);
        tx.Write(roomPc, headerBytes);
        return;
    }
    WriteFieldsWhereChanged(tx, *read, room.StateDataOffset, recordBytes, kStateRecordFieldSizes);
    WriteFieldsWhereChanged(tx, *read, roomPc, headerBytes, RoomHeaderFieldSizes(compact));
}

void TakeRepointEffects(const RepointResult& moved, RoomPointersResult& result) {
    result.RedrawRoom = result.RedrawRoom || moved.RedrawRoom;
    result.ReloadFX = result.ReloadFX || moved.ReloadFX;
    result.NoLayer2 = result.NoLayer2 || moved.NoLayer2;
    if (!moved.PLMLabel.empty()) result.PLMLabel = moved.PLMLabel;
    if (!moved.EnemyLabel.empty()) result.EnemyLabel = moved.EnemyLabel;
}

// What a pointer save changes in the open room before it writes the record: the pointers, and
// the parts it may read anew from a typed pointer.
struct HeldRoomParts {
    StatePointerSet Pointers;
    LevelData Level;
    std::optional<int64_t> MendedLevelBlock;
    bool LevelDataSaveBlocked = false;
    std::string LevelDataProblem;
    RoomScrolls Scrolls;
    PLMList PLMs;
    int64_t PLMListOffset = 0;
    EnemyPopulation Enemies;
    int64_t EnemyListOffset = 0;
};

HeldRoomParts HeldRoomPartsOf(const OpenRoom& open) {
    return HeldRoomParts{.Pointers = open.Room.StatePointerValues,
                         .Level = open.Room.Level,
                         .MendedLevelBlock = open.MendedLevelBlock,
                         .LevelDataSaveBlocked = open.LevelDataSaveBlocked,
                         .LevelDataProblem = open.LevelDataProblem,
                         .Scrolls = open.Scrolls,
                         .PLMs = open.PLMs,
                         .PLMListOffset = open.PLMListOffset,
                         .Enemies = open.Enemies,
                         .EnemyListOffset = open.EnemyListOffset};
}

// A save that ends without writing the record leaves the room as it held it: its pointers (but
// for a committed move's, which the record now holds) and the parts read from a typed pointer (a
// moved part's data is the room's own, written at its new place), so that Save Room never writes
// a typed pointer, nor another place's data where the record still points. The labels of lists
// put back keep their old place.
void KeepHeldParts(HeldRoomParts held, RoomPointersResult& result, OpenRoom& open) {
    StatePointerSet& pointers = open.Room.StatePointerValues;
    const StatePointerSet record = MakeStatePointerSet(open.Room.StateData, open.Room.RoomHeader);
    pointers = held.Pointers;
    for (int i = 0; i < kStatePointerCount; ++i)
        if (result.Moved[static_cast<size_t>(i)]) {
            const auto box = static_cast<StatePointer>(i);
            SetStatePointerValue(pointers, box, StatePointerValue(record, box));
        }
    const auto read = [&](StatePointer box) {
        const auto at = static_cast<size_t>(box);
        return result.Read[at] && !result.Moved[at];
    };
    if (read(StatePointer::LevelData)) {
        open.Room.Level = std::move(held.Level);
        open.MendedLevelBlock = held.MendedLevelBlock;
        open.LevelDataSaveBlocked = held.LevelDataSaveBlocked;
        open.LevelDataProblem = std::move(held.LevelDataProblem);
        // The read's undo step becomes the level the room holds again.
        PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu, 0);
    }
    if (read(StatePointer::Scrolls)) open.Scrolls = std::move(held.Scrolls);
    if (read(StatePointer::PLMSet)) {
        open.PLMs = std::move(held.PLMs);
        open.PLMListOffset = held.PLMListOffset;
        result.PLMLabel.clear();
    }
    if (read(StatePointer::EnemySet)) {
        open.Enemies = std::move(held.Enemies);
        open.EnemyListOffset = held.EnemyListOffset;
        result.EnemyLabel.clear();
    }
}

} // namespace

RoomPointersResult SaveRoomPointers(OpenRoom& open, const RoomPointersRequest& request,
                                    RoomPointersContext& context) {
    RoomPointersResult result;
    const RomProfile& profile = context.Profile;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!open.HasRoom || !rom) {
        result.Outcome = RoomPointersOutcome::RecordWriteFailed;
        result.Message = open.HasRoom ? error : "No room is open.";
        result.Status = kPointersNotSavedStatus;
        return result;
    }
    const bool exLoRom = rom->IsExLoRom();
    RoomState& room = open.Room;

    // The boxes as typed, and what each one does: move its data, or take what the new place holds.
    StatePointerSet typed;
    std::bitset<kStatePointerCount> move;
    // Data stays where the record names it: it is Save Room's to write there, field by field. A
    // list the file holds longer than the room keeps is the exception, moved in place to cut it.
    const StatePointerSet recordPointers = MakeStatePointerSet(room.StateData, room.RoomHeader);
    const auto cutInPlace = [&open](StatePointer box) {
        return (box == StatePointer::PLMSet && open.PLMs.RomListTooLong) ||
               (box == StatePointer::EnemySet && open.Enemies.RomListTooLong);
    };
    for (int i = 0; i < kStatePointerCount; ++i) {
        const auto box = static_cast<StatePointer>(i);
        const std::string& text = request.Texts[static_cast<size_t>(i)];
        const uint32_t value = PointerBoxValue(text);
        SetStatePointerValue(typed, box, value);
        if (!PointerBoxValid(box, text, exLoRom)) result.Invalid.set(static_cast<size_t>(i));
        move[static_cast<size_t>(i)] = request.Move[static_cast<size_t>(i)] && value != 0 &&
                                       !result.Invalid[static_cast<size_t>(i)] &&
                                       (value != StatePointerValue(recordPointers, box) || cutInPlace(box));
    }
    if (result.Invalid.any() && (!context.ConfirmInvalid || !context.ConfirmInvalid(result.Invalid))) {
        result.Outcome = RoomPointersOutcome::Cancelled;
        return result;
    }

    // What the record's commit compares the file with: what the room read, and where the user
    // answered "write over" before the moves, what the file held then. A change made while a move
    // asks (or commits) is asked about at the record's commit. A field the file already holds as
    // the boxes have it is not the user's edit to write.
    std::optional<RomBytesAsRead> agreed;
    std::optional<RomBytesAsRead> base;
    if (context.AsRead && context.Ask) {
        RoomStateRecord record = room.StateData;
        RoomHeaderRecord header = room.RoomHeader;
        ApplyStatePointerSet(typed, record, header);
        base = AgreedWithFile(*rom, *context.AsRead, room.StateDataOffset, RoomStateRecordBytes(record),
                              kStateRecordFieldSizes);
        base = AgreedWithFile(*rom, std::move(*base), room.Choice.Room,
                              HeaderBytes(header, UsesCompactRoomHeader(profile)),
                              RoomHeaderFieldSizes(UsesCompactRoomHeader(profile)));
        agreed = *base;
        // Before anything moves: the bytes of the record and header the boxes change must still
        // hold what the room read there.
        RomWriteTransaction staged(profile);
        StageRecordAndHeader(staged, profile, room, record, header, &*base);
        const std::vector<RomBytesAsRead::Part> changed =
            PartsNotAsRead(*rom, AsReadWhereWritten(*base, staged));
        if (!changed.empty()) {
            const AsReadAnswer answer = context.Ask(RomChangedSinceRead{kRoomPointersWindow, changed});
            if (answer != AsReadAnswer::WriteOver) {
                result.Outcome = answer == AsReadAnswer::ReadAgain ? RoomPointersOutcome::ReadAgain
                                                                   : RoomPointersOutcome::Cancelled;
                return result;
            }
            std::vector<std::pair<int64_t, int64_t>> answered;
            for (const RomBytesAsRead::Part& part : changed)
                answered.emplace_back(part.Start, part.End);
            agreed = WithBytesNow(*rom, std::move(*agreed), answered);
        }
    }

    const int64_t oldLevelPc = SnesLongToPc(room.StateData.LevelDataPointer, exLoRom);
    HeldRoomParts held = HeldRoomPartsOf(open);
    room.StatePointerValues = typed;
    StateRepointContext& repoint = context.Repoint;
    for (int i = 0; i < kStatePointerCount; ++i) {
        const auto box = static_cast<StatePointer>(i);
        const auto at = static_cast<size_t>(i);
        const std::string name = kBoxNames[at];
        if (!move[at]) {
            const RepointResult read = LoadStateDataAtPointer(open, box, false, repoint);
            // The pointer is written as typed; what could not be read stays as it was.
            if (read.Status == RepointStatus::Refused || read.Status == RepointStatus::WriteFailed) {
                result.LogLines.push_back("Room Pointers: " + name + " not read: " + read.Message);
                continue;
            }
            if (!read.Message.empty())
                result.LogLines.push_back("Room Pointers: " + name + ": " + read.Message);
            if (read.Status == RepointStatus::Done) result.Read.set(at);
            if (read.Status == RepointStatus::Done &&
                (box == StatePointer::PLMSet || box == StatePointer::EnemySet))
                result.ObjectsReloaded = true;
            TakeRepointEffects(read, result);
            continue;
        }
        if (box == StatePointer::LevelData) {
            // Level data larger than the listed space at its destination would overwrite the
            // next block: it is never written there, so the old block and pointer stay.
            const int64_t destination = SnesLongToPc(typed.LevelDataPointer, exLoRom);
            const std::string over = LevelDataOverSpace(open, destination, context.LevelEntriesPath);
            if (!over.empty()) {
                result.LevelSpaceExceeded = true;
                result.KeptOld.set(at);
                result.Status = kLevelDataKeptStatus;
                result.LogLines.push_back("Room Pointers: Level Data not moved to $" +
                                          HexPad(destination, 6) + ": " + over +
                                          " bytes, too large for its space");
                continue;
            }
        }
        repoint.LongListConfirmed = false;
        RepointResult stored = StoreStateDataAtPointer(open, box, true, repoint);
        if (stored.Status == RepointStatus::NeedsConfirmation && context.ConfirmLongList &&
            context.ConfirmLongList(stored.Message)) {
            repoint.LongListConfirmed = true;
            stored = StoreStateDataAtPointer(open, box, true, repoint);
            repoint.LongListConfirmed = false;
        }
        if (stored.Status == RepointStatus::Cancelled) {
            // Only the level data, the first box, asks: nothing of this save was written before it.
            result.Outcome = RoomPointersOutcome::Cancelled;
            KeepHeldParts(std::move(held), result, open);
            return result;
        }
        if (stored.Status != RepointStatus::Done && stored.Status != RepointStatus::Unchanged) {
            // A question answered No counts as a refusal: the old pointer stays, and the caption
            // says so instead of "Saved".
            const std::string why =
                stored.Status == RepointStatus::NeedsConfirmation ? "the list was not cut" : stored.Message;
            result.KeptOld.set(at);
            result.Status = std::string(kPointersNotSavedStatus) + ".   " + name + " Not Moved - " + why;
            result.LogLines.push_back("Room Pointers: " + name + " not moved: " + why);
            continue;
        }
        result.Moved.set(at);
        // The move wrote its pointer into the record: the commit below compares what it left.
        if (agreed && stored.Committed)
            agreed = WithBytesNow(*stored.Committed, std::move(*agreed), stored.WrittenRanges);
        if (box == StatePointer::PLMSet || box == StatePointer::EnemySet) result.ObjectsReloaded = true;
        TakeRepointEffects(stored, result);
    }

    // The record and header: typed pointers, except where a move was refused.
    RoomStateRecord record = room.StateData;
    RoomHeaderRecord header = room.RoomHeader;
    StatePointerSet final = MakeStatePointerSet(record, header);
    for (int i = 0; i < kStatePointerCount; ++i) {
        const auto box = static_cast<StatePointer>(i);
        if (!result.KeptOld[static_cast<size_t>(i)])
            SetStatePointerValue(final, box, StatePointerValue(typed, box));
    }
    ApplyStatePointerSet(final, record, header);

    const bool compact = UsesCompactRoomHeader(profile);
    RomWriteTransaction tx(profile);
    StageRecordAndHeader(tx, profile, room, record, header, base ? &*base : context.AsRead);
    open.OldLevelDataOffset = oldLevelPc;
    WriteStatus written;
    if (agreed) {
        const AsReadCommit commit =
            CommitAsRead(tx, kRoomPointersWindow, AsReadWhereWritten(*agreed, tx), context.Ask);
        if (commit.Answer == AsReadAnswer::ReadAgain) {
            // The moves that committed stay in the file; the room is read again from it.
            result.Outcome = RoomPointersOutcome::ReadAgain;
            return result;
        }
        if (commit.Answer == AsReadAnswer::WriteNothing) {
            // The moves that committed stay; the record keeps its old pointers, the boxes what
            // was typed.
            result.Outcome = RoomPointersOutcome::RecordNotWritten;
            result.Status = kPointersNotSavedStatus;
            result.LogLines.push_back(
                "Room Pointers not saved: the file changed where the room was read, and the "
                "record was left as the file holds it");
            KeepHeldParts(std::move(held), result, open);
            return result;
        }
        written = commit.Status;
    } else {
        written = tx.Commit();
    }
    if (!written.ok) {
        // The boxes show what the room holds: the moves that committed and its old pointers.
        KeepHeldParts(std::move(held), result, open);
        result.Outcome = RoomPointersOutcome::RecordWriteFailed;
        result.Message = written.message;
        result.Status = kPointersNotSavedStatus;
        result.LogLines.push_back("Room Pointers not saved: " + written.message);
        return result;
    }
    room.StateData = record;
    room.RoomHeader = header;
    room.StatePointerValues = final;
    result.Outcome = RoomPointersOutcome::Saved;
    if (result.Status.empty()) result.Status = kPointersSavedStatus;

    // level_entries.txt follows a level-data pointer that moved; a block at the new place that
    // had to be mended when it was read is not listed, since it may be other data.
    const int64_t newLevelPc = SnesLongToPc(final.LevelDataPointer, exLoRom);
    if (newLevelPc == oldLevelPc) return result;
    const std::optional<RomReader> after = RomReader::Open(profile, &error);
    if (after) {
        const LevelDataPointerScan scan = ReadLevelDataPointers(*after, context.Rooms, context.StateCodes,
                                                                compact, UsesVariantStateLayout(profile));
        result.LogLines.insert(result.LogLines.end(), scan.LogLines.begin(), scan.LogLines.end());
        const bool listNew = open.MendedLevelBlock != newLevelPc;
        result.Entries =
            FixLevelEntries(context.LevelEntriesPath, scan.Offsets, oldLevelPc, newLevelPc, listNew);
        if (!result.Entries.Message.empty()) result.LogLines.push_back(result.Entries.Message);
        if (!result.Entries.NotWritten.empty()) result.LogLines.push_back(result.Entries.NotWritten);
    }
    return result;
}
