// Choosing rooms and states through the real main window: what a choice shows, the view kept
// across a state switch, the questions about unsaved work and their cancel paths, the
// state-condition panel for each code of the sample ROM, the enemy bank label and the hex keys.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "areamap/MapEditor1.h"
#include "clicked_alerts.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "menu_clicks.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/room_edit.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/control_habits.h"
#include <QMenu>

namespace fs = std::filesystem;

namespace {

// Numbers the alert presenter knows the questions by. They key the answers in `Buttons` and turn
// up in `Asked` in the order the questions came, so comparing the whole list also catches a
// question too many or out of turn.
constexpr int kRoomDimensionsChanged = 24, kSaveRoomChanges = 9, kSaveMapChanges = 8;
constexpr int kEnemyBankLabel = 9;
// Used both to place the extra room and to recognise it once it is open. It lies past the sample's
// own rooms at $78000 and $78040.
constexpr int64_t kManyEventsRoomPc = 0x078400;

// A room whose list holds ten entries of one code before the default entry; the argument byte
// of entry n (from 1) is n.
SampleRoomSpec ManyEventsRoom() {
    SampleRoomSpec spec;
    spec.Pc = kManyEventsRoomPc;
    spec.Name = "Many Events";
    spec.Header = RoomHeaderRecord{0x01, 0, 5, 6, 1, 1, 0x70, 0xA0, 0x00, 0x0000};
    spec.WithObjects = false;
    // Runs one past the ten coded entries: n = 11 leaves the code and arguments empty, which makes
    // the last entry the default state. Entry n sits at list row n - 1, so row 9 carries the
    // argument 10, shown as 0A.
    for (uint8_t n = 1; n <= 11; ++n) {
        SampleStateSpec state;
        if (n <= 10) {
            state.Code = "E612";
            state.Arguments = {n};
        }
        state.Level = SampleLevel(1, 1, false);
        spec.States.push_back(state);
    }
    return spec;
}

// Fixture that drives the real main window. The Choose helpers change a list and pass along the
// window's own click handler, while the Open and text helpers read back the document and the
// controls separately, so a test can tell when what is loaded and what is shown disagree.
class RoomChoiceWindowTest : public SampleProgramTest {
  protected:
    // Builds the sample (changed by `change` before its tables are written) and starts the
    // program on it.
    void Open(const SampleRomOptions& options = {}, const std::function<void(SampleRom&)>& change = {}) {
        // The ROM has to be written before its path is handed over, and the path set before Start,
        // which opens the room the last assertion looks for. A sample that could not be built
        // stops here, before the program runs.
        Prepare(options, "Sample_v1.sfc", change);
        ASSERT_TRUE(rom_->Errors().empty()) << rom_->Errors().front();
        program_->State.Start.RomPath = romPath_.string();
        Start();
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }

    // Read from the document and not from the room list, so after a cancelled choice it tells what
    // is really loaded.
    int64_t OpenRoom() { return State().Document.Room().Room.Choice.Room; }
    // Empty for the default state, which has no condition code in the choice.
    std::string OpenCode() { return State().Document.Room().Room.Choice.StateCode; }

