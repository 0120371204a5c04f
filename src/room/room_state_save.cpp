/*
 * Stages the open room state into a ROM write transaction. SaveRoomState finds the accepted state
 * in the ROM's state list, builds the new record from the loaded one and the panel, and stages the
 * condition entry, the record and the scroll bytes in that order. After that it stages either the
 * Mode 7 tilemap or the level data, whose outcome becomes the overall status. The failures of the
 * state part return before anything is staged or the open room changes. RebuildStateList then
 * brings the open room's list in line with the ROM.
 */
#include "room/room_state_save.h"

#include <algorithm>
#include <cctype>

#include "core/app_paths.h"
#include "core/hex_address.h"
#include "room/room_field_writes.h"
#include "room/room_header.h"
#include "room/scroll_data.h"
#include "room/state_list.h"
#include "room/state_panel_texts.h"

namespace {

constexpr const char* kWhatState = "Room State";
constexpr const char* kWhatLevelData = "Room Level Data";
constexpr const char* kWhatMode7 = "Mode 7 Tilemap";

// Carries the room and state names into the failure reports, so the helpers pass just what failed
// and why. It keeps a reference to the context, which must outlive it.
struct Reporter {
    const RoomStateSaveContext& context;
    std::string roomKey;
    std::string stateItem;

