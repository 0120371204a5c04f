// Background screens: the BG command list walk, reading raw and compressed tilemaps, the save
// that writes only the shown 2048 bytes, and the roomstate sheet's numbering.
#include <gtest/gtest.h>

#include "core/rom_access.h"
#include "platform/codec.h"
#include "special/background_data.h"
#include "support/sample_rom.h"

namespace {

constexpr int64_t kListPc = 0x07A400; // $8F:A400

class BackgroundDataTest : public ::testing::Test {
  protected:
    RomReader Reader() const { return RomReader::FromFileBytes(rom_.FileBytes(), 1); }
    void PlaceList(const std::vector<uint8_t>& bytes) { ASSERT_TRUE(rom_.Place(kListPc, bytes, "BG list")); }
    SampleRom rom_;
};

TEST_F(BackgroundDataTest, ListWalkFindsTheSourceOrSaysWhy) {
    struct Case {
        std::vector<uint8_t> List;
        BGListOutcome Outcome;
        uint32_t Source;
        bool Compressed;
        bool Sky;
    };
    const Case cases[] = {
        {{0x06, 0, 0x0C, 0, 0x04, 0, 0x14, 0xFF, 0x96, 0x00, 0x40, 0, 0},
         BGListOutcome::Found,
         0x96FF14,
         true,
         false},
        {{0x02, 0, 0x00, 0xDC, 0x8E, 0, 0x10, 0, 0}, BGListOutcome::Found, 0x8EDC00, false, false},
        {{0x0A, 0, 0x08, 0, 0x1A, 0xB7, 0x81}, BGListOutcome::Found, 0x81B71A, false, false},
        {{0x0E, 0}, BGListOutcome::Found, kSkyLong, false, true},
        {{0x00, 0}, BGListOutcome::NoPointer, 0, false, false},
        {{0x10, 0}, BGListOutcome::Invalid, 0, false, false},
        {{0x03, 0}, BGListOutcome::Invalid, 0, false, false},
    };
    for (const Case& c : cases) {
        rom_ = SampleRom();
        PlaceList(c.List);
        const BGListResult result = ResolveBGList(Reader(), 0xA400);
        EXPECT_EQ(result.Outcome, c.Outcome) << int(c.List[0]);
        if (c.Outcome != BGListOutcome::Found) continue;
        EXPECT_EQ(result.Source, c.Source);
        EXPECT_EQ(result.Compressed, c.Compressed);
        EXPECT_EQ(result.Sky, c.Sky);
    }
}

TEST_F(BackgroundDataTest, RawTilemapSavesOnlyTheShownBytes) {
    std::vector<uint8_t> bytes(4096);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(rom_.Place(0x075C00, bytes, "menu tilemap"));
    BGLoad load = ReadBackground(Reader(), FixedBGType(0).Pc, false, 0);
    ASSERT_FALSE(load.Failed);
    EXPECT_EQ(load.Words[1], 0x150E); // bytes 14, 21
    load.Words[1023] = 0xBEEF;
    const BGSavePlan plan = PlanBackgroundSave(load);
    ASSERT_TRUE(plan.Ok);
    EXPECT_EQ(plan.Pc, 0x075C00);
    ASSERT_EQ(plan.Bytes.size(), 2048u);
    EXPECT_EQ(plan.Bytes[2046], 0xEF);
    EXPECT_EQ(plan.Bytes[2047], 0xBE);
    EXPECT_FALSE(plan.Longer());
    // A short image has no tilemap there.
    const RomReader tiny = RomReader::FromFileBytes(std::vector<uint8_t>(0x075C00 + 100, 0), 1);
    EXPECT_TRUE(ReadBackground(tiny, 0x075C00, false, 0).Failed);
}

TEST_F(BackgroundDataTest, SceneInASharedBlockKeepsTheOtherScenes) {
    std::vector<uint8_t> block(8192);
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i / 2048 + 1);
    ASSERT_NE(rom_.PlaceCompressedAt(0x0B7F14, BlockKind::Other, block, "intro scenes", 0x800), nullptr);
    const BGTypeInfo& scene3 = FixedBGType(8);
    BGLoad load = ReadBackground(Reader(), scene3.Pc, true, scene3.SceneOffset);
    ASSERT_FALSE(load.Failed) << load.Problem;
    EXPECT_EQ(load.Words[0], 0x0303);
    load.Words[5] = 0x1234;
    const BGSavePlan plan = PlanBackgroundSave(load);
    ASSERT_TRUE(plan.Ok);
    EXPECT_EQ(plan.Pc, 0x0B7F14);
    std::vector<uint8_t> expected = block;
    expected[4096 + 10] = 0x34;
    expected[4096 + 11] = 0x12;
    EXPECT_EQ(DecompressToVector(plan.Bytes, 0), expected);
    EXPECT_GT(load.OldBlockSize, 0);

