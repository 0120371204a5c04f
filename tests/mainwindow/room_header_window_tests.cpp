// The "Room Header" section through the real main window: the sample ROM opened through the
// menu, the 3x2 room chosen, the boxes typed and "Save Room Header" clicked, then the ROM file
// and what the editor shows checked.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <fstream>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "room/room_header.h"
#include "room/room_header_save.h"
#include "room/undo_rings.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/system_input.h"
#include "support/typing.h"
#include "widgets/control_habits.h"
#include <QRadioButton>

namespace {

constexpr int kTooLarge = 1, kRoomDimensions = 2, kDimensionsChanged = 24;

class RoomHeaderWindowTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc"});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ChooseRoom(1);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    }

    void ChooseRoom(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    // Types `text` into the box as the user does, and checks that the box took it whole.
    void Type(QLineEdit* box, const char* text) {
        TypeInto(box, text);
        ASSERT_EQ(box->text(), text);
    }
    RoomHeaderRecord HeaderInFile() const {
        const RomReader reader = RomReader::FromFileBytes(ReadFile(romPath_), 1);
        return *ReadRoomHeader(reader, kSampleRoom3x2Pc, false);
    }
    QString Caption() { return Editor().windowTitle(); }
    // The user picks area `area` in the list with the keyboard.
    void ChooseArea(int area) {
        QComboBox& list = *Drive(Main()).Find<QComboBox>("RegionCombo1");
        QTest::keyClick(&list, Qt::Key_Home);
        for (int i = 0; i < area; ++i)
            QTest::keyClick(&list, Qt::Key_Down);
        ASSERT_EQ(list.currentIndex(), area);
    }
    void SaveHeader() {
        QTest::mouseClick(Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck"), Qt::LeftButton);
    }
};

TEST_F(RoomHeaderWindowTest, TheBoxesShowTheLoadedHeader) {
    const RoomHeaderRecord& header = State().Document.Room().Room.RoomHeader;
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("WidthText1")->text(), "3");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("HeightText1")->text(), "2");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("XText1")->text().toStdString(), HexPad(header.MapX, 2));
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("UpScrollerText1")->text().toStdString(),
              HexPad(header.UpScroller, 2));
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("DownScrollerText1")->text().toStdString(),
              HexPad(header.DownScroller, 2));
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("RoomIndexText1")->text(), "85");
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("RegionCombo1")->currentIndex(), header.Area);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("WidthText1")->maxLength(), 1);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("Unknown4Text1")->maxLength(), 2);
}

struct RefusalCase {
    const char* name;
    const char* width;
    const char* height;
    const char* status;
    uint8_t variant;
};

TEST_F(RoomHeaderWindowTest, SizesOutOfRangeAreRefusedWithAlertAndCaption) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const RefusalCase cases[] = {
        {"54 screens", "6", "9", kTooManyScreensStatus, kTooManyScreensVariant},
        {"60 screens", "F", "4", kTooManyScreensStatus, kTooManyScreensVariant},
        {"no width", "0", "2", kInvalidDimensionsStatus, kInvalidDimensionsVariant},
    };
    int asked = 0;
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        Type(Drive(Main()).Find<QLineEdit>("WidthText1"), c.width);
        Type(Drive(Main()).Find<QLineEdit>("HeightText1"), c.height);
        Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->click();
        EXPECT_EQ(alerts_->Count(kRoomDimensions), ++asked);
        EXPECT_EQ(State().Alerts.AlertSubKind, c.variant);
        EXPECT_TRUE(Caption().endsWith(c.status)) << Caption().toStdString();
        EXPECT_TRUE(Caption().startsWith(QString::fromStdString(State().WindowServices.LevelEditorTitle)));
        EXPECT_TRUE(ReadFile(romPath_) == before);
        EXPECT_FALSE(State().Document.LevelDataResizePending());
    }
}

TEST_F(RoomHeaderWindowTest, AnUnchangedSizeWritesOnlyTheHeader) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Type(Drive(Main()).Find<QLineEdit>("XText1"), "1D");
    Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->click();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), before.size());
    const std::vector<int64_t> changed = ChangedOffsets(before, after);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], kSampleRoom3x2Pc + 2); // MapX
    EXPECT_EQ(alerts_->Count(kRoomDimensions), 0);
    EXPECT_FALSE(State().Document.LevelDataResizePending());
}

