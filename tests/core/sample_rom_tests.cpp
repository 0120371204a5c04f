// The sample-ROM builder that every other test stands on.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/app_paths.h"
#include "core/byte_order.h"
#include "core/rom_access.h"
#include "platform/codec.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_cre.h"
#include "support/sample_rom_tilesets.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Ranges are half-open, so two that only touch do not overlap: for {0x10, 0x20} and {0x20, 0x30}
// the second test is 0x20 < 0x20, which is false.
bool Overlaps(PcRange a, PcRange b) {
    return a.start < b.end && b.start < a.end;
}

// Keeps VORNA_KO_HOME as the test found it.
class HomeVariableGuard {
  public:
    // Copies the text, because the pointer from getenv may stop being valid once a test calls
    // setenv or unsetenv.
    HomeVariableGuard() {
        if (const char* home = std::getenv(kAppHomeVariable)) saved_ = home;
    }
    ~HomeVariableGuard() {
        if (saved_)
            setenv(kAppHomeVariable, saved_->c_str(), 1);
        else
            unsetenv(kAppHomeVariable);
    }

  private:
    // Holds no value when the variable was not set at all, which the destructor must tell apart
    // from a variable set to an empty string.
    std::optional<std::string> saved_;
};

// ---------------------------------------------------------------- console addresses

struct MappingCase {
    // Decides the mapping: up to 0x400000 bytes the image is LoROM, and one byte more makes it
    // ExLoROM.
    int64_t imageSize;
    uint32_t address;
    int64_t pc;
};

class SampleRomMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(SampleRomMapping, ConsoleAddressReachesItsPcOffset) {
    const MappingCase c = GetParam();
    SampleRom rom({.size = c.imageSize});
    // In LoROM a bank holds 0x8000 bytes and bit 7 of the bank is ignored: 0x8F9234 is bank 0x0F,
    // and 0x0F * 0x8000 + 0x1234 = 0x079234. In ExLoROM the banks with bit 7 clear lie 0x400000
    // higher: 0x408000 gives 0x40 * 0x8000 + 0x400000 = 0x600000.
    EXPECT_EQ(rom.SnesToPc({c.address}), c.pc);
    rom.PutByte(SnesAddress{c.address}, 0xA5);
    EXPECT_EQ(rom.Image()[c.pc], 0xA5);
    EXPECT_EQ(rom.Byte(SnesAddress{c.address}), 0xA5);
    // The address the builder gives a PC offset maps back to it.
    EXPECT_EQ(rom.SnesToPc(rom.PcToSnes(c.pc)), c.pc);
    EXPECT_TRUE(rom.Errors().empty());
}

// 0x008000 moves from offset 0 to 0x400000 when the image grows from 0x400000 to 0x400001 bytes,
// while 0x808000 stays at 0. 0x8F1234 and 0x8F9234 share one offset because bit 15 of the address
// plays no part. Since several addresses can reach one offset, the way back is checked by offset,
// not by address.
INSTANTIATE_TEST_SUITE_P(
    LoRomAndExLoRom, SampleRomMapping,
    ::testing::Values(MappingCase{0x300000, 0x808000, 0x000000}, MappingCase{0x300000, 0x80FFFF, 0x007FFF},
                      MappingCase{0x300000, 0x818000, 0x008000}, MappingCase{0x300000, 0x008000, 0x000000},
                      MappingCase{0x300000, 0x8F1234, 0x079234}, MappingCase{0x300000, 0x8F9234, 0x079234},
                      MappingCase{0x300000, 0xDFFFFF, 0x2FFFFF}, MappingCase{0x400000, 0x008000, 0x000000},
                      MappingCase{0x400000, 0xFFFFFF, 0x3FFFFF}, MappingCase{0x400001, 0x008000, 0x400000},
                      MappingCase{0x400001, 0x808000, 0x000000}, MappingCase{0x800000, 0x408000, 0x600000},
                      MappingCase{0x800000, 0x7FFFFF, 0x7FFFFF}, MappingCase{0x800000, 0xBFFFFF, 0x1FFFFF}));

