/*
 * Closes the main window with scripted alert answers and checks what was asked, what was saved and
 * whether the program ended. The fixture hands a presenter to the window services and hooks
 * counters onto the save controls and the ending signal. A table covers the combinations of
 * unsaved work and answers. Separate tests cover a cancel after an earlier yes, the temporary
 * level data file and the hiding of windows.
 */
#include <QAction>
#include <QPushButton>
#include <deque>
#include <filesystem>
#include <fstream>

#include "areamap/MapEditor1.h"
#include "areamap/area_map_document.h"
#include "core/rom_access.h"
#include "main_window_fixture.h"
#include "support/main_window_driver.h"
#include "support/room_edit.h"
#include "support/sample_rom.h"
#include "support/temp_folder.h"
#include "widgets/WindowServices.h"

namespace {
constexpr int kCancel = 0, kYes = 1, kNo = 2;

// Answers the alerts from a script and records which were asked.
struct ScriptedAlerts : AlertPresenter {
    // Both point at members of the fixture: the presenter is handed over to the window services,
    // and the test still needs to fill the answers and read the log.
    std::deque<int>* answers;
    std::vector<int>* asked;
    AlertResponse Present(const AlertContent& content, bool offersIgnoreCheck) override {
        asked->push_back(content.Index);
        EXPECT_FALSE(offersIgnoreCheck) << "alert " << content.Index << " must always be shown";
        EXPECT_EQ(content.Buttons, AlertButtons::YesNoCancel);
        AlertResponse response;
        // An alert beyond the script fails the test and gets a default response, so front() is
        // never called on an empty queue.
        if (answers->empty()) {
            ADD_FAILURE() << "unexpected alert " << content.Index;
            return response;
        }
        const int answer = answers->front();
        answers->pop_front();
        // Any code other than kYes or kNo counts as Cancel.
        response.Button = answer == kYes  ? AlertButton::Yes
                          : answer == kNo ? AlertButton::No
                                          : AlertButton::Cancel;
        return response;
    }
};

// Closes the main window with scripted answers to its alerts and counts what the close ran.
class CloseSequence : public MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Unsaved work belongs to an open ROM, whose commands are enabled, and an edit of the map
        // to a map read from one.
        Main().EnableRomControls(true, false);
        AreaMapDocument& map = Windows().Documents().AreaMap;
        map.SetArea(0, false, false, nullptr);
        ASSERT_TRUE(map.Load(RomReader::FromFileBytes(BuildDefaultSampleRom().FileBytes(), 1)));
        // The table test calls SetUp again for each row on the same fixture object, so the script,
        // the log and the counters must start afresh here.
        answers.clear();
        asked.clear();
        roomSaves = mapSaves = endings = 0;
        auto script = std::make_unique<ScriptedAlerts>();
        script->answers = &answers;
        script->asked = &asked;
        Windows().SetAlertPresenter(std::move(script));
        // Counts triggers of the menu action itself, so the close sequence has to save the room by
        // way of that action to be counted.
        QObject::connect(Drive(Main()).Find<QAction>("mnuSaveRoom"), &QAction::triggered,
                         [this] { ++roomSaves; });
        QObject::connect(Windows().MapEditorWindow().SaveMap, &QPushButton::clicked, [this] { ++mapSaves; });
        QObject::connect(&Main(), &Vorna::ProgramEnding, [this] { ++endings; });
    }

    std::deque<int> answers;
    std::vector<int> asked;
    int roomSaves = 0;
    int mapSaves = 0;
    int endings = 0;
};

// One row of the table: the unsaved work and answers going in, then the alerts in the order
// expected and the outcome.
struct CloseCase {
    const char* name;
    bool checkUnsaved;
    bool resizePending;
    bool roomChanged;
    bool mapDirty;
    std::vector<int> answers;
    std::vector<int> expectedAlerts;
    bool keepsWindow;
    int roomSaves;
    int mapSaves;
};

// Alert 24 concerns the pending resize, 9 the room and 8 the map, asked in that order. Switching
// the questions off silences 9 and 8 but not 24: "resize: Yes" also has a changed room, yet
// expects only 24.
const CloseCase kCloseCases[] = {
    {"nothing unsaved", true, false, false, false, {}, {}, false, 0, 0},
    {"resize: Cancel keeps the window", false, true, false, false, {kCancel}, {24}, true, 0, 0},
    {"resize: Yes", false, true, true, false, {kYes}, {24}, false, 0, 0},
    {"resize: No", false, true, false, false, {kNo}, {24}, false, 0, 0},
    {"questions off: nothing is asked about the room or map", false, false, true, true, {}, {}, false, 0, 0},
    {"resize Yes, questions on: nothing more to ask", true, true, false, false, {kYes}, {24}, false, 0, 0},
    {"room Yes saves the room, then map Yes saves the map",
     true,
     false,
     true,
     true,
     {kYes, kYes},
     {9, 8},
     false,
     1,
     1},
    {"room Yes, then map Cancel keeps the window",
     true,
     false,
     true,
     true,
     {kYes, kCancel},
     {9, 8},
     true,
     1,
     0},
    {"room Cancel keeps the window", true, false, true, true, {kCancel}, {9}, true, 0, 0},
    {"room No, map No", true, false, true, true, {kNo, kNo}, {9, 8}, false, 0, 0},
    {"map only", true, false, false, true, {kYes}, {8}, false, 0, 1},
};

} // namespace

