#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "room/state_code_alternatives.h"

struct OpenRoom;

// What loading a room tells the windows, in the order LoadRoom tells it. Every method does
// nothing by default; the main window overrides what it shows. Calls come from inside the
// load, so a handler must not start another load.

// Colours as 0xRRGGBB.
inline constexpr uint32_t kRoomListUnreadable = 0xFF3232; // room and state lists of a failed walk
inline constexpr uint32_t kRoomListLoaded = 0x00FF00;
inline constexpr uint32_t kStateListText = 0x080808;
inline constexpr uint32_t kSingleStateBackground = 0xE0E0E0;
inline constexpr uint32_t kSingleStateText = 0x383838;

struct StateListView {
    std::vector<std::string> Items; // table item text, a blank, the occurrence; or "XXXX = Unknown State"
    int SelectedIndex = -1;         // -1: no item is selected
    uint32_t RoomListBackground = kRoomListLoaded;
    uint32_t StateListBackground = kRoomListLoaded;
    uint32_t StateListTextColour = kStateListText;
};

// The room panel's texts, in the order the boxes are set.
struct RoomPanelView {
    std::optional<int> AreaIndex; // nullopt: the area list shows "Unknown Area"
    std::string WidthText;        // 1 hex digit
    std::string HeightText;       // 1 hex digit
    std::string XText;            // the rest 2 hex digits
    std::string YText;
    std::string UpScrollerText;
    std::string DownScrollerText;
    std::string RoomIndexText;
    std::string Unknown4Text; // the special-graphics byte
};

inline constexpr const char* kUnknownAreaText = "Unknown Area";
// The level editor's status after its title and room size when the room has no layer 2 and
// "Layer 1" had to be switched back on.
inline constexpr const char* kLayer1ForcedStatus = "       Layer 1 Force Enabled - No Layer 2 Available";

class RoomLoadObserver {
  public:
    virtual ~RoomLoadObserver() = default;

    // The state list as walked (also after a failed walk, with the unknown code last).
    virtual void StateListFilled(const StateListView&) {}
    // A walk failed (unknown code, list off the image...): alert 5 " Corrupted Room Header".
    // Not called while a ROM is being opened; RoomLoadFailed is raised then.
    virtual void CorruptRoomHeader(std::string_view /*message*/) {}
    // The chosen state's condition panel: its code's alternatives and the argument boxes.
    virtual void StateConditionShown(const StateCodeAlternatives&, const std::array<std::string, 4>&) {}
    // The level editor's hidden labels and the enemy bank label ("$A1" or "$A2").
    virtual void ObjectLabelsSet(std::string_view /*plmLabel*/, std::string_view /*enemyLabel*/,
                                 std::string_view /*enemyBankLabel*/) {}
    // Pending window events may run once.
    virtual void PumpEvents() {}
    // The room header boxes, then the pointer boxes from the open room's pointer set.
    virtual void RoomPanelFilled(const RoomPanelView&, const OpenRoom&) {}
    // Select the tileset (which loads it) and the CRE set (nullopt: no item, list disabled),
    // without redrawing the room in between.
    virtual void SelectTileset(uint8_t /*tileset*/, std::optional<int> /*creSet*/) {}
    // The level data has no layer 2: switch "Layer 1" on when it is off and say so
    // (kLayer1ForcedStatus).
    virtual void NoLayer2() {}
    // A status text for the level editor's caption, after its title and the room size.
    virtual void LevelEditorStatus(std::string_view /*status*/) {}
    // Hide the canvas, size the view to the room (screens) and redraw it whole.
    virtual void ShowRoom(int /*widthScreens*/, int /*heightScreens*/) {}
    // Enemies and PLMs are loaded: place their markers, show the canvas that fits the room and
    // the room size in the caption.
    virtual void ObjectsLoaded(const OpenRoom&) {}
    // The layer-2 panel: scroll bars 1-16 and the check box (0 "Layer 2", 1 "BG Data").
    virtual void Layer2PanelSet(int /*xScroll*/, int /*yScroll*/, int /*typeBox*/) {}
    // The items of the music lists to select (the lists may have gained an item).
    virtual void MusicSelected(size_t /*songSetItem*/, size_t /*playIndexItem*/) {}
    virtual void ReloadFXData() {}
    virtual void DoorsLoaded(const OpenRoom&) {}
    // The room changed (not only its state) and the area map editor did not choose it.
    virtual void LoadAreaMap() {}
    // The undo ring restarted: both menu items off.
    virtual void UndoRestarted(const OpenRoom&) {}
    virtual void StopHiddenAnimation() {}
};
