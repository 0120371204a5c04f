// Every name the program opens by itself, and every table, with something else planted at it (a
// folder, a pipe, a link to a file elsewhere, a link at the folder above, an unreadable, empty or
// huge file): the real start with the ROM on the command line, the close's settings save and the
// task log's Load Log and Save Log end, each bad file is said by its name, and nothing outside
// the program folder changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/start_routine.h"
#include "core/settings_files.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/settings_apply.h"
#include "platform/replacement_file.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/system_input.h"
#include "widgets/VornaLogEdit1.h"
#include <QAction>
#include <QMenu>

namespace fs = std::filesystem;

namespace {

constexpr int kTaskLogItem = 6;
constexpr off_t kHugeFile = 64 * 1024 * 1024;

enum class Kind {
    Folder,
    Pipe,
    LinkElsewhere,
    LinkedFolderAbove,
    LinkedFilesFolder,
    Unreadable,
    Empty,
    Huge
};

struct Name {
    const char* Relative; // under Files/
    bool Own;             // the program's own name (never followed); else a table, which may be a link
};

// The names read at the start or written at the close, and the task log of Load Log and Save Log.
constexpr Name kNames[] = {
    {"Ko_Config.ini", true},
    {"Ko_Settings.ini", true},
    {"network.ini", true},
    {"Temp/Kolog.txt", true},
    {"Data/mdb.txt", false},
    {"Data/mdb_state.txt", false},
    {"Data/music_names.txt", false},
    {"Data/level_entries.txt", false},
    {"Data/tileset_entries.txt", false},
    {"Data/palette_entries.txt", false},
};

struct Row;

class OwnNamesAtStart : public SampleProgramTest {
  protected:
    fs::path At(const Name& name) const { return folder_->FilePath(name.Relative); }

