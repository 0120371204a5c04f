// The area map editor in the running program on the sample ROM: following the main window,
// painting with the kit, the hidden marks, the outline and the M and E keys.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

#include "areamap/MapEditor1.h"
#include "core/hex_address.h"
#include "core/managed_windows.h"
#include "document/area_map.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "platform/snes_colour.h"
#include "support/failing_rom_writes.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_areamap.h"
#include "support/system_input.h"
#include "support/typing.h"
#include "widgets/KitPicture.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kSaveMapChanges = 8;
constexpr uint32_t kRed = 0xFF0000;
const std::string kOverlapKey = HexPad(kSampleMapOverlapRoomPc, 5);

class MapEditorTest : public SampleProgramTest {
  protected:
    void OpenSample(const SampleRomOptions& options = {}) {
        SampleProgramTest::OpenSample({.options = options});
        // The click that closed the file dialog is long gone (the tick is stopped in tests).
        State().Housekeeping.IgnoreNextClick = false;
        if (!Map().RevealHiddenTilesCheck1->isChecked()) Map().RevealHiddenTilesCheck1->click();
    }
    MapEditor1& Map() { return Windows().MapEditorWindow(); }
    AreaMapState& MapState() { return State().AreaMap; }
    uint32_t CanvasPixel(int x, int y) { return Map().MapPicture2->Image().Pixel(x, y); }
    // Chooses a room of the main window's list, as the user does.
    void ChooseRoom(const std::string& key) {
        SetListText(*Drive(Main()).Find<QComboBox>("MDBCombo"), QString::fromStdString(key),
                    [this] { Main().MDBCombo_Click(); });
    }
    // Picks tile `tile` of menu row 0 as the brush.
    void PickTile(int tile) { Map().MapMenu1_MouseDown(0, 8 * (tile & 15), 8 * (tile / 16)); }
};

TEST_F(MapEditorTest, OpeningTheRomDrawsTheMenusAndLoadsTheMap) {
    OpenSample();
    ASSERT_EQ(MapState().LoadedArea, 0);
    EXPECT_EQ(MapState().TilemapOffset, 0x1A9000);
    for (int cell : {0, 7, 14, 1000, 2047})
        EXPECT_EQ(MapState().Tiles[cell], SampleAreaMapWord(0, cell));
    EXPECT_EQ(Tag(*Map().LoadMapData), "0");
    // Menu row 1, tile 1's top-left pixel has value 3: colour 3 of palette row 1.
    const uint32_t colour3 = LibraryRgbFromWindowsColour((SampleMapColour(1, 3) & 31) << 3 |
                                                         ((SampleMapColour(1, 3) >> 5) & 31) << 11 |
                                                         ((SampleMapColour(1, 3) >> 10) & 31) << 19);
    EXPECT_EQ(Map().MapMenu1[1]->Image().Pixel(8, 0), colour3);
    // The empty tile is black.
    EXPECT_EQ(Map().MapMenu1[1]->Image().Pixel(8 * 15 + 3, 8 + 3), 0u);
    EXPECT_EQ(Map().MapScreensCounter->text(),
              QString("Map Screens  %1").arg(CountMapScreens(MapState().Tiles, 0x1F), 4, 10, QChar('0')));
    // The outline of the 1x1 room at (4, 6).
    EXPECT_EQ(Map().Target3->geometry(), QRect(32, 56, 9, 9));
}

// The four swatches of the chosen palette row show the colours of the ROM opened last.
TEST_F(MapEditorTest, TheSwatchesFollowTheRomOpened) {
    OpenSample();
    const auto swatch = [this](int c) {
        return Map().MapColorLabel[static_cast<size_t>(c)]->Image().Pixel(3, 3);
    };
    const auto shown = [](uint16_t word) {
        return LibraryRgbFromWindowsColour((word & 31) << 3 | ((word >> 5) & 31) << 11 |
                                           ((word >> 10) & 31) << 19);
    };
    for (int c = 1; c < 4; ++c)
        EXPECT_EQ(swatch(c), shown(SampleMapColour(0, c))) << c;

    // Another ROM whose row 0 has other colours.
    std::vector<uint8_t> other = ReadFile(romPath_);
    const std::array<uint16_t, 4> words = {0, 0x001F, 0x03E0, 0x7C00};
    for (size_t c = 1; c < 4; ++c) {
        other[static_cast<size_t>(kMapPaletteBase) + 2 * c] = static_cast<uint8_t>(words[c] & 0xFF);
        other[static_cast<size_t>(kMapPaletteBase) + 2 * c + 1] = static_cast<uint8_t>(words[c] >> 8);
    }
    const std::filesystem::path otherPath = romPath_.parent_path() / "Other.sfc";
    WriteFileBytes(otherPath, other);
    OpenThroughMenu(otherPath);
    ASSERT_EQ(State().Rom.RomPath, otherPath.string());
    EXPECT_EQ(swatch(0), 0u);
    for (size_t c = 1; c < 4; ++c)
        EXPECT_EQ(swatch(static_cast<int>(c)), shown(words[c])) << c;
}

