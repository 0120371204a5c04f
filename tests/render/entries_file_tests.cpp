/*
 * Tests the lookup of a block's address in a text list of hexadecimal offsets, one to a line. A
 * match also yields the start of the line that follows, and the distance to it when that line is
 * an address. The same lookup is run on strings and, through a temporary folder, on a file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "room/entries_file.h"
#include "support/temp_folder.h"

namespace {

// The space is the next line's address less the block's own: 0x21C5A0 - 0x21C3E0 = 0x1C0 = 448.
// Only the line directly below counts, so a comment or an empty line there leaves the space
// unknown even if an address comes later. At most six characters of that line are returned, hence
// "'next " from "'next bank".
TEST(EntriesFile, LooksUpTheBlocksSpace) {
    const std::string list = "'tile tables\r\n"
                             "0F8000\r\n"
                             "0F8100 graphics\r\n"
                             "'next bank\r\n"
                             "21C3E0\r\n"
                             "21C5A0\r\n"
                             "'\r\n"
                             "21C600\r\n"
                             "\r\n"
                             "21C800\r\n"
                             "21C900\n"
                             "21CA00\r\n"
                             "21CB00\r\n";
    const struct {
        const char* name;
        int64_t pc;
        bool listed;
        std::string nextText;
        std::optional<int64_t> space;
    } cases[] = {
        {"a zero-padded line", 0xF8000, true, "0F8100", 0x100},
        {"text after six digits is ignored", 0xF8100, true, "'next ", std::nullopt},
        {"the space to the next line", 0x21C3E0, true, "21C5A0", 448},
        {"a comment after the line", 0x21C5A0, true, "'", std::nullopt},
        {"an empty line after it", 0x21C600, true, "", std::nullopt},
        {"a bare LF ends a line too", 0x21C900, true, "21CA00", 0x100},
        {"the last line has no space", 0x21CB00, true, "", std::nullopt},
        {"a block that is not listed", 0x21C400, false, "", std::nullopt},
        {"a comment is not an entry", 0x0, false, "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const EntryLookup lookup = LookUpEntry(list, c.pc);
        EXPECT_EQ(lookup.Listed, c.listed);
        EXPECT_EQ(lookup.NextEntryText, c.nextText);
        EXPECT_EQ(lookup.Space, c.space);
    }
}

TEST(EntriesFile, EveryWalkEnds) {
    EXPECT_FALSE(LookUpEntry("", 0x1D0000).Listed);
    // Four digits do not match an address of six, even though they are its beginning.
    EXPECT_FALSE(LookUpEntry("1D00", 0x1D0000).Listed);
    const EntryLookup last = LookUpEntry("1D0000", 0x1D0000); // no line end at all
    EXPECT_TRUE(last.Listed);
    EXPECT_EQ(last.Space, std::nullopt);
    // Past 32767 bytes the walk goes on to the end.
    std::string longList;
    // Each padding line is 10 bytes long, so the entry starts at byte 60000.
    for (int i = 0; i < 6000; ++i)
        longList += "'padding\r\n";
    longList += "2D0000\r\n2D0040\r\n";
    EXPECT_EQ(LookUpEntry(longList, 0x2D0000).Space, 0x40);
    // An out-of-order list gives a space of 0 or below, which is still known.
    EXPECT_EQ(LookUpEntry("2D0040\r\n2D0000\r\n", 0x2D0040).Space, -0x40);
}

TEST(EntriesFile, ReadsAListFile) {
    TempFolder folder;
    {
        // Binary mode keeps the CR LF pairs as written, and the inner block closes the file before
        // it is read.
        std::ofstream out(folder / "tileset_entries.txt", std::ios::binary);
        out << "1D0000\r\n1D0030\r\n";
    }
    EXPECT_EQ(LookUpEntryFile(folder / "tileset_entries.txt", 0x1D0000).Space, 0x30);
    const EntryLookup missing = LookUpEntryFile(folder / "none.txt", 0x1D0000);
    EXPECT_FALSE(missing.Listed);
    // Looking up a file that does not exist must not create it.
    EXPECT_FALSE(std::filesystem::exists(folder / "none.txt"));
}

} // namespace
