// The room list mdb.txt: lines, comments, names, and the faults of a careless reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/mdb_list.h"
#include "support/temp_folder.h"

namespace {

// Runs the room list parser on text in memory, then the file reader on real files, folders and
// links. Keys and names are parallel lists: entry i of one belongs to entry i of the other, and a
// room without a name still takes an empty entry. A line that is neither blank nor a comment and
// has no key adds to the problems instead, and reading goes on with the next line.
struct MdbCase {
    const char* name;
    std::string text;
    std::vector<std::string> keys;
    std::vector<std::string> names;
    size_t problems = 0;
};

// Keys count up from 78000 and stay at five digits for the counts used here. A line is at most 39
// characters with a four-digit number, well within the buffer.
std::string ManyRooms(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "%05X Room number %d of a long list\r\n", 0x78000 + i, i);
        text += line;
    }
    return text;
}

TEST(MdbList, ParsesLinesCommentsAndNames) {
    const std::vector<MdbCase> cases = {
        {"the comment, a key with a blank and a name, and a key alone",
         "' Rooms of area 0\r\n78000 Landing Site\r\n79000\r\n",
         {"78000", "79000"},
         {" Landing Site", ""}},
        {"LF line ends", "78000 A\n79000 B\n", {"78000", "79000"}, {" A", " B"}},
        {"an unterminated last line keeps its last two characters",
         "78000 Alpha\r\n79000 Beta",
         {"78000", "79000"},
         {" Alpha", " Beta"}},
        {"an unterminated last line of a key alone", "78000", {"78000"}, {""}},
        {"blank lines are skipped, not read as keys",
         "78000 A\r\n\r\n\r\n79000 B\r\n\n",
         {"78000", "79000"},
         {" A", " B"}},
        {"a line of blanks is a blank line",
         "78000 A\r\n   \t\r\n79000 B\r\n",
         {"78000", "79000"},
         {" A", " B"}},
        {"an apostrophe inside a name is no comment",
         "78000 Tavra's Hall\r\n'79000 Hidden\r\n",
         {"78000"},
         {" Tavra's Hall"}},
        {"the separator is any character, and the name keeps it",
         "78000-Left\r\n79000\tRight\r\n",
         {"78000", "79000"},
         {"-Left", "\tRight"}},
        {"a line without a 5-digit key is dropped and noted",
         "7800\r\nHello world\r\n78000 A\r\n",
         {"78000"},
         {" A"},
         2},
        {"a byte-order mark before the first key",
         "\xEF\xBB\xBF"
         "78000 A\r\n",
         {"78000"},
         {" A"}},
        {"an empty file", "", {}, {}},
        {"a file of comments", "' nothing\r\n' here", {}, {}},
    };
    for (const MdbCase& c : cases) {
        const MdbList list = ParseMdbList(c.text);
        EXPECT_EQ(list.Keys, c.keys) << c.name;
        EXPECT_EQ(list.Names, c.names) << c.name;
        // Only the number of problems is compared here; their wording is checked with the file
        // tests below.
        EXPECT_EQ(list.Problems.size(), c.problems) << c.name;
    }
}

TEST(MdbList, ReadsPastThirtyTwoKilobytes) {
    const std::string text = ManyRooms(2000);
    // Makes sure the text really passes 32767, the largest signed 16-bit value, or the test would
    // prove nothing about long files.
    ASSERT_GT(text.size(), 32767u);
    const MdbList list = ParseMdbList(text);
    ASSERT_EQ(list.Size(), 2000u);
    // The last index is 1999, which is 0x7CF, so the key is 0x78000 + 0x7CF = 0x787CF.
    EXPECT_EQ(list.Keys.back(), "787CF");
    EXPECT_EQ(list.Names.back(), " Room number 1999 of a long list");
}

// Exactly five digits in either case. The last example has five characters, but the leading blank
// is no digit.
TEST(MdbList, RoomKeysAreFiveHexDigits) {
    EXPECT_TRUE(IsRoomKey("78000"));
    EXPECT_TRUE(IsRoomKey("7a0fF"));
    EXPECT_FALSE(IsRoomKey("7800"));
    EXPECT_FALSE(IsRoomKey("780000"));
    EXPECT_FALSE(IsRoomKey("7800G"));
    EXPECT_FALSE(IsRoomKey(" 7800"));
}

