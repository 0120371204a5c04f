// Save Room and the room tilemap tools through the real main window: the sample ROM opened
// through the menu, a room chosen from the list, the commands run from their menu items and
// buttons, and the ROM file and the shown state checked afterwards.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "menu_clicks.h"
#include "platform/codec.h"
#include "room/default_block_types.h"
#include "room/entries_file.h"
#include "room/room_tilemap_tools.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/room_edit.h"
#include "support/same_bytes.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/OpenSave.h"
#include "widgets/control_habits.h"
#include <QMenu>

namespace fs = std::filesystem;

namespace {

// Numbers of the alerts: the keys under which a test puts its answer into alerts_->Buttons and by
// which it asks alerts_->Count how often one came up.
constexpr int kTooLarge = 1, kSaveRoomChanges = 9, kMaxPLMs = 22;

// The helpers change the open document in place, without mouse or keyboard; the tests then run the
// real save or tool command and compare the document, the captions, the log and the ROM file.
class SaveRoomWindowTest : public SampleProgramTest {
  protected:
    // A fatal failure here keeps the test body from running, so the tests can take an open room
    // for granted.
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc"});
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }

    // Chooses item `index` of the room list, which loads the room's default state.
    void ChooseRoom(int index) {
        // The handler is passed along with the new index, so the choice goes through the window's
        // own loading code and not just through the list.
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
        // LoadedKey is compared with the item's text to show that the room was loaded, not merely
        // selected. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey),
                  Drive(Main()).Find<QComboBox>("MDBCombo")->itemText(index));
    }
    // A cell changed as the canvas will change it: the cell, an undo step, the room redrawn.
    void ChangeCell(size_t index, LevelTile tile) {
        // The tile is written before PushTileUndo, which therefore receives the level with the
        // change already in it. The index is not checked here, so it must lie inside layer 1.
        OpenRoom& open = State().Document.RoomInPlace();
        open.Room.Level.Layer1[index] = tile;
        PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
        Main().RedrawLevelView();
    }
    // A save reports its outcome in the title of the level editor window, so the tests read the
    // result from there.
    QString LevelEditorCaption() { return Windows().LevelEditorWindow().windowTitle(); }
    // Chooses the room whose level block has no room to grow.
    void ChooseTightRoom() {
        // The items start with the room's address in hex, five digits here, so a prefix match
        // finds the room wherever it stands in the list. findText gives -1 when there is none,
        // which the next check catches.
        const int index =
            Drive(Main())
                .Find<QComboBox>("MDBCombo")
                ->findText(QString::fromStdString(HexPad(kSampleTightRoomPc, 5)), Qt::MatchStartsWith);
        ASSERT_GE(index, 0);
        ChooseRoom(index);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleTightRoomPc);
    }
    // Fills layer 1 with tiles that compress far beyond the block's space.
    void Scramble() {
        // This writes the level alone, with no undo step and no redraw. Tests that need those call
        // ChangeCell afterwards.
        std::vector<LevelTile>& layer1 = State().Document.RoomInPlace().Room.Level.Layer1;
        // 7919 is odd, so its multiples masked to ten bits do not repeat within 1024 cells: cells
        // 0, 1, 2 and 3 get 0, 751, 478 and 205. With hardly a run or a repeat there is little to
        // compress. The six high bits of the word stay zero.
        for (size_t i = 0; i < layer1.size(); ++i)
            layer1[i] = LevelTile{static_cast<uint16_t>((i * 7919) & 0x3FF)};
    }
    // The level block of the open state with the block after it.
    std::pair<int64_t, int64_t> LevelBlockAndNext() {
        const int64_t level = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
        // The space comes from the level entries file, not from the ROM. If the block is not
        // listed, the failure is recorded and a space of 0 is used, so the helper still returns a
        // usable range.
        const EntryLookup lookup = LookUpEntryFile(State().Tables.Paths.LevelEntriesPath, level);
        EXPECT_TRUE(lookup.Space.has_value());
        // The second value is not the end of the block but 0x100 bytes past it, to take in the
        // start of the neighbour. A block at 0x1000 with a space of 0x400 gives 0x1000 and 0x1500.
        return {level, level + lookup.Space.value_or(0) + 0x100};
    }
};