    void ChooseRoom(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    // Rows follow the order of the room's state list, in which the default state comes last: in
    // the 3x2 room row 0 is the E612 state and row 1 the default.
    void ChooseState(int row) {
        SetListIndex(*Drive(Main()).Find<QListWidget>("TestCodeList1"), row,
                     [this] { Main().TestCodeList1_Click(); });
    }
    void ChooseCondition(const QString& item) {
        SetListText(*Drive(Main()).Find<QComboBox>("RoomStatesCombo"), item,
                    [this] { Main().RoomStatesCombo_Click(); });
    }
    // Gives an empty text when the list has no current item, so a lost selection fails a
    // comparison instead of crashing the test.
    QString StateText() {
        const QListWidgetItem* item = Drive(Main()).Find<QListWidget>("TestCodeList1")->currentItem();
        return item ? item->text() : QString();
    }
    // Keeps the order of the list, so comparing the result checks the order of the codes as well
    // as which ones are offered.
    QStringList ConditionItems() {
        QStringList items;
        for (int i = 0; i < Drive(Main()).Find<QComboBox>("RoomStatesCombo")->count(); ++i)
            items << Drive(Main()).Find<QComboBox>("RoomStatesCombo")->itemText(i);
        return items;
    }
    // Page of the condition panel in front. The tests below expect 0 for a default state, 2 for
    // $E612 and $E629, and 4 for the four conditional codes of the variant layout.
    int FrontFrame() { return Drive(Main()).Find<QStackedWidget>("StateFrames")->currentIndex(); }
};

TEST_F(RoomChoiceWindowTest, ChoosingARoomLoadsItsDefaultStateAndShowsItsName) {
    Open();
    // The key is the room's PC address in hex without a prefix, the same text the room list shows
    // and the preferences keep.
    EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey), "78000");
    EXPECT_EQ(State().Preferences.Stored.LastRoomKey, "78000");
    EXPECT_EQ(Drive(Main()).Find<QLabel>("RoomNameLabel")->text(), " Sample Room 1x1");
    EXPECT_TRUE(Drive(Main()).Find<QLabel>("RoomNameLabel")->isEnabled());
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("NewStateText1")->text(), StateText());

    ChooseRoom(1);
    EXPECT_TRUE(alerts_->Asked.empty());
    EXPECT_EQ(OpenRoom(), kSampleRoom3x2Pc);
    EXPECT_EQ(OpenCode(), "");
    ASSERT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 2);
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->currentRow(), 1)
        << "the default state's entry is last";
    EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey), "78040");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("NewStateText1")->text(),
              Drive(Main()).Find<QListWidget>("TestCodeList1")->item(1)->text());
    EXPECT_EQ(State().Preferences.Stored.LastRoomKey, "78040");
    EXPECT_EQ(Drive(Main()).Find<QLabel>("RoomNameLabel")->text(), " Sample Room 3x2");
    // The tags read "0" once a choice is over. The tests about unsaved work expect the same after
    // a Cancel, so neither outcome may leave one changed.
    EXPECT_EQ(Tag(*Drive(Main()).Find<QListWidget>("TestCodeList1")), "0");
    EXPECT_EQ(Tag(*Drive(Main()).Find<QComboBox>("MDBCombo")), "0");

    // Choosing the state the list already shows loads it again.
    ChooseState(0);
    EXPECT_EQ(OpenCode(), "E612");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("NewStateText1")->text(),
              Drive(Main()).Find<QListWidget>("TestCodeList1")->item(0)->text());
    // The key names the room alone, so switching to another state of the same room leaves it as it
    // was.
    EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey), "78040");
}

TEST_F(RoomChoiceWindowTest, RoomNamesAreCutAt28CharactersOrStandIn) {
    Open({}, [](SampleRom& rom) {
        // The first name is longer than the label takes; the second line has nothing but blanks
        // after its key, which must count as no name.
        rom.Files().Set("Data/mdb.txt", "78000 A name that runs on far past the label\r\n78040    \r\n");
    });
    // The limit of 28 counts the leading space, so 27 characters of the name remain and "past"
    // loses its last letter.
    EXPECT_EQ(Drive(Main()).Find<QLabel>("RoomNameLabel")->text(), " A name that runs on far pas");
    ChooseRoom(1);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("RoomNameLabel")->text(), " (No Room Name For $78040)");
    EXPECT_FALSE(Drive(Main()).Find<QLabel>("RoomNameLabel")->isEnabled());
}

TEST_F(RoomChoiceWindowTest, AStateSwitchKeepsTheViewAndARoomSwitchStartsTopLeft) {
    Open();
    ChooseRoom(1); // 3 x 2 screens: wider and higher than the view
    QScrollBar& h = *Editor().MapHScroll1;
    QScrollBar& v = *Editor().MapVScroll1;
    // A scroll bar clamps a value to its range, so a smaller range would turn the 5 and 3 set
    // below into other numbers and the later comparisons would say nothing about the state switch.
    ASSERT_GE(h.maximum(), 5);
    ASSERT_GE(v.maximum(), 3);
    h.setValue(5);
    v.setValue(3);

    ChooseState(0);
    ASSERT_EQ(OpenCode(), "E612");
    EXPECT_EQ(h.value(), 5);
    EXPECT_EQ(v.value(), 3);
    EXPECT_EQ(State().Geometry.LevelScrollX, 5);
    EXPECT_EQ(State().Geometry.LevelScrollY, 3);

    // Leaves the 3x2 room and comes back, so the same room that was scrolled to 5, 3 has to open
    // at 0, 0.
    ChooseRoom(0);
    ChooseRoom(1);
    EXPECT_EQ(h.value(), 0);
    EXPECT_EQ(v.value(), 0);

    // Following a door keeps the position the door set.
    ChooseRoom(0);
    // Set after the 1x1 room is chosen, so that the choice of the 3x2 room is the one that meets
    // the flag. The position 4, 2 differs from both the old 5, 3 and the reset 0, 0, so neither
    // can pass for it.
    State().Choice.KeepViewScroll = true;
    State().Geometry.LevelScrollX = 4;
    State().Geometry.LevelScrollY = 2;
    ChooseRoom(1);
    EXPECT_EQ(h.value(), 4);
    EXPECT_EQ(v.value(), 2);
}

