// The main window's saves of the open room (Save Room Header, Save Room Pointers, Save Room with the
// level editor's edits) against a file another program changed after the room was read, through
// the real program on the sample: a save writes only the fields the user changed; where the file no
// longer holds what the room read in such a field it asks (Yes reads the room again, No writes that
// field over it, Cancel writes nothing). Whole files compared.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "menu_clicks.h"
#include "painted_tile.h"
#include "room/plm_list.h"
#include "shown_box_input.h"
#include "support/main_window_driver.h"
#include "support/outside_writer.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_rooms.h"
#include "support/system_input.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

constexpr int64_t kUpScrollerByte = 6;
constexpr int64_t kDownScrollerByte = 7;
constexpr int64_t kTilesetByte = 3;    // of the state record
constexpr int64_t kMainCodeWord = 18;  // of the state record
constexpr size_t kMainCodeBox = 4;     // the pointer boxes' "Main ASM"
constexpr int64_t kSetupCodeWord = 24; // of the state record
constexpr int kSetupCodeBox = 3;       // the pointer boxes' "Setup ASM"

AlertButton ButtonOf(int answer) {
    return answer == kAlertYes  ? AlertButton::Yes
           : answer == kAlertNo ? AlertButton::No
                                : AlertButton::Cancel;
}

class RoomSavesAsReadTest : public ShownSampleRoomTest {
  protected:
    // A Main ASM pointer other than the open state's, in its bank.
    uint16_t NewMainCodePointer() {
        const uint16_t old = WordAt(original_, State().Document.Room().Room.StateDataOffset + kMainCodeWord);
        return old >= 0x8000 ? static_cast<uint16_t>(old ^ 0x0001) : 0x8001;
    }
    // `file` with the high byte of the word at `field` changed by another program: still a bank
    // address.
    std::vector<uint8_t> WithHighByteChanged(std::vector<uint8_t> file, int64_t field) const {
        file[At(field + 1)] = static_cast<uint8_t>(0x80 | ((file[At(field + 1)] + 0x11) & 0x7F));
        return file;
    }
    uint16_t WordAt(const std::vector<uint8_t>& file, int64_t pc) const {
        return static_cast<uint16_t>(file[At(pc)] | file[At(pc) + 1] << 8);
    }
    void SaveHeader() {
        Reveal(*Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck"));
        ASSERT_TRUE(system_input::Click(*Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")));
    }
};

class RoomSavesAnsweredTest : public RoomSavesAsReadTest, public ::testing::WithParamInterface<int> {};

// The Main ASM pointer typed anew and the PLM list, which the file holds longer than the editor
// keeps, moved in place: the move asks whether to cut it, and while that question is open another
// program changes the Main ASM word's high byte. The cut list is committed on its own; the record's
// commit then finds the word changed and asks: Yes reads the room again, No writes the typed word
// (and a second save writes and asks nothing), Cancel leaves the record as the file holds it and
// keeps the box. The three answers in one program, the file made anew and opened for each.
TEST_F(RoomSavesAsReadTest, AChangeWhileAMoveAsksIsAskedAboutAtTheRecordsCommit) {
    constexpr int64_t kLongList = 0x07B800; // a spare stretch of the room bank
    constexpr int64_t kPLMPointerWord = 20; // of the state record
    constexpr int kPLMBox = 8;
    constexpr int kMessage = 0;         // the alert window's free-text questions
    constexpr int kSaveRoomChanges = 9; // asked before another ROM is opened over edits
    constexpr int kFullPLMList = 22;    // asked by Save Room before it writes 40 PLMs
    const int64_t record = State().Document.Room().Room.StateDataOffset;
    std::vector<uint8_t> file = original_;
    for (int i = 0; i <= kMaxPLMs; ++i) {
        const uint8_t entry[] = {0x03, 0xB7, static_cast<uint8_t>(i), 0x01, 0x00, 0x00};
        std::copy(std::begin(entry), std::end(entry),
                  file.begin() + static_cast<std::ptrdiff_t>(At(kLongList + i * 6)));
    }
    file[At(kLongList + (kMaxPLMs + 1) * 6)] = 0;
    file[At(kLongList + (kMaxPLMs + 1) * 6 + 1)] = 0;
    file[At(record + kPLMPointerWord)] = 0x00;
    file[At(record + kPLMPointerWord + 1)] = 0xB8;
    const int64_t field = record + kMainCodeWord;
    const uint16_t typed = NewMainCodePointer(); // the record's words are the sample's
    const std::vector<uint8_t> changed = WithHighByteChanged(file, field);
    ASSERT_NE(changed[At(field + 1)], typed >> 8);
    QLineEdit& mainCodeBox = *Drive(Main()).Find<QLineEdit>("PointerText1", static_cast<int>(kMainCodeBox));

    for (const int answer : {kAlertYes, kAlertNo, kAlertCancel}) {
        SCOPED_TRACE(answer == kAlertYes ? "Yes" : answer == kAlertNo ? "No" : "Cancel");
        alerts_->Buttons = {{kSaveRoomChanges, AlertButton::No}};
        WriteFileBytes(romPath_, file);
        OpenThroughMenu(romPath_);
        ASSERT_EQ(State().Document.Room().Room.StateDataOffset, record);
        ASSERT_EQ(State().Document.Room().PLMListOffset, kLongList);
        ASSERT_TRUE(State().Document.Room().PLMs.RomListTooLong);
        State().Housekeeping.IgnoreNextClick = false;

        QCheckBox& movePLMs = *Drive(Main()).Find<QCheckBox>("OverwritePointer", kPLMBox);
        if (!movePLMs.isChecked()) {
            Reveal(movePLMs);
            ASSERT_TRUE(system_input::Click(movePLMs));
        }
        ASSERT_TRUE(movePLMs.isChecked());
        TypeOver(mainCodeBox, HexPad(typed, 4));

        alerts_->Buttons = {{kMessage, AlertButton::OK}, {kRomChangedSinceReadQuestion, ButtonOf(answer)}};
        alerts_->WhileAsked = [&](int index) {
            if (index == kMessage) {
                ASSERT_TRUE(WriteByteInPlace(romPath_, At(field + 1), changed[At(field + 1)]));
            }
        };
        alerts_->Asked.clear();
        SavePointers();
        alerts_->WhileAsked = {};
        ASSERT_EQ(alerts_->Asked, (std::vector<int>{kMessage, kRomChangedSinceReadQuestion}));
        EXPECT_NE(alerts_->Texts.back().find("Room Pointers"), std::string::npos) << alerts_->Texts.back();

        // The list ends after the 40th PLM whatever the answer: its move was committed before.
        std::vector<uint8_t> expected = changed;
        expected[At(kLongList + kMaxPLMs * 6)] = 0;
        expected[At(kLongList + kMaxPLMs * 6 + 1)] = 0;
        if (answer == kAlertNo) {
            expected[At(field)] = static_cast<uint8_t>(typed);
            expected[At(field + 1)] = static_cast<uint8_t>(typed >> 8);
        }
        EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), expected, {}));
        EXPECT_EQ(mainCodeBox.text().toStdString(),
                  HexPad(answer == kAlertYes ? WordAt(changed, field) : typed, 4));
        if (answer == kAlertNo) {
            // What was written is what the room holds now: a second save asks and writes nothing.
            alerts_->Asked.clear();
            SavePointers();
            EXPECT_TRUE(alerts_->Asked.empty());
            EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), expected, {}));
        }
        if (answer == kAlertCancel) {
            // The record was left as the file holds it: Save Room, which writes the pointers the
            // room holds (never the typed one the box keeps), finds the word unedited and keeps the
            // other program's change, unasked.
            alerts_->Buttons = {{kFullPLMList, AlertButton::OK},
                                {kRoomChangedInRomQuestion, AlertButton::No}};
            alerts_->Asked.clear();
            State().Housekeeping.SaveGraceTicks = 0;
            ASSERT_TRUE(Drive(Main()).Choose("mnuSaveRoom"));
            EXPECT_EQ(alerts_->Count(kRoomChangedInRomQuestion), 0);
            EXPECT_EQ(WordAt(ReadFile(romPath_), field), WordAt(changed, field));
            EXPECT_EQ(mainCodeBox.text().toStdString(), HexPad(typed, 4));
        }
    }
}

