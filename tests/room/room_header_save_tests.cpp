/*
 * Checks saving the room header from the panel's text boxes, including the resize of the level in
 * memory when width or height changes. Each fixture test writes a sample image to disk, loads a
 * room from it, changes some panel values and saves. It then compares three things: the bytes
 * changed in the file, the header read back from it and the open room. Open has to come before the
 * panel edits because it fills the panel from the loaded header.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/hex_address.h"
#include "room/level_data_save.h"
#include "room/room_header_save.h"
#include "room/room_loader.h"
#include "room/state_code_table.h"
#include "support/failing_rom_writes.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/temp_folder.h"

namespace {

// The 3x2 room's header as the panel shows it.
RoomHeaderPanelValues PanelOf(const RoomHeaderRecord& header) {
    // Apart from the area, which stays a number, the values become hex text as the boxes hold it,
    // so a width or height of 10 is typed as A.
    return RoomHeaderPanelValues{
        .Index = HexPad(header.Index, 2),
        .AreaIndex = header.Area,
        .MapX = HexPad(header.MapX, 2),
        .MapY = HexPad(header.MapY, 2),
        .Width = HexPad(header.Width, 1),
        .Height = HexPad(header.Height, 1),
        .UpScroller = HexPad(header.UpScroller, 2),
        .DownScroller = HexPad(header.DownScroller, 2),
        .SpecialGfx = HexPad(header.SpecialGfx, 2),
    };
}

class RoomHeaderSaveTest : public testing::Test {
  protected:
    // Writes the image and loads one room from it; the panel is filled last, from the header just
    // loaded. The defaults open the 3x2 room, while other tests pass a compact image or a tight
    // room.
    void Open(const SampleRomOptions& options = {}, int64_t roomPc = kSampleRoom3x2Pc) {
        rom_ = BuildDefaultSampleRom(options);
        ASSERT_TRUE(rom_.Errors().empty()) << rom_.Errors().front();
        path_ = folder_ / "sample.sfc";
        ASSERT_TRUE(rom_.WriteFile(path_));
        // The reference for ChangedFileBytes, so it has to be read before a save touches the file.
        before_ = ReadFile(path_);
        profile_ = ProfileOfWrittenRom(rom_, path_);
        entriesPath_ = folder_ / "level_entries.txt";
        // The temporary stream closes at the end of this statement, so the entries are fully on
        // disk before a save is given their path.
        std::ofstream(entriesPath_, std::ios::binary) << rom_.EntriesText(BlockKind::Level);
        const StateCodeTable table = ParseStateCodeTable(*rom_.Files().Find("Data/mdb_state.txt"));
        RoomLoadObserver observer;
        RoomLoadContext context{profile_, table, observer};
        const RoomLoadResult loaded = LoadRoom(open_, StateChoice{roomPc, "", 1}, context);
        ASSERT_EQ(loaded.Status, RoomLoadStatus::Loaded) << loaded.Message;
        panel_ = PanelOf(open_.Room.RoomHeader);
    }

    RoomHeaderSaveResult Save() {
        const RoomHeaderRecord& header = open_.Room.RoomHeader;
        // The old size comes from the open room and the new one from panel_, so editing the
        // panel's width or height is what makes a save a resize.
        RoomHeaderSaveContext context{
            .Profile = profile_,
            .RoomPc = open_.Room.Choice.Room,
            .DoorListPointer = open_.Room.StatePointerValues.DoorListPointer,
            .OldSize = {header.Width, header.Height},
            .LevelEntriesPath = entriesPath_,
            .LevelSave = levelSave_,
            .ConfirmGrowth =
                [this](const std::string& sizeText) {
                    // Noted before answering, so a test can tell whether the question came up and
                    // what text it showed.
                    asked_.push_back(sizeText);
                    return growthAnswer_;
                },
        };
        // Lives until this function returns and so covers the whole save. It is created only when
        // a test has set failAfter_.
        std::optional<FailingRomWrites> fullDisk;
        if (failAfter_) fullDisk.emplace(*failAfter_);
        return SaveRoomHeader(open_, panel_, context);
    }

    // The bytes of the file that differ from the image as written.
    std::vector<int64_t> ChangedFileBytes() const {
        const std::vector<uint8_t> now = ReadFile(path_);
        EXPECT_EQ(now.size(), before_.size());
        // The results are checked against PC addresses such as kSampleRoom3x2Pc, so the last
        // argument has to bring file positions into that numbering.
        return ChangedOffsets(before_, now, profile_.RomBase - 1);
    }
    RoomHeaderRecord HeaderInFile(bool compact = false) const {
        // Reads the file anew instead of using the open room, so a save that changed only memory
        // would be noticed.
        const RomReader reader = RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase);
        return *ReadRoomHeader(reader, open_.Room.Choice.Room, compact);
    }

    TempAppFolder app_;
    TempFolder folder_;
    SampleRom rom_;
    std::filesystem::path path_, entriesPath_;
    std::vector<uint8_t> before_;
    RomProfile profile_;
    OpenRoom open_;
    LevelDataSaveState levelSave_;
    RoomHeaderPanelValues panel_;
    // Agrees by default; a test that sets it to false makes a save fail if the question comes up
    // at all.
    bool growthAnswer_ = true;
    std::vector<std::string> asked_;
    std::optional<size_t> failAfter_;
};

struct DimensionCase {
    const char* name;
    const char* width;
    const char* height;
    RoomHeaderSaveOutcome outcome;
};
// googletest finds this by its name and uses it to print the parameter, giving the case name
// instead of raw bytes.
void PrintTo(const DimensionCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would add a second Test base.
class HeaderDimensions : public RoomHeaderSaveTest, public testing::WithParamInterface<DimensionCase> {};

// At most 50 screens and at least one; a refusal writes nothing.
TEST_P(HeaderDimensions, AreCheckedBeforeAnythingIsWritten) {
    const DimensionCase& c = GetParam();
    Open();
    const LevelData level = open_.Room.Level;
    panel_.Width = c.width;
    panel_.Height = c.height;
    const RoomHeaderSaveResult result = Save();
    EXPECT_EQ(result.Outcome, c.outcome) << result.Message;
    // A refusal must leave the room in memory alone as well as the file.
    if (c.outcome != RoomHeaderSaveOutcome::Saved) {
        EXPECT_TRUE(ChangedFileBytes().empty());
        EXPECT_EQ(open_.Room.Level, level);
        return;
    }
    const RoomHeaderRecord written = HeaderInFile();
    // The boxes hold hex: for 5 by A this is 5 and 10, and the level must then have 50 screens of
    // tiles.
    EXPECT_EQ(written.Width, HexValue(c.width));
    EXPECT_EQ(written.Height, HexValue(c.height));
    EXPECT_EQ(open_.Room.Level.TileCount(),
              static_cast<size_t>(written.Width * written.Height) * kTilesPerScreen);
    // Even after a resize the changed bytes lie within the header; the resized level itself exists
    // only in memory at this point.
    for (int64_t pc : ChangedFileBytes())
        EXPECT_TRUE(pc >= kSampleRoom3x2Pc && pc < kSampleRoom3x2Pc + kRoomHeaderSize) << HexPad(pc, 6);
}

// 5 by A is exactly 50 screens and passes, F by 3 is 45, while 6 by 9 is 54 and F by 4 is 60, both
// over the limit. A zero or an empty box is reported as invalid, apart from the limit.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HeaderDimensions,
    testing::Values(DimensionCase{"FiftyScreens5xA", "5", "A", RoomHeaderSaveOutcome::Saved},
                    DimensionCase{"FortyFiveScreensFx3", "F", "3", RoomHeaderSaveOutcome::Saved},
                    DimensionCase{"FiftyFour6x9", "6", "9", RoomHeaderSaveOutcome::TooManyScreens},
                    DimensionCase{"SixtyFx4", "F", "4", RoomHeaderSaveOutcome::TooManyScreens},
                    DimensionCase{"WidthZero", "0", "2", RoomHeaderSaveOutcome::InvalidDimensions},
                    DimensionCase{"EmptyHeightBox", "3", "", RoomHeaderSaveOutcome::InvalidDimensions}),
    [](const testing::TestParamInfo<DimensionCase>& info) { return std::string(info.param.name); });

TEST_F(RoomHeaderSaveTest, AnUnchangedSizeWritesOnlyTheHeaderAndMeasuresNothing) {
    Open();
    const LevelData level = open_.Room.Level;
    panel_.MapX = "1C";
    panel_.UpScroller = "77";
    panel_.Index = "86";
    const RoomHeaderSaveResult result = Save();
    ASSERT_EQ(result.Outcome, RoomHeaderSaveOutcome::Saved) << result.Message;
    EXPECT_FALSE(result.Resized);
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(result.SizeText.empty()) << "nothing was measured";
    EXPECT_EQ(open_.Room.Level, level);
    const RoomHeaderRecord written = HeaderInFile();
    EXPECT_EQ(written.MapX, 0x1C);
    EXPECT_EQ(written.UpScroller, 0x77);
    EXPECT_EQ(written.Index, 0x86);
    // The panel has no box for the door list pointer, so the save has to carry over the room's
    // own.
    EXPECT_EQ(written.DoorListPointer, open_.Room.StatePointerValues.DoorListPointer);
    EXPECT_EQ(open_.Room.RoomHeader, written);
    // Three one-byte fields were changed, so three bytes differ; a rewritten neighbour with a new
    // value would raise the count.
    EXPECT_EQ(ChangedFileBytes().size(), 3u);
}

// Widening within the block's space asks nothing.
TEST_F(RoomHeaderSaveTest, WideningWithinTheBlocksSpaceAsksNothing) {
    Open();
    panel_.Width = "4";
    // With this answer a question would end in GrowthDeclined, so Saved confirms that none was
    // asked.
    growthAnswer_ = false;
    const RoomHeaderSaveResult saved = Save();
    ASSERT_EQ(saved.Outcome, RoomHeaderSaveOutcome::Saved) << saved.Message;
    EXPECT_TRUE(asked_.empty());
    EXPECT_TRUE(saved.Resized);
    EXPECT_EQ(HeaderInFile().Width, 4);
}

// The question is asked about the grown room, whose level data no longer fits its exact space.
TEST_F(RoomHeaderSaveTest, WideningAsksAboutTheGrownLevelDataAndCancelChangesNothing) {
    Open({}, kSampleTightRoomPc);
    const LevelData level = open_.Room.Level;
    panel_.Width = "2";
    growthAnswer_ = false;
    const RoomHeaderSaveResult refused = Save();
    EXPECT_EQ(refused.Outcome, RoomHeaderSaveOutcome::GrowthDeclined);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_NE(asked_[0].find(" / "), std::string::npos) << asked_[0];
    EXPECT_TRUE(ChangedFileBytes().empty());
    EXPECT_EQ(open_.Room.Level, level);
    // The header in memory also keeps the old width, so a second save still sees a change of size.
    EXPECT_EQ(open_.Room.RoomHeader.Width, 1);

    // The panel still says 2, so changing the answer is enough to repeat the same save.
    growthAnswer_ = true;
    const RoomHeaderSaveResult saved = Save();
    ASSERT_EQ(saved.Outcome, RoomHeaderSaveOutcome::Saved) << saved.Message;
    EXPECT_TRUE(saved.Resized);
    EXPECT_EQ(HeaderInFile().Width, 2);
    const LevelData& grown = open_.Room.Level;
    ASSERT_EQ(grown.TileCount(), static_cast<size_t>(2 * 1 * kTilesPerScreen));
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 32; ++column) {
            // A cell's index depends on the room's width, so the same column and row are looked up
            // with width 2 in the grown level and width 1 in the old one. Columns 0 to 15 keep
            // their tiles, and 16 to 31 are new.
            const size_t cell = LevelCellIndex(column, row, 2);
            if (column < 16) {
                EXPECT_EQ(grown.Layer1[cell], level.Layer1[LevelCellIndex(column, row, 1)]);
                EXPECT_EQ(grown.BTS[cell], level.BTS[LevelCellIndex(column, row, 1)]);
            } else {
                EXPECT_EQ(grown.Layer1[cell], kNewLevelTile) << column << "," << row;
                EXPECT_EQ(grown.BTS[cell], 0) << column << "," << row;
            }
        }
    }
}

// Index, map place and scrollers have no place in the compact header.
TEST_F(RoomHeaderSaveTest, ACompactHeaderWritesItsSixBytes) {
    Open(SampleRomOptions{.flagByte = kCompactHeaderFlag});
    // Typed but not stored: reading the compact header back gives kCompactDefaultMapX instead of
    // 0x22.
    panel_.MapX = "22";
    panel_.AreaIndex = 4;
    panel_.SpecialGfx = "03";
    panel_.Height = "3";
    const RoomHeaderSaveResult result = Save();
    ASSERT_EQ(result.Outcome, RoomHeaderSaveOutcome::Saved) << result.Message;
    EXPECT_EQ(result.BytesWritten, kCompactRoomHeaderSize);
    for (int64_t pc : ChangedFileBytes())
        EXPECT_TRUE(pc >= kSampleRoom3x2Pc && pc < kSampleRoom3x2Pc + kCompactRoomHeaderSize)
            << HexPad(pc, 6);
    const RoomHeaderRecord written = HeaderInFile(true);
    EXPECT_EQ(written.Area, 4);
    EXPECT_EQ(written.SpecialGfx, 3);
    EXPECT_EQ(written.Height, 3);
    EXPECT_EQ(written.Width, 3);
    EXPECT_EQ(written.MapX, kCompactDefaultMapX);
    // The open room takes the header as the file now gives it, so the map place typed in the panel
    // is gone from memory too.
    EXPECT_EQ(open_.Room.RoomHeader, written);
}

TEST_F(RoomHeaderSaveTest, AFailedWriteLeavesTheFileAndTheRoomAsTheyWere) {
    Open();
    const LevelData level = open_.Room.Level;
    const RoomHeaderRecord header = open_.Room.RoomHeader;
    // A new width makes this a resize, so a level resized ahead of the failing write would show up
    // in the comparison below.
    panel_.Width = "4";
    panel_.MapX = "30";
    failAfter_ = 100;
    const RoomHeaderSaveResult result = Save();
    EXPECT_EQ(result.Outcome, RoomHeaderSaveOutcome::WriteFailed);
    EXPECT_FALSE(result.Message.empty());
    EXPECT_FALSE(result.Resized);
    EXPECT_TRUE(ChangedFileBytes().empty());
    EXPECT_EQ(open_.Room.Level, level);
    EXPECT_EQ(open_.Room.RoomHeader, header);
}

// Crossing means that exactly one of the two areas is 6; moving between other areas or staying in
// 6 does not count. The result is filled by hand, so no image is needed.
TEST(RoomHeaderAreaSix, CrossingItsBorderReloadsTheTileset) {
    const auto crossed = [](uint8_t from, uint8_t to) {
        RoomHeaderSaveResult result;
        result.OldArea = from;
        result.NewArea = to;
        return result.AreaSixCrossed();
    };
    EXPECT_TRUE(crossed(6, 2));
    EXPECT_TRUE(crossed(2, 6));
    EXPECT_FALSE(crossed(2, 3));
    EXPECT_FALSE(crossed(6, 6));
}

} // namespace