    SaveReport Failure(std::string_view what, std::string_view why) const {
        return SaveFailureReport(context.Windows.LevelEditorTitle, context.Windows.RoomSizeText, roomKey,
                                 stateItem, what, why);
    }
};

[[nodiscard]] RoomStateSaveResult StateFailure(RoomStateSaveResult result, const Reporter& reporter,
                                               std::string why) {
    result.Status = SaveStatus::Failed;
    // The report has to be built before the text is moved into Message.
    result.Report.Merge(reporter.Failure(kWhatState, why));
    result.Message = std::move(why);
    return result;
}

// The condition entry: the replacement code, then the argument words or byte that lie inside
// the entry (the next entry begins right after it). Each is written only where the user changed
// it: a code other than the file's, an argument box that differs from the bytes the room read
// (`read`); what the user left stays as the file holds it.
std::optional<std::string> StageConditionEntry(const StateConditionEntry& entry,
                                               const StatePanelValues& panel,
                                               const std::array<uint8_t, kMaxStateArguments>& read,
                                               const RoomStateSaveContext& context, RomWriteTransaction& tx) {
    // An entry too short to hold a code has nothing to stage. Returning nullopt means success
    // here; a text is a refusal.
    if (entry.Length < kCodedEntryMinLength) return std::nullopt;
    const int64_t p = entry.Offset;
    uint16_t code = entry.Code;
    if (const auto replacement = ReplacementCode(panel.ReplacementCodeText)) {
        // Only a code of the same entry length keeps the list walkable.
        const auto item = context.StateCodes.Find(HexPad(*replacement, 4));
        // The lookup uses the code as four hex digits. This test comes before the first write, so
        // a refused replacement leaves the transaction untouched.
        if (!item || context.StateCodes.Items[*item].Length != entry.Length) {
            return "The state code $" + HexPad(*replacement, 4) + " cannot replace $" + entry.CodeText() +
                   " (its entry length differs or it is not in the state-code table)";
        }
        code = *replacement;
    }
    tx.AllowWithinBank(p, p + entry.Length);
    if (code != entry.Code) tx.WriteWord(p, code);
    // Which box counts depends on the entry: boxes 0 and 1 hold the words of the variant layout,
    // box 2 the single byte and box 3 the single word of the usual layout.
    auto word = [&](int index) { return static_cast<uint16_t>(HexValue(panel.StateChecker[index])); };
    // The bytes are low byte first: $34 followed by $12 is the word $1234.
    auto readWord = [&](size_t at) { return static_cast<uint16_t>(read[at] | read[at + 1] << 8); };
    const auto writeWord = [&](int64_t at, uint16_t value, uint16_t wasRead) {
        if (value != wasRead) tx.WriteWord(at, value);
    };
    // The length decides how many words fit: an entry that ends right after the first word gets no
    // second one, since that would overwrite the start of the next entry.
    if (UsesVariantStateLayout(context.Profile)) {
        if (entry.Length >= kVariantArgumentsAt + 2) writeWord(p + kVariantArgumentsAt, word(0), readWord(0));
        if (entry.Length >= kVariantArgumentsAt + 4)
            writeWord(p + kVariantArgumentsAt + 2, word(1), readWord(2));
    } else if (entry.Length == kByteArgumentEntryLength) {
        if (const auto value = static_cast<uint8_t>(word(2)); value != read[0])
            tx.WriteByte(p + kUsualArgumentsAt, value);
    } else if (entry.Length == kWordArgumentEntryLength) {
        writeWord(p + kUsualArgumentsAt, word(3), readWord(0));
    }
    return std::nullopt;
}

// Starts from the loaded record, so a field for which the panel has no usable value keeps what was
// read.
RoomStateRecord RecordFromPanel(const RoomStateRecord& loaded, const StatePointerSet& pointers,
                                const StatePanelValues& panel, const RomProfile& profile) {
    RoomStateRecord record = loaded;
    record.LevelDataPointer = pointers.LevelDataPointer;
    // A negative index means nothing is selected in the list.
    if (panel.TilesetIndex >= 0) record.Tileset = static_cast<uint8_t>(panel.TilesetIndex);
    // Text that does not begin with a hex byte leaves the loaded track as it is.
    if (const auto track = LeadingHexByte(panel.MusicTrackText)) record.MusicTrack = *track;
    if (const auto control = LeadingHexByte(panel.MusicControlText)) record.MusicControl = *control;
    record.FX1Pointer = pointers.FX1Pointer;
    record.EnemyPopulationPointer = pointers.EnemyPopulationPointer;
    record.EnemyGFXPointer = pointers.EnemyGFXPointer;
    record.ScrollPointer = pointers.ScrollPointer;
    record.MainAsmPointer = pointers.MainAsmPointer;
    record.PLMPointer = pointers.PLMPointer;
    record.BGDataPointer = pointers.BGDataPointer;
    record.SetupAsmPointer = pointers.SetupAsmPointer;
    record.SpecialWord = pointers.SpecialWord;
    // In this mode the low bits of the special word name the CRE set, so the list's choice
    // replaces them and the rest of the pointer stays: $9A04 with set 2 chosen becomes $9A06.
    if ((profile.RomFlagBits & kCreModeMask) == kCreModeSpecialWord && panel.CreSetIndex >= 0) {
        record.SpecialWord = static_cast<uint16_t>((pointers.SpecialWord & ~uint16_t{kCreModeMask}) |
                                                   (panel.CreSetIndex & kCreModeMask));
    }
    record.Layer2Scroll =
        MergedLayer2Scroll(loaded.Layer2Scroll, panel.Layer2XRate, panel.Layer2YRate, panel.BgData);
    return record;
}

// Takes the place of the level data save for a Mode 7 room, so its status goes into LevelData as
// well and decides the overall result in SaveRoomState.
void SaveMode7(const RoomStateRecord& record, const StatePanelValues& panel, RoomStateSaveContext& context,
               const Reporter& reporter, RomWriteTransaction& tx, RoomStateSaveResult& result) {
    result.Mode7Saved = true;
    TilesetBlockSaveContext mode7Context{
        .Profile = context.Profile,
        .Rom = context.Rom,
        .Alerts = context.Alerts,
        .Windows = context.Windows,
        .TilesetSpace = context.TilesetSpace,
        .TilesetEntriesPath = context.TilesetEntriesPath,
        .Sizes = context.LevelSave.Sizes,
    };
    const Mode7SaveResult saved =
        StageMode7Tilemap(context.Mode7, record.Tileset, panel.Mode7Priority, mode7Context, tx);
    result.LevelData = saved.Status;
    result.Report.Merge(saved.Report);
    if (saved.Status == SaveStatus::Failed) {
        result.Report.Merge(reporter.Failure(kWhatMode7, saved.Message));
        result.Message = saved.Message;
    }
}

// Runs after the state record is staged, so a failure here is reported as a level data failure
// while StateStaged remains true.
void SaveLevelData(const RoomStateRecord& record, OpenRoom& open, RoomStateSaveContext& context,
                   const Reporter& reporter, RomWriteTransaction& tx, RoomStateSaveResult& result) {
    // Arrays that stand in for level data which could not be read would overwrite the block.
    if (const auto refusal = LevelDataSaveRefusal(open)) {
        result.LevelData = SaveStatus::Failed;
        result.Report.Merge(reporter.Failure(kWhatLevelData, *refusal));
        result.Message = *refusal;
        return;
    }
    // The target comes from the new record, so a level-data pointer edited in the panel takes
    // effect in this save.
    const int64_t x = SnesLongToPc(record.LevelDataPointer, context.Rom.IsExLoRom());
    const std::vector<uint8_t> image = LevelDataImage(open.Room.Level);
    // The count read at load may differ from the arrays, which are fitted to the room; from here
    // on it states their real size, two bytes a cell.
    open.Room.Level.Layer1ByteCount = static_cast<uint16_t>(open.Room.Level.Layer1.size() * 2);
    // Kept beside the other temp files; the save stages the image itself, not the file.
    (void)WriteStagingFile(RoomSaveStagingPath(context.Profile), image);

    LevelDataSaveContext levelContext{
        .Profile = context.Profile,
        .Rom = context.Rom,
        .LevelEntriesPath = context.LevelEntriesPath,
        .State = context.LevelSave,
        .SaveGraceTicks = context.SaveGraceTicks,
        .Alerts = context.Alerts,
        .Windows = context.Windows,
        .RoomKeyText = reporter.roomKey,
        .StateItemText = reporter.stateItem,
        .OldLevelDataOffset = open.OldLevelDataOffset,
        .MendedBlock = open.MendedLevelBlock,
        .RoomKeys = context.RoomKeys,
        .StateCodes = &context.StateCodes,
        .Unedited = context.LevelUnedited,
    };
    // The old offset and the new target both reach this call, one through the context and one as
    // x, since the pointer may have been changed.
    result.LevelDataDetail = SaveRoomLevelData(x, image, levelContext, tx);
    result.LevelData = result.LevelDataDetail.Status;
    result.Report.Merge(result.LevelDataDetail.Report);
    if (result.LevelData == SaveStatus::Failed) result.Message = result.LevelDataDetail.Message;
}

} // namespace

