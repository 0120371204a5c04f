/*
 * Stores or loads the data behind one pointer of the open state. Both entry points take the old
 * pointer from the state record or room header and the new one from `StatePointerValues`, so the
 * caller must fill in the latter first. A store stages the data and the pointer word in one
 * transaction and commits it, and the open room is changed after the commit has succeeded. A load
 * stages no ROM write: it refreshes the open room from the new place and leaves the record's
 * pointer for its caller to write.
 */
#include "room/state_repoint.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

#include "core/hex_address.h"
#include "room/level_data_file.h"
#include "room/room_header.h"
#include "room/room_loader.h"
#include "room/scroll_data.h"
#include "room/state_data_lists.h"
#include "room/undo_rings.h"

namespace {

// A 16-bit pointer below this names no data in its bank.
constexpr int64_t kBankAddressEnd = 0x10000;
constexpr int kLabelDigits = 6;

[[nodiscard]] RepointResult Outcome(RepointStatus status, std::string message = {}) {
    RepointResult result;
    result.Status = status;
    result.Message = std::move(message);
    return result;
}

std::string At(int64_t pc) {
    return "$" + HexPad(pc, 6);
}

// The record and header bytes are the old side of every comparison here, and
// `room.StatePointerValues` is the new side. For a given pointer the two sides agree again once
// ApplyPointer has run.
StatePointerSet OldPointers(const RoomState& room) {
    return MakeStatePointerSet(room.StateData, room.RoomHeader);
}

// The PC offset of the pointer word of `which`: in the state record, or the header's door-list
// word.
int64_t PointerWordPc(const RoomState& room, StatePointer which, const RomProfile& profile) {
    switch (which) {
    case StatePointer::LevelData:
        return room.StateDataOffset + kLevelDataPointerInRecord;
    case StatePointer::Background:
        return room.StateDataOffset + kBGDataPointerInRecord;
    case StatePointer::Doors:
        // The door list hangs off the room header, not the state record, so the base is the room's
        // own address. The word's offset in the header depends on which of the two header layouts
        // the profile uses.
        return room.Choice.Room +
               (UsesCompactRoomHeader(profile) ? kDoorListPointerInCompactHeader : kDoorListPointerInHeader);
    case StatePointer::SetupCode:
        return room.StateDataOffset + kSetupAsmPointerInRecord;
    case StatePointer::MainCode:
        return room.StateDataOffset + kMainAsmPointerInRecord;
    case StatePointer::FX:
        return room.StateDataOffset + kFXPointerInRecord;
    case StatePointer::XRayGraphics:
        return room.StateDataOffset + kSpecialWordInRecord;
    case StatePointer::Scrolls:
        return room.StateDataOffset + kScrollPointerInRecord;
    case StatePointer::PLMSet:
        return room.StateDataOffset + kPLMPointerInRecord;
    case StatePointer::EnemySet:
        return room.StateDataOffset + kEnemyPopulationPointerInRecord;
    case StatePointer::EnemyGraphics:
        return room.StateDataOffset + kEnemyGFXPointerInRecord;
    }
    // Each of the eleven pointers returned above, so this serves just a value outside the
    // enumerators.
    return room.StateDataOffset;
}

// The level-data pointer is three bytes long because it carries its own bank; the others are
// two-byte words whose bank is implied by the kind of data. The allowed range covers exactly the
// bytes written, so a neighbouring field of the record stays out of reach.
void StagePointerWord(RomWriteTransaction& tx, const RoomState& room, StatePointer which, uint32_t value,
                      const RomProfile& profile) {
    const int64_t pc = PointerWordPc(room, which, profile);
    if (which == StatePointer::LevelData) {
        tx.Allow(pc, pc + 3);
        tx.WriteLong(pc, value);
    } else {
        tx.Allow(pc, pc + 2);
        tx.WriteWord(pc, static_cast<uint16_t>(value));
    }
}

// The record (or header) takes the new value of one pointer, as the ROM now holds it.
void ApplyPointer(RoomState& room, StatePointer which, uint32_t value) {
    // The whole set is gathered, one entry is replaced and the set is put back, so the other ten
    // pointers keep their values. This touches memory, not the ROM, and must follow a successful
    // commit, or the room would claim a pointer the file does not hold.
    StatePointerSet pointers = OldPointers(room);
    SetStatePointerValue(pointers, which, value);
    ApplyStatePointerSet(pointers, room.StateData, room.RoomHeader);
}

std::string ListLabel(int64_t pc) {
    return HexPad(pc, kLabelDigits);
}

// What a store stages besides the pointer word, and what it changes in the open room once the
// transaction is written.
struct StagedStore {
    std::optional<RepointResult> Stop; // nothing is written: the result to return
    // Empty when the store changes nothing in the room beyond the pointer. The closures hold
    // `open` by reference and their new data by value, since the locals they were built from are
    // gone by the time they run.
    std::function<void()> AfterCommit;
};

// The caller returns as soon as it sees Stop, so whatever was already staged is dropped without a
// commit.
StagedStore StopWith(RepointStatus status, std::string message) {
    StagedStore staged;
    staged.Stop = Outcome(status, std::move(message));
    return staged;
}

using Measure = MeasuredList (*)(const RomReader&, int64_t);

// Copies `length` bytes (or the measured list) from one address of a bank to another. Addresses
// below $8000 name no data: nothing is copied.
StagedStore StageCopy(const RomReader& rom, uint16_t from, uint16_t to, uint8_t bank, Measure measure,
                      int64_t length, const std::string& what, RomWriteTransaction& tx,
                      RepointResult& result) {
    // An empty StagedStore is not a stop: the caller goes on and still writes the pointer word.
    // This is how a pointer can be set to a value that names no data.
    if (from < kFirstDataAddress || to < kFirstDataAddress) return {};
    const int64_t source = rom.SnesToPc(from, bank);
    const int64_t destination = rom.SnesToPc(to, bank);
    // A given `measure` overrides `length`, which is why the callers below pass 0. A list whose
    // length cannot be found is refused, as there is no telling how many bytes to copy.
    if (measure) {
        const MeasuredList measured = measure(rom, source);
        if (!measured.Length) return StopWith(RepointStatus::Refused, measured.Message);
        length = *measured.Length;
    }
    // The bytes go into a buffer of their own before anything is staged, so a destination that
    // overlaps the source still receives the list as it stood.
    const std::optional<std::vector<uint8_t>> bytes = rom.Bytes(source, length);
    if (!bytes) {
        return StopWith(RepointStatus::Refused,
                        "The " + what + " at " + At(source) + " runs past the end of the ROM.");
    }
    // The last byte may sit at $FFFF but not past it. With `to` at $FFF0, 16 bytes give $10000 and
    // fit, while 17 give $10001 and are refused. The sum is 64-bit, so it cannot wrap around to a
    // small address.
    if (to + length > kBankAddressEnd || !rom.InRange(destination, length)) {
        return StopWith(RepointStatus::Refused, "The " + what + " (" + std::to_string(length) +
                                                    " bytes) does not fit at $" + HexPad(bank, 2) + ":" +
                                                    HexPad(to, 4) + " before the end of its bank.");
    }
    // The old copy at `source` is left in place; nothing here clears it.
    tx.Allow(destination, destination + length);
    tx.Write(destination, *bytes);
    result.Destination = destination;
    result.BytesWritten = length;
    return {};
}

// Translates a list saver's answer into go on or stop. NothingToWrite and KeptAsRead go on,
// because the pointer word may still have to change even when no list bytes do. Both kinds of
// question become NeedsConfirmation, with the question's text in the message.
StagedStore FromListSave(const ListSaveResult& saved) {
    switch (saved.Status) {
    case ListSaveStatus::Saved:
    case ListSaveStatus::NothingToWrite:
    case ListSaveStatus::KeptAsRead:
        return {};
    case ListSaveStatus::NeedsConfirmation:
    case ListSaveStatus::NeedsGrowthConfirmation:
        return StopWith(RepointStatus::NeedsConfirmation, saved.Message);
    case ListSaveStatus::Refused:
        return StopWith(RepointStatus::Refused, saved.Message);
    case ListSaveStatus::WriteFailed:
        break;
    }
    return StopWith(RepointStatus::WriteFailed, saved.Message);
}

StagedStore StageScrolls(OpenRoom& open, uint16_t from, uint16_t to, const RomReader& rom,
                         const RomProfile& profile, RomWriteTransaction& tx, RepointResult& result) {
    // Works on a copy, so a refusal or a failed commit leaves the open room's scrolls as they
    // were.
    RoomScrolls scrolls = open.Scrolls;
    // A pointer below this limit stands for a scroll value instead of an address. No scroll bytes
    // are staged then, just the pointer word by the caller.
    scrolls.NoScrollData = to < kFirstScrollDataPointer;
    // Scrolls that had no bytes get those of what their old pointer stood for.
    if (open.Scrolls.NoScrollData)
        std::fill(scrolls.ScrollValues.begin(), scrolls.ScrollValues.end(), ScrollValueOfPointer(from));
    if (!scrolls.NoScrollData) {
        scrolls.ScrollDataOffset = rom.SnesToPc(to, profile.ScrollBank);
        // Measured after the fill above, so the length belongs to the values that will really be
        // written.
        const int64_t length = static_cast<int64_t>(ScrollBytesForSave(scrolls).size());
        if (to + length > kBankAddressEnd) {
            return StopWith(RepointStatus::Refused, "The scroll data (" + std::to_string(length) +
                                                        " bytes) does not fit before the end of its bank.");
        }
        StagedStore staged = FromListSave(StageScrollData(scrolls, tx));
        if (staged.Stop) return staged;
        result.Destination = scrolls.ScrollDataOffset;
        result.BytesWritten = length;
    }
    // A move from one data address to another carries the same values along and looks the same on
    // screen. A redraw is asked for when the room gains or loses its scroll data.
    result.RedrawRoom = scrolls.NoScrollData != open.Scrolls.NoScrollData;
    StagedStore staged;
    staged.AfterCommit = [&open, scrolls] { open.Scrolls = scrolls; };
    return staged;
}

StagedStore StagePLMs(OpenRoom& open, uint16_t to, bool changed, const RomReader& rom,
                      const StateRepointContext& context, RomWriteTransaction& tx, RepointResult& result) {
    // Pointer 0 means no list. It maps to offset 0 directly instead of going through the bank
    // conversion.
    const int64_t listPc = to != 0 ? rom.SnesToPc(to, context.Profile.PlmBank) : 0;
    PLMList list = open.PLMs;
    // A new place holds nothing of this state's: the old list there is not padded over.
    if (changed) MovePLMListTo(list, listPc);
    // The user named the place the list is stored at: it may grow there.
    const ListSaveResult saved = StageRoomPLMs(context.Profile, list, tx, context.LongListConfirmed, true);
    // NothingToWrite and KeptAsRead pass this check too, so the code below must look at
    // `saved.Status` again before it reports a destination or marks the list as saved.
    StagedStore staged = FromListSave(saved);
    if (staged.Stop) return staged;
    if (saved.Status == ListSaveStatus::Saved) result.Destination = listPc;
    result.PLMLabel = ListLabel(listPc);
    const RomProfile profile = context.Profile;
    const bool written = saved.Status == ListSaveStatus::Saved;
    // The closure owns its copy of the list and moves it into the room, which is why it is mutable
    // and good for one run. The list is marked as saved before the move, and just when its bytes
    // were part of the transaction.
    staged.AfterCommit = [&open, list, listPc, profile, written]() mutable {
        if (written) MarkRoomPLMsSaved(list, profile);
        open.PLMs = std::move(list);
        open.PLMListOffset = listPc;
    };
    return staged;
}

StagedStore StageEnemies(OpenRoom& open, uint16_t to, bool changed, const RomReader& rom,
                         const StateRepointContext& context, RomWriteTransaction& tx, RepointResult& result) {
    // Same course as StagePLMs, except that the bank comes from the open room and not from the
    // profile.
    const int64_t listPc = to != 0 ? rom.SnesToPc(to, open.Room.EnemyPopulationBank) : 0;
    EnemyPopulation population = open.Enemies;
    if (changed) MoveEnemyPopulationTo(population, listPc);
    const ListSaveResult saved =
        StageRoomEnemies(rom, context.Profile, population, tx, context.LongListConfirmed, true);
    StagedStore staged = FromListSave(saved);
    if (staged.Stop) return staged;
    if (saved.Status == ListSaveStatus::Saved) result.Destination = listPc;
    result.EnemyLabel = ListLabel(listPc);
    const bool written = saved.Status == ListSaveStatus::Saved;
    staged.AfterCommit = [&open, population, listPc, written]() mutable {
        if (written) MarkRoomEnemiesSaved(population);
        open.Enemies = std::move(population);
        open.EnemyListOffset = listPc;
    };
    return staged;
}

StagedStore StageLevelData(const OpenRoom& open, uint32_t to, const RomReader& rom,
                           const StateRepointContext& context, RomWriteTransaction& tx,
                           RepointResult& result) {
    // Refusals come before any staging. The room is const here: its tiles stay the same, and the
    // pointer is the one thing the caller updates after the commit.
    if (const auto refusal = LevelDataSaveRefusal(open)) return StopWith(RepointStatus::Refused, *refusal);
    if (!context.LevelSave) return StopWith(RepointStatus::Refused, "Level data cannot be saved here.");
    const LevelDataSaveContext& base = *context.LevelSave;
    const int64_t from = SnesLongToPc(open.Room.StateData.LevelDataPointer, rom.IsExLoRom());
    // Equal to `from` when a forced store rewrites the block in place. The context below then
    // passes 0 as the old address and hands on the mended block; a real move passes the old
    // address and no mended block.
    const int64_t destination = SnesLongToPc(to, rom.IsExLoRom());
    // A block written at a new place is not padded over what lies there: that is not this state's.
    LevelDataSaveContext save{context.Profile,
                              rom,
                              base.LevelEntriesPath,
                              base.State,
                              base.SaveGraceTicks,
                              base.Alerts,
                              base.Windows,
                              base.RoomKeyText,
                              base.StateItemText,
                              destination == from ? 0 : from,
                              destination == from ? base.MendedBlock : std::nullopt,
                              base.RoomKeys,
                              base.StateCodes};
    // The user chose the place: the block is written without the space question.
    save.State.SkipSpaceCheck = true;
    const LevelDataSaveResult saved =
        SaveRoomLevelData(destination, LevelDataImage(open.Room.Level), save, tx);
    // Cleared before any of the returns below, so that the skipped space question covers this one
    // save, whether it was written, refused or cancelled.
    save.State.SkipSpaceCheck = false;
    // Tested before the status, since a cancelled save would otherwise be reported as a refusal by
    // the next check.
    if (saved.Cancelled) return StopWith(RepointStatus::Cancelled, saved.Message);
    if (saved.Status != SaveStatus::Written) {
        return StopWith(RepointStatus::Refused,
                        saved.Message.empty() ? "The level data was not saved." : saved.Message);
    }
    result.Destination = destination;
    result.BytesWritten = saved.StagedLength;
    return {};
}

bool PointerChanged(StatePointer which, uint32_t from, uint32_t to, bool exLoRom) {
    // Several SNES addresses can name the same ROM byte: in plain LoROM, $0F:8000 and $8F:8000 do.
    // Comparing file offsets keeps such a respelling from counting as a move. The other pointers
    // share a fixed bank, so their words can be compared directly.
    if (which == StatePointer::LevelData) return SnesLongToPc(from, exLoRom) != SnesLongToPc(to, exLoRom);
    return from != to;
}

} // namespace