// The room made one screen lower by its header's Height box and "Save Room Header"; before the
// next ROM is opened, alert 24's Yes writes the resized level data over the state's own block.
// Another program changed a byte of that block and the room's Down scroller since the room was
// read: the save asks about the block, as Save Room does. Yes reads the room again and writes
// nothing; No writes the level data and keeps the other program's header byte; Cancel writes
// nothing. Neither Yes nor Cancel opens the other ROM.
TEST_P(RoomSavesAnsweredTest, ResizedLevelDataOverAnotherProgramsChangeAsks) {
    constexpr int kRoomDimensionsChanged = 24;
    const int answer = GetParam();
    SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), 1,
                 [this] { Main().MDBCombo_Click(); }); // the 3x2 room
    ASSERT_EQ(State().Document.Room().Room.RoomHeader.Height, 2);
    TypeOver(*Drive(Main()).Find<QLineEdit>("HeightText1"), "1");
    SaveHeader();
    ASSERT_TRUE(State().Document.LevelDataResizePending());
    const std::vector<uint8_t> resized = ReadFile(romPath_);
    const int64_t room = State().Document.Room().Room.Choice.Room;
    const int64_t block = SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
    int64_t blockEnd = block; // the sample's place for the block
    for (const PlacedBlock& placed : rom_->Blocks())
        if (placed.pc == block) blockEnd = placed.End();
    ASSERT_GT(blockEnd, block);

    std::vector<uint8_t> changed = resized;
    // The operand of the block's first chunk (a literal or a fill: the block still reads).
    const int64_t inBlock = block + ((resized[At(block)] & 0xE0) == 0xE0 ? 2 : 1);
    for (const int64_t pc : {room + kDownScrollerByte, inBlock}) {
        changed[At(pc)] ^= 0x5A;
        ASSERT_TRUE(WriteByteInPlace(romPath_, At(pc), changed[At(pc)]));
    }
    const fs::path other = folder_->WriteRom(*rom_, "Other.sfc");
    alerts_->Buttons = {{kRoomDimensionsChanged, AlertButton::Yes},
                        {kRoomChangedInRomQuestion, ButtonOf(answer)}};
    alerts_->Asked.clear();
    OpenThroughMenu(other);
    ASSERT_EQ(alerts_->Count(kRoomChangedInRomQuestion), 1);

    const std::vector<uint8_t> file = ReadFile(romPath_);
    if (answer == kAlertNo) {
        // The level data alone written: the block's bytes, the other program's byte kept.
        EXPECT_TRUE(SameBytesOutside(
            file, changed, {{static_cast<int64_t>(At(block)), static_cast<int64_t>(At(blockEnd))}}));
        EXPECT_NE(file, changed);
        EXPECT_EQ(State().Rom.RomPath, other.string());
        return;
    }
    EXPECT_TRUE(SameBytesOutside(file, changed, {}));
    EXPECT_EQ(State().Rom.RomPath, romPath_.string());
    // Read again, the room shows the file's Down scroller; Cancel keeps the room as resized.
    EXPECT_EQ(State().Document.Room().Room.RoomHeader.DownScroller == changed[At(room + kDownScrollerByte)],
              answer == kAlertYes);
}

