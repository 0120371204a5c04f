#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/compression.h"
#include "core/rom_profile.h"
#include "platform/bitmap32.h"
#include "platform/planar_tile.h"
#include "render/tile_highlights.h"
#include "render/tileset_image.h"
#include "room/undo_rings.h"

// Loading a tileset: its joined tile table, palette and 8x8 graphics, and the picture of its
// 1024 blocks that the room view and the tile table copy cells from.
//
// A tileset has two halves. The CRE half (shared by many tilesets) has the tile table of blocks
// 0-255 and the graphics of tiles 640-1023; the SCE half (the tileset's own, from its
// TilesetEntry) has the blocks from 256 up and the tiles from 0 up. Each is a compressed block.

inline constexpr int kTilesetBlockCount = 1024;
inline constexpr int kTileTableEntryBytes = 8; // four tilemap words: TL, TR, BL, BR
// The CRE graphics join the sheet at tile 640; for tileset 27 ($1A in the list) at tile 1024,
// so that its own graphics fill every tile.
inline constexpr int32_t kCreSheetOffset = 0x5000;
inline constexpr int32_t kWideSceSheetOffset = 0x8000;
inline constexpr int kWideSceTileset = 27; // 1-based
// The pixel map holds the sheet's first 1024 tiles.
inline constexpr size_t kRenderedSheetBytes = 0x8000;
// A graphics block of exactly this size is a Mode 7 block (tileset 27 excepted): byte 2i is
// cell i of the 128 x 128 map, byte 2i+1 byte i of the 256 tiles' pixels (64 bytes a tile).
inline constexpr size_t kMode7BlockBytes = 0x8000;
inline constexpr size_t kMode7PartBytes = 0x4000;

// LightBulbMode: 1 Normal, 2 Bright (divisor 12), 3 Brightest (divisor 6); any other value
// leaves the palette as it is.
inline constexpr int kLightBulbNormal = 1;
inline constexpr int kLightBulbBright = 2;
inline constexpr int kLightBulbBrightest = 3;

// What the loader leaves for the editors and views; one instance, replaced part by part.
struct TilesetData {
    std::vector<uint8_t> CRETileTable;    // blocks 0-255 in the game (2048 bytes)
    std::vector<uint8_t> SCETileTable;    // the tileset's own blocks
    std::vector<uint8_t> JoinedTileTable; // CRE then SCE: block n = bytes 8n to 8n+7
    int32_t SCETableOffset = 0;
    int32_t SCEGraphicsOffset = 0;
    int32_t PaletteOffset = 0;
    // Library RGB, one entry per colour plus one spare 0 entry. DisplayPalette is brightened by
    // LightBulbMode; TruePalette never is (the tileset editor edits it).
    std::vector<uint32_t> DisplayPalette;
    std::vector<uint32_t> TruePalette;
    // Set when the palette block did not decompress: the colours shown in its place. Such a block
    // is not written while TruePalette still holds them (PaletteUnreadAndUnedited).
    std::optional<std::vector<uint32_t>> UnreadPalette;
    std::vector<uint8_t> TileSheet;   // SCE graphics from 0, CRE graphics from $5000 ($8000)
    PixelMap TilePixelMap;            // the sheet's first 1024 tiles
    TileNotBlankFlags TileNotBlank{}; // which of those tiles have a pixel of a colour other than 0
    bool IsMode7Room = false;         // the graphics were a Mode 7 block
    std::vector<uint8_t> Mode7Map;    // 128 x 128 tile numbers, row by row
    std::vector<uint8_t> Mode7Pixels; // 256 tiles of 64 one-byte pixels; bit 7 is not colour
    bool Mode7EditArmed = false;      // the external-edit hook fires on the next Shift load
};

// The palette block could not be read and no colour has been edited since: saving it would
// replace the block with colours nobody chose.
inline bool PaletteUnreadAndUnedited(const TilesetData& data) {
    return data.UnreadPalette && *data.UnreadPalette == data.TruePalette;
}
// The log line and refusal of such a palette.
std::string UnreadPaletteText(int32_t paletteOffset);