// Runs a table of cases, each on a freshly started program: set up the unsaved work, make one
// choice, then check which questions came, what is loaded, what the lists show and what became of
// the edits.
TEST_F(RoomChoiceWindowTest, QuestionsAboutUnsavedWork) {
    // The unsaved work a case starts with: the room edited in memory, and the flags.
    struct Unsaved {
        bool RoomEdited = false;
        bool LevelDataResizePending = false;
    };
    struct Case {
        const char* name;
        bool stateChoice; // else a room choice
        Unsaved unsaved;
        // Governs the questions about tiles and the map. The one about changed room dimensions
        // comes even with it off, as in "room, resized, Cancel".
        bool saveWarning;
        // Drops the map question for this one choice.
        bool pickedFromMap;
        bool saveHeaderReload;
        // The Cancel cases leave this empty: they count on a question with no entry here being
        // answered as Cancel.
        std::map<int, AlertButton> answers;
        // The question numbers expected, in order; empty means the choice must go through without
        // asking.
        std::vector<int> asked;
        // Whether the choice goes through. When false, the room, state, lists and unsaved work
        // must all be as before.
        bool loads;
        bool mapEdited = false; // a cell of the area map hidden with the H key
    };
    const auto tiles = Unsaved{.RoomEdited = true};
    // Nothing is set here because the map edit is made through `mapEdited`; the name only makes
    // the table easier to read.
    const auto map = Unsaved{};
    const auto resized = Unsaved{.LevelDataResizePending = true};
    // Both kinds at once show how the first answer decides about the second question: Yes to the
    // dimensions saves, so the tiles are not asked about, while No leads on to the tiles question.
    const auto resizedTiles = Unsaved{.RoomEdited = true, .LevelDataResizePending = true};
    using B = AlertButton;
    const Case cases[] = {
        {"room, tiles, check off: no question", false, tiles, false, false, false, {}, {}, true},
        {"room, tiles, No",
         false,
         tiles,
         true,
         false,
         false,
         {{kSaveRoomChanges, B::No}},
         {kSaveRoomChanges},
         true},
        {"room, tiles, Cancel", false, tiles, true, false, false, {}, {kSaveRoomChanges}, false},
        {"room, map, Cancel", false, map, true, false, false, {}, {kSaveMapChanges}, false, true},
        {"room, map, No",
         false,
         map,
         true,
         false,
         false,
         {{kSaveMapChanges, B::No}},
         {kSaveMapChanges},
         true,
         true},
        {"room picked on the map: no map question", false, map, true, true, false, {}, {}, true, true},
        {"room, resized, Cancel", false, resized, false, false, false, {}, {kRoomDimensionsChanged}, false},
        {"room, resized, Yes saves and clears the tiles question",
         false,
         resizedTiles,
         true,
         false,
         false,
         {{kRoomDimensionsChanged, B::Yes}},
         {kRoomDimensionsChanged},
         true},
        {"room, resized, No, then tiles No",
         false,
         resizedTiles,
         true,
         false,
         false,
         {{kRoomDimensionsChanged, B::No}, {kSaveRoomChanges, B::No}},
         {kRoomDimensionsChanged, kSaveRoomChanges},
         true},
        {"state, tiles, Cancel", true, tiles, true, false, false, {}, {kSaveRoomChanges}, false},
        {"state, tiles, Yes: the save fills the list anew",
         true,
         tiles,
         true,
         false,
         false,
         {{kSaveRoomChanges, B::Yes}},
         {kSaveRoomChanges},
         true},
        {"state, tiles, No",
         true,
         tiles,
         true,
         false,
         false,
         {{kSaveRoomChanges, B::No}},
         {kSaveRoomChanges},
         true},
        {"state, map: never asked", true, map, true, false, false, {}, {}, true, true},
        {"state, resized, Cancel", true, resized, true, false, false, {}, {kRoomDimensionsChanged}, false},
        {"state, resized, Save Room Header's own reload", true, resized, true, false, true, {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        // Has to come before the edits and flags are set up below, or this preparing choice would
        // itself raise the questions. State cases need this room because it has two states to
        // switch between.
        if (c.stateChoice) ChooseRoom(1); // its default state, the list's second item
        // Kept before the choice, since after a Cancel the lists must show these texts again and
        // not the item that was picked.
        const QString roomText = Drive(Main()).Find<QComboBox>("MDBCombo")->currentText();
        const QString stateText = StateText();
        const int64_t roomBefore = OpenRoom();
        if (c.saveHeaderReload) {
            // Only this case has the button with its tag at "1", and with it the pending resize
            // raises no question. The main window is its parent and so deletes it.
            auto* button = new QPushButton(&Main());
            button->setObjectName("CmdSaveHeaderCheck");
            SetTag(*button, "1");
        }
        Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(c.saveWarning);
        State().Document.SetLevelDataResizePending(c.unsaved.LevelDataResizePending);
        if (c.unsaved.RoomEdited) EditOpenRoom(State());
        // The map editor keeps this edit itself, so it shows in HasUnsavedEdits and not in the
        // open room's edits.
        if (c.mapEdited) Windows().MapEditorWindow().MapPicture2_KeyDown('H');
        State().Choice.RoomPickedFromMap = c.pickedFromMap;
        alerts_->Buttons = c.answers;
        // Forgets what the setup may have asked, so that only the questions of the choice below
        // are compared.
        alerts_->Asked.clear();

        if (c.stateChoice)
            ChooseState(0);
        else
            ChooseRoom(1);
        EXPECT_EQ(alerts_->Asked, c.asked);
        // Holds for every case, cancelled ones included: the flag serves a single choice and must
        // not silence the map question of the next.
        EXPECT_FALSE(State().Choice.RoomPickedFromMap);
        if (c.stateChoice) {
            EXPECT_EQ(OpenCode(), c.loads ? "E612" : "");
            EXPECT_EQ(StateText(), c.loads ? Drive(Main()).Find<QListWidget>("TestCodeList1")->item(0)->text()
                                           : stateText);
            EXPECT_EQ(Drive(Main()).Find<QLineEdit>("NewStateText1")->text(), StateText());
            EXPECT_EQ(Tag(*Drive(Main()).Find<QListWidget>("TestCodeList1")), "0");
        } else {
            EXPECT_EQ(OpenRoom(), c.loads ? kSampleRoom3x2Pc : roomBefore);
            EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText(), c.loads ? "78040" : roomText);
            // The key of the loaded room and the list's text must agree whichever way the choice
            // went; after a Cancel both are back at the old room.
            EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey),
                      Drive(Main()).Find<QComboBox>("MDBCombo")->currentText());
            EXPECT_EQ(Tag(*Drive(Main()).Find<QComboBox>("MDBCombo")), "0");
        }
        if (!c.loads) {
            // Cancel leaves the unsaved work as it was.
            EXPECT_EQ(RoomHoldsEdits(State()), c.unsaved.RoomEdited);
            EXPECT_EQ(Windows().MapEditorWindow().HasUnsavedEdits(), c.mapEdited);
            EXPECT_EQ(State().Document.LevelDataResizePending(), c.unsaved.LevelDataResizePending);
        } else if (c.saveWarning) {
            // With the warning on, a choice that went through has either saved the edits or
            // dropped them, so none may be carried into what was loaded.
            EXPECT_FALSE(RoomHoldsEdits(State()));
        }
        // Called by hand so the next case can start its own program. The framework calls it once
        // more after the test, so it has to bear being called twice.
        TearDown();
    }
}

