#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/alerts.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "core/window_service_rules.h"
#include "room/level_data_save.h"
#include "room/mode7_tilemap_save.h"
#include "room/open_room.h"
#include "room/room_field_writes.h"
#include "room/room_list_save.h"
#include "room/room_state_save.h"
#include "room/save_status.h"
#include "room/scroll_plm.h"
#include "room/state_code_table.h"
#include "room/tileset_space_check.h"

// Save Room: the open state's condition entry, state record, scroll bytes and level data (or
// Mode 7 tilemap), then its enemy population and PLM list, all staged into one transaction and
// written by one commit, so the ROM holds either everything that was staged or none of it. A
// part that is refused or fails does not stop the others, but only a save that wrote every part
// ends the room's unsaved state.

inline constexpr int kMaxPLMsAlert = 22;
inline constexpr const char* kMaxPLMsNotSavedStatus = "       Room Level Data Not Saved.   Max PLMs Reached";
inline constexpr const char* kSaveCancelledStatus = "       Room Level Data Not Saved.   Save Cancelled";
inline constexpr const char* kWhatRoom = "Room";
inline constexpr const char* kWhatEnemies = "Enemy Population";
inline constexpr const char* kWhatPLMs = "PLM List";

// The cells of saving that live as long as the program.
struct RoomSaveCells {
    LevelDataSaveState LevelSave;
    TilesetSpaceState TilesetSpace;
    // The scroll PLM whose change list the 8-pixel view shows or edits; in scroll-PLM edit mode
    // Save Room writes that list and nothing else.
    ScrollPLMState ScrollPLM;
};

// What Save Room reads of the main window and the level editor besides the open room.
struct SaveRoomRequest {
    StatePanelValues Panel;
    int PLMCount = 0;   // the "PLMs In Room" bar: how many PLMs the state is to have
    int EnemyCount = 0; // the "Enemies In Room" bar
    // The level view's scroll position in tiles: new entries are placed one tile right of and
    // below its top-left corner.
    int ViewColumn = 0;
    int ViewRow = 0;
    uint16_t DefaultSpeciesId = 0; // 0 gives species 1
    uint16_t DefaultPLMId = 0;     // 0 gives id 1
    bool ScrollPLMEditMode = false;
};

// Asked before a list whose ROM copy is longer than the editor keeps is saved cut short; true
// to save it. Without a question such a list is not saved.
using LongListQuestion = std::function<bool(const std::string& message)>;

struct SaveRoomContext {
    const RomProfile& Profile;
    const StateCodeTable& StateCodes;
    AlertService& Alerts;
    WindowServicesState& Windows;
    RoomSaveCells& Cells;
    int16_t& SaveGraceTicks; // counted down by the housekeeping tick
    std::filesystem::path LevelEntriesPath;
    std::filesystem::path TilesetEntriesPath;
    Mode7Tilemap Mode7;                         // of the loaded tileset
    std::string RoomKeyText;                    // the room key last accepted, as the room list shows it
    std::span<const std::string> RoomKeys = {}; // every listed room, for the states naming a mended block
    LongListQuestion ConfirmLongList;
    ScrollListOverrunQuestion AskScrollListOverrun;
    // What the room was read from (ReadOpenRoomBytes): only what differs from it is written, and
    // the commit asks where the file changed what it writes. Without it everything is written
    // whole and the commit does not compare.
    const RomBytesAsRead* RoomAsRead = nullptr;
    // The cells are as the room read them from its block: the block is kept as the file holds it.
    bool LevelUnedited = false;
};

enum class SaveRoomPath {
    Room,             // the room state, its level data and its lists were saved (or tried)
    ScrollPLMChanges, // scroll-PLM edit mode: only the edited change list
    MaxPLMsDeclined,  // alert 22 was answered Cancel: nothing was written
    Cancelled,        // a question inside the save was answered Cancel: nothing was written
    ReadAgain,        // the file changed where the room was read; Yes: the room is to be read again
};

struct SaveRoomResult {
    // Written only when every part reached the ROM; Refused when the user declined a part.
    SaveStatus Status = SaveStatus::Failed;
    SaveRoomPath Path = SaveRoomPath::Room;
    RoomStateSaveResult State;
    ListSaveResult Enemies{ListSaveStatus::NothingToWrite, ""};
    ListSaveResult PLMs{ListSaveStatus::NothingToWrite, ""};
    WriteStatus Commit;
    StateListRebuild Rebuild;
    // The lists' lengths before Save Room sized them to the bars: the markers from the smaller
    // to the larger of old and new length change.
    int OldEnemyCount = 0;
    int OldPLMCount = 0;
    SaveReport Report;
};

