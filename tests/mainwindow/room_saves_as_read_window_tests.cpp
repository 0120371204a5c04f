// The main window's saves of the open room's header and state pointers against a file another
// program changed after the room was read, through the real program on the sample: a save writes
// only the bytes its boxes changed; where the file no longer holds what the room read there it
// asks (Yes reads the room again, No writes over, Cancel writes nothing). Whole files compared.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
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
constexpr int64_t kTilesetByte = 3;   // of the state record
constexpr int64_t kMainCodeWord = 18; // of the state record
constexpr size_t kMainCodeBox = 4;    // the pointer boxes' "Main ASM"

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

// The Up scroller typed anew; another program changed that byte and the Down scroller's since
// the room was read. Yes reads the room again; No writes the typed byte alone; Cancel writes
// nothing and keeps the box.
TEST_P(RoomSavesAnsweredTest, SaveRoomHeaderOverAnotherProgramsChangeAsks) {
    const int answer = GetParam();
    const int64_t room = State().Document.Room().Room.Choice.Room;
    const uint8_t up = original_[At(room + kUpScrollerByte)];
    const auto typed = static_cast<uint8_t>(up + 1);
    TypeOver(*Drive(Main()).Find<QLineEdit>("UpScrollerText1"), HexPad(typed, 2));

    std::vector<uint8_t> changed = original_;
    for (const int64_t byte : {kUpScrollerByte, kDownScrollerByte}) {
        changed[At(room + byte)] ^= 0x5A;
        ASSERT_TRUE(WriteByteInPlace(romPath_, At(room + byte), changed[At(room + byte)]));
    }
    alerts_->Buttons = {{kRomChangedSinceReadQuestion, ButtonOf(answer)}};
    alerts_->Asked.clear();
    SaveHeader();
    ASSERT_EQ(alerts_->Asked, std::vector<int>{kRomChangedSinceReadQuestion});
    EXPECT_NE(alerts_->Texts.back().find("Room Header"), std::string::npos) << alerts_->Texts.back();

    std::vector<uint8_t> expected = changed;
    if (answer == kAlertNo) expected[At(room + kUpScrollerByte)] = typed;
    EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), expected, {}));
    const std::string shown = Drive(Main()).Find<QLineEdit>("UpScrollerText1")->text().toStdString();
    if (answer == kAlertYes) {
        // Read again: the box shows the other program's byte, and a save writes nothing.
        EXPECT_EQ(shown, HexPad(changed[At(room + kUpScrollerByte)], 2));
        alerts_->Asked.clear();
        SaveHeader();
        EXPECT_TRUE(alerts_->Asked.empty());
        EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), changed, {}));
    } else {
        EXPECT_EQ(shown, HexPad(typed, 2));
    }
}

// The Main ASM pointer typed anew; another program changed the word's high byte since the room
// was read. The word is the save's field: Yes reads the room again; No writes the typed word
// whole; Cancel writes nothing and keeps the box.
TEST_P(RoomSavesAnsweredTest, SaveRoomPointersOverAnotherProgramsChangeAsks) {
    const int answer = GetParam();
    const int64_t field = State().Document.Room().Room.StateDataOffset + kMainCodeWord;
    const uint16_t typed = NewMainCodePointer();
    TypeOver(*Drive(Main()).Find<QLineEdit>("PointerText1", kMainCodeBox), HexPad(typed, 4));

    // Not the typed high byte.
    const std::vector<uint8_t> changed = WithHighByteChanged(original_, field);
    ASSERT_NE(changed[At(field + 1)], typed >> 8);
    ASSERT_TRUE(WriteByteInPlace(romPath_, At(field + 1), changed[At(field + 1)]));
    alerts_->Buttons = {{kRomChangedSinceReadQuestion, ButtonOf(answer)}};
    alerts_->Asked.clear();
    SavePointers();
    ASSERT_EQ(alerts_->Asked, std::vector<int>{kRomChangedSinceReadQuestion});
    EXPECT_NE(alerts_->Texts.back().find("Room Pointers"), std::string::npos) << alerts_->Texts.back();

    std::vector<uint8_t> expected = changed;
    if (answer == kAlertNo) {
        expected[At(field)] = static_cast<uint8_t>(typed);
        expected[At(field + 1)] = static_cast<uint8_t>(typed >> 8);
    }
    EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), expected, {}));
    const std::string shown =
        Drive(Main()).Find<QLineEdit>("PointerText1", kMainCodeBox)->text().toStdString();
    if (answer == kAlertYes) {
        EXPECT_EQ(shown, HexPad(WordAt(changed, field), 4));
        alerts_->Asked.clear();
        SavePointers();
        EXPECT_TRUE(alerts_->Asked.empty());
        EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), changed, {}));
    } else {
        EXPECT_EQ(shown, HexPad(typed, 4));
    }
}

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
            // The record was left as the file holds it: Save Room, told to write over the other
            // program's change, writes the pointer the room read, never the typed one the box keeps.
            alerts_->Buttons = {{kFullPLMList, AlertButton::OK},
                                {kRoomChangedInRomQuestion, AlertButton::No}};
            alerts_->Asked.clear();
            State().Housekeeping.SaveGraceTicks = 0;
            ASSERT_TRUE(Drive(Main()).Choose("mnuSaveRoom"));
            EXPECT_EQ(alerts_->Count(kRoomChangedInRomQuestion), 1);
            EXPECT_EQ(WordAt(ReadFile(romPath_), field), WordAt(file, field));
            EXPECT_EQ(mainCodeBox.text().toStdString(), HexPad(typed, 4));
        }
    }
}

