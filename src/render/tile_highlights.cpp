/*
 * Decides which marks a room tile gets and draws them as coloured boxes. DrawTileHighlights runs
 * the painters in a fixed order, so later marks cover earlier ones where they meet. Block type and
 * BTS come from layer 1, while the flip and priority marks follow whichever layer ShownLayerTile
 * picks. For priority, the tile word leads to a block, the block to four tilemap entries, and each
 * entry to a flag of the kind FindNonBlankTiles computes.
 */
#include "render/tile_highlights.h"

#include <algorithm>
#include <optional>

#include "core/byte_order.h"
#include "platform/draw.h"

namespace {

// Bits 10 and 11 of a tile word. Shifted down they give 0 to 3, with bit 0 for X and bit 1 for Y.
constexpr uint16_t kFlipBits = 0x0C00;
constexpr int kFlipShift = 10;
constexpr int kXFlip = 1;
constexpr int kYFlip = 2;
constexpr int kXYFlip = 3;

// The common (CRE) tile table holds blocks 0-255; the tileset's own table continues from 256.
constexpr int kCommonBlockCount = 256;
// Four two-byte tilemap words, one for each quarter of the block.
constexpr int kTableEntryBytes = 8;
constexpr uint16_t kTilemapPriority = 0x2000;
// Ten bits, so tile numbers run from 0 to 1023, matching kTileNotBlankCount.
constexpr uint16_t kTilemapTileMask = 0x03FF;

bool TileValid(const TileHighlightSources& sources, int index) {
    // The sign is tested before the cast, which would turn a negative index into a huge one. Layer
    // 1 sets the limit even when layer 2 is the one shown.
    return index >= 0 && static_cast<size_t>(index) < sources.Level.Layer1.size() && sources.TileSize > 0;
}

// For painters that read layer 1 data directly: they may mark it when layer 1 is shown or all
// layers are unlocked.
bool Layer1Marked(const TileHighlightSources& sources, ShownLayers shown) {
    return shown.Layer1 || sources.AllLayersUnlocked;
}

int FlipOf(uint16_t word) {
    // For example, the word 0x0805 gives 2, a Y flip.
    return (word & kFlipBits) >> kFlipShift;
}

void InnerBox(Bitmap32& canvas, int s, int x, int y, uint32_t colour) {
    // Leaves the outermost ring of the tile free: at size 16 the box runs from x + 1 to x + 14.
    DrawSquare(canvas, x + 1, y + 1, x + s - 2, y + s - 2, colour);
}

void FlipHighlight(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index, int x,
                   int y, bool (*wanted)(int flip)) {
    if (!TileValid(sources, index)) return;
    // With no layer shown the word is 0 and so is its flip, which none of the three callers' tests
    // accept.
    if (wanted(FlipOf(ShownLayerTile(sources, shown, index))))
        InnerBox(canvas, sources.TileSize, x, y, kFlipHighlightColour);
}

// The tilemap word of one quarter of block n; nullopt when it lies past its table.
std::optional<uint16_t> QuarterEntry(const TileHighlightSources& sources, int block, int quarter) {
    const std::span<const uint8_t> table =
        block < kCommonBlockCount ? sources.CRETileTable : sources.SCETileTable;
    const int first = block < kCommonBlockCount ? 0 : kCommonBlockCount;
    // Block 258, quarter 3 is the third block of the tileset's own table: 2 * 8 + 6 = 22, so the
    // word occupies bytes 22 and 23.
    const size_t offset = static_cast<size_t>((block - first) * kTableEntryBytes + 2 * quarter);
    // Tests the second byte, so a word cut off by the end of the table is refused too.
    if (offset + 1 >= table.size()) return std::nullopt;
    return WordAt(table, offset);
}

bool TileNotBlank(const TileHighlightSources& sources, int tile) {
    return static_cast<size_t>(tile) < sources.TileNotBlank.size() &&
           sources.TileNotBlank[static_cast<size_t>(tile)];
}

} // namespace

