/*
 * Loads one room state into the open room and tells an observer what to show at each step.
 * LoadRoom locates the header, state list and state record first and returns early if that fails,
 * with the open room untouched but for RoomLoadFailed. After that it fills the open room, then
 * reads level data, enemies, PLMs and doors; trouble there is noted and the load goes on. Batch
 * and bitmap runs stop part way. The order matters, since later steps use offsets and sizes set by
 * earlier ones. SelectRoomEntry stands apart: it walks the room keys until a callback accepts one.
 */
#include "room/room_loader.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/hex_address.h"
#include "core/task_log.h"
#include "room/level_data_file.h"
#include "room/room_state_save.h"
#include "room/scroll_data.h"
#include "room/state_code_alternatives.h"
#include "room/state_locator.h"
#include "room/undo_rings.h"

namespace {

constexpr int kMaxArea = 7;
constexpr uint8_t kCreModeRoomIndex = 2;
constexpr int kLayer2ScrollBarMax = 16; // a digit 0 is shown as 16
constexpr const char* kUnknownStateSuffix = " = Unknown State";
constexpr const char* kCaptionGap = "       ";

std::string RoomKeyText(int64_t roomPc) {
    return HexPad(roomPc, 5);
}

// The list of a walk that failed: the entries read, then the unknown code.
StateListView FailedStateList(const StateCodeTable& table, const StateListWalk& walk, bool batchMode) {
    // An unknown code becomes the last item, such as "E5FF = Unknown State"; a walk that failed
    // for another reason lists just the entries it read.
    StateListView view;
    for (const StateConditionEntry& entry : walk.Entries)
        view.Items.push_back(StateListItemText(table, entry));
    if (walk.Status == StateListStatus::UnknownCode)
        view.Items.push_back(HexPad(walk.UnknownCode, 4) + kUnknownStateSuffix);
    view.RoomListBackground = kRoomListUnreadable;
    view.StateListBackground = kRoomListUnreadable;
    view.StateListTextColour = kStateListText;
    view.SelectedIndex = batchMode || view.Items.empty() ? -1 : 0;
    return view;
}

RoomPanelView PanelOf(const RoomHeaderRecord& header) {
    RoomPanelView view;
    // An area above 7 leaves AreaIndex empty, since the area list has no item for it.
    if (header.Area <= kMaxArea) view.AreaIndex = header.Area;
    view.WidthText = HexPad(header.Width, 1);
    view.HeightText = HexPad(header.Height, 1);
    view.XText = HexPad(header.MapX, 2);
    view.YText = HexPad(header.MapY, 2);
    view.UpScrollerText = HexPad(header.UpScroller, 2);
    view.DownScrollerText = HexPad(header.DownScroller, 2);
    view.RoomIndexText = HexPad(header.Index, 2);
    view.Unknown4Text = HexPad(header.SpecialGfx, 2);
    return view;
}

LevelData EmptyRoomLevel(const RoomHeaderRecord& header) {
    LevelData level;
    const size_t cells = RoomCellCount(header);
    level.Layer1.assign(cells, kNewLevelTile);
    level.BTS.assign(cells, 0);
    return level;
}

int ScrollBarOfDigit(uint16_t digit) {
    return digit == 0 ? kLayer2ScrollBarMax : digit;
}

} // namespace

std::optional<int> CreSetOf(const RomProfile& profile, const RoomHeaderRecord& header,
                            const RoomStateRecord& record) {
    // The mask serves twice: it picks the mode out of the ROM's flag bits, then the set out of the
    // state's word or the room index. Other bits, such as the $80 of an index that also picks the
    // enemy bank, are cut away.
    switch (profile.RomFlagBits & kCreModeMask) {
    case kCreModeSpecialWord:
        return record.SpecialWord & kCreModeMask;
    case kCreModeRoomIndex:
        return header.Index & kCreModeMask;
    default:
        return std::nullopt;
    }
}

StateListView LoadedStateList(const std::vector<std::string>& items, int chosen) {
    StateListView view;
    view.Items = items;
    view.SelectedIndex = chosen;
    view.RoomListBackground = kRoomListLoaded;
    if (items.size() == 1) {
        view.StateListBackground = kSingleStateBackground;
        view.StateListTextColour = kSingleStateText;
    } else {
        view.StateListBackground = kRoomListLoaded;
        view.StateListTextColour = kStateListText;
    }
    return view;
}

std::string LevelDataMissingText(int64_t levelPc, bool corrupt) {
    return "Level Data At $" + HexPad(levelPc, 6) + (corrupt ? " Is Corrupt" : " Not Read") +
           " - Empty Room Shown, Level Data Not Saved";
}