    // Plants `kind` at every name; the files a link reaches are copies outside the program folder.
    void Plant(Kind kind) {
        for (const Name& name : kNames) {
            if (!planted_(name)) continue;
            const fs::path at = At(name);
            fs::create_directories(at.parent_path());
            const std::string held =
                fs::exists(at) ? ReadFileString(at) : std::string("outside ") + name.Relative;
            switch (kind) {
            case Kind::Folder:
                fs::remove(at);
                fs::create_directory(at);
                break;
            case Kind::Pipe:
                fs::remove(at);
                ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
                break;
            case Kind::LinkElsewhere: {
                const fs::path kept = outside_->Path() / fs::path(name.Relative).filename();
                WriteFileString(kept, held);
                ::chmod(kept.c_str(), 0600);
                fs::remove(at);
                fs::create_symlink(kept, at);
                break;
            }
            case Kind::LinkedFolderAbove:
            case Kind::LinkedFilesFolder:
                break; // whole folders: PlantFolders
            case Kind::Unreadable:
                WriteFileString(at, held);
                ::chmod(at.c_str(), 0);
                break;
            case Kind::Empty:
                WriteFileString(at, "");
                break;
            case Kind::Huge: {
                const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::ftruncate(fd, kHugeFile), 0);
                ::close(fd);
                break;
            }
            }
        }
    }
    // The folder moved outside and a link put in its place.
    void LinkFolder(const fs::path& folder) {
        const fs::path moved = outside_->Path() / folder.filename();
        fs::rename(folder, moved);
        fs::create_symlink(moved, folder);
    }
    void PlantFolders(Kind kind) {
        if (kind == Kind::LinkedFolderAbove) {
            // Temp for the task log alone; Data and Temp (the caches) for the start.
            if (!planted_(kNames[3])) LinkFolder(folder_->FilePath("Data"));
            LinkFolder(folder_->FilePath("Temp"));
        } else if (kind == Kind::LinkedFilesFolder) {
            LinkFolder(folder_->FilesFolder());
        }
    }
    // Every file outside the program folder, with its bytes.
    std::vector<std::pair<fs::path, std::string>> Outside() const {
        std::vector<std::pair<fs::path, std::string>> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(outside_->Path()))
            if (fs::is_regular_file(entry.symlink_status()))
                files.emplace_back(entry.path(), ReadFileString(entry.path()));
        std::ranges::sort(files);
        return files;
    }
    // The start with the sample named on the command line and the start-up's update check.
    void StartWithRom() {
        State().Start.RomPath = romPath_.string();
        StartHooks hooks;
        hooks.CheckForUpdates = [this] { return RunStartupUpdateCheck(*program_); };
        ASSERT_FALSE(::Main(*program_, hooks).Ended);
        main_ = &Windows().MainWindow();
        main_->HousekeepingTick().Stop();
    }
    // Task Log > Load Log, then Save Log, clicked in the task log's menu bar.
    void SaveAndLoadTheLog() {
        QAction* item = Drive(Main()).Find<QAction>("mnuWindows", kTaskLogItem);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
        QMenuBar& bar = *Main().menuBar();
        ASSERT_TRUE(system_input::Click(
            bar, bar.actionGeometry(Drive(Main()).Find<QMenu>("mnuMainWindow")->menuAction()).center()));
        ASSERT_TRUE(Drive(Main()).Find<QMenu>("mnuMainWindow")->isVisible());
        ASSERT_TRUE(
            system_input::Click(*Drive(Main()).Find<QMenu>("mnuMainWindow"),
                                Drive(Main()).Find<QMenu>("mnuMainWindow")->actionGeometry(item).center()));
        auto* log = dynamic_cast<VornaLogEdit1*>(Windows().LoadedManagedWindowAt(kTaskLogItem));
        ASSERT_NE(log, nullptr);
        ASSERT_TRUE(log->isVisible());
        // Load Log first: Save Log puts a file of the program's own in place of whatever was there.
        for (QAction* saveOrLoad : {log->mnuSaveLoadLog[1], log->mnuSaveLoadLog[0]}) {
            ASSERT_TRUE(
                system_input::Click(*log->MenuBar, log->MenuBar->actionGeometry(saveOrLoad).center()));
            QApplication::processEvents();
        }
    }
    std::string Said() const {
        std::string said;
        for (const std::string& line : program_->State.Log.Lines())
            said += line + "\n";
        for (const std::string& text : alerts_->Texts)
            said += text + "\n";
        return said;
    }

    void RunRow(const Row& row, const std::function<bool(const Name&)>& planted,
                const std::function<void()>& commands);

    std::optional<TempFolder> outside_;
    std::function<bool(const Name&)> planted_;
};

struct Row {
    Kind What;
    const char* Name;
    bool SaidForOwn;   // each of the program's own names is said
    bool SaidForTable; // each table is said
};

const Row kRows[] = {
    {Kind::Folder, "a folder", true, true},
    {Kind::Pipe, "a pipe", true, true},
    {Kind::LinkElsewhere, "a link to a file in another folder", true, false},
    {Kind::LinkedFolderAbove, "a link at the folder above (Data, Temp)", false, false},
    {Kind::LinkedFilesFolder, "a link at Files", true, false},
    {Kind::Unreadable, "unreadable", true, true},
    {Kind::Empty, "empty", false, false},
    {Kind::Huge, "64 MB", true, true},
};

bool IsTaskLog(const Name& name) {
    return std::string_view(name.Relative) == "Temp/Kolog.txt";
}

} // namespace