TEST_F(MapEditorTest, PaintThenAnotherAreaAsksAlert8AndFollowsWhileHidden) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger();
    ASSERT_FALSE(Map().isVisible());
    PickTile(0x21);
    QTest::mouseClick(Map().MapPicture2, Qt::LeftButton, {}, {20, 20});
    EXPECT_EQ(MapState().Tiles[MapCellAt(20, 20)], 0x0021);
    EXPECT_TRUE(Map().HasUnsavedEdits());

    // A room of the same area keeps the map; the main window asks first, and No gives the
    // edits up.
    alerts_->Buttons = {{kSaveMapChanges, AlertButton::No}};
    ChooseRoom(kOverlapKey);
    EXPECT_EQ(alerts_->Count(kSaveMapChanges), 1);
    EXPECT_EQ(MapState().Tiles[MapCellAt(20, 20)], SampleAreaMapWord(0, MapCellAt(20, 20)));
    EXPECT_EQ(Map().Target3->geometry(), QRect(24, 48, 17, 17));

    // Another area: asked again, and the hidden window follows.
    QTest::mouseClick(Map().MapPicture2, Qt::LeftButton, {}, {20, 20});
    alerts_->Asked.clear();
    ChooseRoom("78040");
    EXPECT_EQ(alerts_->Count(kSaveMapChanges), 1);
    EXPECT_EQ(MapState().LoadedArea, 1);
    EXPECT_EQ(MapState().TilemapOffset, 0x1A8000);
    EXPECT_EQ(MapState().Tiles[MapCellAt(20, 20)], SampleAreaMapWord(1, MapCellAt(20, 20)));
}

TEST_F(MapEditorTest, LoadMapRereadsAfterAlert8AndCancelKeepsAll) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger();
    PickTile(0x21);
    Map().MapPicture2_MouseDown(kKitLeftButton, 0, 0);
    alerts_->Buttons = {{kSaveMapChanges, AlertButton::Cancel}};
    Map().LoadMapData->click();
    EXPECT_EQ(alerts_->Count(kSaveMapChanges), 1);
    EXPECT_EQ(MapState().Tiles[0], 0x0021);
    EXPECT_TRUE(Map().HasUnsavedEdits());

    alerts_->Buttons = {{kSaveMapChanges, AlertButton::No}};
    Map().LoadMapData->click();
    EXPECT_EQ(MapState().Tiles[0], SampleAreaMapWord(0, 0));
    EXPECT_FALSE(Map().HasUnsavedEdits());
    // What the map holds is the edit, however it changed: asked about, and No rereads it.
    MapState().Tiles[0] = 0x0055;
    alerts_->Asked.clear();
    Map().LoadMapData->click();
    EXPECT_EQ(alerts_->Count(kSaveMapChanges), 1);
    EXPECT_EQ(MapState().Tiles[0], SampleAreaMapWord(0, 0));
    // With nothing pending it rereads without asking.
    alerts_->Asked.clear();
    Map().LoadMapData->click();
    EXPECT_TRUE(alerts_->Asked.empty());
}

