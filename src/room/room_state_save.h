#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "core/window_service_rules.h"
#include "room/level_data_save.h"
#include "room/mode7_tilemap_save.h"
#include "room/open_room.h"
#include "room/save_status.h"
#include "room/state_code_table.h"
#include "room/tileset_space_check.h"

// Saving the open room state: its entry in the room's state-condition list (code and
// arguments), its 26-byte state record, its scroll bytes and its level data, or on a Mode 7 room
// shown as Mode 7 the tilemap inside the tileset's graphics block. Everything is staged into
// the caller's transaction (Save Room adds the enemies and PLMs and commits once); after the
// commit RebuildStateList shows the list with its new codes.

inline constexpr int kCorruptRoomHeaderAlert = 6;
// The '?' layout's two argument words follow the code and the state pointer.
inline constexpr int kVariantArgumentsAt = 4;
inline constexpr int kUsualArgumentsAt = 2;
inline constexpr int kByteArgumentEntryLength = 5; // code, one argument byte, state pointer
inline constexpr int kWordArgumentEntryLength = 6; // code, one argument word, state pointer
inline constexpr int kCodedEntryMinLength = 4;     // entries this long or longer carry a code to change
inline constexpr uint8_t kCreModeSpecialWord = 1;  // the state's special word holds the CRE set

// What the main window's room panel holds when Save Room is chosen.
struct StatePanelValues {
    std::string AcceptedStateText;           // the state list item last loaded: code first, occurrence last
    std::string ReplacementCodeText;         // the state-code box: its last 4 characters, hex
    std::array<std::string, 4> StateChecker; // the argument boxes, hex: word, word, byte, word
    int TilesetIndex = -1;                   // the tileset list's index; -1 keeps the record's
    std::string MusicTrackText;              // first 2 characters, hex; kept when they are not hex digits
    std::string MusicControlText;            // the same
    int CreSetIndex = -1;                    // the CRE-set list's index; -1: none chosen
    int Layer2XRate = 16;                    // the layer-2 scroll bars, 1-16 (16 stands for a digit 0)
    int Layer2YRate = 16;
    bool BgData = false;           // "BG Data" rather than "Layer 2"
    bool Mode7ViewEnabled = false; // "Enable Mode 7" is checked
    // The tile table's "Mode 7 Priority Bit (EXTBG)" box as the user set it; nullopt: untouched,
    // every pixel keeps its bit 7 as loaded.
    std::optional<bool> Mode7Priority;
};

// Layer2Scroll as saved: hex digits (Y mod 16), b, (X mod 16), b, from the most significant.
uint16_t Layer2ScrollWord(int xRate, int yRate, bool bgData);
// The stored word with only the parts the panel changed: the X digit, the Y digit, the type bits
// (the panel shows bit 0 as the type).
uint16_t MergedLayer2Scroll(uint16_t stored, int xRate, int yRate, bool bgData);

struct RoomStateSaveContext {
    const RomProfile& Profile;
    const StateCodeTable& StateCodes;
    const RomReader& Rom; // the ROM as it is before this save
    AlertService& Alerts;
    WindowServicesState& Windows;
    LevelDataSaveState& LevelSave;
    int16_t& SaveGraceTicks;
    std::filesystem::path LevelEntriesPath;
    std::filesystem::path TilesetEntriesPath;
    TilesetSpaceState& TilesetSpace;
    Mode7Tilemap Mode7;                         // of the loaded tileset
    std::string RoomKeyText;                    // the room list's text; "" gives the offset as 5 digits
    std::span<const std::string> RoomKeys = {}; // every listed room, for the states naming a mended block
    // What the room was read from: the record is written field by field where it differs (see
    // WriteEditedFields). None: whole.
    const RomBytesAsRead* Base = nullptr;
    // The cells are as the room read them from the block the record names: the block is kept as
    // the file holds it.
    bool LevelUnedited = false;
};

struct RoomStateSaveResult {
    SaveStatus Status = SaveStatus::Failed;    // Written only when every part was staged
    bool StateStaged = false;                  // condition entry, record and scroll bytes are staged
    SaveStatus LevelData = SaveStatus::Failed; // the level data or the Mode 7 block
    bool Mode7Saved = false;                   // the Mode 7 path was taken
    LevelDataSaveResult LevelDataDetail;
    SaveReport Report;
    std::string Message; // why the state could not be saved
    // After a successful commit, a list of more than one state is shown anew (RebuildStateList).
    bool StateListRebuildDue = false;
};

// Stages the open state into tx, in the game's order: the condition code and arguments (an
// entry of 4 bytes or more), the state record, the scroll bytes (scroll pointer $8000 or more),
// then the level data or the Mode 7 block. The state record and Layer1ByteCount of `open` take
// the saved values. A state the list does not hold before its default entry is alert 6 and
// stages nothing; a refused or failed level-data part leaves the other parts staged.
[[nodiscard]] RoomStateSaveResult SaveRoomState(int64_t roomOffset, const StatePanelValues& panel,
                                                OpenRoom& open, RoomStateSaveContext& context,
                                                RomWriteTransaction& tx);

enum class StateListRebuildStatus { NotNeeded, Rebuilt, Unreadable };

struct StateListRebuild {
    StateListRebuildStatus Status = StateListRebuildStatus::NotNeeded;
    std::vector<std::string> Items; // empty when unreadable
    int SelectedIndex = -1;
    std::string NewStateText; // the selected item: the accepted state from now on
    bool RefreshMapHighlight = false;
    std::string Message;
};

// Walks the room's list in the saved ROM and refills the state list, keeping the selected
// index; `open` takes the new items, choice and arguments. A list of one state is left alone.
// An unreadable list is alert 6 and leaves `open` as it was.
StateListRebuild RebuildStateList(const RomReader& rom, const RomProfile& profile,
                                  const StateCodeTable& table, int64_t roomOffset, OpenRoom& open,
                                  AlertService& alerts);
