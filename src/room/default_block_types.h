#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "room/level_data.h"

// Default block types of a tileset: for every block of its tile table, the BlockType and BTS a
// tile of that block usually gets, once for the left mouse button and once for the right.
//
// The table is the tileset's file in the Menus folder, named by the tileset number as 2 hex
// digits and ".val" (tileset $0A: "0A.val"). 4096 bytes, no header, one byte per block n:
//   [n]          left-button type     [1024 + n]   left-button BTS
//   [2048 + n]   right-button type    [3072 + n]   right-button BTS
// A file shorter than 4096 bytes is completed as the tile table does: its first half (bytes
// past its end reading 0) stands for the second.
//
// Slope tiles (type 1) carry their flips in the BTS: X flip $40, Y flip $80. The table holds a
// slope's BTS as for an unflipped tile; learning removes the flips and applying puts them back.

inline constexpr int kDefaultsBlockCount = 1024;
// Learning counts and writes blocks below this only; applying covers all 1024.
inline constexpr int kLearnedBlockCount = 768;
inline constexpr size_t kDefaultsLeftTypeAt = 0;
inline constexpr size_t kDefaultsLeftBtsAt = 1024;
inline constexpr size_t kDefaultsRightTypeAt = 2048;
inline constexpr size_t kDefaultsRightBtsAt = 3072;
inline constexpr size_t kDefaultsLeftHalfSize = 2048;
inline constexpr size_t kDefaultsFileSize = 4096;

// The modes of ApplyLearnDefaultTileTypes (the menu items' indexes).
inline constexpr int kApplyDefaultTileTypes = 0;
inline constexpr int kLearnDefaultTileTypes = 1;
// The tile index that stands for every tile of the room.
inline constexpr int kAllTiles = -1;

struct BlockTypePair {
    uint8_t Type = 0;
    uint8_t Bts = 0;
    bool operator==(const BlockTypePair&) const = default;
};

// What the room says about one block: its most used pair, and the next most used pair when
// that is used at least twice (else type 0, BTS 0). Ties go to the lower type, then BTS.
struct LearnedBlockDefaults {
    bool Occurs = false;
    BlockTypePair Best;
    BlockTypePair Second;
};
using LearnedDefaults = std::array<LearnedBlockDefaults, kLearnedBlockCount>;

// The BTS bits that a slope's flips toggle: X flip $40, Y flip $80, both $C0.
uint8_t SlopeFlipBits(LevelTile tile);

// The tileset's defaults file: menusFolder (ending in a separator) & "XX.val".
std::filesystem::path DefaultTileTypesPath(std::string_view menusFolder, int tileset);

// Counts the (type, BTS) pairs of every layer-1 cell of blocks 0-767, slope flips removed.
LearnedDefaults LearnDefaultTileTypes(const LevelData& level);

// Sets the cell's type (the low 4 bits of the table's left-button type byte; flips and block
// number stay) and BTS from the table's left half, putting slope flips back. tileIndex is a
// cell index or kAllTiles. Returns how many cells changed.
int ApplyDefaultTileTypes(LevelData& level, std::span<const uint8_t, kDefaultsLeftHalfSize> leftHalf,
                          int tileIndex);

struct DefaultTileTypesResult {
    bool Ok = false;       // false: neither the room nor the file changed; Message says why
    std::string Message;   // empty on success
    int CellsChanged = 0;  // apply: cells whose word or BTS changed
    int BlocksLearned = 0; // learn: blocks written to the file
};

// The two room-wide commands and the single-tile apply of the block presets.
//
// mode kLearnDefaultTileTypes learns from the whole room into the tileset's file (created when
// missing), writing only the four bytes of each block that occurs; the room is not touched.
// Any other mode applies the file's left half to one cell or, for kAllTiles, to every cell and
// then calls pushUndoAndRedraw (the caller pushes a tile undo step and redraws the room); a
// single cell is neither pushed nor redrawn. A tileset without a defaults file (or with an
// empty one) changes nothing and says "no defaults for tileset $XX".
DefaultTileTypesResult ApplyLearnDefaultTileTypes(int mode, int tileIndex, std::string_view menusFolder,
                                                  int tileset, LevelData& level,
                                                  const std::function<void()>& pushUndoAndRedraw = {});
