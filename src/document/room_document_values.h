#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "room/open_room.h"
#include "room/room_header_save.h"
#include "room/room_state_save.h"
#include "room/state_pointer_save.h"

// The room document's typed working values, which the main window's room controls, state panel
// and header boxes show and set, and the texts the room saves read from them.

// The room list's, tileset list's and CRE-set list's choice. The area is the header's value
// and the state the open room's; they are not kept here a second time.
struct RoomPick {
    std::string PickedKey = {}; // the room list's text
    std::string LoadedKey = {}; // the key of the room the list last loaded; empty before the first
    int Tileset = -1;           // the tileset list's item, the tileset's number; -1 keeps the record's
    bool CreSetsOn = false;     // the ROM has CRE sets: the CRE-set list is on
    int CreSet = -1;            // the CRE-set list's item; -1 while none is chosen
    // The tileset list's item the room's graphics were last loaded from (the list shows it);
    // Tileset is what Save Room writes, which only the user's own choice in the list changes.
    int ShownTileset = -1;
    bool operator==(const RoomPick&) const = default;
};

// The state panel's values that Save Room writes into the state's condition entry and record.
struct RoomStateValues {
    // The state-code box; nullopt keeps the entry's own code.
    std::optional<uint16_t> ReplacementCode;
    // The condition's argument bytes b0-b3, which the four argument boxes show (ArgumentBox).
    std::array<uint8_t, 4> Arguments{};
    uint8_t MusicTrack = 0;
    uint8_t MusicControl = 0;
    // The layer-2 scroll bars, 1-16 (16 stands for a digit 0), and "BG Data" rather than "Layer 2".
    int Layer2XRate = 16;
    int Layer2YRate = 16;
    bool BgData = false;
    bool operator==(const RoomStateValues&) const = default;
};

// The values as the open state holds them: no replacement code, the record's music and layer-2
// scroll, the condition's arguments.
RoomStateValues RoomStateValuesOf(const OpenRoom& open);

// The argument boxes over the bytes: 0 word b1b0, 1 word b3b2, 2 byte b0, 3 word b1b0.
inline constexpr int kArgumentBoxCount = 4;
inline constexpr int kArgumentHighWord = 1;
inline constexpr int kArgumentByte = 2;
uint16_t ArgumentBox(const std::array<uint8_t, 4>& arguments, int box);
// Sets the bytes a box shows; false, changing nothing, for a box outside 0-3.
bool SetArgumentBox(std::array<uint8_t, 4>& arguments, int box, uint16_t value);

// What the view shows besides the document that the state save reads.
struct RoomStateSaveView {
    bool Mode7ViewEnabled = false;          // "Enable Mode 7" is checked
    std::optional<bool> Mode7Priority = {}; // the tile table's priority box; nullopt: untouched
};

// The state list's item the open state was loaded as ("" before a load): the state Save Room
// writes back.
std::string AcceptedStateItem(const OpenRoom& open);

// The area list's item of an area: -1 for an area the list does not hold.
int AreaListItem(uint8_t area, size_t areaCount);

// The panel texts of the values, as the state save parses them.
StatePanelValues StatePanelValuesOf(const OpenRoom& open, const RoomStateValues& values, const RoomPick& pick,
                                    const RoomStateSaveView& view);

// The header boxes' texts of the values. The area and the size count as chosen only where they
// differ from the open room's header: a size kept from the room is written unchecked.
RoomHeaderPanelValues HeaderPanelValuesOf(const RoomHeaderRecord& values, const RoomHeaderRecord& open);

// The "Room State Pointers" boxes' working texts, by StatePointer: what the user typed, which only
// Save Room Pointers writes (Save Room writes the pointers the room holds).
using StatePointerTexts = std::array<std::string, kStatePointerCount>;
// The texts the boxes show for the room's pointers.
StatePointerTexts PointerTextsOf(const StatePointerSet& pointers);
// The pointers whose data Save Room Pointers may move to the typed place; the code pointers
// (main and setup ASM) and the X-ray graphics are only ever written, and have no move box.
bool PointerDataMovable(StatePointer pointer);
// Save Room Pointers' request: the texts as typed, and a move where the pointer's data may move
// and its move choice (a check box value, by StatePointer) is set.
RoomPointersRequest PointersRequestOf(const StatePointerTexts& texts, std::span<const uint8_t> moveChoices);
