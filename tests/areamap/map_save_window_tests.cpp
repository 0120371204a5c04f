// Map icons, the shift and "Save Map" in the running program on the sample ROM.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include "areamap/MapEditor1.h"
#include "core/hex_address.h"
#include "core/task_log.h"
#include "document/area_map.h"
#include "mainwindow/WindowRegistry.h"
#include "support/failing_rom_writes.h"
#include "support/main_window_driver.h"
#include "support/outside_writer.h"
#include "support/program_fixture.h"
#include "support/sample_rom_areamap.h"
#include "support/system_input.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kSaveMapChanges = 8;
constexpr int kSave = 4;
const std::string kOverlapKey = HexPad(kSampleMapOverlapRoomPc, 5);

class MapSaveWindowTest : public SampleProgramTest {
  protected:
    void OpenSample(const SampleRomOptions& options = {}) {
        SampleProgramTest::OpenSample({.options = options});
        State().Housekeeping.IgnoreNextClick = false;
        if (!Map().ShowIcons->isChecked()) Map().ShowIcons->click();
    }
    MapEditor1& Map() { return Windows().MapEditorWindow(); }
    AreaMapState& MapState() { return State().AreaMap; }
    void ChooseRoom(const std::string& key) {
        SetListText(*Drive(Main()).Find<QComboBox>("MDBCombo"), QString::fromStdString(key),
                    [this] { Main().MDBCombo_Click(); });
    }
    // "Save Room Header" clicked, its page of the header panel shown first.
    void ClickSaveRoomHeader() {
        ASSERT_TRUE(Drive(Main()).ClickOnItsPage("CmdSaveHeaderCheck", "PageOption"));
    }
    uint16_t FileWord(const std::vector<uint8_t>& file, int64_t pc) {
        return static_cast<uint16_t>(file[pc] | file[pc + 1] << 8);
    }
};

TEST_F(MapSaveWindowTest, PaintDragShiftSaveAndReopen) {
    OpenSample();
    MapEditor1& map = Map();
    const std::vector<uint8_t> original = ReadFile(romPath_);
    // Save with no edit: the file stays as it was.
    map.SaveMap->click();
    EXPECT_EQ(ReadFile(romPath_), original);

    // Paint tile $21 at cell 0.
    map.MapMenu1_MouseDown(0, 8, 16);
    QTest::mouseClick(map.MapPicture2, Qt::LeftButton, {}, {2, 2});
    ASSERT_EQ(MapState().Tiles[0], 0x0021);
    // Drag save station 1 by (+5, +3).
    KitPicture* station = map.IconImages(MapIconKind::Save)[1];
    ASSERT_TRUE(station->isVisibleTo(map.MapPicture2));
    const QPoint start = station->pos();
    map.Icon_MouseDown(MapIconKind::Save, 1, kKitLeftButton, 2, 2);
    map.Icon_MouseMove(MapIconKind::Save, 1, kKitLeftButton, 7, 5);
    EXPECT_EQ(station->pos(), start + QPoint(5, 3));
    // One shift right, by the bar's arrow.
    map.ShiftMapH->setValue(1);
    EXPECT_EQ(map.ShiftMapH->value(), 0);
    EXPECT_EQ(MapState().ShiftH, 1);
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::X), 0x05);
    EXPECT_TRUE(map.HasUnsavedEdits());
    map.SaveMap->click();
    EXPECT_FALSE(map.HasUnsavedEdits());
    EXPECT_EQ(MapState().ShiftH, 0);

    const std::vector<uint8_t> file = ReadFile(romPath_);
    // The painted cell moved one right with the shift; the rooms of area 0 moved right by one.
    EXPECT_EQ(FileWord(file, 0x1A9000 + 2 * 1), 0x0021);
    EXPECT_EQ(file[0x78000 + 2], 5);
    EXPECT_EQ(file[kSampleMapOverlapRoomPc + 2], 4);
    EXPECT_EQ(file[0x78040 + 2], 10); // area 1 stays
    const auto entry = SampleIconEntries(kSave, 0)[1];
    const int64_t list = SampleIconListPc(kSave, 0);
    EXPECT_EQ(FileWord(file, list + 4), entry.X + 5 + 8);
    EXPECT_EQ(FileWord(file, list + 6), entry.Y + 3);

    // Reopen the ROM: all of it is there.
    OpenThroughMenu(romPath_);
    State().Housekeeping.IgnoreNextClick = false;
    EXPECT_EQ(MapState().Tiles[1], 0x0021);
    EXPECT_EQ(map.IconImages(MapIconKind::Save)[1]->pos(), start + QPoint(5 + 8, 3));
    EXPECT_EQ(map.Target3->geometry().left(), 40);
}

