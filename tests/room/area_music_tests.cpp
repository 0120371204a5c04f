/*
 * Checks the text shown for area names and music choices. Area names are decoded from 12 tile
 * codes, first from hand-made arrays and then from a built image's table or one too short to hold
 * it. Music lists are parsed from strings, temporary files and the shipped list, and the last test
 * searches such a list and lets it grow.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>

#include "built_rom.h"
#include "room/area_names.h"
#include "room/music_lists.h"
#include "support/temp_folder.h"

namespace {

struct NameCase {
    const char* name;
    std::vector<uint8_t> tiles; // padded with blanks (1) to 12
    std::string expected;
};

class AreaNameTiles : public testing::TestWithParam<NameCase> {};

TEST_P(AreaNameTiles, MapToText) {
    uint8_t tiles[kAreaNameLength];
    for (int j = 0; j < kAreaNameLength; ++j) {
        // Short examples are filled up with blanks, so AllBlank passes 12 ones and expects an
        // empty string.
        tiles[j] = j < static_cast<int>(GetParam().tiles.size()) ? GetParam().tiles[j] : 1;
    }
    EXPECT_EQ(AreaNameFromTiles(tiles), GetParam().expected);
}

// Codes 48 to 73 are the letters, so 60 is M (48 + 12). In the first row 47 has no character and
// becomes a blank, which is dropped at the end. A digit in first place uses up the capital: 5, 48,
// 73 gives "1az".
INSTANTIATE_TEST_SUITE_P(
    Examples, AreaNameTiles,
    testing::Values(NameCase{"LeadingBlankDroppedLettersCased", {1, 60, 51, 48, 47}, "Mda"},
                    NameCase{"AllBlank", {}, ""}, NameCase{"TwoLetters", {48, 49}, "Ab"},
                    NameCase{"DigitFirstThenLowerCase", {5, 48, 73}, "1az"},
                    NameCase{"ZeroAndUnknownCode", {4, 3, 4}, "0 0"},
                    NameCase{"Punctuation", {48, 74, 75, 76, 2}, "A.?!%"},
                    NameCase{"InnerBlanksKept", {48, 1, 1, 49, 1}, "A  b"}),
    [](const testing::TestParamInfo<NameCase>& info) { return info.param.name; });

// The flag picks upper or lower case for letters; digits ignore it, and codes without a character
// give a space.
TEST(AreaNameTileToChar, DigitsAndLetters) {
    EXPECT_EQ(AreaNameTileToChar(5, true), '1');
    EXPECT_EQ(AreaNameTileToChar(13, false), '9');
    EXPECT_EQ(AreaNameTileToChar(73, true), 'Z');
    EXPECT_EQ(AreaNameTileToChar(73, false), 'z');
    EXPECT_EQ(AreaNameTileToChar(0, true), ' ');
    EXPECT_EQ(AreaNameTileToChar(77, true), ' ');
}

TEST(LoadAreaNames, ReadsTheImagesTable) {
    const AreaNameList list = LoadAreaNames(BuiltRom(RoomsImage()).Reader);
    EXPECT_TRUE(list.ReadFromRom);
    const std::vector<std::string> expected = {"$00 Landing", "$01 Caverns", "$02 Ruins",   "$03 Lagoon",
                                               "$04 Hideout", "$05 Depths",  "$06 Citadel", "$07 Debug"};
    EXPECT_EQ(list.Items, expected);
}

TEST(LoadAreaNames, ImageTooShortGivesEmptyNames) {
    // The filler $30 is 48, the code of A, so a name taken from these bytes would show letters.
    // Item 0 must be the bare prefix, while item 7 has its text without the image.
    const RomReader reader = RomReader::FromFileBytes(std::vector<uint8_t>(0x11700, 0x30), 1);
    const AreaNameList list = LoadAreaNames(reader);
    EXPECT_FALSE(list.ReadFromRom);
    ASSERT_EQ(list.Items.size(), 8u);
    EXPECT_EQ(list.Items[0], "$00 ");
    EXPECT_EQ(list.Items[7], "$07 Debug");
}

TEST(MusicLists, OneItemPerLineInFileOrder) {
    TempFolder folder;
    const auto path = folder / "music_names.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load. Binary mode keeps the CR LF pairs as written.
    std::ofstream(path, std::ios::binary) << "00 = Silence\r\n\r\n03 = Title\r\n";
    const MusicLists lists = LoadMusicLists(path);
    // The blank line stays as an empty item, so an item's position still equals its line in the
    // file.
    EXPECT_EQ(lists.SongSets, (std::vector<std::string>{"00 = Silence", "", "03 = Title"}));
    EXPECT_EQ(lists.PlayIndexes.size(), 9u);
}

TEST(MusicLists, MissingOrEmptyFileLeavesOnlyThePlayIndexes) {
    TempFolder folder;
    std::ofstream(folder / "empty.txt", std::ios::binary).flush();
    for (const char* name : {"missing.txt", "empty.txt"}) {
        const MusicLists lists = LoadMusicLists(folder / name);
        EXPECT_TRUE(lists.SongSets.empty()) << name;
        EXPECT_EQ(lists.PlayIndexes, PlayIndexItems()) << name;
    }
    EXPECT_EQ(PlayIndexItems().front(), "00 = No Change");
    EXPECT_EQ(PlayIndexItems().back(), "80 = Stop Music");
}

TEST(MusicLists, LineEndsOfEveryKind) {
    // CR LF must count as one break, or an empty item would appear between c and d.
    EXPECT_EQ(ParseMusicNames("a\nb\rc\r\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(ParseMusicNames("a\r\n"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(ParseMusicNames("").empty());
}

TEST(MusicLists, ShippedListNamesSongSetsByTwoHexDigits) {
    // Three parent steps lead from this source file through room and tests to the folder that
    // holds Files.
    const auto shipped = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() /
                         "Files/Data/music_names.txt";
    const MusicLists lists = LoadMusicLists(shipped);
    ASSERT_FALSE(lists.SongSets.empty());
    for (const std::string& item : lists.SongSets) {
        // Stops the test before a short item is indexed below.
        ASSERT_GE(item.size(), 5u) << item;
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(item[0])) &&
                    std::isxdigit(static_cast<unsigned char>(item[1])))
            << item;
    }
}

TEST(FindOrAddMusicItem, MatchesTheFirstTwoCharactersOrAddsAnUnknownItem) {
    // The search for $05 passes "x", which is too short to have two characters to compare, and
    // appends at index 4.
    std::vector<std::string> items = {"00 = Silence", "3F = Shrine", "3F = Again", "x"};
    EXPECT_EQ(FindOrAddMusicItem(items, 0x3F), 1u);
    EXPECT_EQ(FindOrAddMusicItem(items, 0x05), 4u);
    EXPECT_EQ(items.back(), "05 = ???");
    EXPECT_EQ(FindOrAddMusicItem(items, 0x05), 4u); // found now, not added twice
    EXPECT_EQ(items.size(), 5u);
}

} // namespace
