// The tileset and CRE-set choice: where the CRE half is read from in each CRE mode, the one load
// of the chosen tileset, and the main window's two lists (with the room loader's order of
// choosing the CRE set before the tileset).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>

#include "document/room_choice.h"
#include "graphics/TilesetEditor.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Program.h"
#include "mainwindow/Vorna.h"
#include "render/cre_offsets.h"
#include "support/main_window_driver.h"
#include "support/sample_rom.h"
#include "support/sample_rom_cre.h"
#include "support/sample_rom_rooms.h"
#include "support/system_input.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTilesetEditorWindow = 4;

// --- The model: LoadChosenTileset

class LoadChosenTilesetTest : public ::testing::Test {
  protected:
    void Build(uint8_t flagByte) {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom({.flagByte = flagByte}));
        sets_ = AddCreSets(*rom_);
    }
    RomProfile Write() {
        const fs::path path = folder_ / "sample.sfc";
        EXPECT_TRUE(rom_->WriteFile(path));
        RomProfile profile;
        profile.RomPath = path.string();
        profile.RomFlagBits = rom_->Byte(kFlagBytePc);
        return profile;
    }
    TilesetChoiceOutcome Choose(const RomProfile& profile, int tilesetIndex, int creSet) {
        TilesetChoice choice;
        choice.TilesetIndex = tilesetIndex;
        choice.CreSet = creSet;
        return LoadChosenTileset(profile, choice, choices_, view_, mode7Undo_, pictures_);
    }

    // The loader writes the joined tables under the program's Files/Temp: a folder of the test's own.
    TempAppFolder programFolder_;
    TempFolder folder_;
    std::unique_ptr<SampleRom> rom_;
    std::array<CreOffsets, 4> sets_{};
    RoomChoiceState choices_;
    LevelViewState view_;
    Mode7UndoRing mode7Undo_;
    TileTablePictures pictures_;
};