INSTANTIATE_TEST_SUITE_P(Answers, RoomSavesAnsweredTest, ::testing::Values(kAlertYes, kAlertNo, kAlertCancel),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kAlertYes  ? "Yes"
                                                : info.param == kAlertNo ? "No"
                                                                         : "Cancel");
                         });

// Save Room Header and Save Room Pointers, each a row, against another program's writes (and a
// second program's save, which replaces the file), through the boxes and the buttons as the user
// uses them. The three-way rule: a save writes exactly the fields the user changed since the room
// was read or last saved; a field the file changed that the user did not is kept in the file and
// shown; where the file changed a field the user changed too it asks (Yes reads the room again, No
// writes that field alone, Cancel nothing), and asks again at the next save after a Cancel, whatever
// other save of the room came between.
enum class Scenario {
    OtherFieldChanged, // another program changes a field not typed: saves keep it, a save unedited writes
                       // nothing
    CancelledThenNeighbour, // a question cancelled, the neighbouring save, the first save again
    AnsweredYes,
    AnsweredNo,
    AnsweredCancel,
    SecondProgramSavedFirst, // a second program's save replaced the file before the user's
};
// Each table runs every scenario on every row.
constexpr Scenario kScenarios[] = {Scenario::OtherFieldChanged, Scenario::CancelledThenNeighbour,
                                   Scenario::AnsweredYes,       Scenario::AnsweredNo,
                                   Scenario::AnsweredCancel,    Scenario::SecondProgramSavedFirst};

// The answer an answered scenario gives the question.
AlertButton AnswerOf(Scenario scenario) {
    return scenario == Scenario::AnsweredYes  ? AlertButton::Yes
           : scenario == Scenario::AnsweredNo ? AlertButton::No
                                              : AlertButton::Cancel;
}

struct RoomSaveRow {
    const char* Name;
    const char* Box; // the edited field's box and the other field's
    int BoxIndex;
    const char* OtherBox;
    int OtherBoxIndex;
    bool Record; // the fields lie in the state record (else in the header)
    int64_t Field;
    int64_t Other;
    int Size;             // bytes of each field
    const char* Question; // what the question names
};

const RoomSaveRow kRoomSaveRows[] = {
    {"Header", "UpScrollerText1", -1, "DownScrollerText1", -1, false, kUpScrollerByte, kDownScrollerByte, 1,
     "Room Header"},
    {"Pointers", "PointerText1", static_cast<int>(kMainCodeBox), "PointerText1", kSetupCodeBox, true,
     kMainCodeWord, kSetupCodeWord, 2, "Room Pointers"},
};