// Alert 8 answered Yes while the map cannot be written counts as Cancel wherever it is asked:
// nothing is written, the edit and its mark stay, and what was asked for does not happen.
TEST_F(MapEditorTest, Alert8YesWithAFailedSaveCountsAsCancel) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger();
    QTest::mouseClick(Map().MapMenu1[0], Qt::LeftButton, {}, QPoint(8 * 1 + 2, 8 * 2 + 2)); // tile $21
    QTest::mouseClick(Map().MapPicture2, Qt::LeftButton, {}, {20, 20});
    const int cell = MapCellAt(20, 20);
    ASSERT_EQ(MapState().Tiles[cell] & 0xFF, 0x21);
    ASSERT_TRUE(Map().HasUnsavedEdits());
    const uint16_t painted = MapState().Tiles[cell];
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const QString room = QString::fromStdString(State().Document.Choice().LoadedKey);
    const size_t at = static_cast<size_t>(MapState().TilemapOffset) + 2 * static_cast<size_t>(cell);
    std::optional<FailingRomWrites> failing(std::in_place, 0);
    alerts_->Buttons = {{kSaveMapChanges, AlertButton::Yes}};

    struct Caller {
        const char* name;
        std::function<void()> ask;
        std::function<void()> nothingHappened;
    };
    const std::vector<Caller> callers = {
        {"the room choice",
         [this] { QTest::keyClick(Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Down); },
         [&] {
             EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey), room);
             EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText(), room);
         }},
        {"Open ROM",
         [this] {
             dialogs_->Requests.clear();
             OpenThroughMenu(romPath_);
         },
         [this] { EXPECT_TRUE(dialogs_->Requests.empty()); }},
        {"Load Map", [this] { QTest::mouseClick(Map().LoadMapData, Qt::LeftButton); }, [] {}},
        {"the close", [this] { Main().close(); }, [this] { EXPECT_TRUE(Main().isVisible()); }},
    };
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        alerts_->Asked.clear();
        caller.ask();
        EXPECT_EQ(alerts_->Count(kSaveMapChanges), 1);
        EXPECT_EQ(ReadFile(romPath_), before);
        EXPECT_TRUE(Map().HasUnsavedEdits());
        EXPECT_EQ(MapState().Tiles[cell], painted);
        EXPECT_TRUE(Map().windowTitle().contains("Not saved")) << Map().windowTitle().toStdString();
        caller.nothingHappened();
    }

    // A save that works: the room choice goes on and the map is in the file.
    failing.reset();
    QTest::keyClick(Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Down);
    EXPECT_NE(QString::fromStdString(State().Document.Choice().LoadedKey), room);
    EXPECT_FALSE(Map().HasUnsavedEdits());
    EXPECT_EQ(ReadFile(romPath_)[at], 0x21);
}

// A map that could not be read is not there to change: painting, the keys, the palette
// double-click and the shift leave it alone and mark nothing.
TEST_F(MapEditorTest, AMapThatCouldNotBeReadCannotBeChanged) {
    SampleRomOptions options;
    options.variantLayout = true;
    OpenSample(options);
    Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger();
    QTest::keyClick(Drive(Main()).Find<QLineEdit>("RoomIndexText1"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Drive(Main()).Find<QLineEdit>("RoomIndexText1"), "2E");
    QTest::mouseClick(Map().LoadMapData, Qt::LeftButton);
    ASSERT_EQ(MapState().LoadedArea, 14);
    ASSERT_FALSE(Map().SaveMap->isEnabled());
    EXPECT_FALSE(Map().ShiftMapH->isEnabled());
    EXPECT_FALSE(Map().ShiftMapV->isEnabled());
    const auto tiles = MapState().Tiles;
    const auto flags = MapState().RevealFlags;
    QTest::mouseClick(Map().MapMenu1[0], Qt::LeftButton, {}, QPoint(8 * 1 + 2, 8 * 2 + 2));
    QTest::mouseClick(Map().MapPicture2, Qt::LeftButton, {}, {20, 20});
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_H, Qt::Key_M})
        QTest::keyClick(Map().MapPicture2, key);
    QTest::mouseDClick(Map().MapColorLabel[1], Qt::LeftButton);
    EXPECT_EQ(MapState().Tiles, tiles);
    EXPECT_EQ(MapState().RevealFlags, flags);
    EXPECT_FALSE(Map().HasUnsavedEdits());
    // Nothing is pending, so nothing is asked on the way to another room.
    alerts_->Asked.clear();
    QTest::mouseClick(Map().LoadMapData, Qt::LeftButton);
    EXPECT_EQ(alerts_->Count(kSaveMapChanges), 0);
    // A map place typed into the header panel cannot be saved with this map: Yes counts as
    // Cancel.
    QTest::keyClick(Drive(Main()).Find<QLineEdit>("XText1"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Drive(Main()).Find<QLineEdit>("XText1"), "13");
    ASSERT_TRUE(Map().HasUnsavedEdits());
    alerts_->Buttons = {{kSaveMapChanges, AlertButton::Yes}};
    const std::vector<uint8_t> before = ReadFile(romPath_);
    QTest::keyClick(Drive(Main()).Find<QComboBox>("MDBCombo"), Qt::Key_Down);
    EXPECT_EQ(alerts_->Count(kSaveMapChanges), 1);
    EXPECT_TRUE(Map().HasUnsavedEdits());
    EXPECT_EQ(ReadFile(romPath_), before);
}

