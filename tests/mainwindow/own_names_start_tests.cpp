// Every name the program opens by itself, and every table, with something else planted at it (a
// folder, a pipe, a link to a file elsewhere, a link at the folder above, an unreadable, empty or
// huge file, or a link put at the program's folders a second after the start): the real start with
// the ROM on the command line, the close's settings save, the task log's Load Log and Save Log, the
// Text Editor preference, the test-room settings and the help items end, each bad file is said by
// its name, and nothing outside the program folder changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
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
#include "support/scripted_messages.h"
#include "support/system_input.h"
#include "testroom/QuickLox1.h"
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
    Huge,
    LinkedLater
};

enum class Role {
    Own,   // the program's own name, read and written (never followed)
    Table, // a table, which may be a link to a regular file
    Cache  // a cache under Files/Temp, only written: its name is replaced, whatever was there
};

struct Name {
    const char* Relative; // under Files/
    Role Is;
    bool Own() const { return Is != Role::Table; }
};

// The names read at the start or written at the close, the caches the start writes, the task log
// of Load Log and Save Log, and the files of the Preferences and help items.
constexpr Name kNames[] = {
    {"Ko_Config.ini", Role::Own},
    {"Ko_Settings.ini", Role::Own},
    {"network.ini", Role::Own},
    {"Temp/Kolog.txt", Role::Own},
    {"Ko_Programs.ini", Role::Own},
    {"testroom/QuickLox.ini", Role::Own},
    {"Temp/CRE.bin", Role::Cache},
    {"Temp/ttable.bin", Role::Cache},
    {"Temp/var.bin", Role::Cache},
    {"Data/mdb.txt", Role::Table},
    {"Data/mdb_state.txt", Role::Table},
    {"Data/music_names.txt", Role::Table},
    {"Data/level_entries.txt", Role::Table},
    {"Data/tileset_entries.txt", Role::Table},
    {"Data/palette_entries.txt", Role::Table},
    {"Data/special_gfx.txt", Role::Table},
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
            case Kind::LinkedLater:
                break; // whole folders: PlantFolders, PlantLater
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
    // A second after the start, when every folder check of the start is done: Files/Temp and
    // Files/testroom are moved aside and links put in their place, to folders outside that hold
    // files of the same names. A write that checked its folders by name and then wrote by name
    // would go through them.
    void PlantLater() {
        for (const char* name : {"Temp", "testroom"}) {
            const fs::path folder = folder_->FilePath(name);
            const fs::path decoy = outside_->Path() / (std::string("decoy-") + name);
            fs::create_directories(decoy);
            for (const Name& planted : kNames)
                if (fs::path(planted.Relative).parent_path() == name)
                    WriteFileString(decoy / fs::path(planted.Relative).filename(), "outside");
            fs::create_directories(folder);
            fs::rename(folder, folder_->FilePath(std::string(name) + "-aside"));
            fs::create_symlink(decoy, folder);
        }
        plantedLater_ = true;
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
    // Clicks `item` in the menu bar's `top` menu, or in its submenu `sub`, as the user does.
    void ClickMenuItem(QMenu& top, QAction& item, QMenu* sub = nullptr) {
        QMenuBar& bar = *Main().menuBar();
        ASSERT_TRUE(system_input::Click(bar, bar.actionGeometry(top.menuAction()).center()));
        ASSERT_TRUE(top.isVisible());
        QMenu& holder = sub ? *sub : top;
        if (sub) {
            ASSERT_TRUE(system_input::Click(top, top.actionGeometry(sub->menuAction()).center()));
            ASSERT_TRUE(QTest::qWaitFor([&] { return sub->isVisible(); }, 1000));
        }
        ASSERT_TRUE(system_input::Click(holder, holder.actionGeometry(&item).center()));
        QApplication::processEvents();
    }
    // Preferences > Text Editor... with a program chosen, Preferences > QuickLox Settings > SRM
    // Settings saved (or cancelled when the save is refused), and the help guide item.
    void ChooseEditorSaveTestRoomAndAskForHelp() {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main()));
        dialogs_->Answer = FileDialogChoice{"/usr/bin/some-editor", 0};
        ClickMenuItem(*Drive(Main()).Find<QMenu>("mnuMainPreferences"),
                      *Drive(Main()).Find<QAction>("mnuChooseTextEditor"));

        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<QuickLox1*>(QApplication::activeModalWidget());
            if (!window) return;
            ran = true;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
            system_input::Click(*window->SaveSRM);
            if (window->isVisible()) system_input::Click(*window->CancelSRM);
        });
        ClickMenuItem(*Drive(Main()).Find<QMenu>("mnuMainPreferences"),
                      *Drive(Main()).Find<QAction>("mnuTestRoomProperties"),
                      Drive(Main()).Find<QMenu>("mnuQuickLoxSettings"));
        EXPECT_TRUE(ran) << "the test-room settings did not open";

        ClickMenuItem(*Drive(Main()).Find<QMenu>("mnuMainHelp"),
                      *Drive(Main()).Find<QAction>("mnuHelpGuide"));
    }
    std::string Said() const {
        std::string said;
        for (const std::string& line : program_->State.Log.Lines())
            said += line + "\n";
        for (const std::string& text : alerts_->Texts)
            said += text + "\n";
        if (messages_)
            for (const MessageBoxRequest& shown : messages_->Shown)
                said += shown.text + "\n";
        return said;
    }

    void RunRow(const Row& row, const std::function<bool(const Name&)>& planted,
                const std::function<void()>& commands);

    std::optional<TempFolder> outside_;
    std::function<bool(const Name&)> planted_;
    bool plantedLater_ = false;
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
    {Kind::LinkedLater, "links at Temp and testroom a second after the start", false, false},
};

