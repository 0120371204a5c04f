/*
 * Draws tile marks onto a small room and reads the canvas back, covering same-type boxes, flip
 * boxes, X-ray air, copy arrows and layer priority. A test fills the fixture's level, tile tables,
 * options and shown layers, and each draw gathers them into a fresh source description. Canvas
 * checks work in pairs: an outline or pixel test shows where a mark is, and a count of changed
 * pixels shows that nothing else was painted. Marks accumulate until the canvas is rebuilt by a
 * resize, so a test that counts must start from a clean one. The last test covers how the
 * non-blank flags are derived from tile graphics.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/planar_tile.h"
#include "render/tile_highlights.h"
#include "support/tile_encoding.h"

namespace {

constexpr uint32_t kBackground = 0xFF102030;
constexpr int kWidth = 4; // tiles across the test room
constexpr int kHeight = 2;

// A 4 x 2 room, a common and an own tile table, and the non-blank flags of the 8 x 8 tiles.
class TileHighlightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        level.Layer1.assign(kWidth * kHeight, LevelTile{});
        level.BTS.assign(kWidth * kHeight, 0);
        level.Layer2.assign(kWidth * kHeight, LevelTile{});
        // A block takes 8 bytes, four quarters of one 16-bit word each. The common table holds
        // blocks 0 to 255 and the other holds 256 to 1023.
        creTable.assign(256 * 8, 0);
        sceTable.assign(768 * 8, 0);
        notBlank.fill(false);
        Resize(16);
    }
    // Also serves as the reset between cases, since it replaces the canvas with a plain background
    // even when the size is unchanged.
    void Resize(int s) {
        tileSize = s;
        canvas = Bitmap32(kWidth * s, kHeight * s, kBackground);
    }
    // Built anew on every call, so changes a test makes to options, layout or tile size take
    // effect at the next draw.
    TileHighlightSources Sources() {
        return TileHighlightSources{.Level = level,
                                    .TileSize = tileSize,
                                    .AllLayersUnlocked = unlocked,
                                    .VantorelLayout = vantorel,
                                    .Options = options,
                                    .CRETileTable = creTable,
                                    .SCETileTable = sceTable,
                                    .TileNotBlank = notBlank};
    }
    int X(int index) const { return (index % kWidth) * tileSize; }
    int Y(int index) const { return (index / kWidth) * tileSize; }
    void DrawAll(int index) { DrawTileHighlights(canvas, Sources(), shown, index, X(index), Y(index)); }
    // Writes quarter q's tilemap word of block n into the table that holds it.
    void PutQuarter(int block, int quarter, uint16_t word) {
        std::vector<uint8_t>& table = block < 256 ? creTable : sceTable;
        // For block 300, quarter 1, this is 44 * 8 + 2 = 354 in the second table, and the low byte
        // goes first. Quarters run top-left, top-right, bottom-left, bottom-right. The offset is
        // not checked against the table, so a test that shrinks the table must keep its writes
        // within the new size.
        const size_t offset = static_cast<size_t>((block < 256 ? block : block - 256) * 8 + 2 * quarter);
        table[offset] = static_cast<uint8_t>(word);
        table[offset + 1] = static_cast<uint8_t>(word >> 8);
    }
    // A pixel overdrawn by several marks counts once, so totals give the area covered and not the
    // number of strokes.
    int Changed() const {
        int count = 0;
        for (uint32_t pixel : canvas.Pixels())
            count += pixel != kBackground;
        return count;
    }
    // Whether the outline of the box (x1, y1)-(x2, y2) is all in `colour`.
    bool Outline(int x1, int y1, int x2, int y2, uint32_t colour) const {
        // Both ends are inclusive and the interior is not looked at. A square of side n therefore
        // has 4 * (n - 1) outline pixels, the figure the counts in these tests rely on.
        for (int x = x1; x <= x2; ++x)
            if (canvas.Pixel(x, y1) != colour || canvas.Pixel(x, y2) != colour) return false;
        for (int y = y1; y <= y2; ++y)
            if (canvas.Pixel(x1, y) != colour || canvas.Pixel(x2, y) != colour) return false;
        return true;
    }

    LevelData level;
    std::vector<uint8_t> creTable;
    std::vector<uint8_t> sceTable;
    TileNotBlankFlags notBlank{};
    Bitmap32 canvas;
    int tileSize = 16;
    bool unlocked = false;
    bool vantorel = false;
    TileHighlightOptions options;
    ShownLayers shown{true, false};
};

TEST_F(TileHighlightTest, SameTypeBoxIsInsetByAnEighthAboveEightPixels) {
    options.HighlightSameTileType = true;
    options.ChosenBlockType = static_cast<int>(BlockType::Solid);
    level.Layer1[5] = LevelTile::Make(1, false, false, BlockType::Solid);
    struct SizeCase {
        int S, Inset;
    };
    // The inset is s / 8: 2 at 16 pixels and 6 at 48. At 8 pixels there is no inner box, so the
    // changed pixels are just the outer outline, 4 * 7 = 28.
    for (const SizeCase& c : {SizeCase{8, 0}, {16, 2}, {48, 6}}) {
        SCOPED_TRACE(c.S);
        Resize(c.S);
        DrawAll(5);
        const int x = X(5), y = Y(5), s = c.S;
        EXPECT_TRUE(Outline(x, y, x + s - 1, y + s - 1, kSameTypeOuterColour));
        if (c.Inset == 0) {
            EXPECT_EQ(Changed(), 4 * (s - 1));
        } else {
            EXPECT_TRUE(Outline(x + c.Inset, y + c.Inset, x + s - 1 - c.Inset, y + s - 1 - c.Inset,
                                kSameTypeInnerColour));
            // The pixel just left of the inner box must stay background, which pins the inset
            // exactly and rules out a filled gap between the boxes.
            EXPECT_EQ(canvas.Pixel(x + c.Inset - 1, y + c.Inset), kBackground);
        }
    }
}

TEST_F(TileHighlightTest, SameTypeNeedsTheTypeAndLayerOneOrUnlockedLayers) {
    options.HighlightSameTileType = true;
    options.ChosenBlockType = static_cast<int>(BlockType::Spike);
    level.Layer1[0] = LevelTile::Make(1, false, false, BlockType::Solid);
    DrawAll(0);
    EXPECT_EQ(Changed(), 0);

    // The type now matches, but layer 1 is hidden, so still nothing is drawn. Unlocking the layers
    // afterwards is the single change that brings the box out, and no reset is needed because the
    // canvas is still untouched.
    level.Layer1[0].SetType(BlockType::Spike);
    shown = {false, true};
    DrawAll(0);
    EXPECT_EQ(Changed(), 0);
    unlocked = true;
    DrawAll(0);
    EXPECT_EQ(canvas.Pixel(0, 0), kSameTypeOuterColour);
}

// Each flip box marks the shown layer's tile by itself.
TEST_F(TileHighlightTest, FlipBoxesFollowTheShownLayersTile) {
    struct FlipCase {
        const char* Name;
        bool X, Y;           // the tile's flips
        bool ShowL1, ShowL2; // the shown layers
        bool OnLayer2;       // the flips are on layer 2's tile, layer 1's is plain
        bool WantX, WantY, WantXY;
    };
    const std::vector<FlipCase> cases = {
        {"no flip", false, false, true, false, false, false, false, false},
        {"X", true, false, true, false, false, true, false, false},
        {"Y", false, true, true, false, false, false, true, false},
        {"XY", true, true, true, false, false, true, true, true},
        {"layer 2 alone is tested", true, true, false, true, true, true, true, true},
        {"layer 1 wins when both show", true, false, true, true, true, false, false, false},
        {"no layer shown", true, true, false, false, false, false, false, false},
    };
    for (const FlipCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const LevelTile flipped = LevelTile::Make(3, c.X, c.Y, BlockType::Air);
        level.Layer1[2] = c.OnLayer2 ? LevelTile::Make(3, false, false, BlockType::Air) : flipped;
        level.Layer2[2] = c.OnLayer2 ? flipped : LevelTile{};
        shown = {c.ShowL1, c.ShowL2};
        const int x = X(2), y = Y(2);
        using Painter = void (*)(Bitmap32&, const TileHighlightSources&, ShownLayers, int, int, int);
        // The painters are called one at a time on a clean canvas, because a tile flipped both
        // ways satisfies all three and their boxes share the same place and colour. Drawn together
        // they could not be told apart.
        const std::pair<Painter, bool> painters[] = {
            {HighlightHFlipTile, c.WantX}, {HighlightVFlipTile, c.WantY}, {HighlightHVFlipTile, c.WantXY}};
        for (const auto& [paint, want] : painters) {
            Resize(16);
            paint(canvas, Sources(), shown, 2, x, y);
            EXPECT_EQ(Outline(x + 1, y + 1, x + 14, y + 14, kFlipHighlightColour), want);
            // The box runs from 1 to 14 in both directions, a side of 14 pixels, so a drawn box
            // changes 4 * 13 = 52 pixels.
            EXPECT_EQ(Changed(), want ? 4 * 13 : 0);
        }
    }
}

TEST_F(TileHighlightTest, XRayAirIsMarkedOnlyWithABtsByte) {
    level.Layer1[1] = LevelTile::Make(1, false, false, BlockType::AirXRay);
    // This tile has a BTS byte from the start, so its block type alone decides whether it is
    // marked under either layout.
    level.Layer1[3] = LevelTile::Make(1, false, false, BlockType::Unused);
    level.BTS[3] = 0x05;
    DrawAll(1); // BTS 0
    EXPECT_EQ(Changed(), 0);
    level.BTS[1] = 0x05;
    DrawAll(1); // "BTS" hidden
    EXPECT_EQ(Changed(), 0);
    options.BtsShown = true;
    DrawAll(1);
    DrawAll(3); // type 6 is no X-ray air on a plain ROM
    EXPECT_TRUE(Outline(X(1) + 1, 1, X(1) + 14, 14, kXRayAirColour));
    // One box's worth of pixels for two drawn tiles shows that tile 3 added nothing. The same
    // count after the layout switch shows the reverse, with tile 1 left unmarked.
    EXPECT_EQ(Changed(), 4 * 13);

    // '?' ROMs keep X-ray air in block type 6
    vantorel = true;
    Resize(16);
    DrawAll(1);
    DrawAll(3);
    EXPECT_TRUE(Outline(X(3) + 1, 1, X(3) + 14, 14, kXRayAirColour));
    EXPECT_EQ(Changed(), 4 * 13);
}

// At 16 pixels the bar is inset s/4 = 4 from both ends: rows (or columns) 5 to 10.
TEST_F(TileHighlightTest, CopyArrowsPutTheirBarOnTheSideTheDistancePoints) {
    options.BtsShown = true;
    struct CopyCase {
        const char* Name;
        BlockType Type;
        uint8_t Bts;
        int BarX1, BarY1, BarX2, BarY2; // -1: no bar
    };
    // The BTS byte is read as a signed distance: $FF is -1 and $81 is -127, so both point left or
    // up, while $01 and $7F point right or down. Two values get no bar: $00, which has no
    // direction, and $80, the one byte value whose negation does not fit in a signed byte.
    const std::vector<CopyCase> cases = {
        {"H-Copy leftward", BlockType::HCopy, 0xFF, 0, 5, 2, 10},
        {"H-Copy rightward", BlockType::HCopy, 0x01, 13, 5, 15, 10},
        {"H-Copy $81", BlockType::HCopy, 0x81, 0, 5, 2, 10},
        {"H-Copy $7F", BlockType::HCopy, 0x7F, 13, 5, 15, 10},
        {"H-Copy $80", BlockType::HCopy, 0x80, -1, -1, -1, -1},
        {"H-Copy $00", BlockType::HCopy, 0x00, -1, -1, -1, -1},
        {"V-Copy upward", BlockType::VCopy, 0xFF, 5, 0, 10, 2},
        {"V-Copy downward", BlockType::VCopy, 0x01, 5, 13, 10, 15},
        {"V-Copy $80", BlockType::VCopy, 0x80, -1, -1, -1, -1},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Resize(16);
        level.Layer1[0] = LevelTile::Make(1, false, false, c.Type);
        level.BTS[0] = c.Bts;
        DrawAll(0);
        // the box comes after the bar and covers its middle line
        EXPECT_TRUE(Outline(1, 1, 14, 14, kCopyBoxColour));
        int bar = 0;
        for (uint32_t pixel : canvas.Pixels())
            bar += pixel == kCopyBarColour;
        // The copy box has been checked by now. What follows would read pixels at the -1
        // coordinates, so cases without a bar stop here.
        if (c.BarX1 < 0) {
            EXPECT_EQ(bar, 0);
            continue;
        }
        EXPECT_GT(bar, 0);
        // The two opposite corners of the bar are probed because the box outline runs along its
        // middle line, at 1 or 14, and leaves the outer lines visible.
        EXPECT_EQ(canvas.Pixel(c.BarX1, c.BarY1), kCopyBarColour);
        EXPECT_EQ(canvas.Pixel(c.BarX2, c.BarY2), kCopyBarColour);
        // nothing of the bar beyond its ends
        if (c.Type == BlockType::HCopy) {
            EXPECT_EQ(canvas.Pixel(c.BarX1, c.BarY1 - 1), kBackground);
            EXPECT_EQ(canvas.Pixel(c.BarX2, c.BarY2 + 1), kBackground);
        } else {
            EXPECT_EQ(canvas.Pixel(c.BarX1 - 1, c.BarY1), kBackground);
            EXPECT_EQ(canvas.Pixel(c.BarX2 + 1, c.BarY2), kBackground);
        }
    }
}

TEST_F(TileHighlightTest, CopyArrowsNeedTheBtsLayer) {
    level.Layer1[0] = LevelTile::Make(1, false, false, BlockType::HCopy);
    // A nonzero distance, so the missing mark can only come from the hidden BTS layer.
    level.BTS[0] = 0x01;
    DrawAll(0);
    EXPECT_EQ(Changed(), 0);
}

// Priority marks: block 10 has the priority bit on its top-left and bottom-right quarters; the
// bottom-right one points at a blank 8 x 8 tile.
class PriorityMarkTest : public TileHighlightTest {
  protected:
    void SetUp() override {
        // Must come first: the base set-up zeroes both tables and clears the flags, which would
        // wipe the words and flags written below.
        TileHighlightTest::SetUp();
        options.ShowLayerPriority = true;
        // Quarters 0, 2 and 3 carry the priority bit. Quarter 1 points at a drawn tile but lacks
        // the bit, and quarter 3 has the bit but points at blank tile 8, so an unflipped block 10
        // is marked on quarters 0 and 2 alone.
        PutQuarter(10, 0, MakeTilemapEntry(5, 0, true));
        PutQuarter(10, 1, MakeTilemapEntry(6, 0, false));
        PutQuarter(10, 2, MakeTilemapEntry(7, 0, true));
        PutQuarter(10, 3, MakeTilemapEntry(8, 0, true));
        notBlank[5] = notBlank[6] = notBlank[7] = true;
    }
    // Overwrites layer 1's tile 0 on each call. The result is in screen order after flipping:
    // top-left, top-right, bottom-left, bottom-right.
    std::array<bool, 4> Marks(LevelTile tile) {
        level.Layer1[0] = tile;
        return PriorityMarkedQuarters(Sources(), shown, 0);
    }
};

TEST_F(PriorityMarkTest, MarksQuartersWithPriorityOverNonBlankTiles) {
    EXPECT_EQ(Marks(LevelTile::Make(10, false, false, BlockType::Air)),
              (std::array{true, false, true, false}));
    // the flips carry the marks with the quarters
    EXPECT_EQ(Marks(LevelTile::Make(10, true, false, BlockType::Air)),
              (std::array{false, true, false, true}));
    EXPECT_EQ(Marks(LevelTile::Make(10, false, true, BlockType::Air)),
              (std::array{true, false, true, false}));
    // With both left quarters marked, a Y flip swaps two equal marks and cannot be seen. Clearing
    // quarter 2 leaves the top-left mark alone, which then moves to the bottom-left under Y and to
    // the bottom-right under both flips.
    PutQuarter(10, 2, 0);
    EXPECT_EQ(Marks(LevelTile::Make(10, false, true, BlockType::Air)),
              (std::array{false, false, true, false}));
    EXPECT_EQ(Marks(LevelTile::Make(10, true, true, BlockType::Air)),
              (std::array{false, false, false, true}));
}

TEST_F(PriorityMarkTest, BlocksFrom256ReadTheTilesetsOwnTable) {
    PutQuarter(300, 1, MakeTilemapEntry(5, 0, true));
    EXPECT_EQ(Marks(LevelTile::Make(300, false, false, BlockType::Air)),
              (std::array{false, true, false, false}));
    // Block 255 is the last one in the common table, and its quarter 3 is that table's final word,
    // at bytes 2046 and 2047. Together with block 300 this checks both sides of the split at 256.
    PutQuarter(255, 3, MakeTilemapEntry(5, 0, true));
    EXPECT_EQ(Marks(LevelTile::Make(255, false, false, BlockType::Air)),
              (std::array{false, false, false, true}));
}

TEST_F(PriorityMarkTest, EntriesPastTheTablesAndUnreadTilesAreUnmarked) {
    // Shrunk to 80 bytes: block 265 occupies bytes 72 to 79 and fits exactly, while block 266
    // would start at 80, past the end, and has to come back unmarked.
    sceTable.resize(8 * 10); // the own table holds blocks 256-265
    PutQuarter(265, 0, MakeTilemapEntry(5, 0, true));
    PutQuarter(265, 3, MakeTilemapEntry(5, 0, true));
    EXPECT_EQ(Marks(LevelTile::Make(265, false, false, BlockType::Air)),
              (std::array{true, false, false, true}));
    EXPECT_EQ(Marks(LevelTile::Make(266, false, false, BlockType::Air)),
              (std::array{false, false, false, false}));
    // Quarter 3's word sits at bytes 78 and 79, so losing byte 79 leaves it incomplete and
    // unmarked. Quarter 0 of the same block is whole and keeps its mark, so the bound applies per
    // word and not per block.
    sceTable.resize(8 * 10 - 1); // the last word is cut in half
    EXPECT_EQ(Marks(LevelTile::Make(265, false, false, BlockType::Air)),
              (std::array{true, false, false, false}));
    // before a tileset is loaded no tile counts as drawn
    notBlank.fill(false);
    EXPECT_EQ(Marks(LevelTile::Make(10, false, false, BlockType::Air)),
              (std::array{false, false, false, false}));
}

TEST_F(PriorityMarkTest, WithNoLayerShownBlockZeroIsTested) {
    PutQuarter(0, 3, MakeTilemapEntry(5, 0, true));
    shown = {false, false};
    EXPECT_EQ(Marks(LevelTile::Make(10, false, false, BlockType::Air)),
              (std::array{false, false, false, true}));
    shown = {false, true};
    level.Layer2[0] = LevelTile::Make(10, true, false, BlockType::Air);
    // Called directly because the helper writes layer 1 only. That layer keeps its unflipped block
    // 10, so the marks on the right side prove that layer 2's flipped tile was read.
    EXPECT_EQ(PriorityMarkedQuarters(Sources(), shown, 0), (std::array{false, true, false, true}));
}

TEST_F(PriorityMarkTest, MarkedQuarterGetsTwoBoxesInsideIt) {
    level.Layer1[5] = LevelTile::Make(10, false, false, BlockType::Air);
    DrawAll(5);
    const int x = X(5), y = Y(5);
    // top-left quarter at 16 pixels: (x + 2, y + 2)-(x + 5, y + 5) and (x + 3, y + 3)-(x + 4, y + 4)
    EXPECT_TRUE(Outline(x + 2, y + 2, x + 5, y + 5, kPriorityOuterColour));
    EXPECT_TRUE(Outline(x + 3, y + 3, x + 4, y + 4, kPriorityInnerColour));
    // bottom-left quarter starts 8 lower
    EXPECT_TRUE(Outline(x + 2, y + 10, x + 5, y + 13, kPriorityOuterColour));
    // A marked quarter changes 16 pixels, 12 for the 4 x 4 outline and 4 for the 2 x 2 one inside
    // it, and two quarters are marked.
    EXPECT_EQ(Changed(), 2 * 16);
}

// The painters run in a fixed order, so later marks lie over earlier ones.
TEST_F(PriorityMarkTest, PaintersRunInTheRoomViewsOrder) {
    options.HighlightSameTileType = true;
    options.XFlip = true;
    options.BtsShown = true;
    options.ChosenBlockType = static_cast<int>(BlockType::AirXRay);
    // One tile that qualifies for several marks at once: it has the chosen type, an X flip, X-ray
    // air with a BTS byte, and priority quarters that the flip moves to the right side. Pixels
    // where two marks overlap then reveal which was painted last.
    level.Layer1[0] = LevelTile::Make(10, true, false, BlockType::AirXRay);
    level.BTS[0] = 0x01;
    DrawAll(0);
    EXPECT_EQ(canvas.Pixel(0, 0), kSameTypeOuterColour);
    EXPECT_EQ(canvas.Pixel(1, 1), kXRayAirColour); // X-ray air after the flip box
    // the priority marks come last: the top-right quarter (flipped) over the same-type inner box
    EXPECT_EQ(canvas.Pixel(8 + 2, 2), kPriorityOuterColour);
    EXPECT_EQ(canvas.Pixel(7, 2), kSameTypeInnerColour);
}

TEST(TileNotBlank, FoundFromTheDecodedSheet) {
    std::vector<uint8_t> sheet(3 * 32, 0); // three 4bpp tiles
    TilePixels one{};
    // Setting only the last of the 64 pixels makes the test fail for any scan that stops early.
    // Tile 1 starts at byte 32, since an 8 x 8 tile at 4 bits per pixel takes 32 bytes.
    one[63] = 1; // the last pixel of tile 1
    const std::vector<uint8_t> encoded = EncodeTile(one, TileFormat::Planar4bpp);
    std::copy(encoded.begin(), encoded.end(), sheet.begin() + 32);
    const TileNotBlankFlags flags = FindNonBlankTiles(PixelMap(sheet, TileFormat::Planar4bpp, 3));
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[1]);
    EXPECT_FALSE(flags[2]);
    // The flag array is larger than the three-tile sheet, and entries beyond the sheet must read
    // as blank.
    EXPECT_FALSE(flags[1023]);
}

} // namespace