// The Y rate goes to bits 12-15 and the X rate to bits 4-7, while the BG flag is set in both
// bytes, at bits 0 and 8. X 3, Y 5 with BG data gives $5131.
uint16_t Layer2ScrollWord(int xRate, int yRate, bool bgData) {
    const unsigned b = bgData ? 1 : 0;
    const auto digit = [](int rate) { return static_cast<unsigned>(rate) & 0xF; };
    return static_cast<uint16_t>(digit(yRate) << 12 | b << 8 | digit(xRate) << 4 | b);
}

// With $5237 stored and the boxes at X 4, Y 5 and BG data on, the result is $5247: the X digit
// changes, and the 2 and the 7, which the panel cannot show, survive.
uint16_t MergedLayer2Scroll(uint16_t stored, int xRate, int yRate, bool bgData) {
    const uint16_t wanted = Layer2ScrollWord(xRate, yRate, bgData);
    uint16_t word = stored;
    // Each box replaces only its own bits, and only when it shows something else than the
    // stored word does: bits the panel cannot show stay as they are.
    for (const uint16_t bits : {uint16_t{0x00F0}, uint16_t{0xF000}}) {
        if ((wanted & bits) != (stored & bits))
            word = static_cast<uint16_t>((word & ~bits) | (wanted & bits));
    }
    // Bit 0 alone decides whether the flag changed, but both flag bits are then replaced together:
    // clearing the box turns $5131 into $5030. A stored word whose bit 8 disagrees with bit 0
    // stays so until the box is changed.
    if ((stored & 1) != (bgData ? 1 : 0)) word = static_cast<uint16_t>((word & ~0x0101) | (wanted & 0x0101));
    return word;
}

