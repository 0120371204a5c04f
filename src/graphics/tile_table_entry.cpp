/*
 * Converts tilemap words to fields and back, finds a block's entry in one of two tables, and
 * applies the edits and moves of a block editor. An edit reads a block's four quarters, changes
 * them through the click and drop functions, and writes them back; those functions touch only the
 * fields, so a table changes only in the write. Reading and writing share the same placement and
 * bounds checks, so a block that can be read from a table can be written to it too.
 */
#include "graphics/tile_table_entry.h"

#include <algorithm>

namespace {

constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int kBlocksPerRow = 32;
constexpr int kPreviewRows = 16;
constexpr int kNearInner = 37; // past this pixel a quarter touches the block's centre
constexpr int kNearOuter = 9;  // below this pixel likewise, on the other side

std::span<const uint8_t> TableOf(std::span<const uint8_t> cre, std::span<const uint8_t> sce, bool inSce) {
    return inSce ? sce : cre;
}

} // namespace

uint16_t PackTilemapEntry(const TilemapFields& fields) {
    // These are the word's upper eight bits; their lowest two stay clear for tile bits 8-9. Tile
    // $123, row 5, priority and X flip give $74, and the word is $7523.
    const int high = ((fields.Row & 7) << 2) | (fields.Priority ? 0x20 : 0) | (fields.XFlip ? 0x40 : 0) |
                     (fields.YFlip ? 0x80 : 0);
    return static_cast<uint16_t>((high << 8) | (fields.Tile & 0x3FF));
}

TilemapFields UnpackTilemapEntry(uint16_t word) {
    return {word & 0x3FF, (word >> 10) & 7, (word & 0x2000) != 0, (word & 0x4000) != 0, (word & 0x8000) != 0};
}

BlockEntryPlace BlockEntryOf(int block, bool area6) {
    // Block 300 is offset 2400 here, but in the ordinary layout it is SCE entry 44, offset 352.
    if (area6) return {true, kTileTableBlockBytes * block};
    if (block < kCreTableBlocks) return {false, kTileTableBlockBytes * block};
    return {true, kTileTableBlockBytes * (block - kCreTableBlocks)};
}

std::optional<BlockFields> ReadBlockEntry(std::span<const uint8_t> cre, std::span<const uint8_t> sce,
                                          int block, bool area6) {
    // The range is checked before the offset is worked out, so the cast to size_t below never sees
    // a negative one.
    if (block < 0 || block >= (area6 ? kArea6Blocks : kAllBlocks)) return std::nullopt;
    const BlockEntryPlace place = BlockEntryOf(block, area6);
    const std::span<const uint8_t> table = TableOf(cre, sce, place.Sce);
    if (static_cast<size_t>(place.Offset) + kTileTableBlockBytes > table.size()) return std::nullopt;
    BlockFields fields;
    for (size_t q = 0; q < 4; ++q) {
        const size_t at = static_cast<size_t>(place.Offset) + 2 * q;
        // Words are stored low byte first.
        fields[q] = UnpackTilemapEntry(static_cast<uint16_t>(table[at] | (table[at + 1] << 8)));
    }
    return fields;
}

bool WriteBlockEntry(std::vector<uint8_t>& cre, std::vector<uint8_t>& sce, int block, bool area6,
                     const BlockFields& fields) {
    if (block < 0 || block >= (area6 ? kArea6Blocks : kAllBlocks)) return false;
    const BlockEntryPlace place = BlockEntryOf(block, area6);
    std::vector<uint8_t>& table = place.Sce ? sce : cre;
    // Checked before the first byte is stored, so a refused block leaves the table as it was; the
    // table is never lengthened to fit.
    if (static_cast<size_t>(place.Offset) + kTileTableBlockBytes > table.size()) return false;
    for (size_t q = 0; q < 4; ++q) {
        const uint16_t word = PackTilemapEntry(fields[q]);
        const size_t at = static_cast<size_t>(place.Offset) + 2 * q;
        table[at] = static_cast<uint8_t>(word & 0xFF);
        table[at + 1] = static_cast<uint8_t>(word >> 8);
    }
    return true;
}

int ArrowKeyBlock(int block, int keyCode, int blockCount) {
    switch (keyCode) {
    case kKeyLeft:
        return (block & 31) != 0 ? block - 1 : block;
    case kKeyUp:
        return block >= kBlocksPerRow ? block - kBlocksPerRow : block;
    case kKeyRight:
        return (block & 31) != 31 ? block + 1 : block;
    case kKeyDown:
        // With 768 blocks, block 736 stays: 736 + 32 is already past the last one.
        return block + kBlocksPerRow < blockCount ? block + kBlocksPerRow : block;
    default:
        return block;
    }
}

int PreviewValueFollowing(int block, int value, int min, int max) {
    // The value is the top row shown. At 2 the view holds blocks 64-575, so block 600 moves it to
    // 3; a block further off needs more calls.
    if (block < kBlocksPerRow * value && value - 1 >= min) return value - 1;
    if (block >= kBlocksPerRow * (value + kPreviewRows) && value + 1 <= max) return value + 1;
    return value;
}

int StepPaletteRow(int row, bool up) {
    // Adding 7 steps down without a negative remainder: 0 becomes 7.
    return up ? (row + 1) % 8 : (row + 7) % 8;
}

bool NearBlockCentre(int quarter, int x, int y) {
    const bool right = quarter % 2 == 0; // the centre lies right of quarters 0 and 2
    const bool below = quarter / 2 == 0; // and below quarters 0 and 1
    const bool nearX = right ? x > kNearInner : x < kNearOuter;
    const bool nearY = below ? y > kNearInner : y < kNearOuter;
    // Both must hold, so only the corner at the centre counts: in quarter 1 that is x below 9 with
    // y above 37.
    return nearX && nearY;
}

void ClickPriority(BlockFields& fields, int quarter, int x, int y) {
    const auto q = static_cast<size_t>(quarter);
    if (NearBlockCentre(quarter, x, y)) {
        // Taken once before the loop, which overwrites this quarter's own flag as well.
        const bool priority = !fields[q].Priority;
        for (TilemapFields& f : fields)
            f.Priority = priority;
    } else {
        fields[q].Priority = !fields[q].Priority;
    }
}

void DropSheetTile(BlockFields& fields, int quarter, int tile, bool copy16, std::optional<int> paletteRow) {
    for (int q = 0; q < 4; ++q) {
        if (!copy16 && q != quarter) continue;
        TilemapFields& f = fields[static_cast<size_t>(q)];
        // Tile $20 fills the quarters with $20, $21, $30 and $31. Flips and priority stay as they
        // were.
        f.Tile = copy16 ? tile + (q & 1) + (q / 2) * 16 : tile;
        if (paletteRow) f.Row = *paletteRow;
    }
}

void DropPaletteRow(BlockFields& fields, int quarter, int row, int x, int y) {
    // A row outside 0-7 changes nothing; packing would otherwise cut it to three bits.
    if (row < 0 || row > 7) return;
    if (NearBlockCentre(quarter, x, y)) {
        for (TilemapFields& f : fields)
            f.Row = row;
    } else {
        fields[static_cast<size_t>(quarter)].Row = row;
    }
}