// A written header says so on screen, as every save does: the level editor's caption ends with
// the sign, and the file changed only in the header's byte.
TEST_F(RoomHeaderWindowTest, AWrittenHeaderShowsItsSignInTheLevelEditorsCaption) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    Type(Drive(Main()).Find<QLineEdit>("XText1"), "1D");
    QPushButton& save = *Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck");
    for (size_t page = 0;
         page < Drive(Main()).FindAll<QRadioButton>("PageOption").size() && !save.isVisible(); ++page)
        system_input::Click(*Drive(Main()).Find<QRadioButton>("PageOption", page));
    ASSERT_TRUE(save.isVisible());
    for (QWidget* up = save.parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(&save, 0, 0);
    ASSERT_TRUE(system_input::Click(save));
    EXPECT_TRUE(Caption().endsWith(kHeaderSavedStatus)) << Caption().toStdString();
    std::vector<uint8_t> expected = before;
    expected[static_cast<size_t>(kSampleRoom3x2Pc + 2)] = 0x1D; // MapX
    EXPECT_TRUE(SameBytesOutside(expected, ReadFile(romPath_), {}));
}

// Widening a room whose block has no room to grow: the question with the sizes; Cancel writes
// nothing and keeps the level as it was.
TEST_F(RoomHeaderWindowTest, WideningARoomBeyondItsBlockAsksFirst) {
    const int tight =
        Drive(Main())
            .Find<QComboBox>("MDBCombo")
            ->findText(QString::fromStdString(HexPad(kSampleTightRoomPc, 5)), Qt::MatchStartsWith);
    ASSERT_GE(tight, 0);
    ChooseRoom(tight);
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleTightRoomPc);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const LevelData original = State().Document.Room().Room.Level;
    Type(Drive(Main()).Find<QLineEdit>("WidthText1"), "2");
    alerts_->Buttons[kRoomDimensions] = AlertButton::Cancel;
    Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->click();
    EXPECT_EQ(alerts_->Count(kRoomDimensions), 1);
    EXPECT_EQ(State().Alerts.AlertSubKind, kGrowthTooLargeVariant);
    EXPECT_TRUE(ReadFile(romPath_) == before);
    EXPECT_EQ(State().Document.Room().Room.Level, original);
    EXPECT_FALSE(State().Document.LevelDataResizePending());
}