// The order matters: the list, the record's range, the scroll range and the replacement code are
// checked first, so a StateFailure leaves both the open room and the transaction as they were.
RoomStateSaveResult SaveRoomState(int64_t roomOffset, const StatePanelValues& panel, OpenRoom& open,
                                  RoomStateSaveContext& context, RomWriteTransaction& tx) {
    RoomStateSaveResult result;
    const Reporter reporter{context,
                            context.RoomKeyText.empty() ? HexPad(roomOffset, 5) : context.RoomKeyText,
                            panel.AcceptedStateText};
    if (!context.Profile.IsOpen()) return StateFailure(std::move(result), reporter, "No ROM is open");
    if (!open.HasRoom) return StateFailure(std::move(result), reporter, "No room is open");

    // Find the accepted state's entry. The walk ends at the default entry: a state it does not
    // reach is never searched for in the bytes after the list.
    const auto choice = StateChoiceFromItem(roomOffset, panel.AcceptedStateText);
    const bool compact = UsesCompactRoomHeader(context.Profile);
    // Text that names no state gives an empty walk, so that case, an unreadable list and a state
    // absent from the list all meet at the test below.
    const StateListWalk walk =
        choice ? WalkStateList(context.Rom, StateListStart(roomOffset, compact), context.StateCodes,
                               UsesVariantStateLayout(context.Profile), choice->StateCode, choice->Occurrence)
               : StateListWalk{};
    if (!walk.Chosen) {
        context.Alerts.ShowAlert(kCorruptRoomHeaderAlert, AlertMode::MayBeSuppressed);
        // The causes are tested from the earliest: without a choice the list was not walked, and
        // an unreadable list cannot show that a state is absent.
        std::string why = !choice ? "The state \"" + panel.AcceptedStateText + "\" names no state"
                          : !walk.Readable()
                              ? walk.Message()
                              : "Room $" + Hex6(roomOffset) + " has no state " + choice->StateCode + " " +
                                    std::to_string(choice->Occurrence);
        return StateFailure(std::move(result), reporter, why);
    }
    const StateConditionEntry& entry = walk.Entries[*walk.Chosen];
    if (!context.Rom.InRange(open.Room.StateDataOffset, kRoomStateRecordSize))
        return StateFailure(std::move(result), reporter,
                            "The state record at $" + Hex6(open.Room.StateDataOffset) +
                                " lies outside the ROM");

    const RoomStateRecord record =
        RecordFromPanel(open.Room.StateData, open.Room.StatePointerValues, panel, context.Profile);
    // Stays 0 and unused when the pointer is below the first scroll data address, which means the
    // state has no scroll bytes.
    int64_t scrollOffset = 0;
    if (record.ScrollPointer >= kFirstScrollDataPointer) {
        scrollOffset = context.Rom.SnesToPc(record.ScrollPointer, context.Profile.ScrollBank);
        // Measured on a copy marked as having data, because the open scrolls still carry the flag
        // of the pointer before this save. The open room must not change until the range is known
        // to fit.
        RoomScrolls probe = open.Scrolls;
        probe.NoScrollData = false;
        const auto length = static_cast<int64_t>(ScrollBytesForSave(probe).size());
        if (!context.Rom.InRange(scrollOffset, length))
            return StateFailure(std::move(result), reporter,
                                "The scroll data at $" + Hex6(scrollOffset) + " runs off the ROM");
    }

    // The last step that can refuse the state part; it checks the replacement code before it
    // stages a byte.
    if (auto refused = StageConditionEntry(entry, panel, open.StateArgumentBytes, context, tx))
        return StateFailure(std::move(result), reporter, *refused);

    // From here on the open room takes the saved values, so a later save builds on this record.
    open.Room.StateData = record;
    const auto bytes = RoomStateRecordBytes(record);
    tx.AllowWithinBank(open.Room.StateDataOffset, open.Room.StateDataOffset + kRoomStateRecordSize);
    // The field sizes add up to the 26 bytes of the record and keep a pointer together as one
    // field, so it is not compared and written byte by byte.
    WriteEditedFields(tx, context.Rom, context.Base, open.Room.StateDataOffset, bytes,
                      kStateRecordFieldSizes);

    // The flag follows the new pointer and must be set before the bytes are made below: a pointer
    // raised to $8000 or more turns scroll saving on, a lower one turns it off.
    open.Scrolls.NoScrollData = record.ScrollPointer < kFirstScrollDataPointer;
    if (!open.Scrolls.NoScrollData) {
        open.Scrolls.ScrollDataOffset = scrollOffset;
        // One field a byte: a screen's value (a packed byte holds four) the user did not change is
        // not written.
        const std::vector<uint8_t> scrollBytes = ScrollBytesForSave(open.Scrolls);
        const auto end = scrollOffset + static_cast<int64_t>(scrollBytes.size());
        tx.AllowWithinBank(scrollOffset, end);
        WriteEditedFields(tx, context.Rom, context.Base, scrollOffset, scrollBytes,
                          std::vector<int>(scrollBytes.size(), 1));
    }
    // Set before the level part, so that the caller can tell a failed level save from a failed
    // state save.
    result.StateStaged = true;

    // A Mode 7 room with its view switched off saves its ordinary level data instead.
    if (context.Mode7.IsMode7Room && panel.Mode7ViewEnabled)
        SaveMode7(record, panel, context, reporter, tx, result);
    else
        SaveLevelData(record, open, context, reporter, tx, result);

    // The state part has succeeded by now, so the level part's status stands for the whole save.
    result.Status = result.LevelData;
    // Matches the early return of RebuildStateList: a list of exactly one item is left alone.
    result.StateListRebuildDue = open.StateListItems.size() != 1;
    return result;
}

