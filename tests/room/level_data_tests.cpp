/*
 * Checks how a room's level-data block is split into layer 1, BTS and layer 2, how it is written
 * back, and how the bits of a single level tile are read and set. Most decoder tests build their
 * bytes with Block, pass them to DecodeLevelData and compare the result with the pattern Block
 * wrote, so a layer split at the wrong offset shows up as a wrong value. A block starts with a
 * little-endian word giving the byte count of layer 1; several tests make that word disagree with
 * the data and check which cell count wins and what is reported.
 */
#include <gtest/gtest.h>

#include "room/level_data.h"
#include "room/level_data_save.h"
#include "support/sample_rom_rooms.h"

namespace {

// A block of `cells` cells: tile i = $1000 + i, BTS i = i & $FF, layer 2 tile $2000 + i; and
// `trailing` bytes after the BTS when there is no layer 2.
std::vector<uint8_t> Block(size_t cells, bool layer2, size_t trailing = 0, uint16_t sizeWord = 0) {
    std::vector<uint8_t> out;
    // A sizeWord of 0 means "work it out from cells", so a block with data but a stored size of 0
    // has to be made with WithSizeWord. The count is in bytes: 256 cells give $0200.
    const uint16_t size = sizeWord ? sizeWord : static_cast<uint16_t>(cells * 2);
    out.push_back(static_cast<uint8_t>(size & 0xFF));
    out.push_back(static_cast<uint8_t>(size >> 8));
    for (size_t i = 0; i < cells; ++i) {
        // Low byte first: cell 300 ($12C) is written as 2C 11, which reads back as $112C.
        out.push_back(static_cast<uint8_t>(i & 0xFF));
        out.push_back(static_cast<uint8_t>(0x10 + (i >> 8)));
    }
    // One byte per cell, so the values repeat every 256 cells and the tests compare against i &
    // 0xFF.
    for (size_t i = 0; i < cells; ++i)
        out.push_back(static_cast<uint8_t>(i & 0xFF));
    if (layer2) {
        for (size_t i = 0; i < cells; ++i) {
            out.push_back(static_cast<uint8_t>(i & 0xFF));
            out.push_back(static_cast<uint8_t>(0x20 + (i >> 8)));
        }
    }
    out.insert(out.end(), trailing, 0xAA);
    return out;
}

// Works on its own copy and overwrites the first two bytes in place, so the block must already
// hold a size word. The layers behind it stay as they were.
std::vector<uint8_t> WithSizeWord(std::vector<uint8_t> block, uint16_t word) {
    block[0] = static_cast<uint8_t>(word & 0xFF);
    block[1] = static_cast<uint8_t>(word >> 8);
    return block;
}

// The block is the input; the other fields are what the decoder must find in it, and name becomes
// the test's name.
struct DecodeCase {
    const char* name;
    std::vector<uint8_t> block;
    size_t cells;
    bool layer2;
    bool clamped;
};

class DecodeLevel : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeLevel, SplitsLayersByTheSizeWord) {
    const DecodeCase& c = GetParam();
    const LevelDataDecode decoded = DecodeLevelData(c.block);
    // The test has to stop here when nothing was decoded, because the next line dereferences the
    // optional.
    ASSERT_TRUE(decoded.Data.has_value()) << decoded.Message;
    const LevelData& level = *decoded.Data;
    EXPECT_EQ(level.Layer1.size(), c.cells);
    EXPECT_EQ(level.BTS.size(), c.cells);
    EXPECT_EQ(level.HasLayer2(), c.layer2);
    EXPECT_EQ(level.Layer2.size(), c.layer2 ? c.cells : 0u);
    EXPECT_EQ(decoded.Clamped, c.clamped);
    // A message accompanies a clamped result and no other: a block read as its size word says has
    // nothing to report.
    EXPECT_EQ(decoded.Message.empty(), !c.clamped);
    if (!c.clamped) {
        for (size_t i = 0; i < c.cells; ++i) {
            ASSERT_EQ(level.Layer1[i].Word, 0x1000 + i) << i;
            ASSERT_EQ(level.BTS[i], i & 0xFF) << i;
            if (c.layer2) {
                ASSERT_EQ(level.Layer2[i].Word, 0x2000 + i) << i;
            }
        }
    }
}

