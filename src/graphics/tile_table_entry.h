#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The tile tables of a tileset without the window that edits them. A block is four tilemap
// words (top-left, top-right, bottom-left, bottom-right), 8 bytes. Blocks 0-255 lie in the CRE
// table and blocks from 256 in the tileset's own (SCE) table; in area-6 mode there is no CRE part
// and blocks 0-767 are SCE entries 0-767.

// One tilemap word: tile number bits 0-9, palette row 10-12, priority 13, X flip 14, Y flip 15.
struct TilemapFields {
    int Tile = 0;
    int Row = 0;
    bool Priority = false;
    bool XFlip = false;
    bool YFlip = false;
    bool operator==(const TilemapFields&) const = default;
};
uint16_t PackTilemapEntry(const TilemapFields& fields);
TilemapFields UnpackTilemapEntry(uint16_t word);

inline constexpr int kTileTableBlockBytes = 8;
inline constexpr int kCreTableBlocks = 256;
inline constexpr int kAllBlocks = 1024;
inline constexpr int kArea6Blocks = 768;

// Where block v's entry lies: the table and the byte offset in it.
struct BlockEntryPlace {
    bool Sce = false;
    int Offset = 0;
};
BlockEntryPlace BlockEntryOf(int block, bool area6);

using BlockFields = std::array<TilemapFields, 4>;

// The block's four quarters, or nullopt when its entry lies (even in part) past the end of its
// table: such a block has no entry and nothing outside the table is read.
std::optional<BlockFields> ReadBlockEntry(std::span<const uint8_t> cre, std::span<const uint8_t> sce,
                                          int block, bool area6);
// Packs the quarters into the block's entry; false (nothing written) when the entry does not lie
// wholly inside its table.
[[nodiscard]] bool WriteBlockEntry(std::vector<uint8_t>& cre, std::vector<uint8_t>& sce, int block,
                                   bool area6, const BlockFields& fields);

// --- The editor's rules

// An arrow key (37-40) on the block preview: the block it moves to within 0 .. blockCount - 1,
// or the same block when it would leave its row or the range.
int ArrowKeyBlock(int block, int keyCode, int blockCount);
// The preview's bar value that keeps `block` in view (16 block rows are shown).
int PreviewValueFollowing(int block, int value, int min, int max);

// The palette button: a left click steps the row up (7 wraps to 0), a right release down.
int StepPaletteRow(int row, bool up);

// Whether a press at (x, y) of quarter q's 48-pixel picture lies near the block's centre.
bool NearBlockCentre(int quarter, int x, int y);
// A left click on quarter q's picture: near the centre every quarter takes the opposite of q's
// priority, elsewhere only q's is toggled.
void ClickPriority(BlockFields& fields, int quarter, int x, int y);

// A sheet tile n dropped on quarter q: with the 16 x 16 copy the four quarters take n, n + 1,
// n + 16, n + 17; else q alone takes n. paletteRow (the sheet's row) is set too when given.
void DropSheetTile(BlockFields& fields, int quarter, int tile, bool copy16, std::optional<int> paletteRow);
// A palette-row button (0-7) dropped on quarter q at (x, y): near the centre all four rows, else
// q's.
void DropPaletteRow(BlockFields& fields, int quarter, int row, int x, int y);
