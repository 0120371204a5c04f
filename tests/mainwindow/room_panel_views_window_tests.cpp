// The room panel's boxes as views of the room document, through the real main window: what the
// user types (as the window system sends the keys) is the document's value and what the saves
// write, byte for byte; a value the document takes from elsewhere is shown in its box.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <functional>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "room/room_header.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_rooms.h"
#include "support/system_input.h"
#include "widgets/control_habits.h"

namespace {

// The header's map X byte.
constexpr int64_t kHeaderMapXAt = 2;

class RoomPanelViewsTest : public SampleProgramTest {
  protected:
    void SetUp() override {
        OpenSample({.romFileName = "Sample.sfc"});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // The 3x2 room's event state: its condition entry carries one argument byte.
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1, [this] { Main().MDBCombo_Click(); });
        SetListIndex(*Drive(Main()).Find<QListWidget>("TestCodeList1"), 0,
                     [this] { Main().TestCodeList1_Click(); });
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
    }
    // The box's page shown and the box scrolled into view, clicked, its text selected and
    // `text` typed over it key by key.
    void TypeInto(QLineEdit& box, const QString& text) {
        for (size_t page = 0;
             page < Drive(Main()).FindAll<QRadioButton>("PageOption").size() && !box.isVisible(); ++page)
            system_input::Click(*Drive(Main()).Find<QRadioButton>("PageOption", static_cast<int>(page)));
        ASSERT_TRUE(box.isVisible()) << box.objectName().toStdString();
        ASSERT_TRUE(system_input::ScrollIntoView(box));
        ASSERT_TRUE(system_input::Click(box));
        ASSERT_TRUE(box.hasFocus()) << box.objectName().toStdString();
        system_input::PressKey(box, Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
        for (const QChar key : text)
            system_input::PressKey(box, static_cast<Qt::Key>(key.toUpper().unicode()), Qt::NoModifier, key);
        ASSERT_EQ(box.text(), text);
    }
    int64_t Origin() const { return program_->State.Rom.RomBase - 1; }
    RoomHeaderRecord HeaderInFile() const {
        const RomReader reader = RomReader::FromFileBytes(ReadFile(romPath_), 1);
        return *ReadRoomHeader(reader, kSampleRoom3x2Pc, false);
    }
};

// One box of the state panel and one of the header: the typed value is the document's, and the
// save writes it into its one byte and changes nothing else in the file.
TEST_F(RoomPanelViewsTest, TypedValuesAreTheDocumentsAndTheSavesWriteThemAlone) {
    struct Case {
        const char* name;
        std::function<QLineEdit*()> box;
        QString typed;
        std::function<int(const RoomDocument&)> held; // the document's value
        std::function<void()> save;
        uint8_t was; // the byte the save writes over
        int64_t at;  // its PC offset; -1 where the test does not know it
    };
    const Case cases[] = {
        {"EventArgument", [this] { return Drive(Main()).Find<QLineEdit>("StateChecker1", 2); }, "2A",
         [](const RoomDocument& d) { return d.StateValues().Arguments[0]; },
         [this] {
             State().Housekeeping.SaveGraceTicks = 0;
             Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
         },
         0x0E, -1},
        {"HeaderMapX", [this] { return Drive(Main()).Find<QLineEdit>("XText1"); }, "1D",
         [](const RoomDocument& d) { return d.HeaderValues().MapX; },
         [this] { ASSERT_TRUE(system_input::Click(*Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck"))); },
         static_cast<uint8_t>(HeaderInFile().MapX), kSampleRoom3x2Pc + kHeaderMapXAt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> before = ReadFile(romPath_);
        TypeInto(*c.box(), c.typed);
        EXPECT_EQ(c.held(State().Document), static_cast<int>(HexValue(c.typed.toStdString())));
        c.save();
        const std::vector<uint8_t> after = ReadFile(romPath_);
        const std::vector<int64_t> changed = ChangedOffsets(before, after, Origin());
        ASSERT_EQ(changed.size(), 1u);
        const int64_t at = changed[0];
        if (c.at >= 0) {
            EXPECT_EQ(at, c.at);
        }
        EXPECT_EQ(before[static_cast<size_t>(Origin() + at)], c.was);
        EXPECT_EQ(after[static_cast<size_t>(Origin() + at)], HexValue(c.typed.toStdString()));
    }
}

// A value the document takes from elsewhere is shown in its box and list; a box whose text
// stands for the value already keeps its text.
TEST_F(RoomPanelViewsTest, TheBoxesShowTheDocumentsChanges) {
    RoomDocument& document = State().Document;
    document.SetHeaderValue(&RoomHeaderRecord::MapY, 0x07);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("YText1")->text(), "07");
    document.SetArgument(3, 0x1234);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 3)->text(), "1234");
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("StateChecker1", 2)->text(), "34")
        << "the byte box shows the same byte";
    document.SetLayer2(5, 3, true);
    EXPECT_EQ(Drive(Main()).Find<QScrollBar>("XYScroll1", 0)->value(), 5);
    EXPECT_EQ(Drive(Main()).Find<QScrollBar>("XYScroll1", 1)->value(), 3);
    EXPECT_TRUE(Drive(Main()).Find<QCheckBox>("Layer2TypeCheck", 1)->isChecked());

    TypeInto(*Drive(Main()).Find<QLineEdit>("UpScrollerText1"), "7");
    EXPECT_EQ(document.HeaderValues().UpScroller, 0x07);
    EXPECT_EQ(Drive(Main()).Find<QLineEdit>("UpScrollerText1")->text(), "7")
        << "typing is not rewritten under the cursor";
}

} // namespace
