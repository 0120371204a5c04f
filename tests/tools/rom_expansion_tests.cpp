// ROM expansion on sample images of the plan's sizes: the banks appended, the alerts at 128 and
// 256 banks with their counts, the conversion bank byte for byte, and the whole file afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_expansion.h"
#include "support/temp_folder.h"
#include "tools/rom_expansion.h"

namespace fs = std::filesystem;

namespace {

// Size in bytes of one bank, the step by which the file grows: 0x300000 bytes are 0x60 banks.
constexpr int64_t kBank = 0x8000;

// One callback from the expansion, kept in the order it came. LimitReached passes no counts, so it
// is stored with zeros for them.
struct Asked {
    int alert;
    int asked;
    int remaining;
};

// Sample writes a ROM and keeps its bytes in before_. Expand runs the expansion with scripted
// answers and notes each question in asked_. The tests then compare the file at path_ with before_
// plus the changes they expect.
class Expansion : public ::testing::Test {
  protected:
    // Writes a sample of `size` image bytes and returns its profile.
    RomProfile Sample(int64_t size, bool header = false) {
        SampleRomOptions options;
        options.size = size;
        options.copierHeader = header;
        const SampleRom rom = BuildDefaultSampleRom(options);
        path_ = folder_ / "Sample.sfc";
        EXPECT_TRUE(rom.WriteFile(path_));
        before_ = ReadFile(path_);
        RomProfile profile;
        profile.RomPath = path_.string();
        // RomBase counts from 1, so it is 1 for a bare image and 513 when 512 header bytes come
        // first.
        profile.RomBase = header ? 513 : 1;
        return profile;
    }
    // Questions are added to asked_ and never cleared here, so a test that expands more than once
    // has to clear it between runs.
    ExpansionResult Expand(const RomProfile& profile, int banks, bool answer = true) {
        ExpansionAsk ask;
        ask.Convert = [this, answer](int alert, int asked, int remaining) {
            asked_.push_back({alert, asked, remaining});
            return answer;
        };
        ask.LimitReached = [this] { asked_.push_back({kMaximumSizeAlert, 0, 0}); };
        return ExpandRom(profile, banks, ask);
    }
    // 27 characters cover the text up to the three spaces after the bank number. What follows in
    // the log line is not compared.
    std::string Tail(const std::string& line) const { return line.substr(0, 27); }

    TempFolder folder_;
    fs::path path_;
    std::vector<uint8_t> before_;
    std::vector<Asked> asked_;
};

TEST_F(Expansion, OneBankOfFreeSpaceIsAppended) {
    for (const bool header : {false, true}) {
        SCOPED_TRACE(header);
        asked_.clear();
        const RomProfile profile = Sample(0x300000, header);
        const int64_t length = 0x300000 + (header ? 512 : 0);
        // The preview takes the file length, header included: 0x300200 with a header gives
        // 0x308200.
        EXPECT_EQ(ExpandedSizePreview(length, 1, profile.RomBase), length + kBank);
        const ExpansionResult result = Expand(profile, 1);
        ASSERT_TRUE(result.Written.ok);
        // The new bank follows 0x60 others, and counting them from $80 gives $E0.
        EXPECT_EQ(result.Plan.LogLine.substr(0, 27), "Expanded ROM to Bank $E0   ");
        std::vector<uint8_t> expected = before_;
        expected.insert(expected.end(), static_cast<size_t>(kBank), 0xFF);
        EXPECT_EQ(ReadFile(path_), expected);
        EXPECT_TRUE(asked_.empty());
    }
}

TEST_F(Expansion, AtTheLoRomLimitAlert20AsksWithTheCounts) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        asked_.clear();
        const RomProfile profile = Sample(0x380000);
        // 0x380000 bytes are 0x70 banks, so 0x10 of the 0x20 requested fit below the limit of 0x80
        // banks and 0x10 remain for the question.
        const ExpansionResult result = Expand(profile, 0x20, ok);
        ASSERT_EQ(asked_.size(), 1u);
        EXPECT_EQ(asked_[0].alert, kConvertAfterAlert);
        EXPECT_EQ(asked_[0].asked - asked_[0].remaining, 0x10) << "added";
        EXPECT_EQ(asked_[0].remaining, 0x10);
        const std::vector<uint8_t> after = ReadFile(path_);
        if (!ok) {
            EXPECT_EQ(after.size(), 0x400000u) << "the banks planned so far are written";
            EXPECT_EQ(Tail(result.Plan.LogLine), "Expanded ROM to Bank $FF   ");
            EXPECT_TRUE(std::equal(before_.begin(), before_.end(), after.begin()));
        } else {
            // With consent the file ends at 0x90 banks, or 0x480000 bytes. Banks past the first
            // 0x80 are named from $00, so the last one is $0F.
            EXPECT_EQ(after.size(), 0x400000u + 0x10 * kBank);
            EXPECT_EQ(Tail(result.Plan.LogLine), "Expanded ROM to Bank $0F   ");
            EXPECT_EQ(after[0x7FD7], 0x0D);
        }
    }
}

