#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/key_state.h"
#include "room/block_presets.h"
#include "room/doors.h"
#include "room/level_data.h"
#include "room/markers.h"
#include "room/tile_clipboard.h"

// The editing keys of the level editor's canvases and the tile table, without the windows. A key
// event goes in with the state it reads; what the windows must run (menu commands, undo steps,
// redraws, a caption, a room to open) comes back as EditorKeyActions, and only the room's cells,
// the key state and the two tick counters are changed here. Keys are Windows virtual-key codes;
// `shift` is the modifier mask 1 Shift + 2 Ctrl + 4 Alt. "Ctrl held" means bit 2 is set, "exactly
// Ctrl" that the mask is 2.

// The same flip key again within this many ticks mirrors the whole cursor box.
inline constexpr int16_t kFlipDoublePressTicks = 25;
// The second hex digit of a BTS must follow the first within this many ticks.
inline constexpr int16_t kBtsSecondDigitTicks = 60;
// Ctrl+Shift+S: the save that follows writes without the size question.
inline constexpr int16_t kSaveGraceKeyTicks = 100;

// "Level Tile Size": items 0-3 are 16, 24, 32 and 48 pixels, 4 the separator, 5 the 8-pixel
// scroll view; 6 stands for "none checked".
inline constexpr int kLevelTileSizeItemCount = 6;
inline constexpr int kLevelTileSizeSeparator = 4;
inline constexpr int kNoLevelTileSizeChecked = 6;
// At the scroll view's tile size (kScrollViewTileSize) flips, "=" and the door keys do nothing.
// Hex digits set a BTS only at this tile size or more (the BTS is drawn in them).
inline constexpr int kMinBtsTypingTileSize = 16;

// The state the keys keep between events; one instance for the program's run.
struct EditorKeyState {
    int LastArrowKey = 0;         // the last flip key handled (37-40)
    int BtsTypingTile = 0;        // the tile whose BTS is being typed; another tile starts over
    bool TileInfoKeyHeld = false; // the grave-accent key is held on the canvas
    // The door remembered by Ctrl+L (and by Ctrl+E on its way through a door): the save-station
    // editor reads PickedDoorOffset; the FX editor preselects FXDoorOffset's entry while the
    // destination room loads, after which it is cleared again.
    int64_t PickedDoorOffset = 0;
    int64_t FXDoorOffset = 0;
};

// Which window's key event it is. The room canvas and its frame take every key; the Mode 7
// canvas takes the saving, undo, clip-slot and F10 keys and the shared ones; the tile table
// only Page Up, Page Down, End and Home.
enum class EditorKeyWindow : uint8_t { RoomCanvas, Mode7Canvas, TileTable };

// What the keys read of the windows at the time of the event.
struct EditorKeyView {
    int CursorTileIndex = 0; // the room tile under the cursor box's upper left corner
    // The cursor box Target(1) in canvas pixels; its size in tiles is the mirror box.
    int BoxLeft = 0;
    int BoxTop = 0;
    int BoxWidth = 16;
    int BoxHeight = 16;
    int TileSize = 16;
    int RoomWidthTiles = 16;   // the row stride of the tile arrays
    bool Layer1Checked = true; // the Layers item "Layer 1"
    bool Layer1Shown = true;   // the level view draws layer 1
    bool GraphicOnly = false;  // copy option "Graphic Only"
    bool BtsOnly = false;      // copy option "BTS Only"
    int LightBulbMode = 1;     // 1 Normal, 2 Bright, 3 Brightest
    int LevelTileSizeItem = 0; // the first checked item of "Level Tile Size", or 6
    int PickerType = 0;        // the block-type picker's value (0-15)
    bool IsMode7Room = false;
    bool HasFXData = false; // the open state has an FX entry: Alt alone shows the liquid line
    int LiquidLineTop = 0;  // the Top of the liquid line's bars, canvas pixels
};

// The room, the counters and the state a key may change, and what it reads.
struct EditorKeyContext {
    EditorKeyState& Keys;
    int16_t& ArrowFlipTicks; // counted down by the housekeeping tick
    int16_t& BtsEntryTicks;  // counted down by the level editor's BTS timer
    LevelData& Level;
    const RoomDoorList& Doors;
    const std::vector<std::string>& RoomKeys; // the room list's items
    EditorKeyView View;
};

enum class UndoPush : uint8_t {
    None,
    NewStep,  // PushTileUndo(1)
    SameStep, // PushTileUndo(0): the step of the key before takes the new state
};