class RoomSaveTableTest : public RoomSavesAsReadTest,
                          public ::testing::WithParamInterface<std::tuple<RoomSaveRow, Scenario>> {
  protected:
    const RoomSaveRow& Row() const { return std::get<0>(GetParam()); }
    int64_t Place(int64_t offset) {
        const RoomState& room = State().Document.Room().Room;
        return (Row().Record ? room.StateDataOffset : room.Choice.Room) + offset;
    }
    uint32_t ValueAt(const std::vector<uint8_t>& file, int64_t offset) {
        const size_t at = At(Place(offset));
        return Row().Size == 1 ? file[at] : static_cast<uint32_t>(file[at] | file[at + 1] << 8);
    }
    void Put(std::vector<uint8_t>& file, int64_t offset, uint32_t value) {
        const size_t at = At(Place(offset));
        file[at] = static_cast<uint8_t>(value);
        if (Row().Size == 2) file[at + 1] = static_cast<uint8_t>(value >> 8);
    }
    // A value other than `old` made by `flip`: a byte, or a word that stays a bank address.
    uint32_t Changed(uint32_t old, uint32_t flip) const {
        if (Row().Size == 1) return (old ^ flip) & 0xFF;
        return 0x8000 | ((old ^ (flip << 4 | flip)) & 0x7FFF);
    }
    std::string Text(uint32_t value) const { return HexPad(value, Row().Size * 2); }
    QLineEdit& BoxOf(const char* name, int index) { return *Drive(Main()).Find<QLineEdit>(name, index); }
    void Type(uint32_t value) { TypeOver(BoxOf(Row().Box, Row().BoxIndex), Text(value)); }
    std::string Shown() { return BoxOf(Row().Box, Row().BoxIndex).text().toStdString(); }
    std::string OtherShown() { return BoxOf(Row().OtherBox, Row().OtherBoxIndex).text().toStdString(); }
    // Another program writes the fields' bytes in place.
    void WriteInPlace(std::vector<uint8_t>& file, int64_t offset, uint32_t value) {
        Put(file, offset, value);
        for (int i = 0; i < Row().Size; ++i)
            ASSERT_TRUE(WriteByteInPlace(romPath_, At(Place(offset)) + i, file[At(Place(offset)) + i]));
    }
    void Save() {
        if (Row().Record)
            SavePointers();
        else
            SaveHeader();
    }
    void SaveNeighbour() {
        if (Row().Record)
            SaveHeader();
        else
            SavePointers();
    }
    // The save clicked with `answer` ready for the question; what was asked.
    std::vector<int> SaveAnswering(AlertButton answer) {
        alerts_->Buttons = {{kRomChangedSinceReadQuestion, answer}};
        alerts_->Asked.clear();
        Save();
        return alerts_->Asked;
    }
    std::vector<int> NeighbourAnsweringNo() {
        alerts_->Buttons = {{kRomChangedSinceReadQuestion, AlertButton::No}};
        alerts_->Asked.clear();
        SaveNeighbour();
        return alerts_->Asked;
    }
    bool FileIs(const std::vector<uint8_t>& expected) {
        return SameBytesOutside(ReadFile(romPath_), expected, {});
    }
};

TEST_P(RoomSaveTableTest, SavesWriteOnlyTheUsersFields) {
    const Scenario scenario = std::get<1>(GetParam());
    const std::vector<int> none;
    const std::vector<int> asked{kRomChangedSinceReadQuestion};
    const uint32_t read = ValueAt(original_, Row().Field);
    const uint32_t typed = Changed(read, 0x11);
    const uint32_t typedAgain = Changed(read, 0x22);
    const uint32_t others = Changed(ValueAt(original_, Row().Other), 0x33);
    const uint32_t conflicting = Changed(read, 0x44);
    ASSERT_NE(typed, conflicting);
    std::vector<uint8_t> expected = original_;

    switch (scenario) {
    case Scenario::OtherFieldChanged: {
        // Another program moves the room on the map too: no save of the room writes it back.
        const int64_t room = State().Document.Room().Room.Choice.Room;
        expected[At(room + kHeaderMapPlaceByte)] ^= 0x01;
        ASSERT_TRUE(WriteByteInPlace(romPath_, At(room + kHeaderMapPlaceByte),
                                     expected[At(room + kHeaderMapPlaceByte)]));
        WriteInPlace(expected, Row().Other, others);
        EXPECT_EQ(SaveAnswering(AlertButton::No), none);
        EXPECT_EQ(NeighbourAnsweringNo(), none);
        EXPECT_TRUE(FileIs(expected)) << "a save with nothing edited wrote";
        EXPECT_EQ(OtherShown(), Text(others));
        for (const uint32_t value : {typed, typedAgain}) {
            Type(value);
            EXPECT_EQ(SaveAnswering(AlertButton::No), none);
            Put(expected, Row().Field, value);
            EXPECT_TRUE(FileIs(expected)) << "the save of " << Text(value);
        }
        EXPECT_EQ(SaveAnswering(AlertButton::No), none);
        EXPECT_TRUE(FileIs(expected)) << "a save with nothing edited wrote";
        EXPECT_EQ(OtherShown(), Text(others));
        EXPECT_EQ(Shown(), Text(typedAgain));
        break;
    }
    case Scenario::CancelledThenNeighbour:
        Type(typed);
        WriteInPlace(expected, Row().Field, conflicting);
        EXPECT_EQ(SaveAnswering(AlertButton::Cancel), asked);
        EXPECT_TRUE(FileIs(expected));
        EXPECT_EQ(NeighbourAnsweringNo(), none);
        EXPECT_TRUE(FileIs(expected)) << "the neighbouring save wrote";
        EXPECT_EQ(SaveAnswering(AlertButton::Cancel), asked) << "not asked again";
        EXPECT_TRUE(FileIs(expected));
        EXPECT_EQ(SaveAnswering(AlertButton::No), asked);
        Put(expected, Row().Field, typed);
        EXPECT_TRUE(FileIs(expected));
        EXPECT_EQ(Shown(), Text(typed));
        break;
    case Scenario::AnsweredYes:
    case Scenario::AnsweredNo:
    case Scenario::AnsweredCancel: {
        const AlertButton answer = AnswerOf(scenario);
        Type(typed);
        WriteInPlace(expected, Row().Field, conflicting);
        WriteInPlace(expected, Row().Other, others);
        EXPECT_EQ(SaveAnswering(answer), asked);
        EXPECT_NE(alerts_->Texts.back().find(Row().Question), std::string::npos) << alerts_->Texts.back();
        if (answer == AlertButton::No) Put(expected, Row().Field, typed);
        EXPECT_TRUE(FileIs(expected));
        EXPECT_EQ(Shown(), Text(answer == AlertButton::Yes ? conflicting : typed));
        if (answer == AlertButton::Cancel) break;
        // Read again, or written: the room holds the file; a save asks and writes nothing.
        EXPECT_EQ(SaveAnswering(AlertButton::No), none);
        EXPECT_TRUE(FileIs(expected));
        EXPECT_EQ(OtherShown(), Text(others));
        break;
    }
    case Scenario::SecondProgramSavedFirst: {
        // The second program's save replaces the file, as this program's own saves do.
        Put(expected, Row().Other, others);
        const fs::path beside = romPath_.string() + ".second";
        WriteFileBytes(beside, expected);
        fs::rename(beside, romPath_);
        Type(typed);
        EXPECT_EQ(SaveAnswering(AlertButton::No), none);
        Put(expected, Row().Field, typed);
        EXPECT_TRUE(FileIs(expected));
        EXPECT_EQ(OtherShown(), Text(others));
        EXPECT_EQ(SaveAnswering(AlertButton::No), none);
        EXPECT_TRUE(FileIs(expected)) << "a save with nothing edited wrote";
        break;
    }
    }
}

