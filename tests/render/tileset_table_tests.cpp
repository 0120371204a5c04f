/*
 * Follows the tileset table from the loading code down to the compressed blocks. A walk over the
 * code finds the table's address and bank, two-byte table pointers lead to the entries, and each
 * entry points to a tile table, graphics and a palette. The tests patch a sample image and compare
 * the offsets read back, which end at the first invalid pointer. The variant layout replaces the
 * walk by a fixed pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/rom_access.h"
#include "platform/codec.h"
#include "room/tileset_table.h"
#include "support/profile_reads.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_tilesets.h"
#include "support/temp_folder.h"

namespace {

// Built anew on each call, so bytes patched into the image just before are what the next read
// sees.
RomReader ReaderOf(const SampleRom& rom) {
    return RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
}

// An image holding only the sample tilesets, their table and the loading code.
class TilesetTableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tilesets = AddSampleTilesets(rom);
        ASSERT_TRUE(rom.Errors().empty());
    }
    TilesetOffsetList Read(uint8_t variant = 0) const { return ReadTilesetTable(ReaderOf(rom), variant); }
    // Entries are nine bytes: three pointers of low byte, high byte and bank, so offset 5 is the
    // graphics bank and offset 6 starts the palette address.
    int64_t EntryPc(int n) const { return kSampleTilesetEntriesPc + 9 * n; }

    SampleRom rom;
    std::vector<SampleTilesetBlocks> tilesets;
};

// Two numberings meet here: the list counts tilesets from 1, while FindTilesetEntry counts entries
// from 0. Positions in the list run from 1 to three times the count; outside the range both answer
// 0.
TEST_F(TilesetTableTest, ListsEveryTilesetsThreeBlocks) {
    const TilesetOffsetList list = Read();
    ASSERT_EQ(list.LastTileset, kSampleTilesetCount - 1);
    ASSERT_EQ(list.Offsets.size(), 3u * kSampleTilesetCount);
    for (int t = 1; t <= kSampleTilesetCount; ++t) {
        EXPECT_EQ(list.TileTableOffset(t), tilesets[t - 1].TileTablePc);
        EXPECT_EQ(list.GraphicsOffset(t), tilesets[t - 1].GraphicsPc);
        EXPECT_EQ(list.PaletteOffset(t), tilesets[t - 1].PalettePc);
    }
    EXPECT_EQ(list.Position(0), 0);
    EXPECT_EQ(list.Position(3 * kSampleTilesetCount + 1), 0);
    const RomReader reader = ReaderOf(rom);
    for (int n = 0; n < kSampleTilesetCount; ++n)
        EXPECT_EQ(FindTilesetEntry(reader, 0, n), EntryPc(n));
    EXPECT_EQ(FindTilesetEntry(reader, 0, kSampleTilesetCount), 0);
    EXPECT_EQ(FindTilesetEntry(reader, 0, -1), 0);
}

TEST_F(TilesetTableTest, ListedBlocksDecompressToTheTilesetData) {
    const TilesetOffsetList list = Read();
    for (int t = 1; t <= kSampleTilesetCount; ++t) {
        EXPECT_EQ(DecompressToVector(rom.Image(), list.TileTableOffset(t)), SampleTilesetTileTable(t - 1));
        EXPECT_EQ(DecompressToVector(rom.Image(), list.GraphicsOffset(t)), SampleTilesetGraphics(t - 1));
        EXPECT_EQ(DecompressToVector(rom.Image(), list.PaletteOffset(t)), SampleTilesetPalette(t - 1));
    }
    EXPECT_EQ(SampleTilesetGraphics(kSampleMode7Tileset).size(), size_t{kSampleMode7BlockSize});
}

// The count equals the index of the damaged entry: a graphics bank of $7F in entry 2 leaves
// entries 0 and 1, so 2. One bad pointer drops the whole entry. The $FEFF case shows that a low
// byte of $FF alone does not end the table.
TEST_F(TilesetTableTest, InvalidPointersEndTheTable) {
    const struct {
        const char* name;
        int64_t pc;
        std::vector<uint8_t> bytes;
        int count;
    } cases[] = {
        {"table pointer $FFFF", kSampleTilesetTablePc + 2, {0xFF, 0xFF}, 1},
        {"table pointer below $8000", kSampleTilesetTablePc + 4, {0xFF, 0x7F}, 2},
        {"first table pointer below $8000", kSampleTilesetTablePc, {0x00, 0x10}, 0},
        {"graphics pointer in bank $7F", EntryPc(2) + 5, {0x7F}, 2},
        {"palette address $FFFF", EntryPc(1) + 6, {0xFF, 0xFF}, 1},
        {"tile table address below $8000", EntryPc(3) + 1, {0x7F}, 3},
        {"low byte $FF with a high byte of $80-$FE", EntryPc(1), {0xFF, 0xFE}, kSampleTilesetCount},
        {"first entry's bank below $80", EntryPc(0) + 2, {0x3D}, 0},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so an earlier case cannot shorten the table for a later
        // one.
        SampleRom copy = rom;
        copy.PutBytes(c.pc, c.bytes);
        const TilesetOffsetList list = ReadTilesetTable(ReaderOf(copy), 0);
        EXPECT_EQ(list.Count(), c.count) << c.name;
        EXPECT_EQ(list.LastTileset, c.count - 1) << c.name;
        EXPECT_EQ(list.Offsets.size(), 3u * c.count) << c.name;
    }
}

TEST_F(TilesetTableTest, CountStopsAt256) {
    // 300 pointers, all naming a copy of entry 0 placed after them.
    const int64_t copyPc = kSampleTilesetTablePc + 0xA00;
    // Copied before the pointers go in, since 300 of them fill 600 bytes from the table start and
    // may run over the original. The copy at +0xA00 lies beyond them, at $8F:EA00, the address
    // each pair 00 EA names.
    rom.PutBytes(copyPc, rom.Bytes(EntryPc(0), 9));
    std::vector<uint8_t> pointers;
    for (int n = 0; n < 300; ++n) {
        pointers.push_back(0x00);
        pointers.push_back(0xEA);
    }
    rom.PutBytes(kSampleTilesetTablePc, pointers);
    const TilesetOffsetList list = Read();
    EXPECT_EQ(list.Count(), kMaxTilesets);
    EXPECT_EQ(list.GraphicsOffset(256), tilesets[0].GraphicsPc);
}

TEST_F(TilesetTableTest, VariantLayoutTakesTheFixedPointerAndItsBank) {
    // A second table in bank $DA ($2D0000) with one entry of its own, which only the pointer
    // at $015F03 names; the code still names the table in bank $8F.
    const int64_t otherTable = 0x2D0000;
    // The table holds pointer $8010, then $FFFF to end it. The entry at +0x10 holds $80:9000,
    // $80:A000 and $80:B000, which convert to 0x1000, 0x2000 and 0x3000.
    const std::vector<uint8_t> bytes = {0x10, 0x80, 0xFF, 0xFF, 0,    0,    0,   0,    0,
                                        0,    0,    0,    0,    0,    0,    0,   0x00, 0x90,
                                        0x80, 0x00, 0xA0, 0x80, 0x00, 0xB0, 0x80};
    rom.PutBytes(otherTable, bytes);
    rom.PutBytes(kSampleVariantTablePointerPc, std::vector<uint8_t>{0x00, 0x80, 0xDA});
    EXPECT_EQ(Read(0).Count(), kSampleTilesetCount);

    const TilesetOffsetList list = Read(kVariantLayoutByte);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Offsets, (std::vector<int32_t>{0x1000, 0x2000, 0x3000}));
    EXPECT_EQ(FindTilesetEntry(ReaderOf(rom), kVariantLayoutByte, 0), otherTable + 0x10);

    // No code is walked: a broken walk does not matter to the '?' layout.
    rom.PutWord(kSampleTilesetCodePointerPc, 0x0000);
    EXPECT_EQ(Read(kVariantLayoutByte).Count(), 1);
}

TEST_F(TilesetTableTest, ReadsTheRomFileNamedByTheProfile) {
    // The offsets expected below are the same as without a copier header, so the header must not
    // count towards them. It has to be set before the file is written.
    rom.SetCopierHeader(true);
    TempFolder folder;
    ASSERT_TRUE(rom.WriteFile(folder / "tiles.sfc"));
    const RomProfile profile = ProfileOfWrittenRom(rom, folder / "tiles.sfc");
    const TilesetOffsetList list = ReadTilesetTable(profile);
    EXPECT_EQ(list.Count(), kSampleTilesetCount);
    EXPECT_EQ(list.PaletteOffset(2), tilesets[1].PalettePc);
    EXPECT_EQ(FindTilesetEntry(profile, 3), EntryPc(3));

    RomProfile missing = profile;
    missing.RomPath = (folder / "none.sfc").string();
    EXPECT_EQ(ReadTilesetTable(missing).LastTileset, -1);
    EXPECT_EQ(FindTilesetEntry(missing, 0), 0);
}

// ---------------------------------------------------------------- the code walk

// Code bytes placed at $82:F800, and the table location the walk reports.
struct WalkCase {
    const char* name;
    std::vector<uint8_t> code;
    std::optional<TilesetTableLocation> expected;
};

// An operand counts only from $8000 up. The bank is the high byte of the last PEA value before the
// match, or 0 without one: F4 00 8F gives $8F, and BD 00 E0 then names $8F:E000, which is 0x0F *
// 0x8000 + 0x6000 = 0x07E000.
TEST(TilesetCodeWalk, FindsTheFirstHighIndexedLoadWithTheLastPeasBank) {
    const WalkCase cases[] = {
        {"sample code", SampleTilesetLoadingCode(SnesAddress{0x8FE000}),
         TilesetTableLocation{0x07E000, 0x8F}},
        {"last PEA wins",
         {0xF4, 0x00, 0x81, 0xF4, 0x00, 0x8F, 0xBD, 0x00, 0xE0},
         TilesetTableLocation{0x07E000, 0x8F}},
        {"no PEA: bank 0", {0xBD, 0x00, 0xE0}, TilesetTableLocation{0x006000, 0x00}},
        {"LDA abs,Y", {0xB9, 0x00, 0xC0}, TilesetTableLocation{0x004000, 0x00}},
        {"LDX abs,Y", {0xF4, 0x00, 0x8E, 0xBE, 0x34, 0x92}, TilesetTableLocation{0x071234, 0x8E}},
        {"LDY abs,X", {0xBC, 0x00, 0x80}, TilesetTableLocation{0x000000, 0x00}},
        // B9 with operand $00BD is passed over one byte; its operand bytes are then read as code.
        {"low operand stepped over by one byte",
         {0xB9, 0xBD, 0x00, 0xE0},
         TilesetTableLocation{0x006000, 0x00}},
        // A2 skips its operand, so BD 00 E0 inside it is not a match.
        {"immediate load skips its operand",
         {0xA2, 0xBD, 0x00, 0xE0, 0xBD, 0x00, 0xC0},
         TilesetTableLocation{0x004000, 0x00}},
        // The PEA's value BD 90 is not read as LDA $F490,X.
        {"PEA skips its value",
         {0xF4, 0xBD, 0x90, 0xF4, 0x00, 0x8F, 0xBD, 0x00, 0xE0},
         TilesetTableLocation{0x07E000, 0x8F}},
        {"other opcodes advance one byte",
         {0xAE, 0xBB, 0x07, 0xEA, 0xA0, 0x00, 0x00, 0xBD, 0x00, 0xE0},
         TilesetTableLocation{0x006000, 0x00}},
        {"no match before the end of the image", {0xEA, 0xBD, 0x00, 0x70}, std::nullopt},
    };
    for (const WalkCase& c : cases) {
        SampleRom rom;
        rom.PutBytes(kSampleTilesetCodePc, c.code);
        // The word holds only the 16-bit address; the walk supplies bank $82 itself.
        rom.PutWord(kSampleTilesetCodePointerPc, 0xF800);
        EXPECT_EQ(LocateTilesetTable(ReaderOf(rom), 0), c.expected) << c.name;
    }
}

TEST(TilesetCodeWalk, StopsAtTheImageEnd) {
    SampleRomOptions options;
    options.size = 0x18000;
    SampleRom rom(options);
    // $82:FFFE is PC 0x17FFE, so the BD placed there has one operand byte left instead of two and
    // must not match.
    rom.PutWord(kSampleTilesetCodePointerPc, 0xFFFE); // the last two bytes of the image
    rom.PutBytes(0x17FFE, std::vector<uint8_t>{0xBD, 0x00});
    EXPECT_EQ(LocateTilesetTable(ReaderOf(rom), 0), std::nullopt);
    EXPECT_EQ(ReadTilesetTable(ReaderOf(rom), 0).LastTileset, -1);

    rom.PutBytes(0x17FFE, std::vector<uint8_t>{0xF4, 0x00}); // a PEA cut by the end
    EXPECT_EQ(LocateTilesetTable(ReaderOf(rom), 0), std::nullopt);

    // Bank $82 begins at PC 0x10000, just past an image of this size.
    options.size = 0x10000; // the start address itself lies outside
    EXPECT_EQ(LocateTilesetTable(ReaderOf(SampleRom(options)), 0), std::nullopt);
}

// From bank $80 up, the offset is (bank - $80) * 0x8000 plus the low 15 bits of the address:
// C08000 gives 0x40 * 0x8000 = 0x200000. Bank $7F is not treated as a mirror of $FF: 7F9000 gives
// 0x001000, as bank 0 would. Lower-case digits are accepted.
TEST(LoRomTextToPc, ConvertsBankAndAddress) {
    const struct {
        const char* text;
        int32_t pc;
    } cases[] = {
        {"8F8000", 0x078000}, {"8FE000", 0x07E000}, {"808000", 0x000000}, {"C08000", 0x200000},
        {"FFFFFF", 0x3FFFFF}, {"7F9000", 0x001000}, {"8fe6a2", 0x07E6A2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LoRomTextToPc(c.text), c.pc) << c.text;
}

} // namespace
