// The one sentence of every growth question: bytes that hold only $FF, or that a list of block
// starts shows unused past a block's compressed end, are free; anything else would be
// overwritten. The list questions carry the same sentence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/space_text.h"
#include "room/entries_file.h"
#include "room/room_list_save.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"

namespace {

constexpr uint8_t kJunk = 0x12;
constexpr int64_t kJunkBytes = 8;

enum class Says { OnlyFF, ListedUnused, Overwrite };

struct GrowthCase {
    const char* Name;
    // The bytes the growth takes, as offsets from the first level block's compressed end.
    int64_t From;
    int64_t To;
    bool Listed; // the list names the block and the start after its space
    Says Expected;
};

class GrowthText : public ::testing::TestWithParam<GrowthCase> {
  protected:
    void SetUp() override {
        for (const PlacedBlock& placed : sample_.Blocks())
            if (placed.kind == BlockKind::Level && placed.space >= placed.compressedSize + 2 * kJunkBytes) {
                block_ = placed;
                break;
            }
        ASSERT_GT(block_.pc, 0) << "the sample has a level block with room after it";
        end_ = block_.pc + block_.compressedSize;
        // Junk in the first bytes after the block's end; the rest of its space stays $FF.
        for (int64_t i = 0; i < kJunkBytes; ++i)
            sample_.PutByte(end_ + i, kJunk);
    }
    RomReader Rom() const { return RomReader::FromFileBytes(sample_.FileBytes(), sample_.RomBase()); }
    std::string List(bool listed) const {
        const std::string next = HexPad(block_.pc + block_.space, 6);
        if (!listed) return "'level blocks\r\n" + next + "\r\n";
        return "'level blocks\r\n" + HexPad(block_.pc, 6) + "\r\n" + next + "\r\n";
    }

    SampleRom sample_ = BuildDefaultSampleRom();
    PlacedBlock block_;
    int64_t end_ = 0;
};

TEST_P(GrowthText, FreeBytesAreSaidFreeAndOthersOverwritten) {
    const GrowthCase& c = GetParam();
    const RomReader rom = Rom();
    const int64_t start = end_ + c.From;
    const int64_t end = end_ + c.To;
    const std::vector<PcSpan> unused = ListedUnusedSpans(List(c.Listed), rom, start, end);
    const std::string said = GrowthTakesText(rom, start, end, unused);
    const std::string range = PcRangeText(start, end);
    switch (c.Expected) {
    case Says::OnlyFF:
        EXPECT_EQ(said, "The " + std::to_string(end - start) + " bytes it would take (" + range +
                            ") hold only $FF, so nothing is overwritten.");
        break;
    case Says::ListedUnused:
        EXPECT_EQ(said,
                  "The " + std::to_string(end - start) + " bytes it would take (" + range +
                      ") hold only $FF or bytes the block list shows unused, so nothing is overwritten.");
        break;
    case Says::Overwrite:
        EXPECT_EQ(said, "It would overwrite " + range + ", after its end.");
        break;
    }

    // A list's growth question over the same bytes, with the list in a file, says the same.
    TempFolder folder;
    const std::filesystem::path listPath = folder.Path() / "level_entries.txt";
    std::ofstream(listPath, std::ios::binary) << List(c.Listed);
    const std::string question =
        ListGrowthMessage("enemy list", start - 4, 4, end - start + 4, rom, {listPath, {}});
    EXPECT_NE(question.find(said), std::string::npos) << question;
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, GrowthText,
    ::testing::Values(GrowthCase{"AfterTheJunk", kJunkBytes, 2 * kJunkBytes, true, Says::OnlyFF},
                      GrowthCase{"ListedJunk", 0, 2 * kJunkBytes, true, Says::ListedUnused},
                      GrowthCase{"UnlistedJunk", 0, 2 * kJunkBytes, false, Says::Overwrite},
                      // The block's own last bytes are in use, listed or not.
                      GrowthCase{"TheBlocksEnd", -2, kJunkBytes, true, Says::Overwrite}),
    [](const auto& info) { return std::string(info.param.Name); });

// The list's comment lines and its last start give no space: nothing after them is unused.
TEST(ListedUnusedSpans, OnlyBlocksWithAKnownSpaceHaveUnusedBytes) {
    const SampleRom sample = BuildDefaultSampleRom();
    const RomReader rom = RomReader::FromFileBytes(sample.FileBytes(), sample.RomBase());
    const PlacedBlock* level = nullptr;
    for (const PlacedBlock& placed : sample.Blocks())
        if (placed.kind == BlockKind::Level && placed.space > placed.compressedSize) {
            level = &placed;
            break;
        }
    ASSERT_NE(level, nullptr);
    const std::string start = HexPad(level->pc, 6);
    const std::string next = HexPad(level->End(), 6);
    const int64_t all = 0x7FFFFFFF;
    const std::vector<PcSpan> spanned = {{level->pc + level->compressedSize, level->End()}};
    EXPECT_EQ(ListedUnusedSpans(start + "\r\n" + next + "\r\n", rom, 0, all), spanned);
    EXPECT_EQ(ListedUnusedSpans(start + "\n" + next, rom, 0, all), spanned) << "bare LF, no last feed";
    EXPECT_TRUE(ListedUnusedSpans(start + "\r\n'comment\r\n" + next + "\r\n", rom, 0, all).empty());
    EXPECT_TRUE(ListedUnusedSpans(start + "\r\n", rom, 0, all).empty());
    // A next start inside the block: the list is wrong there, and nothing is unused.
    EXPECT_TRUE(ListedUnusedSpans(start + "\r\n" + HexPad(level->pc + 2, 6) + "\r\n", rom, 0, all).empty());
    // A range before the block or after its space asks nothing of it.
    EXPECT_TRUE(ListedUnusedSpans(start + "\r\n" + next + "\r\n", rom, 0, level->pc).empty());
    EXPECT_TRUE(ListedUnusedSpans(start + "\r\n" + next + "\r\n", rom, level->End(), all).empty());
}

} // namespace
