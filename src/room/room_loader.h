#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/compression.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/music_lists.h"
#include "room/open_room.h"
#include "room/room_load_observer.h"
#include "room/state_code_table.h"
#include "room/state_list.h"

class TaskLog;

// Who asked for the load: a room choice may move the area map, a state choice does not.
enum class RoomLoadOrigin { RoomList, StateList };

// The program flags a load reads, set by their owners.
struct RoomLoadFlags {
    bool IsLoading = false;            // start-up or a ROM being opened: no alert, RoomLoadFailed instead
    bool BatchMode = false;            // a ROM tool walks the rooms: stop once the state record is read
    bool LevelToBitmapRunning = false; // rooms are rendered to pictures: stop after drawing
    bool RoomPickedFromMap = false;    // the area map editor chose the room: leave the map alone
    RoomLoadOrigin Origin = RoomLoadOrigin::RoomList;
};

struct RoomLoadContext {
    const RomProfile& Profile;
    const StateCodeTable& StateCodes;
    RoomLoadObserver& Observer;
    RoomLoadFlags Flags = {};
    MusicLists* Music = nullptr; // the room panel's music lists; a missing value is added
    TaskLog* Log = nullptr;      // problems of the load, one line each
    CompressionSizes* Sizes = nullptr;
    // The image, read once for a series of loads (batch tools); nullptr reads the file.
    const RomReader* Rom = nullptr;
};

enum class RoomLoadStatus {
    NoRomOpen,
    Loaded,
    StoppedForBatch,     // BatchMode: header, state record and labels only
    StoppedAfterDrawing, // LevelToBitmapRunning: no objects, doors or undo ring
    Failed,              // the room's state could not be read; nothing of the open room changed
};

struct RoomLoadResult {
    RoomLoadStatus Status = RoomLoadStatus::Loaded;
    std::string Message;               // why the load failed
    bool LevelDataMissing = false;     // the level data did not decompress: an empty room is shown
    std::vector<std::string> Problems; // what went wrong on the way, as added to the task log

    bool Succeeded() const { return Status != RoomLoadStatus::Failed && Status != RoomLoadStatus::NoRomOpen; }
};

// The caption status and task-log text of level data that did not reach the arrays: a block
// that does not decompress (corrupt), or whose temporary file could not be written.
std::string LevelDataMissingText(int64_t levelPc, bool corrupt);
// The task-log text of a block whose size word gives another cell count than the room's.
std::string LevelDataRefitText(size_t blockCells, size_t roomCells);

// Opens one state of one room into `open` and tells the windows through the context's
// observer. The header, state list and state record are read first; when the list cannot be
// read whole (an unknown state code, a list off the image), or the state is missing or its
// record lies off the image, nothing of `open` changes but RoomLoadFailed (raised while
// IsLoading, else the observer shows alert 5). An empty code chooses the default state.
[[nodiscard]] RoomLoadResult LoadRoom(OpenRoom& open, const StateChoice& choice, RoomLoadContext& context);

// The scroll bytes of a state: W x H bytes (the 8-bit screen count) at the scroll pointer in the
// profile's scroll bank when it is $8000 or more, unpacked when the ROM packs them.
RoomScrolls ReadRoomScrolls(const RomReader& rom, const RomProfile& profile, const RoomHeaderRecord& header,
                            const RoomStateRecord& record);

// The CRE-set list's item a state shows: the special word's or the room index's low bits, by the
// ROM's CRE mode; nullopt when the ROM has no CRE sets (the list is off).
std::optional<int> CreSetOf(const RomProfile& profile, const RoomHeaderRecord& header,
                            const RoomStateRecord& record);

// Resizes the arrays to the room's cells ((W x H AND $FF) x 256): new cells are $00FF with
// BTS 0, cells past the room are dropped. Layer1ByteCount keeps the value read.
void FitLevelDataToRoom(LevelData& level, const RoomHeaderRecord& header);
size_t RoomCellCount(const RoomHeaderRecord& header);
// Whether the header's W x H screens are 1 x 1 up to the most a room may have (as the header save
// accepts). A room outside it loads as damaged: not shown, its level data not saved.
bool RoomSizeAccepted(const RoomHeaderRecord& header);
std::string RoomSizeDamagedText(const RoomHeaderRecord& header);

// The state list of a room whose list was read: the items and the chosen one, in the colours of
// a list of one state or of several.
StateListView LoadedStateList(const std::vector<std::string>& items, int chosen);

struct RoomEntrySelection {
    int SelectedIndex = -1;           // the room list item left selected; -1: none loaded
    bool ShowCorruptRomAlert = false; // alert 7 " Corrupted ROM": no room of the list loads
};

// Picks the room shown after a ROM is opened (restoreLast false) or the settings are loaded
// (restoreLast true). selectRoom(i) selects item i of the room list, which loads it, and
// returns whether it loaded. The remembered room is tried first when it is set and listed;
// otherwise, or when it does not load, the rooms are tried from the top of the list, each at
// most once, until one loads.
RoomEntrySelection SelectRoomEntry(bool restoreLast, std::string_view lastRoomKey,
                                   std::span<const std::string> roomKeys,
                                   const std::function<bool(size_t)>& selectRoom);
