// .BIN transfer on a patterned image: the file names and log lines, the addresses as typed,
// the compressed pair, and every refusal leaving the ROM byte-identical.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/file_services.h"
#include "platform/codec.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "tools/bin_transfer.h"

namespace fs = std::filesystem;

namespace {

// Every test runs on the image both plain and behind a 512-byte copier header, with the same
// expected addresses. file_ is what is on disk, image_ the ROM without the header.
class BinTransfer : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        header_ = GetParam();
        image_.resize(0x200000);
        // i * 7 alone repeats every 256 bytes. The i >> 9 term makes the byte 512 further on one
        // higher, so forgetting or doubling the header offset yields wrong data.
        for (size_t i = 0; i < image_.size(); ++i)
            image_[i] = static_cast<uint8_t>(i * 7 + (i >> 9));
        file_ = image_;
        if (header_) file_.insert(file_.begin(), 512, 0x00);
        rom_ = folder_ / "Game.sfc";
        WriteFileBytes(rom_, file_);
        profile_.RomPath = rom_.string();
        // RomBase counts from 1: the first ROM byte is the 513th of a headered file.
        profile_.RomBase = header_ ? 513 : 1;
        place_ = {folder_.Path().string() + "/", "Game"};
    }
    // Takes a PC offset, without the header.
    std::vector<uint8_t> Image(int64_t pc, size_t count) const {
        return {image_.begin() + pc, image_.begin() + pc + static_cast<int64_t>(count)};
    }
    std::string Short(const fs::path& path) const { return ShortenText(path.string(), kShortenMediumPath); }

    bool header_ = false;
    TempFolder folder_;
    std::vector<uint8_t> image_, file_;
    fs::path rom_;
    RomProfile profile_;
    BinFilePlace place_;
};