TEST(SampleRomPointers, LongPointerIsLowHighBank) {
    SampleRom lorom;
    // 0x078000 is the start of bank 0x0F. With bit 7 of the bank and bit 15 of the offset set, the
    // address becomes 0x8F8000, stored lowest byte first.
    lorom.PutPointer(0x2D0000, 0x078000);
    EXPECT_EQ(lorom.Bytes(0x2D0000, 3), (std::vector<uint8_t>{0x00, 0x80, 0x8F}));
    lorom.PutWord(SnesAddress{0x8F8002}, 0x1234);
    EXPECT_EQ(lorom.Bytes(0x078002, 2), (std::vector<uint8_t>{0x34, 0x12}));

    SampleRom exlorom({.size = 0x800000});
    // Offsets from 0x400000 up get a bank with bit 7 clear: 0x600123 - 0x400000 = 0x200123, which
    // is 0x0123 into bank 0x40, so the address is 0x408123.
    exlorom.PutPointer(0x2D0000, 0x600123);
    EXPECT_EQ(exlorom.Long(0x2D0000), 0x408123u);
    EXPECT_EQ(exlorom.SnesToPc({exlorom.Long(0x2D0000)}), 0x600123);
}

// ---------------------------------------------------------------- image and file

TEST(SampleRomFile, CopierHeaderMovesTheImageBy512Bytes) {
    for (bool header : {false, true}) {
        SCOPED_TRACE(header ? "with copier header" : "without copier header");
        SampleRom rom({.copierHeader = header, .pal = true, .flagByte = 0x51});
        rom.PutByte(SnesAddress{0x8F8000}, 0x5A);
        TempFolder dir;
        const fs::path path = dir / "sample.smc";
        ASSERT_TRUE(rom.WriteFile(path));
        const std::vector<uint8_t> file = ReadFile(path);
        const size_t base = header ? 512 : 0;
        ASSERT_EQ(file.size(), 0x300000 + base);
        EXPECT_EQ(file, rom.FileBytes());
        // RomBase counts from 1, so it is 1 without a copier header and 513 with one. The mask
        // below agrees, as 0x300200 & 0xFFF is 0x200; this works because the image length itself
        // is a multiple of 0x1000.
        EXPECT_EQ(rom.RomBase(), static_cast<int>(base) + 1);
        // The program works out the header base from the length alone.
        EXPECT_EQ((file.size() & 0xFFF) + 1, base + 1);
        EXPECT_EQ(file[base + 0x000000], 0x51);
        EXPECT_EQ(file[base + 0x007FD9], kRegionPal);
        EXPECT_EQ(file[base + 0x078000], 0x5A);
        EXPECT_EQ(std::string(file.begin() + base + 0x7FC0, file.begin() + base + 0x7FCD), "ZIVIR KESTRIX");
    }
}

TEST(SampleRomFile, VariantMarksSitAtTheirPlaces) {
    SampleRom plain;
    EXPECT_EQ(plain.Byte(kRegionBytePc), kRegionNtsc);
    EXPECT_NE(plain.Byte(kVariantBytePc), kVariantLayoutMark);
    EXPECT_NE(plain.Byte(kPaletteMarkPc), kVariantPaletteMark);
    // An offset that nothing was written to reads as 0xFF. The placement and block tests below
    // rely on that filler to recognise bytes left alone.
    EXPECT_EQ(plain.Byte(0x123456), 0xFF);

    SampleRom variant({.variantLayout = true, .variantPalettes = true});
    EXPECT_EQ(variant.Byte(0x007FBF), '?');
    EXPECT_EQ(variant.Byte(0x1C7FF7), 'i');
}

struct SizeCase {
    int64_t size;
    bool exLoRom;
    bool headerCopy; // the ExLoROM header copy at $407FC0 fits
};

class SampleRomSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(SampleRomSizes, ImageHasItsSizeMapAndValidChecksum) {
    const SizeCase c = GetParam();
    SampleRom rom({.size = c.size, .pal = true});
    rom.PutByte(0x2D0000, 0x12);
    rom.UpdateChecksum();
    EXPECT_EQ(rom.Size(), c.size);
    EXPECT_EQ(rom.IsExLoRom(), c.exLoRom);
    EXPECT_EQ(rom.FileBytes().size(), static_cast<size_t>(c.size));
    EXPECT_EQ(rom.Byte(0x7FD7), c.exLoRom ? 0x0D : 0x0C);
    // The two words are bitwise opposites, so their four bytes add up to 0xFF + 0xFF = 0x1FE
    // whatever the checksum is. That is what lets the sum cover its own fields without changing
    // when they are filled in.
    EXPECT_EQ(rom.Checksum() ^ rom.ChecksumComplement(), 0xFFFF);
    // The checksum covers its own fields: summing the finished image gives it back.
    EXPECT_EQ(SampleRom::MirroredByteSum(rom.Image()), rom.Checksum());
    // The copy takes 0x407FC0 to 0x407FFF. An image of 0x400001 bytes is already ExLoROM but ends
    // before that, so there is nothing to compare.
    if (c.headerCopy) {
        EXPECT_EQ(rom.Bytes(0x407FC0, 0x40), rom.Bytes(0x7FC0, 0x40));
        EXPECT_EQ(rom.Byte(0x407FD9), kRegionPal);
    }
    EXPECT_TRUE(rom.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(ExpansionSizes, SampleRomSizes,
                         ::testing::Values(SizeCase{0x300000, false, false}, SizeCase{0x380000, false, false},
                                           SizeCase{0x400000, false, false}, SizeCase{0x400001, true, false},
                                           SizeCase{0x800000, true, true}));

struct SumCase {
    int64_t size;
    std::vector<int64_t> ones; // offsets holding 1 in an image of zeros
    uint16_t sum;
};

TEST(SampleRomChecksum, IncompleteFourMegabyteUnitIsMirrored) {
    // With ones in an image of zeros, the sum shows how often each offset is counted: in the
    // 0x300000 case the byte at 0 adds 1 and the byte at 0x200000 adds 2, which makes 3.
    const SumCase cases[] = {
        {0x400000, {0x000000, 0x3FFFFF}, 2},           // one whole unit: the plain sum
        {0x300000, {0x000000, 0x200000}, 3},           // the last 1 MiB counts twice
        {0x380000, {0x000000, 0x300000, 0x37FFFF}, 5}, // banks 96-111 count twice
        {0x600000, {0x000000, 0x400000}, 3},           // the 2 MiB after the first unit count twice
        {0x400001, {0x400000}, 0},                     // a partial bank is left out
    };
    for (const SumCase& c : cases) {
        SCOPED_TRACE(c.size);
        std::vector<uint8_t> image(c.size, 0);
        for (int64_t at : c.ones)
            image[at] = 1;
        EXPECT_EQ(SampleRom::MirroredByteSum(image), c.sum);
    }
}

// ---------------------------------------------------------------- placements

TEST(SampleRomAllocator, AllocationsStayInTheirRegionAndNeverOverlap) {
    // One fixed range below starts exactly where the tileset region does, and the other lies 0x10
    // bytes into the level region, so both allocators have to step around something.
    SampleRom rom;
    // Fixed placements in the way of the allocators.
    std::vector<PcRange> taken = {{0x200010, 0x200030}, {0x1D0000, 0x1D0100}};
    for (PcRange r : taken)
        ASSERT_TRUE(rom.Place(r.start, std::vector<uint8_t>(r.end - r.start, 0x11), "fixed"));

    for (FreeRegion region : {FreeRegion::Tileset, FreeRegion::Level, FreeRegion::Other}) {
        const PcRange bounds = FreeRegionRange(region);
        for (int64_t size : {1, 7, 0x10, 0x333, 0x1000, 0x21}) {
            for (int64_t align : {1, 0x100}) {
                const int64_t pc = rom.Allocate(region, size, "block", align);
                // A failed allocation returns -1. The test stops there, since a range built from
                // it would make the checks below meaningless.
                ASSERT_GE(pc, 0);
                EXPECT_EQ(pc % align, 0);
                const PcRange got{pc, pc + size};
                EXPECT_GE(got.start, bounds.start);
                EXPECT_LE(got.end, bounds.end);
                for (PcRange other : taken)
                    EXPECT_FALSE(Overlaps(got, other)) << std::hex << pc;
                // The list is shared by all regions and grows with each block: the last of the 36
                // allocations is compared with the 2 fixed ranges and the 35 blocks before it.
                taken.push_back(got);
            }
        }
    }
    EXPECT_TRUE(rom.Errors().empty());
}

// A refused placement raises a non-fatal test failure. EXPECT_NONFATAL_FAILURE catches it and
// passes only when there is exactly one and its text contains the given words, so the EXPECT_FALSE
// inside has to hold as well.
TEST(SampleRomAllocator, OverlappingPlacementIsRefusedAndWritesNothing) {
    SampleRom rom;
    const int64_t pc = rom.PlaceInRegion(FreeRegion::Other, std::vector<uint8_t>(0x100, 0x22), "first");
    ASSERT_GE(pc, 0);
    const std::vector<uint8_t> two = {1, 2};
    // pc + 0xFF is the last byte of the first block, so the second of the two bytes would land in
    // free space at pc + 0x100. The next check shows that not even that part was written.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(rom.Place(pc + 0xFF, two, "second")), "overlaps first");
    EXPECT_EQ(rom.Byte(pc + 0x100), 0xFF);
    // The two bytes would go to 0x7FD8 and 0x7FD9. The second is the region byte, which must keep
    // its value.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(rom.Place(0x7FD8, two, "table")), "internal header");
    EXPECT_EQ(rom.Byte(0x7FD9), kRegionNtsc);
    // 0x2FFFFF is the last offset of the default 0x300000-byte image, so only the first of the two
    // bytes would fit.
    EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(rom.Place(0x2FFFFF, two, "tail")), "outside the image");
    // Touching ranges are fine.
    EXPECT_TRUE(rom.Place(pc + 0x100, two, "after"));
    EXPECT_EQ(rom.Errors().size(), 3u);
}

TEST(SampleRomAllocator, FullRegionIsAFailure) {
    SampleRom rom;
    const PcRange tilesets = FreeRegionRange(FreeRegion::Tileset);
    EXPECT_EQ(rom.Allocate(FreeRegion::Tileset, tilesets.end - tilesets.start, "everything"), tilesets.start);
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(rom.Allocate(FreeRegion::Tileset, 1, "one more"), -1), "no room");
}