TEST(MdbListFile, AMissingFileIsAnEmptyListAndIsNotCreated) {
    TempFolder folder;
    const auto path = folder / "mdb.txt";
    const MdbList list = ReadMdbList(path);
    EXPECT_TRUE(list.Empty());
    // A missing list is an ordinary state, so nothing is reported, unlike a folder found at the
    // same name.
    EXPECT_TRUE(list.Problems.empty());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(MdbListFile, ReadsTheFileAsItIs) {
    TempFolder folder;
    const auto path = folder / "mdb.txt";
    // Binary mode keeps the line ends as written on every platform. The last line has no end, so
    // the reader must not lose its final characters.
    std::ofstream(path, std::ios::binary) << "' list\r\n78000 First\r\n79000 Second";
    const MdbList list = ReadMdbList(path);
    EXPECT_EQ(list.Keys, (std::vector<std::string>{"78000", "79000"}));
    EXPECT_EQ(list.Names, (std::vector<std::string>{" First", " Second"}));
}

TEST(MdbListFile, AFolderInPlaceOfTheFileIsAProblem) {
    TempFolder folder;
    const auto path = folder / "mdb.txt";
    std::filesystem::create_directory(path);
    const MdbList list = ReadMdbList(path);
    EXPECT_TRUE(list.Empty());
    // The list comes back empty as for a missing file, so the problem is the only thing that tells
    // the two apart.
    EXPECT_EQ(list.Problems.size(), 1u);
}

// A bad line reaches the task log (and a saved log) cut short to its first 16 characters; a list
// that is a link to a private file is named by line number alone.
TEST(MdbListFile, ABadLineIsQuotedCutShortAndAPrivateLinkedListsByNumberAlone) {
    TempFolder folder;
    // Longer than 16 characters, so the cut shows: the first 16 are "SECRET-TOKEN-012", followed
    // by three dots.
    const std::string secret = "SECRET-TOKEN-0123456789-do-not-log";
    const auto write = [&](const std::filesystem::path& path, std::filesystem::perms perms) {
        std::ofstream(path, std::ios::binary) << "78000 First\r\n" << secret << "\r\n";
        // Set outright after writing, so the mode does not depend on the umask of whoever runs the
        // tests.
        std::filesystem::permissions(path, perms);
    };
    using std::filesystem::perms;
    struct Case {
        const char* name;
        bool link;
        // Mode of the file holding the text, which for a link is its target.
        perms mode;
        std::string problem;
    };
    // The first and last cases have the same private mode and differ only in the link, so the text
    // is held back only when the list is both a link and private.
    const Case cases[] = {
        {"a file of its own", false, perms::owner_read | perms::owner_write,
         "mdb.txt line 2 has no 5-digit room key: SECRET-TOKEN-012..."},
        {"a link to a file anyone may read", true,
         perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
         "mdb.txt line 2 has no 5-digit room key: SECRET-TOKEN-012..."},
        {"a link to a private file", true, perms::owner_read | perms::owner_write,
         "mdb.txt line 2 has no 5-digit room key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / "mdb.txt";
        const auto target = folder / "elsewhere.txt";
        // Both names are cleared for each case. A link left at the path would send the next write
        // to its target, and creating a link over an existing name fails. Removing a link does not
        // remove the file it names, so the target needs its own call.
        std::filesystem::remove(path);
        std::filesystem::remove(target);
        if (c.link) {
            write(target, c.mode);
            std::filesystem::create_symlink(target, path);
        } else {
            write(path, c.mode);
        }
        const MdbList list = ReadMdbList(path);
        // The bad second line does not cost the list the good line before it.
        EXPECT_EQ(list.Keys, std::vector<std::string>{"78000"});
        EXPECT_EQ(list.Problems, std::vector<std::string>{c.problem});
    }
    // A short bad line is quoted whole.
    EXPECT_EQ(ParseMdbList("7800 short\r\n").Problems,
              std::vector<std::string>{"mdb.txt line 1 has no 5-digit room key: 7800 short"});
}

} // namespace
