// The special editors' space guard and load-failure rule on a block in a tight gap.
#include <gtest/gtest.h>

#include <numeric>

#include "core/compression.h"
#include "platform/codec.h"
#include "special/special_space_guard.h"
#include "support/failing_rom_writes.h"
#include "support/read_file.h"
#include "support/rom_lists.h"
#include "support/same_bytes.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"

namespace {

// A compressible block at $0B7E69 with only 171 bytes before the next structure.
constexpr int64_t kBlockPc = 0x0B7E69;
constexpr int64_t kGap = 171;
// One repeated value packs 2048 bytes into less than the gap, while noisy data of the same length
// does not fit.
constexpr size_t kBlockSize = 0x800;

class SpaceGuardTest : public ::testing::Test {
  protected:
    // The file must be written before the session opens it through the profile, and the guard must
    // measure the block before a test saves, since a save to an unmeasured place fails. The
    // neighbour starts right at the end of the gap, $0B7F14, so an overrun lands on known bytes.
    void SetUp() override {
        std::vector<uint8_t> data(kBlockSize, 0x11);
        ASSERT_NE(rom_.PlaceCompressedAt(kBlockPc, BlockKind::Other, data, "tight block", kGap), nullptr);
        const std::vector<uint8_t> next(64, 0xA5);
        ASSERT_TRUE(rom_.Place(kBlockPc + kGap, next, "next structure"));
        path_ = folder_ / "guard.sfc";
        ASSERT_TRUE(rom_.WriteFile(path_));
        profile_.RomPath = path_.string();
        // A file offset is RomBase - 1 + pc, so base 1 lets the tests index file bytes by pc
        // directly.
        profile_.RomBase = 1;
        const CompressionSession session(profile_);
        ASSERT_TRUE(guard_.MeasureBlock("Test tilemap", session, profile_.RomBase, kBlockPc));
    }

    // The new data compressed, as a save would plan it.
    static PlannedWrite Planned(const std::vector<uint8_t>& data) {
        return PlannedWrite{kBlockPc, CompressBlock(data)};
    }

    // Data that compresses to more than the gap holds.
    static std::vector<uint8_t> Noisy() {
        // The fixed seed makes each call return the same bytes, which lets a test call this again
        // to work out the expected size and contents.
        std::vector<uint8_t> data(kBlockSize);
        uint32_t seed = 12345;
        for (uint8_t& byte : data) {
            seed = seed * 1103515245 + 12345;
            // The low bits of such a generator repeat quickly, the lowest eight every 256 steps,
            // and would compress well. Bits 16 to 23 have a far longer period.
            byte = static_cast<uint8_t>(seed >> 16);
        }
        return data;
    }