TEST_F(MapSaveWindowTest, IconListsFollowTheArea) {
    OpenSample();
    MapEditor1& map = Map();
    ASSERT_EQ(map.IconImages(MapIconKind::Save).size(), 3u);
    EXPECT_TRUE(map.IconImages(MapIconKind::Boss).empty());
    // The ship at (X - 4, Y - 2).
    const auto first = SampleIconEntries(kSave, 0)[0];
    EXPECT_EQ(map.IconImages(MapIconKind::Save)[0]->pos(), QPoint(first.X - 4, first.Y - 2));
    const QSize shipSize = map.IconImages(MapIconKind::Save)[0]->size();

    ChooseRoom("78040");
    ASSERT_EQ(map.IconImages(MapIconKind::Save).size(), 5u);
    EXPECT_NE(map.IconImages(MapIconKind::Save)[0]->size(), shipSize);
    ChooseRoom("78000");
    ASSERT_EQ(map.IconImages(MapIconKind::Save).size(), 3u);

    // Off then on shows exactly the current lists; off, a save writes no icon.
    map.ShowIcons->click();
    for (KitPicture* image : map.IconImages(MapIconKind::Save))
        EXPECT_FALSE(image->isVisibleTo(map.MapPicture2));
    map.Icon_MouseDown(MapIconKind::Save, 2, kKitLeftButton, 0, 0);
    map.Icon_MouseMove(MapIconKind::Save, 2, kKitLeftButton, 9, 9);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    map.SaveMap->click();
    EXPECT_EQ(ReadFile(romPath_), before);
    map.ShowIcons->click();
    for (KitPicture* image : map.IconImages(MapIconKind::Save))
        EXPECT_TRUE(image->isVisibleTo(map.MapPicture2));
    EXPECT_EQ(map.IconImages(MapIconKind::AreaLabel).size(), 6u);

    // A label right-clicked three times: Id 92 becomes 89; the relabel is a change of the map.
    ASSERT_FALSE(map.HasUnsavedEdits());
    for (int i = 0; i < 3; ++i)
        map.Icon_MouseDown(MapIconKind::AreaLabel, 3, kKitRightButton, 1, 1);
    EXPECT_TRUE(map.HasUnsavedEdits());
    map.SaveMap->click();
    const std::vector<uint8_t> file = ReadFile(romPath_);
    EXPECT_EQ(FileWord(file, SampleIconListPc(5, 0) + 6 * 3 + 4), 89);
}