TEST_F(CloseSequence, AsksAboutUnsavedWorkAndEndsOrStays) {
    for (const CloseCase& c : kCloseCases) {
        SCOPED_TRACE(c.name);
        // The test framework has already run SetUp once and will run TearDown after the body.
        // Tearing down first keeps the calls paired and gives each row a fresh window.
        TearDown();
        SetUp();
        Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(c.checkUnsaved);
        State().Document.SetLevelDataResizePending(c.resizePending);
        if (c.roomChanged) EditOpenRoom(State());
        // An edit of the map: the H key hides the cell under the pointer.
        if (c.mapDirty) Windows().MapEditorWindow().MapPicture2_KeyDown('H');
        // Must follow SetUp, which empties the script.
        answers.assign(c.answers.begin(), c.answers.end());

        // close() returns false when the window refuses the close event, which is how a Cancel
        // shows up here.
        const bool closed = Main().close();

        EXPECT_EQ(asked, c.expectedAlerts);
        EXPECT_EQ(roomSaves, c.roomSaves);
        EXPECT_EQ(mapSaves, c.mapSaves);
        EXPECT_EQ(closed, !c.keepsWindow);
        EXPECT_EQ(Main().isVisible(), c.keepsWindow);
        EXPECT_EQ(endings, c.keepsWindow ? 0 : 1);
        EXPECT_EQ(State().Settings.SavesRequested, c.keepsWindow ? 0 : 1);
        // A finished close leaves the loading flag set, while a cancelled one must leave it clear.
        EXPECT_EQ(State().IsLoading, !c.keepsWindow);
    }
}

// Yes to the resize takes effect at once and is not rolled back by the later Cancel, while the map
// keeps its unsaved edit. The room was not edited, so alert 9 does not appear between the two.
TEST_F(CloseSequence, ACancelKeepsWhatEarlierAnswersSettled) {
    Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
    State().Document.SetLevelDataResizePending(true);
    Windows().MapEditorWindow().MapPicture2_KeyDown('H');
    answers = {kYes, kCancel};
    EXPECT_FALSE(Main().close());
    EXPECT_EQ(asked, (std::vector<int>{24, 8}));
    EXPECT_FALSE(State().Document.LevelDataResizePending());
    EXPECT_TRUE(Windows().MapEditorWindow().HasUnsavedEdits());
    // The housekeeping tick goes on working.
    State().Housekeeping.TimerTickCount = 299;
    Main().HousekeepingTick().Advance();
    EXPECT_EQ(State().Settings.SavesRequested, 1);
}

TEST_F(CloseSequence, DeletesTheTemporaryLevelDataFileBesideTheRom) {
    TempFolder folder;
    const auto rom = folder / "game.sfc";
    std::ofstream(rom) << "rom";
    // The temporary file's name is the full ROM file name with .bin appended. The stream is a
    // temporary, so the file is written and closed by the end of the statement.
    std::ofstream(folder / "game.sfc.bin") << "level data";
    State().Rom.RomPath = rom.string();
    EXPECT_TRUE(Main().close());
    EXPECT_FALSE(std::filesystem::exists(folder / "game.sfc.bin"));
    EXPECT_TRUE(std::filesystem::exists(rom));
}

// Without a ROM path, appending .bin leaves just ".bin", a name relative to the working folder.
// The close must not delete such a file.
TEST_F(CloseSequence, WithNoRomOpenNoFileOfTheWorkingFolderIsDeleted) {
    TempFolder folder;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.Path());
    std::ofstream(folder / ".bin") << "someone else's file";
    EXPECT_TRUE(Main().close());
    // The working folder belongs to the whole process, so it is put back before the temporary
    // folder goes away and before other tests run.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(folder / ".bin"));
}

TEST_F(CloseSequence, HidesEveryWindowOfTheProgram) {
    Main().OpenWindows(0, false);
    Main().OpenWindows(6, false);
    EXPECT_TRUE(Main().close());
    for (QWidget* window : LoadedForms())
        EXPECT_FALSE(window->isVisible()) << window->windowTitle().toStdString();
    // Hidden, not unchecked: the settings remember which windows were open.
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", 0)->isChecked());
}
