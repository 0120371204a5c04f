// The credits script codec and the credits data loads and saves.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/compression.h"
#include "special/credits.h"
#include "support/file_size_limit.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_credits.h"
#include "support/temp_folder.h"

namespace {

// Address given to the first record in the codec tests. A record takes 4 bytes, so kStart + 4
// names record 1 and kStart + 8 names record 2, and those are the values the repeat records below
// carry.
constexpr uint16_t kStart = 0xC000;

// The single record that closes a script; the encoder puts it last, so each expected list ends
// with it.
std::vector<CreditsRecord> End() {
    return {{kCreditsEndOp, kCreditsEndArg}};
}

// Takes a by value so that a braced list can be passed and extended in place, then appends b.
std::vector<CreditsRecord> Join(std::vector<CreditsRecord> a, const std::vector<CreditsRecord>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A run becomes three records: a count ($9A17), a show ($0000) whose argument is 8 times the line,
// and a repeat ($9A0D) holding the address of that show. A line that occurs once needs the show
// record alone.
TEST(CreditsCodec, EncodesRunsAsCountShowRepeat) {
    struct Case {
        const char* name;
        std::vector<int16_t> lines;
        std::vector<CreditsRecord> records;
    };
    std::vector<int16_t> equal256(256, 24);
    // Three lines of 8 give count 3, show 64 and a repeat of record 1; the single 40 gives show
    // 320. A count stops at 255, so 256 lines of 24 split into a run of 255 and one plain show of
    // 192. In the last case the show of the run is record 2, hence kStart + 8 and not kStart + 4.
    const std::vector<Case> cases = {
        {"a a a b",
         {8, 8, 8, 40},
         Join({{0x9A17, 3}, {0x0000, 64}, {0x9A0D, kStart + 4}, {0x0000, 320}}, End())},
        {"256 equal lines", equal256,
         Join({{0x9A17, 255}, {0x0000, 192}, {0x9A0D, kStart + 4}, {0x0000, 192}}, End())},
        {"one line", {1016}, Join({{0x0000, 8128}}, End())},
        {"a b b: the repeat names the show record's own index",
         {8, 16, 16},
         Join({{0x0000, 64}, {0x9A17, 2}, {0x0000, 128}, {0x9A0D, kStart + 8}}, End())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CreditsRecord> records = EncodeCreditsLines(c.lines, kStart);
        EXPECT_EQ(records, c.records);
        // Checks the other direction with the same start, since the repeat addresses mean
        // something only relative to it.
        EXPECT_EQ(DecodeCreditsRecords(records, kStart).Lines, c.lines);
    }
}

// Feeds the decoder hand-written lists, including ones the encoder does not produce. Where a
// record cannot be followed, the lines decoded so far are kept and nothing after that record is
// read, which is why the later show of 128 adds no 16.
TEST(CreditsCodec, DecodesTheRecordsAndStopsWhereItCannotGoOn) {
    struct Case {
        const char* name;
        std::vector<CreditsRecord> records;
        std::vector<int16_t> lines;
    };
    // The list starts at kStart, so kStart + 400 would be record 100 of a five-record list and
    // kStart - 4 the record before the first. In the last case the arguments are signed: 4 / 8 =
    // 0.5 gives 0, 12 / 8 = 1.5 gives 2, and $FFFC is -4, so -0.5 gives 0.
    const std::vector<Case> cases = {
        {"count, show, repeat", Join({{0x9A17, 3}, {0x0000, 64}, {0x9A0D, kStart + 4}}, End()), {8, 8, 8}},
        {"an instruction it does not interpret",
         Join({{0x0000, 64}, {0x8123, 0}, {0x0000, 128}}, End()),
         {8}},
        {"a repeat of a record past the list",
         Join({{0x0000, 64}, {0x9A17, 4}, {0x9A0D, kStart + 400}, {0x0000, 128}}, End()),
         {8}},
        {"a repeat of a record before the list",
         Join({{0x0000, 64}, {0x9A17, 4}, {0x9A0D, kStart - 4}, {0x0000, 128}}, End()),
         {8}},
        {"a count below 2 repeats nothing",
         Join({{0x9A17, 1}, {0x0000, 64}, {0x9A0D, kStart + 4}}, End()),
         {8}},
        {"odd offsets round half to even",
         Join({{0x0000, 4}, {0x0000, 12}, {0x0000, 0xFFFC}}, End()),
         {0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DecodeCreditsRecords(c.records, kStart).Lines, c.lines);
    }
}

TEST(CreditsCodec, RoundsHalvesToTheEvenNeighbour) {
    // Each row is dividend, divisor and expected quotient. Ties go to the even side for both
    // signs: 12 / 8 = 1.5 and 20 / 8 = 2.5 both give 2, and -12 / 8 gives -2. Values off the tie
    // go to the nearest: 11 / 8 = 1.375 gives 1 and 13 / 8 = 1.625 gives 2.
    const int cases[][3] = {{4, 8, 0},  {12, 8, 2},   {20, 8, 2}, {-4, 8, 0}, {-12, 8, -2}, {13, 8, 2},
                            {11, 8, 1}, {-13, 8, -2}, {64, 8, 8}, {6, 4, 2},  {2, 4, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c[0], c[1]), c[2]) << c[0] << " / " << c[1];
}

TEST(CreditsCodec, WhatTheEncoderWritesDecodesToTheSameLines) {
    // A fixed seed, so a failing trial comes back on each run with the same lines.
    std::mt19937 random(7);
    for (int trial = 0; trial < 50; ++trial) {
        // Between 1 and 600 lines; an empty list is not drawn.
        std::vector<int16_t> lines(1 + random() % 600);
        // Few distinct values, so runs (some longer than 255) are common.
        const int16_t choice[] = {0, 8, 1016, 504};
        int16_t y = 0;
        for (int16_t& line : lines) {
            // A new value is drawn for about one line in eight and may equal the old one, which
            // lengthens the run.
            if (random() % 8 == 0) y = choice[random() % 4];
            line = y;
        }
        EXPECT_EQ(DecodeCreditsRecords(EncodeCreditsLines(lines, kStart), kStart).Lines, lines);
    }
}

// A show record holds 8 x line as a signed word and a repeat names its record by a signed
// address: lines or lists past that are refused, and what is accepted decodes to the same lines.
TEST(CreditsCodec, RefusesLinesTheRecordsCannotHold) {
    struct Case {
        const char* name;
        std::vector<int16_t> lines;
        uint16_t start;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"the highest row", {4095}, kStart, false},
        {"the lowest row", {-4096}, kStart, false},
        {"a row whose 8 x is $8000", {4096}, kStart, true},
        {"a row below the lowest", {-4097}, kStart, true},
        {"a repeat that stays below $8000", {8, 8}, 0x7F00, false},
        {"a repeat whose address crosses $8000", {8, 16, 16}, 0x7FF8, true},
        {"records past $FFFF", {8, 16, 24, 32, 40}, 0xFFF0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty string means the lines are accepted; otherwise it holds the reason, printed
        // here when the expectation fails.
        const std::string refusal = CreditsLinesRefusal(c.lines, c.start);
        EXPECT_EQ(!refusal.empty(), c.refused) << refusal;
        // Only accepted lines are encoded, because a round trip is promised for those alone.
        if (!c.refused) {
            EXPECT_EQ(DecodeCreditsRecords(EncodeCreditsLines(c.lines, c.start), c.start).Lines, c.lines);
        }
    }
}

// ------------------------------------------------------------------ ROM data

class CreditsData_ : public ::testing::Test {
  protected:
    // Each test gets its own ROM image and folder, so changes to either do not reach the next
    // test.
    void SetUp() override {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom());
        folder_ = std::make_unique<TempAppFolder>();
    }
    // Writes rom_ as it stands now, so a test must make its changes to the image before calling
    // this. It also sets path_, which the tests use to read the file back.
    RomProfile Write() {
        path_ = folder_->WriteRom(*rom_, "Credits.sfc");
        RomProfile profile;
        profile.RomPath = path_.string();
        return profile;
    }
    std::unique_ptr<SampleRom> rom_;
    std::unique_ptr<TempAppFolder> folder_;
    std::filesystem::path path_;
};

TEST_F(CreditsData_, LoadsTheSampleAndSavesItUnchanged) {
    const RomProfile profile = Write();
    CreditsData data;
    LoadCreditsTilemapAndScript(profile, data);
    // Stops here on a failed load, since the comparisons below would then say nothing useful.
    ASSERT_EQ(data.Failure, "");
    EXPECT_EQ(data.Tilemap, SampleCreditsTilemap());
    EXPECT_EQ(data.Lines, (std::vector<int16_t>{8, 8, 8, 16}));
    EXPECT_EQ(data.Script.Pc, kSampleCreditsScriptPc);
    // Five records of 4 bytes: count, show and repeat for the three 8s, a show for 16, and the
    // end.
    EXPECT_EQ(data.Script.OldBytes, 20);

    const std::vector<uint8_t> before = ReadFile(path_);
    const CreditsSavePlan plan = PlanCreditsSave(data, false);
    ASSERT_EQ(plan.Refusal, "");
    EXPECT_EQ(plan.ScriptBytes, SampleCreditsScript());
    const GuardedSaveResult result = SaveGuardedWrites(profile, data.Guard, plan.Writes, {});
    EXPECT_EQ(result.Outcome, GuardedSaveOutcome::Saved) << result.Message;
    // The whole file is compared, so the tilemap written back must match its stored bytes too, not
    // just the script.
    EXPECT_EQ(ReadFile(path_), before);
}

// A script whose decoding stops before its end record is never shortened: the records from the
// stop on are kept, and the lines before them are saved only while they fill the same records.
TEST_F(CreditsData_, AStopBeforeTheEndKeepsTheRecordsFromItOn) {
    // stop is the index of the record where decoding ends, and reason is a piece of text the
    // reported reason must contain.
    struct Case {
        const char* name;
        std::vector<CreditsRecord> records;
        size_t stop;
        const char* reason;
        std::vector<int16_t> fitting; // edited lines that fill the records before the stop
    };
    // In the second case records 0 and 1, a show and a count, come before the stop. Two different
    // lines also encode to two records, so {16, 24} fits there although the old script showed only
    // one line. 400 is $190, which gives the address $8C:C190 in the reason.
    const std::vector<Case> cases = {
        {"an instruction it does not read",
         Join({{0x0000, 64}, {0x8123, 0}, {0x0000, 128}}, End()),
         1,
         "$8123",
         {16}},
        {"a repeat outside the list",
         Join({{0x0000, 64}, {0x9A17, 3}, {0x9A0D, kSampleCreditsListStart + 400}, {0x0000, 128}}, End()),
         2,
         "$8C:C190",
         {16, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a fresh image for each case, so no bytes of the previous script remain
        // behind the new one.
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom());
        const std::vector<uint8_t> script = CreditsScriptBytes(c.records);
        rom_->PutBytes(kSampleCreditsScriptPc, script);
        const RomProfile profile = Write();
        CreditsData data;
        LoadCreditsTilemapAndScript(profile, data);
        EXPECT_EQ(data.Lines, std::vector<int16_t>{8});
        // The size covers the records after the stop as well, 16 bytes in the first case and 20 in
        // the second; a size that ended at the stop would lose them on saving.
        EXPECT_EQ(data.Script.OldBytes, static_cast<int64_t>(script.size()));
        ASSERT_TRUE(data.Stop);
        EXPECT_EQ(data.Stop->Record, c.stop);
        EXPECT_NE(data.Stop->Reason.find(c.reason), std::string::npos) << data.Stop->Reason;

        // Unedited: the stored script as it is.
        CreditsSavePlan plan = PlanCreditsSave(data, false);
        EXPECT_EQ(plan.ScriptRefusal, "");
        EXPECT_EQ(plan.ScriptBytes, script);

        // Lines that fill the records before the stop replace only them.
        data.Lines = c.fitting;
        plan = PlanCreditsSave(data, false);
        EXPECT_EQ(plan.ScriptRefusal, "");
        std::vector<CreditsRecord> expected = EncodeCreditsLines(c.fitting, kSampleCreditsListStart);
        // Drops the end record the encoder adds, because the kept records bring their own. With it
        // left in, the script would end before them.
        expected.pop_back();
        expected.insert(expected.end(), c.records.begin() + static_cast<std::ptrdiff_t>(c.stop),
                        c.records.end());
        EXPECT_EQ(plan.ScriptBytes, CreditsScriptBytes(expected));

        // Lines that need other records are refused, naming the stop; the tilemap alone is written.
        data.Lines = {8, 16, 24, 40};
        plan = PlanCreditsSave(data, false);
        EXPECT_NE(plan.ScriptRefusal.find("record " + std::to_string(c.stop)), std::string::npos)
            << plan.ScriptRefusal;
        // ScriptRefusal blocks the script alone; Refusal stays empty, so the plan can still be
        // saved with its one remaining write.
        EXPECT_EQ(plan.Refusal, "");
        ASSERT_EQ(plan.Writes.size(), 1u);
        EXPECT_EQ(plan.Writes[0].Pc, kCreditsTilemapPc);
        EXPECT_TRUE(plan.ScriptBytes.empty());
    }
}

// Reading on into the next bank would give 128 lines here instead of 64.
TEST_F(CreditsData_, AScriptWithoutAnEndIsReadToTheEndOfItsBankOnly) {
    // Show records from $8C:FF00 to the bank's end, and more in the next bank.
    rom_->PutWord(0x05F6FC, 0xFF00);
    // Bank $8C begins at file offset 0x60000 and is mapped from $8000, so $8C:FF00 lies at
    // 0x67F00, 0x100 bytes before the bank's end at 0x68000.
    const int64_t pc = 0x60000 + 0xFF00 - 0x8000;
    for (int64_t at = pc; at < pc + 0x200; at += 4) {
        rom_->PutWord(at, 0x0000);
        rom_->PutWord(at + 2, (at / 4) % 2 ? 64 : 128);
    }
    const RomProfile profile = Write();
    CreditsData data;
    LoadCreditsTilemapAndScript(profile, data);
    EXPECT_FALSE(data.Script.HasEnd);
    EXPECT_EQ(data.Script.OldBytes, 0x100);
    // 0x100 bytes hold 64 records of 4 bytes, one line each.
    EXPECT_EQ(data.Lines.size(), 64u);
    // Unedited, the stored records are written again as they are.
    const CreditsSavePlan unedited = PlanCreditsSave(data, false);
    EXPECT_EQ(unedited.Refusal, "");
    EXPECT_EQ(unedited.ScriptRecords, data.Script.Records);
    // Edited (one more line), the lines need more records than the bank holds from there.
    // The script is refused (its repeat addresses would pass $FFFF); the tilemap alone is written.
    data.Lines.push_back(data.Lines.back());
    // The doubled last line turns the final show into count, show and repeat. The count sits at
    // $FFFC, so the show it repeats would land past $FFFF.
    const CreditsSavePlan edited = PlanCreditsSave(data, false);
    EXPECT_NE(edited.ScriptRefusal, "");
    EXPECT_TRUE(edited.ScriptRecords.empty());
}

// Each change overwrites the packed tilemap at 0x0BEEFF with one that unpacks to nothing, to 4096
// bytes or to 8194 bytes.
TEST_F(CreditsData_, ATilemapThatFailsOrIsNot8192BytesIsALoadFailure) {
    struct Case {
        const char* name;
        std::function<void(SampleRom&)> change;
    };
    const std::vector<Case> cases = {
        {"empty", [](SampleRom& rom) { rom.PutByte(0x0BEEFF, 0xFF); }},
        {"short",
         [](SampleRom& rom) {
             std::vector<uint8_t> map(4096, 0);
             std::vector<uint8_t> packed;
             int32_t size = 0;
             CompressionSizes sizes;
             RecompressData(map, packed, size, sizes);
             rom.PutBytes(0x0BEEFF, packed);
         }},
        {"long",
         [](SampleRom& rom) {
             std::vector<uint8_t> map(8194, 0);
             std::vector<uint8_t> packed;
             int32_t size = 0;
             CompressionSizes sizes;
             RecompressData(map, packed, size, sizes);
             rom.PutBytes(0x0BEEFF, packed);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom());
        // Must run before Write, which puts the image on disk for the load to read.
        c.change(*rom_);
        const RomProfile profile = Write();
        CreditsData data;
        LoadCreditsTilemapAndScript(profile, data);
        EXPECT_NE(data.Failure, "");
        // Even after a failure the tilemap has its full size, so code that indexes it stays within
        // bounds.
        EXPECT_EQ(data.Tilemap.size(), 8192u);
    }
}

TEST_F(CreditsData_, ALongerScriptAsksAndNoWritesNothing) {
    const RomProfile profile = Write();
    CreditsData data;
    LoadCreditsTilemapAndScript(profile, data);
    data.Lines = {8, 16, 24, 32, 40, 48};
    const CreditsSavePlan plan = PlanCreditsSave(data, false);
    // Six different lines need six shows and an end, 7 x 4 = 28 bytes, where the stored script has
    // 20. That growth is what raises the question.
    ASSERT_EQ(plan.ScriptBytes.size(), 28u);
    const std::vector<uint8_t> before = ReadFile(path_);
    std::vector<std::string> asked;
    const GuardedSaveResult no =
        SaveGuardedWrites(profile, data.Guard, plan.Writes, [&](const std::string& q) {
            asked.push_back(q);
            return false;
        });
    EXPECT_EQ(no.Outcome, GuardedSaveOutcome::Declined);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Credits script"), std::string::npos);
    // Declining holds back the whole save, including the tilemap write that needed no question.
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(CreditsData_, TheCopyFileHoldsExactlyTheScript) {
    const RomProfile profile = Write();
    EXPECT_EQ(CreditsCopyPath(profile.RomPath), path_.string() + "Credits.bin");
    std::string error;
    // Writes a longer copy first, so that the 20-byte script after it shows the old content is
    // replaced and no tail of it stays.
    ASSERT_TRUE(WriteCreditsCopy(profile.RomPath, std::vector<uint8_t>(100, 0xAB), &error));
    const std::vector<uint8_t> script = SampleCreditsScript();
    ASSERT_TRUE(WriteCreditsCopy(profile.RomPath, script, &error));
    EXPECT_EQ(ReadFile(CreditsCopyPath(profile.RomPath)), script);
    EXPECT_FALSE(
        WriteCreditsCopy((path_.parent_path() / "no such folder" / "x.sfc").string(), script, &error));
    EXPECT_NE(error, "");

    // A disk that takes only part of the new copy: the old copy stays whole.
    const std::vector<uint8_t> longer(200, 0xCD);
    ASSERT_TRUE(WriteCreditsCopy(profile.RomPath, longer, &error));
    {
        // The new copy of 100 bytes cannot fit under a limit of 50, so the write fails part way.
        const FileSizeLimit limit(50);
        ASSERT_TRUE(limit.Lowered());
        EXPECT_FALSE(WriteCreditsCopy(profile.RomPath, std::vector<uint8_t>(100, 0xAB), &error));
    }
    EXPECT_EQ(ReadFile(CreditsCopyPath(profile.RomPath)), longer);
    // A new copy is built under a name that begins with a dot and the copy's own file name. None
    // may be left in the folder, whether the write succeeded or failed.
    const std::string temporary =
        "." + std::filesystem::path(CreditsCopyPath(profile.RomPath)).filename().string();
    for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(temporary)) << entry.path();
}

} // namespace