// The sample rooms' level blocks have room for a user's first edits.
TEST_F(SaveRoomWindowTest, TwelveChangedTilesFitTheRoomsBlock) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    // The twelve edits differ in position, tile number, flips and type, so they do not compress as
    // one repeated tile. The last, n = 11, goes to (13, 4) with tile 0x111 + 407 = 0x2A8, still
    // below 0x400.
    for (int n = 0; n < 12; ++n) {
        const size_t cell = LevelCellIndex(2 + n, 3 + n % 5, State().Document.Room().Room.RoomHeader.Width);
        ChangeCell(cell, LevelTile::Make(static_cast<uint16_t>(0x111 + 37 * n), n % 2 == 0, n % 3 == 0,
                                         static_cast<BlockType>(n % kBlockTypeCount)));
    }
    alerts_->Buttons[kTooLarge] = AlertButton::Cancel;
    // Taken before the save, so the range is the one the room was loaded with.
    const auto [block, end] = LevelBlockAndNext();
    EXPECT_TRUE(Main().SaveRoom());
    EXPECT_EQ(alerts_->Count(kTooLarge), 0);
    EXPECT_FALSE(RoomHoldsEdits(State()));
    EXPECT_EQ(SavedLevel(), State().Document.Room().Room.Level);
    const std::vector<uint8_t> after = ReadFile(romPath_);
    // Subtracting 0x100 takes the neighbour's bytes off again, which leaves the block alone. A
    // changed byte anywhere else in the file, a pointer included, fails the test.
    ASSERT_TRUE(SameBytesOutside(before, after, {{block, end - 0x100}})) << "outside the block";
}

TEST_F(SaveRoomWindowTest, AChangedTileIsThereAfterSavingAndReopening) {
    ChooseRoom(1);
    const int64_t room = State().Document.Room().Room.Choice.Room;
    const size_t cell = LevelCellIndex(20, 9, State().Document.Room().Room.RoomHeader.Width);
    const LevelTile tile = LevelTile::Make(0x0155, false, true, BlockType::Crumble);
    ChangeCell(cell, tile);
    ASSERT_TRUE(RoomHoldsEdits(State()));
    alerts_->Buttons[kTooLarge] = AlertButton::OK;

    // A disabled action ignores trigger(), so without this check a greyed menu item would show up
    // only as a puzzling failure further down.
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuSaveRoom")->isEnabled());
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    EXPECT_FALSE(RoomHoldsEdits(State()));
    EXPECT_EQ(SavedLevel().Layer1.at(cell), tile);
    EXPECT_TRUE(LevelEditorCaption().contains("Room Level Data Compressed Size: "))
        << LevelEditorCaption().toStdString();
    // The whole log is searched because the save may write further lines after this one. The text
    // also ties list item 1 to the room at $78040, so a new room order in the sample would break
    // it.
    const std::vector<std::string>& log = State().Log.Lines();
    EXPECT_TRUE(std::ranges::any_of(
        log, [](const std::string& line) { return line.starts_with("Saved Room $78040"); }));

    // Count works on the Asked list, so emptying it limits the check below to the questions of the
    // reopening.
    alerts_->Asked.clear();
    OpenThroughMenu(romPath_);
    EXPECT_EQ(alerts_->Count(kSaveRoomChanges), 0) << "nothing is left unsaved";
    ChooseRoom(1);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, room);
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1.at(cell), tile);
}

