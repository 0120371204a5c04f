#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "room/level_data.h"
#include "room/room_cells.h"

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
// Each tileset has its file, named by its number as 2 hex digits.
inline constexpr int kTilesetCount = 256;
// The tile table's sheet: 32 blocks a row, block n at column n mod 32 and row n div 32.
inline constexpr int kSheetBlocksPerRow = 32;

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

struct DefaultTypesApplied {
    int CellsChanged = 0;
    TileBox Cells; // the box of the cells that changed
};

// Sets the cell's type (the low 4 bits of the table's left-button type byte; flips and block
// number stay) and BTS from the table's left half, putting slope flips back, through
// WriteRoomCell. tileIndex is a cell index or kAllTiles.
DefaultTypesApplied ApplyDefaultTileTypes(LevelData& level, int roomWidthTiles,
                                          std::span<const uint8_t, kDefaultsLeftHalfSize> leftHalf,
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
[[nodiscard]] DefaultTileTypesResult
ApplyLearnDefaultTileTypes(int mode, int tileIndex, std::string_view menusFolder, int tileset,
                           LevelData& level, int roomWidthTiles,
                           const std::function<void()>& pushUndoAndRedraw = {});

// The left half of the tileset's defaults file for the block presets: the bytes a missing or
// short file lacks read as 0 (a tileset without defaults gives its blocks Air, BTS 0). Empty
// when the file exists but cannot be read, or the tileset or folder is unknown. Reads only:
// nothing is created or completed.
std::vector<uint8_t> ReadDefaultsLeftHalf(std::string_view menusFolder, int tileset);

// --- the tile table's side of the file

// The mouse buttons whose half of the file a tile table pick uses.
inline constexpr int kDefaultsLeftButton = 1;
inline constexpr int kDefaultsRightButton = 2;

using TileTableDefaultsBytes = std::array<uint8_t, kDefaultsFileSize>;

struct TileTableDefaultsRead {
    TileTableDefaultsBytes Bytes{}; // all 0 when the file could not be read
    // Empty when the file was read (and, when short or missing, completed on disk); otherwise
    // why it was not. A file that was read but could not be completed keeps its bytes.
    std::string Problem;
};

// Opens the tileset's defaults file as the tile table and its dialog do: a missing file is
// created, and a file shorter than 4096 bytes is first completed: its bytes 0-2047 (bytes past
// its end reading 0) are written again at 2048-4095, so its right-button pairs equal its
// left-button pairs. A file that cannot be read or created reads as 4096 zeros with a Problem.
TileTableDefaultsRead ReadTileTableDefaults(const std::filesystem::path& path);

// The brush word of a tile table pick: block n (0-1023) in bits 0-9, no flips, and the low 4
// bits of the defaults' type byte in bits 12-15 (a byte above 15 counts by its low 4 bits).
LevelTile TileTableBrushWord(int block, uint8_t typeByte);

struct TileTableCellDefaults {
    LevelTile Tile;
    uint8_t Bts = 0;
    bool operator==(const TileTableCellDefaults&) const = default;
};

// The cell of a pick of the block at sheet column and row (32 blocks a row; values below 0
// count as 0, above 31 as 31) with `button`: kDefaultsRightButton takes the right-button pair,
// any other button the left-button pair.
TileTableCellDefaults GetTileTableDefaults(int button, int column, int row,
                                           const TileTableDefaultsBytes& table);

// The two pairs of block n (0-1023) as the file holds them (type bytes unmasked).
struct TileTableBlockDefaults {
    BlockTypePair Left;
    BlockTypePair Right;
    bool operator==(const TileTableBlockDefaults&) const = default;
};
TileTableBlockDefaults BlockDefaultsOf(const TileTableDefaultsBytes& table, int block);

// Writes the four bytes of block n (n, 1024 + n, 2048 + n, 3072 + n) and leaves every other byte
// as it was. The file is not completed first: a missing file is created and a short one grows,
// the bytes between reading 0. Returns an empty text, or why nothing was written.
std::string SaveTileTableBlockDefaults(const std::filesystem::path& path, int block,
                                       const TileTableBlockDefaults& defaults);
