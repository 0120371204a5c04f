// The Vantorel shift tools: the +$100 pointer step, level_entries.txt rewritten through its
// work files, Shift Level Data and Shift Scroll PLMs on the Vantorel sample with their refusals,
// each checked against the whole file.
#include <gtest/gtest.h>

#include <fstream>

#include "core/hex_address.h"
#include "core/mdb_list.h"
#include "room/state_code_table.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_vantorel.h"
#include "support/temp_folder.h"
#include "tools/vantorel_tools.h"
#include "vantorel_expected.h"
#include "vantorel_fixture.h"

namespace fs = std::filesystem;

namespace {

TEST(VantorelShiftTest, ThePointerStep) {
    EXPECT_EQ(StepLevelPointerUp(0xA0FF10), 0xA18010u);
    EXPECT_EQ(StepLevelPointerUp(0xC48010), 0xC48110u);
    EXPECT_EQ(StepLevelPointerUp(0xFFFF00), 0x008000u);
}

TEST(VantorelShiftTest, LevelEntriesThroughNewAndBackup) {
    TempFolder folder;
    const fs::path entries = folder.Path() / "level_entries.txt";
    const std::string original = "200000\r\n' comment line\r\n210000 extra\r\n1FFFFF\r\n2100\r\n";
    { std::ofstream(entries, std::ios::binary) << original; }
    ASSERT_TRUE(ShiftLevelEntries(entries, 0x200000, 0x100).Written);
    EXPECT_EQ(ReadFileString(entries), "200100\r\n' comm\r\n210100\r\n1FFFFF\r\n2100  \r\n");
    EXPECT_EQ(ReadFileString(entries.string() + "_Backup"), original);
    EXPECT_FALSE(fs::exists(entries.string() + "_New"));
    ASSERT_TRUE(ShiftLevelEntries(entries, 0x200100, -0x100).Written);
    EXPECT_EQ(ReadFileString(entries), "200000\r\n' comm\r\n210000\r\n1FFFFF\r\n2100  \r\n");
    EXPECT_FALSE(ShiftLevelEntries(folder.Path() / "missing.txt", 0, 0x100).Written);
}

class ShiftLevelDataTest : public VantorelSampleTest {
  protected:
    void Build(const std::function<void(SampleRom&)>& change = {}) {
        VantorelSampleTest::Build(change);
        // Opening this ROM reads its PLM lists from bank $B8.
        profile_.PlmBank = kVantorelPLMBank;
        codes_ = ParseStateCodeTable(SampleStateCodeTableText());
    }
    LevelDataShift Shift(int64_t threshold) {
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        return ShiftLevelData(RoomWalkSource{profile_, codes_, *reader, nullptr}, keys_, threshold,
                              EntriesPath());
    }
    ScrollPLMShift GatherScrolls() {
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        return ShiftScrollPLMs(RoomWalkSource{profile_, codes_, *reader, nullptr}, keys_);
    }
    fs::path EntriesPath() const { return folder_->FilePath(kVantorelLevelEntriesTable); }
    // The PLM list of a record as the built image holds it.
    static int64_t ListOf(const SampleRom& rom, int64_t record) {
        return VantorelPLMList(rom.Image(), 1, record);
    }