template <typename Row>
std::string RoomSaveCaseName(const ::testing::TestParamInfo<std::tuple<Row, Scenario>>& info) {
    static const char* const kScenarioNames[] = {
        "OtherFieldChanged", "CancelledThenNeighbour", "Yes", "No", "Cancel", "SecondProgramSavedFirst"};
    return std::string(std::get<0>(info.param).Name) + "_" +
           kScenarioNames[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Rows, RoomSaveTableTest,
                         ::testing::Combine(::testing::ValuesIn(kRoomSaveRows),
                                            ::testing::ValuesIn(kScenarios)),
                         RoomSaveCaseName<RoomSaveRow>);

// Save Room against another program's writes (and a second program's save, which replaces the
// file), with the room's edits made as the user makes them: the music track chosen in the state
// panel (a field of the state record), an enemy's and a PLM's marker dragged in the level editor
// (the lists' words and bytes), a tile painted with a tile of the room or with a block picked from
// the tile table (the level data, one compressed block). Save Room writes the fields the user
// changed and nothing else; a field of the room another program changed that the user did not is
// kept in the file and taken into the room; where the file changed what the user changed it asks
// (Yes reads the room again, No writes the edited fields alone, a block whole, Cancel nothing).
constexpr int64_t kEnemyXWord = 2;      // of an enemy entry
constexpr int64_t kEnemySpeedWord = 12; // of an enemy entry
constexpr int64_t kPLMXByte = 2;        // of a PLM entry
constexpr int64_t kMusicTrackByte = 4;  // of the state record

enum class RoomEdit { MusicTrack, EnemyMarker, PLMMarker, Tile, TileTableBlock };

struct SaveRoomRow {
    const char* Name;
    RoomEdit Edit;
};

const SaveRoomRow kSaveRoomRows[] = {{"StateRecord", RoomEdit::MusicTrack},
                                     {"EnemyList", RoomEdit::EnemyMarker},
                                     {"PLMList", RoomEdit::PLMMarker},
                                     {"LevelEditor", RoomEdit::Tile},
                                     {"TileTable", RoomEdit::TileTableBlock}};

class SaveRoomTableTest : public ShownSampleRoomTest,
                          public ::testing::WithParamInterface<std::tuple<SaveRoomRow, Scenario>> {
  protected:
    // The sample's room 78040 in its default state (enemies, PLMs), the level editor open.
    void SetUp() override {
        ShownSampleRoomTest::SetUp();
        if (HasFatalFailure()) return;
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                        Drive(Main()).Find<QAction>("mnuWindows", 0)); // the Level Editor
        ASSERT_TRUE(Editor().isVisible());
        ASSERT_TRUE(Drive(Main()).StepToRow("MDBCombo", 1));
        ASSERT_TRUE(Drive(Main()).StepToRow("TestCodeList1",
                                            Drive(Main()).Find<QListWidget>("TestCodeList1")->count() - 1));
        ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom3x2Pc);
        ASSERT_FALSE(State().Document.Room().Enemies.Entries.empty());
        ASSERT_FALSE(State().Document.Room().PLMs.Entries.empty());
        ASSERT_EQ(ReadFile(romPath_), original_) << "choosing the room wrote";
        State().Housekeeping.IgnoreNextClick = false;
        alerts_->Asked.clear();
    }

    const SaveRoomRow& Row() const { return std::get<0>(GetParam()); }
    bool EditsBlock() const { return Row().Edit == RoomEdit::Tile || Row().Edit == RoomEdit::TileTableBlock; }
    int64_t EnemyList() { return State().Document.Room().Enemies.ListOffset; }
    int64_t PLMList() { return State().Document.Room().PLMs.ListOffset; }
    int64_t Record() { return State().Document.Room().Room.StateDataOffset; }
    int64_t Block() { return SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false); }
    // The block's place in the sample: what a save of the block may write.
    std::pair<int64_t, int64_t> BlockRange() {
        int64_t end = Block();
        for (const PlacedBlock& placed : rom_->Blocks())
            if (placed.pc == Block()) end = placed.End();
        EXPECT_GT(end, Block());
        return {static_cast<int64_t>(At(Block())), static_cast<int64_t>(At(end))};
    }
    // The edited field: the record's music track, enemy 0's X and Y words, PLM 0's X and Y bytes,
    // or the level block.
    std::pair<int64_t, int64_t> FieldRange() {
        if (EditsBlock()) return BlockRange();
        if (Row().Edit == RoomEdit::MusicTrack) {
            const auto at = static_cast<int64_t>(At(Record() + kMusicTrackByte));
            return {at, at + 1};
        }
        if (Row().Edit == RoomEdit::PLMMarker) {
            const auto at = static_cast<int64_t>(At(PLMList() + kPLMXByte));
            return {at, at + 2};
        }
        const auto at = static_cast<int64_t>(At(EnemyList() + kEnemyXWord));
        return {at, at + 4};
    }
    // A byte of the edited field another program changes: the music track, enemy 0's X, PLM 0's
    // X, or in the block the operand of the first literal or fill that writes past the size word
    // (the block still reads, as long as before).
    int64_t ConflictByte(const std::vector<uint8_t>& file) {
        if (Row().Edit == RoomEdit::MusicTrack) return Record() + kMusicTrackByte;
        if (Row().Edit == RoomEdit::EnemyMarker) return EnemyList() + kEnemyXWord;
        if (Row().Edit == RoomEdit::PLMMarker) return PLMList() + kPLMXByte;
        int64_t at = Block();
        int64_t out = 0;
        while (file[At(at)] != 0xFF) {
            const uint8_t first = file[At(at)];
            const bool wide = (first & 0xE0) == 0xE0;
            const int command = wide ? (first >> 2) & 7 : first >> 5;
            const int64_t length = (wide ? ((first & 3) << 8 | file[At(at + 1)]) : (first & 0x1F)) + 1;
            const int64_t operand = at + (wide ? 2 : 1);
            if (out + length > 2 && (command == 0 || command == 1 || command == 3))
                return operand + (command == 0 ? std::max<int64_t>(0, 2 - out) : 0);
            constexpr int kOperandBytes[] = {0, 1, 2, 1, 2, 2, 1, 1};
            at = operand + (command == 0 ? length : kOperandBytes[command]);
            out += length;
        }
        ADD_FAILURE() << "no literal or fill in the block";
        return at;
    }

    void Edit() {
        State().Housekeeping.IgnoreNextClick = false;
        const RoomContent before = RoomContentOf(State().Document.Room(), {});
        switch (Row().Edit) {
        case RoomEdit::MusicTrack: {
            // The next item of the state panel's music list, chosen with the arrow key.
            QComboBox& music = *Drive(Main()).Find<QComboBox>("MusicTrack1");
            Reveal(music);
            const uint8_t was = State().Document.StateValues().MusicTrack;
            system_input::PressKeyIn(music,
                                     music.currentIndex() + 1 < music.count() ? Qt::Key_Down : Qt::Key_Up);
            ASSERT_NE(State().Document.StateValues().MusicTrack, was) << "the music track did not change";
            return;
        }
        case RoomEdit::Tile: {
            const int width = State().Geometry.RoomWidthTiles;
            ASSERT_TRUE(PaintReachableTile(*Editor().RoomLevel, State().Document.Room().Room.Level,
                                           State().Geometry.TileSize, width,
                                           8u * static_cast<size_t>(width)));
            break;
        }
        case RoomEdit::TileTableBlock:
            PaintTileTableBlock();
            break;
        case RoomEdit::EnemyMarker:
        case RoomEdit::PLMMarker: {
            QLabel& marker =
                Row().Edit == RoomEdit::EnemyMarker ? *Editor().EnemyBox[0] : *Editor().PLMBox[0];
            ASSERT_TRUE(marker.isVisible());
            const std::optional<QPoint> at = ReachablePoint(marker, marker.rect().center());
            ASSERT_TRUE(at) << "the marker lies under another widget";
            const int t = State().Geometry.TileSize;
            DragThroughWindow(marker, *at, QPoint(2 * t, t));
            break;
        }
        }
        ASSERT_FALSE(RoomContentOf(State().Document.Room(), {}) == before) << "the edit changed nothing";
    }
    // A block picked with a click on the tile table's sheet (the next one each time) and painted
    // with the left button onto the first reachable cell of the room that holds another tile.
    void PaintTileTableBlock() {
        TileTable& table = Windows().TileTableWindow();
        if (!table.isVisible())
            ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainWindow")},
                            Drive(Main()).Find<QAction>("mnuWindows", 1)); // the Tile Table
        ASSERT_TRUE(table.isVisible());
        table.Hooks.SetBlockTypePicker = [](int, const std::string&) {};
        const int z = State().Geometry.TableTileSize == 32 ? 32 : 16;
        const QPoint block((8 + picks_) * z + 3, 9 * z + 3);
        ++picks_;
        ASSERT_TRUE(system_input::MovePointer(*table.MenuPicture1, block));
        ASSERT_TRUE(system_input::Click(*table.MenuPicture1, block));
        const uint16_t brush = State().Clipboard.Active.ClipTiles.at(0).Word;
        const LevelData& level = State().Document.Room().Room.Level;
        const int t = State().Geometry.TileSize;
        const int width = State().Geometry.RoomWidthTiles;
        for (size_t cell = 0; cell < level.Layer1.size() && cell < 8u * static_cast<size_t>(width); ++cell) {
            if (level.Layer1[cell].Word == brush) continue;
            const std::optional<QPoint> at =
                ReachablePoint(*Editor().RoomLevel, QPoint(static_cast<int>(cell) % width * t + t / 2,
                                                           static_cast<int>(cell) / width * t + t / 2));
            if (!at) continue;
            ASSERT_TRUE(system_input::Click(*Editor().RoomLevel, *at));
            return;
        }
        ADD_FAILURE() << "no reachable cell to paint";
    }
    int picks_ = 0;
    // The user's edit is still the room's and not the file's (after a cancelled question).
    bool EditHeld() {
        if (Row().Edit != RoomEdit::MusicTrack) return State().Document.Modified();
        return State().Document.StateValues().MusicTrack !=
               ReadFile(romPath_)[At(Record() + kMusicTrackByte)];
    }
    // `expected` with the edited field as the room holds it (a block: as the file holds it, once
    // the file's block is checked to read as the room's cells).
    void PutEdit(std::vector<uint8_t>& expected) {
        const auto [start, end] = FieldRange();
        if (Row().Edit == RoomEdit::MusicTrack) {
            expected[static_cast<size_t>(start)] = State().Document.StateValues().MusicTrack;
            return;
        }
        if (Row().Edit == RoomEdit::PLMMarker) {
            const PLMEntry& plm = State().Document.Room().PLMs.Entries.at(0);
            expected[static_cast<size_t>(start)] = plm.X;
            expected[static_cast<size_t>(start) + 1] = plm.Y;
            return;
        }
        if (EditsBlock()) {
            EXPECT_EQ(SavedLevel().Layer1, State().Document.Room().Room.Level.Layer1);
            const std::vector<uint8_t> file = ReadFile(romPath_);
            std::copy(file.begin() + start, file.begin() + end, expected.begin() + start);
            return;
        }
        const EnemyPopulationEntry& enemy = State().Document.Room().Enemies.Entries.at(0);
        const auto at = static_cast<size_t>(start);
        expected[at] = static_cast<uint8_t>(enemy.X);
        expected[at + 1] = static_cast<uint8_t>(enemy.X >> 8);
        expected[at + 2] = static_cast<uint8_t>(enemy.Y);
        expected[at + 3] = static_cast<uint8_t>(enemy.Y >> 8);
    }
    void WriteInPlace(std::vector<uint8_t>& file, int64_t pc, uint8_t value) {
        file[At(pc)] = value;
        ASSERT_TRUE(WriteByteInPlace(romPath_, At(pc), value));
    }
    std::vector<int> SaveRoomAnswering(AlertButton answer) {
        alerts_->Buttons = {{kRoomChangedInRomQuestion, answer}};
        alerts_->Asked.clear();
        State().Housekeeping.SaveGraceTicks = 0;
        ChooseFromMenus(Main(), {Drive(Main()).Find<QMenu>("mnuMainROM")},
                        Drive(Main()).Find<QAction>("mnuSaveRoom"));
        return alerts_->Asked;
    }
    bool FileIs(const std::vector<uint8_t>& expected) {
        return SameBytesOutside(ReadFile(romPath_), expected, {});
    }
    uint16_t SpeedShown() { return State().Document.Room().Enemies.Entries.at(0).Speed; }
};