// Entries made by Save Room are placed at the view: enemies in pixels, PLMs in tiles.
uint16_t NewEnemyCoordinate(int viewTile);
uint8_t NewPLMCoordinate(int viewTile);

// Whether Save Room asks alert 22: the PLM bar stands at its maximum and no save happened in
// the last moments (the grace of a level-data save or of Ctrl+Shift+S).
bool AsksMaxPLMsAlert(int plmCount, int16_t saveGraceTicks);

// Saves the open room as the "Save Room" command does, in this order: in scroll-PLM edit mode
// the change list alone; else alert 22 when the PLM list is full (Cancel stops with a caption);
// the lists sized to the bars (new entries at the view); the state, scrolls and level data or
// Mode 7 tilemap; the enemies; the PLMs; one commit. Cancel to a question on the way (a list
// that grows, a mended level block) ends the save there with nothing written; No leaves that
// part as it was and saves the others. With what the room was read from (context.RoomAsRead) the
// record and the lists that keep their place and length are written field by field, only where
// they differ from it and the file does not hold them already, and an unedited level block is kept;
// the commit compares what it writes with the file and asks question 105 where the file changed
// it: Yes ends the save for the room to be read again, No writes over, Cancel writes nothing.
// After a successful commit the lists are recorded as the ROM's and a list of several states is
// read anew. The pending resize is cleared only when everything was written.
[[nodiscard]] SaveRoomResult SaveRoom(int64_t roomOffset, const SaveRoomRequest& request, OpenRoom& open,
                                      SaveRoomContext& context, bool& levelDataResizePending);

struct ResizedLevelDataSave {
    SaveStatus Status = SaveStatus::Failed;
    LevelDataSaveResult Detail;
    WriteStatus Commit;
    SaveReport Report;
    // The answer to question 105 where the file no longer held what the room was read from:
    // ReadAgain and WriteNothing wrote nothing.
    std::optional<AsReadAnswer> Answer;
};

// The "Yes" of alert 24: the resized arrays written over the state's own level-data block
// (the pointer box takes the state's pointer back first). The block's space is checked as for
// Save Room, so a larger room may be refused (alert 1) rather than overwrite its neighbour, and
// the commit compares what the room was read from with the file as Save Room's does.
ResizedLevelDataSave SaveResizedLevelData(OpenRoom& open, SaveRoomContext& context,
                                          const std::string& stateItemText);

// The bytes the open room was read from, as the ROM holds them now: the room header (its map place
// included), the state record, the level block, and the enemy list with its "Clear Room" byte and
// the PLM list as far as the load read them. The room document keeps them as its base: its saves
// write only the fields that differ from them, and ask where the file changed such a field.
RomBytesAsRead ReadOpenRoomBytes(const RomReader& rom, const RomProfile& profile, const OpenRoom& open);
// The names of its parts.
inline constexpr const char* kRoomHeaderPart = "room header";
inline constexpr const char* kStateRecordPart = "state record";
inline constexpr const char* kScrollDataPart = "scroll data";
inline constexpr const char* kLevelDataPart = "level data";
// `now` (a read of the room's bytes) where each part that lies where a part of `old` lay keeps the
// old part's bytes, unless its name is one of `fresh`: what a save did not write stays as it was read.
RomBytesAsRead KeptWhereUnmoved(const RomBytesAsRead& old, RomBytesAsRead now,
                                std::span<const std::string_view> fresh);
// `into` with the bytes of [start, end) ranges as `from` recorded them, where both hold them whole.
RomBytesAsRead WithBytesOf(const RomBytesAsRead& from, RomBytesAsRead into,
                           const std::vector<std::pair<int64_t, int64_t>>& ranges);
// The room header's and state record's parts of such a read: what the header's and the state
// pointers' saves write over.
RomBytesAsRead HeaderAndRecordParts(const RomBytesAsRead& room);
// The parts of `room` other than the header: what Save Room writes over.
RomBytesAsRead PartsBesideHeader(const RomBytesAsRead& room);
// The parts named as the room header's.
bool IsRoomHeaderPart(const RomBytesAsRead::Part& part);

// Question 105 as Save Room asks it when the file no longer holds what the room was read from:
// the parts by name, those past the image's end first. `log` receives the question's line.
AsReadAnswer AskRoomChangedSinceRead(const RomChangedSinceRead& changed, int64_t roomOffset,
                                     AlertService& alerts, std::vector<std::string>& log);
