// The task log: its lines, Kolog.txt, and the Task Log window offscreen.
#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/task_log.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/VornaLogEdit1.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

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
    const Lines lines = {"Opened previous ROM C:\\roms\\game.sfc", "Saved Room $791F8", "Saved Room $791F8"};
    TaskLog log = LogOf(lines);

    ASSERT_TRUE(SaveTaskLog(log, file).ok);
    EXPECT_EQ(ReadBytes(file),
              "Opened previous ROM C:\\roms\\game.sfc\r\nSaved Room $791F8\r\nSaved Room $791F8\r\n");

    log.ClearLog();
    ASSERT_TRUE(LoadTaskLog(log, file).ok);
    EXPECT_EQ(log.Lines(), lines) << "repeated lines are all loaded";
}

TEST(TaskLogFile, SaveReplacesALongerFile) {
    TempFolder folder;
    const fs::path file = folder / "Kolog.txt";
    WriteBytes(file, "old line one\r\nold line two\r\nold line three\r\n");
    ASSERT_TRUE(SaveTaskLog(LogOf({"new"}), file).ok);
    EXPECT_EQ(ReadBytes(file), "new\r\n");
}

TEST(TaskLogFile, LoadStopsAtTheFirstEmptyLine) {
    struct Case {
        const char* bytes;
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"A\r\nB\r\n\r\nC\r\n", {"A", "B"}},
        {"\r\nA\r\n", {}},    // a first empty line clears the log and adds nothing
        {"A\nB", {"A", "B"}}, // LF alone and a last line without an ending
    };
    TempFolder folder;
    const fs::path file = folder / "Kolog.txt";
    for (const Case& c : cases) {
        WriteBytes(file, c.bytes);
        TaskLog log = LogOf({"before"});
        ASSERT_TRUE(LoadTaskLog(log, file).ok);
        EXPECT_EQ(log.Lines(), c.expected) << c.bytes;
    }
}

TEST(TaskLogFile, AnEmptyOrMissingFileLeavesTheLogAsItWas) {
    TempFolder folder;
    const fs::path file = folder / "Kolog.txt";
    TaskLog log = LogOf({"kept"});
    ASSERT_TRUE(LoadTaskLog(log, file).ok);
    EXPECT_TRUE(fs::exists(file)) << "a missing file is created empty";
    EXPECT_EQ(fs::file_size(file), 0u);
    ASSERT_TRUE(LoadTaskLog(log, file).ok);
    EXPECT_EQ(log.Lines(), Lines{"kept"});
}

TEST(TaskLogFile, FailuresAreReportedAndLeaveTheLogAlone) {
    TempFolder folder;
    TaskLog log = LogOf({"kept"});
    const fs::path missingFolder = folder / "no such folder" / "Kolog.txt";
    EXPECT_FALSE(SaveTaskLog(log, missingFolder).ok);
    EXPECT_FALSE(LoadTaskLog(log, missingFolder).ok);
    EXPECT_FALSE(LoadTaskLog(log, folder.Path()).ok);
    EXPECT_EQ(log.Lines(), Lines{"kept"});
}

TEST(TaskLogFile, LivesInFilesTemp) {
    TempAppFolder app;
    EXPECT_EQ(TaskLogFilePath(), app.FilePath("Temp/Kolog.txt"));
}

// ---- The window ----

class TaskLogWindowTest : public WindowTest {
  protected:
    static QStringList Shown(const VornaLogEdit1& window) {
        QStringList lines;
        for (int i = 0; i < window.LogList->count(); ++i)
            lines << window.LogList->item(i)->text();
        return lines;
    }
    static QAction* SaveLoad(VornaLogEdit1& window, int index) {
        for (QAction* item : window.findChildren<QAction*>("mnuSaveLoadLog"))
            if (ControlIndex(*item) == index) return item;
        return nullptr;
    }

    TempFolder folder_;
    TaskLog log_;
};

TEST_F(TaskLogWindowTest, ShowsItsLinesAndThoseAddedWhileHidden) {
    log_.AddTaskLogLine("Opened previous ROM sample.sfc");
    VornaLogEdit1 window(log_, folder_ / "Kolog.txt");
    window.show();
    ProcessEvents();
    EXPECT_EQ(window.windowTitle(), " Task Log");
    auto* list = window.findChild<QListWidget*>("LogList");
    ASSERT_EQ(list, window.LogList);
    EXPECT_EQ(Shown(window), QStringList{"Opened previous ROM sample.sfc"});

    window.hide();
    log_.AddTaskLogLine("Reset checksum");
    log_.AddTaskLogLine("Reset checksum");
    window.show();
    EXPECT_EQ(Shown(window), (QStringList{"Opened previous ROM sample.sfc", "Reset checksum"}));
}

