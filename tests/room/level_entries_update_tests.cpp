/*
 * Checks that the text list of level-data addresses follows a block that moves in the ROM, and
 * that the addresses in use can be gathered from the room states. FixLevelEntries gets the list's
 * path, the addresses still pointed to, and the block's old and new address; the tests compare the
 * file byte for byte afterwards. ReadLevelDataPointers walks the states of the given rooms in a
 * sample ROM and returns offsets together with log lines for what it could not follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "core/hex_address.h"
#include "room/level_entries_update.h"
#include "room/room_header.h"
#include "room/state_code_table.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

// Goes through raw bytes, so CR LF and bare LF stay distinct in the comparisons.
std::string TextOf(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return std::string(bytes.begin(), bytes.end());
}

class LevelEntriesTest : public testing::Test {
  protected:
    // The temporary stream is closed at the end of the statement, so the full text is on disk
    // before the list is read. Binary mode keeps the line ends as given.
    void Write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }

    TempFolder folder_;
    // Must stay below folder_, which its initialiser uses. The file itself does not exist until
    // Write is called.
    std::filesystem::path path_ = folder_ / "level_entries.txt";
};

TEST_F(LevelEntriesTest, AMovedBlockTakesTheOldLineInAddressOrder) {
    Write("'comment\r\n200000\r\n200100\r\n200200\r\n");
    // These are the addresses in use after the move. 200100 is not among them, so its line goes;
    // 200200 is missing too but stays, because only the old address of the moved block is
    // considered for removal.
    const std::vector<std::string> pointers = {"200000", "2C0000"};
    const LevelEntriesUpdateResult result = FixLevelEntries(path_, pointers, 0x200100, 0x2C0000);
    EXPECT_EQ(result.Status, LevelEntriesUpdate::Written);
    EXPECT_TRUE(result.RemovedOld);
    EXPECT_TRUE(result.AddedNew);
    EXPECT_EQ(TextOf(path_), "'comment\r\n200000\r\n200200\r\n2C0000\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "level_entries.txt.new"));
}

TEST_F(LevelEntriesTest, ASharedOldBlockKeepsItsLine) {
    Write("200000\r\n200100\r\n200200\r\n");
    // Another room still points to 200100, so the new address is added without taking the old one
    // away.
    const std::vector<std::string> pointers = {"200100", "2C0000"};
    const LevelEntriesUpdateResult result = FixLevelEntries(path_, pointers, 0x200100, 0x2C0000);
    EXPECT_FALSE(result.RemovedOld);
    EXPECT_EQ(TextOf(path_), "200000\r\n200100\r\n200200\r\n2C0000\r\n");
}

TEST_F(LevelEntriesTest, AnUnmovedBlockLeavesTheListUntouched) {
    const std::string text = "200000\n200100\n"; // bare LF lines stay as they are
    Write(text);
    const std::vector<std::string> pointers = {"200000"};
    // Old and new address are equal, so nothing is rewritten, not even to drop 200100, which no
    // pointer names.
    EXPECT_EQ(FixLevelEntries(path_, pointers, 0x200000, 0x200000).Status, LevelEntriesUpdate::Unchanged);
    EXPECT_EQ(TextOf(path_), text);
}

TEST_F(LevelEntriesTest, AMissingOrEmptyListIsLeftAlone) {
    const std::vector<std::string> pointers = {"2C0000"};
    // The missing file has to be tried first, because Write creates it. No list may be started in
    // either case: an empty file counts as missing and stays empty.
    const LevelEntriesUpdateResult missing = FixLevelEntries(path_, pointers, 0x200000, 0x2C0000);
    EXPECT_EQ(missing.Status, LevelEntriesUpdate::Missing);
    EXPECT_FALSE(missing.Message.empty());
    EXPECT_FALSE(std::filesystem::exists(path_));
    Write("");
    EXPECT_EQ(FixLevelEntries(path_, pointers, 0x200000, 0x2C0000).Status, LevelEntriesUpdate::Missing);
    EXPECT_EQ(TextOf(path_), "");
}

// Every state of every listed room counts, in both header layouts.
TEST(ReadLevelDataPointers, ListsTheLevelDataOfEveryState) {
    for (const uint8_t flags : {uint8_t{0}, kCompactHeaderFlag}) {
        SampleRom rom(SampleRomOptions{.flagByte = flags});
        AddSampleRooms(rom);
        const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
        const StateCodeTable table = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
        const std::vector<int64_t> rooms = {kSampleRoom1x1Pc, kSampleRoom3x2Pc};
        const LevelDataPointerScan scan =
            ReadLevelDataPointers(reader, rooms, table, flags == kCompactHeaderFlag, false);
        // One offset comes from the 1x1 room and two from the 3x2 room, whichever header layout is
        // used.
        EXPECT_EQ(scan.Offsets.size(), 3u);
        EXPECT_TRUE(scan.LogLines.empty());
        EXPECT_TRUE(std::is_sorted(scan.Offsets.begin(), scan.Offsets.end()));
    }
}

// A code the table lacks ends that room's walk; the states before it count.
TEST(ReadLevelDataPointers, AnUnknownStateCodeEndsThatRoomsWalk) {
    SampleRom rom;
    AddSampleRooms(rom);
    const int64_t firstEntry = StateListStart(kSampleRoom3x2Pc, false);
    // The word has to be replaced before the reader is made from the ROM's bytes. It belongs to
    // the first entry of the state list, so no state comes before it and this room adds no offset.
    rom.PutWord(firstEntry, 0x1234); // the event entry's code, unknown
    const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
    const StateCodeTable table = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
    // The damaged room comes first, so the 1x1 room's offset shows that the scan goes on to the
    // next room.
    const std::vector<int64_t> rooms = {kSampleRoom3x2Pc, kSampleRoom1x1Pc};
    const LevelDataPointerScan scan = ReadLevelDataPointers(reader, rooms, table, false, false);
    EXPECT_EQ(scan.Offsets.size(), 1u) << "the 1x1 room's state";
    ASSERT_EQ(scan.LogLines.size(), 1u);
    EXPECT_NE(scan.LogLines[0].find("078040"), std::string::npos) << scan.LogLines[0];
}

} // namespace
