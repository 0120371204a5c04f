// The tile tables' words and blocks and the block editor's rules, without the window.
#include <gtest/gtest.h>

#include "graphics/tile_table_entry.h"

namespace {

// The fields are tile, palette row, priority, X flip and Y flip. $27F, 5, 1, 1, 0 gives $7F in the
// low byte and 2 + 5 * 4 + $20 + $40 = $76 in the high one.
TEST(TilemapEntry, PacksAndUnpacksEveryField) {
    const uint16_t word = PackTilemapEntry({0x27F, 5, true, true, false});
    EXPECT_EQ(word & 0xFF, 0x7F);
    EXPECT_EQ(word >> 8, 0x76);
    EXPECT_EQ(UnpackTilemapEntry(0xC3FF), (TilemapFields{0x3FF, 0, false, true, true}));
    // The counter is wider than the word on purpose: after $FFFF it reaches $10000 and the loop
    // ends, where a 16-bit counter would wrap and run on.
    for (uint32_t w = 0; w <= 0xFFFF; w += 0x0101)
        EXPECT_EQ(PackTilemapEntry(UnpackTilemapEntry(static_cast<uint16_t>(w))), w);
}

// An entry is 8 bytes. Without the flag, blocks 0-255 lie in the CRE table and block 256 starts
// the SCE table again at 0; with it, every block tested counts from the SCE table's start, so 767
// is at 767 * 8 = 6136.
TEST(TileTableBlocks, EachBlockHasItsTableAndOffset) {
    EXPECT_FALSE(BlockEntryOf(255, false).Sce);
    EXPECT_EQ(BlockEntryOf(255, false).Offset, 2040);
    EXPECT_TRUE(BlockEntryOf(256, false).Sce);
    EXPECT_EQ(BlockEntryOf(256, false).Offset, 0);
    EXPECT_TRUE(BlockEntryOf(0, true).Sce);
    EXPECT_EQ(BlockEntryOf(0, true).Offset, 0);
    EXPECT_EQ(BlockEntryOf(767, true).Offset, 6136);
}

// A block counts only when all 8 of its bytes exist. The SCE table here has 84, so block 265
// (entry 9, bytes 72-79) is whole and block 266 (bytes 80-87) is not.
TEST(TileTableBlocks, ABlockPastAShortTableIsNeitherReadNorWritten) {
    std::vector<uint8_t> cre(2048, 0);
    std::vector<uint8_t> sce(8 * 10 + 4, 0); // ten whole entries and half of one
    // Low byte first, this is the word $1234: tile $234, and row 4 from bits 10-12.
    cre[2040] = 0x34;
    cre[2041] = 0x12;
    const auto block255 = ReadBlockEntry(cre, sce, 255, false);
    ASSERT_TRUE(block255);
    EXPECT_EQ((*block255)[0].Tile, 0x234);
    EXPECT_EQ((*block255)[0].Row, 4);
    EXPECT_TRUE(ReadBlockEntry(cre, sce, 265, false));
    EXPECT_FALSE(ReadBlockEntry(cre, sce, 266, false));
    EXPECT_FALSE(ReadBlockEntry(cre, sce, 1024, false));
    EXPECT_FALSE(ReadBlockEntry(cre, sce, 768, true));

    BlockFields fields{};
    // Every field at its maximum packs to $FFFF, and quarter 3 is the last word of the entry,
    // bytes 6 and 7.
    fields[3] = {0x3FF, 7, true, true, true};
    const std::vector<uint8_t> before = sce;
    EXPECT_FALSE(WriteBlockEntry(cre, sce, 266, false, fields));
    EXPECT_EQ(sce, before);
    ASSERT_TRUE(WriteBlockEntry(cre, sce, 265, false, fields));
    EXPECT_EQ(sce[9 * 8 + 6], 0xFF);
    EXPECT_EQ(sce[9 * 8 + 7], 0xFF);
    EXPECT_EQ(sce.size(), before.size());
    EXPECT_EQ(ReadBlockEntry(cre, sce, 265, false), fields);
}

TEST(BlockEditorRules, ArrowsKeepToTheRowsAndTheRange) {
    // Key codes 37 to 40 are left, up, right and down. A step that would leave the row of 32 or
    // reach the block count returns the block unchanged: 992 + 32 is 1024, so 992 stays.
    EXPECT_EQ(ArrowKeyBlock(32, 38, 1024), 0);
    EXPECT_EQ(ArrowKeyBlock(31, 38, 1024), 31);
    EXPECT_EQ(ArrowKeyBlock(32, 37, 1024), 32);
    EXPECT_EQ(ArrowKeyBlock(33, 37, 1024), 32);
    EXPECT_EQ(ArrowKeyBlock(31, 39, 1024), 31);
    EXPECT_EQ(ArrowKeyBlock(30, 39, 1024), 31);
    EXPECT_EQ(ArrowKeyBlock(992, 40, 1024), 992);
    EXPECT_EQ(ArrowKeyBlock(736, 40, 768), 736);
    EXPECT_EQ(ArrowKeyBlock(704, 40, 768), 736);
    // The preview follows one row at a time.
    EXPECT_EQ(PreviewValueFollowing(31, 1, 0, 16), 0);
    // Block 544 is in row 17, just below the rows 1-16 on view, so the value goes from 1 to 2.
    EXPECT_EQ(PreviewValueFollowing(32 * 17, 1, 0, 16), 2);
    EXPECT_EQ(PreviewValueFollowing(40, 1, 0, 16), 1);
}

TEST(BlockEditorRules, PaletteRowsWrapAndPriorityFollowsTheCentreRule) {
    EXPECT_EQ(StepPaletteRow(7, true), 0);
    EXPECT_EQ(StepPaletteRow(0, false), 7);
    EXPECT_EQ(StepPaletteRow(3, true), 4);

    BlockFields fields{};
    fields[0].Priority = true;
    ClickPriority(fields, 1, 2, 45); // near the centre: all take the opposite of quarter 1's
    for (const TilemapFields& f : fields)
        EXPECT_TRUE(f.Priority);
    fields = {};
    fields[0].Priority = true;
    ClickPriority(fields, 0, 45, 45);
    for (const TilemapFields& f : fields)
        EXPECT_FALSE(f.Priority);
    ClickPriority(fields, 2, 20, 20); // elsewhere: only that quarter
    EXPECT_TRUE(fields[2].Priority);
    EXPECT_FALSE(fields[3].Priority);
}

TEST(BlockEditorRules, DropsOfSheetTilesAndPaletteRows) {
    BlockFields fields{};
    // With all four set, the sheet tile goes to quarter 0 whichever quarter was hit, and the
    // others take +1, +16 and +17, their neighbours on a sheet 16 tiles wide.
    DropSheetTile(fields, 2, 574, true, std::nullopt);
    EXPECT_EQ(fields[0].Tile, 574);
    EXPECT_EQ(fields[1].Tile, 575);
    EXPECT_EQ(fields[2].Tile, 590);
    EXPECT_EQ(fields[3].Tile, 591);
    DropSheetTile(fields, 1, 9, false, 6);
    EXPECT_EQ(fields[1].Tile, 9);
    EXPECT_EQ(fields[1].Row, 6);
    EXPECT_EQ(fields[0].Row, 0);

    fields = {};
    DropPaletteRow(fields, 2, 3, 45, 4); // near the centre of quarter 2
    for (const TilemapFields& f : fields)
        EXPECT_EQ(f.Row, 3);
    fields = {};
    DropPaletteRow(fields, 2, 3, 10, 30);
    EXPECT_EQ(fields[2].Row, 3);
    EXPECT_EQ(fields[0].Row, 0);
}

} // namespace