TileNotBlankFlags FindNonBlankTiles(const PixelMap& tiles) {
    TileNotBlankFlags flags{};
    // The flag array has a fixed size, so a larger sheet is read only up to that count.
    const int count = std::min(tiles.TileCount(), kTileNotBlankCount);
    for (int tile = 0; tile < count; ++tile) {
        bool any = false;
        // Both loops stop at the first coloured pixel; only blank tiles are scanned in full.
        for (int y = 0; y < kTileSide && !any; ++y)
            for (int x = 0; x < kTileSide && !any; ++x)
                any = tiles.Pixel(tile, x, y) != 0;
        flags[static_cast<size_t>(tile)] = any;
    }
    return flags;
}

uint16_t ShownLayerTile(const TileHighlightSources& sources, ShownLayers shown, int index) {
    if (index < 0) return 0;
    const auto at = static_cast<size_t>(index);
    // Layer 1 wins when both are shown. An index past its end gives 0 and does not fall through to
    // layer 2.
    if (shown.Layer1) return at < sources.Level.Layer1.size() ? sources.Level.Layer1[at].Word : 0;
    if (shown.Layer2) return at < sources.Level.Layer2.size() ? sources.Level.Layer2[at].Word : 0;
    return 0;
}

void HighlightSameTileType(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown,
                           int index, int x, int y) {
    if (!TileValid(sources, index) || !Layer1Marked(sources, shown)) return;
    // The type is taken from layer 1 whichever layer is on view.
    const BlockType type = sources.Level.Layer1[static_cast<size_t>(index)].Type();
    if (static_cast<int>(type) != sources.Options.ChosenBlockType) return;
    const int s = sources.TileSize;
    DrawSquare(canvas, x, y, x + s - 1, y + s - 1, kSameTypeOuterColour);
    if (s > 8) {
        // The inset grows with the tile: at size 16 it is 2, so the inner box runs from x + 2 to x
        // + 13. Tiles of 8 pixels or less get the outer box alone.
        const int e = s / 8;
        DrawSquare(canvas, x + e, y + e, x + s - 1 - e, y + s - 1 - e, kSameTypeInnerColour);
    }
}

void HighlightHFlipTile(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                        int x, int y) {
    // A tile flipped both ways counts as X-flipped, and likewise as Y-flipped below. The three
    // flip painters share one box and colour, so a tile that matches several looks the same as one
    // that matches once.
    FlipHighlight(canvas, sources, shown, index, x, y,
                  [](int flip) { return flip == kXFlip || flip == kXYFlip; });
}

void HighlightVFlipTile(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                        int x, int y) {
    FlipHighlight(canvas, sources, shown, index, x, y,
                  [](int flip) { return flip == kYFlip || flip == kXYFlip; });
}

void HighlightHVFlipTile(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                         int x, int y) {
    FlipHighlight(canvas, sources, shown, index, x, y, [](int flip) { return flip == kXYFlip; });
}

void MarkXRayAirBts(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                    int x, int y) {
    // The block type is not tested here; DrawTileHighlights does that before calling.
    if (!TileValid(sources, index) || !Layer1Marked(sources, shown) || !sources.Options.BtsShown) return;
    const auto at = static_cast<size_t>(index);
    if (at >= sources.Level.BTS.size() || sources.Level.BTS[at] == 0) return;
    InnerBox(canvas, sources.TileSize, x, y, kXRayAirColour);
}

void DrawCopyTileArrows(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                        int x, int y, uint8_t bts, bool horizontal) {
    if (!TileValid(sources, index) || !Layer1Marked(sources, shown) || !sources.Options.BtsShown) return;
    const int s = sources.TileSize;
    // Shortens the bar at both ends: at size 16, b is 4 and a side bar runs from y + 5 to y + 10,
    // three pixels across.
    const int b = s / 4;
    // A byte above $80 is a negative distance: the bar goes on the left or top edge.
    const bool backward = bts > 0x80;
    // The values 0 and $80 belong to neither direction, so such a tile gets the inner box without
    // a bar.
    const bool forward = bts >= 0x01 && bts <= 0x7F;
    if (horizontal) {
        if (backward) DrawSquare(canvas, x, y + 1 + b, x + 2, y + s - 2 - b, kCopyBarColour);
        if (forward) DrawSquare(canvas, x + s - 3, y + 1 + b, x + s - 1, y + s - 2 - b, kCopyBarColour);
    } else {
        if (backward) DrawSquare(canvas, x + 1 + b, y, x + s - 2 - b, y + 2, kCopyBarColour);
        if (forward) DrawSquare(canvas, x + 1 + b, y + s - 3, x + s - 2 - b, y + s - 1, kCopyBarColour);
    }
    InnerBox(canvas, s, x, y, kCopyBoxColour);
}

