/*
 * Checks the whole-file reader and the line readers against small files written into a temporary
 * folder and against text held in a string stream. For whole files an empty file and a failed read
 * are different results: one has a value of no bytes, the other has no value. The list of lines
 * makes no such difference and is empty for a missing file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_read.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace {

TEST(ReadWholeFile, GivesEveryByteOfARegularFileOnly) {
    TempFolder folder;
    // The length is given because the literal starts with a NUL, which would otherwise end the
    // string at zero bytes. The CR LF pair would change under a text-mode read or write.
    const std::string bytes("\x00\x01\r\n\xFF", 5);
    WriteFileString(folder / "data.bin", bytes);
    WriteFileString(folder / "empty.bin", "");

    const auto read = ReadWholeFile(folder / "data.bin");
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(*read, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const auto empty = ReadWholeFile(folder / "empty.bin");
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
    // A missing file and a folder are no files to read.
    EXPECT_FALSE(ReadWholeFile(folder / "missing.bin").has_value());
    EXPECT_FALSE(ReadWholeFile(folder.Path()).has_value());
}

TEST(ReadTextLine, DropsTheLineEndOfEitherForm) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"LF", "a\nb\n", {"a", "b"}},
        {"CRLF", "a\r\nb\r\n", {"a", "b"}},
        {"no end on the last line", "a\r\nb", {"a", "b"}},
        {"blank lines stay", "\r\n\na\r\n", {"", "", "a"}},
        {"a CR inside a line stays", "a\rb\r\n", {"a\rb"}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        std::vector<std::string> lines;
        std::string line;
        while (ReadTextLine(in, line))
            lines.push_back(line);
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(ReadTextLines, ReadsAFileAndNoneForAMissingOne) {
    TempFolder folder;
    // Both line ends are mixed here, the third line is blank and "last" has no end, so four
    // entries are expected.
    WriteFileString(folder / "list.txt", "first\r\nsecond\n\r\nlast");
    EXPECT_EQ(ReadTextLines(folder / "list.txt"), (std::vector<std::string>{"first", "second", "", "last"}));
    EXPECT_TRUE(ReadTextLines(folder / "missing.txt").empty());
}

} // namespace
