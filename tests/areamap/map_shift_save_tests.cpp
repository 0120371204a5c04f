// Map icons and the map shift as model functions on the sample image.
#include <gtest/gtest.h>

#include "areamap/map_shift.h"
#include "document/area_map.h"
#include "document/map_icons.h"
#include "support/sample_rom.h"
#include "support/sample_rom_areamap.h"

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

} // namespace
