// Saves that must write no further than what was read and edited, through the real main window
// with input sent as the window system sends it (menu items, typed boxes, ticks, the canvas): a
// list cut by the image's end, a moved door list and moved scrolls, a grown level block whose
// neighbour the level entries no longer list, and a list-growth question answered Cancel. Each
// row compares the whole ROM file with what it must hold; the pointer rows then choose another
// room, which must not ask about changes that are saved.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/system_input.h"

namespace {

constexpr int kBadRomSize = 3, kSaveRoomChanges = 9;
constexpr int kRoomMDBPage = 1;
constexpr int kEnemyBar = 1;
constexpr size_t kDoorsBox = 2, kScrollsBox = 7, kPLMSetBox = 8;
constexpr int kLevelEditorItem = 0;
// A room of one default state: its header, the default entry's code word, then its record.
constexpr int64_t kDefaultEntryInRoom = 11;
constexpr int64_t kDefaultRecordInRoom = 13;
constexpr uint16_t kDefaultStateCode = 0xE5E6;
constexpr int64_t kEnemyPointerInRecord = 8;
constexpr int64_t kScrollPointerInRecord = 14;
constexpr int64_t kPLMPointerInRecord = 20;
constexpr int64_t kDoorPointerInHeader = 9;
constexpr uint8_t kRoomBank = 0x8F;
constexpr uint8_t kEnemyBank = 0xA1;
// The byte of the game's code that names the PLM bank, and a bank past the enemy lists where a
// PLM list can end the image.
constexpr int64_t kPLMBankByte = 0x0204AC;
constexpr uint8_t kLatePLMBank = 0xA4;
constexpr uint16_t kLatePLMList = 0x8010;
constexpr uint16_t kFreeDoorListAddress = 0x9F00;
constexpr uint16_t kFreeScrollAddress = 0xA400;
constexpr uint8_t kBlueScreen = 1;

uint16_t WordIn(const std::vector<uint8_t>& image, int64_t pc) {
    return static_cast<uint16_t>(image[static_cast<size_t>(pc)] | image[static_cast<size_t>(pc) + 1] << 8);
}

void PutWordIn(std::vector<uint8_t>& image, int64_t pc, uint16_t word) {
    image[static_cast<size_t>(pc)] = static_cast<uint8_t>(word);
    image[static_cast<size_t>(pc) + 1] = static_cast<uint8_t>(word >> 8);
}

// The record of a room of one state, as the image holds it.
int64_t DefaultRecordOf(const std::vector<uint8_t>& image, int64_t room) {
    EXPECT_EQ(WordIn(image, room + kDefaultEntryInRoom), kDefaultStateCode) << HexPad(room, 6);
    return room + kDefaultRecordInRoom;
}

class SavesWithinReadTest;

struct SaveRow {
    const char* name;
    int64_t room;
    std::function<void(SampleRom&)> change = {}; // on the sample before it is written
    // Where the image is cut (from the image as written); empty: it is not.
    std::function<int64_t(const std::vector<uint8_t>&)> cut = {};
    std::function<void(SavesWithinReadTest&)> act;
    // What the image must hold afterwards, from what it held before.
    std::function<std::vector<uint8_t>(SavesWithinReadTest&, const std::vector<uint8_t>&)> expected;
    bool savedEverything; // another room is then chosen without the question "Save Room Changes"
};

class SavesWithinReadTest : public SampleProgramTest, public testing::WithParamInterface<SaveRow> {
  public:
    std::vector<uint8_t> Image() const { return ReadFile(romPath_); }
    AppState& App() { return State(); }