// Every control that chooses what is open, driven by the user's keys and clicks, with a cell
// painted first and the question about it answered by a click in the alert window: nothing
// crashes, the chosen item (Yes, No) or the open one (Cancel) is shown, selected and loaded, and
// the ROM is as the answer leaves it, compared whole. The tileset and condition lists ask nothing.
TEST_F(RoomChoiceWindowTest, EveryChoiceControlAnsweredByClicks) {
    enum class Control { RoomListKey, StateListClick, StateListKey, TilesetListKey, ConditionListKey };
    struct Case {
        const char* name;
        Control control;
        // Used only by the controls that ask. The tileset and condition cases carry Cancel without
        // it being given, and their choice still takes effect.
        AlertButton answer;
    };
    using B = AlertButton;
    const Case cases[] = {
        {"room list, Down, Yes", Control::RoomListKey, B::Yes},
        {"room list, Down, No", Control::RoomListKey, B::No},
        {"room list, Down, Cancel", Control::RoomListKey, B::Cancel},
        {"state list, click, Yes", Control::StateListClick, B::Yes},
        {"state list, click, No", Control::StateListClick, B::No},
        {"state list, click, Cancel", Control::StateListClick, B::Cancel},
        {"state list, Up, Yes", Control::StateListKey, B::Yes},
        {"state list, Up, No", Control::StateListKey, B::No},
        {"state list, Up, Cancel", Control::StateListKey, B::Cancel},
        {"tileset list, Down: no question", Control::TilesetListKey, B::Cancel},
        {"condition list, Down: no question", Control::ConditionListKey, B::Cancel},
    };
    // Does not own the presenter: the program's windows do once it is handed over, so the pointer
    // is taken before the move and set anew by each call of the lambda below.
    ClickedAlerts* clicked = nullptr;
    // The program on the sample with the alerts clicked, the room (and state) the control
    // chooses from open and a cell of it painted with the mouse.
    const auto openAndPaint = [&](Control control) {
        // Does the steps of Open one by one, because the clicking presenter has to be put in
        // between Prepare and Start. `alerts_` is then cleared so nothing here goes on using the
        // presenter it pointed to.
        Prepare({}, "Sample_v1.sfc");
        auto alerts = std::make_unique<ClickedAlerts>();
        clicked = alerts.get();
        Windows().SetAlertPresenter(std::move(alerts));
        alerts_ = nullptr;
        program_->State.Start.RomPath = romPath_.string();
        Start();
        ASSERT_TRUE(State().Document.Room().HasRoom);
        Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
        // The room list starts on the first room so that Down has a next one. The condition list
        // needs the E612 state, since for the default state it is disabled and holds one item.
        // Both choices come before the painting, while there is nothing to ask about.
        if (control != Control::RoomListKey) ChooseRoom(1);
        if (control == Control::ConditionListKey) ChooseState(0);
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0));
        // Aims at the middle of a cell, clear of its edges: with a tile size of 16 the right click
        // lands at 24, 24 in the second cell of the second row and the left click at 8, 8 in the
        // first. The check on `Layer1[0]` catches a click that painted the same tile again.
        const int t = State().Geometry.TileSize;
        const LevelTile before = State().Document.Room().Room.Level.Layer1[0];
        ClickWith(Editor().RoomLevel, QPoint(t + t / 2, t + t / 2), Qt::RightButton);
        ClickWith(Editor().RoomLevel, QPoint(t / 2, t / 2), Qt::LeftButton);
        ASSERT_TRUE(RoomHoldsEdits(State()));
        ASSERT_NE(State().Document.Room().Room.Level.Layer1[0].Word, before.Word)
            << "the paint changed no cell";
        clicked->Asked.clear();
    };
    // The ROM after Save Room of that edit, for the answer Yes.
    std::map<Control, std::vector<uint8_t>> savedEdit;
    // Two runs are enough: the click and the Up key on the state list start from the same room,
    // state and painted cell, so they share one saved ROM.
    for (const Control control : {Control::RoomListKey, Control::StateListClick}) {
        openAndPaint(control);
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
        ASSERT_FALSE(RoomHoldsEdits(State()));
        // Read while this run's file is still in place, before TearDown ends the run.
        savedEdit[control] = ReadFile(romPath_);
        TearDown();
    }
    savedEdit[Control::StateListKey] = savedEdit[Control::StateListClick];

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openAndPaint(c.control);
        // Taken after the painting, which changes the room in memory only. It is what the file
        // must still equal after No, after Cancel and for the lists that ask nothing.
        const std::vector<uint8_t> before = ReadFile(romPath_);
        clicked->Buttons = {{kSaveRoomChanges, c.answer}};
        QListWidget& states = *Drive(Main()).Find<QListWidget>("TestCodeList1");
        const int tilesetBefore = Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex();
        switch (c.control) {
        case Control::RoomListKey:
            QTest::keyClick(Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Down);
            break;
        case Control::StateListClick:
            states.scrollToItem(states.item(0)); // as the user brings the row into view first
            // The item's rectangle is in viewport coordinates, so the click goes to the viewport
            // and not to the list widget around it.
            QTest::mouseClick(states.viewport(), Qt::LeftButton, {},
                              states.visualItemRect(states.item(0)).center());
            break;
        case Control::StateListKey:
            // The default state is on row 1, so Up reaches row 0, the same state the click case
            // picks.
            QTest::keyClick(&states, Qt::Key_Up);
            break;
        case Control::TilesetListKey:
            QTest::keyClick(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1"), Qt::Key_Down);
            break;
        case Control::ConditionListKey:
            QTest::keyClick(Drive(Main()).Find<QComboBox>("RoomStatesCombo"), Qt::Key_Down);
            break;
        }
        ProcessEvents();

        const bool asks = c.control == Control::RoomListKey || c.control == Control::StateListClick ||
                          c.control == Control::StateListKey;
        // A control that asks nothing always takes the new item; one that asks takes it unless the
        // answer is Cancel.
        const bool chosen = !asks || c.answer != B::Cancel;
        EXPECT_EQ(clicked->Asked, asks ? std::vector<int>{kSaveRoomChanges} : std::vector<int>{});
        // The painted cell stays unsaved after a Cancel, and also for the tileset and condition
        // lists, which load no other room or state. After Yes it is saved and after No dropped, so
        // both expect false.
        EXPECT_EQ(RoomHoldsEdits(State()), !chosen || !asks);
        switch (c.control) {
        case Control::RoomListKey:
            EXPECT_EQ(OpenRoom(), chosen ? kSampleRoom3x2Pc : kSampleRoom1x1Pc);
            EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText(), chosen ? "78040" : "78000");
            EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey),
                      Drive(Main()).Find<QComboBox>("MDBCombo")->currentText());
            break;
        case Control::StateListClick:
        case Control::StateListKey: {
            const int row = chosen ? 0 : 1;
            EXPECT_EQ(OpenRoom(), kSampleRoom3x2Pc);
            EXPECT_EQ(OpenCode(), chosen ? "E612" : "");
            ASSERT_EQ(states.count(), 2);
            EXPECT_EQ(states.currentRow(), row);
            // Qt keeps the current row and the selection apart, so a list put back after a Cancel
            // could have the right row and still highlight the wrong one.
            EXPECT_EQ(states.selectedItems(), QList<QListWidgetItem*>{states.item(row)})
                << "the list highlights the state that is open";
            EXPECT_EQ(Drive(Main()).Find<QLineEdit>("NewStateText1")->text(), states.item(row)->text());
            EXPECT_EQ(Tag(states), "0");
            break;
        }
        case Control::TilesetListKey:
            EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex(),
                      tilesetBefore + 1);
            ASSERT_TRUE(State().LevelView.LastTilesetRequest.has_value());
            // The request counts tilesets from 1 and the list from 0: starting at index 0, Down
            // gives index 1 and a request for tileset 2.
            EXPECT_EQ(State().LevelView.LastTilesetRequest->Tileset, tilesetBefore + 2);
            break;
        case Control::ConditionListKey:
            // The item after $E612, the condition of the open state.
            EXPECT_EQ(Drive(Main()).Find<QComboBox>("RoomStatesCombo")->currentText(), "$E629");
            EXPECT_EQ(FrontFrame(), 2);
            EXPECT_EQ(Drive(Main()).Find<QLabel>("StateLabel", 2)->text(), "Boss State ");
            break;
        }
        // Only Yes may change the file, and then exactly as Save Room would. The lookup is made
        // just for controls that ask, each of which was given an entry above.
        EXPECT_TRUE(ReadFile(romPath_) == (asks && c.answer == B::Yes ? savedEdit[c.control] : before))
            << "the ROM holds what the answer saves, and nothing else";
        TearDown();
    }
}

