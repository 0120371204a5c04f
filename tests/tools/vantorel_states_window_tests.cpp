// "Add Room State" and "Remove Room State" through the real main window: alert 28 on the
// standard sample, which stays as it was; on the Vantorel sample the ROM file as the model
// leaves it, the adjusted room list beside mdb.txt, the room list rebuilt with the open room
// chosen and the open room's states read again; the refusals write nothing.
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/room_edit.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_vantorel.h"
#include "tools/vantorel_states.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

constexpr int kVantorelOnly = 28;
constexpr int kRemove = 2;
constexpr int kAdd = 3;

const SampleRom& VantorelBase() {
    static const SampleRom rom = BuildVantorelSampleRom();
    return rom;
}

class VantorelStatesWindowTest : public SampleProgramTest {
  protected:
    void Begin(bool vantorel, const std::function<void(SampleRom&)>& change = {}) {
        Prepare({}, vantorel ? kVantorelSampleRomName : "Sample_v1.sfc", [&](SampleRom& rom) {
            if (vantorel) rom = VantorelBase();
            if (change) change(rom);
        });
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Document.Room().HasRoom);
        // The click that closed the file dialog is long gone (the tick is stopped in tests).
        State().Housekeeping.IgnoreNextClick = false;
        before_ = ReadFile(romPath_);
    }
    QPushButton* Button(int index) {
        for (QPushButton* button : Main().findChildren<QPushButton*>("AddRemoveState"))
            if (ControlIndex(*button) == index) return button;
        return nullptr;
    }
    // What the model makes of the same file: run on a copy of the ROM as it was.
    std::vector<uint8_t>
    ModelResult(const std::function<VantorelStateEdit(const RomProfile&, const RomReader&)>& run) {
        const fs::path copy = romPath_.parent_path() / "model_copy.sfc";
        fs::copy_file(romPath_, copy, fs::copy_options::overwrite_existing);
        RomProfile profile = ProfileOfWrittenRom(*rom_, copy);
        const std::optional<RomReader> reader = RomReader::Open(profile);
        EXPECT_TRUE(run(profile, *reader).Written);
        std::vector<uint8_t> bytes = ReadFile(copy);
        fs::remove(copy);
        return bytes;
    }
    void ChooseRoom(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    std::vector<std::string> ListItems() {
        std::vector<std::string> items;
        for (int i = 0; i < Drive(Main()).Find<QComboBox>("MDBCombo")->count(); ++i)
            items.push_back(Drive(Main()).Find<QComboBox>("MDBCombo")->itemText(i).toStdString());
        return items;
    }
    std::vector<std::string> MovedKeys(int room, int64_t shift) {
        std::vector<std::string> keys;
        for (int r = 0; r < kVantorelRoomCount; ++r)
            keys.push_back(r <= room ? VantorelRoomKey(r) : HexPad(VantorelRoomPc(r) + shift, 5));
        return keys;
    }
    fs::path Adjusted() { return State().Tables.Paths.MDBPath + "_Adjusted.txt"; }

    std::vector<uint8_t> before_;
};

TEST_F(VantorelStatesWindowTest, TheStandardSampleGetsAlert28AndStaysAsItWas) {
    Begin(false);
    ASSERT_NE(Button(kAdd), nullptr);
    ASSERT_TRUE(Button(kAdd)->isEnabled());
    EXPECT_EQ(Button(kAdd)->text(), "Add Room State");
    EXPECT_EQ(Button(kRemove)->text(), "Remove Room State");
    Button(kAdd)->click();
    Button(kRemove)->click();
    EXPECT_EQ(alerts_->Count(kVantorelOnly), 2);
    EXPECT_EQ(ReadFile(romPath_), before_);
    EXPECT_FALSE(fs::exists(Adjusted()));
}

TEST_F(VantorelStatesWindowTest, AddRoomStateMovesTheRoomsAfterTheOpenOne) {
    Begin(true);
    const std::string mdb = State().Tables.Paths.MDBPath;
    ASSERT_NE(mdb.find("Custom/Vantorel/Data/mdb.txt"), std::string::npos) << mdb;
    const std::string mdbText = ReadFileString(mdb);
    const std::string entries = ReadFileString(State().Tables.Paths.LevelEntriesPath);
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString(), VantorelRoomKey(0));
    ASSERT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 1);
    const std::vector<uint8_t> expected =
        ModelResult([this](const RomProfile& profile, const RomReader& rom) {
            return AddVantorelRoomState(profile, rom, State().Tables.Rooms.Keys, 0);
        });

    Button(kAdd)->click();
    EXPECT_TRUE(alerts_->Texts.empty()) << alerts_->Texts.front();
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_NE(ReadFile(romPath_), before_);
    std::string lines;
    for (const std::string& key : MovedKeys(0, 34))
        lines += key + "\r\n";
    EXPECT_EQ(ReadFileString(Adjusted()), lines);
    EXPECT_EQ(ReadFileString(mdb), mdbText);
    EXPECT_EQ(ReadFileString(State().Tables.Paths.LevelEntriesPath), entries);
    // The list holds the moved keys, the open room chosen; its states read again.
    EXPECT_EQ(ListItems(), MovedKeys(0, 34));
    EXPECT_EQ(State().Tables.Rooms.Keys, MovedKeys(0, 34));
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString(), VantorelRoomKey(0));
    ASSERT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 2);
    EXPECT_TRUE(Drive(Main()).Find<QListWidget>("TestCodeList1")->item(0)->text().startsWith("FF85"));
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->currentRow(), 1);
    EXPECT_EQ(State().Document.Room().Room.StateDataOffset, VantorelRoomPc(0) + 11 + 8 + 2);

    // The moved room B opens from its new key.
    ChooseRoom(1);
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 3);
    EXPECT_EQ(State().Document.Room().Room.StateDataOffset, VantorelRoomPc(1) + 34 + 11 + 16 + 2);
}