std::string LevelDataRefitText(size_t blockCells, size_t roomCells) {
    return "The level data holds " + std::to_string(blockCells) + " cells; the room's " +
           std::to_string(roomCells) + " cells are shown";
}

bool RoomSizeAccepted(const RoomHeaderRecord& header) {
    // Without the zero tests a 0 x 5 room would pass, its product being below the limit. The
    // product is an int here, so 16 x 16 is seen as 256 and refused, though RoomCellCount brings
    // it down to 0.
    return header.Width > 0 && header.Height > 0 && header.Width * header.Height <= kMaxRoomScreens;
}

std::string RoomSizeDamagedText(const RoomHeaderRecord& header) {
    const std::string fault = header.Width == 0 || header.Height == 0
                                  ? " Has No Screen"
                                  : " Is More Than " + std::to_string(kMaxRoomScreens) + " Screens";
    return "Size $" + HexPad(header.Width, 2) + " x $" + HexPad(header.Height, 2) + fault +
           " - Room Not Shown, Level Data Not Saved";
}

size_t RoomCellCount(const RoomHeaderRecord& header) {
    // The product is cut to a byte, so a damaged header can ask for 255 screens at most: 10 x 5
    // gives 50, 32 x 9 = 288 gives 32.
    const size_t screens = static_cast<uint8_t>(header.Width * header.Height);
    return screens * kTilesPerScreen;
}

void FitLevelDataToRoom(LevelData& level, const RoomHeaderRecord& header) {
    const size_t cells = RoomCellCount(header);
    // Cuts surplus cells at the end or appends new ones; cells are not moved to suit another row
    // width. Layer 2 is fitted only where the block had one, so a room without it stays without.
    level.Layer1.resize(cells, kNewLevelTile);
    level.BTS.resize(cells, 0);
    if (level.HasLayer2()) level.Layer2.resize(cells, kNewLevelTile);
}

RoomScrolls ReadRoomScrolls(const RomReader& rom, const RomProfile& profile, const RoomHeaderRecord& header,
                            const RoomStateRecord& record) {
    return ReadScrollData(rom, profile.ScrollBank, header.Width, header.Height, record.ScrollPointer);
}