TEST_F(MapEditorTest, HiddenCellsFullMapAndTheMiddleButton) {
    OpenSample();
    PickTile(0x22);
    Map().ShowStation1->click();
    ASSERT_TRUE(Map().ShowStation1->isChecked());
    // The click that closed a file dialog reaches no cell.
    State().Housekeeping.IgnoreNextClick = true;
    Map().MapPicture2_MouseDown(kKitLeftButton, 8 * 3, 8 * 2);
    EXPECT_FALSE(State().Housekeeping.IgnoreNextClick);
    EXPECT_EQ(MapState().Tiles[MapCellAt(8 * 3, 8 * 2)], SampleAreaMapWord(0, MapCellAt(8 * 3, 8 * 2)));
    // A middle click paints like the left button.
    QTest::mouseClick(Map().MapPicture2, Qt::MiddleButton, {}, {8 * 3 + 1, 8 * 2 + 1});
    const int cell = MapCellAt(8 * 3, 8 * 2);
    EXPECT_EQ(MapState().Tiles[cell], 0x0022);
    EXPECT_EQ(MapState().RevealFlags[cell], 0);
    ASSERT_TRUE(Map().RevealHiddenTilesCheck1->isChecked());
    EXPECT_EQ(CanvasPixel(8 * 3 + 4, 8 * 2 + 4), kRed);
    // The preview carries the hidden mark.
    EXPECT_EQ(Map().MapPicture3->Image().Pixel(35, 35), kRed);

    // An empty hidden cell gets no mark.
    PickTile(0x1F);
    Map().ShowStation1->click();
    Map().MapPicture2_MouseDown(kKitLeftButton, 8 * 5, 8 * 2);
    EXPECT_EQ(MapState().RevealFlags[cell + 2], 0);
    EXPECT_NE(CanvasPixel(8 * 5 + 4, 8 * 2 + 4), kRed);

    // "Full Map" off: every hidden cell is black.
    Map().RevealHiddenTilesCheck1->click();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(CanvasPixel(8 * 3 + x, 8 * 2 + y), 0u);
}

TEST_F(MapEditorTest, PalettesFlipsAndTheSwatchDoubleClick) {
    OpenSample();
    Map().MapTypeCombo1->setCurrentIndex(6);
    Map().MapTypeCombo1_Click();
    PickTile(0x30);
    EXPECT_EQ(Map().Kit().Brush.Attr, 6 * 4);
    Map().MapTileFlip[0]->click();
    Map().MapTileFlip[1]->click();
    Map().MapTypeCombo1->setCurrentIndex(5);
    Map().MapTypeCombo1_Click();
    EXPECT_EQ(Map().Kit().Brush.Attr, 0xC0 | 5 * 4);
    EXPECT_TRUE(Map().MapTileFlip[0]->isChecked());
    EXPECT_EQ(Map().Kit().FrontMenu(), 5);

    ASSERT_FALSE(Map().HasUnsavedEdits());
    const std::array<uint16_t, kMapCells> before = MapState().Tiles;
    QTest::mouseDClick(Map().MapColorLabel[2], Qt::LeftButton);
    for (int i = 0; i < kMapCells; ++i)
        ASSERT_EQ(MapState().Tiles[i], (before[i] & 0xE0FF) | (5 * 4) << 8) << i;
    EXPECT_TRUE(Map().HasUnsavedEdits());

    // A right click picks the cell with its flips and hidden flag.
    MapState().Tiles[40] = 0xC021 | 2 << 10;
    MapState().RevealFlags[40] = 0;
    Map().RefreshMap();
    Map().MapPicture2_MouseDown(kKitRightButton, 8 * 8, 8);
    EXPECT_EQ(Map().Kit().Brush.Word(), 0xC821);
    EXPECT_TRUE(Map().MapTileFlip[0]->isChecked() && Map().MapTileFlip[1]->isChecked());
    EXPECT_TRUE(Map().ShowStation1->isChecked());
    EXPECT_EQ(Map().MapTileData->text(), "Tile Data   $C821");
}

