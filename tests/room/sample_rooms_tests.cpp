/*
 * Checks that the rooms built into the sample ROM are listed, can be located and have the
 * properties other tests rely on. The parameterised test builds four layouts and compares the
 * generated room and level lists with the pointers in the ROM. The other two tests use the default
 * layout and look at the space around the level blocks, the decoded level data and a room whose
 * state cannot be located. Each test builds its own image, so they share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include "built_rom.h"
#include "core/hex_address.h"
#include "platform/codec.h"
#include "room/level_data.h"
#include "room/room_header.h"
#include "room/state_locator.h"
#include "support/sample_rom_showrooms.h"

namespace {

// GoogleTest appends the name to the test's name, so it must be unique among the cases and hold no
// spaces.
struct VariantCase {
    const char* name;
    SampleRomOptions options;
};

class SampleRoomsInDefaultImage : public testing::TestWithParam<VariantCase> {};

// The default image carries both rooms in every layout, listed in mdb.txt (the 1x1 room
// first) with their level blocks in level_entries.txt.
TEST_P(SampleRoomsInDefaultImage, AreListedAndLoadable) {
    const SampleRom rom = BuildDefaultSampleRom(GetParam().options);
    EXPECT_TRUE(rom.Errors().empty());
    const std::string* mdb = rom.Files().Find("Data/mdb.txt");
    ASSERT_NE(mdb, nullptr);
    EXPECT_EQ(mdb->rfind("78000 ", 0), 0u) << *mdb;
    EXPECT_NE(mdb->find("78040 "), std::string::npos);

    const BuiltRom built(rom);
    const SampleFiles tree = rom.FilesTree();
    ASSERT_NE(tree.Find(kLevelEntriesTable), nullptr);
    const std::string& entries = *tree.Find(kLevelEntriesTable);
    for (const int64_t room :
         {kSampleRoom1x1Pc, kSampleRoom3x2Pc, kSampleTightRoomPc, kSampleLayer2RoomPc, kSampleBigRoomPc}) {
        SCOPED_TRACE(room);
        // List keys have five hex digits and a space after them; searching with the space keeps a
        // longer number from matching.
        EXPECT_NE(mdb->find(HexPad(room, 5) + " "), std::string::npos);
        const LocatedState located =
            LocateState(built.Reader, built.Profile, built.Table, StateChoice{room, "", 1});
        ASSERT_TRUE(located.Found()) << located.Message;
        // The pointer is a SNES address, while the table lists file offsets in six hex digits, so
        // it is converted before the search.
        const int64_t level = rom.SnesToPc(SnesAddress{located.StateData.LevelDataPointer});
        EXPECT_NE(entries.find(HexPad(level, 6) + "\r\n"), std::string::npos) << level;
    }
}

// Level blocks have room for a user's first edits, except the one block kept tight for the
// refused saves.
TEST(SampleRoomsInDefaultImage, LevelBlocksHaveRoomToGrowButOne) {
    const SampleRom rom = BuildDefaultSampleRom();
    const BuiltRom built(rom);
    const LocatedState tight =
        LocateState(built.Reader, built.Profile, built.Table, StateChoice{kSampleTightRoomPc, "", 1});
    ASSERT_TRUE(tight.Found()) << tight.Message;
    // The tight block is recognised by its offset, taken from its room's own state, so the check
    // does not depend on block order or labels.
    const int64_t tightPc = rom.SnesToPc(SnesAddress{tight.StateData.LevelDataPointer});
    int tightBlocks = 0;
    for (const PlacedBlock& block : rom.BlocksOfKind(BlockKind::Level)) {
        SCOPED_TRACE(block.label);
        if (block.pc == tightPc) {
            ++tightBlocks;
            // No spare byte: a block that compresses even one byte larger no longer fits its
            // space.
            EXPECT_EQ(block.space, block.compressedSize);
        } else {
            // At least 256 bytes must be free after the compressed data.
            EXPECT_GE(block.space - block.compressedSize, 0x100);
        }
    }
    // Without this count the test would pass even if no listed block matched the tight room's
    // pointer.
    EXPECT_EQ(tightBlocks, 1);
}

// The 50-screen room is 5 x 10 screens with layer 2; the layer-2 room has layer 2 in its
// default state; the unknown-code room's second entry is not in the state-code table.
TEST(SampleRoomsInDefaultImage, CarryTheRoomsOfThePlan) {
    const SampleRom rom = BuildDefaultSampleRom();
    const BuiltRom built(rom);
    const RoomHeaderRecord big = *ReadRoomHeader(built.Reader, kSampleBigRoomPc, false);
    // Width and height count screens; with the width checked below, the product of 50 also fixes
    // the height.
    EXPECT_EQ(big.Width * big.Height, 50);
    EXPECT_EQ(big.Width, kSampleBigRoomWidth);
    for (const int64_t room : {kSampleBigRoomPc, kSampleLayer2RoomPc}) {
        const LocatedState located =
            LocateState(built.Reader, built.Profile, built.Table, StateChoice{room, "", 1});
        ASSERT_TRUE(located.Found()) << located.Message;
        const int64_t level = rom.SnesToPc(SnesAddress{located.StateData.LevelDataPointer});
        // The block is decompressed first and then split into layers; layer 2 is known only after
        // this second step.
        const LevelDataDecode decoded = DecodeLevelData(DecompressToVector(built.Reader.Image(), level));
        ASSERT_TRUE(decoded.Data.has_value()) << decoded.Message;
        EXPECT_TRUE(decoded.Data->HasLayer2()) << room;
    }
    // The same kind of choice that locates the other rooms must find no state here, and the next
    // check shows that the table has no entry for the code.
    const LocatedState unknown =
        LocateState(built.Reader, built.Profile, built.Table, StateChoice{kSampleUnknownCodeRoomPc, "", 1});
    EXPECT_FALSE(unknown.Found());
    EXPECT_FALSE(built.Table.Find(kSampleMissingStateCode).has_value());
}

INSTANTIATE_TEST_SUITE_P(Layouts, SampleRoomsInDefaultImage,
                         testing::Values(VariantCase{"Usual", {}},
                                         VariantCase{"VariantLayout", {.variantLayout = true}},
                                         VariantCase{"CompactHeaders", {.flagByte = 0x40}},
                                         VariantCase{"CopierHeader", {.copierHeader = true}}),
                         [](const testing::TestParamInfo<VariantCase>& info) { return info.param.name; });

} // namespace