// ---------------------------------------------------------------- compressed blocks

std::vector<uint8_t> LevelLikeData(size_t size, uint8_t seed) {
    std::vector<uint8_t> data(size);
    uint32_t x = seed * 2654435761u + 1;
    // Each group of 64 bytes is 40 equal bytes followed by 24 of noise: bytes 0 to 39 hold 0, 40
    // to 63 are noise, and 64 to 103 hold 1.
    for (size_t i = 0; i < size; ++i) {
        // Steps on every byte, also inside the runs, and wraps at 32 bits. The noise uses the top
        // byte because the low bits of such a generator repeat after a short cycle.
        x = x * 1103515245u + 12345u;
        // Runs of a few values with some noise, as tile data looks.
        data[i] = (i % 64 < 40) ? static_cast<uint8_t>(i / 64) : static_cast<uint8_t>(x >> 24);
    }
    return data;
}

TEST(SampleRomBlocks, PlacedBlocksDecompressToTheirInput) {
    SampleRom rom({.copierHeader = true});
    const std::vector<uint8_t> a = LevelLikeData(0x900, 1);
    const std::vector<uint8_t> b = LevelLikeData(0x123, 2);
    const std::vector<uint8_t> c = LevelLikeData(0x2000, 3);
    // The returned pointers are still read after later placements, so the builder has to keep the
    // earlier blocks where they are in memory.
    const PlacedBlock* first = rom.PlaceCompressed(BlockKind::Level, a, "level a");
    const PlacedBlock* second = rom.PlaceCompressed(BlockKind::Level, b, "level b", 0x400);
    const PlacedBlock* tiles = rom.PlaceCompressed(BlockKind::Tileset, c, "tiles");
    const PlacedBlock* fixed = rom.PlaceCompressedAt(0x0A6000, BlockKind::Other, b, "fixed");
    ASSERT_TRUE(first && second && tiles && fixed);
    EXPECT_EQ(second->pc, first->End()); // back to back
    EXPECT_EQ(second->space, 0x400);
    EXPECT_EQ(tiles->pc, FreeRegionRange(FreeRegion::Tileset).start);

    const std::vector<uint8_t> file = rom.FileBytes();
    const size_t base = rom.RomBase() - 1;
    for (const PlacedBlock* block : {first, second, tiles, fixed}) {
        SCOPED_TRACE(block->label);
        EXPECT_EQ(DecompressToVector(file, base + block->pc), block->data);
        std::vector<uint8_t> scratch(kCodecMaxSize);
        // r.end is the file position where reading stopped. Less the 512-byte header and the
        // block's own start, it gives the number of compressed bytes used, which must agree with
        // the size the builder recorded.
        const DecompressResult r = DecompressBlock(file, base + block->pc, scratch.data(), scratch.size());
        EXPECT_EQ(static_cast<int64_t>(r.end - base) - block->pc, block->compressedSize);
        EXPECT_LE(block->compressedSize, block->space);
    }
    // The unused rest of a block's space is free space.
    EXPECT_EQ(rom.Byte(second->End() - 1), 0xFF);
    EXPECT_TRUE(rom.Errors().empty());
}