TEST_F(MapEditorTest, MKeyAndDraggingTheOutline) {
    OpenSample();
    MapEditor1& map = Map();
    map.MapPicture2_MouseMove(0, 8 * 10 + 2, 8 * 7 + 2);
    map.MapPicture2_KeyDown('M');
    EXPECT_TRUE(Map().HasUnsavedEdits());
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::X), 0x0A);
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::Y), 0x06);
    EXPECT_EQ(map.Target3->geometry(), QRect(80, 56, 9, 9));
    // The editor moves the room through the header panel's own boxes.
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("XText1")->text(), "0A");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("YText1")->text(), "06");
    // On the top row only X changes.
    map.MapPicture2_MouseMove(0, 8 * 12, 3);
    map.MapPicture2_KeyDown('M');
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::X), 0x0C);
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::Y), 0x06);

    // M held while moving drags the outline; the top row lands on map Y 0.
    State().Keys.KeyPressed('M');
    map.MapPicture2_MouseMove(0, 8 * 40, 8 * 9);
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::X), 0x28);
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::Y), 0x08);
    map.MapPicture2_MouseMove(0, 8 * 41, 2);
    EXPECT_EQ(map.HeaderBoxes().Value(MapHeaderBox::Y), 0x00);
    EXPECT_EQ(map.Target3->geometry().top(), 8);
    State().Keys.KeyReleased('M');
}

// The outline follows the header panel when the header is saved, not while the boxes are typed.
TEST_F(MapEditorTest, SaveRoomHeaderMovesTheOutline) {
    OpenSample();
    ASSERT_EQ(Map().Target3->geometry(), QRect(32, 56, 9, 9));
    const std::vector<uint8_t> before = ReadFile(romPath_);
    TypeInto(Drive(Main()).Find<QLineEdit>("XText1"), "10");
    TypeInto(Drive(Main()).Find<QLineEdit>("YText1"), "02");
    EXPECT_EQ(Map().Target3->geometry(), QRect(32, 56, 9, 9));
    Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")->click();
    EXPECT_EQ(Map().Target3->geometry(), QRect(128, 24, 9, 9));
    // Only the header's two map bytes changed in the file.
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_EQ(after.size(), before.size());
    const int64_t room = State().Document.Room().Room.Choice.Room;
    EXPECT_EQ(ChangedOffsets(before, after), (std::vector<int64_t>{room + 2, room + 3}));
}

// The room moved on the map by the user (the pointer over the canvas, a right click there, the
// M key): the room's header takes the new place, the header panel's boxes show it, and Save Room
// Header writes those two bytes alone.
TEST_F(MapEditorTest, TheRoomMovedOnTheMapIsTheHeaderSaveRoomHeaderWrites) {
    OpenSample();
    if (!Map().isVisible()) Drive(Main()).Find<QAction>("mnuWindows", kManagedMapEditor)->trigger();
    ASSERT_TRUE(Map().isVisible());
    MapEditor1& map = Map();
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const int64_t room = State().Document.Room().Room.Choice.Room;
    ASSERT_EQ(map.Target3->geometry(), QRect(32, 56, 9, 9));

    const QPoint at(8 * 10 + 2, 8 * 7 + 2);
    ASSERT_TRUE(system_input::MovePointer(*map.MapPicture2, at));
    ASSERT_TRUE(system_input::Click(*map.MapPicture2, at, Qt::RightButton));
    system_input::PressKey(map, Qt::Key_M, Qt::NoModifier, "m");
    EXPECT_EQ(State().Document.HeaderValues().MapX, 0x0A);
    EXPECT_EQ(State().Document.HeaderValues().MapY, 0x06);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("XText1")->text(), "0A");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("YText1")->text(), "06");
    EXPECT_EQ(map.Target3->geometry(), QRect(80, 56, 9, 9));
    EXPECT_EQ(ReadFile(romPath_), before) << "nothing is written before a save";

    ASSERT_TRUE(Drive(Main()).ClickOnItsPage("CmdSaveHeaderCheck", "PageOption"));
    std::vector<uint8_t> expected = before;
    expected[static_cast<size_t>(room + 2)] = 0x0A; // map X
    expected[static_cast<size_t>(room + 3)] = 0x06; // map Y
    EXPECT_TRUE(SameBytesOutside(expected, ReadFile(romPath_), {}));
    EXPECT_EQ(map.Target3->geometry(), QRect(80, 56, 9, 9));
}

