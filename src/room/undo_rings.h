#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "room/level_data.h"

// Undo and redo of the open room's tiles: two rings of whole-room snapshots, one for ordinary
// rooms (layer 1, layer 2, BTS) and one for the Mode 7 tilemap.
//
// A ring has 32 slots; position p lives in slot p AND 31. Every finished edit pushes the room
// as it is after the edit; position 0 holds the room as loaded. The reachable positions are
// Newest - 31 .. Newest, never below 0, so at most 31 steps can be undone. A push after undos
// starts a new branch: the redo steps beyond it are gone.

inline constexpr int kUndoSlotCount = 32;
inline constexpr int kUndoSlotMask = kUndoSlotCount - 1;
// The largest room the header editor accepts: 50 screens of 16 x 16 tiles. Slots are sized for
// it once; a larger room (only from damaged ROM data) grows its slots rather than overrunning.
inline constexpr int kMaxRoomScreens = 50;
inline constexpr size_t kUndoSlotCells = static_cast<size_t>(kMaxRoomScreens) * kTilesPerScreen;
// The Mode 7 tilemap: 128 x 128 bytes, row by row.
inline constexpr size_t kMode7MapBytes = 128 * 128;

// The enabled state of the main window's "Undo Tile Changes" and "Redo Tile Changes" items.
// Both rings drive the same two items; they are the only record of whether a step is available.
struct UndoMenuState {
    bool UndoEnabled = false;
    bool RedoEnabled = false;
    bool operator==(const UndoMenuState&) const = default;
};

// One snapshot of the room. Layer 2 is kept only when the room had one.
struct TileUndoSlot {
    std::vector<uint16_t> Layer1;
    std::vector<uint16_t> Layer2;
    std::vector<uint8_t> BTS;
};

struct TileUndoRing {
    TileUndoRing();
    std::vector<TileUndoSlot> Slots; // kUndoSlotCount, their cells reserved at the first start
    int32_t TileUndoIndex = 0;       // current position
    int32_t TileUndoNewest = 0;      // position of the newest push; redo stops there
    bool UndoRunning = false;        // a tile undo or redo is restoring and redrawing
};

struct Mode7UndoRing {
    Mode7UndoRing();
    // kUndoSlotCount x kMode7MapBytes, slot k at kMode7MapBytes x k; empty until first used
    std::vector<uint8_t> Slots;
    int32_t Mode7UndoIndex = 0;
    int32_t Mode7UndoNewest = 0;
};

// Called while an undo or redo has just restored a snapshot: redraws the whole room (or the
// Mode 7 map) and its size caption. A nested undo or redo from inside it does nothing.
using UndoRedrawCallback = std::function<void()>;

// Restarts the tile ring with the room as loaded in slot 0; both menu items are disabled.
void StartTileUndo(TileUndoRing& ring, const LevelData& level, UndoMenuState& menu);

// Snapshot of the room after an edit. Step 1 opens a new undo step; step 0 replaces the
// current step's snapshot with the room as it is now. Either way the redo steps are dropped,
// "Undo" is enabled and "Redo" disabled.
void PushTileUndo(TileUndoRing& ring, const LevelData& level, UndoMenuState& menu, int step = 1);

// One step back (redo false) or forward (redo true), when the menu item and the ring allow it:
// the slot's cells are copied into the room and `redraw` runs. Returns whether a step was taken.
// Does nothing while another tile undo or redo is running.
bool UndoRedoTiles(TileUndoRing& ring, LevelData& level, UndoMenuState& menu, bool redo,
                   const UndoRedrawCallback& redraw = {});

// Restarts the Mode 7 ring with the loaded map in slot 0 (the tileset loader's step; the menu
// items are left as they are).
void StartMode7Undo(Mode7UndoRing& ring, std::span<const uint8_t> mode7Map);

// As PushTileUndo, for the Mode 7 tilemap.
void PushMode7Undo(Mode7UndoRing& ring, std::span<const uint8_t> mode7Map, UndoMenuState& menu, int step = 1);

// As UndoRedoTiles, for the Mode 7 tilemap.
bool UndoRedoMode7(Mode7UndoRing& ring, std::span<uint8_t> mode7Map, UndoMenuState& menu, bool redo,
                   const UndoRedrawCallback& redraw = {});
