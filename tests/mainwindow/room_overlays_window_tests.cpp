// What the level editor shows beside the tiles, driven through the real program on the sample
// ROM: the room-size caption, the liquid line of the state's FX entry with Alt, the changes of
// a scroll PLM under the pointer, and Ctrl+C keeping a door into the room.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <fstream>

#include "core/key_state.h"
#include "core/tick_source.h"
#include "document/AppState.h"
#include "document/level_view_model.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/Vorna.h"
#include "room/scroll_plm.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_state_data.h"
#include "support/system_input.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

class RoomOverlaysTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc", .beforeOpen = [this] { Editor().BTSTimer.Stop(); }});
        Main().OpenWindows(0, true); // the level editor in view
        ASSERT_TRUE(State().Document.Room().HasRoom);
        ChooseRoom3x2();
        State().Housekeeping.IgnoreNextClick = false;
    }
    void ChooseRoom3x2() {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    }
    // Writes bytes into the ROM file at a PC offset of its image.
    void Patch(int64_t pc, const std::vector<uint8_t>& bytes) {
        std::fstream file(romPath_, std::ios::binary | std::ios::in | std::ios::out);
        file.seekp(pc + State().Rom.RomBase - 1);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    void Key(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(Editor().RoomLevel, &event);
    }
    std::string Caption() { return Editor().windowTitle().toStdString(); }
    // PLM 0 of the room (made when the room has none) becomes a scroll PLM whose list sets screen
    // 2 to value 1, with the Scrolls layer shown; its marker.
    QLabel& MakeScrollPLM() {
        std::vector<PLMEntry>& plms = State().Document.RoomInPlace().PLMs.Entries;
        if (plms.empty()) {
            PLMEntry plm;
            plm.X = 3;
            plm.Y = 3;
            plms.push_back(plm);
            Main().RefreshObjectMarkers(false, 0, 1);
        }
        const uint16_t list = 0xF800;
        Patch((State().Rom.ScrollPlmBank & 0x7F) * 0x8000 + (list - 0x8000), {0x02, 0x01, 0x80});
        plms[0].Id = kScrollPLMId;
        plms[0].Parameter = list;
        if (!Drive(Main()).Find<QAction>("mnuLayers", kScrollsItem)->isChecked())
            Drive(Main()).Find<QAction>("mnuLayers", kScrollsItem)->trigger();
        EXPECT_TRUE(Drive(Main()).Find<QAction>("mnuLayers", kScrollsItem)->isChecked());
        return *Editor().PLMBox[0];
    }
};

TEST_F(RoomOverlaysTest, TheRoomSizeCaptionMeasuresEachLoadedRoom) {
    EXPECT_EQ(Caption().find(" / "), std::string::npos) << "off by default";
    Drive(Main()).Find<QAction>("mnuShowRoomSize")->trigger();
    ChooseRoom3x2();
    const std::string shown = Caption();
    EXPECT_NE(shown.find(" / "), std::string::npos) << shown;
    EXPECT_FALSE(State().WindowServices.RoomSizeText.empty());

    // Another room measures its own block.
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 0, [this] { Main().MDBCombo_Click(); });
    EXPECT_NE(Caption(), shown);
    EXPECT_NE(Caption().find(" / "), std::string::npos);
}

