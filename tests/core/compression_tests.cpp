// The compression wrappers over a session on a sample image.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/compression.h"
#include "platform/codec.h"
#include "support/file_blocks.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Each 48-byte group is 30 copies of its group number followed by 18 changing bytes, so a
// compressor meets both runs and data that does not repeat. The casts wrap at 256: byte 48 is 1,
// while byte 30 is 30 * 37 + 11 = 1121, stored as 97.
std::vector<uint8_t> TileLikeData(size_t size) {
    std::vector<uint8_t> data(size);
    for (size_t i = 0; i < size; ++i)
        data[i] = (i % 48 < 30) ? static_cast<uint8_t>(i / 48) : static_cast<uint8_t>(i * 37 + 11);
    return data;
}

// Two blocks placed back to back in a sample image written to disk.
class CompressionTest : public ::testing::TestWithParam<bool> {
  protected:
    // Both blocks must be placed before WriteFile, because the sessions read the file on disk and
    // not rom_. The failure check is EXPECT_TRUE since the ASSERT macros return from the function,
    // which a constructor does not allow.
    CompressionTest() : rom_({.size = 0x300000, .copierHeader = GetParam()}) {
        first_ = rom_.PlaceCompressed(BlockKind::Level, TileLikeData(0x1800), "first");
        second_ = rom_.PlaceCompressed(BlockKind::Level, TileLikeData(0x321), "second");
        path_ = dir_ / "rom.smc";
        EXPECT_TRUE(rom_.WriteFile(path_));
        profile_.RomPath = path_.string();
        profile_.RomBase = rom_.RomBase();
    }
    // A block's pc counts from the start of the ROM data, so RomBase is added to get the position
    // in the file. This lets the same tests run with and without a copier header.
    int64_t FilePosition(const PlacedBlock* block) const { return profile_.RomBase + block->pc; }

    TempFolder dir_;
    SampleRom rom_;
    // Pointers handed out by rom_, which the fixture never frees. They can still be null if
    // placing failed, so each test asserts the ones it uses before reading through them.
    const PlacedBlock* first_ = nullptr;
    const PlacedBlock* second_ = nullptr;
    fs::path path_;
    RomProfile profile_;
};

TEST_P(CompressionTest, DecompressAtGivesTheBlockAndItsSize) {
    ASSERT_TRUE(first_ && second_);
    const CompressionSession session(profile_);
    ASSERT_TRUE(session.IsOpen()) << session.Error();
    CompressionSizes sizes;
    // Several calls inside one session read the same file.
    for (const PlacedBlock* block : {first_, second_, first_}) {
        SCOPED_TRACE(block->label);
        // The three old bytes must be replaced, not appended to, and -1 is a size no successful
        // call can leave behind.
        std::vector<uint8_t> data = {1, 2, 3};
        int32_t size = -1;
        // EXPECT_EQ takes its operands by reference, so size is compared after DecompressAt has
        // written it, not with its earlier -1.
        EXPECT_EQ(DecompressAt(session, FilePosition(block), data, size, sizes), size);
        EXPECT_EQ(size, static_cast<int32_t>(block->data.size()));
        EXPECT_EQ(data, block->data);
        EXPECT_EQ(sizes.LastDecompressedSize, size);
        EXPECT_EQ(GetDecompressedSize(session, FilePosition(block)), size);
    }
}

TEST_P(CompressionTest, GetCompressedSizeIsTheBytesTheBlockOccupies) {
    ASSERT_TRUE(first_ && second_);
    const CompressionSession session(profile_);
    for (const PlacedBlock* block : {first_, second_}) {
        SCOPED_TRACE(block->label);
        // A new record for each block, so the size checked below cannot be left over from the
        // block before.
        CompressionSizes sizes;
        EXPECT_EQ(GetCompressedSize(session, FilePosition(block), sizes), block->compressedSize);
        EXPECT_EQ(sizes.LastDecompressedSize, static_cast<int32_t>(block->data.size()));
    }
}

// GetDecompressedSize is given no CompressionSizes, unlike the other two wrappers, so a caller can
// ask for a size without losing the values recorded by an earlier call.
TEST_P(CompressionTest, GetDecompressedSizeLeavesTheLastSizes) {
    ASSERT_TRUE(first_);
    const CompressionSession session(profile_);
    CompressionSizes sizes{.LastDecompressedSize = 77, .LastCompressedSize = 5};
    EXPECT_EQ(GetDecompressedSize(session, FilePosition(first_)), 0x1800);
    EXPECT_EQ(sizes.LastDecompressedSize, 77);
    EXPECT_EQ(sizes.LastCompressedSize, 5);
}