    StateCodeTable codes_;
};

// Room B's $FF77 state: level data at $DE:FF80, after E; its $FF94 state: below E.
constexpr int64_t kRecordFF80 = VantorelRecordPc(1, 0);
constexpr int64_t kRecordBelow = VantorelRecordPc(1, 1);

TEST_F(ShiftLevelDataTest, PointersAtOrAfterTheThresholdStepAndTheDataMoves) {
    Build();
    ASSERT_TRUE(IsVantorelRom(profile_));
    ASSERT_EQ(LongIn(before_, 1, VantorelDefaultRecordPc(0)), 0xDEFD00u); // the open state's, at E
    ASSERT_EQ(LongIn(before_, 1, kRecordFF80), 0xDEFF80u);
    ASSERT_EQ(LongIn(before_, 1, kRecordBelow), 0xDEFA00u);

    const LevelDataShift shift = Shift(kVantorelLevelE);
    ASSERT_TRUE(shift.Written) << shift.Message;
    EXPECT_EQ(shift.PointersMoved, 10); // every record but the one below E
    const std::vector<uint8_t> after = ReadFile(path_);
    EXPECT_EQ(after, ExpectedAfterLevelShift(before_, 1, kVantorelLevelE, VantorelRecordPcs()));
    EXPECT_EQ(LongIn(after, 1, kRecordFF80), 0xDF8080u);
    EXPECT_EQ(LongIn(after, 1, VantorelDefaultRecordPc(0)), 0xDEFE00u);
    EXPECT_EQ(LongIn(after, 1, kRecordBelow), 0xDEFA00u);
    EXPECT_EQ(std::count(after.begin() + kVantorelLevelE, after.begin() + kVantorelLevelE + 0x100, 0xFF),
              0x100);
    EXPECT_EQ(after[kVantorelLevelE + 0x100], before_[kVantorelLevelE]);
}

TEST_F(ShiftLevelDataTest, ASharedRecordStepsOnceAndABusyTailIsRefused) {
    // Room E's $FF85 entry points at the record of its $FF77 entry.
    const int64_t sharing = VantorelRoomPc(4) + 11 + 8 + 2;
    Build([](SampleRom& rom) { rom.PutWord(sharing, VantorelRoomAddress(VantorelRecordPc(4, 0))); });
    const LevelDataShift shift = Shift(kVantorelLevelE);
    ASSERT_TRUE(shift.Written) << shift.Message;
    EXPECT_EQ(shift.PointersMoved, 9);
    std::vector<int64_t> reached = VantorelRecordPcs();
    std::erase(reached, VantorelRecordPc(4, 1)); // no entry leads there any more
    EXPECT_EQ(ReadFile(path_), ExpectedAfterLevelShift(before_, 1, kVantorelLevelE, reached));

    Build([](SampleRom& rom) { rom.PutByte(rom.Size() - 10, 0x00); });
    const LevelDataShift refused = Shift(kVantorelLevelE);
    EXPECT_FALSE(refused.Written);
    EXPECT_NE(refused.Message.find("not free"), std::string::npos);
    EXPECT_EQ(ReadFile(path_), before_);
}

TEST_F(ShiftLevelDataTest, AnythingButListedLevelDataOrFreeBytesBehindTheThresholdIsRefused) {
    const int64_t gap = kVantorelLevelFF80 - 0x10; // free bytes between the blocks at E and $DE:FF80
    const struct {
        const char* name;
        std::function<void(SampleRom&)> change;
        int64_t threshold;
        int64_t foreign; // the byte the message names
    } cases[] = {
        // Say, an enemy list placed in free space behind the level data.
        {"a stray byte between two blocks", [](SampleRom& rom) { rom.PutByte(gap, 0x12); },
         kVantorelLevelE, gap},
        {"a block the list does not name",
         [](SampleRom& rom) {
             std::string entries = *rom.Files().Find(kVantorelLevelEntriesTable);
             const std::string line = HexPad(kVantorelLevelFF80, 6) + "\r\n";
             entries.erase(entries.find(line), line.size());
             rom.Files().Set(kVantorelLevelEntriesTable, entries);
         },
         kVantorelLevelE, kVantorelLevelFF80},
        // From the first level block of the image's level region: its other structures follow.
        {"the image's other structures behind the threshold", {}, 0x200000, 0x2CF19D},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.change);
        const LevelDataShift refused = Shift(c.threshold);
        EXPECT_FALSE(refused.Written);
        EXPECT_NE(refused.Message.find("level_entries.txt nor free"), std::string::npos) << refused.Message;
        EXPECT_NE(refused.Message.find("$" + HexPad(c.foreign, 6) + " "), std::string::npos)
            << refused.Message;
        EXPECT_EQ(ReadFile(path_), before_);
    }
}

using ShiftScrollPLMsTest = ShiftLevelDataTest;

TEST_F(ShiftScrollPLMsTest, ScrollDataGatheredOncePerListAtD000) {
    Build();
    const ScrollPLMShift shift = GatherScrolls();
    ASSERT_TRUE(shift.Written) << shift.Message;
    EXPECT_EQ(shift.GatheredBytes, 13);
    EXPECT_EQ(shift.ListsChanged, 3);
    // The old data stay; only the parameters and the new block change.
    EXPECT_EQ(ReadFile(path_), ExpectedAfterScrollShift(before_, 1));

    // A list gathered once: the same walk again finds the new block and copies it once more.
    const ScrollPLMShift again = GatherScrolls();
    ASSERT_TRUE(again.Written) << again.Message;
    EXPECT_EQ(again.GatheredBytes, 13);
}

TEST_F(ShiftScrollPLMsTest, RefusalsWriteNothing) {
    const int64_t scrollData = SnesToPc(kVantorelScrollA, kVantorelPLMBank, false);
    const struct {
        const char* name;
        std::function<void(SampleRom&)> change;
        const char* message;
    } cases[] = {
        {"no scroll PLM",
         [](SampleRom& rom) {
             for (const int64_t list : {ListOf(rom, VantorelDefaultRecordPc(0)), ListOf(rom, kRecordFF80),
                                        ListOf(rom, kRecordBelow)})
                 for (int64_t entry = list; rom.Word(entry) != 0; entry += 6)
                     rom.PutWord(entry, 0xC842);
         },
         "no scroll PLM"},
        {"over $3000 bytes",
         [scrollData](SampleRom& rom) {
             rom.PutBytes(scrollData, std::vector<uint8_t>(0x3001, 0x01));
             rom.PutByte(scrollData + 0x3001, 0xFF);
         },
         "$3000"},
        {"no end in bank $B8",
         [](SampleRom& rom) {
             rom.PutWord(ListOf(rom, kRecordBelow) + 4, 0xFFFE);
             rom.PutWord(0x1C7FFE, 0x0101);
         },
         "do not end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.change);
        const ScrollPLMShift shift = GatherScrolls();
        EXPECT_FALSE(shift.Written);
        EXPECT_EQ(shift.NoScrollPLM, std::string(c.name) == "no scroll PLM");
        EXPECT_NE(shift.Message.find(c.message), std::string::npos) << shift.Message;
        EXPECT_EQ(ReadFile(path_), before_);
    }
}

} // namespace