bool IsTaskLog(const Name& name) {
    return std::string_view(name.Relative) == "Temp/Kolog.txt";
}

// The names the Preferences items read and write rather than the start.
bool IsPreferencesName(const Name& name) {
    const std::string_view relative = name.Relative;
    return relative == "Ko_Programs.ini" || relative == "testroom/QuickLox.ini";
}

bool IsCache(const Name& name) {
    return name.Is == Role::Cache;
}

// Those and the help items' address file.
bool IsMenuItemsName(const Name& name) {
    return IsPreferencesName(name) || std::string_view(name.Relative) == "network.ini";
}

// A cache's name is replaced when a link or a file stands there; a write refused is said: a folder,
// a pipe or a file that cannot be written there, or a link at a folder above it.
bool CacheSaid(Kind kind) {
    return kind == Kind::Folder || kind == Kind::Pipe || kind == Kind::Unreadable ||
           kind == Kind::LinkedFolderAbove || kind == Kind::LinkedFilesFolder;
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
    auto messages = std::make_unique<ScriptedMessages>();
    messages_ = messages.get();
    Windows().SetMessagePresenter(std::move(messages));
    plantedLater_ = false;
    // Settings of a former start, so that there are files of the program's own to plant over.
    ProgramSettings stored;
    stored.RomPath = romPath_.string();
    ASSERT_TRUE(SaveSettingsFiles(stored).ConfigWritten);
    // No guide address: the help item that reads the file whole starts no browser.
    WriteFileString(folder_->FilePath("network.ini"), "[Help]\nNote=none\n");
    WriteFileString(folder_->FilePath("Temp/Kolog.txt"), "a line of the log\r\n");
    WriteFileString(folder_->FilePath("Ko_Programs.ini"), "Emulator=/usr/bin/an-emulator\r\n");
    fs::create_directories(folder_->FilePath("testroom"));
    WriteFileBytes(folder_->FilePath("testroom/QuickLox.ini"), std::vector<uint8_t>(54, 0));
    // A table the sample leaves out (the song names) is written, so that each name holds a file.
    for (const Name& name : kNames)
        if (!fs::exists(At(name))) WriteFileString(At(name), "00 = a table line\r\n");
    planted_ = planted;
    Plant(row.What);
    PlantFolders(row.What);
    const auto outsideBefore = Outside();
    if (row.What == Kind::LinkedLater) QTimer::singleShot(1000, [this] { PlantLater(); });

    StartWithRom();
    EXPECT_TRUE(Main().isVisible());
    if (row.What == Kind::LinkedLater) {
        ASSERT_TRUE(QTest::qWaitFor([this] { return plantedLater_; }, 5000));
    }
    if (commands) commands();
    (void)SaveSettings(State(), Windows());

    const std::string said = Said();
    for (const Name& name : kNames) {
        if (!planted(name)) continue;
        const bool inLinkedFolder = row.What == Kind::LinkedFolderAbove && name.Own() &&
                                    std::string_view(name.Relative).starts_with("Temp/");
        const bool saidHere = name.Is == Role::Cache ? CacheSaid(row.What)
                              : name.Own()           ? row.SaidForOwn || inLinkedFolder
                                                     : row.SaidForTable;
        if (!saidHere) continue;
        EXPECT_NE(said.find(At(name).filename().string()), std::string::npos)
            << name.Relative << " is not said in:\n"
            << said;
    }
    const auto outsideAfter = Outside();
    if (row.What == Kind::LinkedLater) {
        // The decoys were put outside after the first look: each is still as it was put.
        for (const auto& [path, bytes] : outsideAfter) {
            if (!path.parent_path().filename().string().starts_with("decoy-")) continue;
            EXPECT_EQ(bytes, "outside") << path << " was written through a link put at its folder";
        }
    } else {
        EXPECT_EQ(outsideAfter, outsideBefore) << "a file outside the program folder changed";
    }
    program_.reset();
    // The planted files go with the program folder; an unreadable one is made readable first.
    for (const Name& name : kNames)
        ::chmod(At(name).c_str(), 0644);
}

