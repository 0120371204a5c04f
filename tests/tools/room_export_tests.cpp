// The .room file: written from an open room, read back with its checks, and imported part by
// part; damaged files are refused with the room untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/read_file.h"
#include "support/temp_folder.h"
#include "tools/room_export.h"

namespace fs = std::filesystem;

namespace {

// Builds small rooms in memory, turns them into .room files and checks what comes back. Each test
// starts from MakeRoom, whose parameters set the size, the second layer and the list lengths, and
// takes a RoomFile from it with RoomFileOf. From there the data goes either through bytes, written
// or patched and then parsed against the limits, or straight into ImportRoomFile on a second room.
// Imports are steered by a RoomImportChoice, and refusals are checked against a copy of the room
// taken beforehand.
constexpr RoomFileLimits kLimits{8, 0x1D, 0x10};

// Fills every part with values that can be told apart after a round trip. A screen is 256 cells,
// so a 3 by 2 room has 1536. Its last layer 1 word is 1535 * 37 = 56795, still below 65536, so no
// two cells of a room this size share a word. A much larger room would wrap.
OpenRoom MakeRoom(int width, int height, bool layer2, int plms = 2, int enemies = 1) {
    OpenRoom open;
    open.HasRoom = true;
    RoomHeaderRecord& h = open.Room.RoomHeader;
    h = {0x12, 2,    0x20, 0x05,  static_cast<uint8_t>(width), static_cast<uint8_t>(height),
         0x70, 0xA0, 0x00, 0x9A00};
    const size_t cells = static_cast<size_t>(width * height * 256);
    LevelData& level = open.Room.Level;
    // Two bytes per cell of layer 1 alone: 512 for one screen. The count is 16 bits wide, so the
    // cast holds up to 127 screens.
    level.Layer1ByteCount = static_cast<uint16_t>(2 * cells);
    for (size_t i = 0; i < cells; ++i) {
        level.Layer1.push_back(LevelTile{static_cast<uint16_t>(i * 37)});
        level.BTS.push_back(static_cast<uint8_t>(i));
        if (layer2) level.Layer2.push_back(LevelTile{static_cast<uint16_t>(0x8000 | i)});
    }
    // A pointer of this kind makes the export take the room's own scroll values; small pointers
    // give a uniform fill instead, as the scroll pointer test shows.
    open.Room.StateData.ScrollPointer = 0x9100;
    for (int s = 0; s < width * height; ++s)
        open.Scrolls.ScrollValues.push_back(static_cast<uint8_t>(s % 3));
    open.Scrolls.ScrollPLMChanges.assign(static_cast<size_t>(width * height), 0);
    // The ids start at a nonzero value because an entry with id 0 ends the list on export.
    for (int i = 0; i < plms; ++i)
        open.PLMs.Entries.push_back({static_cast<uint16_t>(0xB703 + i), static_cast<uint8_t>(i), 3, 0x8000,
                                     0x1234, uint16_t{0xB703}});
    for (int i = 0; i < enemies; ++i)
        open.Enemies.Entries.push_back({0xCEBF, 0x80, static_cast<uint16_t>(0x40 + i), 0, 0x2000, 0, 1, 2});
    return open;
}

// Changes nothing but the header values: the parts are already ticked in a fresh choice, which is
// why tests that want one left out set its flag to false. The values come from the file, so level
// data and header agree unless a test alters them.
RoomImportChoice AllParts(const RoomFile& file) {
    RoomImportChoice choice;
    choice.HeaderValues = file.Header;
    return choice;
}

TEST(RoomFile, ExportThenImportLeavesTheRoomUnchanged) {
    for (const bool layer2 : {false, true}) {
        SCOPED_TRACE(layer2);
        OpenRoom open = MakeRoom(3, 2, layer2);
        // A full copy, taken before the import writes into the open room.
        const OpenRoom before = open;
        TempFolder folder;
        // The ROM's extension stays in the name: game.smc gives game.smc_Room_791F8.room, so ROMs
        // differing in extension alone get separate files.
        const fs::path path = RoomFilePath((folder / "game.smc").string(), "791F8");
        EXPECT_EQ(path.filename(), "game.smc_Room_791F8.room");
        ASSERT_TRUE(WriteRoomFile(path, RoomFileOf(open, 4, 255)).ok);
        const RoomFileRead read = ReadRoomFile(path, kLimits);
        ASSERT_TRUE(read.File) << read.Message;
        EXPECT_EQ(read.File->Tileset, 4);
        EXPECT_EQ(read.File->CreSet, 255);
        EXPECT_EQ(read.File->Layer2.empty(), !layer2);
        const RoomImportResult result = ImportRoomFile(open, *read.File, AllParts(*read.File));
        ASSERT_TRUE(result.Ok) << result.Message;
        EXPECT_FALSE(result.SizeChanged);
        EXPECT_EQ(open.Room.RoomHeader, before.Room.RoomHeader);
        EXPECT_EQ(open.Room.Level, before.Room.Level);
        EXPECT_EQ(open.Scrolls.ScrollValues, before.Scrolls.ScrollValues);
        EXPECT_EQ(open.PLMs.Entries, before.PLMs.Entries);
        EXPECT_EQ(open.Enemies.Entries, before.Enemies.Entries);
    }
}

// Starts from 65536 bytes of filler, far more than a one-screen room needs. A write that did not
// shorten the file would leave a tail of x behind the new bytes. The temporary stream closes at
// the end of its statement, before the room is written.
TEST(RoomFile, AnOlderLongerFileIsReplacedWhole) {
    TempFolder folder;
    const fs::path path = folder / "x.room";
    std::ofstream(path, std::ios::binary) << std::string(0x10000, 'x');
    const RoomFile file = RoomFileOf(MakeRoom(1, 1, false), 0, 0);
    ASSERT_TRUE(WriteRoomFile(path, file).ok);
    EXPECT_EQ(ReadFile(path), RoomFileBytes(file));
}

TEST(RoomFile, ScrollsFollowTheScrollPointer) {
    struct Case {
        uint16_t pointer;
        std::vector<uint8_t> scrolls;
    };
    // Pointer 0 fills the screens with 1 and pointer 1 with 2; 5, another value too low to point
    // at data, gives 0. At 0x9100 the two screens keep MakeRoom's own values, 0 and 1.
    const Case cases[] = {{0x0000, {1, 1}}, {0x0001, {2, 2}}, {0x0005, {0, 0}}, {0x9100, {0, 1}}};
    for (const Case& c : cases) {
        OpenRoom open = MakeRoom(2, 1, false);
        open.Room.StateData.ScrollPointer = c.pointer;
        EXPECT_EQ(RoomFileOf(open, 0, 0).Scrolls, c.scrolls) << c.pointer;
    }
}

TEST(RoomFile, TheWindowsSizesOfAOneScreenRoom) {
    const RoomFileSizes plain = RoomFileSizesOf(RoomFileOf(MakeRoom(1, 1, false, 1, 1), 0, 0));
    // 256 cells of two bytes plus 256 BTS bytes: 512 + 256 = 0x300. A second layer adds another
    // 512, giving the 0x500 below.
    EXPECT_EQ(plain.LevelData, 0x300);
    EXPECT_EQ(plain.Scrolls, 1);
    // One PLM takes 6 bytes and the end word 2. An empty list still counts its end word, hence the
    // 2 at the end of this test.
    EXPECT_EQ(plain.PLMs, 8);
    // One enemy is eight words, 16 bytes, and the list's ending adds 3: 19 = 0x13.
    EXPECT_EQ(plain.Enemies, 0x13);
    EXPECT_EQ(RoomFileSizesOf(RoomFileOf(MakeRoom(1, 1, true), 0, 0)).LevelData, 0x500);
    // A list holding only its end word exports as empty.
    OpenRoom ended = MakeRoom(1, 1, false, 1, 0);
    ended.PLMs.Entries[0].Id = 0x0000;
    const RoomFile file = RoomFileOf(ended, 0, 0);
    EXPECT_TRUE(file.PLMs.empty());
    EXPECT_EQ(RoomFileSizesOf(file).PLMs, 2);
}

TEST(RoomFile, AWiderRoomImportsIntoASmallerOne) {
    const RoomFile wide = RoomFileOf(MakeRoom(2, 1, false), 0, 0);
    // This room has a second layer and the file has none, so the import must keep the room's layer
    // and fit it to the new width.
    OpenRoom open = MakeRoom(1, 1, true, 0, 0);
    const std::vector<LevelTile> layer2 = open.Room.Level.Layer2;
    const RoomImportResult result = ImportRoomFile(open, wide, AllParts(wide));
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_TRUE(result.SizeChanged);
    EXPECT_EQ(open.Room.RoomHeader.Width, 2);
    EXPECT_EQ(open.Room.Level.Layer1, wide.Layer1);
    ASSERT_EQ(open.Room.Level.Layer2.size(), 512u) << "the room's own layer 2, fitted";
    // Fitting goes by index, not by row: the old 256 words stay at the front in their order, and
    // the cells from 256 on, such as 300, get the new-level tile.
    EXPECT_TRUE(std::equal(layer2.begin(), layer2.end(), open.Room.Level.Layer2.begin()));
    EXPECT_EQ(open.Room.Level.Layer2[300], kNewLevelTile);
    EXPECT_EQ(open.Scrolls.ScrollValues, wide.Scrolls);
    EXPECT_EQ(open.Room.RoomHeader.DoorListPointer, 0x9A00) << "kept";
}

// An empty list in the file does not clear the room's list: the three PLMs and two enemies survive
// although their parts stay ticked.
TEST(RoomFile, EmptyListsAndUntickedPartsKeepTheRooms) {
    RoomFile file = RoomFileOf(MakeRoom(1, 1, false, 0, 0), 0, 0);
    OpenRoom open = MakeRoom(1, 1, false, 3, 2);
    const OpenRoom before = open;
    RoomImportChoice choice = AllParts(file);
    choice.LevelData = false;
    ASSERT_TRUE(ImportRoomFile(open, file, choice).Ok);
    EXPECT_EQ(open.PLMs.Entries, before.PLMs.Entries);
    EXPECT_EQ(open.Enemies.Entries, before.Enemies.Entries);
    EXPECT_EQ(open.Room.Level, before.Room.Level);
}

// Each damaged file is refused by the reader.
TEST(RoomFile, DamagedFilesAreRefused) {
    const std::vector<uint8_t> good = RoomFileBytes(RoomFileOf(MakeRoom(1, 1, false), 0, 0));
    // The undamaged bytes must parse first; otherwise the refusals below would prove nothing about
    // the damage.
    ASSERT_TRUE(ParseRoomFile(good, kLimits).File);
    // Changes the RoomFile before it is turned into bytes, so the bad value arrives in a file the
    // writer itself produced. Cuts and raw byte patches work on a copy of the good bytes instead.
    const auto withFile = [](const std::function<void(RoomFile&)>& change) {
        RoomFile file = RoomFileOf(MakeRoom(1, 1, false), 0, 0);
        change(file);
        return RoomFileBytes(file);
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The limits are exclusive: area 8, tileset 0x1D and CRE set 0x10 each equal their limit and
    // are refused. Tileset 255 is refused too, while CRE set 255 is accepted.
    std::vector<Case> cases = {
        {"cut by one byte", {good.begin(), good.end() - 1}},
        {"cut in the level data", {good.begin(), good.begin() + 100}},
        {"one byte too many",
         [&] {
             auto b = good;
             b.push_back(0);
             return b;
         }()},
        {"41 PLMs", withFile([](RoomFile& f) { f.PLMs.resize(41); })},
        {"33 enemies", withFile([](RoomFile& f) { f.Enemies.resize(33); })},
        {"area 8", withFile([](RoomFile& f) { f.Header.Area = 8; })},
        {"tileset outside the list", withFile([](RoomFile& f) { f.Tileset = 0x1D; })},
        {"no tileset", withFile([](RoomFile& f) { f.Tileset = 255; })},
        {"CRE set outside the list", withFile([](RoomFile& f) { f.CreSet = 0x10; })},
        {"51 screens", withFile([](RoomFile& f) {
             // 17 * 3 = 51 screens. Layer 1 and the scrolls grow along with the header so that
             // neither disagrees with it.
             f.Header.Width = 17;
             f.Header.Height = 3;
             f.Layer1.resize(51 * 256);
             f.Scrolls.resize(51);
         })},
        {"scrolls not the screens", withFile([](RoomFile& f) { f.Scrolls.resize(2); })},
        {"layer 2 not layer 1's size", withFile([](RoomFile& f) { f.Layer2.resize(10); })},
        {"cell count 0",
         [&] {
             auto b = good;
             // Patched at fixed offsets in the finished bytes, so this case has to follow any
             // change to the file's layout.
             b[13] = 0xFF;
             b[14] = 0xFF;
             return b;
         }()},
    };
    for (const Case& c : cases) {
        const RoomFileRead read = ParseRoomFile(c.bytes, kLimits);
        EXPECT_FALSE(read.File) << c.what;
        EXPECT_FALSE(read.Message.empty()) << c.what;
    }
    // CRE 255 means none.
    EXPECT_TRUE(ParseRoomFile(withFile([](RoomFile& f) { f.CreSet = 255; }), kLimits).File);
}

// The level data must fit the header in force: the window's boxes with the header ticked, else
// the open room's. A refusal leaves the room as it was.
TEST(RoomFile, LevelDataMustFitTheHeaderInForce) {
    const RoomFile wide = RoomFileOf(MakeRoom(2, 1, false), 0, 0);
    OpenRoom open = MakeRoom(1, 1, false);
    const OpenRoom before = open;
    RoomImportChoice noHeader = AllParts(wide);
    // With the header unticked the open room's 1 by 1 header stays in force, and the file's two
    // screens of cells do not fit it.
    noHeader.Header = false;
    RoomImportChoice tall = AllParts(wide);
    // 1 by 3 asks for three screens where the file has two; 9 by 9 below asks for 81.
    tall.HeaderValues.Width = 1;
    tall.HeaderValues.Height = 3;
    RoomImportChoice huge = AllParts(wide);
    huge.HeaderValues.Width = 9;
    huge.HeaderValues.Height = 9;
    // The same open room goes through all three refusals, so a change left by one would also show
    // in the next.
    for (const RoomImportChoice& choice : {noHeader, tall, huge}) {
        const RoomImportResult result = ImportRoomFile(open, wide, choice);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Message.empty());
        EXPECT_EQ(open.Room.RoomHeader, before.Room.RoomHeader);
        EXPECT_EQ(open.Room.Level, before.Room.Level);
        EXPECT_EQ(open.PLMs.Entries, before.PLMs.Entries);
    }
}

} // namespace