// A level data larger than its listed space is refused unasked, and nothing past the block
// is written; the room stays unsaved and closing then keeps the window open, as Cancel would.
TEST_F(SaveRoomWindowTest, ARefusedSaveKeepsTheRoomUnsavedAndTheWindowOpen) {
    ChooseTightRoom();
    Scramble();
    // Scramble leaves no undo step, so one ordinary edit follows to put the room in the state a
    // user's change would.
    ChangeCell(0, LevelTile{0x0001});
    const std::vector<uint8_t> before = ReadFile(romPath_);
    alerts_->Buttons[kTooLarge] = AlertButton::OK; // no answer lets it overwrite the next block

    EXPECT_FALSE(Main().SaveRoom());
    EXPECT_EQ(alerts_->Count(kTooLarge), 0);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(LevelEditorCaption().contains("Room Level Data Not Saved."))
        << LevelEditorCaption().toStdString();
    const std::vector<std::string>& log = State().Log.Lines();
    EXPECT_TRUE(std::ranges::any_of(log, [](const std::string& line) {
        return line.find("it would overwrite the next block") != std::string::npos;
    }));

    State().Housekeeping.SaveGraceTicks = 60; // the grace after a save does not let it through either
    EXPECT_FALSE(Main().SaveRoom());
    // Back to zero, so that the close below is tested without the grace.
    State().Housekeeping.SaveGraceTicks = 0;
    // With the warning on, closing asks alert 9. Its Yes starts a save, the save is refused, and
    // close() must then return false.
    Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(true);
    alerts_->Buttons[kSaveRoomChanges] = AlertButton::Yes;
    EXPECT_FALSE(Main().close());
    EXPECT_EQ(alerts_->Count(kSaveRoomChanges), 1);
    EXPECT_EQ(alerts_->Count(kTooLarge), 0);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_FALSE(State().IsLoading) << "the close sequence stopped before its end";
    const std::vector<uint8_t> after = ReadFile(romPath_);
    // The refused save left the pointer alone, so the lookup finds the same block as before. The
    // comparison runs 0x100 bytes past its end, where an oversized write would land first.
    const auto [block, end] = LevelBlockAndNext();
    EXPECT_TRUE(std::equal(before.begin() + block, before.begin() + end, after.begin() + block))
        << "the block and the one after it are as they were";
}

// A refused save also shows its reason in the alert window, once for each command; a save that
// writes shows none.
TEST_F(SaveRoomWindowTest, ARefusedSaveShowsItsReasonInTheAlertWindow) {
    ChooseTightRoom();
    Scramble();
    ChangeCell(0, LevelTile{0x0001});
    alerts_->Asked.clear();
    // Asked is not emptied between the passes, so the count must be 1 after the first command and
    // 2 after the second: one notice for each, neither dropped nor doubled.
    for (int command = 1; command <= 2; ++command) {
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
        EXPECT_EQ(alerts_->Count(kRefusedSaveNotice), command);
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(alerts_->Texts.empty());
        EXPECT_NE(alerts_->Texts.back().find("it would overwrite the next block"), std::string::npos)
            << alerts_->Texts.back();
        ProcessEvents(); // the command ends
    }
    ChooseRoom(0);
    ChangeCell(0, LevelTile{0x0002});
    // Emptied after the choice of room, since leaving the edited room may itself raise alerts that
    // do not belong to the save under test.
    alerts_->Asked.clear();
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                    Drive(Main()).Find<QAction>("mnuSaveRoom"));
    EXPECT_FALSE(RoomHoldsEdits(State()));
    EXPECT_EQ(alerts_->Count(kRefusedSaveNotice), 0);
}