// A room choice gives up the edits answered No only when the room goes: a Cancel of the map
// question keeps them, and the next choice asks about them again.
TEST_F(RoomChoiceWindowTest, ACancelAfterANoKeepsTheEditsAnsweredNo) {
    Open();
    const int64_t roomBefore = OpenRoom();
    Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
    EditOpenRoom(State());
    Windows().MapEditorWindow().MapPicture2_KeyDown('H');
    // The tiles are asked about first, the map second. The No must not drop the edits at once,
    // because the Cancel that follows keeps the room open and they still belong to it.
    alerts_->Buttons = {{kSaveRoomChanges, AlertButton::No}, {kSaveMapChanges, AlertButton::Cancel}};
    alerts_->Asked.clear();
    ChooseRoom(1);
    EXPECT_EQ(alerts_->Asked, (std::vector<int>{kSaveRoomChanges, kSaveMapChanges}));
    EXPECT_EQ(OpenRoom(), roomBefore);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(Windows().MapEditorWindow().HasUnsavedEdits());

    alerts_->Buttons = {{kSaveRoomChanges, AlertButton::Cancel}};
    alerts_->Asked.clear();
    ChooseRoom(1);
    // The Cancel of the first question ends the choice, so the map question does not follow
    // although the map edit is still there.
    EXPECT_EQ(alerts_->Asked, (std::vector<int>{kSaveRoomChanges}));
    EXPECT_EQ(OpenRoom(), roomBefore);
}

