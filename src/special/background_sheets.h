#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/compression.h"
#include "core/rom_access.h"
#include "platform/bitmap32.h"
#include "platform/planar_tile.h"
#include "room/clipboard_slot.h"
#include "special/background_data.h"
#include "special/special_space_guard.h"

// The tile sheets of the background editor and the drawing of its canvas. A sheet family is
// eight pictures, one per palette row, 16 tiles of 8 x 8 px a row; colour 0 is black.

inline constexpr int kBGPaletteRows = 8;
inline constexpr int kBGSheetWidth = 128;
inline constexpr int kBGCanvasCell = 16; // tiles are shown doubled
inline constexpr int kBGCanvasSize = 32 * kBGCanvasCell;
inline constexpr int64_t kBGIntroGraphicsPc = 0x0AF90E;
inline constexpr int kBGSheetViewRows = 23;

struct BGSheetFamily {
    BGSheet Sheet = BGSheet::Menu4bpp;
    uint8_t Tileset = 0; // roomstate sheets: the tileset (0-based)
    std::array<Bitmap32, kBGPaletteRows> Rows;
    std::string Problem; // why the sheet is black, when its graphics could not be read
    int TileRows() const { return Rows[0].Height() / kKitSheetTile; }
    static constexpr int kKitSheetTile = 8;
};

// The tiles of a fixed family and their colours from the ROM ('?' layout: the map sheet's
// colours at $1B7E00). The intro family's tiles come from the block at $0AF90E.
BGSheetFamily DrawFixedBGSheet(BGSheet sheet, const RomReader& rom, const CompressionSession& session);

// The roomstate sheet of a loaded tileset (0-based number): sheet position s shows tile
// RoomstateSheetTile(s) of `tiles`, row p in colours 16p..16p+15 of `palette`.
BGSheetFamily DrawRoomstateBGSheet(const PixelMap& tiles, std::span<const uint32_t> palette, uint8_t tileset);

// Sheet position and tile number of a family, both ways.
int BGSheetTile(const BGSheetFamily& family, int position);
int BGSheetRowOfTile(const BGSheetFamily& family, int tile);
// The scroll maximum of the sheet view: the type's, or the roomstate sheet's rows less 23.
int BGSheetScrollMax(const BGSheetFamily& family, int type);

// RefreshBackground: every cell of the 32 x 32 screen at 16 x 16 px from the family's picture
// of its palette row, mirrored by its flips.
void DrawBGCanvas(Bitmap32& canvas, std::span<const uint16_t> words, const BGSheetFamily& family);

// Paste Clipboard: each used clip cell becomes a 2 x 2 group of screen cells from its block's
// four tile-table words, mirrored by the clip tile's flips; the priority bit from the box.
void PasteClipIntoBG(std::span<uint16_t> words, const ClipboardSlot& clip,
                     std::span<const uint8_t> joinedTileTable, bool priority);