struct TilesetLoadRequest {
    int Tileset = 1; // 1-based: the choice list's index + 1
    int32_t CRETableOffset = 0;
    int32_t CREGraphicsOffset = 0;
    int LightBulbMode = kLightBulbNormal;
    bool ShiftHeld = false;
    // Asked when the Mode 7 external-edit hook fires ("Edit Mode 7 Graphics now!" and the file):
    // returns once the user has edited the file. Without it the hook does nothing.
    std::function<void(const std::filesystem::path& mode7GraphicsFile)> Mode7EditPrompt;
};

struct TilesetLoadResult {
    bool Loaded = false;               // false: the tileset is not in the table and nothing changed
    bool Mode7Loaded = false;          // a Mode 7 block: the tile table re-reads its Mode 7 sheet
    bool Mode7ViewChanged = false;     // IsMode7Room changed: SetMode7View (menu check, keepSize 0)
    std::vector<std::string> Problems; // temporary files that could not be written, and why
};

// Loads tileset request.Tileset with the CRE half at the request's offsets and renders
// image.TilesetImage: block n at x = (n mod 32) * 16, y = (n div 32) * 16. Drawn pixels are
// opaque (alpha $FF); colour 0 of every palette line stays transparent (alpha 0, black), which is
// what the room view's transparent blits test, so no separate mask pass is needed.
// Writes ttable.bin, var.bin, CRE.bin and, for a Mode 7 block, mode7tilemap.bin and
// mode7graphic.gfx under Files/Temp, each to its exact length. A block that fails to
// decompress counts as 0 bytes. A Mode 7 load restarts `mode7Undo` with the loaded map.
// The windows then refresh what shows the tileset: the tileset editor's palette preview, the
// tile table's pictures (ShowTilesetImage), its Mode 7 sheet and the views (Mode7ViewChanged).
[[nodiscard]] TilesetLoadResult LoadTileset(const CompressionSession& session, const RomProfile& profile,
                                            const TilesetLoadRequest& request, TilesetData& data,
                                            TilesetImageState& image, Mode7UndoRing& mode7Undo);

// Draws image.TilesetImage again from what `data` holds, edits included, at `lightBulbMode`:
// the display palette is made anew from the true one and the blocks from the tile tables.
// Nothing is read from the ROM, so nothing the tileset's editors hold is replaced.
void DrawHeldTileset(TilesetData& data, TilesetImageState& image, int lightBulbMode);

// --- the steps of LoadTileset

// Renders the 1024 blocks of data.JoinedTileTable with data.DisplayPalette into the image
// (created by the caller).
void RenderTilesetBlocks(const TilesetData& data, TilesetImageState& image);

// A zero-filled array of offsetB + countB bytes with the first countA bytes of a at offsetA and
// then the first countB bytes of b at offsetB (b wins where they overlap). Counts are cut to
// what the arrays hold, and a's bytes to the result's length.
std::vector<uint8_t> JoinByteArrays(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t countA,
                                    size_t countB, size_t offsetA, size_t offsetB);

// One library-RGB entry per little-endian colour word, plus one spare 0 entry.
std::vector<uint32_t> ConvertPaletteToRgb(std::span<const uint8_t> bytes);
// Each channel c becomes c + (255 - c) div divisor, divisor by LightBulbMode.
uint32_t BrightenColour(uint32_t libraryRgb, int lightBulbMode);
void BrightenPalette(std::vector<uint32_t>& palette, int lightBulbMode);

// The four words of block n (n AND $3FF) of a tile table; returns how many lie in the table
// (the rest are 0).
int ReadTileTableEntry(int n, std::array<uint16_t, 4>& words, std::span<const uint8_t> table);

// Draws block n of the tile table into the bitmap at block cell (column, row), in the bitmap's
// own row order. Quarters whose words lie past the table are not drawn.
void RenderBlock16(Bitmap32& pixels, int n, int column, int row, std::span<const uint8_t> joinedTileTable,
                   const PixelMap& tilePixelMap, std::span<const uint32_t> palette);