RoomLoadResult LoadRoom(OpenRoom& open, const StateChoice& choice, RoomLoadContext& context) {
    RoomLoadResult result;
    const RomProfile& profile = context.Profile;
    const RoomLoadFlags& flags = context.Flags;
    RoomLoadObserver& observer = context.Observer;
    if (!profile.IsOpen()) {
        result.Status = RoomLoadStatus::NoRomOpen;
        return result;
    }
    const std::string roomName = "Room $" + RoomKeyText(choice.Room);
    const auto note = [&](const std::string& line) {
        if (context.Log) context.Log->AddTaskLogLine(line);
        result.Problems.push_back(line);
    };
    // While a ROM is opened a failure only raises RoomLoadFailed, so the next room is tried.
    const auto fail = [&](std::string message, bool corruptRoom) {
        result.Status = RoomLoadStatus::Failed;
        result.Message = std::move(message);
        note(result.Message);
        if (flags.IsLoading) {
            open.RoomLoadFailed = true;
        } else if (corruptRoom) {
            observer.CorruptRoomHeader(result.Message);
        }
        return result;
    };

    // Opened only when the context lends no reader. It is declared at function scope because `rom`
    // points into it until the end.
    std::optional<RomReader> ownReader;
    const RomReader* rom = context.Rom;
    if (!rom) {
        std::string error;
        ownReader = RomReader::Open(profile, &error);
        if (!ownReader) return fail(roomName + ": " + error, false);
        rom = &*ownReader;
    }

    // Reading the room: header, state list and state record into locals first, so that a room
    // whose list cannot be read leaves the open room whole.
    LocatedState located = LocateState(*rom, profile, context.StateCodes, choice);
    // The retry runs only when the caller named no state code; a named code that is missing stays
    // a failure.
    if (located.Status == LocateStatus::StateNotFound && choice.StateCode.empty() &&
        !located.Walk.Entries.empty() && located.Walk.Entries.back().IsDefault()) {
        // A list that ends in the other layout's default code: its last entry is the default.
        const StateConditionEntry& last = located.Walk.Entries.back();
        located = LocateState(*rom, profile, context.StateCodes,
                              StateChoice{choice.Room, last.CodeText(), last.Occurrence});
    }
    if (!located.Found()) {
        // While a ROM is opened, the failed list is shown only until RoomLoadFailed is set. The
        // fail below sets it, so further failures in a row leave the list alone.
        if (!(flags.IsLoading && open.RoomLoadFailed))
            observer.StateListFilled(FailedStateList(context.StateCodes, located.Walk, flags.BatchMode));
        return fail(located.Message, true);
    }
    // Past this point nothing returns through fail: the remaining steps note their trouble and
    // carry on.
    open.RoomLoadFailed = false;

    const StateConditionEntry& chosen = *located.ChosenEntry();
    std::vector<std::string> items;
    for (const StateConditionEntry& entry : located.Walk.Entries)
        items.push_back(StateListItemText(context.StateCodes, entry));
    const int chosenIndex = static_cast<int>(*located.Walk.Chosen);
    observer.StateListFilled(LoadedStateList(items, chosenIndex));

    RoomState& room = open.Room;
    // Keeps the caller's request; after the retry above, StateListIndex tells which state was
    // really taken.
    room.Choice = choice;
    room.RoomHeader = located.Header;
    room.StateData = located.StateData;
    room.StateDataOffset = located.StateDataOffset;
    room.StatePointerValues = MakeStatePointerSet(located.StateData, located.Header);
    room.EnemyPopulationBank = located.EnemyPopulationBank;
    open.HasRoom = true;
    open.StateListItems = std::move(items);
    open.StateListIndex = chosenIndex;
    open.StateArgumentBytes = located.Arguments;
    const RoomHeaderRecord& header = room.RoomHeader;

    observer.StateConditionShown(ListStateCodeAlternatives(chosen.CodeText()),
                                 StateCheckerTexts(open.StateArgumentBytes));

    // The lists' places, which the enemy and PLM loaders read.
    const RoomStateRecord& record = room.StateData;
    // Pointer 0 means the state has no list; it becomes offset 0 without going through the bank
    // conversion. Enemies are resolved in the bank found with the state, PLMs in the profile's.
    open.PLMListOffset = record.PLMPointer != 0 ? rom->SnesToPc(record.PLMPointer, profile.PlmBank) : 0;
    open.EnemyListOffset = record.EnemyPopulationPointer != 0
                               ? rom->SnesToPc(record.EnemyPopulationPointer, room.EnemyPopulationBank)
                               : 0;
    observer.ObjectLabelsSet(HexPad(open.PLMListOffset, 6), HexPad(open.EnemyListOffset, 6),
                             "$" + HexPad(room.EnemyPopulationBank, 2));
    // A batch run ends with the header, state record and list offsets set. Scrolls, Level,
    // Enemies, PLMs and Doors have not been read for this room and must not be used as its data.
    if (flags.BatchMode) {
        result.Status = RoomLoadStatus::StoppedForBatch;
        return result;
    }

    // Filling the main window.
    observer.PumpEvents();
    observer.RoomPanelFilled(PanelOf(header), open);
    open.Scrolls = ReadRoomScrolls(*rom, profile, header, record);
    observer.SelectTileset(record.Tileset, CreSetOf(profile, header, record));

    // Level data, through the temporary level-data file.
    const int64_t levelPc = SnesLongToPc(room.StatePointerValues.LevelDataPointer, rom->IsExLoRom());
    CompressionSizes ownSizes;
    CompressionSizes& sizes = context.Sizes ? *context.Sizes : ownSizes;
    const CompressionSession session(*rom);
    const DecompressToFileResult written =
        DecompressBlockToFile(session, profile, levelPc, kLevelDataFileSuffix, sizes);
    std::optional<LevelData> level;
    bool corrupt = true; // false: the block is sound but its temporary file could not be written
    bool mended = false;
    if (written.Written) {
        LevelDataDecode decoded = ReadLevelDataFile(written.Path, RoomCellCount(header));
        if (!decoded.Message.empty()) note(roomName + ": " + decoded.Message);
        level = std::move(decoded.Data);
        mended = decoded.Clamped;
        // A clamped decode is already mended, so the count is compared just for the rest: a
        // 2-screen block in a 3-screen room is marked mended here and padded below.
        if (level && !mended && level->TileCount() != RoomCellCount(header)) {
            mended = true;
            note(roomName + ": " + LevelDataRefitText(level->TileCount(), RoomCellCount(header)));
        }
    } else {
        // A size above 0 tells that the block did decompress and only its file failed, so the text
        // says "Not Read" instead of "Is Corrupt".
        corrupt = written.Size == 0;
        note(roomName + ": " + written.Message);
    }
    if (level) {
        open.LevelDataSaveBlocked = false;
        open.LevelDataProblem.clear();
        if (!level->HasLayer2()) observer.NoLayer2();
        FitLevelDataToRoom(*level, header);
        room.Level = std::move(*level);
        // Remembers where a block lay whose cells were altered to fit; a block taken as it was
        // clears the mark an earlier room left.
        open.MendedLevelBlock = mended ? std::optional(levelPc) : std::nullopt;
    } else {
        // Never show (and later save) the previous room's level data in this room.
        const std::string text = LevelDataMissingText(levelPc, corrupt);
        room.Level = EmptyRoomLevel(header);
        open.MendedLevelBlock.reset();
        open.LevelDataSaveBlocked = true;
        open.LevelDataProblem = roomName + ": " + text;
        result.LevelDataMissing = true;
        note(open.LevelDataProblem);
        observer.NoLayer2();
        observer.LevelEditorStatus(kCaptionGap + text);
    }

    // A size no room may have (a damaged header): the cells are kept as read, but the view shows
    // no room and the level data is not saved, so nothing is drawn or written from a wrong shape.
    if (!RoomSizeAccepted(header)) {
        // Overrides what the branch above set: even a block that was read well is barred from
        // saving, and this text replaces any earlier one in LevelDataProblem, though both stay
        // noted.
        const std::string text = RoomSizeDamagedText(header);
        open.MendedLevelBlock.reset();
        open.LevelDataSaveBlocked = true;
        open.LevelDataProblem = roomName + ": " + text;
        note(open.LevelDataProblem);
        observer.LevelEditorStatus(kCaptionGap + text);
        observer.ShowRoom(0, 0);
    } else {
        observer.ShowRoom(header.Width, header.Height);
    }
    // A bitmap run ends once the room is drawn; enemies, PLMs, doors and the undo ring stay as
    // they were.
    if (flags.LevelToBitmapRunning) {
        result.Status = RoomLoadStatus::StoppedAfterDrawing;
        return result;
    }

    EnemyLoadResult enemies = LoadRoomEnemies(*rom, profile, open.EnemyListOffset);
    if (!enemies.Message.empty()) note(roomName + ": " + enemies.Message);
    open.Enemies = std::move(enemies.Population);
    PLMLoadResult plms = LoadRoomPLMs(*rom, profile, open.PLMListOffset);
    if (!plms.Message.empty()) note(roomName + ": " + plms.Message);
    open.PLMs = std::move(plms.List);
    observer.ObjectsLoaded(open);

    const uint16_t layer2 = record.Layer2Scroll;
    // One word holds all three values: $30A1 gives X digit $A (bar 10), Y digit 3 (bar 3) and bit
    // 0 set, so type box 1. With $0001 both bars stand at 16.
    observer.Layer2PanelSet(ScrollBarOfDigit((layer2 >> 4) & 0xF), ScrollBarOfDigit((layer2 >> 12) & 0xF),
                            layer2 & 1);
    if (context.Music) {
        const size_t songSet = FindOrAddMusicItem(context.Music->SongSets, record.MusicTrack);
        const size_t playIndex = FindOrAddMusicItem(context.Music->PlayIndexes, record.MusicControl);
        observer.MusicSelected(songSet, playIndex);
    }
    observer.ReloadFXData();

    const DoorListRead doors = LoadRoomDoors(*rom, profile, choice.Room, open.Doors);
    if (!doors.Ok()) note(doors.Message);
    observer.DoorsLoaded(open);
    if (flags.Origin == RoomLoadOrigin::RoomList && !flags.RoomPickedFromMap) observer.LoadAreaMap();

    // Must follow the fitting of room.Level, from which the undo starts; begun sooner, it would
    // start from the previous room's tiles.
    StartTileUndo(open.TileUndo, room.Level, open.UndoMenu);
    observer.UndoRestarted(open);
    open.OldLevelDataOffset = 0;
    observer.StopHiddenAnimation();
    return result;
}