TEST_F(MapEditorTest, EKeyOverOverlappingRooms) {
    OpenSample();
    Drive(Main()).Find<QAction>("mnuSaveWarning")->trigger();
    MapEditor1& map = Map();
    std::vector<std::vector<std::string>> offered;
    std::optional<int> answer;
    map.ChooseRoom = [&](const std::vector<std::string>& keys, QPoint) {
        offered.push_back(keys);
        return answer;
    };
    // Map point (4, 6) is canvas row 7.
    map.MapPicture2_MouseMove(0, 8 * 4 + 3, 8 * 7 + 3);
    map.MapPicture2_KeyDown('E');
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0], (std::vector<std::string>{"78000", kOverlapKey}));
    EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey), "78000");

    // A choice opens the room with no alert 8 and no map reload: the edits stay.
    map.MapPicture2_MouseDown(kKitLeftButton, 0, 0);
    const uint16_t painted = MapState().Tiles[0];
    answer = 1;
    map.MapPicture2_KeyDown('E');
    EXPECT_EQ(QString::fromStdString(State().Document.Choice().LoadedKey),
              QString::fromStdString(kOverlapKey));
    EXPECT_EQ(alerts_->Count(kSaveMapChanges), 0);
    EXPECT_EQ(MapState().Tiles[0], painted);
    EXPECT_TRUE(Map().HasUnsavedEdits());
    EXPECT_FALSE(State().Choice.RoomPickedFromMap);
    EXPECT_EQ(map.Target3->geometry(), QRect(24, 48, 17, 17));
}

TEST_F(MapEditorTest, MagnifierAtTheCornerAndClosingTheWindow) {
    OpenSample();
    MapEditor1& map = Map();
    Drive(Main()).Find<QAction>("mnuWindows", 2)->trigger();
    ASSERT_TRUE(map.isVisible());
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuWindows", 2)->isChecked());
    map.MapPicture2_MouseMove(0, 511, 255);
    // The 24 x 24 square (488, 232)-(511, 255) stretched to 60 x 60.
    const Bitmap32& magnifier = map.MapMagnify2->Image();
    const Bitmap32& canvas = map.MapPicture2->Image();
    EXPECT_EQ(magnifier.Pixel(0, 0), canvas.Pixel(488, 232));
    EXPECT_EQ(magnifier.Pixel(59, 59), canvas.Pixel(511, 255));
    EXPECT_EQ(magnifier.Pixel(30, 30), canvas.Pixel(500, 244));
    EXPECT_EQ(map.MapCoordinate->text(), "X = $3F   Y = $1F");
    EXPECT_EQ(map.MapTileNumber->text(), "Tile Number  $7FF");

    map.close();
    EXPECT_FALSE(map.isVisible());
    EXPECT_FALSE(Drive(Main()).Find<QAction>("mnuWindows", 2)->isChecked());
}

TEST_F(MapEditorTest, VariantArea14LoadsNoMapAndCannotBeSaved) {
    SampleRomOptions options;
    options.variantLayout = true;
    OpenSample(options);
    MapEditor1& map = Map();
    EXPECT_TRUE(map.SaveMap->isEnabled());
    Drive(Main()).Find<QLineEdit>("RoomIndexText1")->setText("2E");
    map.LoadMapData->click();
    EXPECT_EQ(MapState().LoadedArea, 14);
    EXPECT_FALSE(map.SaveMap->isEnabled());
    EXPECT_TRUE(map.windowTitle().contains("No map"));
    Drive(Main()).Find<QLineEdit>("RoomIndexText1")->setText("23");
    map.LoadMapData->click();
    EXPECT_TRUE(map.SaveMap->isEnabled());
    EXPECT_EQ(MapState().TilemapOffset, 0x173000);
    EXPECT_EQ(MapState().Tiles[2], SampleVariantAreaMapWord(3, 2));
}

} // namespace
