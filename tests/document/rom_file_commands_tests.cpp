// The ROM file commands as model functions: the copier header put in place and taken away
// through the whole-file replacement, the mirrored checksum against a reference worked out
// here bank by bank, and File Compare's report.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "document/rom_file_commands.h"
#include "support/failing_rom_writes.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kMiB = 0x100000;
constexpr int64_t kBank = 0x8000;

// The standard fixes the sequence of std::mt19937 for a given seed, so the same count and seed
// give the same bytes on every run and platform.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

// RomBase counts from one: 1 is an image at the start of the file, 513 an image behind a 512-byte
// copier header.
RomProfile Profile(const fs::path& path, int romBase) {
    RomProfile profile;
    profile.RomPath = path.string();
    profile.RomBase = romBase;
    return profile;
}

// Joins two bytes with the low one first: 34 12 gives 0x1234. The shift binds tighter than the or,
// and at + 1 must lie inside the vector.
uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// --- copier header

TEST(CopierHeaderTest, RemoveThenAddKeepsTheImageAndMovesTheBase) {
    TempFolder folder;
    const fs::path path = folder / "Game.sfc";
    const std::vector<uint8_t> image = RandomBytes(3 * kMiB, 1);
    // The header to be removed is all 0x00 and the one added later is expected as all 0xFF, so old
    // header bytes put back would be noticed.
    std::vector<uint8_t> headed(512, 0x00);
    headed.insert(headed.end(), image.begin(), image.end());
    WriteFileBytes(path, headed);
    RomProfile profile = Profile(path, 513);

    EXPECT_EQ(RemoveCopierHeader(profile),
              "Removed Header from " + ShortenText(path.string(), kShortenLongPath));
    EXPECT_EQ(profile.RomBase, 1);
    EXPECT_EQ(ReadFile(path), image);
    // The first call has set the base to 1 in the same profile, and the second goes by that: it
    // reports that there is no header and leaves the file alone.
    EXPECT_EQ(RemoveCopierHeader(profile), "No Header removed - ROM doesn't have a header");
    EXPECT_EQ(ReadFile(path), image);

    EXPECT_EQ(AddCopierHeader(profile), "Added Header to " + ShortenText(path.string(), kShortenLongPath));
    EXPECT_EQ(profile.RomBase, 513);
    std::vector<uint8_t> expected(512, 0xFF);
    expected.insert(expected.end(), image.begin(), image.end());
    EXPECT_EQ(ReadFile(path), expected);
    EXPECT_EQ(AddCopierHeader(profile), "No Header added - ROM already has a header");
    EXPECT_EQ(ReadFile(path), expected);
}

TEST(CopierHeaderTest, AFailedWriteKeepsTheFileAndTheBase) {
    TempFolder folder;
    const fs::path path = folder / "Game.sfc";
    std::vector<uint8_t> headed = RandomBytes(512 + 4 * kBank, 2);
    WriteFileBytes(path, headed);
    RomProfile profile = Profile(path, 513);
    // Has to be a named object, since it must live to the end of the test: both the removal and
    // the adding below are meant to fail while it exists.
    const FailingRomWrites fullDisk(1000);

    const std::string removed = RemoveCopierHeader(profile);
    EXPECT_TRUE(removed.starts_with("No Header removed - ")) << removed;
    EXPECT_EQ(profile.RomBase, 513);
    EXPECT_EQ(ReadFile(path), headed);

    // Set by hand, because the failed removal left the base at 513. With that value
    // AddCopierHeader would answer that a header is already there and no write would be tried.
    profile.RomBase = 1; // the same file taken as headerless
    const std::string added = AddCopierHeader(profile);
    EXPECT_TRUE(added.starts_with("No Header added - ")) << added;
    EXPECT_EQ(profile.RomBase, 1);
    EXPECT_EQ(ReadFile(path), headed);
    // Nothing is left beside the ROM.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(CopierHeaderTest, AMissingFileIsReportedAndChangesNothing) {
    TempFolder folder;
    // The file is never created, so the command fails on a profile that claims a header, and the
    // base must stay as it was.
    RomProfile profile = Profile(folder / "Gone.sfc", 513);
    EXPECT_TRUE(RemoveCopierHeader(profile).starts_with("No Header removed - "));
    EXPECT_EQ(profile.RomBase, 513);
}