    void ClickMenu(QMenu& menu, QAction& item) {
        QMenuBar& bar = *Main().menuBar();
        ASSERT_TRUE(system_input::Click(bar, bar.actionGeometry(menu.menuAction()).center()));
        ASSERT_TRUE(menu.isVisible()) << menu.title().toStdString();
        ASSERT_TRUE(item.isEnabled()) << item.text().toStdString();
        ASSERT_TRUE(system_input::Click(menu, menu.actionGeometry(&item).center()));
        QApplication::processEvents();
    }
    void SaveRoom() {
        State().Housekeeping.SaveGraceTicks = 0;
        ClickMenu(*Drive(Main()).Find<QMenu>("mnuMainROM"), *Drive(Main()).Find<QAction>("mnuSaveRoom"));
    }
    // The room list opened with a click, moved with the arrow keys and closed with Return.
    void ChooseRoom(int64_t room) {
        QComboBox& list = *Drive(Main()).Find<QComboBox>("MDBCombo");
        const int row = list.findText(QString::fromStdString(HexPad(room, 5)), Qt::MatchStartsWith);
        ASSERT_GE(row, 0) << HexPad(room, 5);
        ASSERT_TRUE(ScrollIntoView(list));
        ASSERT_TRUE(system_input::Click(list));
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        const int from = list.currentIndex();
        for (int step = 0; step < std::abs(row - from); ++step)
            system_input::PressKey(*popup, row > from ? Qt::Key_Down : Qt::Key_Up);
        system_input::PressKey(*popup, Qt::Key_Return);
        QApplication::processEvents();
    }
    void ShowPage(int page) {
        ASSERT_TRUE(system_input::Click(*Drive(Main()).Find<QRadioButton>("PageOption", page)));
        QApplication::processEvents();
    }
    bool ScrollIntoView(QWidget& control) {
        Drive(Main()).Find<QScrollArea>("PagesScroll")->ensureWidgetVisible(&control, 0, 0);
        QApplication::processEvents();
        return control.isVisible();
    }
    // The box clicked, its text selected and deleted, and `text` typed key by key.
    void TypeInto(QLineEdit& box, const std::string& text) {
        ASSERT_TRUE(ScrollIntoView(box));
        ASSERT_TRUE(system_input::Click(box));
        system_input::PressKey(box, Qt::Key_A, Qt::ControlModifier);
        system_input::PressKey(box, Qt::Key_Backspace);
        for (const char c : text) {
            const bool digit = c >= '0' && c <= '9';
            const auto key = static_cast<Qt::Key>(digit ? Qt::Key_0 + (c - '0') : Qt::Key_A + (c - 'A'));
            system_input::PressKey(box, key, Qt::NoModifier, QString(QChar(c)));
        }
        ASSERT_EQ(box.text().toStdString(), text);
    }
    // A pointer box given a new value with its move box ticked ("Write Data at Pointer") or not.
    void Repoint(size_t box, const std::string& text, bool move) {
        ShowPage(kRoomMDBPage);
        TypeInto(*Drive(Main()).Find<QLineEdit>("PointerText1", box), text);
        QCheckBox& tick = *Drive(Main()).Find<QCheckBox>("OverwritePointer", box);
        if (tick.isChecked() != move) {
            ASSERT_TRUE(ScrollIntoView(tick));
            ASSERT_TRUE(system_input::Click(tick));
        }
        ASSERT_EQ(tick.isChecked(), move);
    }
    void SavePointers() {
        ASSERT_TRUE(ScrollIntoView(*Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")));
        ASSERT_TRUE(system_input::Click(*Drive(Main()).Find<QPushButton>("CmdSavePointersCheck")));
        QApplication::processEvents();
    }
    void RaiseEnemyBar() {
        ShowPage(kRoomMDBPage);
        QScrollBar& bar = *Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", kEnemyBar);
        ASSERT_TRUE(ScrollIntoView(bar));
        const int before = bar.value();
        // The arrow at the right end adds one.
        ASSERT_TRUE(system_input::Click(bar, QPoint(bar.width() - 3, bar.height() / 2)));
        ASSERT_EQ(bar.value(), before + 1);
    }
    // The tile of cell 0 (the wall) picked with the right button and painted with the left onto
    // up to `count` scattered cells that hold another tile.
    void PaintWall(int count) {
        if (!Editor().isVisible())
            ClickMenu(*Drive(Main()).Find<QMenu>("mnuMainWindow"),
                      *Drive(Main()).Find<QAction>("mnuWindows", kLevelEditorItem));
        ASSERT_TRUE(Editor().isVisible());
        QWidget& canvas = *Editor().RoomLevel;
        const LevelData& level = State().Document.Room().Room.Level;
        const int t = State().Geometry.TileSize;
        const int width = State().Geometry.RoomWidthTiles;
        const auto point = [&](int cell) {
            return QPoint(cell % width * t + t / 2, cell / width * t + t / 2);
        };
        ASSERT_TRUE(system_input::Click(canvas, point(0), Qt::RightButton));
        int painted = 0;
        for (int row = 3; row < 14 && painted < count; ++row) {
            const int cell = row * width + 2 + (row * 5) % (width - 4);
            if (level.Layer1[static_cast<size_t>(cell)].Word == level.Layer1[0].Word) continue;
            ASSERT_TRUE(system_input::Click(canvas, point(cell)));
            ASSERT_EQ(level.Layer1[static_cast<size_t>(cell)].Word, level.Layer1[0].Word);
            ++painted;
        }
        ASSERT_EQ(painted, count);
    }
    // level_entries.txt without the line of the block that follows the open state's.
    void DropNextLevelEntry() {
        const std::filesystem::path path = State().Tables.Paths.LevelEntriesPath;
        const std::vector<uint8_t> bytes = ReadFile(path);
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        const std::string own =
            HexPad(SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false), 6);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line != "\r") lines.push_back(line);
        const auto at = std::find_if(lines.begin(), lines.end(),
                                     [&](const std::string& line) { return line.starts_with(own); });
        ASSERT_NE(at, lines.end()) << own;
        ASSERT_NE(at + 1, lines.end());
        dropped_ = (at + 1)->substr(0, 6);
        lines.erase(at + 1);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (const std::string& line : lines)
            out << line << (line.ends_with('\r') ? "\n" : "\r\n");
    }

