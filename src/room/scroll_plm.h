#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/key_state.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "core/window_service_rules.h"
#include "room/open_room.h"
#include "room/plm_list.h"
#include "room/room_list_save.h"

// Scroll PLMs: placed objects whose Parameter points (in the scroll-PLM bank) at a list of
// screens whose scroll values change when the game triggers them. The list is byte pairs
// (screen index, new value), ended by a byte with bit 7 set where a screen index would come.

inline constexpr uint16_t kScrollPLMId = 0xB703;
// The '?' layout ROM has two scroll PLMs of its own instead.
inline constexpr uint16_t kVariantScrollPLMIdA = 0xF028;
inline constexpr uint16_t kVariantScrollPLMIdB = 0xF02C;

inline constexpr uint16_t kFirstScrollListPointer = 0x8000;
inline constexpr uint8_t kScrollListEndBit = 0x80;
inline constexpr uint8_t kScrollListEnd = 0x80; // the end byte the editor writes
// A list is read no further than this: the game's rooms have at most 255 screens.
inline constexpr int kMaxScrollChangePairs = 256;

// The hover display: changes appear after the pointer has rested this many ticks on a scroll
// PLM, and the count is then raised so that they go 110 ticks after it has left.
inline constexpr int16_t kScrollHoverShowTicks = 40;
inline constexpr int16_t kScrollHoverShownTicks = 150;

// A LongPointer: address (low and high byte) and bank. Below $8000 it names no list.
struct ScrollPLMPointer {
    uint16_t Address = 0;
    uint8_t Bank = 0;
    bool IsSet() const { return Address >= kFirstScrollListPointer; }
    bool operator==(const ScrollPLMPointer&) const = default;
};

// What the hover display and the scroll-PLM editing keep besides the open room's changes.
struct ScrollPLMState {
    std::vector<uint8_t> ScrollPLMChangesShown; // the changes as the hover display last drew them
    ScrollPLMPointer ScrollPLMDataPointer;      // the list being shown or edited
    bool ScrollPLMHover = false;                // the pointer rests on a scroll PLM's marker
    int16_t ScrollPLMHoverTicks = 0;
};

// One change list as it lies in the ROM.
struct ScrollChangeList {
    struct Change {
        uint8_t Screen = 0;
        uint8_t Value = 0;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> Changes;
    // The end byte was found. A list without one ran to the end of the image or past
    // kMaxScrollChangePairs, and its length is unknown.
    bool Ended = false;
    // Bytes the list takes, end byte included, when it Ended.
    int64_t ByteLength() const { return 2 * static_cast<int64_t>(Changes.size()) + 1; }
};

ScrollChangeList ReadScrollChangeList(const RomReader& rom, int64_t listPc);
// The changes array of the list: 0 = no change, else value + 1, one cell a screen. Entries for
// screens past the array are skipped; returns how many were.
int ApplyScrollChangeList(const ScrollChangeList& list, std::vector<uint8_t>& changes);

// Whether the PLM id is a scroll PLM of this ROM. IsScrollPLM also keeps the answer as the
// hover flag, as the level editor's markers ask it when the pointer moves over one.
bool IsScrollPLMId(uint16_t id, const RomProfile& profile);
bool IsScrollPLM(uint16_t id, const RomProfile& profile, ScrollPLMState& state);

struct ScrollChangeLoad {
    bool Read = false;   // the list was read (it may still be cut short: see Problem)
    std::string Problem; // why it was not read, or read only in part; empty when whole
};

// Points the state at the list of a scroll PLM's Parameter in the profile's scroll-PLM bank and
// reads it into scrolls.ScrollPLMChanges (cleared first). Nothing is read for a Parameter below
// $8000.
ScrollChangeLoad LoadScrollPLMChanges(const RomReader& rom, const RomProfile& profile, uint16_t parameter,
                                      RoomScrolls& scrolls, ScrollPLMState& state);

// What one tick of the hover display asks of the level editor, in this order: redraw the
// 16 x 16 tiles of each listed screen (RedrawRoomArea from ScreenToBlockIndex with 15 and 15),
// then draw the overlay of every screen in change mode.
struct ScrollHoverTickResult {
    std::vector<int> ScreensToRedraw;
    bool DrawChangeOverlay = false;
    std::string Problem; // a list that could not be read whole; for the task log
};

// One tick of the housekeeping timer. hovered: the PLM whose marker the pointer rests on (the
// entry the level editor names), or null. The ROM is read only when a list is to be shown.
[[nodiscard]] ScrollHoverTickResult ScrollPLMHoverTick(ScrollPLMState& state, RoomScrolls& scrolls,
                                                       bool scrollsMenuChecked, const PLMEntry* hovered,
                                                       const RomProfile& profile);

// One screen is 128 pixels at the scroll view's 8-pixel tiles.
inline constexpr int kScrollViewScreenPixels = 128;

struct ScrollCycleResult {
    int Screen = -1;                // the screen under the point; -1: nothing to do
    bool RedrawScreenTiles = false; // a change went back to 0: redraw the screen's tiles first
    bool DrawOverlay = false;       // then DrawScrollOverlay(Screen, scrollPlmEditMode)
};

// A mouse press at canvas pixel (x, y) in the scroll view: the left button steps the screen's
// value (or, while a scroll PLM is edited, its change) one up with wrap, the right one down.
// Values run 0..ScrollValueCount - 1; changes 0..ScrollValueCount. Nothing happens without
// scroll data in the ROM or outside the room.
[[nodiscard]] ScrollCycleResult CycleScrollAtPoint(RoomScrolls& scrolls, double x, double y, int button,
                                                   int canvasWidth, bool scrollPlmEditMode);

// The list bytes of the changes: (screen, value) pairs in screen order, then the end byte.
// Screens from $80 on cannot be listed (their index would read as the end byte): nullopt.
std::optional<std::vector<uint8_t>> BuildScrollChangeList(const std::vector<uint8_t>& changes,
                                                          size_t screenCount);

struct ScrollPLMSaveResult {
    ListSaveStatus Status = ListSaveStatus::Saved;
    std::string Caption; // the level editor's new caption (title, room size, status)
    std::string Message; // why it was not saved; empty when saved
};

// Asked before a list is written over more bytes than the old list took; true to go on.
using ScrollListOverrunQuestion = std::function<bool(const std::string& question)>;

// Writes the open changes as the list at ScrollPLMDataPointer, in one transaction allowed
// exactly the list's bytes. A list longer than the one in the ROM (or an old list without an
// end byte) would run over the bytes after it: askOverrun is asked first, and without it or on
// a refusal nothing is written and the caption says "Not Saved". The level editor's caption age
// restarts in every case.
[[nodiscard]] ScrollPLMSaveResult SaveScrollPLMChanges(const RomProfile& profile, const RoomScrolls& scrolls,
                                                       const ScrollPLMState& state,
                                                       WindowServicesState& windows,
                                                       const ScrollListOverrunQuestion& askOverrun = {});
