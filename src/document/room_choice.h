#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_profile.h"
#include "document/level_view_model.h"
#include "render/tileset_loader.h"
#include "render/tileset_pictures.h"
#include "room/state_list.h"

// Choosing a room, one of its states and the graphics they are drawn with, without windows: the
// texts the main window shows for a choice and the loading of the chosen tileset. The windows
// ask the questions, run the loader and show what comes back.

// The program flags of room and state choice that other windows set.
struct RoomChoiceState {
    bool KeepViewScroll = false;    // a door is being followed: the choice keeps the scroll values
    bool RoomPickedFromMap = false; // the area map chose the room: no map question, the map stays
    bool TilesetReloading = false;  // the tileset choice runs: a second start returns at once
    // A screenshot walks the rooms: their loads stop after drawing.
    bool LevelToBitmapRunning = false;
    // The PC offsets of the CRE tile table and graphics in use; kept until the next tileset
    // choice when they cannot be read.
    int32_t CRETableOffset = 0;
    int32_t CREGraphicsOffset = 0;
};

// Raises a flag for its own lifetime. Entered() is false when the flag was raised already: the
// code it guards is running further up the stack and must not run again.
class ReentryGuard {
  public:
    explicit ReentryGuard(bool& flag) : flag_(flag), entered_(!flag) { flag_ = true; }
    ~ReentryGuard() {
        if (entered_) flag_ = false;
    }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;
    bool Entered() const { return entered_; }

  private:
    bool& flag_;
    bool entered_;
};

// --- Room and state lists

// The room-name label: a blank and what stands in the first 28 characters of the mdb.txt name
// (whose separating blank counts as one), trimmed; disabled with a stand-in text when that is
// empty.
inline constexpr size_t kRoomNameShownLength = 28;
struct RoomNameCaption {
    std::string Text;
    bool Enabled = true;
    bool operator==(const RoomNameCaption&) const = default;
};
RoomNameCaption RoomNameCaptionFor(std::string_view name, std::string_view roomKey);

// The state a state-list item names: its first 4 characters are the code and the number after
// its last blank the occurrence (any number of digits). nullopt for an item that names no
// state, such as the "= Unknown State" item of a list that could not be read.
std::optional<StateChoice> StateChoiceOfItem(int64_t room, std::string_view item);

// The bank of the enemy population of a room index typed as hex: "$A2" from index $80 on when
// the ROM's flag byte is not 0, else "$A1".
std::string EnemyBankLabelFor(std::string_view roomIndexText, uint8_t romFlagBits);

// --- The state-condition panel

// The six frames lie on top of each other; one is shown for the chosen code.
enum ConditionFrame : int {
    kStandardStateFrame = 0, // " Standard State not editable"
    kItemStateFrame = 1,     // " Item State not editable"
    kEventBossFrame = 2,     // the event or boss number
    kDoorFrame = 3,          // " Door DDB Match"
    kRamCompareFrame = 4,    // a RAM word compared with a value
    kCustomStateFrame = 5,   // " Custom State not editable"
};
inline constexpr int kConditionFrameCount = 6;

// What the RAM comparison shows after "$7E": one of two fixed addresses, or the address box.
enum class ConditionAddress { Unchanged, Fixed078D, FixedD820, AddressBox };

struct ConditionPanelView {
    ConditionFrame Frame = kCustomStateFrame;
    std::string Title;      // StateLabel(2) of the event and boss frame
    std::string Caption;    // StateDesc1(3)
    std::string Compared;   // StateDesc1(1) of the comparison frame
    std::string Comparison; // StateDesc1(2)
    ConditionAddress Address = ConditionAddress::Unchanged;
    bool operator==(const ConditionPanelView&) const = default;
};

// The panel for an item of the condition-code list ("$" and the code): the code is its last 4
// characters.
ConditionPanelView ConditionPanelFor(std::string_view item);

// --- The tileset choice

// The graphics loaded for a choice of the tileset list (index 0 is tileset 1) and the CRE-set
// list (-1: no set chosen, which counts as set 0).
struct TilesetChoice {
    int TilesetIndex = 0;
    int CreSet = -1;
    int LightBulbMode = kLightBulbNormal;
    bool ShiftHeld = false;
    int TableTileSize = 16;
    int AreaIndex = 0; // the area list's choice: area 6 shows the short tile table
};

struct TilesetChoiceOutcome {
    bool CreOffsetsRead = false; // false: the CRE pointers lie outside the image and were kept
    TilesetLoadResult Load;
    std::vector<std::string> Problems; // for the task log
};

// Reads where the CRE half lies (the game's code operands, or the CRE-set table in CRE modes 1
// and 2) into choices.CRETableOffset / CREGraphicsOffset, loads the tileset once with it and
// renews the tile table's pictures. The loaded pixels keep colour 0 transparent, which is the
// mask the views test; no separate mask pass is made. Nothing changes in view or pictures when
// the ROM cannot be read or the tileset is not in the table. A Mode 7 tileset restarts
// `mode7Undo` with its map.
[[nodiscard]] TilesetChoiceOutcome LoadChosenTileset(const RomProfile& profile, const TilesetChoice& choice,
                                                     RoomChoiceState& choices, LevelViewState& view,
                                                     Mode7UndoRing& mode7Undo, TileTablePictures& pictures);
