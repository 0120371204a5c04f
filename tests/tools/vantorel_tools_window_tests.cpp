// "Vantorel Tools" through the real main window: alert 28 on the standard sample with the file
// left as it was, Shift Level Data, Shift Scroll PLMs and the level_entries.txt shifts on the
// Vantorel sample, each checked against the whole file.
#include <QComboBox>
#include <QPushButton>
#include <filesystem>
#include <functional>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "mainwindow/Vorna.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/sample_rom_vantorel.h"
#include "tools/vantorel_tools.h"
#include "vantorel_expected.h"
#include "widgets/control_habits.h"

namespace fs = std::filesystem;

namespace {

constexpr int kVantorelOnly = 28;

class VantorelToolsWindowTest : public SampleProgramTest {
  protected:
    void Begin(bool vantorel, const std::function<void(SampleRom&)>& change = {}) {
        OpenSample({.romFileName = kVantorelSampleRomName, .change = [vantorel, &change](SampleRom& rom) {
                        static const SampleRom base = BuildVantorelSampleRom();
                        if (vantorel) rom = base;
                        if (change) change(rom);
                    }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
    }
    // VantorelTool(0-3) by their Index.
    std::vector<QPushButton*> Tools() {
        std::vector<QPushButton*> tools(4, nullptr);
        for (QPushButton* button : Main().findChildren<QPushButton*>("VantorelTool"))
            tools.at(static_cast<size_t>(ControlIndex(*button))) = button;
        return tools;
    }
};

TEST_F(VantorelToolsWindowTest, OtherRomsGetAlert28AndStayAsTheyWere) {
    Begin(false);
    ASSERT_NE(Tools()[3], nullptr);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::string entries = ReadFileString(State().Tables.Paths.LevelEntriesPath);
    for (int i : {0, 1, 2, 3})
        Tools()[static_cast<size_t>(i)]->click();
    EXPECT_EQ(alerts_->Count(kVantorelOnly), 4);
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_EQ(ReadFileString(State().Tables.Paths.LevelEntriesPath), entries);
}

// Each line cut to 6 characters, a value of E or more moved by delta.
std::string ShiftedEntries(const std::string& text, int64_t e, int64_t delta) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        std::string head = text.substr(at, std::min<size_t>(6, end - at));
        head.resize(6, ' ');
        const int64_t value = HexValue(head);
        if (value >= e) head = HexPad(value + delta, 6);
        out += head + "\r\n";
        at = end + 2;
    }
    return out;
}

TEST_F(VantorelToolsWindowTest, ShiftLevelDataMovesTheDataAndTheEntries) {
    Begin(true);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const fs::path entries = State().Tables.Paths.LevelEntriesPath;
    ASSERT_NE(entries.generic_string().find("Custom/Vantorel/Data/level_entries.txt"), std::string::npos);
    const std::string entriesBefore = ReadFileString(entries);
    ASSERT_EQ(entriesBefore.rfind("' Vantorel", 0), 0u);
    // The first room's state is open: its level data lie at E.
    ASSERT_EQ(State().Document.Room().Room.StateData.LevelDataPointer, 0xDEFD00u);
    Tools()[0]->click();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    EXPECT_EQ(after, ExpectedAfterLevelShift(before, 1, kVantorelLevelE, VantorelRecordPcs()));
    EXPECT_EQ(State().Document.Room().Room.StateData.LevelDataPointer, 0xDEFE00u);
    EXPECT_EQ(ReadFileString(entries.string() + "_Backup"), entriesBefore);
    const std::string up = ShiftedEntries(entriesBefore, kVantorelLevelE, 0x100);
    EXPECT_EQ(ReadFileString(entries), up);
    EXPECT_EQ(up.rfind("' Vant\r\n", 0), 0u);
    for (const char* line : {"\n2F7A00\r\n", "\n2F7E00\r\n", "\n2F8080\r\n"})
        EXPECT_NE(up.find(line), std::string::npos) << line << up;
    EXPECT_TRUE(Main().isEnabled());

    // Down again: only the entries file changes.
    Tools()[3]->click();
    EXPECT_EQ(ReadFile(romPath_), after);
    EXPECT_EQ(ReadFileString(entries), ShiftedEntries(up, kVantorelLevelE + 0x100, -0x100));
    EXPECT_EQ(ReadFileString(entries.string() + "_Backup"), up);
}

// Something that is not level data behind E (here a list placed in the free bytes between two
// level blocks) would move while its pointers stay: refused, nothing written.
TEST_F(VantorelToolsWindowTest, ShiftLevelDataRefusesWhenOtherDataLiesBehind) {
    const int64_t stray = kVantorelLevelFF80 - 0x20;
    Begin(true, [](SampleRom& rom) {
        rom.PutBytes(stray, std::vector<uint8_t>{0x12, 0x00, 0xFF, 0xFF});
    });
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const fs::path entries = State().Tables.Paths.LevelEntriesPath;
    const std::string entriesBefore = ReadFileString(entries);
    Tools()[0]->click();
    ASSERT_FALSE(alerts_->Texts.empty());
    EXPECT_NE(alerts_->Texts.back().find("Level data not shifted"), std::string::npos)
        << alerts_->Texts.back();
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_EQ(ReadFileString(entries), entriesBefore);
    EXPECT_FALSE(fs::exists(entries.string() + "_Backup"));
    EXPECT_EQ(State().Document.Room().Room.StateData.LevelDataPointer, 0xDEFD00u);
    EXPECT_TRUE(Main().isEnabled());
}

TEST_F(VantorelToolsWindowTest, ShiftScrollPLMsGathersTheDataAndReloadsTheLists) {
    Begin(true);
    // The first room's default state is open, its PLM list in bank $B8.
    const int64_t listA = VantorelPLMList(ReadFile(romPath_), 1, VantorelDefaultRecordPc(0));
    ASSERT_EQ(State().Document.Room().PLMListOffset, listA);
    ASSERT_EQ(State().Document.Room().PLMs.Entries.at(0).Parameter, kVantorelScrollA);
    ASSERT_TRUE(Tools()[1]->isEnabled());
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::string entries = ReadFileString(State().Tables.Paths.LevelEntriesPath);
    Tools()[1]->click();
    EXPECT_EQ(ReadFile(romPath_), ExpectedAfterScrollShift(before, 1));
    EXPECT_EQ(ReadFileString(State().Tables.Paths.LevelEntriesPath), entries);
    // Its list is read again.
    ASSERT_EQ(State().Document.Room().PLMListOffset, listA);
    ASSERT_EQ(State().Document.Room().PLMs.Entries.size(), 2u);
    EXPECT_EQ(State().Document.Room().PLMs.Entries[0].Parameter, 0xD000);
    EXPECT_TRUE(Main().isEnabled());
}

} // namespace