    std::string dropped_;
};

// --- The rows

// The 5x10 room's enemy list, cut inside its first entry.
int64_t EnemyListCut(const std::vector<uint8_t>& image) {
    const int64_t record = DefaultRecordOf(image, kSampleBigRoomPc);
    return SnesToPc(WordIn(image, record + kEnemyPointerInRecord), kEnemyBank, false) + 9;
}

// The 5x10 room's PLM list moves past every enemy list (the PLM bank with it): two entries, the
// image cut inside the second.
void LatePLMList(SampleRom& rom) {
    rom.PutByte(kPLMBankByte, kLatePLMBank);
    const int64_t record = kSampleBigRoomPc + kDefaultRecordInRoom;
    rom.PutWord(record + kPLMPointerInRecord, kLatePLMList);
    const int64_t list = SnesToPc(kLatePLMList, kLatePLMBank, false);
    const uint8_t entries[] = {0x6F, 0xB7, 0x04, 0x05, 0x00, 0x00, 0x6F,
                               0xB7, 0x08, 0x09, 0x00, 0x00, 0x00, 0x00};
    rom.PutBytes(list, entries);
}
int64_t PLMListCut(const std::vector<uint8_t>&) {
    return SnesToPc(kLatePLMList, kLatePLMBank, false) + 6 + 3;
}

std::vector<uint8_t> Unchanged(SavesWithinReadTest&, const std::vector<uint8_t>& before) {
    return before;
}

// The words of the door list and the word below $8000 that ends it, copied to the new place, and
// the header pointing there.
std::vector<uint8_t> DoorListMoved(SavesWithinReadTest&, const std::vector<uint8_t>& before) {
    std::vector<uint8_t> after = before;
    const int64_t from = SnesToPc(WordIn(before, kSampleRoom3x2Pc + kDoorPointerInHeader), kRoomBank, false);
    const int64_t to = SnesToPc(kFreeDoorListAddress, kRoomBank, false);
    int64_t words = 0;
    while (WordIn(before, from + 2 * words) >= 0x8000)
        ++words;
    for (int64_t i = 0; i <= words; ++i)
        PutWordIn(after, to + 2 * i, WordIn(before, from + 2 * i));
    PutWordIn(after, kSampleRoom3x2Pc + kDoorPointerInHeader, kFreeDoorListAddress);
    return after;
}

// A state whose scroll pointer was $0000 (every screen blue) keeps blue screens at the new place.
std::vector<uint8_t> ScrollsMoved(SavesWithinReadTest& test, const std::vector<uint8_t>& before) {
    std::vector<uint8_t> after = before;
    const RoomState& room = test.App().Document.Room().Room;
    const int64_t to = SnesToPc(kFreeScrollAddress, test.App().Rom.ScrollBank, false);
    const int screens = room.RoomHeader.Width * room.RoomHeader.Height;
    std::fill_n(after.begin() + to, screens, kBlueScreen);
    PutWordIn(after, room.StateDataOffset + kScrollPointerInRecord, kFreeScrollAddress);
    return after;
}

// The state takes the 1x1 room's PLM list by its pointer alone.
std::vector<uint8_t> PLMSetRead(SavesWithinReadTest& test, const std::vector<uint8_t>& before) {
    std::vector<uint8_t> after = before;
    PutWordIn(after, test.App().Document.Room().Room.StateDataOffset + kPLMPointerInRecord,
              WordIn(before, kSampleRoom1x1Pc + kDefaultRecordInRoom + kPLMPointerInRecord));
    return after;
}

const SaveRow kRows[] = {
    {.name = "EnemyListCutByTheImageEnd",
     .room = kSampleBigRoomPc,
     .cut = EnemyListCut,
     .act = [](SavesWithinReadTest& t) { t.SaveRoom(); },
     .expected = Unchanged,
     .savedEverything = false},
    {.name = "PLMListCutByTheImageEnd",
     .room = kSampleBigRoomPc,
     .change = LatePLMList,
     .cut = PLMListCut,
     .act = [](SavesWithinReadTest& t) { t.SaveRoom(); },
     .expected = Unchanged,
     .savedEverything = false},
    {.name = "MovedDoorListKeepsItsEndWord",
     .room = kSampleRoom3x2Pc,
     .act =
         [](SavesWithinReadTest& t) {
             t.Repoint(kDoorsBox, HexPad(kFreeDoorListAddress, 4), true);
             t.SavePointers();
         },
     .expected = DoorListMoved,
     .savedEverything = true},
    {.name = "MovedScrollsKeepWhatTheirOldPointerStoodFor",
     .room = kSampleLayer2RoomPc,
     .act =
         [](SavesWithinReadTest& t) {
             t.Repoint(kScrollsBox, HexPad(kFreeScrollAddress, 4), true);
             t.SavePointers();
         },
     .expected = ScrollsMoved,
     .savedEverything = true},
    {.name = "PLMSetReadFromItsPointerIsSaved",
     .room = kSampleRoom3x2Pc,
     .act =
         [](SavesWithinReadTest& t) {
             const std::vector<uint8_t> image = t.Image();
             t.Repoint(
                 kPLMSetBox,
                 HexPad(WordIn(image, kSampleRoom1x1Pc + kDefaultRecordInRoom + kPLMPointerInRecord), 4),
                 false);
             t.SavePointers();
         },
     .expected = PLMSetRead,
     .savedEverything = true},
    {.name = "GrownBlockStopsAtABlockTheTableLacks",
     .room = kSampleTightRoomPc,
     .act =
         [](SavesWithinReadTest& t) {
             t.DropNextLevelEntry();
             t.PaintWall(7);
             t.SaveRoom();
         },
     .expected = Unchanged,
     .savedEverything = false},
    {.name = "CancelToTheListGrowthWritesNothing",
     .room = kSampleRoom1x1Pc,
     .act =
         [](SavesWithinReadTest& t) {
             t.PaintWall(1);
             t.RaiseEnemyBar();
             t.SaveRoom();
         },
     .expected = Unchanged,
     .savedEverything = false},
};

TEST_P(SavesWithinReadTest, TheFileHoldsWhatWasReadAndWhatWasEdited) {
    const SaveRow& row = GetParam();
    Prepare({}, "Sample.sfc", row.change);
    if (row.cut) {
        std::vector<uint8_t> image = ReadFile(romPath_);
        ASSERT_EQ(static_cast<int64_t>(image.size()), kSampleRomDefaultSize) << "no copier header";
        image.resize(static_cast<size_t>(row.cut(image)));
        WriteFileBytes(romPath_, image);
    }
    Start();
    alerts_->Buttons[kBadRomSize] = AlertButton::No; // a cut image has no copier header
    alerts_->Buttons[kListGrowthQuestion] = AlertButton::Cancel;
    alerts_->Buttons[kSaveRoomChanges] = AlertButton::No;
    OpenThroughMenu(romPath_);
    ASSERT_TRUE(State().Document.Room().HasRoom);
    State().Housekeeping.IgnoreNextClick = false;
    if (!Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked())
        ClickMenu(*Drive(Main()).Find<QMenu>("mnuMainPreferences"),
                  *Drive(Main()).Find<QAction>("mnuSaveWarning"));
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuSaveWarning")->isChecked());
    if (State().Document.Room().Room.Choice.Room != row.room) ChooseRoom(row.room);
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, row.room);
    State().Housekeeping.IgnoreNextClick = false;
    alerts_->Asked.clear();

