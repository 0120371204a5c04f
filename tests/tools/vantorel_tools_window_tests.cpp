// "Vantorel Tools" through the real main window: alert 28 on the standard sample with the file
// left as it was, Shift Level Data, Shift Scroll PLMs and the level_entries.txt shifts on the '?' sample.
#include <QComboBox>
#include <QPushButton>
#include <filesystem>

#include "core/control_habits.h"
#include "core/hex_address.h"
#include "mainwindow/AppState.h"
#include "mainwindow/Vorna.h"
#include "support/program_fixture.h"
#include "tools/vantorel_tools.h"
#include "vantorel_scroll_sample.h"

namespace fs = std::filesystem;

namespace {

constexpr int kVantorelOnly = 28;

std::string ReadText(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

class VantorelToolsWindowTest : public SampleProgramTest {
  protected:
    void Begin(bool vantorel, const std::function<void(SampleRom&)>& change = {}) {
        Prepare({.variantLayout = vantorel}, "Vantorel.sfc", change);
        Start();
        OpenThroughMenu(romPath_);
        ASSERT_TRUE(State().Room.HasRoom);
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
    const std::string entries = ReadText(State().Tables.Paths.LevelEntriesPath);
    for (int i : {0, 1, 2, 3})
        Tools()[static_cast<size_t>(i)]->click();
    EXPECT_EQ(alerts_->Count(kVantorelOnly), 4);
    EXPECT_EQ(ReadFile(romPath_), before);
    EXPECT_EQ(ReadText(State().Tables.Paths.LevelEntriesPath), entries);
}

TEST_F(VantorelToolsWindowTest, ShiftLevelDataMovesTheDataAndTheEntries) {
    Begin(true);
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const fs::path entries = State().Tables.Paths.LevelEntriesPath;
    const std::string entriesBefore = ReadText(entries);
    const uint32_t pointer = State().Room.Room.StateData.LevelDataPointer;
    const int64_t e = SnesLongToPc(pointer, false);
    Tools()[0]->click();
    const std::vector<uint8_t> after = ReadFile(romPath_);
    ASSERT_NE(after, before);
    EXPECT_EQ(std::count(after.begin() + e, after.begin() + e + 0x100, 0xFF), 0x100);
    EXPECT_EQ(after[e + 0x100], before[e]);
    EXPECT_EQ(State().Room.Room.StateData.LevelDataPointer, StepLevelPointerUp(pointer));
    EXPECT_EQ(ReadText(entries.string() + "_Backup"), entriesBefore);
    EXPECT_NE(ReadText(entries).find(HexPad(e + 0x100, 6) + "\r\n"), std::string::npos);
    EXPECT_TRUE(Main().isEnabled());

    // Down again: only the entries file changes.
    Tools()[3]->click();
    EXPECT_EQ(ReadFile(romPath_), after);
}

TEST_F(VantorelToolsWindowTest, ShiftScrollPLMsGathersTheDataAndReloadsTheLists) {
    Begin(true, [](SampleRom& rom) { PokeScrollPLMs(rom); });
    // The click that closed the file dialog is long gone (the tick is stopped in tests).
    State().Housekeeping.IgnoreNextClick = false;
    SetListIndex(*Main().MDBCombo, 1, [this] { Main().MDBCombo_Click(); });
    ASSERT_EQ(State().Room.PLMs.Entries.at(0).Parameter, kScrollDataAddress);
    ASSERT_TRUE(Tools()[1]->isEnabled());
    const std::vector<uint8_t> before = ReadFile(romPath_);
    const std::string entries = ReadText(State().Tables.Paths.LevelEntriesPath);
    Tools()[1]->click();
    EXPECT_EQ(ReadFile(romPath_), ExpectedAfterScrollShift(*rom_, before, 1));
    EXPECT_EQ(ReadText(State().Tables.Paths.LevelEntriesPath), entries);
    // The 3x2 room's default state is open: its list is read again.
    ASSERT_EQ(State().Room.PLMListOffset, DefaultStatePLMs(*rom_));
    ASSERT_FALSE(State().Room.PLMs.Entries.empty());
    EXPECT_EQ(State().Room.PLMs.Entries[0].Parameter, 0xD000);
    EXPECT_TRUE(Main().isEnabled());
}

} // namespace