    // A block too short for the scene, and a corrupt one, fail to load and plan no save.
    const BGLoad past = ReadBackground(Reader(), scene3.Pc, true, 6144 + 2048 - 1);
    EXPECT_TRUE(past.Failed);
    EXPECT_FALSE(PlanBackgroundSave(past).Ok);
    EXPECT_TRUE(ReadBackground(Reader(), 0x2D0000, true, 0).Failed); // $FF: an empty block
}

TEST_F(BackgroundDataTest, SkyPartReadsAndSavesItsOwnBytes) {
    std::vector<uint8_t> sky(7 * 2048);
    for (size_t i = 0; i < sky.size(); ++i)
        sky[i] = static_cast<uint8_t>(i / 2048 + 0x40);
    ASSERT_TRUE(rom_.Place(kSkyPc, sky, "sky"));
    ASSERT_EQ(BGSkyPartPc(3), 0x054980);
    const BGLoad load = ReadBackground(Reader(), BGSkyPartPc(3), false, 0);
    ASSERT_FALSE(load.Failed);
    EXPECT_EQ(load.Words[0], 0x4343);
    const BGSavePlan plan = PlanBackgroundSave(load);
    EXPECT_EQ(plan.Pc, 0x054980);
    EXPECT_EQ(plan.Bytes.size(), 2048u); // $054980-$05517F
    // Part 6 ends where the sky ends.
    EXPECT_EQ(BGSkyPartPc(6) + kSkyPartBytes, 0x056980);
}

TEST_F(BackgroundDataTest, PalettesAndPaintedCells) {
    EXPECT_EQ(BGPaletteRowPc(BGSheet::Map4bpp, 2, false), 0x1B7040);
    EXPECT_EQ(BGPaletteRowPc(BGSheet::Map4bpp, 2, true), 0x1B7E40);
    EXPECT_EQ(BGPaletteRowPc(BGSheet::Hexagon2bpp, 3, false), 0x076418);
    EXPECT_EQ(BGPaletteRowPc(BGSheet::Intro4bpp, 1, true), 0x066409);
    EXPECT_EQ(PaintedBGCell(0xE3, 0xC8, true), 0xE8E3);
    EXPECT_EQ(PaintedBGCell(0xE3, 0xE8, false), 0xC8E3);
}

TEST_F(BackgroundDataTest, RoomstateSheetNumbering) {
    EXPECT_EQ(RoomstateSheetRows(0x1A), 64);
    EXPECT_EQ(RoomstateSheetTile(600, 0x1A), 600);
    EXPECT_EQ(RoomstateSheetRows(0x03), 60);
    EXPECT_EQ(RoomstateSheetTile(575, 0x03), 575);
    EXPECT_EQ(RoomstateSheetTile(600, 0x03), 664);
    EXPECT_EQ(RoomstateSheetRowOfTile(700, 0x03), 39);
    EXPECT_EQ(RoomstateSheetRowOfTile(600, 0x03), 37);
    EXPECT_EQ(RoomstateSheetRowOfTile(600, 0x1A), 37);
    EXPECT_EQ(RoomstateSheetTile(579, 0x03), 643);
}

} // namespace
