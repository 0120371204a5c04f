/*
 * Saves room level data into a sample ROM and checks the bytes written, the question asked, the
 * captions and log lines, and the state left behind. The base fixture writes a ROM with one old
 * block and a list of block addresses; Save then opens the ROM, stages the new block in a
 * transaction, commits it and rereads the file, so tests compare before_ with after_.
 * Parameterized fixtures vary the listed space, the grace count and the old block. A derived
 * fixture covers the measurer, which reports size and space through the same saved state, and the
 * last test makes a commit fail.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "core/compression.h"
#include "core/hex_address.h"
#include "platform/codec.h"
#include "room/level_data_save.h"
#include "room_save_support.h"
#include "support/failing_rom_writes.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

// Bytes that the codec compresses to exactly `size` bytes: noise barely compresses, so its
// compressed size follows its length closely and a short search finds the length that fits.
std::vector<uint8_t> ImageCompressingTo(int32_t size, uint32_t seed = 7) {
    // A fixed seed gives the same bytes on every run. The old block uses seed 99 and new images
    // use 7, so a save really changes the bytes.
    std::mt19937 rng(seed);
    std::vector<uint8_t> noise(static_cast<size_t>(size) + 64);
    for (uint8_t& b : noise)
        b = static_cast<uint8_t>(rng());
    // Noise of n bytes takes n plus its chunk headers and the end mark.
    for (size_t length = static_cast<size_t>(std::max(1, size - 16)); length < noise.size(); ++length) {
        // Tries ever longer prefixes of the same noise. For a size of 400 the lengths run from 384
        // to 463, and the first whose compressed size is exactly 400 is returned.
        const std::span<const uint8_t> part(noise.data(), length);
        if (CompressBlock(part).size() == static_cast<size_t>(size)) return {part.begin(), part.end()};
    }
    // This marks the test as failed but does not stop it; the caller goes on with an empty image.
    ADD_FAILURE() << "no noise compresses to " << size << " bytes";
    return {};
}

constexpr int64_t kBlockPc = 0x21C3E0;
// The space of a block is the distance to the next listed address: $21C5A0 - $21C3E0 = $1C0, or
// 448 bytes.
constexpr const char* kListWithSpace448 = "21C3E0\r\n21C5A0\r\n";
constexpr const char* kTitle = " Level Editor";
constexpr const char* kRoomSize = "    Room Size = 400 / 448    ";
// The start of each expected caption: the title and the room size text, with a longer run of
// blanks after it. Its "400 / 448" comes from kRoomSize and stays the same whatever size a save
// reports.
constexpr const char* kHead = " Level Editor    Room Size = 400 / 448           ";

// An image whose only compressed block is the old block at $21C3E0, a level_entries.txt and
// the cells of one save.
class LevelDataSaveTest : public testing::Test {
  protected:
    void SetUp() override {
        windows_.LevelEditorTitle = kTitle;
        windows_.RoomSizeText = kRoomSize;
        // An old block of 420 bytes in a space of 448 leaves 28 bytes free, so sizes up to 420, up
        // to 448 and above can be told apart.
        UseOldBlock(420);
        List(kListWithSpace448);
    }

    // oldSize 0 leaves $FF bytes at the block's place, which do not decompress.
    void UseOldBlock(int32_t oldSize, int64_t pc = kBlockPc) {
        SampleRom rom;
        if (oldSize > 0) {
            ASSERT_NE(rom.PlaceCompressedAt(pc, BlockKind::Other, ImageCompressingTo(oldSize, 99), "old"),
                      nullptr);
        }
        romPath_ = app_.WriteRom(rom);
        profile_ = ProfileOfWrittenRom(rom, romPath_);
        // The snapshot is taken from the file after it is written, so a test that calls
        // UseOldBlock again also gets a matching before_.
        before_ = ReadFile(romPath_);
    }
    void List(const std::string& text) { WriteFileString(entries_, text); }

    LevelDataSaveResult Save(std::span<const uint8_t> image, int64_t pc = kBlockPc,
                             int64_t oldLevelOffset = 0) {
        const auto rom = RomReader::Open(profile_);
        EXPECT_TRUE(rom.has_value());
        // The save changes state_ and grace_ through this context, which is how tests see the new
        // grace count and the cleared skip flag after Save returns.
        LevelDataSaveContext context{
            .Profile = profile_,
            .Rom = *rom,
            .LevelEntriesPath = entries_,
            .State = state_,
            .SaveGraceTicks = grace_,
            .Alerts = alerts_,
            .Windows = windows_,
            .RoomKeyText = "79804",
            .StateItemText = "E5E6 Default 1",
            .OldLevelDataOffset = oldLevelOffset,
            .MendedBlock = std::nullopt,
        };
        RomWriteTransaction tx(profile_);
        LevelDataSaveResult result = SaveRoomLevelData(pc, image, context, tx);
        // The commit runs whatever the status is. After a refused or failed save it must still
        // succeed and leave the file as it was, which the tests check by comparing after_ with
        // before_.
        const WriteStatus written = tx.Commit();
        EXPECT_TRUE(written.ok) << written.message;
        after_ = ReadFile(romPath_);
        return result;
    }

    // Reads from kBlockPc even when Save was given another offset, and needs a Save first, since
    // that is what fills after_.
    std::vector<uint8_t> Written(size_t count) const {
        const auto first = after_.begin() + kBlockPc;
        return {first, first + static_cast<std::ptrdiff_t>(count)};
    }

    // Members are initialized in the order of declaration: app_ must come before entries_, which
    // asks it for a path, and settings_ and presenter_ before alerts_, which is built from them.
    TempAppFolder app_;
    std::filesystem::path entries_ = app_.FilePath("Data/level_entries.txt");
    std::filesystem::path romPath_;
    RomProfile profile_;
    std::vector<uint8_t> before_, after_;
    LevelDataSaveState state_;
    int16_t grace_ = 0;
    AlertSettings settings_;
    ScriptedPresenter presenter_;
    AlertService alerts_{settings_, presenter_};
    WindowServicesState windows_;
};

TEST_F(LevelDataSaveTest, ABlockThatFitsIsWrittenWithItsSizesInCaptionAndLog) {
    const std::vector<uint8_t> image = ImageCompressingTo(400);
    const LevelDataSaveResult result = Save(image);

    ASSERT_EQ(result.Status, SaveStatus::Written) << result.Message;
    EXPECT_TRUE(presenter_.Shown.empty());
    EXPECT_EQ(result.CompressedSize, 400);
    EXPECT_EQ(result.Space, std::optional<int64_t>(448));
    EXPECT_EQ(result.Report.LevelEditorCaption,
              std::string(kHead) + "Room Level Data Compressed Size: 400 / 448");
    EXPECT_EQ(result.Report.TaskLogLines,
              std::vector<std::string>{"Saved Room $79804  State $E5E6  1: 400 / 448"});
    EXPECT_EQ(grace_, kSaveGraceAfterSave);
    EXPECT_EQ(state_.Sizes.LastCompressedSize, 400);
    // The old size is not passed in; the save finds it from the block that is in the ROM before
    // the write.
    EXPECT_EQ(state_.OldCompressedSize, 420);

    // The new block, then $FF over the rest of the old one; nothing else of the file changes.
    const std::vector<uint8_t> compressed = CompressBlock(image);
    std::vector<uint8_t> expected = compressed;
    // The 400 new bytes are followed by 20 bytes of $FF, which gives the staged length of 420.
    expected.resize(420, 0xFF);
    EXPECT_EQ(Written(420), expected);
    EXPECT_EQ(result.StagedLength, 420);
    ASSERT_TRUE(SameBytesOutside(before_, after_, {{kBlockPc, kBlockPc + 420}}));
    // Decompression stops at the block's own end mark, so the padding behind it does not reach the
    // image.
    EXPECT_EQ(DecompressToVector(after_, kBlockPc), image);
}

// A block larger than its listed space would overwrite the next block: it is refused without a
// question, whatever the answer, the grace after a save or the mover's skip would allow.
struct OverflowCase {
    const char* name;
    // A count of 60 lets a block with no listed space be written unasked; here it must make no
    // difference.
    int16_t grace;
    AlertButton answer;
    bool skip;
    // When set, the question's bit is put in the suppress mask before the save.
    bool suppressed;
};

class LevelDataOverflow : public LevelDataSaveTest, public testing::WithParamInterface<OverflowCase> {};

TEST_P(LevelDataOverflow, IsRefusedUnaskedAndWritesNothing) {
    const OverflowCase& c = GetParam();
    grace_ = c.grace;
    presenter_.Answer = c.answer;
    state_.SkipSpaceCheck = c.skip;
    if (c.suppressed) settings_.AlertSuppressMask = AlertBit(kLevelDataTooLargeAlert);
    // 500 bytes exceed the listed 448, so every case must be refused before the grace, the answer
    // or the skip flag counts.
    const LevelDataSaveResult result = Save(ImageCompressingTo(500));

    EXPECT_EQ(result.Status, SaveStatus::Refused);
    EXPECT_FALSE(result.Asked);
    EXPECT_TRUE(presenter_.Shown.empty());
    EXPECT_EQ(result.Report.LevelEditorCaption,
              std::string(kHead) +
                  "Room Level Data Not Saved.   Compressed Size: 500 / 448   Old Size: 420 / 448");
    ASSERT_EQ(result.Report.TaskLogLines.size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the fixed beginning and
    // leaves the reason after it free.
    EXPECT_EQ(
        result.Report.TaskLogLines[0].rfind("Room $79804  State $E5E6  1: Room Level Data Not Saved - ", 0),
        0u)
        << result.Report.TaskLogLines[0];
    EXPECT_NE(result.Message.find("500"), std::string::npos) << result.Message;
    EXPECT_NE(result.Message.find("448"), std::string::npos) << result.Message;
    // A refusal without a question leaves the grace count alone, unlike a refused question, which
    // raises it.
    EXPECT_EQ(grace_, c.grace);
    EXPECT_FALSE(state_.SkipSpaceCheck) << "the compression succeeded";
    EXPECT_EQ(after_, before_);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelDataOverflow,
                         testing::Values(OverflowCase{"OKWouldHaveWritten", 0, AlertButton::OK, false, false},
                                         OverflowCase{"CancelRefuses", 0, AlertButton::Cancel, false, false},
                                         OverflowCase{"WithinTheGrace", 60, AlertButton::OK, false, false},
                                         OverflowCase{"SkippedCheck", 0, AlertButton::OK, true, false},
                                         OverflowCase{"SwitchedOffQuestion", 0, AlertButton::OK, false,
                                                      true}),
                         [](const testing::TestParamInfo<OverflowCase>& info) { return info.param.name; });

// Where no space is listed the block may grow past the old one only after the question, which
// comes only while the grace count is below 50; OK writes the block whole.
struct GraceCase {
    const char* name;
    int16_t grace;
    AlertButton answer;
    bool asked;
    SaveStatus status;
    // A written save sets the count to 100 whatever it was before. A refused question adds 50, so
    // 49 becomes 99 and 0 becomes 50.
    int16_t graceAfter;
};

class LevelDataGrace : public LevelDataSaveTest, public testing::WithParamInterface<GraceCase> {};

TEST_P(LevelDataGrace, DecidesWhetherToAsk) {
    const GraceCase& c = GetParam();
    List("200000\r\n21C5A0\r\n"); // the block is not listed
    grace_ = c.grace;
    // The case with grace 60 answers Cancel on purpose: if the question were asked after all, the
    // save would be refused and the test would fail.
    presenter_.Answer = c.answer;
    const std::vector<uint8_t> image = ImageCompressingTo(500);
    const LevelDataSaveResult result = Save(image);
    EXPECT_EQ(result.Asked, c.asked);
    EXPECT_EQ(presenter_.Shown.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(result.Status, c.status);
    EXPECT_EQ(grace_, c.graceAfter);
    if (c.status == SaveStatus::Written) {
        EXPECT_EQ(result.StagedLength, 500); // grown past the old block: no padding
        EXPECT_EQ(DecompressToVector(after_, kBlockPc), image);
    } else {
        EXPECT_EQ(after_, before_);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataGrace,
    testing::Values(GraceCase{"Grace60WritesUnasked", 60, AlertButton::Cancel, false, SaveStatus::Written,
                              100},
                    GraceCase{"Grace49Asks", 49, AlertButton::Cancel, true, SaveStatus::Refused, 99},
                    GraceCase{"OKWrites", 0, AlertButton::OK, true, SaveStatus::Written, 100},
                    GraceCase{"CloseBoxRefuses", 0, AlertButton::CloseBox, true, SaveStatus::Refused, 50}),
    [](const testing::TestParamInfo<GraceCase>& info) { return info.param.name; });

TEST_F(LevelDataSaveTest, ASwitchedOffQuestionRefusesWithoutAWindow) {
    // A ticked "Don't show this again" on alert 1 is remembered as Cancel.
    List("");
    // With an empty list, a grace of 0 and growth from 420 to 500 bytes the question is due, so
    // only the mask keeps the window from being shown.
    settings_.AlertSuppressMask = AlertBit(kLevelDataTooLargeAlert);
    const LevelDataSaveResult result = Save(ImageCompressingTo(500));
    EXPECT_TRUE(presenter_.Shown.empty());
    EXPECT_EQ(result.Status, SaveStatus::Refused);
    EXPECT_EQ(after_, before_);
}

// Where level_entries.txt gives no space, a block may grow only after the question.
struct UnknownSpaceCase {
    const char* name;
    const char* list;
    // Compared with the old block of 420 bytes: 300 and 400 shrink it, and 421 is the smallest
    // size that grows it.
    int32_t size;
    bool asked;
};

class LevelDataUnknownSpace : public LevelDataSaveTest,
                              public testing::WithParamInterface<UnknownSpaceCase> {};

TEST_P(LevelDataUnknownSpace, AsksOnlyWhenTheBlockGrows) {
    const UnknownSpaceCase& c = GetParam();
    List(c.list);
    // Cancel makes an unexpected question visible as a refusal in the cases that should write.
    presenter_.Answer = AlertButton::Cancel;
    const LevelDataSaveResult result = Save(ImageCompressingTo(c.size));
    EXPECT_EQ(result.Space, std::nullopt);
    EXPECT_EQ(result.Asked, c.asked);
    if (c.asked) {
        EXPECT_EQ(result.Status, SaveStatus::Refused);
        EXPECT_EQ(result.Report.LevelEditorCaption,
                  std::string(kHead) + "Room Level Data Not Saved.   Compressed Size: " +
                      std::to_string(c.size) + " / ???   Old Size: 420 / ???");
        EXPECT_EQ(after_, before_);
    } else {
        ASSERT_EQ(result.Status, SaveStatus::Written);
        EXPECT_EQ(result.Report.LevelEditorCaption,
                  std::string(kHead) + "Room Level Data Compressed Size: " + std::to_string(c.size) +
                      " / ??? (Unknown Size Available - Invalid Level Entry)");
        EXPECT_EQ(result.Report.TaskLogLines, std::vector<std::string>{"Saved Room $79804  State $E5E6  1: " +
                                                                       std::to_string(c.size) + " / ???"});
        EXPECT_EQ(result.StagedLength, 420); // padded over the old block, which is known
    }
}

// A space needs an address on the line right after the block's own. A comment there, even one that
// starts with an address, or the end of the list leaves the space unknown, just as a block that is
// not listed does.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataUnknownSpace,
    testing::Values(UnknownSpaceCase{"NotListedShrinks", "200000\r\n21C5A0\r\n", 400, false},
                    UnknownSpaceCase{"NotListedGrows", "200000\r\n21C5A0\r\n", 421, true},
                    UnknownSpaceCase{"CommentAfterItGrows", "21C3E0\r\n'21C5A0 a note\r\n", 500, true},
                    UnknownSpaceCase{"LastLineGrows", "'blocks\r\n21C3E0\r\n", 500, true},
                    UnknownSpaceCase{"NoListShrinks", "", 300, false}),
    [](const testing::TestParamInfo<UnknownSpaceCase>& info) { return info.param.name; });

TEST_F(LevelDataSaveTest, CommentsBeforeTheBlockAreSkipped) {
    // The second comment names the block's address and stands right before the real line. Taken as
    // the entry, it would give a space of 0 instead of 448.
    List("'level data\r\n'21C3E0 is not this line\r\n21C3E0\r\n21C5A0\r\n");
    const LevelDataSaveResult result = Save(ImageCompressingTo(400));
    EXPECT_EQ(result.Space, std::optional<int64_t>(448));
    EXPECT_EQ(result.Status, SaveStatus::Written);
}

TEST_F(LevelDataSaveTest, ABlockAtTheFirstBankOfLevelDataIsFound) {
    UseOldBlock(300, 0x0F8000);
    List("0F8000\r\n0F8200\r\n");
    const LevelDataSaveResult result = Save(ImageCompressingTo(400), 0x0F8000);
    // $0F8200 - $0F8000 = $200, or 512 bytes, so the 400-byte block fits although it is larger
    // than the old one of 300.
    EXPECT_EQ(result.Space, std::optional<int64_t>(0x200));
    EXPECT_EQ(result.Status, SaveStatus::Written);
}

// A shorter block is padded with $FF over the old one, but only where the old block is known
// to be this state's and to lie inside the listed space.
struct PaddingCase {
    const char* name;
    int32_t oldSize;
    const char* list;
    // Where the state's level data was before the save: 0 means it was not moved, and an offset
    // equal to the block's own counts the same. With another offset the old block here is not
    // taken as this state's, and nothing is padded.
    int64_t oldLevelOffset;
    int64_t staged;
};

class LevelDataPadding : public LevelDataSaveTest, public testing::WithParamInterface<PaddingCase> {};

TEST_P(LevelDataPadding, PadsUpToTheOldBlock) {
    const PaddingCase& c = GetParam();
    // Replaces the ROM made in SetUp; a size of 0 leaves no block there that could be measured.
    UseOldBlock(c.oldSize);
    List(c.list);
    const std::vector<uint8_t> image = ImageCompressingTo(400);
    const LevelDataSaveResult result = Save(image, kBlockPc, c.oldLevelOffset);
    ASSERT_EQ(result.Status, SaveStatus::Written) << result.Message;
    EXPECT_EQ(result.StagedLength, c.staged);
    std::vector<uint8_t> expected = CompressBlock(image);
    expected.resize(static_cast<size_t>(c.staged), 0xFF);
    EXPECT_EQ(Written(static_cast<size_t>(c.staged)), expected);
    // Past what was staged the file is as it was.
    EXPECT_EQ(after_[kBlockPc + c.staged], before_[kBlockPc + c.staged]);
}

// $21C700 - $21C3E0 = $320, or 800 bytes, so an old block of 600 lies inside and is padded over in
// full. With only 448 listed the padding stops at 448, and where the old block is unknown or
// belongs elsewhere just the 400 new bytes are staged.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelDataPadding,
    testing::Values(PaddingCase{"NotMoved", 600, "21C3E0\r\n21C700\r\n", 0, 600},
                    PaddingCase{"MovedHere", 600, "21C3E0\r\n21C700\r\n", kBlockPc, 600},
                    PaddingCase{"MovedFromElsewhere", 600, "21C3E0\r\n21C700\r\n", 0x200000, 400},
                    PaddingCase{"NeverPastTheListedSpace", 600, kListWithSpace448, 0, 448},
                    PaddingCase{"UnknownOldSize", 0, kListWithSpace448, 0, 400}),
    [](const testing::TestParamInfo<PaddingCase>& info) { return info.param.name; });

TEST_F(LevelDataSaveTest, SkipSpaceCheckWritesSilentlyOnce) {
    List(""); // no listed space: the mover's place is the user's choice
    state_.SkipSpaceCheck = true;
    // 7 is below 50, so the question would be due without the skip. That it stays 7 shows that a
    // silent save neither sets the count to 100 nor adds 50.
    grace_ = 7;
    const std::vector<uint8_t> image = ImageCompressingTo(500);
    const LevelDataSaveResult result = Save(image);
    EXPECT_EQ(result.Status, SaveStatus::Written);
    EXPECT_TRUE(presenter_.Shown.empty());
    EXPECT_FALSE(result.Report.LevelEditorCaption.has_value());
    EXPECT_TRUE(result.Report.TaskLogLines.empty());
    EXPECT_EQ(grace_, 7);
    // The flag holds for one save only, so the next one checks the space again.
    EXPECT_FALSE(state_.SkipSpaceCheck);
    EXPECT_EQ(DecompressToVector(after_, kBlockPc), image);
}

// A block that cannot be saved stages nothing and says so in the caption and the log, so that
// Save Room keeps the room marked as changed.
TEST_F(LevelDataSaveTest, FailuresAreReportedAndWriteNothing) {
    state_.SkipSpaceCheck = true;
    // One byte over the codec's limit, so the compression itself fails and no size is known.
    const std::vector<uint8_t> tooLarge(kCodecMaxSize + 1, 0);
    const LevelDataSaveResult result = Save(tooLarge);
    EXPECT_EQ(result.Status, SaveStatus::Failed);
    EXPECT_EQ(result.CompressedSize, 0);
    ASSERT_TRUE(result.Report.LevelEditorCaption.has_value());
    EXPECT_EQ(
        result.Report.LevelEditorCaption->rfind(std::string(kHead) + "Room Level Data Not Saved.   ", 0), 0u);
    ASSERT_EQ(result.Report.TaskLogLines.size(), 1u);
    EXPECT_EQ(
        result.Report.TaskLogLines[0].rfind("Room $79804  State $E5E6  1: Room Level Data Not Saved - ", 0),
        0u);
    EXPECT_TRUE(state_.SkipSpaceCheck); // only a compression that succeeds clears it
    EXPECT_EQ(after_, before_);

    // A block that would run off the image (its space is not listed).
    List("2FFF00\r\n");
    state_.SkipSpaceCheck = true;
    // 400 bytes are $190, so the block would end at $300090. The skip flag is set so that no
    // question about its size can end the save first.
    const LevelDataSaveResult offImage = Save(ImageCompressingTo(400), 0x2FFF00);
    EXPECT_EQ(offImage.Status, SaveStatus::Failed);
    EXPECT_NE(offImage.Message.find("off the ROM"), std::string::npos);
    EXPECT_EQ(after_, before_);
}

TEST(LevelDataImage, HoldsSizeWordLayersAndTheClosingByteItWasLoadedWith) {
    LevelData level = SampleLevel(2, 1, false);
    std::vector<uint8_t> image = LevelDataImage(level);
    // 2 x 1 screens hold 512 blocks: 2 bytes of size word, 1024 of layer 1 and 512 of BTS make
    // 1538. Layer 2 adds 1024 for 2562, and the closing byte makes 2563.
    ASSERT_EQ(image.size(), 1538u);
    // The size word is stored low byte first and counts the bytes of layer 1 alone, not the whole
    // image.
    EXPECT_EQ(image[0] | image[1] << 8, 1024);
    EXPECT_EQ(image[2] | image[3] << 8, level.Layer1[0].Word);
    EXPECT_EQ(image[2 + 1024 + 5], level.BTS[5]);

    level = SampleLevel(2, 1, true);
    image = LevelDataImage(level);
    ASSERT_EQ(image.size(), 2562u) << "no closing byte the block did not have";
    EXPECT_EQ(image[1538] | image[1539] << 8, level.Layer2[0].Word);
    level.Layer2TailByte = true;
    image = LevelDataImage(level);
    ASSERT_EQ(image.size(), 2563u);
    EXPECT_EQ(image.back(), 0x00);
}

// The measurer's text and flag, and its cached lookup.
class LevelDataMeasure : public LevelDataSaveTest {
  protected:
    void SetUp() override {
        LevelDataSaveTest::SetUp();
        level_ = SampleLevel(3, 2, true);
        // The real compressed size is taken from the codec, so the lists can be set just above or
        // below it without a fixed number in the tests.
        n_ = static_cast<int32_t>(CompressBlock(LevelDataImage(level_)).size());
    }
    std::string Measure(bool openingRoom, bool& tooLarge) {
        // $C3C3E0 is the SNES address of kBlockPc in LoROM mapping: bank $C3 without its top bit
        // is $43, and $43 x $8000 + $43E0 = $21C3E0.
        return MeasureRoomLevelData(0xC3C3E0, level_, profile_, entries_, state_, openingRoom, tooLarge);
    }
    // A space of 448, for example, gives 21C5A0 as the second line, written with six digits like
    // the rest of the list.
    std::string ListWithSpace(int64_t space) { return "21C3E0\r\n" + HexPad(kBlockPc + space, 6) + "\r\n"; }
    LevelData level_;
    int32_t n_ = 0;
};

TEST_F(LevelDataMeasure, GivesSizeAndSpace) {
    struct Case {
        const char* name;
        std::string list;
        std::string text;
        bool tooLarge;
    };
    const std::string n = std::to_string(n_);
    const Case cases[] = {
        {"Fits", ListWithSpace(n_ + 48), n + " / " + std::to_string(n_ + 48), false},
        {"DoesNotFit", ListWithSpace(n_ - 1), n + " / " + std::to_string(n_ - 1), true},
        {"NotListed", "200000\r\n21C5A0\r\n", n + " / ???", true},
        {"CommentAfterIt", "21C3E0\r\n'21C5A0\r\n", n + " / ???", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List(c.list);
        bool tooLarge = false;
        // Opening a room forces a new lookup. Without it the second case would still get the space
        // cached by the first, as the valid flag stays set between them.
        EXPECT_EQ(Measure(true, tooLarge), c.text);
        // An unknown space counts as too large, although nothing shows that the block does not
        // fit.
        EXPECT_EQ(tooLarge, c.tooLarge);
        EXPECT_TRUE(state_.LevelSpaceLookupValid);
    }
    // The staging file holds the image before compression, not the compressed block.
    EXPECT_EQ(ReadFile(MeasureStagingPath()), LevelDataImage(level_));
}

TEST_F(LevelDataMeasure, ReusesItsLookupUntilAskedAnew) {
    List(ListWithSpace(n_ + 10));
    bool tooLarge = false;
    const std::string first = Measure(true, tooLarge);
    // With the list gone, the next call can give the same text only from the cached space.
    std::filesystem::remove(entries_);
    EXPECT_EQ(Measure(false, tooLarge), first); // no list read
    state_.LevelSpaceLookupValid = false;       // a paint stroke
    // The cleared flag forces a new lookup, which finds no list and so gives an unknown space.
    EXPECT_EQ(Measure(false, tooLarge), std::to_string(n_) + " / ???");
    EXPECT_TRUE(tooLarge);
}

TEST_F(LevelDataMeasure, AFailedCompressionLeavesTheFlagAlone) {
    // 56 screens x 256 blocks x 5 bytes, plus the size word, make 71682 bytes against a limit of
    // 65536.
    level_ = SampleLevel(7, 8, true); // 56 screens with layer 2: more than $10000 bytes
    bool tooLarge = false;
    EXPECT_EQ(Measure(true, tooLarge), "");
    EXPECT_FALSE(tooLarge);
}

// A write that fails part-way through the new file leaves the ROM file as it was and no stray
// file beside it.
TEST_F(LevelDataSaveTest, AFailedCommitLeavesTheFileWhole) {
    RomWriteTransaction tx(profile_);
    tx.Allow(kBlockPc, kBlockPc + 4);
    tx.WriteWord(kBlockPc, 0x1234);
    // Held in an optional so that the simulated write failure can be ended right after the commit,
    // before the file and its folder are checked.
    std::optional<FailingRomWrites> fullDisk(std::in_place, kBlockPc + 1);
    const WriteStatus written = tx.Commit();
    fullDisk.reset();
    EXPECT_FALSE(written.ok);
    EXPECT_FALSE(written.message.empty());
    EXPECT_EQ(ReadFile(romPath_), before_);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(romPath_.parent_path()))
        ++files;
    // A temporary file left behind by the failed commit would make this 3.
    EXPECT_EQ(files, 2u); // the ROM and Files/
}

} // namespace