TEST_F(LoadChosenTilesetTest, ReadsTheCreHalfOfEachMode) {
    struct Case {
        const char* name;
        uint8_t flagByte;
        int creSet;
        int expectedSet; // -1: the code operands
    };
    const Case cases[] = {
        {"mode 0 reads the code operands", 0x00, -1, -1},
        {"mode 3 reads the code operands", 0x03, 2, -1},
        {"mode 0 ignores a set choice", 0x40, 3, -1},
        {"mode 2 without a set takes set 0", 0x02, -1, 0},
        {"mode 2 set 2", 0x02, 2, 2},
        {"mode 1 set 3 reads the fourth word", 0x01, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Build(c.flagByte);
        const CreOffsets expected = c.expectedSet < 0 ? OperandCre(*rom_) : sets_[c.expectedSet];
        view_ = LevelViewState();
        const TilesetChoiceOutcome outcome = Choose(Write(), 1, c.creSet);
        EXPECT_TRUE(outcome.CreOffsetsRead);
        EXPECT_TRUE(outcome.Load.Loaded);
        EXPECT_EQ((CreOffsets{choices_.CRETableOffset, choices_.CREGraphicsOffset}), expected);
        ASSERT_TRUE(view_.LastTilesetRequest);
        EXPECT_EQ(view_.LastTilesetRequest->Tileset, 2);
        EXPECT_EQ(view_.LastTilesetRequest->CRETableOffset, expected.CRETableOffset);
        EXPECT_EQ(view_.Tileset.CRETileTable, SampleCreTileTable())
            << "every set holds the sample's CRE table";
        EXPECT_EQ(pictures_.MenuPicture2.Width(), 512);
    }
}

TEST_F(LoadChosenTilesetTest, CrePointersOffTheImageKeepTheCreHalfInUse) {
    Build(0x02);
    rom_->PutLong(kCreSetTablePointerPc, 0xFFFFF0); // a set table past the end of a 3 MB image
    choices_.CRETableOffset = sets_[1].CRETableOffset;
    choices_.CREGraphicsOffset = sets_[1].CREGraphicsOffset;
    const TilesetChoiceOutcome outcome = Choose(Write(), 0, 0);
    EXPECT_FALSE(outcome.CreOffsetsRead);
    EXPECT_FALSE(outcome.Problems.empty());
    EXPECT_EQ(choices_.CRETableOffset, sets_[1].CRETableOffset);
    EXPECT_EQ(choices_.CREGraphicsOffset, sets_[1].CREGraphicsOffset);
    EXPECT_TRUE(outcome.Load.Loaded) << "the tileset still loads with the CRE half in use";
}

TEST_F(LoadChosenTilesetTest, NothingChangesWithoutATilesetOrARom) {
    Build(0x00);
    const RomProfile profile = Write();
    TilesetChoiceOutcome outcome = Choose(profile, 200, -1);
    EXPECT_FALSE(outcome.Load.Loaded);
    EXPECT_FALSE(view_.LastTilesetRequest);
    EXPECT_TRUE(pictures_.MenuPicture2.Empty());
    EXPECT_FALSE(outcome.Problems.empty());

    RomProfile missing = profile;
    missing.RomPath = (folder_ / "missing.sfc").string();
    choices_ = RoomChoiceState();
    outcome = Choose(missing, 0, -1);
    EXPECT_FALSE(outcome.Load.Loaded);
    EXPECT_FALSE(outcome.CreOffsetsRead);
    EXPECT_EQ(choices_.CRETableOffset, 0);
    EXPECT_TRUE(pictures_.MenuPicture2.Empty());
    EXPECT_FALSE(outcome.Problems.empty());
}

// --- The main window's lists

class TilesetListsTest : public WindowTest {
  protected:
    void Open(uint8_t flagByte) {
        rom_ = std::make_unique<SampleRom>(BuildDefaultSampleRom({.flagByte = flagByte}));
        sets_ = AddCreSets(*rom_);
        folder_ = std::make_unique<TempAppFolder>(*rom_);
        const fs::path path = folder_->WriteRom(*rom_, "Sample_v1.sfc");
        program_ = std::make_unique<Program>();
        program_->State.Start.RomPath = path.string();
        main_ = &StartProgram(*program_);
        main_->HousekeepingTick().Stop();
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    void TearDown() override {
        program_.reset();
        folder_.reset();
    }
    AppState& State() { return program_->State; }
    Vorna& Main() { return *main_; }
    CreOffsets CreInUse() { return {State().Choice.CRETableOffset, State().Choice.CREGraphicsOffset}; }
    void ChooseRoom(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    void ChooseCreSet(int set) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("StateCRESetCombo1"), set,
                     [this] { Main().StateCRESetCombo1_Click(); });
    }

    std::unique_ptr<SampleRom> rom_;
    std::array<CreOffsets, 4> sets_{};
    std::unique_ptr<TempAppFolder> folder_;
    std::unique_ptr<Program> program_;
    Vorna* main_ = nullptr;
};

TEST_F(TilesetListsTest, WithoutCreSetsTheCodeOperandsAreUsedAndTheRoomIsDrawn) {
    Open(0x00);
    EXPECT_FALSE(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->isEnabled());
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), -1);
    EXPECT_EQ(CreInUse(), OperandCre(*rom_));
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex(),
              0); // the 1x1 room's tileset
    ASSERT_TRUE(State().LevelView.LastTilesetRequest);
    EXPECT_EQ(State().LevelView.LastTilesetRequest->Tileset, 1);
    EXPECT_FALSE(State().TilePictures.MenuPicture2.Empty());
    EXPECT_FALSE(State().Choice.TilesetReloading);

    // The tileset editor is made at its first use, and then shows the choice.
    EXPECT_EQ(program_->Windows.LoadedManagedWindowAt(kTilesetEditorWindow), nullptr);
    Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorWindow)->trigger();
    auto* editor =
        dynamic_cast<TilesetEditor*>(program_->Windows.LoadedManagedWindowAt(kTilesetEditorWindow));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->GraphicSetCombo1->currentIndex(),
              Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex());

    // The level editor's canvas shows the room: one screen of 16 tiles of 16 pixels.
    const Bitmap32& canvas = State().LevelView.View.RoomLevel;
    EXPECT_EQ(canvas.Width(), 256);
    EXPECT_EQ(canvas.Height(), 256);
    EXPECT_EQ(program_->Windows.LevelEditorWindow().RoomLevel->width(), 256);
    // The solid border (block $010) is drawn from the tileset: the top-left tile is not black.
    const auto drawn = std::count_if(canvas.Pixels().begin(), canvas.Pixels().begin() + 16,
                                     [](uint32_t pixel) { return (pixel & 0xFFFFFF) != 0; });
    EXPECT_GT(drawn, 0);
}

TEST_F(TilesetListsTest, EveryRedrawLaysTheOverlaysOverTheTiles) {
    Open(0x00);
    const Bitmap32& canvas = State().LevelView.View.RoomLevel;
    const std::vector<uint32_t> plain = canvas.Pixels();
    // The sample level's tile at column 2, row 2 is flipped both ways: the flip highlight marks it.
    State().BlockBrush.HighlightXFlip = true;
    Main().RedrawLevelView();
    EXPECT_NE(canvas.Pixels(), plain);
    State().BlockBrush.HighlightXFlip = false;
    Main().RedrawLevelView();
    EXPECT_EQ(canvas.Pixels(), plain);
    // The door and slope tiles carry their block-type glyphs while "BTS" is checked, as it is
    // from the start.
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuLayers", 2)->isChecked());
    Drive(Main()).Find<QAction>("mnuLayers", 2)->setChecked(false);
    Main().RedrawLevelView();
    EXPECT_NE(canvas.Pixels(), plain);
}

