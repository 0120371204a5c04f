// The sample ROM as a newcomer meets it, through the real main window: every listed room and
// state saves its pointers without a question, every enemy and PLM marker shows a picture of its
// own, and the two rooms with FX lists show them in the FX editor and their liquid on Alt.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "objects/FX1Editor1.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_fx.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include <QMenu>

namespace fs = std::filesystem;

namespace {

constexpr int kInvalidPointers = 12;
constexpr int kLevelEditorItem = 0;
constexpr int kFXEditorItem = 3;

class SampleTourTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc"});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        alerts_->Asked.clear();
    }
    // Chooses a room of the list with the arrow keys, as a user steps through it.
    void ChooseRoom(int index) {
        QComboBox& list = *Drive(Main()).Find<QComboBox>("MDBCombo");
        while (list.currentIndex() < index)
            QTest::keyClick(&list, Qt::Key_Down);
        while (list.currentIndex() > index)
            QTest::keyClick(&list, Qt::Key_Up);
        ASSERT_EQ(list.currentIndex(), index);
    }
    void ChooseRoomAt(int64_t roomPc) {
        const std::vector<std::string>& keys = State().Tables.Rooms.Keys;
        const auto it = std::find(keys.begin(), keys.end(), HexPad(roomPc, 5));
        ASSERT_NE(it, keys.end()) << HexPad(roomPc, 5) << " is not listed";
        ChooseRoom(static_cast<int>(it - keys.begin()));
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, roomPc);
    }
    void ChooseState(int row) {
        QListWidget& list = *Drive(Main()).Find<QListWidget>("TestCodeList1");
        if (list.currentRow() < 0) QTest::keyClick(&list, Qt::Key_Home);
        while (list.currentRow() < row)
            QTest::keyClick(&list, Qt::Key_Down);
        while (list.currentRow() > row)
            QTest::keyClick(&list, Qt::Key_Up);
        ASSERT_EQ(list.currentRow(), row);
    }
    // Runs `visit` in every state of every listed room, with the room and the state's row.
    void ForEveryState(const std::function<void(const std::string& where)>& visit) {
        for (int room = 0; room < Drive(Main()).Find<QComboBox>("MDBCombo")->count(); ++room) {
            ChooseRoom(room);
            ASSERT_TRUE(State().Document.Room().HasRoom)
                << Drive(Main()).Find<QComboBox>("MDBCombo")->itemText(room).toStdString();
            for (int row = 0; row < Drive(Main()).Find<QListWidget>("TestCodeList1")->count(); ++row) {
                ChooseState(row);
                visit("room " + Drive(Main()).Find<QComboBox>("MDBCombo")->itemText(room).toStdString() +
                      " state " +
                      Drive(Main()).Find<QListWidget>("TestCodeList1")->item(row)->text().toStdString());
            }
        }
    }
    FX1Editor1& FX() { return Windows().FXEditorWindow(); }
    static QStringList Rows(const QComboBox& combo) {
        QStringList rows;
        for (int i = 0; i < combo.count(); ++i)
            rows << combo.itemText(i);
        return rows;
    }
    // Shows the FX editor's row `row` as a click on the door list and the arrow keys do.
    static void ChooseFXRow(FX1Editor1& fx, int row) {
        while (fx.FXDoorCombo->currentIndex() < row)
            QTest::keyClick(fx.FXDoorCombo, Qt::Key_Down);
        while (fx.FXDoorCombo->currentIndex() > row)
            QTest::keyClick(fx.FXDoorCombo, Qt::Key_Up);
    }
};

// With no edit, "Save Room Pointers" finds every pointer of every state valid (the enemy set and
// the enemy graphics set included) and leaves the file as it was.
TEST_F(SampleTourTest, SavingThePointersOfEveryStateAsksNothing) {
    const std::vector<uint8_t> before = ReadFile(romPath_);
    int states = 0;
    ForEveryState([&](const std::string& where) {
        ++states;
        alerts_->Asked.clear();
        QTest::mouseClick(Drive(Main()).Find<QPushButton>("CmdSavePointersCheck"), Qt::LeftButton);
        EXPECT_EQ(alerts_->Count(kInvalidPointers), 0) << where;
        EXPECT_TRUE(alerts_->Asked.empty()) << where << ": alert " << alerts_->Asked.front();
        EXPECT_TRUE(ReadFile(romPath_) == before) << where;
        EXPECT_NE(State().Document.Room().Room.StatePointerValues.EnemyGFXPointer, 0) << where;
    });
    EXPECT_GE(states, 8);
}

