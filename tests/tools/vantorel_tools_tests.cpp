// The Vantorel shift tools: the +$100 pointer step, level_entries.txt rewritten through its
// work files, Shift Level Data and Shift Scroll PLMs on the '?' sample with their refusals.
#include <gtest/gtest.h>

#include <fstream>

#include "core/hex_address.h"
#include "core/mdb_list.h"
#include "room/state_code_table.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"
#include "tools/vantorel_tools.h"
#include "vantorel_scroll_sample.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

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
    EXPECT_EQ(ReadText(entries), "200100\r\n' comm\r\n210100\r\n1FFFFF\r\n2100  \r\n");
    EXPECT_EQ(ReadText(entries.string() + "_Backup"), original);
    EXPECT_FALSE(fs::exists(entries.string() + "_New"));
    ASSERT_TRUE(ShiftLevelEntries(entries, 0x200100, -0x100).Written);
    EXPECT_EQ(ReadText(entries), "200000\r\n' comm\r\n210000\r\n1FFFFF\r\n2100  \r\n");
    EXPECT_FALSE(ShiftLevelEntries(folder.Path() / "missing.txt", 0, 0x100).Written);
}

class ShiftLevelDataTest : public ::testing::Test {
  protected:
    void Build(const std::function<void(SampleRom&)>& change = {}) {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom({.variantLayout = true}));
        if (change) change(*rom_);
        folder_ = std::make_unique<TempAppFolder>(*rom_);
        path_ = folder_->WriteRom(*rom_, "Vantorel.sfc");
        profile_ = ProfileOfWrittenRom(*rom_, path_);
        codes_ = ParseStateCodeTable(SampleStateCodeTableText());
        keys_ = ParseMdbList(*rom_->Files().Find("Data/mdb.txt")).Keys;
    }
    LevelDataShift Shift(int64_t threshold) {
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        return ShiftLevelData(RoomWalkSource{profile_, codes_, *reader, nullptr}, keys_, threshold);
    }
    ScrollPLMShift GatherScrolls() {
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        return ShiftScrollPLMs(RoomWalkSource{profile_, codes_, *reader, nullptr}, keys_);
    }
    // The records of the 3x2 room: the event state's, then the default state's.
    int64_t EventRecord() const { return 0x070000 + rom_->Word(kSampleRoom3x2Pc + 11 + 2); }
    int64_t DefaultRecord() const { return kSampleRoom3x2Pc + 11 + 8 + 2; }

    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    fs::path path_;
    RomProfile profile_;
    StateCodeTable codes_;
    std::vector<std::string> keys_;
};

TEST_F(ShiftLevelDataTest, PointersAtOrAfterTheThresholdStepAndTheDataMoves) {
    Build();
    ASSERT_TRUE(IsVantorelRom(profile_));
    const uint32_t eventPointer = rom_->Long(EventRecord());
    const uint32_t defaultPointer = rom_->Long(DefaultRecord());
    const int64_t e = SnesLongToPc(defaultPointer, false);
    const int64_t below = SnesLongToPc(rom_->Long(kSampleRoom1x1Pc + 11 + 2), false);
    ASSERT_LT(below, e);
    const std::vector<uint8_t> before = ReadFile(path_);

    const LevelDataShift shift = Shift(e);
    ASSERT_TRUE(shift.Written) << shift.Message;
    const std::vector<uint8_t> after = ReadFile(path_);
    ASSERT_EQ(after.size(), before.size());
    const auto longAt = [&](int64_t pc) {
        return static_cast<uint32_t>(after[pc] | after[pc + 1] << 8 | after[pc + 2] << 16);
    };
    EXPECT_EQ(longAt(DefaultRecord()), StepLevelPointerUp(defaultPointer));
    EXPECT_EQ(longAt(kSampleRoom1x1Pc + 11 + 2), rom_->Long(kSampleRoom1x1Pc + 11 + 2));
    if (SnesLongToPc(eventPointer, false) >= e)
        EXPECT_EQ(longAt(EventRecord()), StepLevelPointerUp(eventPointer));
    else
        EXPECT_EQ(longAt(EventRecord()), eventPointer);
    EXPECT_EQ(std::count(after.begin() + e, after.begin() + e + 0x100, 0xFF), 0x100);
    EXPECT_EQ(after[e + 0x100], before[e]);
    EXPECT_EQ(after[e + 0x100 + 77], before[e + 77]);
    // Below E nothing but pointers changed.
    for (int64_t i = 0x100000; i < e; ++i)
        ASSERT_EQ(after[i], before[i]) << i;
}