// Plants the row's kind at the names `planted` picks, starts the program on the sample named on
// the command line, runs `commands`, saves the settings as the close does, and checks what was
// said and what lies outside.
void OwnNamesAtStart::RunRow(const Row& row, const std::function<bool(const Name&)>& planted,
                             const std::function<void()>& commands) {
    SCOPED_TRACE(row.Name);
    outside_.emplace();
    // The program folder before goes first: its end puts back the folder it replaced.
    program_.reset();
    folder_.reset();
    Prepare({}, "Sample.sfc");
    // Settings of a former start, so that there are files of the program's own to plant over.
    ProgramSettings stored;
    stored.RomPath = romPath_.string();
    ASSERT_TRUE(SaveSettingsFiles(stored).ConfigWritten);
    WriteFileString(folder_->FilePath("network.ini"), "[Help]\nGuideUrl=http://127.0.0.1:1/guide\n");
    WriteFileString(folder_->FilePath("Temp/Kolog.txt"), "a line of the log\r\n");
    // A table the sample leaves out (the song names) is written, so that each name holds a file.
    for (const Name& name : kNames)
        if (!fs::exists(At(name))) WriteFileString(At(name), "00 = a table line\r\n");
    planted_ = planted;
    Plant(row.What);
    PlantFolders(row.What);
    const auto outsideBefore = Outside();

    StartWithRom();
    EXPECT_TRUE(Main().isVisible());
    if (commands) commands();
    (void)SaveSettings(State(), Windows());

    const std::string said = Said();
    for (const Name& name : kNames) {
        if (!planted(name)) continue;
        const bool inLinkedFolder = row.What == Kind::LinkedFolderAbove && name.Own &&
                                    std::string_view(name.Relative).starts_with("Temp/");
        if (!(name.Own ? row.SaidForOwn || inLinkedFolder : row.SaidForTable)) continue;
        EXPECT_NE(said.find(At(name).filename().string()), std::string::npos)
            << name.Relative << " is not said in:\n"
            << said;
    }
    EXPECT_EQ(Outside(), outsideBefore) << "a file outside the program folder changed";
    program_.reset();
    // The planted files go with the program folder; an unreadable one is made readable first.
    for (const Name& name : kNames)
        ::chmod(At(name).c_str(), 0644);
}

namespace {

TEST_F(OwnNamesAtStart, EveryNameTheStartOpensWithSomethingElseThereIsSaidAndNothingOutsideChanges) {
    for (const Row& row : kRows) {
        if (row.What == Kind::Unreadable && ::geteuid() == 0) continue; // the super-user reads every file
        RunRow(row, [](const Name& name) { return !IsTaskLog(name); }, {});
    }
}

TEST_F(OwnNamesAtStart, TheTaskLogsFileWithSomethingElseThereIsSaidAtLoadLogAndSaveLog) {
    for (const Row& row : kRows) {
        if (row.What == Kind::Unreadable && ::geteuid() == 0) continue;
        if (row.What == Kind::LinkedFilesFolder) continue; // the start's own row
        RunRow(row, IsTaskLog, [this] { SaveAndLoadTheLog(); });
    }
}

// A save stopped while it wrote (a killed program) leaves its temporary beside the ROM; the next
// start removes it, and one in Files/Temp, but leaves the temporary a running program writes.
TEST_F(OwnNamesAtStart, TheStartRemovesAStoppedSavesTemporaryAndLeavesARunningOnesAlone) {
    Prepare({}, "Sample.sfc");
    const fs::path besideRom = romPath_.parent_path() / ".Sample.sfc.Ab12Cd";
    const fs::path inTemp = folder_->FilePath("Temp") / ".CRE.bin.Xy34Zw";
    fs::create_directories(inTemp.parent_path());
    WriteFileString(besideRom, "half a ROM");
    WriteFileString(inTemp, "half a cache");
    WriteStatus opened;
    std::optional<ReplacementFile> running = ReplacementFile::Open(romPath_, 0644, "ROM file", &opened);
    ASSERT_TRUE(running) << opened.message;
    std::vector<fs::path> before;
    for (const fs::directory_entry& entry : fs::directory_iterator(romPath_.parent_path()))
        if (entry.path().filename().string().starts_with(".Sample.sfc.")) before.push_back(entry.path());
    ASSERT_EQ(before.size(), 2u);

    StartWithRom();
    EXPECT_FALSE(fs::exists(besideRom));
    EXPECT_FALSE(fs::exists(inTemp));
    size_t left = 0;
    for (const fs::path& file : before)
        left += fs::exists(file) ? 1 : 0;
    EXPECT_EQ(left, 1u) << "the running save's temporary stays";
    EXPECT_NE(Said().find(besideRom.string()), std::string::npos) << Said();
    running->Abandon();
}

} // namespace
