// Map icons, the map shift and "Save Map" as model functions on the sample image.
#include <gtest/gtest.h>

#include "areamap/map_save.h"
#include "areamap/map_shift.h"
#include "core/hex_address.h"
#include "document/area_map.h"
#include "document/map_icons.h"
#include "support/failing_rom_writes.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_areamap.h"
#include "support/temp_folder.h"

namespace {

RomReader ReaderOf(const SampleRom& rom) {
    return RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
}

constexpr int kBoss = 0, kSave = 4, kLabel = 5;

TEST(MapIconsRead, ListsOfTheSampleImage) {
    const SampleRom rom = BuildDefaultSampleRom();
    const MapIcons area0 = ReadMapIcons(ReaderOf(rom), 0);
    // A boss pointer below $8000: no list.
    EXPECT_EQ(area0.Of(MapIconKind::Boss).ListPc, -1);
    EXPECT_TRUE(area0.Of(MapIconKind::Boss).Images.empty());
    // Three save entries; the first is the ship at (X - 4, Y - 2).
    const auto& saves = area0.Of(MapIconKind::Save).Images;
    ASSERT_EQ(saves.size(), 3u);
    const auto entries = SampleIconEntries(kSave, 0);
    EXPECT_EQ(saves[0].Left, entries[0].X - 4);
    EXPECT_EQ(saves[0].Top, entries[0].Y - 2);
    EXPECT_EQ(saves[1].Left, entries[1].X - 1);
    EXPECT_TRUE(area0.Ship);
    const auto& labels = area0.Of(MapIconKind::AreaLabel).Images;
    ASSERT_EQ(labels.size(), 6u);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(labels[i].Picture, i);
    EXPECT_EQ(labels[0].Left, SampleIconEntries(kLabel, 0)[0].X - 8);
    EXPECT_EQ(labels[0].Top, SampleIconEntries(kLabel, 0)[0].Y - 7);

    const MapIcons area1 = ReadMapIcons(ReaderOf(rom), 1);
    EXPECT_FALSE(area1.Ship);
    EXPECT_EQ(area1.Of(MapIconKind::Save).Images.size(), 5u);
    EXPECT_EQ(area1.Of(MapIconKind::Save).Images[0].Left, SampleIconEntries(kSave, 1)[0].X - 1);
    EXPECT_EQ(area1.Of(MapIconKind::AreaLabel).Images[1].Picture, -1); // Id 100
    // A list whose first X is $FFFF is empty.
    const MapIcons area2 = ReadMapIcons(ReaderOf(rom), 2);
    EXPECT_GE(area2.Of(MapIconKind::Boss).ListPc, 0);
    EXPECT_TRUE(area2.Of(MapIconKind::Boss).Images.empty());
}

TEST(MapIconsRead, ListsStopAtTheBankEnd) {
    SampleRom rom = BuildDefaultSampleRom();
    // Area 3's boss list at $82:FFFC holds one entry and runs into the next bank.
    rom.PutWord(0x147CB + 2 * 3, 0xFFFC);
    rom.PutWord(0x17FFC, 0x0010);
    rom.PutWord(0x17FFE, 0x0020);
    rom.PutWord(0x18000, 0x0030);
    rom.PutWord(0x18002, 0x0040);
    const MapIcons icons = ReadMapIcons(ReaderOf(rom), 3);
    ASSERT_EQ(icons.Of(MapIconKind::Boss).Images.size(), 1u);
    EXPECT_EQ(IconListPc(0x8000), 0x10000);
    EXPECT_EQ(IconListPc(0x7FFF), -1);
}

TEST(MapShift, FourLeftsAndFourRightsRestoreEverything) {
    const SampleRom rom = BuildDefaultSampleRom();
    AreaMapState map;
    ASSERT_TRUE(ReadAreaMap(ReaderOf(rom), 0, false, map));
    map.Icons = ReadMapIcons(ReaderOf(rom), 0);
    const AreaMapState before = map;
    int px = 0, py = 0;
    for (int i = 0; i < 4; ++i)
        ShiftMap(map, MapShiftDirection::Left, 32, 56, px, py);
    EXPECT_EQ(map.ShiftH, 60);
    for (int i = 0; i < 4; ++i)
        ShiftMap(map, MapShiftDirection::Right, 32, 56, px, py);
    EXPECT_EQ(map.Tiles, before.Tiles);
    EXPECT_EQ(map.RevealFlags, before.RevealFlags);
    for (int k = 0; k < kMapIconKinds; ++k)
        EXPECT_EQ(map.Icons.Lists[k].Images, before.Icons.Lists[k].Images);
    EXPECT_EQ(map.ShiftH, 0);
}

TEST(MapShift, CellsBandsAndCounts) {
    AreaMapState map;
    for (int i = 0; i < kMapCells; ++i) {
        map.Tiles[i] = static_cast<uint16_t>(i);
        map.RevealFlags[i] = static_cast<uint8_t>(i % 3 == 0);
    }
    int px = 0, py = 0;
    ShiftMap(map, MapShiftDirection::Left, 0, 8, px, py);
    // Left page's column 0 of row 5 lands on the right page's column 31 of row 5.
    EXPECT_EQ(map.Tiles[1024 + 32 * 5 + 31], 32 * 5);
    EXPECT_EQ(map.RevealFlags[1024 + 32 * 5 + 31], (32 * 5) % 3 == 0);
    EXPECT_EQ(map.Tiles[32 * 5 + 31], 1024 + 32 * 5);
    EXPECT_EQ(map.Tiles[32 * 5 + 3], 32 * 5 + 4);
    EXPECT_EQ(px, (0 - 8) & 0x1FF);
    EXPECT_EQ(py, 8);

    AreaMapState up;
    for (int i = 0; i < kMapCells; ++i)
        up.Tiles[i] = static_cast<uint16_t>(i);
    ShiftMap(up, MapShiftDirection::Up, 16, 8, px, py);
    // Row 0 of each page goes to row 31 of the same page.
    EXPECT_EQ(up.Tiles[31 * 32 + 7], 7);
    EXPECT_EQ(up.Tiles[1024 + 31 * 32 + 7], 1024 + 7);
    EXPECT_EQ(up.ShiftV, 31);
    EXPECT_EQ(py, 0);

    AreaMapState counts;
    for (int i = 0; i < 64; ++i)
        ShiftMap(counts, MapShiftDirection::Right, 0, 8, px, py);
    EXPECT_EQ(counts.ShiftH, 0);
    for (int i = 0; i < 32; ++i)
        ShiftMap(counts, MapShiftDirection::Down, 0, 8, px, py);
    EXPECT_EQ(counts.ShiftV, 0);

    // An icon at left 3 shifted left ends at 507.
    AreaMapState icons;
    icons.Icons.Of(MapIconKind::Missile).Images.push_back(MapIconImage{3, 10, true, -1, 0});
    ShiftMap(icons, MapShiftDirection::Left, 0, 8, px, py);
    EXPECT_EQ(icons.Icons.Of(MapIconKind::Missile).Images[0].Left, 507);
}

class MapSaveTest : public ::testing::Test {
  protected:
    void Build(const SampleRomOptions& options = {}) {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom(options));
        path_ = folder_ / "map.sfc";
        ASSERT_TRUE(rom_->WriteFile(path_));
        profile_.RomPath = path_.string();
        profile_.RomFlagBits = rom_->Byte(0);
        profile_.RomVariantByte = rom_->Byte(0x7FBF);
        keys_ = {"78000", "78040", HexPad(kSampleMapOverlapRoomPc, 5)};
        const RomReader reader = ReaderOf(*rom_);
        ASSERT_TRUE(ReadAreaMap(reader, 0, false, map_));
        map_.Icons = ReadMapIcons(reader, 0);
    }
    MapSaveRequest Request(uint8_t x = 4, uint8_t y = 6) {
        MapSaveRequest request;
        request.RoomKeys = &keys_;
        request.OpenRoomKey = "78000";
        request.OpenRoomX = x;
        request.OpenRoomY = y;
        return request;
    }

