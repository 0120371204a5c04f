// The Task Log window offscreen: the task log's lines shown, its menu's saves and loads, the close
// box that only hides it.
#include <QAction>
#include <QCloseEvent>
#include <QListWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "core/task_log.h"
#include "support/file_size_limit.h"
#include "support/read_file.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/VornaLogEdit1.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

namespace {

// Drives the Task Log window through its menu actions and its close box, and reads the outcome
// from the list, from the log and from the saved file. The fixture owns the log and a temporary
// folder, and each test builds its window on the two, so the window goes first at the end of a
// test and the log is still there to be read. The helpers read the list as the user sees it and
// find the save and load actions. The later tests turn to saves that fail, where the log, the
// caption and the earlier file must all come out right.
class TaskLogWindowTest : public WindowTest {
  protected:
    static QStringList Shown(const VornaLogEdit1& window) {
        QStringList lines;
        for (int i = 0; i < window.LogList->count(); ++i)
            lines << window.LogList->item(i)->text();
        return lines;
    }
    // Save and load share one object name, so the control index tells them apart: 0 saves, 1
    // loads. An index that no action carries gives null, which a caller must rule out before
    // triggering it.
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
    // Built after the first line was logged, so the window has to take over lines that are already
    // in the log as well as those added later.
    VornaLogEdit1 window(log_, folder_ / "Kolog.txt");
    window.show();
    ProcessEvents();
    EXPECT_EQ(window.windowTitle(), " Task Log");
    auto* list = window.findChild<QListWidget*>("LogList");
    ASSERT_EQ(list, window.LogList);
    EXPECT_EQ(Shown(window), QStringList{"Opened previous ROM sample.sfc"});

    window.hide();
    log_.AddTaskLogLine("Reset checksum");
    // The same text twice in a row is shown as one row, and this holds for lines logged while the
    // window is hidden.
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
    // The order matters: the save writes the three lines, the clear empties the list, and the
    // count of 0 proves that what the load shows afterwards came from the file.
    window.findChild<QAction*>("mnuClearLog")->trigger();
    EXPECT_EQ(window.LogList->count(), 0);
    SaveLoad(window, 1)->trigger();
    EXPECT_EQ(Shown(window), (QStringList{"one", "two", "three"}));

    // Clear Line removes the selected line only; with none selected nothing changes.
    window.LogList->clearSelection();
    // NoUpdate moves the current row and leaves the selection empty. If Clear Line went by the
    // current row, "one" would go here and the count would drop to 2.
    window.LogList->setCurrentRow(0, QItemSelectionModel::NoUpdate); // current, not selected
    window.findChild<QAction*>("mnuClearLine")->trigger();
    EXPECT_EQ(window.LogList->count(), 3);
    window.LogList->setCurrentRow(1);
    window.findChild<QAction*>("mnuClearLine")->trigger();
    EXPECT_EQ(Shown(window), (QStringList{"one", "three"}));
    // Checked on the log too, since removing the row from the list widget alone would leave "two"
    // to be saved later.
    EXPECT_EQ(log_.Lines(), (Lines{"one", "three"}));
}

// Told in the caption and, since a caption may be cut short, as a line of the log itself.
TEST_F(TaskLogWindowTest, AFailedSaveIsToldInTheCaptionAndTheLog) {
    // The folder in this path does not exist, so the file cannot be written. The save must report
    // that and must not create the folder.
    VornaLogEdit1 window(log_, folder_ / "missing" / "Kolog.txt");
    log_.AddTaskLogLine("kept");
    SaveLoad(window, 0)->trigger();
    EXPECT_TRUE(window.windowTitle().startsWith(" Task Log")) << "the window is still known by its caption";
    EXPECT_TRUE(window.windowTitle().contains("Could not write")) << window.windowTitle().toStdString();
    EXPECT_EQ(log_.Lines(), (Lines{"kept", CaptionLogLine(window.windowTitle().toStdString())}));
    EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

TEST_F(TaskLogWindowTest, TheCloseBoxOnlyHidesIt) {
    VornaLogEdit1 window(log_, folder_ / "Kolog.txt");
    log_.AddTaskLogLine("kept");
    window.show();
    ProcessEvents();
    // Collects the index sent with each signal, so the comparison with a single 6 also fails if
    // closing sends the signal twice.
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
    WriteFileString(file, "saved before\r\n");
    VornaLogEdit1 window(log_, file);
    // The texts alone come to 2690 characters (10 of 26 and 90 of 27), well over the 512 bytes
    // allowed below. The number at the end keeps neighbouring lines different, as equal ones in a
    // row would be merged into one.
    for (int i = 0; i < 100; ++i)
        log_.AddTaskLogLine("Saved Room $07800D, line " + std::to_string(i));
    {
        const FileSizeLimit limit(512);
        // Without a lowered limit the save would simply succeed and the checks below would say
        // nothing about a full disk. The block ends the limit object's life before the files are
        // looked at.
        ASSERT_TRUE(limit.Lowered());
        SaveLoad(window, 0)->trigger();
    }
    EXPECT_TRUE(window.windowTitle().contains("Could not write")) << window.windowTitle().toStdString();
    EXPECT_EQ(ReadFileString(file), "saved before\r\n");
    // A failed save must not leave a partly written file beside the log, here one whose name
    // starts with a dot and the log's own name.
    for (const auto& entry : fs::directory_iterator(folder_.Path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with(".Kolog.txt")) << entry.path();
}

} // namespace