TEST_F(RoomChoiceWindowTest, OccurrencesFromTenOnAreChosenWhole) {
    SampleRoomPlacement placed;
    // The room is added before the sample's tables are written, so the program finds it like any
    // other. `placed` is filled through the reference and later tells where each state record
    // lies.
    Open({}, [&](SampleRom& rom) { placed = PlaceSampleRoom(rom, ManyEventsRoom()); });
    ChooseRoom(Drive(Main()).Find<QComboBox>("MDBCombo")->count() - 1); // listed after the sample's own rooms
    ASSERT_EQ(OpenRoom(), kManyEventsRoomPc);
    ASSERT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 11);
    const QString tenth = Drive(Main()).Find<QListWidget>("TestCodeList1")->item(9)->text();
    // Two digits are the point of the test: a reader that took only the last would get occurrence
    // 0, and one that took only the first would get 1.
    ASSERT_TRUE(tenth.endsWith(" 10")) << tenth.toStdString();

    ChooseState(9);
    EXPECT_EQ(OpenCode(), "E612");
    // Row 9 must lead to occurrence 10, to the tenth record and to that entry's own argument, 10
    // shown in hex as 0A. All ten entries share the code E612, so the code alone could not tell a
    // wrong one.
    EXPECT_EQ(State().Document.Room().Room.Choice.Occurrence, 10);
    EXPECT_EQ(State().Document.Room().Room.StateDataOffset, placed.RecordPcs[9]);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 2)->text(), "0A");
    EXPECT_EQ(StateText(), tenth);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("NewStateText1")->text(), tenth);

    ChooseState(0);
    EXPECT_EQ(State().Document.Room().Room.Choice.Occurrence, 1);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 2)->text(), "01");
}