    std::unique_ptr<SampleRom> rom_;
    TempFolder folder_;
    std::filesystem::path path_;
    RomProfile profile_;
    std::vector<std::string> keys_;
    AreaMapState map_;
};

TEST_F(MapSaveTest, ASaveWithNoEditLeavesTheFileAsItWas) {
    Build();
    const std::vector<uint8_t> before = ReadFile(path_);
    ASSERT_TRUE(SaveAreaMap(profile_, map_, Request()).ok);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(MapSaveTest, ShiftedRoomsTilesRevealAndIcons) {
    Build();
    int px = 0, py = 0;
    ShiftMap(map_, MapShiftDirection::Up, 32, 56, px, py);
    map_.Tiles[5] = 0x1234;
    map_.RevealFlags[0] ^= 1;
    auto& label = map_.Icons.Of(MapIconKind::AreaLabel).Images[3];
    label.Picture = (label.Picture + 3) % 6; // Id 92 right-clicked three times
    auto& save = map_.Icons.Of(MapIconKind::Save).Images[1];
    save.Left = -5; // dragged past the left edge
    ASSERT_TRUE(SaveAreaMap(profile_, map_, Request(4, 5)).ok);
    const std::vector<uint8_t> file = ReadFile(path_);
    // The other area-0 room moved up by one (MapY + 31 And $1F); the open room as the boxes say;
    // area 1's room stays.
    EXPECT_EQ(file[kSampleMapOverlapRoomPc + 3], (5 + 31) & 0x1F);
    EXPECT_EQ(file[0x78000 + 2], 4);
    EXPECT_EQ(file[0x78000 + 3], 5);
    EXPECT_EQ(file[0x78040 + 3], 3);
    EXPECT_EQ(file[0x1A9000 + 10], 0x34);
    EXPECT_EQ(file[0x1A9000 + 11], 0x12);
    EXPECT_EQ(file[0x11727], static_cast<uint8_t>(PackRevealFlags(map_.RevealFlags)[0]));
    const int64_t labels = SampleIconListPc(kLabel, 0);
    EXPECT_EQ(file[labels + 6 * 3 + 4], 89);
    const int64_t saves = SampleIconListPc(kSave, 0);
    EXPECT_EQ(file[saves + 4], 0); // X stored as 0
    EXPECT_EQ(file[saves + 5], 0);
    // The ship is written back with +4/+2.
    EXPECT_EQ(file[saves] | file[saves + 1] << 8, SampleIconEntries(kSave, 0)[0].X);
}

TEST_F(MapSaveTest, IconsOffAndCompactHeadersAndAFailedCommit) {
    Build();
    map_.Icons.Of(MapIconKind::Save).Images[1].Left += 16;
    MapSaveRequest request = Request();
    request.ShowIcons = false;
    const std::vector<uint8_t> before = ReadFile(path_);
    ASSERT_TRUE(SaveAreaMap(profile_, map_, request).ok);
    EXPECT_EQ(ReadFile(path_), before);

    request.ShowIcons = true;
    {
        const FailingRomWrites failing(100);
        EXPECT_FALSE(SaveAreaMap(profile_, map_, request).ok);
    }
    EXPECT_EQ(ReadFile(path_), before);

    SampleRomOptions compact;
    compact.flagByte = 0x40;
    Build(compact);
    int px = 0, py = 0;
    ShiftMap(map_, MapShiftDirection::Right, 32, 56, px, py);
    const std::vector<uint8_t> original = ReadFile(path_);
    ASSERT_TRUE(SaveAreaMap(profile_, map_, Request(9, 9)).ok);
    const std::vector<uint8_t> after = ReadFile(path_);
    // The tilemap changed; no header byte did.
    EXPECT_NE(after, original);
    for (int64_t pc = 0x078000; pc < 0x079800; ++pc)
        ASSERT_EQ(after[pc], original[pc]) << pc;
}

} // namespace
