// Existence tests, deletes, path names, shortening and the byte-array copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/file_services.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Checks file helpers against small files in a temporary folder, then path, text and byte-copy
// helpers on values in memory. The file tests look at the disk again after each call, since some
// helpers delete as they answer and others must leave everything alone. A count of 0 given to the
// writer still creates the file, which is how the empty files are made.
void WriteBytes(const fs::path& path, size_t count) {
    std::ofstream out(path, std::ios::binary);
    out << std::string(count, 'x');
}

// GoogleTest builds a new fixture for each test, so every test starts with a temporary folder of
// its own and names can be reused between tests.
class FileServicesTest : public ::testing::Test {
  protected:
    TempFolder dir_;
};

TEST_F(FileServicesTest, FileHasBytesLeavesAnEmptyFileAlone) {
    const fs::path empty = dir_ / "empty.sfc";
    WriteBytes(empty, 0);
    EXPECT_FALSE(FileHasBytes(empty));
    EXPECT_TRUE(fs::exists(empty));
    // Opening the stream truncates and rewrites the same name, so only the length differs between
    // the two answers.
    WriteBytes(empty, 3);
    EXPECT_TRUE(FileHasBytes(empty));
    EXPECT_FALSE(FileHasBytes(dir_ / "missing.sfc"));
    EXPECT_FALSE(fs::exists(dir_ / "missing.sfc"));
}

TEST_F(FileServicesTest, NonEmptyFileExistsDeletesEmptyFilesAndCreatesNothing) {
    const fs::path empty = dir_ / "empty.txt";
    WriteBytes(empty, 0);
    // Unlike FileHasBytes, this check removes the empty file it finds, so asking is not free of
    // side effects.
    EXPECT_FALSE(NonEmptyFileExists(empty));
    EXPECT_FALSE(fs::exists(empty));

    // A link to an empty file is left, and so is the file it names.
    const fs::path elsewhere = dir_ / "elsewhere.txt";
    WriteBytes(elsewhere, 0);
    fs::create_symlink(elsewhere, dir_ / "linked.txt");
    EXPECT_FALSE(NonEmptyFileExists(dir_ / "linked.txt"));
    EXPECT_TRUE(fs::is_symlink(dir_ / "linked.txt"));
    EXPECT_TRUE(fs::exists(elsewhere));

    const fs::path missing = dir_ / "missing.txt";
    EXPECT_FALSE(NonEmptyFileExists(missing));
    EXPECT_FALSE(fs::exists(missing));

    const fs::path one = dir_ / "one.txt";
    WriteBytes(one, 1);
    // The time is taken before the call, so an equal time and size afterwards show that the check
    // did not rewrite the file.
    const auto written = fs::last_write_time(one);
    EXPECT_TRUE(NonEmptyFileExists(one));
    EXPECT_EQ(fs::file_size(one), 1u);
    EXPECT_EQ(fs::last_write_time(one), written);

    // Missing parent folders give a plain false, and the check must not create them on the way.
    EXPECT_FALSE(NonEmptyFileExists(dir_ / "no/such/folder/file.txt"));
    EXPECT_FALSE(fs::exists(dir_ / "no"));

    // A folder is not a file, and is never removed.
    fs::create_directory(dir_ / "folder");
    EXPECT_FALSE(NonEmptyFileExists(dir_ / "folder"));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
}

TEST_F(FileServicesTest, FolderExistsOnlyForFolders) {
    fs::create_directory(dir_ / "folder");
    WriteBytes(dir_ / "file", 3);
    EXPECT_TRUE(FolderExists(dir_ / "folder"));
    EXPECT_FALSE(FolderExists(dir_ / "file"));
    EXPECT_FALSE(FolderExists(dir_ / "missing"));
    EXPECT_FALSE(FolderExists(""));
}

TEST_F(FileServicesTest, DeleteFileIfAnySucceedsWithoutAFileAndReportsWhatItCannotDo) {
    const fs::path file = dir_ / "out.bin";
    WriteBytes(file, 10);
    EXPECT_TRUE(DeleteFileIfAny(file).ok);
    EXPECT_FALSE(fs::exists(file));

    // The file is already gone but its folder is there: nothing to delete counts as success.
    const WriteStatus missing = DeleteFileIfAny(file);
    EXPECT_TRUE(missing.ok) << missing.message;
    EXPECT_FALSE(fs::exists(file));

    // A missing parent folder is a failure, unlike a missing file, and the message has to name the
    // path.
    const WriteStatus noFolder = DeleteFileIfAny(dir_ / "nowhere/out.bin");
    EXPECT_FALSE(noFolder.ok);
    EXPECT_NE(noFolder.message.find("nowhere"), std::string::npos) << noFolder.message;

    // The inner folder shows that a refused delete leaves the contents in place as well.
    fs::create_directories(dir_ / "kept/inner");
    const WriteStatus folder = DeleteFileIfAny(dir_ / "kept");
    EXPECT_FALSE(folder.ok);
    EXPECT_TRUE(fs::is_directory(dir_ / "kept/inner"));
}