TEST_F(RoomChoiceWindowTest, ConditionPanelOfTheSampleCodes) {
    Open();
    EXPECT_EQ(FrontFrame(), 0); // the 1x1 room's default state
    // A default state offers its own code only, so there is nothing to choose and the list is
    // disabled.
    EXPECT_EQ(ConditionItems(), QStringList{"$E5E6"});
    EXPECT_FALSE(Drive(Main()).Find<QComboBox>("RoomStatesCombo")->isEnabled());

    ChooseRoom(1);
    ChooseState(0);
    EXPECT_EQ(FrontFrame(), 2);
    EXPECT_EQ(ConditionItems(), (QStringList{"$E612", "$E629"}));
    EXPECT_TRUE(Drive(Main()).Find<QComboBox>("RoomStatesCombo")->isEnabled());
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("RoomStatesCombo")->currentIndex(), 0);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("StateLabel", 2)->text(), "Event State ");
    EXPECT_EQ(Drive(Main()).Find<QLabel>("StateDesc1", 3)->text(), "Event");
    // The same argument appears twice, as two digits in this box and as four in the next.
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 2)->text(), "0E");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 3)->text(), "000E");

    // Changes the condition shown for the open state without choosing another, so the frame stays
    // and only its texts change.
    ChooseCondition("$E629");
    EXPECT_EQ(FrontFrame(), 2);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("StateLabel", 2)->text(), "Boss State ");
    EXPECT_EQ(Drive(Main()).Find<QLabel>("StateDesc1", 3)->text(), "Boss");

    ChooseState(1);
    EXPECT_EQ(FrontFrame(), 0);
    EXPECT_EQ(ConditionItems(), QStringList{"$E5E6"});
}