// The Yes of alert 24 saves the resized level data; when that save is refused the window stays,
// and once the level fits again closing saves it.
TEST_F(SaveRoomWindowTest, ARefusedResizedSaveKeepsTheWindowOpen) {
    ChooseTightRoom();
    // A copy, taken before Scramble overwrites the level, so that it can be put back for the
    // second close.
    const LevelData loaded = State().Document.Room().Room.Level;
    Scramble();
    // Set by hand in place of a real resize; this is the state in which closing asks alert 24.
    State().Document.SetLevelDataResizePending(true);
    State().Housekeeping.SaveGraceTicks = 0;
    const std::vector<uint8_t> before = ReadFile(romPath_);
    alerts_->Buttons[24] = AlertButton::Yes;
    alerts_->Buttons[kTooLarge] = AlertButton::OK;
    EXPECT_FALSE(Main().close());
    // The whole list is compared, so a too-large alert or a second question about unsaved changes
    // would fail here as well.
    EXPECT_EQ(alerts_->Asked, (std::vector<int>{24}));
    // The resize must stay pending after the refusal; a flag cleared too early would let the next
    // close forget the resized data.
    EXPECT_TRUE(State().Document.LevelDataResizePending());
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_EQ(ReadFile(romPath_), before);

    State().Document.RoomInPlace().Room.Level = loaded; // as loaded it fits its block exactly
    State().Housekeeping.SaveGraceTicks = 0;
    // The pending flag and the Yes for alert 24 are still in place from the first close; the
    // general question about unsaved changes is switched off.
    Drive(Main()).Find<QAction>("mnuSaveWarning")->setChecked(false);
    EXPECT_TRUE(Main().close());
    EXPECT_EQ(SavedLevel(), State().Document.Room().Room.Level);
}

TEST_F(SaveRoomWindowTest, TheCountBarsResizeTheListsAtSaveRoom) {
    ChooseRoom(1);
    const size_t loaded = State().Document.Room().Enemies.Entries.size();
    // Two entries are needed for a bar value of 1 to be a real cut and for marker 1 to belong to
    // an enemy that disappears.
    ASSERT_GE(loaded, 2u);
    // Moving a bar shows the open room's counts first, then the new one.
    Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 1)->setValue(1);
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PLMEnemyLabel", 1)->text(), "01");
    // The bar's tag keeps the count of the open room while its value holds the wanted one. The two
    // differ until Save Room, which brings the tag to 1 further down.
    EXPECT_EQ(Tag(*Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 1)), QString::number(loaded));
    EXPECT_EQ(Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 0)->value(),
              static_cast<int>(State().Document.Room().PLMs.Entries.size()));
    EXPECT_EQ(State().Document.Room().Enemies.Entries.size(), loaded) << "nothing changes until Save Room";

    LevelEditor& editor = Windows().LevelEditorWindow();
    editor.MapHScroll1->setValue(0);
    alerts_->Buttons[kTooLarge] = AlertButton::OK;
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    EXPECT_EQ(State().Document.Room().Enemies.Entries.size(), 1u);
    EXPECT_EQ(Tag(*Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 1)), "1");
    EXPECT_FALSE(editor.EnemyBox[1]->isEnabled());
    // isHidden looks at the marker's own state; a check that it is not visible would also pass
    // when the editor window is closed.
    EXPECT_TRUE(editor.EnemyBox[1]->isHidden());

    Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 1)->setValue(3);
    Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    ASSERT_EQ(State().Document.Room().Enemies.Entries.size(), 3u);
    // The list was cut to one entry before, so entries 1 and 2 are both new and these are the
    // starting values of an added enemy.
    EXPECT_EQ(State().Document.Room().Enemies.Entries[2].Special, 0x2000);
    EXPECT_EQ(State().Document.Room().Enemies.Entries[2].X, 16);
    EXPECT_TRUE(editor.EnemyBox[2]->isEnabled());
}

TEST_F(SaveRoomWindowTest, AFullPLMBarAsksAlert22) {
    Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 0)->setValue(40);
    // The label is decimal with at least two digits: 40 is shown as 40, where hex would give 28,
    // and 1 is shown as 01 in the test above.
    EXPECT_EQ(Drive(Main()).Find<QLabel>("PLMEnemyLabel", 0)->text(), "40");
    State().Housekeeping.SaveGraceTicks = 0;
    EditOpenRoom(State());
    alerts_->Buttons[kMaxPLMs] = AlertButton::Cancel;
    const std::vector<uint8_t> before = ReadFile(romPath_);
    EXPECT_FALSE(Main().SaveRoom());
    EXPECT_EQ(alerts_->Count(kMaxPLMs), 1);
    EXPECT_TRUE(LevelEditorCaption().endsWith("       Room Level Data Not Saved.   Max PLMs Reached"));
    EXPECT_TRUE(RoomHoldsEdits(State()));
    // Comparing the whole file shows that the refusal comes before anything is written, not
    // halfway through.
    EXPECT_EQ(ReadFile(romPath_), before);
}

