// The task log: its lines and Kolog.txt.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/task_log.h"
#include "support/read_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Uses ReplaceLines, which keeps neighbouring repeats. AddTaskLogLine would drop the second of two
// equal lines, and the save test needs a log that holds such a pair.
TaskLog LogOf(const Lines& lines) {
    TaskLog log;
    log.ReplaceLines(lines);
    return log;
}

TEST(TaskLogLines, ARepeatOfTheLastLineIsSkipped) {
    struct Case {
        Lines added;
        Lines expected;
    };
    // Only the line just before counts, so the second A after B stays. An empty line is an
    // ordinary line here: the first is added, even to an empty log, and the second is skipped as
    // its repeat.
    const std::vector<Case> cases = {
        {{"A", "A"}, {"A"}},
        {{"A", "B", "A"}, {"A", "B", "A"}},
        {{"Opened ROM", "opened rom"}, {"Opened ROM", "opened rom"}}, // case counts
        {{"", ""}, {""}},
    };
    for (const Case& c : cases) {
        TaskLog log;
        for (const std::string& line : c.added)
            log.AddTaskLogLine(line);
        EXPECT_EQ(log.Lines(), c.expected);
    }
}

TEST(TaskLogLines, ClearLineOutsideTheLinesChangesNothing) {
    TaskLog log = LogOf({"A", "B", "C"});
    // Indexes start at 0, so with three lines -1 and 3 are the nearest values outside on either
    // side. Both must be ignored without an error.
    log.ClearLine(-1);
    log.ClearLine(3);
    EXPECT_EQ(log.Lines(), (Lines{"A", "B", "C"}));
    log.ClearLine(1);
    EXPECT_EQ(log.Lines(), (Lines{"A", "C"}));
    log.ClearLog();
    EXPECT_TRUE(log.Lines().empty());
}

TEST(TaskLogFile, SaveWritesCrLfLinesAndLoadReadsThemBack) {
    TempFolder folder;
    const fs::path file = folder / "Kolog.txt";
    // The last two lines are equal on purpose: loading must not pass them through the repeat check
    // that AddTaskLogLine applies.
    const Lines lines = {"Opened previous ROM C:\\roms\\game.sfc", "Saved Room $791F8", "Saved Room $791F8"};
    TaskLog log = LogOf(lines);

    ASSERT_TRUE(SaveTaskLog(log, file).ok);
    EXPECT_EQ(ReadFileString(file),
              "Opened previous ROM C:\\roms\\game.sfc\r\nSaved Room $791F8\r\nSaved Room $791F8\r\n");

    // Emptied first, so that the lines compared below can only have come from the file.
    log.ClearLog();
    ASSERT_TRUE(LoadTaskLog(log, file).ok);
    EXPECT_EQ(log.Lines(), lines) << "repeated lines are all loaded";
}

TEST(TaskLogFile, SaveReplacesALongerFile) {
    TempFolder folder;
    const fs::path file = folder / "Kolog.txt";
    // The old content is longer than the new, so a save that wrote over the start without cutting
    // the file would leave old lines behind "new".
    WriteFileString(file, "old line one\r\nold line two\r\nold line three\r\n");
    ASSERT_TRUE(SaveTaskLog(LogOf({"new"}), file).ok);
    EXPECT_EQ(ReadFileString(file), "new\r\n");
}

TEST(TaskLogFile, LoadStopsAtTheFirstEmptyLine) {
    struct Case {
        const char* bytes;
        Lines expected;
    };
    // An empty line ends the reading, so C in the first case is never loaded although it is in the
    // file.
    const std::vector<Case> cases = {
        {"A\r\nB\r\n\r\nC\r\n", {"A", "B"}},
        {"\r\nA\r\n", {}},    // a first empty line clears the log and adds nothing
        {"A\nB", {"A", "B"}}, // LF alone and a last line without an ending
    };
    TempFolder folder;
    const fs::path file = folder / "Kolog.txt";
    for (const Case& c : cases) {
        WriteFileString(file, c.bytes);
        // The log starts with a line of its own, so the cases also show that loading replaces the
        // old lines instead of adding to them.
        TaskLog log = LogOf({"before"});
        ASSERT_TRUE(LoadTaskLog(log, file).ok);
        EXPECT_EQ(log.Lines(), c.expected) << c.bytes;
    }
}

TEST(TaskLogFile, AnEmptyOrMissingFileLeavesTheLogAsItWas) {
    TempFolder folder;
    const fs::path file = folder / "Kolog.txt";
    TaskLog log = LogOf({"kept"});
    // The first load finds no file and creates one of 0 bytes, and the second reads that empty
    // file. Both succeed and keep the log, unlike a file that begins with an empty line, which
    // clears it.
    ASSERT_TRUE(LoadTaskLog(log, file).ok);
    EXPECT_TRUE(fs::exists(file)) << "a missing file is created empty";
    EXPECT_EQ(fs::file_size(file), 0u);
    ASSERT_TRUE(LoadTaskLog(log, file).ok);
    EXPECT_EQ(log.Lines(), Lines{"kept"});
}

TEST(TaskLogFile, FailuresAreReportedAndLeaveTheLogAlone) {
    TempFolder folder;
    TaskLog log = LogOf({"kept"});
    // The parent folder does not exist, and neither saving nor loading may create it: only the
    // file itself is made on demand.
    const fs::path missingFolder = folder / "no such folder" / "Kolog.txt";
    EXPECT_FALSE(SaveTaskLog(log, missingFolder).ok);
    EXPECT_FALSE(LoadTaskLog(log, missingFolder).ok);
    // Here the path is an existing folder, which cannot be read as a file, so loading must report
    // a failure instead of treating it as empty.
    EXPECT_FALSE(LoadTaskLog(log, folder.Path()).ok);
    EXPECT_EQ(log.Lines(), Lines{"kept"});
}

TEST(TaskLogFile, LivesInFilesTemp) {
    TempAppFolder app;
    EXPECT_EQ(TaskLogFilePath(), app.FilePath("Temp/Kolog.txt"));
}

// Each run of spaces shrinks to one and the spaces at both ends go, so a caption of spaces alone
// gives an empty string. Single spaces, as around the hyphen, stay.
TEST(CaptionLogLine, TheCaptionsTextWithItsSpacingMadeSingle) {
    EXPECT_EQ(CaptionLogLine(" Tileset Editor         Palette not saved: the file is read-only  "),
              "Tileset Editor Palette not saved: the file is read-only");
    EXPECT_EQ(CaptionLogLine(" Map Editor - Not saved: no map was read"),
              "Map Editor - Not saved: no map was read");
    EXPECT_EQ(CaptionLogLine("   "), "");
}

} // namespace