RoomEntrySelection SelectRoomEntry(bool restoreLast, std::string_view lastRoomKey,
                                   std::span<const std::string> roomKeys,
                                   const std::function<bool(size_t)>& selectRoom) {
    RoomEntrySelection selection;
    // Marks the keys already tried so that none is tried twice: with keys A, B, C and last room C
    // refused, the order is C, A, B.
    std::vector<bool> tried(roomKeys.size(), false);
    const auto attempt = [&](size_t i) {
        tried[i] = true;
        if (!selectRoom(i)) return false;
        selection.SelectedIndex = static_cast<int>(i);
        return true;
    };
    // A stored key that reads as 0 counts as no last room; one that is not in the list is passed
    // over and the walk starts at the front.
    if (restoreLast && HexValue(lastRoomKey) != 0) {
        const auto found = std::find(roomKeys.begin(), roomKeys.end(), lastRoomKey);
        if (found != roomKeys.end() && attempt(static_cast<size_t>(found - roomKeys.begin())))
            return selection;
    }
    for (size_t i = 0; i < roomKeys.size(); ++i) {
        if (!tried[i] && attempt(i)) return selection;
    }
    // Reached when every key was refused or there are none; SelectedIndex keeps its initial value.
    selection.ShowCorruptRomAlert = true;
    return selection;
}