namespace {

TEST_F(OwnNamesAtStart, EveryNameTheStartOpensWithSomethingElseThereIsSaidAndNothingOutsideChanges) {
    for (const Row& row : kRows) {
        if (row.What == Kind::Unreadable && ::geteuid() == 0) continue; // the super-user reads every file
        RunRow(
            row,
            [](const Name& name) { return !IsTaskLog(name) && !IsPreferencesName(name) && !IsCache(name); },
            {});
    }
}

// The caches alone, so that the start's tables are whole and a room loads and writes them.
TEST_F(OwnNamesAtStart, TheCachesTheStartWritesWithSomethingElseThereAreSaidOrReplaced) {
    for (const Row& row : kRows) {
        if (row.What == Kind::Unreadable && ::geteuid() == 0) continue;
        RunRow(row, IsCache, {});
    }
}

TEST_F(OwnNamesAtStart, ThePreferencesAndHelpItemsFilesWithSomethingElseThereAreSaid) {
    for (const Row& row : kRows) {
        if (row.What == Kind::Unreadable && ::geteuid() == 0) continue;
        if (row.What == Kind::LinkedFilesFolder) continue; // the start's own row
        RunRow(row, IsMenuItemsName, [this] { ChooseEditorSaveTestRoomAndAskForHelp(); });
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
// start removes it, and one in Files/Temp, but leaves the temporary a running program writes and
// every file of the user's whose name only looks like a temporary (it lacks the program's mark).
TEST_F(OwnNamesAtStart, TheStartRemovesAStoppedSavesTemporaryAndLeavesARunningOnesAndTheUsersAlone) {
    Prepare({}, "Sample.sfc");
    const fs::path besideRom =
        romPath_.parent_path() / (std::string(".Sample.sfc") + kTemporaryMark + "Ab12Cd");
    const fs::path inTemp = folder_->FilePath("Temp") / (std::string(".CRE.bin") + kTemporaryMark + "Xy34Zw");
    fs::create_directories(inTemp.parent_path());
    WriteFileString(besideRom, "half a ROM");
    WriteFileString(inTemp, "half a cache");
    // The user's files beside the ROM, each with what it must keep.
    const std::string romBytes = ReadFileString(romPath_);
    const std::pair<const char*, std::string> kUsers[] = {
        {".Sample.sfc.backup", "the user's notes"},
        {".Sample.sfc.orig01", romBytes},
        {".Sample.sfc.v2hack", romBytes},
    };
    for (const auto& [name, bytes] : kUsers)
        WriteFileString(romPath_.parent_path() / name, bytes);
    WriteStatus opened;
    std::optional<ReplacementFile> running = ReplacementFile::Open(romPath_, 0644, "ROM file", &opened);
    ASSERT_TRUE(running) << opened.message;
    const std::string mark = std::string(".Sample.sfc") + kTemporaryMark;
    std::vector<fs::path> before;
    for (const fs::directory_entry& entry : fs::directory_iterator(romPath_.parent_path()))
        if (entry.path().filename().string().starts_with(mark)) before.push_back(entry.path());
    ASSERT_EQ(before.size(), 2u);

    StartWithRom();
    EXPECT_FALSE(fs::exists(besideRom));
    EXPECT_FALSE(fs::exists(inTemp));
    size_t left = 0;
    for (const fs::path& file : before)
        left += fs::exists(file) ? 1 : 0;
    EXPECT_EQ(left, 1u) << "the running save's temporary stays";
    for (const auto& [name, bytes] : kUsers) {
        EXPECT_EQ(ReadFileString(romPath_.parent_path() / name), bytes) << name;
        EXPECT_EQ(Said().find(name), std::string::npos) << name << " is said as removed:\n" << Said();
    }
    EXPECT_NE(Said().find(besideRom.string()), std::string::npos) << Said();
    running->Abandon();
}

// Files/Temp a link to a folder of the user's that holds files of the program's own names (an
// updater, a failed update's hand-off), a lookalike temporary and a hidden draft: the start, its
// update check and stale-temporary sweep included, and the close remove, replace and ask nothing,
// and the task log names the link.
TEST_F(OwnNamesAtStart, ALinkedTempIsSaidAndEveryFileInTheFolderItNamesStaysAsItWas) {
    outside_.emplace();
    Prepare({}, "Sample.sfc");
    auto messages = std::make_unique<ScriptedMessages>();
    messages_ = messages.get();
    Windows().SetMessagePresenter(std::move(messages));
    const fs::path users = outside_->Path() / "users";
    fs::create_directories(users);
    const std::pair<std::string, std::string> kUsers[] = {
        {"UpdateKo", "#!/bin/sh\necho the user's script\n"},
        {"UpdateKo.bin", std::string("\x01\x00\x08\x00", 4)}, // a failed update's result
        {"UpdateKo.vko", std::string("\x09\x09\x09", 3)},
        {"UpdateKo.sha256", std::string(64, 'a') + "  UpdateKo\n"},
        {"tempbackup.SFC", ReadFileString(romPath_)},
        {"ReportCheck.txt", "the user's report"},
        {".x.draft1", "a hidden draft"},
        {std::string(".CRE.bin") + kTemporaryMark + "Ab12Cd", "looks like a left temporary"},
    };
    for (const auto& [name, bytes] : kUsers)
        WriteFileString(users / name, bytes);
    const fs::path temp = folder_->FilePath("Temp");
    fs::remove_all(temp);
    fs::create_symlink(users, temp);

    StartWithRom();
    EXPECT_TRUE(Main().isVisible());
    bool linkSaid = false;
    for (const std::string& line : State().Log.Lines())
        linkSaid = linkSaid || line.find(temp.string() + " is a link") != std::string::npos;
    EXPECT_TRUE(linkSaid) << Said();
    EXPECT_TRUE(Main().close());
    for (const MessageBoxRequest& shown : messages_->Shown)
        EXPECT_FALSE(shown.yesNo) << "asked: " << shown.text;
    program_.reset();
    EXPECT_TRUE(fs::is_symlink(temp));
    size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(users)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, std::size(kUsers)) << "a file was made or removed in the user's folder";
    for (const auto& [name, bytes] : kUsers)
        EXPECT_EQ(ReadFileString(users / name), bytes) << name;
}

} // namespace