TEST_F(TilesetListsTest, ARoomLoadChoosesItsCreSetBeforeItsTileset) {
    Open(0x02); // CRE mode 2: the set is the room index AND 3
    EXPECT_TRUE(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->isEnabled());
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), 0);
    EXPECT_EQ(CreInUse(), sets_[0]);

    ChooseRoom(1); // room index $85: set 1
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), 1);
    EXPECT_EQ(CreInUse(), sets_[1]);
    ASSERT_TRUE(State().LevelView.LastTilesetRequest);
    EXPECT_EQ(State().LevelView.LastTilesetRequest->CRETableOffset, sets_[1].CRETableOffset)
        << "the room's tileset must be drawn with the room's own CRE set";
    EXPECT_EQ(State().LevelView.LastTilesetRequest->Tileset, 2); // the default state's tileset 1

    ChooseRoom(0);
    EXPECT_EQ(State().LevelView.LastTilesetRequest->CRETableOffset, sets_[0].CRETableOffset);
}

TEST_F(TilesetListsTest, CreSetChoices) {
    Open(0x01);
    ChooseCreSet(3);
    EXPECT_EQ(CreInUse(), sets_[3]);
    EXPECT_EQ(State().LevelView.LastTilesetRequest->CRETableOffset, sets_[3].CRETableOffset);

    // No set chosen: set 0 is selected and used.
    {
        const QSignalBlocker quiet(Drive(Main()).Find<QComboBox>("StateCRESetCombo1"));
        Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->setCurrentIndex(-1);
    }
    Main().StateGraphicSetCombo1_Click();
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), 0);
    EXPECT_EQ(CreInUse(), sets_[0]);

    // While a room load fills the lists, a CRE-set change only changes the list.
    State().LevelView.SuppressRedraw = true;
    ChooseCreSet(2);
    State().LevelView.SuppressRedraw = false;
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), 2);
    EXPECT_EQ(CreInUse(), sets_[0]);

    // A choice while one runs (or while the tileset editor saves) returns at once.
    State().Choice.TilesetReloading = true;
    ChooseCreSet(1);
    EXPECT_EQ(CreInUse(), sets_[0]);
    EXPECT_TRUE(State().Choice.TilesetReloading) << "the guard belongs to the choice that raised it";
    State().Choice.TilesetReloading = false;
    ChooseCreSet(1);
    EXPECT_EQ(CreInUse(), sets_[1]);
}

// The tileset editor's CRE-set list chooses through the main window: its list, the set in use and
// the tileset drawn with it follow the user's choice there.
TEST_F(TilesetListsTest, TheTilesetEditorsCreSetListChoosesTheMainWindowsSet) {
    Open(0x01);
    Drive(Main()).Find<QAction>("mnuWindows", kTilesetEditorWindow)->trigger();
    auto* editor =
        dynamic_cast<TilesetEditor*>(program_->Windows.LoadedManagedWindowAt(kTilesetEditorWindow));
    ASSERT_NE(editor, nullptr);
    QComboBox& list = *editor->GraphicCRESetCombo1;
    ASSERT_TRUE(list.isEnabled());
    ASSERT_EQ(list.currentIndex(), Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex());
    const int chosen = list.currentIndex() + 2;
    ASSERT_LT(chosen, static_cast<int>(sets_.size()));

    ASSERT_TRUE(system_input::Click(list));
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_NE(popup, nullptr);
    system_input::PressKey(*popup, Qt::Key_Down);
    system_input::PressKey(*popup, Qt::Key_Down);
    system_input::PressKey(*popup, Qt::Key_Return);

    EXPECT_EQ(Drive(Main()).Find<QComboBox>("StateCRESetCombo1")->currentIndex(), chosen);
    EXPECT_EQ(list.currentIndex(), chosen);
    EXPECT_EQ(CreInUse(), sets_[static_cast<size_t>(chosen)]);
    ASSERT_TRUE(State().LevelView.LastTilesetRequest);
    EXPECT_EQ(State().LevelView.LastTilesetRequest->CRETableOffset,
              sets_[static_cast<size_t>(chosen)].CRETableOffset);
}

} // namespace