struct NameCase {
    const char* path;
    const char* withExtension;
    const char* withoutExtension;
};

// Both kinds of slash separate on every platform, and the last one of either kind wins. A name
// with fewer than four characters comes out empty without its extension, and a path that ends in a
// separator has no name at all.
TEST(FileNameFromPath, TakesTheTextAfterTheLastSeparator) {
    const NameCase cases[] = {
        {"C:\\roms\\game.smc", "game.smc", "game"},
        {"/home/me/roms/Redux_v2.sfc", "Redux_v2.sfc", "Redux_v2"},
        {"C:\\mixed/dir\\x.swc", "x.swc", "x"},
        {"/a/b.dir/rom.smc", "rom.smc", "rom"},
        {"game.smc", "game.smc", "game"},
        {"/roms/rom.a", "rom.a", "r"}, // exactly 4 characters go, whatever the extension
        {"/roms/abc", "abc", ""},
        {"/roms/", "", ""},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameFromPath(c.path, true), c.withExtension);
        EXPECT_EQ(FileNameFromPath(c.path, false), c.withoutExtension);
    }
}

TEST(RomSiblingPath, ReplacesTheExtensionWithTheSuffix) {
    RomProfile profile;
    profile.RomPath = "/roms/game.smc";
    EXPECT_EQ(RomSiblingPath(profile, "_Changes.txt"), "/roms/game_Changes.txt");
    profile.RomPath = "C:\\roms\\Redux.SFC";
    EXPECT_EQ(RomSiblingPath(profile, "_MDB.txt"), "C:\\roms\\Redux_MDB.txt");
    // The path is shorter than the four characters to cut, so only the suffix remains.
    profile.RomPath = "ab";
    EXPECT_EQ(RomSiblingPath(profile, ".bin"), ".bin");
}

// The numbers are the longest length left alone, then the characters kept from the head and from
// the tail. The mark between them, three dots and a blank, takes 4, so 21 + 4 + 25 gives 50 again.
TEST(ShortenText, KeepsHeadAndTailAroundAnEllipsis) {
    const std::string fifty(50, 'p');
    EXPECT_EQ(ShortenText(fifty, 50, 21, 25), fifty);
    EXPECT_EQ(ShortenText(fifty, kShortenLongPath), fifty);

    // Changing letters make a slice taken from the wrong place visible, which a run of one letter
    // would hide.
    std::string fiftyOne;
    for (int i = 0; i < 51; ++i)
        fiftyOne += static_cast<char>('A' + i % 26);
    const std::string shortened = ShortenText(fiftyOne, kShortenLongPath);
    EXPECT_EQ(shortened, fiftyOne.substr(0, 21) + "... " + fiftyOne.substr(51 - 25));
    EXPECT_EQ(shortened.size(), 50u);

    // Each preset must have head + 4 + tail equal to its maxLen, or the shortened text misses the
    // promised width.
    for (ShortenWidths widths : {kShortenLongPath, kShortenMediumPath, kShortenShortPath}) {
        const std::string longText(200, 'q');
        EXPECT_EQ(ShortenText(longText, widths).size(), widths.maxLen);
    }
}

TEST(ShortenText, NeverCutsACharacterInTwo) {
    // 40 two-byte characters: 80 bytes but only 40 characters, so no shortening at 50.
    std::string accented;
    for (int i = 0; i < 40; ++i)
        accented += "\xC3\xA9";
    EXPECT_EQ(ShortenText(accented, kShortenLongPath), accented);

    std::string mixed = "/home/\xC3\xA9t\xC3\xA9/";
    mixed += std::string(60, 'r') + "/\xE2\x82\xAC.smc";
    // Lengths count characters, not bytes: the head of 7 is "/home/" and one accented letter, the
    // tail of 9 is "rrr/", the three-byte sign and ".smc", and with the mark that makes 20.
    const std::string shortened = ShortenText(mixed, 20, 7, 9);
    EXPECT_EQ(shortened, "/home/\xC3\xA9... rrr/\xE2\x82\xAC.smc");
}

// On success the destination is resized to the count, here from 7 bytes to 3. A count of zero or
// less succeeds and changes nothing, while a count beyond the source fails before any byte is
// copied.
TEST(CopyByteArray, CopiesCountBytesOrLeavesTheDestination) {
    const std::vector<uint8_t> source = {1, 2, 3, 4, 5};
    std::vector<uint8_t> destination = {9, 9, 9, 9, 9, 9, 9};
    EXPECT_TRUE(CopyByteArray(source, 3, destination));
    EXPECT_EQ(destination, (std::vector<uint8_t>{1, 2, 3}));

    for (int64_t count : {0, -1}) {
        std::vector<uint8_t> filled = {7, 7};
        EXPECT_TRUE(CopyByteArray(source, count, filled));
        EXPECT_EQ(filled, (std::vector<uint8_t>{7, 7}));
    }

    std::vector<uint8_t> filled = {7, 7};
    EXPECT_FALSE(CopyByteArray(source, 6, filled));
    EXPECT_EQ(filled, (std::vector<uint8_t>{7, 7}));
}

} // namespace