TEST_F(RoomOverlaysTest, AltShowsTheLiquidLineOfTheStatesFXEntry) {
    EXPECT_FALSE(Editor().FXLiquid.HasFXData) << "the 3x2 room's states have no FX list";
    // An FX list for any door with its surface at $0120, named by the open state's record.
    std::vector<uint8_t> fx = SampleFXList(0, 0x0000);
    fx[2] = 0x20;
    fx[3] = 0x01;
    Patch(0x019000, fx);
    Patch(State().Document.Room().Room.StateDataOffset + kSampleRecordFXPointer, {0x00, 0x90});
    std::string surface;
    Editor().FXSurfaceDragged = [&surface](const std::string& text) { surface = text; };
    ChooseRoom3x2();
    ASSERT_TRUE(Editor().FXLiquid.HasFXData);
    EXPECT_EQ(surface, "0120");
    const int tileSize = State().Geometry.TileSize;
    EXPECT_EQ(Editor().Layer3Picture1->y(), 0x120 * tileSize / 16) << "the bars' top edge is the surface";
    EXPECT_EQ(Editor().Layer3Picture2->y(), Editor().Layer3Picture1->y());
    EXPECT_FALSE(Editor().Layer3Picture1->isVisible()) << "hidden until Alt";

    // Alt alone pressed on the canvas, as the system sends it: a modifier key's press carries the
    // modifiers held before it, and Qt adds the key's own (QKeyEvent::modifiers() toggles it).
    QTest::keyPress(Editor().RoomLevel, Qt::Key_Alt);
    EXPECT_TRUE(Editor().Layer3Picture1->isVisible());
    EXPECT_TRUE(Editor().Layer3Picture2->isVisible());
    EXPECT_NE(Caption().find("Liquid Surface = $0120"), std::string::npos) << Caption();
    const QImage bar = Editor().Layer3Picture1->grab().toImage();
    EXPECT_EQ(QColor(bar.pixel(bar.width() / 2, 1)), QColor(255, 192, 0));
    QTest::keyRelease(Editor().RoomLevel, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(Editor().Layer3Picture1->isVisible()) << "hidden again when Alt is let go";
}

TEST_F(RoomOverlaysTest, RestingOnAScrollPLMShowsItsChangesAfter40Ticks) {
    QLabel& marker = MakeScrollPLM();
    const std::vector<uint32_t> before = State().LevelView.View.RoomLevel.Pixels();

    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), marker.mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&marker, &move);
    ASSERT_TRUE(State().RoomSaving.ScrollPLM.ScrollPLMHover);
    Main().HousekeepingTick().Advance(39);
    EXPECT_EQ(State().Document.Room().Scrolls.ScrollPLMChanges.at(2), 0);
    Main().HousekeepingTick().Advance(1);
    EXPECT_EQ(State().Document.Room().Scrolls.ScrollPLMChanges.at(2), 2)
        << "a change is kept as the new value + 1";
    EXPECT_NE(State().LevelView.View.RoomLevel.Pixels(), before) << "the change frames are drawn";
}

// Once the changes show, the pointer resting on the marker gives the housekeeping tick nothing
// to do: it rests after its quiet second, and the pointer's next move wakes it.
TEST_F(RoomOverlaysTest, AScrollPLMShownUnderAStillPointerLetsTheTickRest) {
    QLabel& marker = MakeScrollPLM();
    TickSource& tick = Main().HousekeepingTick();
    // At rest until the next input: no timer armed, not even for the end of a quiet second.
    const auto atRest = [&] { return Main().HousekeepingAtRest() && !tick.IsArmed(); };
    tick.Start();
    ASSERT_TRUE(QTest::qWaitFor(atRest, 20000));
    const long long before = tick.TicksRun();
    ASSERT_TRUE(system_input::MovePointer(marker, QPoint(2, 2)));
    ASSERT_TRUE(State().RoomSaving.ScrollPLM.ScrollPLMHover);
    // The count to the show, then a quiet second waited out in one rest; a loaded machine runs
    // the ticks late.
    constexpr int kTicksToRest = kScrollHoverShowTicks + 60;
    if (!QTest::qWaitFor([&] { return atRest() || tick.TicksRun() > before + kTicksToRest; }, 20000))
        ADD_FAILURE() << "the tick neither rested nor ran on";
    EXPECT_EQ(State().Document.Room().Scrolls.ScrollPLMChanges.at(2), 2) << "the changes show";
    EXPECT_TRUE(atRest()) << "rests with the pointer still on the marker";
    const long long rested = tick.TicksRun();
    QTest::qWait(200);
    EXPECT_EQ(tick.TicksRun(), rested) << "stays at rest";

    ASSERT_TRUE(system_input::MovePointer(*Editor().RoomLevel, QPoint(1, 1)));
    EXPECT_FALSE(tick.IsResting()) << "the pointer moving off wakes it to take the changes away";
    tick.Stop();
}

TEST_F(RoomOverlaysTest, CtrlCKeepsADoorIntoTheRoomFromAnEdgeTile) {
    ASSERT_EQ(State().SavedDoorList.Items.size(), 1u);
    // Column 0 of the first screen: a door from the left edge.
    State().Document.SetSelection(TileBox{0, 5, 1, 1});
    State().Document.SetCursorTile(5 * 48);
    Key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(State().SavedDoorList.Items.size(), 2u);
    EXPECT_EQ(State().SavedDoorList.Items[1].Label.substr(0, 7), "$78040 ");
    EXPECT_NE(Caption().find("Saved Door - $78040 BTS $"), std::string::npos) << Caption();

    // The same door again is not kept twice; a tile inside a screen keeps none.
    Key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    State().Document.SetSelection(TileBox{5, 5, 1, 1});
    State().Document.SetCursorTile(5 * 48 + 5);
    Key(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(State().SavedDoorList.Items.size(), 2u);
}

} // namespace