    SampleRom rom_;
    TempFolder folder_;
    std::filesystem::path path_;
    RomProfile profile_;
    SpaceGuard guard_;
};

TEST_F(SpaceGuardTest, ALongerSaveAsksAndNoLeavesTheFileAsItWas) {
    const GuardedPlace* place = guard_.PlaceAt(kBlockPc);
    ASSERT_NE(place, nullptr);
    // The block starts out fitting its gap, so the question below comes from the new data and not
    // from the old.
    EXPECT_LT(place->OldSize, kGap);
    const std::vector<uint8_t> before = ReadFile(path_);

    std::vector<std::string> asked;
    const GuardedSaveResult declined =
        SaveGuardedWrites(profile_, guard_, {Planned(Noisy())}, [&](const std::string& q) {
            asked.push_back(q);
            return false;
        });
    EXPECT_EQ(declined.Outcome, GuardedSaveOutcome::Declined);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Test tilemap at $0B7E69"), std::string::npos);
    EXPECT_NE(asked[0].find(std::to_string(place->OldSize)), std::string::npos);
    EXPECT_NE(asked[0].find(std::to_string(CompressBlock(Noisy()).size())), std::string::npos);
    EXPECT_TRUE(asked[0].ends_with("Save anyway?"));
    EXPECT_EQ(ReadFile(path_), before);

    const GuardedSaveResult saved =
        SaveGuardedWrites(profile_, guard_, {Planned(Noisy())}, [](const std::string&) { return true; });
    EXPECT_EQ(saved.Outcome, GuardedSaveOutcome::Saved);
    const std::vector<uint8_t> after = ReadFile(path_);
    // These bytes run past the gap into the neighbour, which is what the user agreed to. The range
    // excluded below therefore follows the written size and not the gap.
    const std::vector<uint8_t> written = CompressBlock(Noisy());
    EXPECT_TRUE(std::equal(written.begin(), written.end(), after.begin() + kBlockPc));
    // Nothing but the block's bytes changed.
    ASSERT_TRUE(
        SameBytesOutside(before, after, {{kBlockPc, kBlockPc + static_cast<int64_t>(written.size())}}));
}

TEST_F(SpaceGuardTest, ASaveNoLongerAsksNothing) {
    int asked = 0;
    // The comma operator counts the call and then returns false, so an unexpected question would
    // also turn the save into Declined.
    const auto ask = [&](const std::string&) { return ++asked, false; };
    // Another single value packs to the same length as the original, which checks the boundary:
    // equal length counts as no longer.
    std::vector<uint8_t> shorter(kBlockSize, 0x22);
    EXPECT_EQ(SaveGuardedWrites(profile_, guard_, {Planned(shorter)}, ask).Outcome,
              GuardedSaveOutcome::Saved);
    EXPECT_EQ(asked, 0);
    const std::vector<uint8_t> file = ReadFile(path_);
    EXPECT_EQ(DecompressToVector(file, static_cast<size_t>(kBlockPc)), shorter);

    // A write to a place nothing measured writes nothing.
    const std::vector<uint8_t> before = ReadFile(path_);
    // One byte past the measured start is already an unknown place; the match is on the exact
    // address.
    EXPECT_EQ(SaveGuardedWrites(profile_, guard_, {PlannedWrite{kBlockPc + 1, {1}}}, ask).Outcome,
              GuardedSaveOutcome::Failed);
    // A failing commit writes nothing either.
    std::optional<FailingRomWrites> failing(std::in_place, 10);
    const GuardedSaveResult failed =
        SaveGuardedWrites(profile_, guard_, {Planned(std::vector<uint8_t>(kBlockSize, 0x33))}, ask);
    // Ends the simulated write failure before the file is read back for the comparison.
    failing.reset();
    EXPECT_EQ(failed.Outcome, GuardedSaveOutcome::Failed);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(SpaceGuardTest, LoadFailureRule) {
    const CompressionSession session(profile_);
    const EditedBlock good = LoadEditedBlock("Test tilemap", session, 1, kBlockPc, kBlockSize);
    EXPECT_TRUE(good.Ok);
    EXPECT_EQ(good.Data.size(), kBlockSize);

    // The block holds $800 bytes and $801 are asked for. The caller gets a zeroed buffer of the
    // full requested size, not the part that was read, so code that indexes it stays in range.
    const EditedBlock shortBlock = LoadEditedBlock("Test tilemap", session, 1, kBlockPc, kBlockSize + 1);
    EXPECT_FALSE(shortBlock.Ok);
    EXPECT_NE(shortBlock.Failure.find("fewer than"), std::string::npos);
    EXPECT_EQ(shortBlock.Data, std::vector<uint8_t>(kBlockSize + 1, 0));

    // $FF alone is an empty block: it decompresses to nothing.
    const EditedBlock empty = LoadEditedBlock("Next", session, 1, kBlockPc + kGap + 64, 16);
    EXPECT_FALSE(empty.Ok);
    EXPECT_NE(empty.Failure.find("does not decompress"), std::string::npos);
    EXPECT_EQ(empty.Data.size(), 16u);
}

TEST_F(SpaceGuardTest, ListBytesRunToTheirEndRecord) {
    const std::vector<uint8_t> list = {1, 0, 2, 0, 3, 0, 0xFF, 0xFF};
    // This changes the ROM image in memory, not the file written by SetUp, so the reader is built
    // from the image's bytes.
    rom_.PutBytes(0x2D0000, list);
    const RomReader reader = RomReader::FromFileBytes(rom_.FileBytes(), 1);
    const auto endsList = [](std::span<const uint8_t> entry) { return entry[0] == 0xFF && entry[1] == 0xFF; };
    // Three entries and the end record, two bytes each, give 8: the end record counts towards the
    // length.
    EXPECT_EQ(MeasureListBytes(reader, 0x2D0000, 2, endsList, 0x2D8000), 8);
    // The end record starts exactly at this limit, so it is out of reach and the list has no
    // measurable end.
    EXPECT_EQ(MeasureListBytes(reader, 0x2D0000, 2, endsList, 0x2D0006), std::nullopt);
    // The limit lies beyond the ROM here, so it is the ROM's own end that cuts the four-byte entry
    // after two bytes.
    EXPECT_EQ(MeasureListBytes(reader, rom_.Size() - 2, 4, endsList, rom_.Size() + 10), std::nullopt);
}

} // namespace