enum class TileUndoCommand : uint8_t { None, Undo, Redo };

// Going through a door: the room list's item to select, or the key to append to the list first
// (ListIndex nullopt), and the view position in tiles the room choice is to keep.
struct DoorFollow {
    std::string RoomKey;
    std::optional<size_t> ListIndex;
    int LevelScrollX = 0;
    int LevelScrollY = 0;
    bool operator==(const DoorFollow&) const = default;
};

// What the windows run after a key, in this order of fields.
struct EditorKeyActions {
    int KeyCode = 0; // the key as the caller's variable ends (a keypad digit becomes the digit)
    std::optional<bool> CaptionRestoreOff; // the caption restore waits (true) or goes on (false)
    bool RaiseSaveGrace = false;           // SaveGraceTicks := 100
    bool SaveRoom = false;
    TileUndoCommand UndoRedo = TileUndoCommand::None; // of the Mode 7 map on the Mode 7 canvas
    std::optional<int> ClipSlot;                      // the Click of clip slot box 0-3
    bool ToggleMode7 = false;                         // the Mode 7 view on or off
    std::optional<int> QuickBtsSlot;                  // apply quick-BTS slot 0 or 1 at the cursor
    std::optional<int> LightBulbItem;                 // the Click of "Brightness" item 0-2
    std::optional<int> LevelTileSizeItem;             // SetLevelTileSize with this item
    std::optional<int> TableTileSizeItem;             // the Click of "Tile Table Size" item 0-1
    UndoPush PushUndo = UndoPush::None;
    std::optional<TileRedrawArea> Redraw; // the cells the key changed
    bool RedrawIcons = false;             // the redraw runs the special-BTS icon pass
    bool UpdateRoomSizeCaption = false;
    bool SaveDoorDestination = false; // the main window's door options, index 0
    bool ShowDoorEditor = false;      // the main window's door options, index 2
    std::string Status;               // for the level editor's caption after title and size
    std::optional<DoorFollow> FollowDoor;
    bool TestRoom = false;
    bool ShowTileInfo = false; // fill the tile information panel and show it
    bool HideTileInfo = false;
    // The liquid line's bars shown (Alt alone; Status then shows the surface) or hidden (any
    // other modifiers) on a key-down; either way a bar above the canvas comes down to its top.
    std::optional<bool> LiquidLineShown;
    bool HideLiquidLine = false; // a key-up with no modifier left
    bool ClearAxisLock = false;  // the canvas's Shift axis lock ends
    bool GatherWindows = false;  // every window of the program to Left 250, Top 250 twips
};

// The key-down of an editor window: its own keys first, then the shared ones. A flip records an
// undo step and opens the double-press window; in the tile table End and Home set its block size
// instead of the level tile size.
//
// Every tile written is checked against the room: a cursor tile outside it (the room shrank)
// changes nothing, and the mirrored box is cut at the room's right edge and last row.
EditorKeyActions EditorKeyDown(EditorKeyContext& context, EditorKeyWindow window, int keyCode, int shift);

// The key-up of the room canvas (other windows have none). `shift` is the mask after the release.
EditorKeyActions EditorKeyUp(EditorKeyContext& context, EditorKeyWindow window, int keyCode, int shift);

// --- The pieces

struct TileFlipOptions {
    bool Layer1 = true; // else layer 2, when the room has one
    bool GraphicOnly = false;
    bool BtsOnly = false;
};

// Mirrors the box of (columns + 1) x (rows + 1) tiles from `firstTile` along `axis` and flips
// every tile of it once, through WriteRoomCell. The box is cut to the room first; returns the box
// of the cells that changed (nullopt when the first tile lies outside the room).
std::optional<TileBox> MirrorTileBox(LevelData& level, int roomWidthTiles, int firstTile, int columns,
                                     int rows, FlipAxis axis, const TileFlipOptions& options);

// "Level Tile Size" item that Home (+1) or End (-1) steps to from `checkedItem`; nullopt where
// the step lands on the separator (48 and 8 are the ends).
std::optional<int> NextLevelTileSizeItem(int checkedItem, int step);

// The room-list key of the room header at bank-$8F address roomId: "7" and 4 hex digits.
// nullopt for an address below $8000, which is no address in the bank.
std::optional<std::string> DoorRoomKey(uint16_t roomId);

// The caption status of a door tile whose BTS names no door of the room.
std::string InvalidDoorStatus(uint8_t bts);
