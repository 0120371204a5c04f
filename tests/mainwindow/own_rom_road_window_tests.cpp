// The road to one's own ROM as the README walks it, on the sample: a ROM without its tables is
// refused with the missing tables named; one room key in mdb.txt, "Search MDB Entries" from it,
// the list it writes copied over mdb.txt, and at the next start every room is listed.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/alerts.h"
#include "core/hex_address.h"
#include "document/AppState.h"
#include "document/page_sections.h"
#include "mainwindow/Vorna.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/sample_rom_rooms.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCorruptedRom = 7;
const char* const kTables[] = {"mdb.txt", "level_entries.txt", "tileset_entries.txt", "special_gfx.txt",
                               "palette_entries.txt"};

class OwnRomRoadTest : public SampleProgramTest {
  protected:
    // The room keys the sample's mdb.txt lists.
    std::set<std::string> SampleKeys() const {
        std::set<std::string> keys;
        const std::string* mdb = rom_->Files().Find("Data/mdb.txt");
        EXPECT_NE(mdb, nullptr);
        std::istringstream lines(mdb ? *mdb : std::string());
        for (std::string line; std::getline(lines, line);)
            if (line.size() >= 5) keys.insert(line.substr(0, 5));
        return keys;
    }
    std::set<std::string> ListedKeys() {
        const std::vector<std::string>& keys = State().Tables.Rooms.Keys;
        return {keys.begin(), keys.end()};
    }
    // "Search MDB Entries" from the open room, clicked on the "ROM Stuff" page.
    void SearchFromTheOpenRoom() {
        QTest::mouseClick(Drive(Main()).Find<QRadioButton>("PageOption", kRomStuffPage), Qt::LeftButton);
        // On its box: the caption is shorter than the control.
        QTest::mouseClick(Drive(Main()).Find<QCheckBox>("FindMDBOption", 1), Qt::LeftButton, {},
                          QPoint(6, Drive(Main()).Find<QCheckBox>("FindMDBOption", 1)->height() / 2));
        ASSERT_TRUE(Drive(Main()).Find<QCheckBox>("FindMDBOption", 1)->isChecked());
        alerts_->Asked.clear();
        alerts_->Texts.clear();
        alerts_->Contents.clear();
        QTest::mouseClick(Drive(Main()).Find<QPushButton>("MakeMDB"), Qt::LeftButton);
    }
    fs::path ListFile() const { return romPath_.parent_path() / "Sample_MDB.txt"; }
    // The search's message and its log line name the list's file; the message names the two
    // tables it may replace by their full paths.
    void ExpectTheListFileNamed() {
        ASSERT_EQ(alerts_->Texts.size(), 1u);
        EXPECT_NE(alerts_->Texts[0].find(ListFile().string()), std::string::npos) << alerts_->Texts[0];
        const std::string& keep = alerts_->Contents.back().Line2;
        for (const char* table : {"Data/mdb.txt", "Custom/Sample/Data/mdb.txt"})
            EXPECT_NE(keep.find(fs::absolute(folder_->FilePath(table)).generic_string()), std::string::npos)
                << keep;
        const std::vector<std::string>& log = State().Log.Lines();
        EXPECT_TRUE(std::ranges::any_of(log, [this](const std::string& line) {
            return line.find(ListFile().string()) != std::string::npos;
        }));
        EXPECT_TRUE(fs::exists(ListFile()));
    }
};

// Every sample room leads back to the first: the search from it finds the whole mdb.txt.
TEST_F(OwnRomRoadTest, SearchFromTheFirstRoomListsEveryRoomOfMdbTxt) {
    Prepare({}, "Sample.sfc");
    Start();
    OpenThroughMenu(romPath_);
    ASSERT_EQ(State().Document.Room().Room.Choice.Room, kSampleRoom1x1Pc);
    SearchFromTheOpenRoom();
    const std::set<std::string> listed = ListedKeys();
    for (const std::string& key : SampleKeys())
        EXPECT_TRUE(listed.count(key)) << key << " was not found";
    ExpectTheListFileNamed();
}

TEST_F(OwnRomRoadTest, FromOneKeyToEveryRoom) {
    Prepare({}, "Sample.sfc");
    for (const char* table : kTables)
        fs::remove(folder_->FilePath(std::string("Data/") + table));
    Start();

    // Without tables no room opens: the alert names what is missing and where it is looked for.
    OpenThroughMenu(romPath_);
    EXPECT_FALSE(State().Rom.IsOpen());
    ASSERT_EQ(alerts_->Count(kCorruptedRom), 1);
    const std::string& alert = alerts_->Texts.back();
    for (const char* table : kTables)
        EXPECT_NE(alert.find(table), std::string::npos) << alert;
    EXPECT_NE(alert.find("Files/Data/"), std::string::npos) << alert;
    EXPECT_NE(alert.find("Files/Custom/Sample/Data/"), std::string::npos) << alert;

    // One key in the ROM's own mdb.txt.
    const fs::path own = folder_->FilePath("Custom/Sample/Data/mdb.txt");
    fs::create_directories(own.parent_path());
    std::ofstream(own) << HexPad(kSampleRoom1x1Pc, 5) << "\r\n";
    OpenThroughMenu(romPath_);
    ASSERT_TRUE(State().Document.Room().HasRoom);
    ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->count(), 1);

    SearchFromTheOpenRoom();
    ExpectTheListFileNamed();
    fs::copy_file(ListFile(), own, fs::copy_options::overwrite_existing);

    // The next start lists every room of the sample.
    MakeProgram();
    Start();
    OpenThroughMenu(romPath_);
    ASSERT_TRUE(State().Document.Room().HasRoom);
    const std::set<std::string> listed = ListedKeys();
    for (const std::string& key : SampleKeys())
        EXPECT_TRUE(listed.count(key)) << key << " is not listed";
}

} // namespace