// After the two-byte size word, 256 cells take 512 + 256 = 768 bytes, or 1280 with layer 2. A
// single byte after the BTS cannot hold a tile word, so it neither makes a layer 2 nor counts as
// clamping. A size of 0 with nothing behind it is a valid level of no cells, not an error.
INSTANTIATE_TEST_SUITE_P(
    Layouts, DecodeLevel,
    testing::Values(DecodeCase{"OneScreenWithoutLayer2", Block(256, false), 256, false, false},
                    DecodeCase{"OneScreenWithLayer2", Block(256, true), 256, true, false},
                    DecodeCase{"OneTrailingByteIsNoLayer2", Block(256, false, 1), 256, false, false},
                    DecodeCase{"SixScreens", Block(1536, true), 1536, true, false},
                    DecodeCase{"EmptyLevel", Block(0, false), 0, false, false}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// A size word that promises more than the block holds: the room's own cell count splits the
// block, layer 2 included; without it, or when the block cannot hold it, the block is corrupt.
TEST(DecodeLevelData, ABadSizeWordTakesTheRoomsCellCount) {
    // Here roomCells is an input, the count taken from the room, and an empty value means that it
    // is not known.
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::optional<size_t> roomCells;
        bool readable;
        bool layer2;
    };
    // $9000 promises 36864 bytes of layer 1, far more than is there. With a room count of 256 the
    // split needs 768 bytes after the size word: the first block has just those, and the second
    // has 512 more, which become layer 2. The 10-cell block has only 30 bytes, so the room's count
    // cannot be used either.
    const Case cases[] = {
        {"$9000, no layer 2", Block(256, false, 0, 0x9000), 256, true, false},
        {"$9000 with layer 2", Block(256, true, 0, 0x9000), 256, true, true},
        {"$FFFF with layer 2", Block(512, true, 0, 0xFFFF), 512, true, true},
        {"room count unknown", Block(256, true, 0, 0x9000), std::nullopt, false, false},
        {"block shorter than the room", Block(10, false, 0, 0xFFFF), 256, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelDataDecode decoded = DecodeLevelData(c.block, c.roomCells);
        // A message is due in both outcomes: a block rescued by the room's count is still
        // reported.
        EXPECT_FALSE(decoded.Message.empty());
        ASSERT_EQ(decoded.Data.has_value(), c.readable);
        // Besides having no data to compare, an unreadable row may have no roomCells, which is
        // dereferenced below.
        if (!c.readable) continue;
        const LevelData& level = *decoded.Data;
        const size_t cells = *c.roomCells;
        ASSERT_EQ(level.TileCount(), cells);
        ASSERT_EQ(level.HasLayer2(), c.layer2);
        for (size_t i = 0; i < cells; ++i) {
            ASSERT_EQ(level.Layer1[i].Word, 0x1000 + i) << i;
            ASSERT_EQ(level.BTS[i], i & 0xFF) << i;
            if (c.layer2) {
                ASSERT_EQ(level.Layer2[i].Word, 0x2000 + i) << i;
            }
        }
    }
}

// A size word that promises fewer cells than the block holds: the room's cell count splits the
// block when the block holds it; otherwise the size word's cells are read and the bytes after
// them are reported, never dropped unsaid.
TEST(DecodeLevelData, ASizeWordBelowTheDataIsNotTakenSilently) {
    // The field unread is the number of bytes the decoder must report as left over behind the
    // cells it took.
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        std::optional<size_t> roomCells;
        size_t cells;
        bool layer2;
        size_t unread;
    };
    // In the third row $0200 means 256 cells. Of the 1536 bytes after the size word, 512 go to
    // layer 1, 256 to the BTS and 512 to layer 2, which leaves 256 unread. In the last row the
    // room would need 1536 bytes and only 768 are there, so the size word's 0 cells stand and all
    // 768 are unread.
    const Case cases[] = {
        {"0 over a room's layer-2 block", WithSizeWord(Block(512, true), 0), 512, 512, true, 0},
        {"half over a room's block", Block(512, false, 0, 0x0200), 512, 512, false, 0},
        {"half, room count unknown", Block(512, false, 0, 0x0200), std::nullopt, 256, true, 256},
        {"0, block shorter than the room", WithSizeWord(Block(256, false), 0), 512, 0, false, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelDataDecode decoded = DecodeLevelData(c.block, c.roomCells);
        ASSERT_TRUE(decoded.Data.has_value());
        EXPECT_TRUE(decoded.Clamped);
        EXPECT_FALSE(decoded.Message.empty());
        EXPECT_EQ(decoded.UnreadBytes, c.unread);
        const LevelData& level = *decoded.Data;
        ASSERT_EQ(level.TileCount(), c.cells);
        EXPECT_EQ(level.HasLayer2(), c.layer2);
        // With bytes left over the split followed the wrong size word, so the BTS and layer 2
        // start inside other data and no longer match Block's pattern.
        if (c.unread != 0) continue;
        for (size_t i = 0; i < c.cells; ++i) {
            ASSERT_EQ(level.Layer1[i].Word, 0x1000 + i) << i;
            ASSERT_EQ(level.BTS[i], i & 0xFF) << i;
            if (c.layer2) {
                ASSERT_EQ(level.Layer2[i].Word, 0x2000 + i) << i;
            }
        }
    }
}

// The byte after layer 2 is written again only when the loaded block had it, so an unedited
// layer-2 room keeps its size.
TEST(DecodeLevelData, TheByteAfterLayer2IsKeptOnlyWhenItWasThere) {
    for (const size_t trailing : {size_t{0}, size_t{1}}) {
        std::vector<uint8_t> block = Block(256, true);
        // Added here and not through Block's trailing argument, which would write 0xAA: the image
        // has to give back a 0x00.
        block.insert(block.end(), trailing, 0x00);
        const LevelDataDecode decoded = DecodeLevelData(block);
        ASSERT_TRUE(decoded.Data.has_value());
        EXPECT_EQ(decoded.Data->Layer2TailByte, trailing == 1);
        // The comparison covers the whole block, so it must come back as 1282 bytes without the
        // extra byte and as 1283 with it.
        EXPECT_EQ(LevelDataImage(*decoded.Data), block);
    }
}

TEST(DecodeLevelData, LargeUnsignedSizeWithRoomForItIsRead) {
    // $8400 bytes of layer 1 (66 screens): a signed reading would be negative.
    const LevelDataDecode decoded = DecodeLevelData(Block(0x4200, false));
    ASSERT_TRUE(decoded.Data.has_value());
    // Not clamped means that the size word itself was accepted. As a signed 16-bit number $8400
    // would be -31744.
    EXPECT_FALSE(decoded.Clamped);
    EXPECT_EQ(decoded.Data->Layer1ByteCount, 0x8400);
    EXPECT_EQ(decoded.Data->TileCount(), 0x4200u);
}

TEST(DecodeLevelData, PartialLayer2IsFilledWithNewCells) {
    std::vector<uint8_t> block = Block(4, false);
    block.insert(block.end(), {0x34, 0x12, 0x78, 0x56}); // 2 of 4 layer-2 cells
    const LevelDataDecode decoded = DecodeLevelData(block);
    ASSERT_TRUE(decoded.Data.has_value());
    // The size word is right here, but a layer 2 that had to be completed is still reported as
    // clamped.
    EXPECT_TRUE(decoded.Clamped);
    // The four added bytes are two little-endian words. The missing cells are filled in so that
    // layer 2 has as many cells as layer 1.
    const std::vector<LevelTile> layer2 = {{0x1234}, {0x5678}, kNewLevelTile, kNewLevelTile};
    EXPECT_EQ(decoded.Data->Layer2, layer2);
}

TEST(DecodeLevelData, OddSizeDropsTheLastLayerOneByte) {
    // S = 5: two tiles, one spare byte of layer 1, then the BTS.
    const std::vector<uint8_t> block = {0x05, 0x00, 0x01, 0x80, 0x02, 0x80, 0xEE, 0x07, 0x08};
    const LevelDataDecode decoded = DecodeLevelData(block);
    ASSERT_TRUE(decoded.Data.has_value());
    EXPECT_EQ(decoded.Data->Layer1, (std::vector<LevelTile>{{0x8001}, {0x8002}}));
    // The BTS starts after all 5 bytes of layer 1, at offset 2 + 5 = 7, so the spare $EE at offset
    // 6 is skipped. Starting right after the two whole tiles would give $EE, $07 instead.
    EXPECT_EQ(decoded.Data->BTS, (std::vector<uint8_t>{0x07, 0x08}));
    EXPECT_FALSE(decoded.Data->HasLayer2());
}

TEST(DecodeLevelData, TooShortForTheSizeWordIsRefused) {
    EXPECT_FALSE(DecodeLevelData(std::vector<uint8_t>{}).Data.has_value());
    const LevelDataDecode one = DecodeLevelData(std::vector<uint8_t>{0x02});
    EXPECT_FALSE(one.Data.has_value());
    EXPECT_FALSE(one.Message.empty());
}

TEST(DecodeLevelData, DecodeEncodeDecodeRoundTrips) {
    for (const bool layer2 : {false, true}) {
        const LevelData level = SampleLevel(3, 2, layer2);
        const std::vector<uint8_t> bytes = EncodeLevelData(level);
        // 3 by 2 screens of 256 cells are 1536 cells. Each takes 2 bytes of layer 1 and 1 of BTS,
        // plus 2 when there is a layer 2, so the sizes are 4610 and 7682 bytes.
        EXPECT_EQ(bytes.size(), 2 + 1536 * (layer2 ? 5u : 3u));
        const LevelDataDecode decoded = DecodeLevelData(bytes);
        ASSERT_TRUE(decoded.Data.has_value());
        EXPECT_EQ(decoded.Data->Layer1ByteCount, 3072);
        EXPECT_EQ(*decoded.Data, level);
        EXPECT_EQ(EncodeLevelData(*decoded.Data), bytes);
    }
}

struct TileCase {
    uint16_t word;
    uint16_t block;
    bool xFlip;
    bool yFlip;
    BlockType type;
    const char* typeName;
};

// Bits 0-9 hold the block number, bit 10 the X flip, bit 11 the Y flip and bits 12-15 the type. In
// $2C05 the digit C sets both flips, 2 is the type and $005 the block; in $F7FF the digit 7 is the
// X flip plus the top two bits of block $3FF.
TEST(LevelTile, FieldsOfTheWord) {
    const std::vector<TileCase> cases = {
        {0x2C05, 0x005, true, true, BlockType::AirXRay, "Air (X-Ray)"},
        {0x9003, 0x003, false, false, BlockType::Door, "Door"},
        {0x00FF, 0x0FF, false, false, BlockType::Air, "Air"},
        {0xF7FF, 0x3FF, true, false, BlockType::Bomb, "Bomb"},
        {0x5800, 0x000, false, true, BlockType::HCopy, "H-Copy"},
    };
    for (const TileCase& c : cases) {
        const LevelTile tile{c.word};
        EXPECT_EQ(tile.BlockNumber(), c.block) << std::hex << c.word;
        EXPECT_EQ(tile.XFlip(), c.xFlip) << std::hex << c.word;
        EXPECT_EQ(tile.YFlip(), c.yFlip) << std::hex << c.word;
        EXPECT_EQ(tile.Type(), c.type) << std::hex << c.word;
        EXPECT_EQ(BlockTypeName(tile.Type()), c.typeName);
        // Make has to be the exact inverse of the getters, so the parts read above must give back
        // the same word.
        EXPECT_EQ(LevelTile::Make(c.block, c.xFlip, c.yFlip, c.type), tile) << std::hex << c.word;
    }
}

// The calls build on each other: every expected word carries the results of the steps before it,
// so their order matters.
TEST(LevelTile, EachSetterChangesOnlyItsField) {
    LevelTile tile{0x2C05};
    tile.SetBlockNumber(0x7FF); // wider than 10 bits: only the low 10 are kept
    EXPECT_EQ(tile.Word, 0x2FFF);
    tile.SetXFlip(false);
    EXPECT_EQ(tile.Word, 0x2BFF);
    tile.SetYFlip(false);
    EXPECT_EQ(tile.Word, 0x23FF);
    tile.SetType(BlockType::Grapple);
    EXPECT_EQ(tile.Word, 0xE3FF);
    tile.SetYFlip(true);
    EXPECT_EQ(tile.Word, 0xEBFF);
}

TEST(BlockType, SixteenNamesInOrder) {
    const std::vector<std::string_view> names = {
        "Air",   "Slope", "Air (X-Ray)", "Treadmill", "Air (Shot)", "H-Copy", "Unused",  "Air (Bomb)",
        "Solid", "Door",  "Spike",       "Crumble",   "Shot",       "V-Copy", "Grapple", "Bomb"};
    // The position in the list is the type's number, the top digit of a tile word. The index is
    // unchecked, so the list needs at least kBlockTypeCount names.
    for (int i = 0; i < kBlockTypeCount; ++i)
        EXPECT_EQ(BlockTypeName(static_cast<BlockType>(i)), names[i]);
}

TEST(LevelCellIndex, RowsRunOverTheWholeRoom) {
    // A row spans every screen of the room's width: 3 screens are 48 cells, and 20 * 48 + 40 =
    // 1000.
    EXPECT_EQ(LevelCellIndex(40, 20, 3), 1000u);
    EXPECT_EQ(LevelCellIndex(0, 1, 1), 16u);
}

} // namespace