TEST_F(Expansion, TheConversionBankBootsFromTheUpperBanks) {
    const RomProfile profile = Sample(0x400000);
    // Checks the sample first: if these places did not hold the long load, the patched opcodes
    // expected below would prove little.
    for (const int64_t pc : kSampleIndirectLoadPcs)
        ASSERT_EQ(before_[static_cast<size_t>(pc)], kSampleLongIndirectLoad);
    const ExpansionResult result = Expand(profile, 1);
    ASSERT_EQ(asked_.size(), 1u);
    // At 0x80 banks nothing fits before the conversion, so this alert comes instead of the one
    // that reports banks already added.
    EXPECT_EQ(asked_[0].alert, kConvertAlert);
    EXPECT_EQ(Tail(result.Plan.LogLine), "Expanded ROM to Bank $00   ");

    std::vector<uint8_t> expected = before_;
    for (const int64_t pc : kSampleIndirectLoadPcs)
        expected[static_cast<size_t>(pc)] = 0xB1;
    expected[0x7FD7] = 0x0D;
    std::vector<uint8_t> bank(static_cast<size_t>(kBank), 0xFF);
    // Each of the 16 vectors gets a four-byte long jump to its old address in bank $80, and the
    // new vector points at that jump. For i = 2 the jump is at 0x7F88, takes its target from
    // 0x7FE4 and 0x7FE5, and the vector holds $FF88.
    for (int i = 0; i < 16; ++i) {
        bank[static_cast<size_t>(0x7F80 + 4 * i)] = 0x5C;
        bank[static_cast<size_t>(0x7F81 + 4 * i)] = before_[static_cast<size_t>(0x7FE0 + 2 * i)];
        bank[static_cast<size_t>(0x7F82 + 4 * i)] = before_[static_cast<size_t>(0x7FE1 + 2 * i)];
        bank[static_cast<size_t>(0x7F83 + 4 * i)] = 0x80;
        bank[static_cast<size_t>(0x7FE0 + 2 * i)] = static_cast<uint8_t>(0x80 + 4 * i);
        bank[static_cast<size_t>(0x7FE1 + 2 * i)] = 0xFF;
    }
    // Copied from expected, not before_, so that the new bank also gets the changed byte at
    // 0x7FD7. That byte must therefore be set before this loop.
    for (int k = 0x7FC0; k < 0x7FE0; ++k)
        bank[static_cast<size_t>(k)] = expected[static_cast<size_t>(k)];
    // The old vectors are blanked in the first bank. The jumps above were built from before_, so
    // they still hold the old addresses.
    for (int k = 0x7FE0; k < 0x8000; ++k)
        expected[static_cast<size_t>(k)] = 0xFF;
    expected.insert(expected.end(), bank.begin(), bank.end());
    EXPECT_EQ(ReadFile(path_), expected);
    // If the sample held 0xFF here, a lost vector would look the same as a blanked one.
    EXPECT_NE(before_[0x7FE4], 0xFF) << "the sample's vectors are known";
}

TEST_F(Expansion, RefusingAlert19WritesNothing) {
    const RomProfile profile = Sample(0x400000);
    // The sample is already at 0x80 banks, so refusing leaves no partial result to write, unlike a
    // refusal after some banks have fitted.
    const ExpansionResult result = Expand(profile, 1, false);
    EXPECT_EQ(result.Plan.LogLine, "ROM Size limit already reached - No banks added");
    EXPECT_EQ(ReadFile(path_), before_);
}

TEST_F(Expansion, AtTheExLoRomLimitNothingIsAdded) {
    const RomProfile profile = Sample(0x800000);
    EXPECT_EQ(ExpandedSizePreview(0x800000, 0x40, 1), 0x800000);
    // With a header the cap is 512 bytes higher, so the preview returns the length it was given
    // and does not cut the file to 0x800000.
    EXPECT_EQ(ExpandedSizePreview(0x800200, 0xFF, 513), 0x800200);
    const ExpansionResult result = Expand(profile, 1);
    ASSERT_EQ(asked_.size(), 1u);
    EXPECT_EQ(asked_[0].alert, kMaximumSizeAlert);
    EXPECT_EQ(result.Plan.LogLine, "ROM Size limit already reached - No banks added");
    EXPECT_EQ(ReadFile(path_), before_);
}

// The banks are added to the file as it stands after the questions: a byte written meanwhile is
// kept; a file that changed size meanwhile, which the answers no longer fit, is not written.
TEST_F(Expansion, TheFileIsReadAfterTheQuestions) {
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized);
        const RomProfile profile = Sample(0x400000);
        std::vector<uint8_t> outside = before_;
        // Flipping all the bits makes the byte differ from the sample whatever it held.
        outside[0x100] ^= 0xFF;
        if (resized) outside.resize(outside.size() + kBank, 0xFF);
        ExpansionAsk ask;
        // Writing inside the callback places the outside change between the plan and the write,
        // which is the moment under test.
        ask.Convert = [&](int, int, int) {
            WriteFileBytes(path_, outside);
            return true;
        };
        const ExpansionResult result = ExpandRom(profile, 1, ask);
        const std::vector<uint8_t> after = ReadFile(path_);
        EXPECT_EQ(result.Written.ok, !resized) << result.Written.message;
        if (resized) {
            // The other program's version must survive in full, with neither the new bank nor the
            // conversion applied to it.
            EXPECT_EQ(after, outside);
            EXPECT_TRUE(result.Plan.LogLine.starts_with("Not expanded - the ROM file changed size"))
                << result.Plan.LogLine;
        } else {
            ASSERT_EQ(after.size(), before_.size() + kBank);
            EXPECT_EQ(after[0x100], outside[0x100]);
            EXPECT_EQ(after[0x7FD7], 0x0D) << "converted";
        }
    }
}

TEST_F(Expansion, TheCount00AddsNothing) {
    const RomProfile profile = Sample(0x300000);
    EXPECT_EQ(ExpandedSizePreview(0x300000, 0, 1), 0x300000);
    const ExpansionResult result = Expand(profile, 0);
    EXPECT_EQ(result.Plan.LogLine, "No banks added");
    // Changed stays false, so a caller can tell that there is nothing to write without reading the
    // log line.
    EXPECT_FALSE(result.Plan.Changed);
    EXPECT_EQ(ReadFile(path_), before_);
}

} // namespace