TEST(SampleRomBlocks, EntriesListEveryBlockStartAndClosesEachSpace) {
    SampleRom rom;
    const std::vector<uint8_t> zeros(0x800, 0);
    rom.PlaceCompressed(BlockKind::Level, zeros, "room 1", 0x100);
    rom.PlaceCompressed(BlockKind::Level, zeros, "room 2", 0x80);
    // Placed by address in the middle of the allocated ones: room 3 still continues at 0x200180,
    // and the list is sorted by address, not by order of calls.
    rom.PlaceCompressedAt(0x2A0000, BlockKind::Level, zeros, "room far away", 0x40);
    rom.PlaceCompressed(BlockKind::Level, zeros, "room 3", 0x200);
    rom.PlaceCompressed(BlockKind::Tileset, zeros, "tile table", 0x30);
    rom.PlaceCompressed(BlockKind::Other, zeros, "scene", 0x30);
    ASSERT_TRUE(rom.Errors().empty());

    // The spaces give the starts: 0x200000 + 0x100 = 0x200100, + 0x80 = 0x200180, + 0x200 =
    // 0x200380. That last value closes the run, as 0x2A0040 closes the lone block; an end that is
    // also the next start is listed once.
    const std::string level = "200000\r\n200100\r\n200180\r\n200380\r\n2A0000\r\n2A0040\r\n";
    EXPECT_EQ(rom.EntriesText(BlockKind::Level), level);
    EXPECT_EQ(rom.EntriesText(BlockKind::Tileset), "1D0000\r\n1D0030\r\n");

    rom.Files().AddLine("Data/mdb.txt", "79804");
    TempFolder dir;
    ASSERT_TRUE(rom.WriteFilesTree(dir.Path()));
    EXPECT_EQ(ReadFileString(dir / "Data/level_entries.txt"), level);
    EXPECT_EQ(ReadFileString(dir / "Data/tileset_entries.txt"), "1D0000\r\n1D0030\r\n");
    EXPECT_EQ(ReadFileString(dir / "Data/mdb.txt"), "79804\r\n");
    for (const char* folder : FilesTreeFolders())
        EXPECT_TRUE(fs::is_directory(dir / folder)) << folder;

    // A table set by hand wins over the generated one.
    rom.Files().Set(kLevelEntriesTable, "'hand made\r\n");
    EXPECT_EQ(*rom.FilesTree().Find(kLevelEntriesTable), "'hand made\r\n");
}

// ---------------------------------------------------------------- the default image