// --- checksum

// How often bank b of an image of `banks` banks enters the sum, from the table of sizes (and
// 2.25 MiB: banks 0-63 once, 64-71 eight times).
int64_t ReferenceCount(int banks, int b) {
    // In each row the counts add up to a multiple of 128 banks. For 72 banks that is 64 * 1 + 8 *
    // 8 = 128, for 192 banks 128 * 1 + 64 * 2 = 256.
    switch (banks) {
    case 32:
        return 4; // 1 MiB
    case 64:
        return 2; // 2 MiB
    case 72:
        return b < 64 ? 1 : 8; // 2.25 MiB
    case 80:
        return b < 64 ? 1 : 4; // 2.5 MiB
    case 96:
        return b < 64 ? 1 : 2; // 3 MiB
    case 112:
        return b < 96 ? 1 : 2; // 3.5 MiB
    case 128:
        return 1; // 4 MiB
    case 192:
        return b < 128 ? 1 : 2; // 6 MiB
    case 256:
        return 1; // 8 MiB
    default:
        // A size without a row fails the test by itself. ADD_FAILURE does not leave the function,
        // so a value still has to be returned.
        ADD_FAILURE() << banks;
        return 0;
    }
}

uint16_t ReferenceChecksum(const std::vector<uint8_t>& image) {
    // The division drops a last bank that is not whole.
    const int banks = static_cast<int>(image.size() / kBank);
    uint64_t sum = 0;
    for (int b = 0; b < banks; ++b) {
        uint64_t bankSum = 0;
        for (int64_t i = 0; i < kBank; ++i)
            bankSum += image[static_cast<size_t>(b * kBank + i)];
        sum += bankSum * static_cast<uint64_t>(ReferenceCount(banks, b));
    }
    // Cutting the total to 16 bits once at the end gives the same value as cutting it after each
    // addition; the 64-bit sum is far from overflowing at these sizes.
    return static_cast<uint16_t>(sum);
}

struct ChecksumCase {
    int64_t imageSize;
    bool copierHeader;
};

class ResetChecksumTest : public ::testing::TestWithParam<ChecksumCase> {};

TEST_P(ResetChecksumTest, MatchesTheMirroredSumAndWritesOnlyTheFields) {
    const ChecksumCase c = GetParam();
    TempFolder folder;
    const fs::path path = folder / "Game.sfc";
    // The size serves as the seed too, so the two 3 MiB cases share one image and differ just in
    // the copier header.
    const std::vector<uint8_t> image =
        RandomBytes(static_cast<size_t>(c.imageSize), static_cast<uint32_t>(c.imageSize));
    const size_t header = c.copierHeader ? 512 : 0;
    // The header gets a filler of its own: counted into the sum it would change the result, and
    // overwritten it would differ in the final comparison.
    std::vector<uint8_t> file(header, 0x5A);
    file.insert(file.end(), image.begin(), image.end());
    WriteFileBytes(path, file);
    const RomProfile profile = Profile(path, c.copierHeader ? 513 : 1);

    const uint16_t expected = ReferenceChecksum(image); // the four bytes counted as they stand
    const uint16_t old = WordAt(image, 0x7FDE);
    EXPECT_EQ(ResetChecksum(profile),
              "Reset CheckSum from $" + HexPad(old, 4) + " to $" + HexPad(expected, 4));

    // Starts as a copy of the whole file, header included, and gets just the expected fields.
    // Comparing everything then shows that no other byte was touched.
    std::vector<uint8_t> want = file;
    // Takes an address in the image and adds the header length: 0x7FDC lies at 0x81DC of a file
    // with a 512-byte header. The low byte is stored first.
    auto put = [&](size_t pc, uint16_t value) {
        want[header + pc] = static_cast<uint8_t>(value);
        want[header + pc + 1] = static_cast<uint8_t>(value >> 8);
    };
    // The complement is the checksum with all bits flipped, so for 0x1234 it is 0xEDCB. It stands
    // directly before the checksum.
    put(0x7FDC, expected ^ 0xFFFF);
    put(0x7FDE, expected);
    // Images above 4 MiB carry the four bytes a second time, 0x400000 further on. The 6 and 8 MiB
    // cases come through here, while the 4 MiB case must stay without the second copy.
    if (c.imageSize > 4 * kMiB) {
        put(0x407FDC, expected ^ 0xFFFF);
        put(0x407FDE, expected);
    }
    EXPECT_EQ(ReadFile(path), want);
}