TEST_F(SaveRoomWindowTest, TheBackgroundSection) {
    // The texts fit (value - 1) * 100 / 15 cut to a whole number: 2 gives 6, 8 gives 46, 16 gives
    // 100 and 1 gives 0. Rounding would turn 6 into 7 and 46 into 47.
    const std::pair<int, const char*> rates[] = {{2, "6%"}, {8, "46%"}, {16, "100%"}, {1, "0%"}};
    for (const auto& [value, text] : rates) {
        Drive(Main()).Find<QScrollBar>("XYScroll1", 0)->setValue(value);
        EXPECT_EQ(Drive(Main()).Find<QLabel>("XYScrollLabel", 0)->text(), text);
    }

    // Exactly one of "Layer 2" and "BG Data" is checked; "Edit BG Data" goes with "BG Data".
    QCheckBox& layer2 = *Drive(Main()).Find<QCheckBox>("Layer2TypeCheck", 0);
    QCheckBox& bgData = *Drive(Main()).Find<QCheckBox>("Layer2TypeCheck", 1);
    // click() flips the box before the window hears of it, so the window has to correct the other
    // box afterwards, or this one when it was the last one checked.
    bgData.click();
    EXPECT_FALSE(layer2.isChecked());
    EXPECT_TRUE(bgData.isChecked());
    EXPECT_TRUE(Drive(Main()).Find<QPushButton>("EditBGData")->isEnabled());
    bgData.click(); // unchecking the only box checks it again
    EXPECT_TRUE(bgData.isChecked());
    EXPECT_TRUE(Drive(Main()).Find<QPushButton>("EditBGData")->isEnabled());
    layer2.click();
    EXPECT_FALSE(bgData.isChecked());
    EXPECT_FALSE(Drive(Main()).Find<QPushButton>("EditBGData")->isEnabled());
}

TEST_F(SaveRoomWindowTest, TheLayer2PanelIsSavedWithTheState) {
    Drive(Main()).Find<QScrollBar>("XYScroll1", 0)->setValue(3);
    Drive(Main()).Find<QScrollBar>("XYScroll1", 1)->setValue(12);
    Drive(Main()).Find<QCheckBox>("Layer2TypeCheck", 1)->click();
    alerts_->Buttons[kTooLarge] = AlertButton::OK;
    EXPECT_TRUE(Main().SaveRoom());
    // Each bar fills the high digit of one byte, and with "BG Data" checked the low digit is 1:
    // bar 0 at 3 gives the low byte 0x31, bar 1 at 12 gives the high byte 0xC1.
    EXPECT_EQ(State().Document.Room().Room.StateData.Layer2Scroll, 0xC131);
    const std::vector<uint8_t> file = ReadFile(romPath_);
    // The offset is used as an index straight into the file. The word at record + 12 is stored low
    // byte first, so 0x31 comes before 0xC1.
    const auto record = static_cast<size_t>(State().Document.Room().Room.StateDataOffset);
    EXPECT_EQ(file[record + 12] | file[record + 13] << 8, 0xC131);
}