TEST_P(SaveRoomTableTest, SaveRoomWritesOnlyTheUsersFields) {
    const Scenario scenario = std::get<1>(GetParam());
    const std::vector<int> none;
    const std::vector<int> asked{kRoomChangedInRomQuestion};
    std::vector<uint8_t> expected = original_;
    const int64_t speed = EnemyList() + kEnemySpeedWord;
    const auto otherSpeed = static_cast<uint8_t>(expected[At(speed)] ^ 0x33);

    switch (scenario) {
    case Scenario::OtherFieldChanged: {
        // Another program changes enemy 0's speed and the state's setup code.
        WriteInPlace(expected, speed, otherSpeed);
        WriteInPlace(expected, Record() + kSetupCodeWord,
                     static_cast<uint8_t>(expected[At(Record() + kSetupCodeWord)] ^ 0x01));
        EXPECT_EQ(SaveRoomAnswering(AlertButton::No), none);
        EXPECT_TRUE(FileIs(expected)) << "a save with nothing edited wrote";
        EXPECT_EQ(SpeedShown() & 0xFF, otherSpeed) << "the room does not show the file's speed";
        for (int edit = 0; edit < 2; ++edit) {
            Edit();
            EXPECT_EQ(SaveRoomAnswering(AlertButton::No), none);
            PutEdit(expected);
            EXPECT_TRUE(FileIs(expected)) << "save " << edit + 1;
        }
        EXPECT_EQ(SaveRoomAnswering(AlertButton::No), none);
        EXPECT_TRUE(FileIs(expected)) << "a save with nothing edited wrote";
        break;
    }
    case Scenario::CancelledThenNeighbour: {
        Edit();
        const int64_t conflict = ConflictByte(expected);
        WriteInPlace(expected, conflict, static_cast<uint8_t>(expected[At(conflict)] ^ 0x5A));
        EXPECT_EQ(SaveRoomAnswering(AlertButton::Cancel), asked);
        EXPECT_TRUE(FileIs(expected));
        alerts_->Asked.clear();
        SavePointers();
        EXPECT_EQ(alerts_->Asked, none);
        EXPECT_TRUE(FileIs(expected)) << "Save Room Pointers wrote";
        Reveal(*Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck"));
        ASSERT_TRUE(system_input::Click(*Drive(Main()).Find<QPushButton>("CmdSaveHeaderCheck")));
        EXPECT_EQ(alerts_->Asked, none);
        EXPECT_TRUE(FileIs(expected)) << "Save Room Header wrote";
        EXPECT_EQ(SaveRoomAnswering(AlertButton::Cancel), asked) << "not asked again";
        EXPECT_TRUE(FileIs(expected));
        EXPECT_EQ(SaveRoomAnswering(AlertButton::No), asked);
        PutEdit(expected);
        EXPECT_TRUE(FileIs(expected));
        break;
    }
    case Scenario::AnsweredYes:
    case Scenario::AnsweredNo:
    case Scenario::AnsweredCancel: {
        const AlertButton answer = AnswerOf(scenario);
        Edit();
        const int64_t conflict = ConflictByte(expected);
        WriteInPlace(expected, conflict, static_cast<uint8_t>(expected[At(conflict)] ^ 0x5A));
        WriteInPlace(expected, speed, otherSpeed);
        EXPECT_EQ(SaveRoomAnswering(answer), asked);
        if (EditsBlock()) {
            EXPECT_NE(alerts_->Texts.back().find("one compressed block"), std::string::npos)
                << alerts_->Texts.back();
        }
        if (answer == AlertButton::No) PutEdit(expected); // the edited fields alone, a block whole
        EXPECT_TRUE(FileIs(expected));
        if (answer == AlertButton::Cancel) {
            EXPECT_TRUE(EditHeld());
            break;
        }
        // Read again, or written: the room holds the file; a save asks and writes nothing.
        EXPECT_FALSE(EditHeld());
        EXPECT_EQ(SpeedShown() & 0xFF, otherSpeed);
        EXPECT_EQ(SaveRoomAnswering(AlertButton::No), none);
        EXPECT_TRUE(FileIs(expected));
        break;
    }
    case Scenario::SecondProgramSavedFirst: {
        // A first save; then the second program's save replaces the file, as this program's own
        // saves do, before the next edit is saved.
        Edit();
        EXPECT_EQ(SaveRoomAnswering(AlertButton::No), none);
        PutEdit(expected);
        EXPECT_TRUE(FileIs(expected));
        expected[At(speed)] = otherSpeed;
        const fs::path beside = romPath_.string() + ".second";
        WriteFileBytes(beside, expected);
        fs::rename(beside, romPath_);
        Edit();
        EXPECT_EQ(SaveRoomAnswering(AlertButton::No), none);
        PutEdit(expected);
        EXPECT_TRUE(FileIs(expected));
        EXPECT_EQ(SpeedShown() & 0xFF, otherSpeed);
        EXPECT_EQ(SaveRoomAnswering(AlertButton::No), none);
        EXPECT_TRUE(FileIs(expected)) << "a save with nothing edited wrote";
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(SaveRoomRows, SaveRoomTableTest,
                         ::testing::Combine(::testing::ValuesIn(kSaveRoomRows),
                                            ::testing::ValuesIn(kScenarios)),
                         RoomSaveCaseName<SaveRoomRow>);

} // namespace