// Needed after a save because a replaced code changes an entry's item text. The list is read from
// the given ROM reader, so it shows what that image holds.
StateListRebuild RebuildStateList(const RomReader& rom, const RomProfile& profile,
                                  const StateCodeTable& table, int64_t roomOffset, OpenRoom& open,
                                  AlertService& alerts) {
    StateListRebuild rebuild;
    if (open.StateListItems.size() == 1) return rebuild;
    // No state is asked for here, unlike in SaveRoomState: the whole list is wanted, and the
    // selection is kept by its position.
    const StateListWalk walk = WalkStateList(rom, StateListStart(roomOffset, UsesCompactRoomHeader(profile)),
                                             table, UsesVariantStateLayout(profile));
    // Returns before the open room is touched, so the old list and choice remain when the new one
    // cannot be read.
    if (!walk.Readable()) {
        alerts.ShowAlert(kCorruptRoomHeaderAlert, AlertMode::MayBeSuppressed);
        rebuild.Status = StateListRebuildStatus::Unreadable;
        rebuild.Message = "Room $" + Hex6(roomOffset) + ": " + walk.Message();
        return rebuild;
    }
    rebuild.Status = StateListRebuildStatus::Rebuilt;
    for (const StateConditionEntry& entry : walk.Entries)
        rebuild.Items.push_back(StateListItemText(table, entry));
    const int index = open.StateListIndex;
    // The position still names the same entry after its code was replaced, while the old text
    // might not be found. An index of -1 or one past the new list selects nothing.
    if (index >= 0 && index < static_cast<int>(rebuild.Items.size())) {
        rebuild.SelectedIndex = index;
        rebuild.NewStateText = rebuild.Items[static_cast<size_t>(index)];
        // The open choice and the argument bytes must follow the rebuilt entry: the argument bytes
        // are what the next save compares the boxes with to see what the user changed.
        if (const auto choice = StateChoiceFromItem(roomOffset, rebuild.NewStateText))
            open.Room.Choice = *choice;
        open.StateArgumentBytes = walk.Entries[static_cast<size_t>(index)].Arguments;
    }
    // Stored even when no item was selected; StateListIndex then takes the rebuild's initial
    // SelectedIndex.
    open.StateListItems = rebuild.Items;
    open.StateListIndex = rebuild.SelectedIndex;
    rebuild.RefreshMapHighlight = true;
    return rebuild;
}