TEST_F(SaveRoomWindowTest, DefaultTileTypesAreLearnedAndApplied) {
    const int tileset = Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex();
    ASSERT_GE(tileset, 0);
    const fs::path file = DefaultTileTypesPath(State().Tables.Paths.MenusFolder, tileset);
    // Removed first, so that its existence below proves the command wrote it. Removing a file that
    // is not there is no error.
    fs::remove(file);
    Drive(Main()).Find<QAction>("mnuDefaultTableBTS", 1)->trigger();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FALSE(RoomHoldsEdits(State())) << "learning leaves the room alone";
    EXPECT_NE(State().Log.Lines().back().find("written to " + file.string()), std::string::npos)
        << State().Log.Lines().back();

    const LevelData learned = State().Document.Room().Room.Level;
    // Finds the first cell whose type is not Air, since an Air cell could not show that a type was
    // put back. The bound stops the search in a room of nothing but Air, which the ASSERT then
    // reports.
    size_t typed = 0;
    while (typed < learned.Layer1.size() && learned.Layer1[typed].Type() == BlockType::Air)
        ++typed;
    ASSERT_LT(typed, learned.Layer1.size());
    LevelTile retyped = learned.Layer1[typed];
    retyped.SetType(BlockType::Air);
    // Written without an undo step, so the undo item enabled at the end can come only from the
    // apply command.
    State().Document.RoomInPlace().Room.Level.Layer1[typed] = retyped;
    TakeRoomAsRead(State()); // the room as a file with that cell untyped holds it
    Drive(Main()).Find<QAction>("mnuDefaultTableBTS", 0)->trigger();
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1[typed].Type(), learned.Layer1[typed].Type());
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());
}

TEST_F(SaveRoomWindowTest, AddingAndDeletingLayer2ReachesTheRom) {
    alerts_->Buttons[kTooLarge] = AlertButton::OK;
    const size_t cells = State().Document.Room().Room.Level.Layer1.size();
    Drive(Main()).Find<QPushButton>("AddRemoveLayer2", 0)->click();
    // The new layer has as many cells as layer 1, all holding 0x00FF. The comparison covers both
    // the length and the contents.
    EXPECT_EQ(State().Document.Room().Room.Level.Layer2, std::vector<LevelTile>(cells, LevelTile{0x00FF}));
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());
    EXPECT_TRUE(Main().SaveRoom());
    EXPECT_EQ(SavedLevel().Layer2.size(), cells);

    // This starts from the room just saved with a layer 2, so the second save has to take the
    // layer out of the file again.
    Drive(Main()).Find<QPushButton>("AddRemoveLayer2", 1)->click();
    EXPECT_FALSE(State().Document.Room().Room.Level.HasLayer2());
    EXPECT_TRUE(Main().SaveRoom());
    EXPECT_FALSE(SavedLevel().HasLayer2());
}

TEST_F(SaveRoomWindowTest, ClearUndoAndRedoThroughTheToolsMenu) {
    const LevelData loaded = State().Document.Room().Room.Level;
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuClearTilemap")->isEnabled());

    Drive(Main()).Find<QAction>("mnuClearTilemap")->trigger();
    // The expected level comes from the same ClearRoomTilemap on a copy. The test therefore shows
    // that the command applies it to the open room, not what a cleared level looks like.
    LevelData cleared = loaded;
    ClearRoomTilemap(cleared);
    EXPECT_EQ(State().Document.Room().Room.Level, cleared);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());

    Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->trigger();
    EXPECT_EQ(State().Document.Room().Room.Level, loaded);
    // Undoing has to make redo available, and redoing the single step has to use it up again.
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 1)->isEnabled());
    Drive(Main()).Find<QAction>("mnuUndoRedo", 1)->trigger();
    EXPECT_EQ(State().Document.Room().Room.Level, cleared);
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuUndoRedo", 1)->isEnabled());
}