// Each marker shows the picture named after its species or PLM id, never the "?" box.
TEST_F(SampleTourTest, EveryEnemyAndPLMMarkerShowsItsOwnPicture) {
    int enemies = 0;
    int plms = 0;
    const auto expectPicture = [](QLabel& marker, const fs::path& own, const fs::path& unknown,
                                  const std::string& what) {
        ASSERT_TRUE(fs::exists(own)) << what << ": no " << own.filename().string();
        const QImage shown = marker.pixmap().toImage();
        const QImage expected = QPixmap(QString::fromStdString(own.string())).scaled(marker.size()).toImage();
        const QImage box = QPixmap(QString::fromStdString(unknown.string())).scaled(marker.size()).toImage();
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                  expected.convertToFormat(QImage::Format_ARGB32))
            << what;
        EXPECT_NE(shown.convertToFormat(QImage::Format_ARGB32), box.convertToFormat(QImage::Format_ARGB32))
            << what;
    };
    ForEveryState([&](const std::string& where) {
        const auto& population = State().Document.Room().Enemies.Entries;
        for (size_t i = 0; i < population.size(); ++i, ++enemies)
            expectPicture(*Editor().EnemyBox[i],
                          folder_->FilePath("Enemies/" + HexPad(population[i].Species, 4) + ".gif"),
                          folder_->FilePath("Enemies/unknown.gif"), where + " enemy " + std::to_string(i));
        const auto& list = State().Document.Room().PLMs.Entries;
        for (size_t i = 0; i < list.size(); ++i, ++plms)
            expectPicture(*Editor().PLMBox[i], folder_->FilePath("PLM/" + HexPad(list[i].Id, 4) + ".gif"),
                          folder_->FilePath("PLM/unknown.gif"), where + " PLM " + std::to_string(i));
    });
    EXPECT_GT(enemies, 0);
    EXPECT_GT(plms, 0);
}

// The layer-2 room's water (a list of two entries) and the 5x10 room's haze show in the FX
// editor; Alt shows the water's liquid line. A room without a list leaves the editor off.
TEST_F(SampleTourTest, TheTwoRoomsWithFXListsShowThemAndTheWaterLine) {
    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                    Drive(Main()).Find<QAction>("mnuWindows", kFXEditorItem));
    ASSERT_TRUE(FX().isVisible());
    EXPECT_FALSE(FX().FXTypeCombo->isEnabled()) << "the first room has no FX list";

    ChooseRoomAt(kSampleLayer2RoomPc);
    const uint16_t waterDoor = rom_->Word(SampleFXPc(kSampleWaterFXPointer));
    EXPECT_TRUE(FX().FXTypeCombo->isEnabled());
    EXPECT_EQ(Rows(*FX().FXDoorCombo),
              (QStringList{QString::fromStdString("$" + HexPad(waterDoor, 4)), "$0000"}));
    ChooseFXRow(FX(), 0);
    EXPECT_EQ(FX().FXLiquidOption[0]->text(), "0190");
    EXPECT_EQ(FX().FXLiquidOption[1]->text(), "0150");
    EXPECT_EQ(FX().FXLiquidOption[2]->text(), "0020") << "a rising liquid has its speed";
    EXPECT_EQ(FX().FXTypeCombo->currentText(), "06 - Type 06");
    ChooseFXRow(FX(), 1);
    EXPECT_EQ(FX().FXLiquidOption[0]->text(), "01B0");
    EXPECT_EQ(FX().FXLiquidOption[1]->text(), "FFFF");

    ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                    Drive(Main()).Find<QAction>("mnuWindows", kLevelEditorItem));
    LevelEditor& level = Editor();
    ASSERT_TRUE(level.isVisible());
    ASSERT_TRUE(level.FXLiquid.HasFXData);
    QTest::keyPress(level.RoomLevel, Qt::Key_Alt);
    EXPECT_TRUE(level.Layer3Picture1->isVisible()) << "Alt shows the liquid line";
    EXPECT_EQ(level.Layer3Picture1->y(), 0x1B0 * State().Geometry.TileSize / 16);
    QTest::keyRelease(level.RoomLevel, Qt::Key_Alt, Qt::AltModifier);

    ChooseRoomAt(kSampleBigRoomPc);
    EXPECT_TRUE(FX().FXTypeCombo->isEnabled());
    EXPECT_EQ(Rows(*FX().FXDoorCombo), QStringList{"$0000"});
    EXPECT_EQ(FX().FXTypeCombo->currentText(), "28 - Type 28");
    EXPECT_EQ(FX().FXLiquidOption[0]->text(), "FFFF") << "a haze has no liquid";
    EXPECT_EQ(FX().PalBlendVal->text(), "0C");

    ChooseRoomAt(kSampleRoom1x1Pc);
    EXPECT_FALSE(FX().FXTypeCombo->isEnabled());
}

} // namespace