    const std::vector<uint8_t> before = Image();
    row.act(*this);
    const std::vector<uint8_t> after = Image();
    const std::vector<uint8_t> expected = row.expected(*this, before);
    ASSERT_EQ(after.size(), expected.size());
    const auto differ = std::mismatch(after.begin(), after.end(), expected.begin());
    EXPECT_TRUE(differ.first == after.end())
        << "the file differs from what it must hold at $" << HexPad(differ.first - after.begin(), 6)
        << (dropped_.empty() ? "" : " (level entries without " + dropped_ + ")");

    if (!row.savedEverything) return;
    alerts_->Asked.clear();
    ChooseRoom(kSampleRoom1x1Pc);
    EXPECT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);
    EXPECT_EQ(alerts_->Count(kSaveRoomChanges), 0) << "nothing was left unsaved";
}

// Another program rewrites a byte of the enemy list, which the user made longer, while the
// list-growth question of Save Room is open: the commit compares what the room was read from with
// the file as it then stands where it writes and asks question 105. Yes reads the room again, No
// writes over, Cancel writes nothing and keeps the edits.
TEST_F(SavesWithinReadTest, AChangeWhileSaveRoomAsksIsAskedAboutAtTheCommit) {
    for (const AlertButton answer : {AlertButton::Yes, AlertButton::No, AlertButton::Cancel}) {
        SCOPED_TRACE(answer == AlertButton::Yes ? "Yes" : answer == AlertButton::No ? "No" : "Cancel");
        Prepare({}, "Sample.sfc");
        Start();
        alerts_->Buttons[kListGrowthQuestion] = AlertButton::Yes;
        alerts_->Buttons[kRoomChangedInRomQuestion] = answer;
        alerts_->Buttons[kSaveRoomChanges] = AlertButton::No;
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        State().Housekeeping.IgnoreNextClick = false;
        if (State().Document.Room().Room.Choice.Room != kSampleRoom1x1Pc) ChooseRoom(kSampleRoom1x1Pc);
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);
        State().Housekeeping.IgnoreNextClick = false;
        PaintWall(1);
        RaiseEnemyBar();
        const std::vector<uint8_t> before = Image();
        std::vector<uint8_t> changed = before;
        // The first enemy's Y: the grown list is written whole.
        const auto enemyY = static_cast<size_t>(State().Document.Room().Enemies.ListOffset + 4);
        changed[enemyY] ^= 0x01;
        alerts_->WhileAsked = [&](int index) {
            if (index == kListGrowthQuestion) WriteFileBytes(romPath_, changed);
        };
        alerts_->Asked.clear();
        SaveRoom();
        alerts_->WhileAsked = {};

        EXPECT_EQ(alerts_->Asked, (std::vector<int>{kListGrowthQuestion, kRoomChangedInRomQuestion}));
        const std::vector<uint8_t> after = Image();
        if (answer == AlertButton::No) {
            EXPECT_NE(after, changed) << "the room was written over";
            EXPECT_FALSE(RoomHoldsEdits(State()));
        } else {
            EXPECT_EQ(after, changed) << "nothing was written";
            EXPECT_EQ(RoomHoldsEdits(State()), answer == AlertButton::Cancel);
        }
        TearDown();
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SavesWithinReadTest, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<SaveRow>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