// The file name keeps the address and size as typed, apart from padding a short address to six
// digits, while the log line gives the PC offset and the real byte count.
TEST_P(BinTransfer, ExportsWhatTheBoxesSay) {
    struct Case {
        const char* address;
        const char* size;
        int64_t pc;
        size_t count;
        const char* name;
    };
    // A size of 0000 still exports one byte. 8F8000 is a SNES address: bank $0F * 0x8000 gives PC
    // 0x078000.
    const Case cases[] = {
        {"123456", "0100", 0x123456, 0x100, "Game Data $123456 (Size $0100).bin"},
        {"123456", "0000", 0x123456, 1, "Game Data $123456 (Size $0000).bin"},
        {"1234", "10", 0x001234, 0x10, "Game Data $001234 (Size $10).bin"},
        {"8F8000", "0020", 0x078000, 0x20, "Game Data $8F8000 (Size $0020).bin"},
        {"000000", "FFFF", 0, 0xFFFF, "Game Data $000000 (Size $FFFF).bin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BinTransferResult result = ExportBin(profile_, place_, c.address, c.size);
        ASSERT_TRUE(result.Ok) << result.LogLine;
        EXPECT_EQ(result.File, folder_ / c.name);
        EXPECT_EQ(ReadFile(result.File), Image(c.pc, c.count));
        char size[8];
        // Built from the count, not the typed text: typed 0000 is logged as $0001 and typed 10 as
        // $0010.
        std::snprintf(size, sizeof size, "%04zX", c.count);
        char pc[8];
        std::snprintf(pc, sizeof pc, "%06llX", static_cast<long long>(c.pc));
        EXPECT_EQ(result.LogLine,
                  std::string("Exported $") + pc + " (Size $" + size + " to " + Short(result.File));
    }
    // A shorter export replaces an older, longer file whole.
    const BinTransferResult again = ExportBin(profile_, place_, "000000", "FFFF");
    // Makes the existing file longer than the export, so leftover bytes would show in its size.
    WriteFileBytes(again.File, std::vector<uint8_t>(0x20000, 1));
    EXPECT_EQ(ExportBin(profile_, place_, "000000", "FFFF").File, again.File);
    EXPECT_EQ(ReadFile(again.File).size(), 0xFFFFu);
    // Exporting only reads the ROM, header included.
    EXPECT_EQ(ReadFile(rom_), file_);
}

TEST_P(BinTransfer, ImportsAWholeFileAtTheAddress) {
    std::vector<uint8_t> data(0x100);
    // XOR with a constant gives each of the 256 values once, so a shifted or shortened import
    // cannot go unnoticed.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(0xA0 ^ i);
    const fs::path bin = folder_ / "patch.bin";
    WriteFileBytes(bin, data);
    const BinTransferResult result = ImportBin(profile_, "0A0000", bin);
    ASSERT_TRUE(result.Ok) << result.LogLine;
    EXPECT_EQ(result.LogLine, "Imported " + Short(bin) + " to $0A0000 (Size $0100)");
    std::vector<uint8_t> expected = file_;
    // With the header, PC 0x0A0000 is file offset 0x0A0200. The whole file is compared, so
    // neighbouring bytes must stay too.
    std::copy(data.begin(), data.end(), expected.begin() + (header_ ? 512 : 0) + 0x0A0000);
    EXPECT_EQ(ReadFile(rom_), expected);
}

TEST_P(BinTransfer, RefusalsLeaveTheRomWhole) {
    const fs::path empty = folder_ / "empty.bin";
    WriteFileBytes(empty, {});
    const fs::path big = folder_ / "big.bin";
    // One byte over 64 KiB, the input for the failed compression case.
    WriteFileBytes(big, std::vector<uint8_t>(0x10001, 3));
    const fs::path small = folder_ / "small.bin";
    WriteFileBytes(small, std::vector<uint8_t>(0x20, 3));
    // A block that is only its end mark decompresses to nothing.
    WriteFileBytes(rom_, file_);
    std::vector<uint8_t> withEnd = file_;
    // The end mark goes to PC 0x040000, the address the last case decompresses.
    withEnd[(header_ ? 512 : 0) + 0x40000] = 0xFF;
    WriteFileBytes(rom_, withEnd);
    struct Case {
        const char* what;
        BinTransferResult result;
        const char* start;
    };
    // The seven calls run in order while this array is filled, so the ROM comparison after the
    // loop covers them all. At 1FFFF0 only 16 bytes are left for a 32-byte file; at 1FFFFE only 2
    // are left for the compressed block.
    const Case cases[] = {
        {"empty import", ImportBin(profile_, "0A0000", empty), "Not imported - "},
        {"import past the end", ImportBin(profile_, "1FFFF0", small), "Not imported - "},
        {"missing file", ImportBin(profile_, "0A0000", folder_ / "none.bin"), "Not imported - "},
        {"empty recompression", RecompressBin(profile_, "0A0000", empty), "Not recompressed - "},
        {"failed compression", RecompressBin(profile_, "0A0000", big), "Not recompressed - "},
        {"recompression past the end", RecompressBin(profile_, "1FFFFE", small), "Not recompressed - "},
        {"nothing decompressed", DecompressToBin(profile_, place_, "040000"), "Not decompressed - "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.result.Ok);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(c.result.LogLine.rfind(c.start, 0), 0u) << c.result.LogLine;
    }
    EXPECT_EQ(ReadFile(rom_), withEnd);
    // A refused decompression must not leave an output file behind either.
    EXPECT_FALSE(fs::exists(BinDecompressPath(place_, "040000")));
}

TEST_P(BinTransfer, DecompressThenRecompressGivesTheSameBytes) {
    std::vector<uint8_t> data(0x900);
    // The first 0x400 bytes come in runs of 16 equal values and the rest change at every byte, so
    // the block holds both easy and hard data.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<uint8_t>(i < 0x400 ? i / 16 : i * 13);
    const std::vector<uint8_t> packed = CompressBlock(data);
    ASSERT_FALSE(packed.empty());
    std::vector<uint8_t> file = file_;
    std::copy(packed.begin(), packed.end(), file.begin() + (header_ ? 512 : 0) + 0x0B8000);
    WriteFileBytes(rom_, file);

    // 978000 is the SNES form of PC 0x0B8000: bank $17 * 0x8000. The file name keeps the typed
    // form, the log the PC one.
    const BinTransferResult out = DecompressToBin(profile_, place_, "978000");
    ASSERT_TRUE(out.Ok) << out.LogLine;
    EXPECT_EQ(out.File, folder_ / "Game Decompressed Data $978000.bin");
    EXPECT_EQ(out.LogLine, "Decompressed $0B8000 to " + Short(out.File));
    EXPECT_EQ(ReadFile(out.File), data);

    // Writes back to the same place, this time with the address typed as a PC offset.
    const BinTransferResult in = RecompressBin(profile_, "0B8000", out.File);
    ASSERT_TRUE(in.Ok) << in.LogLine;
    char size[8];
    // The logged size is that of the compressed block, not of the 0x900 bytes read from the file.
    std::snprintf(size, sizeof size, "%04zX", packed.size());
    EXPECT_EQ(in.LogLine, "Recompressed " + Short(out.File) + " to $0B8000 (Size $" + size + ")");
    const std::vector<uint8_t> after = ReadFile(rom_);
    const auto image = std::span<const uint8_t>(after).subspan(header_ ? 512 : 0);
    EXPECT_EQ(DecompressToVector(image, 0x0B8000), data);
    // The header and everything before the block must be untouched.
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + (header_ ? 512 : 0) + 0x0B8000, file.begin()));
}

INSTANTIATE_TEST_SUITE_P(Headers, BinTransfer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "CopierHeader" : "Plain"; });

} // namespace