// Each size has a row in ReferenceCount; a new size needs one there as well, or the test fails at
// its default branch.
INSTANTIATE_TEST_SUITE_P(Sizes, ResetChecksumTest,
                         ::testing::Values(ChecksumCase{1 * kMiB, false}, ChecksumCase{2 * kMiB, true},
                                           ChecksumCase{2 * kMiB + kMiB / 4, false},
                                           ChecksumCase{2 * kMiB + kMiB / 2, true},
                                           ChecksumCase{3 * kMiB, false}, ChecksumCase{3 * kMiB, true},
                                           ChecksumCase{3 * kMiB + kMiB / 2, false},
                                           ChecksumCase{4 * kMiB, true}, ChecksumCase{6 * kMiB, false},
                                           ChecksumCase{6 * kMiB, true}, ChecksumCase{8 * kMiB, true}));

TEST(ResetChecksumRuleTest, TheCountsOfTheRule) {
    // 2.25 MiB worked out by hand: banks 0-63 once, 64-71 eight times.
    const std::vector<int64_t> counts = ChecksumBankCounts(72);
    for (int b = 0; b < 72; ++b)
        EXPECT_EQ(counts[static_cast<size_t>(b)], b < 64 ? 1 : 8) << b;
    // Any size sums to whole units of 128 banks.
    for (int banks = 1; banks <= 300; ++banks) {
        int64_t total = 0;
        for (const int64_t count : ChecksumBankCounts(banks))
            total += count;
        // Rounds up to the next multiple of 128: 72 banks give 128, 129 give 256 and 300 give 384.
        EXPECT_EQ(total, (banks + 127) / 128 * 128) << banks;
    }
}

TEST(ResetChecksumRuleTest, ASecondRunReportsTheSameValueTwice) {
    TempFolder folder;
    const fs::path path = folder / "Game.sfc";
    // A complement that matches its checksum: the four bytes always sum to $1FE.
    std::vector<uint8_t> image = RandomBytes(1 * kMiB, 7);
    // FF FF 00 00 adds up to 0x1FE, and so does whatever pair the first run writes, since a byte
    // and its complement make 255. The first run therefore leaves the sum as it was, and the
    // second must find the same value. With random bytes here the two runs could differ.
    image[0x7FDC] = image[0x7FDD] = 0xFF;
    image[0x7FDE] = image[0x7FDF] = 0x00;
    WriteFileBytes(path, image);
    const RomProfile profile = Profile(path, 1);
    ResetChecksum(profile);
    const uint16_t value = WordAt(ReadFile(path), 0x7FDE);
    EXPECT_EQ(ResetChecksum(profile),
              "Reset CheckSum from $" + HexPad(value, 4) + " to $" + HexPad(value, 4));
}

TEST(ResetChecksumRuleTest, APartialLastBankIsLeftOut) {
    TempFolder folder;
    const fs::path path = folder / "Game.sfc";
    std::vector<uint8_t> image = RandomBytes(1 * kMiB, 8);
    // Worked out before the image grows, so it covers the 32 whole banks alone. The 0x1234 bytes
    // added below must change neither the sum nor how often each bank counts.
    const uint16_t whole = ReferenceChecksum(image);
    image.resize(image.size() + 0x1234, 0x77);
    WriteFileBytes(path, image);
    ResetChecksum(Profile(path, 1));
    EXPECT_EQ(WordAt(ReadFile(path), 0x7FDE), whole);
}