TEST_F(RoomChoiceWindowTest, ConditionPanelOfTheVariantLayoutCodes) {
    Open({.variantLayout = true});
    EXPECT_EQ(FrontFrame(), 0);
    EXPECT_EQ(ConditionItems(), QStringList{"$FFB0"});

    ChooseRoom(1);
    ChooseState(0);
    EXPECT_EQ(ConditionItems(), (QStringList{"$FF77", "$FF85", "$FF94", "$FFA2"}));
    EXPECT_EQ(FrontFrame(), 4);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("StateDesc1", 1)->text(), "Door");
    EXPECT_EQ(Drive(Main()).Find<QLabel>("StateDesc1", 2)->text(), "=");
    // isHidden tells whether the label itself was hidden; isVisible would also depend on every
    // window and frame around it being shown.
    EXPECT_FALSE(Drive(Main()).Find<QLabel>("StateTextLabel", 3)->isHidden());
    EXPECT_EQ(Drive(Main()).Find<QLabel>("StateTextLabel", 3)->text(), "078D");
    EXPECT_TRUE(Drive(Main()).Find<QLabel>("StateTextLabel", 2)->isHidden());
    EXPECT_FALSE(Drive(Main()).Find<QLineEdit>("StateChecker1", 0)->isEnabled());
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 0)->text(), "1234");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 1)->text(), "5678");

    struct Case {
        const char* item;
        const char* compared;
        const char* comparison;
        // Whether StateTextLabel 2 is shown for the code; `o78d` is the same for StateTextLabel 3.
        // Either one being shown goes with a disabled first box.
        bool d820;
        bool o78d;
    };
    // The panel already stands on $FF77, so that code comes last and has to be built up again
    // after the others. The $FF85 case is between two codes that show neither label, so its label
    // must both appear and go away again.
    const Case cases[] = {
        {"$FF94", "Value", "BIT", false, false},
        {"$FF85", "Event", "BIT", true, false},
        {"$FFA2", "Value", ">=", false, false},
        {"$FF77", "Door", "=", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        ChooseCondition(c.item);
        EXPECT_EQ(FrontFrame(), 4);
        EXPECT_EQ(Drive(Main()).Find<QLabel>("StateDesc1", 1)->text(), c.compared);
        EXPECT_EQ(Drive(Main()).Find<QLabel>("StateDesc1", 2)->text(), c.comparison);
        EXPECT_EQ(!Drive(Main()).Find<QLabel>("StateTextLabel", 2)->isHidden(), c.d820);
        EXPECT_EQ(!Drive(Main()).Find<QLabel>("StateTextLabel", 3)->isHidden(), c.o78d);
        EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 0)->isEnabled(), !c.d820 && !c.o78d);
    }
}

TEST_F(RoomChoiceWindowTest, EnemyBankLabelFollowsTheRoomIndex) {
    struct Case {
        uint8_t flagByte;
        const char* loaded; // the 3x2 room, index $85
        const char* index7F;
        const char* index80;
    };
    // With flag byte $02 the bank changes at room index $80: $7F still gives $A1, while $80 and
    // the room's own $85 give $A2. With $00 it is $A1 on both sides.
    const Case cases[] = {{0x00, "$A1", "$A1", "$A1"}, {0x02, "$A2", "$A1", "$A2"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flagByte));
        Open({.flagByte = c.flagByte});
        // This label and the box below belong to the window of this round, so they are looked up
        // again after each Open.
        QLabel& bank = *Drive(Main()).Find<QLabel>("PointerTextLabel", kEnemyBankLabel);
        QLineEdit& index = *Drive(Main()).Find<QLineEdit>("RoomIndexText1");
        ChooseRoom(1);
        EXPECT_EQ(index.text(), "85");
        EXPECT_EQ(bank.text(), c.loaded);

        index.clear();
        // Typed as keys because the label has to follow the box while it is edited, with no room
        // loaded in between. The lower-case f must come out as F.
        QTest::keyClicks(&index, "7f");
        EXPECT_EQ(index.text(), "7F");
        EXPECT_EQ(bank.text(), c.index7F);
        index.clear();
        // The g and the z are dropped without ending the input, which leaves 80.
        QTest::keyClicks(&index, "g8z0");
        EXPECT_EQ(index.text(), "80");
        EXPECT_EQ(bank.text(), c.index80);
        TearDown();
    }
}

TEST_F(RoomChoiceWindowTest, HexBoxesTakeOnlyHexDigits) {
    Open();
    std::vector<QLineEdit*> boxes = {Drive(Main()).Find<QLineEdit>("RoomIndexText1")};
    const std::vector<QLineEdit*> checkers = Drive(Main()).FindAll<QLineEdit>("StateChecker1");
    boxes.insert(boxes.end(), checkers.begin(), checkers.end());
    for (QLineEdit* box : boxes) {
        // The checker boxes share one object name, so the index is needed to tell which of them
        // failed.
        SCOPED_TRACE(box->objectName().toStdString() + " " + std::to_string(ControlIndex(*box)));
        box->clear();
        // The a is raised to A and the 9 kept, while the dash, the Z and the space are refused,
        // which leaves A9.
        QTest::keyClicks(box, "a-Z9 ");
        EXPECT_EQ(box->text(), "A9");
        // Backspace is no hex digit either, but the filter has to let it through or the user could
        // not correct an entry.
        QTest::keyClick(box, Qt::Key_Backspace);
        EXPECT_EQ(box->text(), "A");
    }
}

} // namespace