// Writes the open room's data, or a copy of the list at the old pointer, to the new pointer. An
// unchanged pointer returns Unchanged unless `force` is set; a forced store rewrites the data and
// leaves the pointer word alone. On any result but Done the open room keeps its data and pointer.
RepointResult StoreStateDataAtPointer(OpenRoom& open, StatePointer which, bool force,
                                      StateRepointContext& context) {
    if (!open.HasRoom) return Outcome(RepointStatus::Refused, "No room is open.");
    const RomProfile& profile = context.Profile;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return Outcome(RepointStatus::WriteFailed, error);

    RoomState& room = open.Room;
    const uint32_t from = StatePointerValue(OldPointers(room), which);
    const uint32_t to = StatePointerValue(room.StatePointerValues, which);
    const bool changed = PointerChanged(which, from, to, rom->IsExLoRom());
    if (!changed && !force) return Outcome(RepointStatus::Unchanged);

    // Data and pointer word share this transaction, so the record is not pointed at a place whose
    // data failed to go in.
    RomWriteTransaction tx(profile);
    RepointResult result = Outcome(RepointStatus::Done);
    // Level data uses the full `to` with its bank; the other cases need the low 16 bits.
    const auto from16 = static_cast<uint16_t>(from);
    const auto to16 = static_cast<uint16_t>(to);
    StagedStore staged;
    switch (which) {
    case StatePointer::LevelData:
        staged = StageLevelData(open, to, *rom, context, tx, result);
        break;
    case StatePointer::Background:
        staged =
            StageCopy(*rom, from16, to16, kBGDataBank, MeasureBGDataList, 0, "background list", tx, result);
        break;
    case StatePointer::Doors:
        staged = StageCopy(*rom, from16, to16, kRoomBank, MeasureDoorList, 0, "door list", tx, result);
        if (!staged.Stop) {
            // `profile` may be held by reference because the closure runs before this function
            // returns. An address below the data area gives offset 0, matching StageCopy, which
            // copies nothing for it.
            staged.AfterCommit = [&open, to16, &profile] {
                open.Doors.ListPointer = to16;
                open.Doors.ListOffset = to16 >= kFirstDataAddress ? SnesToPc(to16, kRoomBank, profile) : 0;
            };
        }
        break;
    case StatePointer::FX:
        staged = StageCopy(*rom, from16, to16, kFXBank, MeasureFXList, 0, "FX list", tx, result);
        break;
    case StatePointer::EnemyGraphics:
        staged = StageCopy(*rom, from16, to16, kEnemyGraphicsBank, MeasureEnemyGraphicsSet, 0,
                           "enemy graphics set", tx, result);
        break;
    case StatePointer::Scrolls:
        staged = StageScrolls(open, from16, to16, *rom, profile, tx, result);
        break;
    case StatePointer::PLMSet:
        staged = StagePLMs(open, to16, changed, *rom, context, tx, result);
        break;
    case StatePointer::EnemySet:
        staged = StageEnemies(open, to16, changed, *rom, context, tx, result);
        break;
    // Code and X-ray graphics are not copied. The pointer word staged below is their whole store.
    case StatePointer::SetupCode:
    case StatePointer::MainCode:
    case StatePointer::XRayGraphics:
        break;
    }
    if (staged.Stop) return *staged.Stop;

    if (changed) StagePointerWord(tx, room, which, to, profile);
    // Taken after the pointer word is staged, so its range is included, and before the commit.
    result.WrittenRanges = tx.WrittenRanges();
    if (const WriteStatus written = tx.Commit(); !written.ok)
        return Outcome(RepointStatus::WriteFailed, written.message);
    result.Committed = tx.TakeCommittedRom();
    // Reached after a successful commit, so the room in memory follows what the file now holds.
    if (changed) ApplyPointer(room, which, to);
    if (staged.AfterCommit) staged.AfterCommit();
    return result;
}

