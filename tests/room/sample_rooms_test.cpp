/*
 * Checks that the sample ROM's 1x1 and 3x2 rooms can be found in four image layouts. Each run
 * builds an image, looks for the rooms in mdb.txt, locates a state of each through the reader, and
 * then looks up that state's level block in the level entries table. The generated text files and
 * the ROM's own pointers must therefore agree.
 */
#include <gtest/gtest.h>

#include "built_rom.h"
#include "core/hex_address.h"
#include "room/state_locator.h"

namespace {

// GoogleTest uses the name as the test's suffix, so it must be unique and hold no spaces.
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
    // A search from the end limited to position 0 matches only at the very start, which proves
    // that this room is listed first.
    EXPECT_EQ(mdb->rfind("78000 ", 0), 0u) << *mdb;
    EXPECT_NE(mdb->find("78040 "), std::string::npos);

    const BuiltRom built(rom);
    const SampleFiles tree = rom.FilesTree();
    ASSERT_NE(tree.Find(kLevelEntriesTable), nullptr);
    const std::string& entries = *tree.Find(kLevelEntriesTable);
    for (const int64_t room : {kSampleRoom1x1Pc, kSampleRoom3x2Pc}) {
        const LocatedState located =
            LocateState(built.Reader, built.Profile, built.Table, StateChoice{room, "", 1});
        ASSERT_TRUE(located.Found()) << located.Message;
        const int64_t level = rom.SnesToPc(SnesAddress{located.StateData.LevelDataPointer});
        // The line end is part of the search, so the offset must close its line.
        EXPECT_NE(entries.find(HexPad(level, 6) + "\r\n"), std::string::npos) << level;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SampleRoomsInDefaultImage,
                         testing::Values(VariantCase{"Usual", {}},
                                         VariantCase{"VariantLayout", {.variantLayout = true}},
                                         VariantCase{"CompactHeaders", {.flagByte = 0x40}},
                                         VariantCase{"CopierHeader", {.copierHeader = true}}),
                         [](const testing::TestParamInfo<VariantCase>& info) { return info.param.name; });

} // namespace