// Every block an editor rewrites has room to grow after it, except the one tight room's level
// block, which is there for trying the refusal.
TEST(SampleRomDefault, EveryLevelAndTilesetBlockHasFreeSpaceButTheTightRoom) {
    const SampleRom rom = BuildDefaultSampleRom();
    ASSERT_TRUE(rom.Errors().empty());
    std::vector<std::string> tight;
    for (BlockKind kind : {BlockKind::Level, BlockKind::Tileset})
        for (const PlacedBlock& block : rom.BlocksOfKind(kind)) {
            // Blocks with at least 0x100 spare bytes are fine. Any other must have none at all, so
            // one with, say, 0x20 bytes to spare fails the next check.
            if (block.space - block.compressedSize >= 0x100) continue;
            EXPECT_EQ(block.space, block.compressedSize) << block.label;
            tight.push_back(block.label);
        }
    // mdb.txt names exactly one room "Tight", and its block is the only one without free space.
    const std::string* mdb = rom.Files().Find("Data/mdb.txt");
    ASSERT_NE(mdb, nullptr);
    std::vector<std::string> tightKeys;
    // Walks the CRLF lines. If the last line has no line end, find returns npos, substr takes the
    // rest, and at is set to the size, which ends the loop.
    for (size_t at = 0; at < mdb->size();) {
        const size_t end = mdb->find("\r\n", at);
        const std::string line = mdb->substr(at, end - at);
        if (line.find("Tight") != std::string::npos) tightKeys.push_back(line.substr(0, 5));
        at = end == std::string::npos ? mdb->size() : end + 2;
    }
    ASSERT_EQ(tightKeys.size(), 1u);
    EXPECT_EQ(tight, std::vector<std::string>{"room " + tightKeys[0] + " level 0"});
}

// A picked tile can be told from every other one by its pixels.
TEST(SampleRomDefault, EverySheetTileOfEveryTilesetDiffersFromTheOthers) {
    // Cuts the tiles from first up to, but not including, last out of the sheet and puts each in a
    // set; insert reports false for pixels already there. The mask is applied beforehand, so tiles
    // that differ only in masked-off bits count as equal.
    const auto expectDistinct = [](const std::vector<uint8_t>& sheet, size_t tileBytes, int first, int last,
                                   const std::string& what, uint8_t mask = 0xFF) {
        std::set<std::vector<uint8_t>> seen;
        for (int tile = first; tile < last; ++tile) {
            std::vector<uint8_t> pixels(sheet.begin() + static_cast<ptrdiff_t>(tile * tileBytes),
                                        sheet.begin() + static_cast<ptrdiff_t>((tile + 1) * tileBytes));
            for (uint8_t& p : pixels)
                p &= mask;
            EXPECT_TRUE(seen.insert(pixels).second) << what << ": tile " << tile << " repeats an earlier one";
        }
    };
    for (int t = 0; t < kSampleTilesetCount; ++t) {
        const std::vector<uint8_t> graphics = SampleTilesetGraphics(t);
        if (t == kSampleMode7Tileset) {
            // The odd bytes are the 256 tiles' pixels; bit 7 is not part of the colour.
            std::vector<uint8_t> pixels;
            for (size_t i = 1; i < graphics.size(); i += 2)
                pixels.push_back(graphics[i]);
            expectDistinct(pixels, 64, 0, 256, "Mode 7 tileset", 0x7F);
            continue;
        }
        const int tiles = static_cast<int>(graphics.size() / 32);
        // Tile 0 (and tile 512 of the wide tileset) is blank.
        expectDistinct(graphics, 32, 1, std::min(tiles, 512), "tileset " + std::to_string(t));
        // With 513 tiles or fewer nothing follows the blank tile 512, so there is no second range
        // to compare.
        if (tiles > 513) expectDistinct(graphics, 32, 513, tiles, "tileset " + std::to_string(t));
    }
    // The last 32 CRE tiles are the quarters of the picture blocks, which repeat where a picture does.
    expectDistinct(SampleCreGraphics(), 32, 1, kSampleCreTiles - 32, "CRE sheet");
}

// ---------------------------------------------------------------- folders and the tool