TEST_F(ShiftLevelDataTest, ASharedRecordStepsOnceAndABusyTailIsRefused) {
    // The event entry of the 3x2 room points at the default state's record.
    Build([](SampleRom& rom) {
        rom.PutWord(kSampleRoom3x2Pc + 11 + 2, rom.PcToSnes(kSampleRoom3x2Pc + 21).Address());
    });
    const uint32_t pointer = rom_->Long(DefaultRecord());
    ASSERT_TRUE(Shift(SnesLongToPc(pointer, false)).Written);
    const std::vector<uint8_t> after = ReadFile(path_);
    EXPECT_EQ(static_cast<uint32_t>(after[DefaultRecord()] | after[DefaultRecord() + 1] << 8 |
                                    after[DefaultRecord() + 2] << 16),
              StepLevelPointerUp(pointer));

    Build([](SampleRom& rom) { rom.PutByte(rom.Size() - 10, 0x00); });
    const std::vector<uint8_t> before = ReadFile(path_);
    const LevelDataShift refused = Shift(SnesLongToPc(rom_->Long(DefaultRecord()), false));
    EXPECT_FALSE(refused.Written);
    EXPECT_NE(refused.Message.find("not free"), std::string::npos);
    EXPECT_EQ(ReadFile(path_), before);
}

using ShiftScrollPLMsTest = ShiftLevelDataTest;

TEST_F(ShiftScrollPLMsTest, ScrollDataGatheredOncePerListAtD000) {
    Build([](SampleRom& rom) { PokeScrollPLMs(rom); });
    profile_.PlmBank = kVantorelPLMBank;
    ASSERT_NE(EventStatePLMs(*rom_), DefaultStatePLMs(*rom_));
    const std::vector<uint8_t> before = ReadFile(path_);
    const ScrollPLMShift shift = GatherScrolls();
    ASSERT_TRUE(shift.Written) << shift.Message;
    EXPECT_EQ(shift.GatheredBytes, 10);
    EXPECT_EQ(shift.ListsChanged, 2);
    // The old data stay; only the parameters and the new block change.
    EXPECT_EQ(ReadFile(path_), ExpectedAfterScrollShift(*rom_, before, 1));

    // A list gathered once: the same walk again finds the new block and copies it once more.
    const ScrollPLMShift again = GatherScrolls();
    ASSERT_TRUE(again.Written) << again.Message;
    EXPECT_EQ(again.GatheredBytes, 10);
}

TEST_F(ShiftScrollPLMsTest, RefusalsWriteNothing) {
    const struct {
        const char* name;
        std::function<void(SampleRom&)> change;
        const char* message;
    } cases[] = {
        {"no scroll PLM", {}, "no scroll PLM"},
        {"over $3000 bytes",
         [](SampleRom& rom) {
             PokeScrollPLMs(rom);
             rom.PutBytes(kScrollDataPc, std::vector<uint8_t>(0x3001, 0x01));
             rom.PutByte(kScrollDataPc + 0x3001, 0xFF);
         },
         "$3000"},
        {"no end in bank $B8",
         [](SampleRom& rom) {
             PokeScrollPLMs(rom);
             rom.PutWord(EventStatePLMs(rom) + 4, 0xFFFE);
             rom.PutWord(0x1C7FFE, 0x0101);
         },
         "do not end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.change);
        profile_.PlmBank = kVantorelPLMBank;
        const std::vector<uint8_t> before = ReadFile(path_);
        const ScrollPLMShift shift = GatherScrolls();
        EXPECT_FALSE(shift.Written);
        EXPECT_EQ(shift.NoScrollPLM, std::string(c.name) == "no scroll PLM");
        EXPECT_NE(shift.Message.find(c.message), std::string::npos) << shift.Message;
        EXPECT_EQ(ReadFile(path_), before);
    }
}

} // namespace