TEST(ResetChecksumRuleTest, BelowOneBankNothingIsWritten) {
    TempFolder folder;
    const fs::path path = folder / "Game.sfc";
    // One byte short of a bank. The checksum fields at 0x7FDC to 0x7FDF would still fit into these
    // 0x7FFF bytes, so the refusal rests on the size and not on the reach of the fields.
    const std::vector<uint8_t> small = RandomBytes(kBank - 1, 9);
    WriteFileBytes(path, small);
    EXPECT_EQ(ResetChecksum(Profile(path, 1)),
              "CheckSum not reset - the ROM image is smaller than one bank ($8000 bytes)");
    EXPECT_EQ(ReadFile(path), small);
}

// --- file compare

struct CompareFiles {
    // Must stay the first member: members are initialised in the order of their declaration and
    // the paths below are built from the folder. The files are not created here, each test writes
    // those it needs.
    TempFolder folder;
    fs::path rom = folder / "Game.sfc";
    fs::path other = folder / "Other.sfc";
    fs::path report = folder / "Game_Changes.txt";
};

TEST(FileCompareTest, ASmallFixtureByteForByte) {
    CompareFiles f;
    WriteFileBytes(f.rom, {0x00, 0x11, 0x22, 0x33, 0xAB});
    // Differs at offset 1 and is two bytes longer than the ROM. The report gives the ROM's byte
    // first, and dashes for the file that has already ended.
    WriteFileBytes(f.other, {0x00, 0x12, 0x22, 0x33, 0xAB, 0x0F, 0xF0});
    std::vector<int64_t> steps;
    const CompareResult result = CompareRomFiles(f.rom.string(), f.other.string(), f.report.string(),
                                                 {[&](int64_t percent) { steps.push_back(percent); }});
    EXPECT_TRUE(result.compared);
    EXPECT_EQ(result.logLine, "ROM Compared with " + ShortenText(f.other.string(), kShortenLongPath));
    EXPECT_EQ(ReadFileString(f.report), "Offset : #1 #2\r\n"
                                        "$000001: 11 12\r\n"
                                        "$000005: -- 0F\r\n"
                                        "$000006: -- F0\r\n");
    EXPECT_TRUE(steps.empty()); // 7 bytes: step 0, no percentage
}

TEST(FileCompareTest, AShorterOtherFileAndTheProgressSteps) {
    CompareFiles f;
    std::vector<uint8_t> rom(1000, 0x42);
    WriteFileBytes(f.rom, rom);
    // The first 990 bytes are equal, so the report holds just the ten offsets that the shorter
    // file lacks, this time with the dashes in the second column.
    WriteFileBytes(f.other, std::vector<uint8_t>(990, 0x42));
    std::vector<int64_t> steps;
    (void)CompareRomFiles(f.rom.string(), f.other.string(), f.report.string(),
                          {[&](int64_t percent) { steps.push_back(percent); }});
    std::string expected = "Offset : #1 #2\r\n";
    for (int i = 990; i < 1000; ++i)
        expected += "$" + HexPad(i, 6) + ": 42 --\r\n";
    EXPECT_EQ(ReadFileString(f.report), expected);
    // step (1000 - 1) / 100 = 9: offsets 0, 9, ..., 999.
    ASSERT_EQ(steps.size(), 112u);
    EXPECT_EQ(steps.front(), 0);
    EXPECT_EQ(steps.back(), 111);
}

