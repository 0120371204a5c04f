#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap32.h"
#include "platform/write_status.h"
#include "render/mode7_view.h"

// The tile table's Mode 7 page without its window: the sheet of the room's 256 Mode 7 tiles, the
// "Custom Tile Table" of 128 blocks of 2 x 2 tiles the Mode 7 canvas paints with, the enlarged
// preview of the chosen block, and the .KoTT files that keep whole tables.

inline constexpr int kMode7TableBlocks = 128;
inline constexpr int kMode7SheetCell = 16;    // a tile of the sheet, in pixels
inline constexpr int kMode7TableWidth = 256;  // 16 blocks a row of 16 pixels
inline constexpr int kMode7TableHeight = 128; // 8 rows
inline constexpr int kMode7PreviewSide = 96;  // the chosen block, 48 pixels a quarter
inline constexpr int kMode7PreviewQuarter = 48;
inline constexpr uint8_t kMode7EmptyTile = 0xFF; // what a reset table holds in every quarter
inline constexpr const char* kKoTTFilter = "Ko Tile Tables|*.KoTT";
inline constexpr const char* kKoTTExtension = ".KoTT";

// The table and the block the canvas paints with. ChosenOffset is the Tag of the preview: the
// byte offset 4 x block (0-508).
struct Mode7BlockTable {
    std::array<uint8_t, kMode7BlockTableBytes> Bytes;
    int ChosenOffset = 0;
    Mode7BlockTable() { Bytes.fill(kMode7EmptyTile); }
    int ChosenBlock() const { return ChosenOffset / 4; }
};

// After a Mode 7 tileset's graphics are read: every quarter $FF, block 0 chosen.
void ResetMode7BlockTable(Mode7BlockTable& table);

// The 16-pixel square under a point of the sheet (held inside 0-255 on both axes) and its tile.
struct Mode7SheetHover {
    int Left = 0;
    int Top = 0;
    int Tile = 0; // row x 16 + column
};
Mode7SheetHover Mode7SheetHoverAt(int x, int y);

// A point over the table (held inside 0-255 by 0-127): the 16-pixel frame under it, and the
// block chosen when the button value is exactly 1 or 2 (any other button only moves the frame).
struct Mode7TableChoice {
    int FrameLeft = 0;
    int FrameTop = 0;
    std::optional<int> ChosenBlock;
};
Mode7TableChoice ChooseMode7Block(Mode7BlockTable& table, int button, int x, int y);

// A tile dropped on the preview at (x, y): its quarter (column x \ 48, row y \ 48, each at most
// 1) of the chosen block takes the tile. A tile number past 255 does not fit a byte and is
// ignored (nullopt), as is a drop the window did not get from the sheet.
std::optional<int> DropOnMode7Preview(Mode7BlockTable& table, int hoverIndex, int x, int y);

// A right press on the canvas at block `blockIndex` (0-4095): the map's four tiles there go into
// the chosen block, quarter by quarter. False (nothing changed) for a block off the map.
bool PickMode7Block(Mode7BlockTable& table, std::span<const uint8_t> mode7Map, int blockIndex);

// The four captions of the chosen block's quarters, 2 hex digits each.
std::array<std::string, 4> Mode7QuarterCaptions(const Mode7BlockTable& table);

// Tile t of the sheet drawn into `target` at (x, y), side x side pixels.
void DrawMode7SheetTile(Bitmap32& target, const Bitmap32& sheet, int tile, int x, int y, int side);
// The whole table, 256 x 128, each quarter 8 x 8 from the sheet.
void DrawMode7TablePicture(Bitmap32& table, const Bitmap32& sheet, const Mode7BlockTable& blocks);
// One block's cell of the table drawn again.
void DrawMode7TableBlock(Bitmap32& table, const Bitmap32& sheet, const Mode7BlockTable& blocks, int block);
// The chosen block, 96 x 96.
void DrawMode7Preview(Bitmap32& preview, const Bitmap32& sheet, const Mode7BlockTable& blocks);

// Whether the Mode 7 priority box starts checked: every pixel byte of the loaded graphics has bit
// 7 set (and there are pixels).
bool Mode7PriorityOfPixels(std::span<const uint8_t> pixels);

// --- .KoTT files: the 512 table bytes in their order, no header.

// The name as chosen, with ".KoTT" added when it has no extension.
std::filesystem::path KoTTFileName(const std::filesystem::path& chosen);
// Writes exactly 512 bytes beside the file and then renames it over the file.
[[nodiscard]] WriteStatus SaveKoTT(const Mode7BlockTable& table, const std::filesystem::path& path);
// Reads the first 512 bytes into the table; a shorter or unreadable file leaves the table as it
// was. The chosen block stays chosen.
[[nodiscard]] WriteStatus LoadKoTT(Mode7BlockTable& table, const std::filesystem::path& path);