TEST_F(TaskLogWindowTest, MenuSavesClearsAndLoads) {
    VornaLogEdit1 window(log_, folder_ / "Kolog.txt");
    window.show();
    for (const char* line : {"one", "two", "three"})
        log_.AddTaskLogLine(line);

    ASSERT_NE(SaveLoad(window, 0), nullptr);
    EXPECT_EQ(SaveLoad(window, 0)->text(), "Save Log");
    EXPECT_EQ(SaveLoad(window, 1)->text(), "Load Log");
    SaveLoad(window, 0)->trigger();
    window.findChild<QAction*>("mnuClearLog")->trigger();
    EXPECT_EQ(window.LogList->count(), 0);
    SaveLoad(window, 1)->trigger();
    EXPECT_EQ(Shown(window), (QStringList{"one", "two", "three"}));

    // Clear Line removes the selected line only; with none selected nothing changes.
    window.LogList->clearSelection();
    window.LogList->setCurrentRow(0, QItemSelectionModel::NoUpdate); // current, not selected
    window.findChild<QAction*>("mnuClearLine")->trigger();
    EXPECT_EQ(window.LogList->count(), 3);
    window.LogList->setCurrentRow(1);
    window.findChild<QAction*>("mnuClearLine")->trigger();
    EXPECT_EQ(Shown(window), (QStringList{"one", "three"}));
    EXPECT_EQ(log_.Lines(), (Lines{"one", "three"}));
}

// Told in the caption and, since a caption may be cut short, as a line of the log itself.
TEST_F(TaskLogWindowTest, AFailedSaveIsToldInTheCaptionAndTheLog) {
    VornaLogEdit1 window(log_, folder_ / "missing" / "Kolog.txt");
    log_.AddTaskLogLine("kept");
    SaveLoad(window, 0)->trigger();
    EXPECT_TRUE(window.windowTitle().startsWith(" Task Log")) << "the window is still known by its caption";
    EXPECT_TRUE(window.windowTitle().contains("Could not write")) << window.windowTitle().toStdString();
    EXPECT_EQ(log_.Lines(), (Lines{"kept", CaptionLogLine(window.windowTitle().toStdString())}));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST(CaptionLogLine, TheCaptionsTextWithItsSpacingMadeSingle) {
    EXPECT_EQ(CaptionLogLine(" Tileset Editor         Palette not saved: the file is read-only  "),
              "Tileset Editor Palette not saved: the file is read-only");
    EXPECT_EQ(CaptionLogLine(" Map Editor - Not saved: no map was read"),
              "Map Editor - Not saved: no map was read");
    EXPECT_EQ(CaptionLogLine("   "), "");
}

TEST_F(TaskLogWindowTest, TheCloseBoxOnlyHidesIt) {
    VornaLogEdit1 window(log_, folder_ / "Kolog.txt");
    log_.AddTaskLogLine("kept");
    window.show();
    ProcessEvents();
    std::vector<int> hidden;
    QObject::connect(&window, &VornaLogEdit1::HiddenByClose,
                     [&hidden](int index) { hidden.push_back(index); });
    window.close();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(hidden, std::vector<int>{6});
    window.show();
    EXPECT_EQ(Shown(window), QStringList{"kept"});
}

TEST_F(TaskLogWindowTest, TheLogOutlivesItsWindow) {
    { VornaLogEdit1 window(log_, folder_ / "Kolog.txt"); }
    log_.AddTaskLogLine("after the window");
    EXPECT_EQ(log_.Lines(), Lines{"after the window"});
}

// A disk that takes only part of the log: Save Log says so and the last saved log stays whole.
TEST_F(TaskLogWindowTest, ASaveTheDiskCannotTakeKeepsTheSavedLog) {
    const fs::path file = folder_ / "Kolog.txt";
    WriteBytes(file, "saved before\r\n");
    VornaLogEdit1 window(log_, file);
    for (int i = 0; i < 100; ++i)
        log_.AddTaskLogLine("Saved Room $07800D, line " + std::to_string(i));
    {
        const FileSizeLimit limit(512);
        ASSERT_TRUE(limit.Lowered());
        SaveLoad(window, 0)->trigger();
    }
    EXPECT_TRUE(window.windowTitle().contains("Could not write")) << window.windowTitle().toStdString();
    EXPECT_EQ(ReadBytes(file), "saved before\r\n");
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".Kolog.txt")) << entry.path();
}

} // namespace