TEST(FileCompareTest, TheRomItselfThroughAnotherPathWritesNoReport) {
    CompareFiles f;
    WriteFileBytes(f.rom, {1, 2, 3});
    fs::create_directory(f.folder / "sub");
    // Joining paths does not resolve the "..", so this text differs from f.rom though both lead to
    // the same file. The folder sub has to exist, as a POSIX system will not walk through a
    // missing one.
    const fs::path roundabout = f.folder / "sub" / ".." / "Game.sfc";
    const CompareResult result = CompareRomFiles(f.rom.string(), roundabout.string(), f.report.string());
    // No comparison and an empty log line: this case is left silently, unlike a failure, which is
    // logged.
    EXPECT_FALSE(result.compared);
    EXPECT_TRUE(result.logLine.empty());
    EXPECT_FALSE(fs::exists(f.report));
}

TEST(FileCompareTest, AReportThatCannotBeWrittenIsLoggedAsAFailure) {
    CompareFiles f;
    WriteFileBytes(f.rom, {1, 2, 3});
    // The last byte differs, so there is a line to report and the failure comes from the report's
    // place, not from the input.
    WriteFileBytes(f.other, {1, 2, 4});
    fs::create_directory(f.report); // a folder where the report should go
    const CompareResult result = CompareRomFiles(f.rom.string(), f.other.string(), f.report.string());
    EXPECT_FALSE(result.compared);
    EXPECT_TRUE(result.logLine.starts_with("ROM not compared with ")) << result.logLine;
}

TEST(FileCompareTest, AnOpenThreeMiBRomAgainstAFourMiBFile) {
    CompareFiles f;
    const std::vector<uint8_t> rom = RandomBytes(3 * kMiB, 11);
    std::vector<uint8_t> other = RandomBytes(4 * kMiB, 12);
    // The first 3 MiB become a copy of the ROM and the last MiB stays random. Differences inside
    // the ROM's length are then just those made below.
    std::copy(rom.begin(), rom.end(), other.begin());
    // In rising order, because the expected head is built by walking this list and the report goes
    // by offset. The last entry is the ROM's final byte, right before the part where dashes begin.
    const std::vector<int64_t> changed = {0, 0x7FDE, 0x123456, 0x2FFFFF};
    // An exclusive or with a value other than zero changes the byte whatever it was, so each of
    // the four offsets is sure to give a line.
    for (const int64_t at : changed)
        other[static_cast<size_t>(at)] ^= 0x5A;
    WriteFileBytes(f.rom, rom);
    WriteFileBytes(f.other, other);
    ASSERT_TRUE(CompareRomFiles(f.rom.string(), f.other.string(), f.report.string()).compared);

    const std::string report = ReadFileString(f.report);
    std::string head = "Offset : #1 #2\r\n";
    for (const int64_t at : changed) {
        const auto a = rom[static_cast<size_t>(at)], b = other[static_cast<size_t>(at)];
        head += "$" + HexPad(at, 6) + ": " + HexPad(a, 2) + " " + HexPad(b, 2) + "\r\n";
    }
    ASSERT_TRUE(report.starts_with(head));
    constexpr size_t kLineLength = 16; // "$OOOOOO: -- BB" CR LF
    // The exact size rules out further lines: four in the head and one for each of the 0x100000
    // bytes past the ROM's end. It also makes the position of each later line computable.
    ASSERT_EQ(report.size(), head.size() + kMiB * kLineLength);
    // Takes samples instead of comparing a million lines. The odd stride gives 65 offsets with
    // changing low digits, the last being 0x3FFFC0, so the final line is checked by itself after
    // the loop.
    for (int64_t i = 0x300000; i < 0x400000; i += 0x3FFF) {
        const size_t at = head.size() + static_cast<size_t>(i - 0x300000) * kLineLength;
        EXPECT_EQ(report.substr(at, kLineLength),
                  "$" + HexPad(i, 6) + ": -- " + HexPad(other[static_cast<size_t>(i)], 2) + "\r\n");
    }
    EXPECT_EQ(report.substr(report.size() - kLineLength), "$3FFFFF: -- " + HexPad(other.back(), 2) + "\r\n");
}

} // namespace