namespace {

// Unpacks the block at `to` into a file, decodes that, fits it to the room's size and swaps it in.
// Each step that can fail comes before the first change to `open`, so a refusal leaves the room's
// tiles, save block and undo history as they were.
[[nodiscard]] RepointResult ReloadLevelData(OpenRoom& open, const RomReader& rom, uint32_t to,
                                            StateRepointContext& context) {
    const int64_t pc = SnesLongToPc(to, rom.IsExLoRom());
    CompressionSizes ownSizes;
    // Without a size table from the caller, a local one serves this call and is then dropped.
    CompressionSizes& sizes = context.Sizes ? *context.Sizes : ownSizes;
    const CompressionSession session(rom);
    const DecompressToFileResult file =
        DecompressBlockToFile(session, context.Profile, pc, kLevelDataFileSuffix, sizes);
    // The arrays are replaced only by a block that was read whole: a failed read keeps the room.
    const std::string kept = " - The Room Keeps Its Tiles";
    if (!file.Written)
        return Outcome(RepointStatus::Refused, LevelDataMissingText(pc, file.Size == 0) + kept);
    LevelDataDecode decoded = ReadLevelDataFile(file.Path, RoomCellCount(open.Room.RoomHeader));
    if (!decoded.Data) return Outcome(RepointStatus::Refused, LevelDataMissingText(pc, true) + kept);

    RepointResult result = Outcome(RepointStatus::Done, decoded.Message);
    LevelData& level = *decoded.Data;
    // Read before `level` is moved into the room below; afterwards it would be an emptied object.
    result.NoLayer2 = !level.HasLayer2();
    const size_t roomCells = RoomCellCount(open.Room.RoomHeader);
    // The count must be compared before FitLevelDataToRoom evens it out. A block of 256 tiles for
    // a room of 512 cells was not clamped but is still mended, and takes the refit message; a
    // clamped block keeps the decoder's message.
    const bool mended = decoded.Clamped || level.TileCount() != roomCells;
    if (!decoded.Clamped && mended) result.Message = LevelDataRefitText(level.TileCount(), roomCells);
    // Reset when the block fits as it is, so that a mark from an earlier block does not linger.
    open.MendedLevelBlock = mended ? std::optional(pc) : std::nullopt;
    FitLevelDataToRoom(level, open.Room.RoomHeader);
    open.Room.Level = std::move(level);
    // A damaged room size keeps the save blocked, as the load left it.
    if (RoomSizeAccepted(open.Room.RoomHeader)) {
        open.LevelDataSaveBlocked = false;
        open.LevelDataProblem.clear();
    }
    // Pushed after the swap and the fit, so the entry holds the new tiles at the room's size.
    PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
    result.RedrawRoom = true;
    return result;
}

[[nodiscard]] RepointResult ReloadScrolls(OpenRoom& open, const RomReader& rom, uint16_t to,
                                          const RomProfile& profile) {
    RoomScrolls& scrolls = open.Scrolls;
    if (to >= kFirstScrollDataPointer) {
        const RoomHeaderRecord& header = open.Room.RoomHeader;
        const RoomScrolls read = ReadScrollData(rom, profile.ScrollBank, header.Width, header.Height, to);
        // Taken over field by field once the read is done, so anything else in the room's scrolls
        // is kept.
        scrolls.ScrollValues = read.ScrollValues;
        scrolls.ScrollDataOffset = read.ScrollDataOffset;
        scrolls.NoScrollData = false;
    } else {
        scrolls.NoScrollData = true; // the values stay as they were
    }
    RepointResult result = Outcome(RepointStatus::Done);
    result.RedrawRoom = true;
    return result;
}

} // namespace