TEST_F(SaveRoomWindowTest, RestoreBackupRoomTilemapFromABackupWithACopierHeader) {
    // The backup holds other tiles for the open state, and a copier header the open ROM lacks.
    SampleRom backup = BuildDefaultSampleRom({.copierHeader = true});
    LevelData backupLevel = State().Document.Room().Room.Level;
    for (size_t i = 0; i < backupLevel.Layer1.size(); i += 3)
        backupLevel.Layer1[i] = LevelTile::Make(0x0077, true, false, BlockType::Solid);
    // The backup's level goes to the address the open room's pointer names, because that is where
    // a restore of this room has to find it.
    const int64_t block = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
    backup.PutBytes(block, CompressBlock(EncodeLevelData(backupLevel)));
    const fs::path backupPath = folder_->Path() / "Backup.smc";
    ASSERT_TRUE(backup.WriteFile(backupPath));
    const std::vector<uint8_t> before = ReadFile(romPath_);

    // An empty answer stands for Cancel in the file dialog.
    dialogs_->Answer.reset();
    Drive(Main()).Find<QAction>("mnuRestoreRoom")->trigger();
    ASSERT_EQ(dialogs_->Requests.size(), 2u); // the open, then this one
    EXPECT_EQ(dialogs_->Requests.back().title, "Choose Backup ROM");
    // value(0) yields an empty string when there are no filters, so the check fails instead of
    // reading past the list.
    EXPECT_TRUE(dialogs_->Requests.back().nameFilters.value(0).startsWith("SNES ROMS (*.SFC"));
    EXPECT_FALSE(RoomHoldsEdits(State())) << "Cancel restores nothing";

    dialogs_->Answer = FileDialogChoice{QString::fromStdString(backupPath.string()), 0};
    Drive(Main()).Find<QAction>("mnuRestoreRoom")->trigger();
    EXPECT_EQ(State().Document.Room().Room.Level, backupLevel);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    // The path and base belong to the open ROM. Restoring takes the tiles from the backup and must
    // not carry over these values, on which the later save depends.
    EXPECT_EQ(State().Rom.RomPath, romPath_.string());
    EXPECT_EQ(State().Rom.RomBase, 1);
    EXPECT_EQ(ReadFile(romPath_), before) << "restoring writes nothing";

    alerts_->Buttons[kTooLarge] = AlertButton::OK;
    EXPECT_TRUE(Main().SaveRoom());
    EXPECT_EQ(SavedLevel(), backupLevel);
}

TEST_F(SaveRoomWindowTest, OffscreenMarkersComeIntoView) {
    LevelEditor& editor = Windows().LevelEditorWindow();
    State().Geometry.TileSize = 16;
    // With the canvas shifted 400 pixels to the left, the view's left edge lies at x = 400 in
    // canvas coordinates, and the markers are placed in those coordinates.
    editor.RoomLevel->setGeometry(-400, 0, 1024, 256);
    QLabel& lost = *editor.PLMBox[0];
    QLabel& inView = *editor.PLMBox[1];
    for (QLabel* marker : {&lost, &inView}) {
        marker->setEnabled(true);
        marker->show();
    }
    lost.setGeometry(-3, 10, 16, 16);
    inView.setGeometry(500, 30, 16, 16);

    Drive(Main())
        .Find<QAction>("mnuLayers", kPlmsItem)
        ->setChecked(false); // the PLMs layer is off: nothing moves
    Drive(Main()).Find<QAction>("mnuOffscreenPLM")->trigger();
    EXPECT_EQ(lost.pos(), QPoint(-3, 10));

    Drive(Main()).Find<QAction>("mnuLayers", kPlmsItem)->setChecked(true);
    Drive(Main()).Find<QAction>("mnuOffscreenPLM")->trigger();
    // The marker lands one tile inside the view's top left corner: 400 + 16 = 416 across and 0 +
    // 16 = 16 down. The other one, 100 pixels into the view, stays put although 500 is not a
    // multiple of 16.
    EXPECT_EQ(lost.pos(), QPoint(416, 16));
    EXPECT_EQ(inView.pos(), QPoint(500, 30));
    EXPECT_EQ(State().Log.Lines().back(),
              "Offscreen PLMs To Screen: 1 PLM markers moved into the level editor's view");

    QLabel& enemy = *editor.EnemyBox[0];
    enemy.setEnabled(true);
    enemy.show();
    // This marker lies to the right of the 1024 pixel canvas, where the PLM lay to the left of the
    // view; both end up at the same spot.
    enemy.setGeometry(2000, 10, 16, 16);
    Drive(Main()).Find<QAction>("mnuOffscreenEnemies")->trigger();
    EXPECT_EQ(enemy.pos(), QPoint(416, 16));
}

} // namespace
