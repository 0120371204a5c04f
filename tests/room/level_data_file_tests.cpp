/*
 * Writes a compressed level block from a sample ROM out to a file, reads it back and checks sizes,
 * messages and failures. The fixture puts the image on disk and keeps a profile that points at it.
 * A test turns a state code into a block offset with LevelPc, passes both to
 * DecompressBlockToFile, and reads the result with ReadLevelDataFile or as raw text. The fixture's
 * tests run with and without a copier header. Two plain tests cover an absent ROM and the choice
 * between a ROM's own state list and the default one.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "built_rom.h"
#include "platform/file_replace.h"
#include "room/level_data_file.h"
#include "room/state_locator.h"
#include "support/profile_reads.h"
#include "support/temp_folder.h"
#include "support/test_faults.h"

namespace {

// Gives an empty string when the file cannot be opened, so comparing two reads proves nothing
// unless the text is also known not to be empty.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A sample image written to disk, with the profile that opening it records.
class LevelDataFileTest : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override {
        SampleRomOptions options;
        options.copierHeader = GetParam();
        rom_ = std::make_unique<SampleRom>(RoomsImage(options));
        profile_ = BuiltRom(*rom_).Profile;
        // The profile is taken from the image in memory; DecompressBlockToFile gets no image, only
        // this profile, so the path must name the written copy before a test runs.
        profile_.RomPath = folder_.WriteRom(*rom_).string();
        ASSERT_FALSE(profile_.RomPath.empty());
    }

    int64_t LevelPc(const std::string& code) {
        const BuiltRom built(*rom_);
        const LocatedState located =
            LocateState(built.Reader, profile_, built.Table, StateChoice{kSampleRoom3x2Pc, code, 1});
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(located.Found()) << located.Message;
        return rom_->SnesToPc(SnesAddress{located.StateData.LevelDataPointer});
    }

    TempAppFolder folder_;
    std::unique_ptr<SampleRom> rom_;
    RomProfile profile_;
};

TEST_P(LevelDataFileTest, StatesDecodeToTheirLevels) {
    struct Case {
        std::string code;
        bool layer2;
    };
    for (const Case& c : {Case{"", false}, Case{"E612", true}}) {
        CompressionSizes sizes;
        const DecompressToFileResult written =
            DecompressBlockToFile(profile_, LevelPc(c.code), kLevelDataFileSuffix, sizes);
        ASSERT_TRUE(written.Written) << written.Message;
        EXPECT_EQ(written.Path, LevelDataFilePath(profile_));
        // The room is 3 x 2 screens of 256 blocks, 1536 blocks in all. Each takes two bytes of
        // layer 1 and one of BTS, and two more with layer 2; with the size word that makes 4610 or
        // 7682 bytes.
        EXPECT_EQ(written.Size, static_cast<int32_t>(2 + 1536 * (c.layer2 ? 5 : 3)));
        EXPECT_EQ(sizes.LastDecompressedSize, written.Size);

        const LevelDataDecode decoded = ReadLevelDataFile(written.Path);
        ASSERT_TRUE(decoded.Data.has_value()) << decoded.Message;
        EXPECT_EQ(*decoded.Data, SampleLevel(3, 2, c.layer2)) << "state '" << c.code << "'";
    }
}

TEST_P(LevelDataFileTest, SameBlockTwiceGivesTheSameFile) {
    CompressionSizes sizes;
    const int64_t pc = LevelPc("E612");
    const auto first = DecompressBlockToFile(profile_, pc, kLevelDataFileSuffix, sizes);
    // Each call with this suffix writes to the same path, so the first text must be copied before
    // the next block replaces it.
    const std::string text = FileText(first.Path);
    (void)DecompressBlockToFile(profile_, LevelPc(""), kLevelDataFileSuffix, sizes); // another block between
    (void)DecompressBlockToFile(profile_, pc, kLevelDataFileSuffix, sizes);
    EXPECT_EQ(FileText(first.Path), text);
    EXPECT_FALSE(text.empty());
}

TEST_P(LevelDataFileTest, CorruptBlockLeavesTheFileAndSaysSo) {
    const auto path = LevelDataFilePath(profile_);
    std::ofstream(path, std::ios::binary) << "earlier block";
    CompressionSizes sizes;
    // Any value but 0 would do: it shows that the failed call resets the size and does not just
    // leave it alone.
    sizes.LastDecompressedSize = 77;
    // $FF is an end mark at once: no data.
    const DecompressToFileResult result =
        DecompressBlockToFile(profile_, rom_->Size() - 1, kLevelDataFileSuffix, sizes);
    EXPECT_FALSE(result.Written);
    EXPECT_EQ(result.Size, 0);
    EXPECT_EQ(sizes.LastDecompressedSize, 0);
    EXPECT_FALSE(result.Message.empty());
    EXPECT_EQ(FileText(path), "earlier block");
}

// The level-data file and the saves' staging files are scratch copies made again from the ROM:
// written whole and checked, never flushed to disk; a folder in their place is refused and kept.
TEST_P(LevelDataFileTest, StagingFilesAreCheckedButNotFlushed) {
    // The counter is not reset here, so the test compares it with this starting value.
    const uint64_t flushed = TestFaults().filesFlushed.load();
    CompressionSizes sizes;
    const int64_t pc = LevelPc("E612");
    const DecompressToFileResult block = DecompressBlockToFile(profile_, pc, kLevelDataFileSuffix, sizes);
    ASSERT_TRUE(block.Written) << block.Message;
    const std::filesystem::path staged = folder_.FilePath("Temp/staged.bin");
    ASSERT_TRUE(WriteStagingFile(staged, std::vector<uint8_t>{1, 2, 3}).ok);
    EXPECT_EQ(FileText(staged), "\x01\x02\x03");
    EXPECT_EQ(TestFaults().filesFlushed.load() - flushed, 0u);

    // Folders in both places of the level-data file, and in the staging file's.
    std::filesystem::remove(block.Path);
    std::filesystem::remove(staged);
    // The files had to go first, since a directory cannot be created where a regular file stands.
    // The inner "kept" folder makes each one non-empty, so a plain remove cannot clear it away.
    for (const std::filesystem::path& path :
         {block.Path, folder_.FilePath("Temp") / block.Path.filename(), staged})
        std::filesystem::create_directories(path / "kept");
    const DecompressToFileResult refused = DecompressBlockToFile(profile_, pc, kLevelDataFileSuffix, sizes);
    EXPECT_FALSE(refused.Written);
    EXPECT_NE(refused.Message.find("is a folder"), std::string::npos) << refused.Message;
    const WriteStatus notStaged = WriteStagingFile(staged, std::vector<uint8_t>{4});
    EXPECT_FALSE(notStaged.ok);
    EXPECT_NE(notStaged.message.find(staged.string()), std::string::npos) << notStaged.message;
    EXPECT_TRUE(std::filesystem::is_directory(block.Path / "kept"));
    EXPECT_TRUE(std::filesystem::is_directory(staged / "kept"));
}

INSTANTIATE_TEST_SUITE_P(CopierHeader, LevelDataFileTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithHeader" : "WithoutHeader";
                         });

TEST(LevelDataFile, MissingRomIsAMessage) {
    TempFolder folder;
    RomProfile profile;
    profile.RomPath = (folder / "absent.sfc").string();
    CompressionSizes sizes;
    const DecompressToFileResult result = DecompressBlockToFile(profile, 0x200000, ".bin", sizes);
    EXPECT_FALSE(result.Written);
    EXPECT_FALSE(result.Message.empty());
    EXPECT_FALSE(std::filesystem::exists(result.Path));
    EXPECT_FALSE(ReadLevelDataFile(result.Path).Data.has_value());
}

TEST(StateCodeTableForRom, PerRomCopyWinsOverTheDefault) {
    const SampleRom rom = RoomsImage();
    TempAppFolder app(rom);
    RomProfile profile;
    profile.RomPath = app.WriteRom(rom, "Redux_v2.sfc").string();
    DataTablePaths paths;
    EXPECT_EQ(LoadStateCodeTable(profile, paths).Items.size(), 14u);

    // For Redux_v2.sfc the ROM's own list is found under Custom/Redux. It holds a single entry, so
    // a count of 1 instead of 14 tells which list was loaded.
    const auto custom = app.FilePath("Custom/Redux/Data/mdb_state.txt");
    std::filesystem::create_directories(custom.parent_path());
    std::ofstream(custom, std::ios::binary) << "'E5E6 Only',02";
    const StateCodeTable table = LoadStateCodeTable(profile, paths);
    ASSERT_EQ(table.Items.size(), 1u);
    EXPECT_EQ(table.Items[0].Text, "E5E6 Only");
    // The paths argument is also an output: the load leaves in it the path of the list it used.
    EXPECT_EQ(std::filesystem::path(paths.MDBStatePath), custom);
}

} // namespace