// Refreshes the open room from the new pointer and changes neither the record nor
// `StatePointerValues`. The old pointer therefore still counts as old afterwards, and a second
// call would read the data again until the record is updated.
RepointResult LoadStateDataAtPointer(OpenRoom& open, StatePointer which, bool force,
                                     StateRepointContext& context) {
    if (!open.HasRoom) return Outcome(RepointStatus::Refused, "No room is open.");
    // Sorts out the pointers with nothing to reload before the ROM is opened, so they cost no file
    // access, and `force` makes no difference to them.
    switch (which) {
    case StatePointer::LevelData:
    case StatePointer::FX:
    case StatePointer::Scrolls:
    case StatePointer::PLMSet:
    case StatePointer::EnemySet:
        break;
    default:
        return Outcome(RepointStatus::Unchanged); // only the pointer changes, with the record
    }
    const RomProfile& profile = context.Profile;
    std::string error;
    const std::optional<RomReader> rom = RomReader::Open(profile, &error);
    if (!rom) return Outcome(RepointStatus::WriteFailed, error);

    const uint32_t from = StatePointerValue(OldPointers(open.Room), which);
    const uint32_t to = StatePointerValue(open.Room.StatePointerValues, which);
    if (!PointerChanged(which, from, to, rom->IsExLoRom()) && !force)
        return Outcome(RepointStatus::Unchanged);

    const auto to16 = static_cast<uint16_t>(to);
    switch (which) {
    case StatePointer::LevelData:
        return ReloadLevelData(open, *rom, to, context);
    case StatePointer::FX: {
        // The FX data is not read here. The flag tells the caller to do it.
        RepointResult result = Outcome(RepointStatus::Done);
        result.ReloadFX = true;
        return result;
    }
    case StatePointer::Scrolls:
        return ReloadScrolls(open, *rom, to16, profile);
    case StatePointer::PLMSet: {
        const int64_t listPc = to16 != 0 ? rom->SnesToPc(to16, profile.PlmBank) : 0;
        PLMLoadResult loaded = LoadRoomPLMs(*rom, profile, listPc);
        // Unlike level data, the list is replaced whatever the loader reports; its message travels
        // in a Done result. Moving the list out leaves `loaded.Message` usable below.
        open.PLMs = std::move(loaded.List);
        open.PLMListOffset = listPc;
        RepointResult result = Outcome(RepointStatus::Done, loaded.Message);
        result.PLMLabel = ListLabel(listPc);
        return result;
    }
    case StatePointer::EnemySet: {
        // Must use the same bank as StageEnemies, or a list stored at a pointer would be read back
        // from somewhere else.
        const int64_t listPc = to16 != 0 ? rom->SnesToPc(to16, open.Room.EnemyPopulationBank) : 0;
        EnemyLoadResult loaded = LoadRoomEnemies(*rom, profile, listPc);
        open.Enemies = std::move(loaded.Population);
        open.EnemyListOffset = listPc;
        RepointResult result = Outcome(RepointStatus::Done, loaded.Message);
        result.EnemyLabel = ListLabel(listPc);
        return result;
    }
    // The first switch has already returned for these pointers.
    default:
        return Outcome(RepointStatus::Unchanged);
    }
}