std::array<bool, 4> PriorityMarkedQuarters(const TileHighlightSources& sources, ShownLayers shown,
                                           int index) {
    std::array<bool, 4> marks{};
    const uint16_t word = ShownLayerTile(sources, shown, index);
    const int block = word & LevelTile::kBlockMask;
    // Quarter numbers use bit 0 for right and bit 1 for bottom, the same layout as the flip bits,
    // so an exclusive-or moves a quarter to its shown place: quarter 1 (top right) with a Y flip
    // goes to 1 ^ 2 = 3 (bottom right).
    const int flip = FlipOf(word);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const std::optional<uint16_t> entry = QuarterEntry(sources, block, quarter);
        // A missing table entry counts as unmarked, and a blank tile stays unmarked even with its
        // priority bit set.
        const bool marked =
            entry && (*entry & kTilemapPriority) && TileNotBlank(sources, *entry & kTilemapTileMask);
        // An X flip swaps left and right quarters, a Y flip top and bottom.
        marks[static_cast<size_t>(quarter ^ flip)] = marked;
    }
    return marks;
}

void DrawLayerPriorityMarks(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown,
                            int index, int x, int y) {
    if (!TileValid(sources, index)) return;
    const int h = sources.TileSize / 2;
    // The flips are already applied, so the marks can be drawn by position.
    const std::array<bool, 4> marks = PriorityMarkedQuarters(sources, shown, index);
    for (int quarter = 0; quarter < 4; ++quarter) {
        if (!marks[static_cast<size_t>(quarter)]) continue;
        const int qx = x + (quarter & 1) * h;
        const int qy = y + (quarter >> 1) * h;
        // At tile size 16 a quarter is 8 pixels wide: the outer box spans qx + 2 to qx + 5 and the
        // inner one qx + 3 to qx + 4.
        DrawSquare(canvas, qx + 2, qy + 2, qx + h - 3, qy + h - 3, kPriorityOuterColour);
        DrawSquare(canvas, qx + 3, qy + 3, qx + h - 4, qy + h - 4, kPriorityInnerColour);
    }
}

void DrawTileHighlights(Bitmap32& canvas, const TileHighlightSources& sources, ShownLayers shown, int index,
                        int x, int y) {
    // The painters repeat this test, but Layer1 is indexed directly just below, so it is needed
    // here as well.
    if (!TileValid(sources, index)) return;
    const TileHighlightOptions& options = sources.Options;
    const auto at = static_cast<size_t>(index);
    const BlockType type = sources.Level.Layer1[at].Type();
    if (options.HighlightSameTileType) HighlightSameTileType(canvas, sources, shown, index, x, y);
    if (options.XFlip) HighlightHFlipTile(canvas, sources, shown, index, x, y);
    if (options.YFlip) HighlightVFlipTile(canvas, sources, shown, index, x, y);
    if (options.XYFlip) HighlightHVFlipTile(canvas, sources, shown, index, x, y);
    // The layout decides which block type stands for X-ray air; a tile of the other type gets no
    // X-ray mark.
    const BlockType xRayAir = sources.VantorelLayout ? BlockType::Unused : BlockType::AirXRay;
    if (type == xRayAir) MarkXRayAirBts(canvas, sources, shown, index, x, y);
    // The BTS list may be shorter than layer 1; a missing byte reads as 0, which gives a copy tile
    // no bar.
    const uint8_t bts = at < sources.Level.BTS.size() ? sources.Level.BTS[at] : 0;
    if (type == BlockType::HCopy) DrawCopyTileArrows(canvas, sources, shown, index, x, y, bts, true);
    if (type == BlockType::VCopy) DrawCopyTileArrows(canvas, sources, shown, index, x, y, bts, false);
    if (options.ShowLayerPriority) DrawLayerPriorityMarks(canvas, sources, shown, index, x, y);
}