// Widening within the block's space: no question, the resize once the header is written, the
// reload that shows the widened room, later edits kept by a second header save, and Save Room
// writing it.
TEST_F(RoomHeaderWindowTest, WideningTheRoomResizesItAndSaveRoomWritesIt) {
    Type(Drive(Main()).Find<QLineEdit>("WidthText1"), "4");
    alerts_->Buttons[kRoomDimensions] = AlertButton::Cancel;
    const LevelData original = State().Document.Room().Room.Level;
    Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->click();
    EXPECT_EQ(alerts_->Count(kRoomDimensions), 0) << "the widened level fits its block";
    EXPECT_EQ(HeaderInFile().Width, 4);
    EXPECT_TRUE(State().Document.LevelDataResizePending());
    EXPECT_EQ(State().Geometry.RoomWidthTiles, 64) << "the editor shows the widened room";
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("WidthText1")->text(), "4");
    const LevelData& grown = State().Document.Room().Room.Level;
    ASSERT_EQ(grown.TileCount(), 4u * 2 * kTilesPerScreen);
    EXPECT_EQ(grown.Layer1[LevelCellIndex(47, 5, 4)], original.Layer1[LevelCellIndex(47, 5, 3)]);
    EXPECT_EQ(grown.Layer1[LevelCellIndex(5, 20, 4)], original.Layer1[LevelCellIndex(5, 20, 3)]);
    EXPECT_EQ(grown.Layer1[LevelCellIndex(50, 5, 4)], kNewLevelTile);
    EXPECT_EQ(grown.BTS[LevelCellIndex(63, 31, 4)], 0);
    EXPECT_EQ(Tag(*Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")), "0");

    // A tile painted after the resize survives the next header save's reload.
    const size_t cell = LevelCellIndex(52, 9, 4);
    const LevelTile tile = LevelTile::Make(0x0123, true, false, BlockType::Solid);
    OpenRoom& open = State().Document.RoomInPlace();
    open.Room.Level.Layer1[cell] = tile;
    PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
    Type(Drive(Main()).Find<QLineEdit>("YText1"), "07");
    Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->click();
    EXPECT_EQ(HeaderInFile().MapY, 0x07);
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1[cell], tile);
    EXPECT_TRUE(RoomHoldsEdits(State()));
    EXPECT_TRUE(State().Document.LevelDataResizePending());

    // Choosing the other state asks about the resized room again.
    alerts_->Buttons[kDimensionsChanged] = AlertButton::Cancel;
    const int stateRow = Drive(Main()).Find<QListWidget>("TestCodeList1")->currentRow();
    SetListIndex(*Drive(Main()).Find<QListWidget>("TestCodeList1"), 1 - stateRow,
                 [this] { Main().TestCodeList1_Click(); });
    EXPECT_EQ(alerts_->Count(kDimensionsChanged), 1);
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->currentRow(), stateRow);

    // Save Room writes the 4x2 level data within its block's space, and a reopen shows it.
    alerts_->Buttons[kTooLarge] = AlertButton::Cancel;
    ASSERT_TRUE(Main().SaveRoom());
    EXPECT_EQ(alerts_->Count(kTooLarge), 0);
    EXPECT_FALSE(State().Document.LevelDataResizePending());
    const LevelData saved = SavedLevel();
    ASSERT_EQ(saved.TileCount(), 4u * 2 * kTilesPerScreen);
    EXPECT_EQ(saved.Layer1[cell], tile);
    OpenThroughMenu(romPath_);
    ChooseRoom(1);
    EXPECT_EQ(State().Document.Room().Room.RoomHeader.Width, 4);
    EXPECT_EQ(State().Document.Room().Room.Level.Layer1[cell], tile);
}

// An area past the list shows "Unknown Area": a save keeps it until the user chooses an area.
TEST_F(RoomHeaderWindowTest, AnAreaTheListCannotShowIsKeptUntilTheUserChoosesOne) {
    constexpr int64_t kAreaByte = kSampleRoom1x1Pc + 1;
    std::vector<uint8_t> file = ReadFile(romPath_);
    file[kAreaByte] = 0x09;
    std::ofstream(romPath_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    ChooseRoom(0);
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("RegionCombo1")->currentIndex(), -1)
        << "the list shows \"Unknown Area\"";

    SaveHeader();
    EXPECT_TRUE(ReadFile(romPath_) == file) << "an unedited save leaves the file as it was";
    EXPECT_TRUE(alerts_->Asked.empty());
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("RegionCombo1")->currentIndex(), -1);

    ChooseArea(2);
    SaveHeader();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    EXPECT_EQ(after.size(), file.size());
    EXPECT_EQ(ChangedOffsets(file, after), std::vector<int64_t>{kAreaByte});
    EXPECT_EQ(after[kAreaByte], 2);
    EXPECT_EQ(State().Document.Room().Room.RoomHeader.Area, 2);
}

// Area 6 draws the tile table shifted: moving into or out of it reloads the tileset.
TEST_F(RoomHeaderWindowTest, MovingIntoOrOutOfAreaSixReloadsTheTileset) {
    TileTablePictures& pictures = State().TilePictures;
    const int unshifted = pictures.PictureVScrollMax;
    ChooseArea(6);
    SaveHeader();
    EXPECT_EQ(HeaderInFile().Area, 6);
    EXPECT_NE(pictures.PictureVScrollMax, unshifted);

    ChooseArea(2);
    SaveHeader();
    EXPECT_EQ(HeaderInFile().Area, 2);
    EXPECT_EQ(pictures.PictureVScrollMax, unshifted);

    pictures.PictureVScrollMax = 99; // a reload would set it anew
    ChooseArea(3);
    SaveHeader();
    EXPECT_EQ(HeaderInFile().Area, 3);
    EXPECT_EQ(pictures.PictureVScrollMax, 99);
}

} // namespace