// The ROM is written; the adjusted list cannot be (a folder holds its name): a message and a
// task-log line, and the folder stays as it was.
TEST_F(VantorelStatesWindowTest, AnAdjustedListThatCannotBeWrittenIsSaid) {
    Begin(true);
    fs::create_directory(Adjusted());
    std::ofstream(Adjusted() / "inside.txt") << "kept";
    Button(kAdd)->click();
    EXPECT_NE(ReadFile(romPath_), before_);
    ASSERT_FALSE(alerts_->Texts.empty());
    EXPECT_NE(alerts_->Texts.back().find("adjusted room list could not be written"), std::string::npos)
        << alerts_->Texts.back();
    const std::vector<std::string>& log = State().Log.Lines();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [this](const std::string& line) {
        return line.rfind("Not written: " + Adjusted().string(), 0) == 0;
    }));
    EXPECT_EQ(ReadFileString(Adjusted() / "inside.txt"), "kept");
    EXPECT_EQ(ListItems(), MovedKeys(0, 34));
}

TEST_F(VantorelStatesWindowTest, AnOpenFF85StateStaysOpenBehindTheAddedOne) {
    Begin(true);
    ChooseRoom(2); // $FF85 and the default
    Drive(Main()).Find<QListWidget>("TestCodeList1")->setCurrentRow(0);
    const std::string open =
        Drive(Main()).Find<QListWidget>("TestCodeList1")->currentItem()->text().toStdString();
    ASSERT_EQ(open.substr(0, 4), "FF85");
    ASSERT_EQ(open.back(), '1');
    ASSERT_EQ(State().Document.Room().Room.StateDataOffset, VantorelRecordPc(2, 0));
    Button(kAdd)->click();
    EXPECT_TRUE(alerts_->Texts.empty()) << alerts_->Texts.front();
    ASSERT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 3);
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->currentRow(), 1);
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->currentItem()->text().toStdString(),
              open.substr(0, open.size() - 1) + "2");
    EXPECT_EQ(State().Document.Room().Room.StateDataOffset, VantorelRecordPc(2, 0) + 8);
    EXPECT_EQ(ListItems(), MovedKeys(2, 34));
}

TEST_F(VantorelStatesWindowTest, RemoveRoomStateTakesOutTheChosenState) {
    Begin(true);
    ChooseRoom(1);
    ASSERT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 3);
    // The default state chosen: nothing happens, nothing is said.
    Button(kRemove)->click();
    EXPECT_EQ(ReadFile(romPath_), before_);
    EXPECT_TRUE(alerts_->Texts.empty());

    Drive(Main()).Find<QListWidget>("TestCodeList1")->setCurrentRow(0);
    ASSERT_TRUE(Drive(Main()).Find<QListWidget>("TestCodeList1")->currentItem()->text().startsWith("FF77"));
    const int64_t b = VantorelRoomPc(1);
    ASSERT_EQ(State().Document.Room().Room.StateDataOffset, b + 55);
    const std::vector<uint8_t> expected =
        ModelResult([this](const RomProfile& profile, const RomReader& rom) {
            return RemoveVantorelRoomState(profile, rom, State().Tables.Rooms.Keys, 1, 0);
        });
    Button(kRemove)->click();
    EXPECT_TRUE(alerts_->Texts.empty()) << alerts_->Texts.front();
    EXPECT_EQ(ReadFile(romPath_), expected);
    EXPECT_EQ(ListItems(), MovedKeys(1, -34));
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentText().toStdString(), VantorelRoomKey(1));
    // The removed state was open: the default state is loaded.
    ASSERT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->count(), 2);
    EXPECT_TRUE(Drive(Main()).Find<QListWidget>("TestCodeList1")->item(0)->text().startsWith("FF94"));
    EXPECT_EQ(Drive(Main()).Find<QListWidget>("TestCodeList1")->currentRow(), 1);
    EXPECT_EQ(State().Document.Room().Room.StateDataOffset, b + 11 + 8 + 2);
    std::string lines;
    for (const std::string& key : MovedKeys(1, -34))
        lines += key + "\r\n";
    EXPECT_EQ(ReadFileString(Adjusted()), lines);
}

TEST_F(VantorelStatesWindowTest, RefusalsShowAMessageAndWriteNothing) {
    // An unknown code in a room after the open one: its code is the message.
    Begin(true, [](SampleRom& rom) { rom.PutWord(VantorelRoomPc(3) + 11, 0x1234); });
    Button(kAdd)->click();
    ASSERT_EQ(alerts_->Texts.size(), 1u);
    EXPECT_EQ(alerts_->Texts[0], "1234");
    EXPECT_EQ(ReadFile(romPath_), before_);
    EXPECT_FALSE(fs::exists(Adjusted()));

    // The last room of the list.
    ChooseRoom(kVantorelRoomCount - 1);
    before_ = ReadFile(romPath_);
    Button(kAdd)->click();
    ASSERT_EQ(alerts_->Texts.size(), 2u);
    EXPECT_EQ(ReadFile(romPath_), before_);
    EXPECT_EQ(ListItems().size(), static_cast<size_t>(kVantorelRoomCount));

    // Unsaved edits of the open room: saved first, or the move would strand them.
    ChooseRoom(0);
    EditOpenRoom(State());
    Button(kAdd)->click();
    ASSERT_EQ(alerts_->Texts.size(), 3u);
    EXPECT_EQ(ReadFile(romPath_), before_);
    EXPECT_FALSE(fs::exists(Adjusted()));
}

} // namespace