TEST(TempAppFolderTest, SetsTheProgramFolderAndRestoresIt) {
    // Declared before the temporary folders, so it is destroyed after them and has the last word
    // on the variable.
    HomeVariableGuard guard;
    setenv(kAppHomeVariable, "/previous/home", 1);
    fs::path root;
    {
        SampleRom rom;
        rom.Files().AddLine("Data/mdb.txt", "79804");
        TempAppFolder app(rom);
        root = app.Path();
        EXPECT_EQ(std::string(std::getenv(kAppHomeVariable)), root.string());
        EXPECT_EQ(AppFolder(), root);
        // Asked for in another letter case, yet the result must be the file's real path, also
        // where file names are case-sensitive.
        EXPECT_EQ(FilesPath("data/MDB.txt"), app.FilePath("Data/mdb.txt"));
        for (const char* folder : FilesTreeFolders())
            EXPECT_TRUE(fs::is_directory(app.FilePath(folder))) << folder;
        EXPECT_EQ(ReadFileString(app.FilePath("Data/mdb.txt")), "79804\r\n");
        EXPECT_TRUE(fs::exists(app.FilePath("Data/level_entries.txt")));
        const fs::path romPath = app.WriteRom(rom);
        EXPECT_EQ(ReadFile(romPath), rom.FileBytes());
        {
            // The inner folder must hand the variable back to the outer one, not to the value from
            // before both.
            TempAppFolder inner;
            EXPECT_EQ(std::string(std::getenv(kAppHomeVariable)), inner.Path().string());
        }
        EXPECT_EQ(std::string(std::getenv(kAppHomeVariable)), root.string());
    }
    EXPECT_EQ(std::string(std::getenv(kAppHomeVariable)), "/previous/home");
    EXPECT_FALSE(fs::exists(root));

    unsetenv(kAppHomeVariable);
    { TempAppFolder app; }
    EXPECT_EQ(std::getenv(kAppHomeVariable), nullptr);
}

TEST(MakeSampleRomTool, WritesAReadableImageAndItsFilesTree) {
    TempFolder dir;
    const fs::path out = dir / "sample.sfc";
    ASSERT_EQ(RunMakeSampleRom({out.string(), "--files", dir.Path().string()}), 0);
    const std::vector<uint8_t> file = ReadFile(out);
    ASSERT_EQ(file.size(), static_cast<size_t>(kSampleRomDefaultSize));
    EXPECT_EQ(file[kRegionBytePc], kRegionNtsc);
    EXPECT_EQ(WordAt(file, kChecksumPc), SampleRom::MirroredByteSum(file));
    EXPECT_EQ(WordAt(file, kChecksumPc) ^ WordAt(file, kChecksumComplementPc), 0xFFFF);
    // Holds only if two separate builds give identical bytes, so nothing in the default image may
    // depend on the time or on unseeded random numbers.
    EXPECT_EQ(file, BuildDefaultSampleRom().FileBytes());

    RomProfile profile;
    profile.RomPath = out.string();
    std::string error;
    const std::optional<RomReader> reader = RomReader::Open(profile, &error);
    ASSERT_TRUE(reader) << error;
    EXPECT_EQ(reader->ImageSize(), static_cast<size_t>(kSampleRomDefaultSize));
    EXPECT_FALSE(reader->IsExLoRom());
    EXPECT_EQ(reader->Byte(kRegionBytePc), kRegionNtsc);
    EXPECT_TRUE(fs::is_regular_file(dir / "Files/Data/level_entries.txt"));
    EXPECT_TRUE(fs::is_regular_file(dir / "Files/Data/tileset_entries.txt"));
}

TEST(MakeSampleRomTool, BadArgumentsAndUnwritablePathsFail) {
    TempFolder dir;
    // Result 2 means bad arguments and 1 a failed write. Missing in these three calls, in order:
    // everything, the folder after --files, and the image path.
    EXPECT_EQ(RunMakeSampleRom({}), 2);
    EXPECT_EQ(RunMakeSampleRom({(dir / "a.sfc").string(), "--files"}), 2);
    EXPECT_EQ(RunMakeSampleRom({"--files", dir.Path().string()}), 2);
    EXPECT_EQ(RunMakeSampleRom({(dir / "missing/folder/a.sfc").string()}), 1);
}

} // namespace
