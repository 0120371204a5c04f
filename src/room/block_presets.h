#pragma once
#include <cstdint>
#include <span>

#include "room/level_data.h"
#include "room/room_cells.h"
#include "room/tile_clipboard.h"

// How a layer-1 tile's block type and BTS change when the user sets a type, flips a tile or
// places one of the ready-made special blocks. A type is written into the tile's high byte as
// type x 16 + its own low nibble: flip bits and block-number bits stay.
//
// Every index is checked against the room: a tile outside it is never written, and a preset's
// right or lower neighbour that lies past the room's right edge or last row is left out (no
// wrap to the next row). Cells are written through WriteRoomCell; Cells is the box of those
// whose values changed, which the caller redraws (icons included).

// An extension tile repeats the tile one step to its left (H-Copy) or above (V-Copy).
inline constexpr uint8_t kExtensionBts = 0xFF;

struct BlockTypeChange {
    bool Changed = false; // false: nothing was written and nothing needs redrawing
    TileBox Cells;
};

// The block-type picker's change: writes type `pickerValue` (0-15) into the layer-1 tile at
// `selectedTileIndex`, and that tile's new high byte into cell 0 of the active clip (after a
// pick on the canvas, cell 0 is that very tile). Nothing happens while "Layer 1" is hidden,
// while the picker is being set from a pick (settingTypePicker), for a value outside 0-15 or a
// tile outside the room.
BlockTypeChange SetTileBlockType(LevelData& level, int roomWidthTiles, TileClipboard& clip,
                                 int selectedTileIndex, int pickerValue, bool layer1Shown,
                                 bool settingTypePicker);

// The BTS a tile must carry after it is flipped. tileHigh is the tile's high byte (its type in
// the high nibble). A slope's BTS holds flips of its own: X toggles $40, Y toggles $80. Shot
// blocks come in mirrored pairs: $40 / $41 swap under X, $42 / $43 under Y. Every other BTS stays.
uint8_t FlipBTSValue(uint8_t bts, uint8_t tileHigh, FlipAxis axis);

// The presets are numbered 1-13; any other number above 0 sets the cursor tile to Air.
inline constexpr int kBlockPresetCount = 13;

struct BlockPresetInputs {
    int CursorTileIndex = 0; // the tile under the cursor box's upper left corner
    int RoomWidthTiles = 0;  // the row stride of the tile arrays
    // "Returning" (Vorna.ReSpawning1): the variant of a preset placed again by number 0.
    bool Returning = true;
    // The left half (2048 bytes) of the tileset's block defaults, which preset 10 gives back to
    // its three neighbours (all 0 for a tileset without a defaults file); empty (the file
    // could not be read) leaves the neighbours alone.
    std::span<const uint8_t> DefaultsLeftHalf;
};

struct BlockPresetPlacement {
    bool Placed = false; // false: the cursor lies outside the room and nothing was written
    TileBox Cells;
};

// Writes preset `presetNumber` (1-13, or 0 = again the preset held in lastBlockPreset) at the
// cursor tile. A number above 0 stores number - 1 into lastBlockPreset; the variant is 0 (the
// block comes back) or any other value for 1 (it does not); for number 0 the variant is 0 when
// Returning. Presets 1-9 set the cursor tile's type and BTS; 10-13 keep its type, set its BTS
// to 4 x variant + size and give the block its 1 x 1, 2 x 1, 1 x 2 or 2 x 2 extension tiles
// (H-Copy right, V-Copy below, BTS $FF), preset 10 giving the neighbours their defaults back.
// No undo step is pushed and nothing is redrawn: the caller does both, over Cells.
BlockPresetPlacement PlaceBlockPreset(LevelData& level, uint8_t& lastBlockPreset, int presetNumber,
                                      int variant, const BlockPresetInputs& inputs);