// The room made one screen lower by its header's Height box and "Save Room Header"; before the
// next ROM is opened, alert 24's Yes writes the resized level data over the state's own block.
// Another program changed the room's Down scroller since the room was read: the save asks as Save
// Room does. Yes reads the room again and writes nothing; No writes the level data and keeps the
// other program's byte; Cancel writes nothing. Neither Yes nor Cancel opens the other ROM.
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
    changed[At(room + kDownScrollerByte)] ^= 0x5A;
    ASSERT_TRUE(
        WriteByteInPlace(romPath_, At(room + kDownScrollerByte), changed[At(room + kDownScrollerByte)]));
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

// A change another program made to a header byte the boxes did not change is kept, unasked.
TEST_F(RoomSavesAsReadTest, SaveRoomHeaderWritesOnlyTheBytesItsBoxesChanged) {
    const int64_t room = State().Document.Room().Room.Choice.Room;
    const auto typed = static_cast<uint8_t>(original_[At(room + kUpScrollerByte)] + 1);
    TypeOver(*Drive(Main()).Find<QLineEdit>("UpScrollerText1"), HexPad(typed, 2));
    std::vector<uint8_t> expected = original_;
    expected[At(room + kDownScrollerByte)] ^= 0x5A;
    ASSERT_TRUE(
        WriteByteInPlace(romPath_, At(room + kDownScrollerByte), expected[At(room + kDownScrollerByte)]));
    alerts_->Asked.clear();
    SaveHeader();
    EXPECT_TRUE(alerts_->Asked.empty());
    expected[At(room + kUpScrollerByte)] = typed;
    EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), expected, {}));
}

// A change another program made to a record field the boxes did not change (the tileset) is
// kept, unasked.
TEST_F(RoomSavesAsReadTest, SaveRoomPointersWritesOnlyTheFieldsItsBoxesChanged) {
    const int64_t record = State().Document.Room().Room.StateDataOffset;
    const uint16_t typed = NewMainCodePointer();
    TypeOver(*Drive(Main()).Find<QLineEdit>("PointerText1", kMainCodeBox), HexPad(typed, 4));
    std::vector<uint8_t> expected = original_;
    expected[At(record + kTilesetByte)] ^= 0x01;
    ASSERT_TRUE(WriteByteInPlace(romPath_, At(record + kTilesetByte), expected[At(record + kTilesetByte)]));
    alerts_->Asked.clear();
    SavePointers();
    EXPECT_TRUE(alerts_->Asked.empty());
    expected[At(record + kMainCodeWord)] = static_cast<uint8_t>(typed);
    expected[At(record + kMainCodeWord) + 1] = static_cast<uint8_t>(typed >> 8);
    EXPECT_TRUE(SameBytesOutside(ReadFile(romPath_), expected, {}));
}

} // namespace