TEST_F(MapSaveWindowTest, ADiscardedShiftMovesNoRoomOfALaterSave) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger();
    MapEditor1& map = Map();
    map.ShiftMapV->setValue(1);
    EXPECT_EQ(MapState().ShiftV, 1);
    alerts_->Buttons = {{kSaveMapChanges, AlertButton::No}};
    ChooseRoom("78040");
    EXPECT_EQ(alerts_->Count(kSaveMapChanges), 1);
    EXPECT_EQ(MapState().LoadedArea, 1);
    EXPECT_EQ(MapState().ShiftV, 0);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    map.SaveMap->click();
    EXPECT_EQ(ReadFile(romPath_), before);

    // A failed commit leaves the ROM as it was and the flags set.
    map.MapPicture2_MouseDown(kKitLeftButton, 0, 0);
    const FailingRomWrites failing(50);
    const size_t linesBefore = State().Log.Lines().size();
    map.SaveMap->click();
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_TRUE(map.HasUnsavedEdits());
    EXPECT_TRUE(map.windowTitle().contains("Not saved"));
    // The whole text in the task log too, once.
    ASSERT_EQ(State().Log.Lines().size(), linesBefore + 1);
    EXPECT_EQ(State().Log.Lines().back(), CaptionLogLine(map.windowTitle().toStdString()));
}

TEST_F(MapSaveWindowTest, UpShiftWithTheOpenRoomOnTop) {
    OpenSample();
    MapEditor1& map = Map();
    map.HeaderBoxes().SetValue(MapHeaderBox::Y, 0);
    map.RefreshMapHighlight();
    map.ShiftMapV->setValue(-1);
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::Y), 0x00);
    map.SaveMap->click();
    const std::vector<uint8_t> file = ReadFile(romPath_);
    EXPECT_EQ(file[0x78000 + 3], 0);
    EXPECT_EQ(file[kSampleMapOverlapRoomPc + 3], (5 + 31) & 0x1F);
}

// The open room's map place as read is the room's: after "Save Map" wrote the place the user
// moved the room to, the room holds it as read. Another program then writes the place: an
// unedited "Save Room Header" asks nothing and keeps that byte, and an unedited "Save Map" shows
// the file's place (the header box, the outline) and writes nothing.
TEST_F(MapSaveWindowTest, AfterEachSaveTheRoomsPlaceAsReadIsTheFiles) {
    OpenSample();
    if (!Map().isVisible()) Drive(Main()).Find<QAction>("mnuWindows", 2)->trigger();
    ASSERT_TRUE(Map().isVisible());
    MapEditor1& map = Map();
    constexpr int64_t kRoom = 0x78000;
    constexpr size_t kMapX = kRoom + 2;
    std::vector<uint8_t> expected = ReadFile(romPath_);
    ASSERT_EQ(expected[kMapX], 0x04);

    const QPoint at(8 * 10 + 2, 8 * 7 + 2);
    ASSERT_TRUE(system_input::MovePointer(*map.MapPicture2, at));
    ASSERT_TRUE(system_input::Click(*map.MapPicture2, at, Qt::RightButton));
    system_input::PressKey(map, Qt::Key_M, Qt::NoModifier, "m");
    ASSERT_TRUE(system_input::Click(*map.SaveMap));
    expected[kMapX] = 0x0A;
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_FALSE(map.HasUnsavedEdits());

    const auto shows = [&](uint8_t x) {
        EXPECT_EQ(Drive(Main()).Find<QLineEdit>("XText1")->text(), QString::fromStdString(HexPad(x, 2)));
        EXPECT_EQ(map.Target3->geometry().left(), 8 * x);
        EXPECT_FALSE(map.HasUnsavedEdits());
    };
    alerts_->Asked.clear();
    ASSERT_TRUE(WriteByteInPlace(romPath_, kMapX, 0x0B));
    ClickSaveRoomHeader();
    EXPECT_TRUE(alerts_->Asked.empty());
    expected[kMapX] = 0x0B;
    EXPECT_EQ(ReadFile(romPath_), expected);
    shows(0x0B);

    ASSERT_TRUE(WriteByteInPlace(romPath_, kMapX, 0x0C));
    ASSERT_TRUE(system_input::Click(*map.SaveMap));
    EXPECT_TRUE(alerts_->Asked.empty());
    expected[kMapX] = 0x0C;
    EXPECT_EQ(ReadFile(romPath_), expected);
    shows(0x0C);
}

} // namespace