TEST_P(CompressionTest, FailedDecompressionLeavesTheCallersArray) {
    ASSERT_TRUE(first_);
    const CompressionSession session(profile_);
    // Position 0 already counts as before the file, so positions run from 1 and the last byte sits
    // at fileLength. That makes fileLength + 1 the first position past the end.
    const int64_t fileLength = static_cast<int64_t>(rom_.FileBytes().size());
    // Positions where no block can be read: before the file, past it, and a copy command whose
    // source lies beyond what was written (address $FFFF of an empty output).
    rom_.PutBytes(0x2D0000, std::vector<uint8_t>{0x80, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(rom_.WriteFile(path_));
    // Opened only after the image has been written again, so that it reads the broken command. The
    // earlier session is used just for the positions outside the file.
    const CompressionSession corrupt(profile_);
    const std::pair<const CompressionSession*, int64_t> cases[] = {
        {&session, 0},
        {&session, -5},
        {&session, fileLength + 1},
        {&corrupt, profile_.RomBase + 0x2D0000},
    };
    for (const auto& [where, position] : cases) {
        SCOPED_TRACE(position);
        const std::vector<uint8_t> previous = {9, 8, 7};
        std::vector<uint8_t> data = previous;
        int32_t size = -1;
        // Both values start nonzero to show which one a failure touches: the decompressed size
        // drops to 0 and the compressed size stays 45, since decompressing never produces one.
        CompressionSizes sizes{.LastDecompressedSize = 123, .LastCompressedSize = 45};
        EXPECT_EQ(DecompressAt(*where, position, data, size, sizes), 0);
        EXPECT_EQ(size, 0);
        EXPECT_EQ(data, previous);
        EXPECT_EQ(sizes.LastDecompressedSize, 0);
        EXPECT_EQ(sizes.LastCompressedSize, 45);
        EXPECT_EQ(GetDecompressedSize(*where, position), 0);
        // DecompressAt has just set this to 0. Without a new nonzero value, the last check would
        // pass even if GetCompressedSize left the field alone.
        sizes.LastDecompressedSize = 123;
        EXPECT_EQ(GetCompressedSize(*where, position, sizes), 0);
        EXPECT_EQ(sizes.LastDecompressedSize, 0);
    }
}

// Runs each TEST_P twice, without and with the header. The lambda supplies readable suffixes,
// which GoogleTest requires to be unique within the suite and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(HeaderOrNot, CompressionTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "CopierHeader" : "NoHeader"; });

TEST(CompressionSession, RomThatCannotBeOpenedFailsEveryCall) {
    TempFolder dir;
    RomProfile profile;
    profile.RomPath = (dir / "gone.smc").string();
    const CompressionSession session(profile);
    EXPECT_FALSE(session.IsOpen());
    // The message has to name the file, so that a user can tell which ROM failed to open.
    EXPECT_NE(session.Error().find("gone.smc"), std::string::npos) << session.Error();
    std::vector<uint8_t> data = {5};
    int32_t size = -1;
    CompressionSizes sizes{.LastDecompressedSize = 3};
    EXPECT_EQ(DecompressAt(session, 1, data, size, sizes), 0);
    EXPECT_EQ(data, std::vector<uint8_t>{5});
    EXPECT_EQ(sizes.LastDecompressedSize, 0);
    // Opening for reading must not create the missing file as a side effect.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(CompressionSession, BlockAtFilePositionOneAndATruncatedBlock) {
    const std::vector<uint8_t> original = TileLikeData(0x900);
    std::vector<uint8_t> file = CompressBlock(original);
    // Guards the truncation further down: with at least 5 bytes plus the extra one, half the file
    // still holds 3 bytes, so the decoder starts on real data and then runs out.
    ASSERT_GT(file.size(), 4u);
    const auto length = static_cast<int32_t>(file.size());
    file.push_back(0x55); // a byte after the block is not part of it

    CompressionSizes sizes;
    const CompressionSession whole = SessionOverFile(file);
    EXPECT_EQ(GetCompressedSize(whole, 1, sizes), length);
    std::vector<uint8_t> data;
    int32_t size = 0;
    EXPECT_EQ(DecompressAt(whole, 1, data, size, sizes), 0x900);
    EXPECT_EQ(data, original);

    // The file ends before the block's end mark.
    file.resize(file.size() / 2);
    const CompressionSession truncated = SessionOverFile(file);
    // A block that breaks off midway may already have produced output, yet none of it may reach
    // the caller's array.
    std::vector<uint8_t> kept = {1};
    EXPECT_EQ(DecompressAt(truncated, 1, kept, size, sizes), 0);
    EXPECT_EQ(kept, std::vector<uint8_t>{1});
    EXPECT_EQ(GetDecompressedSize(truncated, 1), 0);
    EXPECT_EQ(GetCompressedSize(truncated, 1, sizes), 0);
}

TEST(CompressionSession, OversizedBlockGivesOnlyWhatFitsAndSaysSo) {
    // 65 fills of 1024 bytes: 66560 bytes, more than the $10000 the wrappers hold.
    std::vector<uint8_t> file;
    // Each fill takes 3 bytes, and the closing 0xFF is part of the block too, so the compressed
    // size expected below is 65 * 3 + 1 = 196.
    for (int i = 0; i < 65; ++i)
        file.insert(file.end(), {0xE7, 0xFF, 0x5A});
    file.push_back(0xFF);
    const CompressionSession session = SessionOverFile(file);
    CompressionSizes sizes;
    std::vector<uint8_t> data;
    int32_t size = 0;
    // The output stops at 65536 bytes, which drops exactly the last fill: 66560 - 65536 = 1024.
    // The two size queries are not capped and report all 66560, so GetCompressedSize replaces the
    // capped value in LastDecompressedSize.
    EXPECT_EQ(DecompressAt(session, 1, data, size, sizes), 0x10000);
    EXPECT_EQ(data.size(), 0x10000u);
    EXPECT_EQ(data.back(), 0x5A);
    EXPECT_EQ(sizes.LastDecompressedSize, 0x10000);
    EXPECT_EQ(GetDecompressedSize(session, 1), 65 * 1024);
    EXPECT_EQ(GetCompressedSize(session, 1, sizes), static_cast<int32_t>(file.size()));
    EXPECT_EQ(sizes.LastDecompressedSize, 65 * 1024);
}

TEST(RecompressData, RoundTripsAndSizesTheDestination) {
    const std::vector<uint8_t> source = TileLikeData(0x1234);
    // Starts longer than the result and filled with a marker, so the call has to shrink the array
    // to the compressed length.
    std::vector<uint8_t> destination(0x10001, 0xEE);
    int32_t size = -1;
    CompressionSizes sizes{.LastDecompressedSize = 66};
    EXPECT_EQ(RecompressData(source, destination, size, sizes), size);
    ASSERT_GT(size, 0);
    EXPECT_EQ(destination.size(), static_cast<size_t>(size));
    EXPECT_EQ(sizes.LastCompressedSize, size);
    EXPECT_EQ(sizes.LastDecompressedSize, 66);
    // Decodes without the session wrappers first. The session below then checks that the measured
    // length agrees with what was written.
    EXPECT_EQ(DecompressToVector(destination, 0), source);

    const CompressionSession session = SessionOverFile(destination);
    CompressionSizes probe;
    EXPECT_EQ(GetCompressedSize(session, 1, probe), size);
}

TEST(RecompressData, FailureGivesZeroAndNoBytes) {
    // The lengths just outside the accepted range at either end. Unlike a failed DecompressAt,
    // which keeps the caller's bytes, a failed RecompressData empties the destination and resets
    // LastCompressedSize.
    for (size_t length : {size_t{0}, kCodecMaxSize + 1}) {
        SCOPED_TRACE(length);
        const std::vector<uint8_t> source(length, 0x11);
        std::vector<uint8_t> destination(0x10001, 0xEE);
        int32_t size = -1;
        CompressionSizes sizes{.LastCompressedSize = 99};
        EXPECT_EQ(RecompressData(source, destination, size, sizes), 0);
        EXPECT_EQ(size, 0);
        EXPECT_TRUE(destination.empty());
        EXPECT_EQ(sizes.LastCompressedSize, 0);
    }
}

} // namespace
