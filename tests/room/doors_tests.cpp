/*
 * Checks reading a room's door list from a ROM image, saving edited doors into the ROM file, and
 * building a new door from a tile at a screen edge. Reading follows the pointer in the room header
 * to a list of words, and each word to a twelve-byte door entry. The loaded list remembers its
 * room and the offset of each entry, and saving depends on both, so a list has to be loaded before
 * it can be saved. The reading tests work on images in memory; the saving tests write an image to
 * a temporary folder and compare whole files.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <fstream>
#include <iterator>

#include "room/doors.h"
#include "support/read_file.h"
#include "support/sample_rom_areamap.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_mode7.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/temp_folder.h"

namespace {

RomReader ReaderOf(const SampleRom& rom) {
    return RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
}

// The path is only a name here: the tests that use this profile hand the image bytes to the reader
// and write no file.
RomProfile ProfileOf(const SampleRom& rom) {
    return ProfileOfWrittenRom(rom, "sample.sfc");
}

// A free place in bank $8F for hand-made door lists, and a room header pointing at it.
constexpr int64_t kTestListPc = 0x07B000;
// The longest list below has 129 words, or 258 bytes, so a list at kTestListPc ends well before
// this header 1024 bytes further on.
constexpr int64_t kTestRoomPc = 0x07B400;

// Puts a room header (usual layout) whose door list is at listPc.
void PutTestRoom(SampleRom& rom, int64_t roomPc, int64_t listPc) {
    // Nine bytes, so that the door list pointer written next falls at offset 9 of the header.
    const uint8_t header[] = {0x02, 0, 0, 0, 1, 1, 0x70, 0xA0, 0};
    rom.PutBytes(roomPc, header);
    // Only the 16-bit address is stored and the bank is taken to be $8F, so listPc has to lie in
    // that bank.
    rom.PutWord(roomPc + 9, static_cast<uint16_t>(rom.PcToSnes(listPc).Address()));
}

TEST(DoorEntryLayout, FieldsAreLittleEndianAtTheirOffsets) {
    // Fields of two bytes have the low byte first: 40 80 gives $8040, C0 01 gives $01C0 and 34 E3
    // gives $E334.
    const std::array<uint8_t, kDoorEntrySize> bytes = {0x40, 0x80, 0x41, 0x05, 0x2E, 0x16,
                                                       0x02, 0x01, 0xC0, 0x01, 0x34, 0xE3};
    const DoorEntry door = DoorEntryFromBytes(bytes);
    EXPECT_EQ(door.RoomId, 0x8040);
    EXPECT_EQ(door.BitFlag, 0x41);
    EXPECT_EQ(door.Direction, 0x05);
    EXPECT_EQ(door.CapX, 0x2E);
    EXPECT_EQ(door.CapY, 0x16);
    EXPECT_EQ(door.ScreenX, 0x02);
    EXPECT_EQ(door.ScreenY, 0x01);
    EXPECT_EQ(door.DistanceToSpawn, 0x01C0);
    EXPECT_EQ(door.AsmPointer, 0xE334);
    // Turning the entry back into bytes must lose nothing, or saving a door nobody edited would
    // change the file.
    EXPECT_EQ(DoorEntryBytes(door), bytes);
}

struct LayoutCase {
    const char* name;
    SampleRomOptions options;
};

class SampleDoorsInEveryLayout : public testing::TestWithParam<LayoutCase> {};

// The default image links its rooms into one graph, with one door into a room mdb.txt lacks.
TEST_P(SampleDoorsInEveryLayout, ReadAsPlaced) {
    const SampleRom rom = BuildDefaultSampleRom(GetParam().options);
    ASSERT_TRUE(rom.Errors().empty());
    const RomReader reader = ReaderOf(rom);
    const RomProfile profile = ProfileOf(rom);

    struct Expected {
        int64_t room;
        std::vector<uint16_t> destinations;
    };
    // The destinations stand in list order, because they are compared by index. The first room has
    // two doors into the same room, so duplicates must be kept.
    const Expected rooms[] = {
        {kSampleRoom1x1Pc,
         {SampleRoomId(kSampleRoom3x2Pc), SampleRoomId(kSampleRoom3x2Pc), SampleRoomId(kSampleMode7RoomPc),
          SampleRoomId(kSampleMapOverlapRoomPc), SampleRoomId(kSampleLayer2RoomPc)}},
        {kSampleRoom3x2Pc, {SampleRoomId(kSampleRoom1x1Pc), kSampleUnlistedRoomId}},
        {kSampleUnlistedRoomPc, {SampleRoomId(kSampleRoom3x2Pc), SampleRoomId(kSampleRoom1x1Pc)}},
        {kSampleMode7RoomPc, {SampleRoomId(kSampleRoom1x1Pc)}},
        {kSampleMapOverlapRoomPc, {SampleRoomId(kSampleRoom1x1Pc)}},
        {kSampleTightRoomPc, {SampleRoomId(kSampleLayer2RoomPc)}},
        {kSampleLayer2RoomPc,
         {SampleRoomId(kSampleRoom1x1Pc), SampleRoomId(kSampleBigRoomPc), SampleRoomId(kSampleTightRoomPc)}},
        {kSampleBigRoomPc,
         {SampleRoomId(kSampleLayer2RoomPc), SampleRoomId(kSampleUnknownCodeRoomPc),
          SampleRoomId(kSampleTightRoomPc)}},
        {kSampleUnknownCodeRoomPc, {SampleRoomId(kSampleLayer2RoomPc), SampleRoomId(kSampleBigRoomPc)}},
    };
    for (const Expected& expected : rooms) {
        SCOPED_TRACE(expected.room);
        const DoorListRead read = ReadRoomDoors(reader, profile, expected.room);
        ASSERT_TRUE(read.Ok()) << read.Message;
        ASSERT_EQ(read.Doors.DoorCount(), expected.destinations.size());
        EXPECT_EQ(read.Doors.RoomPc, expected.room);
        for (size_t n = 0; n < expected.destinations.size(); ++n) {
            EXPECT_EQ(read.Doors.RoomDoors[n].RoomId, expected.destinations[n]);
            const int64_t at = read.Doors.DoorOffsets[n];
            EXPECT_GE(at, kSampleDoorEntryArea.start);
            EXPECT_LT(at, kSampleDoorEntryArea.end);
            // Comparing with the image at the reported offset proves that DoorOffsets points to
            // the entry itself and not to its word in the pointer list.
            const auto raw = DoorEntryBytes(read.Doors.RoomDoors[n]);
            EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.end()), rom.Bytes(at, kDoorEntrySize));
        }
    }
    const std::string* mdb = rom.Files().Find("Data/mdb.txt");
    ASSERT_NE(mdb, nullptr);
    EXPECT_EQ(mdb->find("79A00"), std::string::npos) << "the unlisted room must stay out of mdb.txt";
    EXPECT_EQ(mdb->find("79B00"), std::string::npos) << "the room that cannot load stays out of mdb.txt";

    // Every room reaches every other one when doors are walked both ways: one graph.
    std::map<uint16_t, std::set<uint16_t>> links;
    // Rooms are keyed by their 16-bit ID, since that is what a door entry holds for its
    // destination.
    for (const Expected& expected : rooms)
        for (const uint16_t to : expected.destinations) {
            links[SampleRoomId(expected.room)].insert(to);
            links[to].insert(SampleRoomId(expected.room));
        }
    std::set<uint16_t> reached = {SampleRoomId(kSampleRoom1x1Pc)};
    std::vector<uint16_t> next(reached.begin(), reached.end());
    // insert reports true only for a room not seen before, so each room enters next once and the
    // loop ends although the links form cycles.
    while (!next.empty()) {
        const uint16_t room = next.back();
        next.pop_back();
        for (const uint16_t to : links[room])
            if (reached.insert(to).second) next.push_back(to);
    }
    // Fewer than nine rooms would mean that one is cut off; more would mean that a door leads to a
    // room missing from the table above.
    EXPECT_EQ(reached.size(), std::size(rooms));
}

// One table of expected doors serves all four images, so nothing in it may depend on the build
// options.
INSTANTIATE_TEST_SUITE_P(Layouts, SampleDoorsInEveryLayout,
                         testing::Values(LayoutCase{"Usual", {}},
                                         LayoutCase{"VariantLayout", {.variantLayout = true}},
                                         LayoutCase{"CompactHeaders", {.flagByte = 0x40}},
                                         LayoutCase{"CopierHeader", {.copierHeader = true}}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// Where the pointer list ends: the first word below $8000, or 128 words, or the image's end.
struct ListCase {
    const char* name;
    std::vector<uint16_t> words;
    size_t expectedDoors;
};

class DoorListEnd : public testing::TestWithParam<ListCase> {};

TEST_P(DoorListEnd, StopsAtTheFirstWordBelow8000OrAfter128) {
    SampleRom rom;
    for (size_t n = 0; n < GetParam().words.size(); ++n)
        rom.PutWord(kTestListPc + 2 * static_cast<int64_t>(n), GetParam().words[n]);
    PutTestRoom(rom, kTestRoomPc, kTestListPc);

    const DoorListRead read = ReadRoomDoors(ReaderOf(rom), ProfileOf(rom), kTestRoomPc);
    ASSERT_TRUE(read.Ok()) << read.Message;
    EXPECT_EQ(read.Doors.DoorCount(), GetParam().expectedDoors);
    // The door editor always has an entry to show: an empty list holds one zero entry.
    EXPECT_EQ(read.Doors.RoomDoors.size(), std::max<size_t>(1, GetParam().expectedDoors));
    // For an empty list DoorCount is 0 while RoomDoors has size 1, so code that walks the real
    // doors has to go by DoorCount.
    if (GetParam().expectedDoors == 0) {
        EXPECT_EQ(read.Doors.RoomDoors[0], DoorEntry{});
    }
    // The words are addresses in bank $83, whose data starts at offset $018000 of the image: the
    // word $810C gives $01810C.
    for (size_t n = 0; n < read.Doors.DoorCount(); ++n)
        EXPECT_EQ(read.Doors.DoorOffsets[n], 0x018000 + (GetParam().words[n] & 0x7FFF)) << n;
}

// The words lie twelve bytes apart, the size of one entry, from $8000 on; 128 of them end at
// $85F4.
std::vector<uint16_t> ValidWords(size_t count) {
    std::vector<uint16_t> words;
    for (size_t n = 0; n < count; ++n)
        words.push_back(static_cast<uint16_t>(0x8000 + 12 * n));
    return words;
}

// A low word ends the list even if good ones follow, like $8118 after $7FFF, while $8000 itself
// still counts as a door. In the last case the 129th word is $8600, a good pointer, so nothing but
// the limit of 128 can stop the reading there.
INSTANTIATE_TEST_SUITE_P(Lists, DoorListEnd,
                         testing::Values(ListCase{"FirstWordBelow8000", {0x7FFF, 0x8100}, 0},
                                         ListCase{
                                             "WordBelow8000AfterTwo", {0x8100, 0x810C, 0x7FFF, 0x8118}, 2},
                                         ListCase{"ZeroWordEnds", {0x8100, 0x0000, 0x8118}, 1},
                                         ListCase{"Exactly8000Counts", {0x8000, 0x0000}, 1},
                                         ListCase{"All128Taken", ValidWords(128), 128},
                                         ListCase{"The129thIsNeverRead", ValidWords(129), 128}),
                         [](const testing::TestParamInfo<ListCase>& info) { return info.param.name; });

TEST(DoorList, WordsPastTheEndOfTheImageReadAsZero) {
    // A 512 KiB image ends with bank $8F: a list in its last 4 bytes has two words, then none.
    SampleRom rom(SampleRomOptions{.size = 0x080000});
    // The two words fill $07FFFC to $07FFFF. The third would start at $080000, the first offset
    // past the image; read as 0 it ends the list like any other word below $8000.
    const int64_t listPc = 0x07FFFC;
    rom.PutWord(listPc, 0x8100);
    rom.PutWord(listPc + 2, 0x810C);
    PutTestRoom(rom, kTestRoomPc, listPc);

    const DoorListRead read = ReadRoomDoors(ReaderOf(rom), ProfileOf(rom), kTestRoomPc);
    ASSERT_TRUE(read.Ok()) << read.Message;
    EXPECT_EQ(read.Doors.DoorCount(), 2u);
    EXPECT_EQ(ReadDoorPointerWords(ReaderOf(rom), 0x07FFFE), (std::vector<uint16_t>{0x810C}));
}

TEST(DoorList, AListPointerBelow8000MeansNoDoors) {
    SampleRom rom;
    PutTestRoom(rom, kTestRoomPc, kTestListPc);
    rom.PutWord(kTestRoomPc + 9, 0x0000); // would read the room headers at $8F:8000
    const DoorListRead read = ReadRoomDoors(ReaderOf(rom), ProfileOf(rom), kTestRoomPc);
    EXPECT_TRUE(read.Ok());
    EXPECT_EQ(read.Doors.DoorCount(), 0u);
    // The room is recorded even without doors, so a later save can tell that the list belongs to
    // it and report that there is nothing to write.
    EXPECT_EQ(read.Doors.RoomPc, kTestRoomPc);
}

TEST(DoorList, AHeaderOutsideTheImageLeavesTheOpenRoomsDoorsAlone) {
    const SampleRom rom = BuildDefaultSampleRom();
    const RomReader reader = ReaderOf(rom);
    RoomDoorList open;
    ASSERT_TRUE(LoadRoomDoors(reader, ProfileOf(rom), kSampleRoom3x2Pc, open).Ok());
    const RoomDoorList before = open;
    // Four bytes remain from here to the end of the image, too few for a header with its door list
    // pointer at offset 9. The load must not touch open before it has read the new list
    // successfully.
    const DoorListRead read = LoadRoomDoors(reader, ProfileOf(rom), rom.Size() - 4, open);
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(open.RoomPc, before.RoomPc);
    EXPECT_EQ(open.DoorOffsets, before.DoorOffsets);
}

// Saving writes into the file: a written sample image in a temporary folder.
class DoorSaveTest : public testing::Test {
  protected:
    void SetUp() override {
        rom_ = BuildDefaultSampleRom();
        ASSERT_TRUE(rom_.Errors().empty());
        Write();
    }
    // A test that changes rom_ after SetUp has to call this again, because until then the file
    // still holds the earlier image.
    void Write() {
        path_ = folder_ / "sample.sfc";
        ASSERT_TRUE(rom_.WriteFile(path_));
        profile_ = ProfileOfWrittenRom(rom_, path_);
    }
    // Reads the file anew on each call, so a Load after a save shows what is on disk and not what
    // the test holds in memory.
    RoomDoorList Load(int64_t room) {
        RoomDoorList doors;
        const std::vector<uint8_t> file = ReadFile(path_);
        const RomReader reader = RomReader::FromFileBytes(file, profile_.RomBase);
        EXPECT_TRUE(LoadRoomDoors(reader, profile_, room, doors).Ok());
        return doors;
    }
    // The file less the bytes [start, end).
    std::vector<uint8_t> FileWithout(int64_t start, int64_t end) {
        std::vector<uint8_t> file = ReadFile(path_);
        file.erase(file.begin() + start, file.begin() + end);
        return file;
    }

    TempFolder folder_;
    SampleRom rom_;
    std::filesystem::path path_;
    RomProfile profile_;
};

TEST_F(DoorSaveTest, UnchangedDoorsLeaveTheFileByteIdentical) {
    const std::vector<uint8_t> before = ReadFile(path_);
    RoomDoorList doors = Load(kSampleRoom3x2Pc);
    // Doors without edits are still written and counted, so the status is Saved with two doors; it
    // is the content of the file that stays the same.
    const DoorSaveResult saved = SaveRoomDoors(profile_, kSampleRoom3x2Pc, doors);
    EXPECT_EQ(saved.Status, DoorSaveStatus::Saved) << saved.Message;
    EXPECT_EQ(saved.DoorsWritten, 2);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(DoorSaveTest, AnEditedDoorChangesOnlyItsTwelveBytes) {
    const std::vector<uint8_t> before = ReadFile(path_);
    RoomDoorList doors = Load(kSampleRoom3x2Pc);
    doors.RoomDoors[1].RoomId = 0x8000;
    doors.RoomDoors[1].DistanceToSpawn = 0x1234;
    ASSERT_EQ(SaveRoomDoors(profile_, kSampleRoom3x2Pc, doors).Status, DoorSaveStatus::Saved);

    // The offset from the load serves directly as a position in the file, because the image of
    // this fixture has no copier header in front.
    const int64_t at = doors.DoorOffsets[1];
    const std::vector<uint8_t> after = ReadFile(path_);
    EXPECT_EQ(Load(kSampleRoom3x2Pc).RoomDoors[1], doors.RoomDoors[1]);
    // The expected file is the old one with twelve bytes replaced, so a stray write anywhere else
    // fails the comparison too.
    std::vector<uint8_t> expected = before;
    const auto bytes = DoorEntryBytes(doors.RoomDoors[1]);
    std::copy(bytes.begin(), bytes.end(), expected.begin() + at);
    EXPECT_EQ(after, expected);
}

TEST_F(DoorSaveTest, DoorsOfAnotherRoomAreRefused) {
    const std::vector<uint8_t> before = ReadFile(path_);
    // The list carries the room it was loaded for, here the 1 x 1 room. Saving has to compare that
    // with the room it is given, or one room's doors could end up in the entries of another.
    RoomDoorList doors = Load(kSampleRoom1x1Pc);
    const DoorSaveResult saved = SaveRoomDoors(profile_, kSampleRoom3x2Pc, doors);
    EXPECT_EQ(saved.Status, DoorSaveStatus::Refused);
    EXPECT_FALSE(saved.Message.empty());
    // A list that was never loaded belongs to no room and is refused as well.
    RoomDoorList none;
    EXPECT_EQ(SaveRoomDoors(profile_, kSampleRoom3x2Pc, none).Status, DoorSaveStatus::Refused);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(DoorSaveTest, AnEmptyListWritesNothing) {
    // With a pointer of 0 the load finds no doors and leaves just the zero entry meant for the
    // editor. Saving must not write that entry, as there is no offset in the ROM that belongs to
    // it.
    SetSampleRoomDoorListPointer(rom_, kSampleRoom1x1Pc, 0x0000);
    Write();
    const std::vector<uint8_t> before = ReadFile(path_);
    RoomDoorList doors = Load(kSampleRoom1x1Pc);
    ASSERT_EQ(doors.RoomDoors.size(), 1u);
    EXPECT_EQ(SaveRoomDoors(profile_, kSampleRoom1x1Pc, doors).Status, DoorSaveStatus::NothingToWrite);
    EXPECT_EQ(ReadFile(path_), before);
}

// A room scan reads other rooms between the open room's load and its save: the save still
// writes the open room's doors into the open room's own list, and nothing else.
TEST_F(DoorSaveTest, ARoomScanInBetweenChangesNothingTheSaveWrites) {
    RoomDoorList open = Load(kSampleRoom3x2Pc);
    const RoomDoorList loaded = open;
    const std::vector<uint8_t> file = ReadFile(path_);
    const RomReader reader = RomReader::FromFileBytes(file, profile_.RomBase);
    // ReadRoomDoors returns a list of its own, while LoadRoomDoors fills the one it is given; a
    // scan has to use the first to keep the open room's doors.
    for (const int64_t room : {kSampleRoom1x1Pc, kSampleUnlistedRoomPc})
        EXPECT_TRUE(ReadRoomDoors(reader, profile_, room).Ok());
    EXPECT_EQ(open.RoomPc, loaded.RoomPc);
    EXPECT_EQ(open.DoorOffsets, loaded.DoorOffsets);
    EXPECT_EQ(open.RoomDoors, loaded.RoomDoors);

    open.RoomDoors[0].BitFlag = 0x99;
    ASSERT_EQ(SaveRoomDoors(profile_, kSampleRoom3x2Pc, open).Status, DoorSaveStatus::Saved);
    const int64_t at = open.DoorOffsets[0];
    // The twelve bytes of door 0 are cut out of both sides, so the rest of the file must be equal;
    // the door itself is checked by the load below.
    EXPECT_EQ(FileWithout(at, at + kDoorEntrySize), [&] {
        std::vector<uint8_t> expected = file;
        expected.erase(expected.begin() + at, expected.begin() + at + kDoorEntrySize);
        return expected;
    }());
    EXPECT_EQ(Load(kSampleRoom3x2Pc).RoomDoors[0].BitFlag, 0x99);
}

// Doors the ROM's list gained after the load have no loaded contents: they are left alone.
TEST_F(DoorSaveTest, DoorsAddedToTheRomListAfterTheLoadAreLeftAlone) {
    RoomDoorList doors = Load(kSampleRoom3x2Pc);
    // The word at offset 9 of the header has no bank, so $8F is added before the address is turned
    // into an image offset.
    const int64_t listPc = rom_.SnesToPc(SnesAddress{0x8F0000u | rom_.Word(kSampleRoom3x2Pc + 9)});
    const int64_t third = kSampleDoorEntryArea.end - kDoorEntrySize;
    // Offset 4 is the third word, the one that ended the list of two doors until now.
    rom_.PutWord(listPc + 4, rom_.PcToSnes(third).Address());
    Write();
    const std::vector<uint8_t> before = ReadFile(path_);

    // The ROM now lists three doors and the loaded list two. The count of loaded doors has to
    // limit the writing, because going by the ROM would index past the end of the loaded list.
    const DoorSaveResult saved = SaveRoomDoors(profile_, kSampleRoom3x2Pc, doors);
    EXPECT_EQ(saved.Status, DoorSaveStatus::Saved);
    EXPECT_EQ(saved.DoorsWritten, 2);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(DoorSaveTest, AMissingRomFileIsReportedAndWritesNothing) {
    RoomDoorList doors = Load(kSampleRoom3x2Pc);
    // Saving has to patch a file that exists. Opening it in a way that creates it would leave a
    // stray file behind, which the last check would find.
    std::filesystem::remove(path_);
    const DoorSaveResult saved = SaveRoomDoors(profile_, kSampleRoom3x2Pc, doors);
    EXPECT_EQ(saved.Status, DoorSaveStatus::WriteFailed);
    EXPECT_FALSE(saved.Message.empty());
    EXPECT_FALSE(std::filesystem::exists(path_));
}

// SaveDoorDestination: a door into the open room from a tile on a screen edge.
struct DestinationCase {
    const char* name;
    int column; // tile column and row in a room 3 screens wide and 2 high
    int row;
    int tileSize;
    uint8_t direction;
    uint8_t capX;
    uint8_t capY;
    uint8_t screenX;
    uint8_t screenY;
    uint16_t distance;
};

class DoorDestination : public testing::TestWithParam<DestinationCase> {};

TEST_P(DoorDestination, BuildsTheDoorOfTheEdge) {
    const DestinationCase& c = GetParam();
    // Only the door tile has a BTS other than 0, so the $0A in the label and the caption has to
    // come from the cell under the cursor.
    std::vector<uint8_t> bts(48 * 32, 0);
    bts[static_cast<size_t>(c.row * 48 + c.column)] = 0x0A;
    SavedDoors saved;
    // The cursor is given in pixels: column 32 at tile size 24 is x = 768, and dividing by the
    // tile size must lead back to column 32.
    const DoorCursor cursor{c.column * c.tileSize, c.row * c.tileSize, c.tileSize, 48};

    const DoorDestinationResult result = SaveDoorDestination(saved, cursor, "78040", bts);
    ASSERT_EQ(result.Status, DoorDestinationStatus::Saved);
    // A fresh list already has one entry at index 0, so the first saved door is found at index 1.
    ASSERT_EQ(saved.Items.size(), 2u);
    const SavedDoor& item = saved.Items[1];
    // The first ten characters, room and BTS, are the key that later saves are compared with; 40
    // spaces follow.
    EXPECT_EQ(item.Label, "$78040 $0A" + std::string(40, ' '));
    EXPECT_EQ(result.CaptionStatus, "       Saved Door - $78040 BTS $0A");
    const DoorEntry& door = item.Door;
    // The room is named by its offset $78040 in the image, and the door keeps the low 16 bits of
    // it.
    EXPECT_EQ(door.RoomId, 0x8040);
    EXPECT_EQ(door.BitFlag, 0);
    EXPECT_EQ(door.Direction, c.direction);
    EXPECT_EQ(door.CapX, c.capX);
    EXPECT_EQ(door.CapY, c.capY);
    EXPECT_EQ(door.ScreenX, c.screenX);
    EXPECT_EQ(door.ScreenY, c.screenY);
    EXPECT_EQ(door.DistanceToSpawn, c.distance);
    EXPECT_EQ(door.AsmPointer, 0);
}

// Column 32, row 21 lies on screen 2, 1. A left edge puts the cap at 2 * 16 + 1 = $21 and 1 * 16 +
// 6 = $16. Within the screen the cap is at 14, 6 for a right edge, 6, 2 for a top edge and 6, 13
// for a bottom edge. The top edge alone gets the distance $01C0. In a corner the row decides:
// column 47, row 31 is a bottom edge with direction 7, not a right edge with direction 5.
INSTANTIATE_TEST_SUITE_P(
    Edges, DoorDestination,
    testing::Values(DestinationCase{"LeftColumn", 32, 21, 16, 4, 0x21, 0x16, 2, 1, 0x8000},
                    DestinationCase{"LeftColumnAtTileSize24", 32, 21, 24, 4, 0x21, 0x16, 2, 1, 0x8000},
                    DestinationCase{"RightColumn", 15, 5, 32, 5, 0x0E, 0x06, 0, 0, 0x8000},
                    DestinationCase{"TopRow", 20, 16, 16, 6, 0x16, 0x12, 1, 1, 0x01C0},
                    DestinationCase{"TopLeftCornerTakesTheRow", 16, 0, 48, 6, 0x16, 0x02, 1, 0, 0x01C0},
                    DestinationCase{"BottomRow", 40, 15, 16, 7, 0x26, 0x0D, 2, 0, 0x8000},
                    DestinationCase{"BottomRightCornerTakesTheRow", 47, 31, 16, 7, 0x26, 0x1D, 2, 1, 0x8000}),
    [](const testing::TestParamInfo<DestinationCase>& info) { return info.param.name; });

TEST(DoorDestinationList, IsKeyedByRoomAndBtsNotByTile) {
    std::vector<uint8_t> bts(16 * 16, 0);
    bts[5 * 16 + 0] = 0x01;
    bts[9 * 16 + 0] = 0x01; // a second door tile of the same door
    bts[0 * 16 + 7] = 0x02;
    SavedDoors saved;
    // Turns a tile position into a cursor for a room one screen wide, shown at 16 pixels per tile.
    const auto at = [](int column, int row) { return DoorCursor{column * 16, row * 16, 16, 16}; };

    EXPECT_EQ(SaveDoorDestination(saved, at(0, 5), "$78000", bts).Status, DoorDestinationStatus::Saved);
    // A repeated save adds no entry and returns an empty caption text.
    const DoorDestinationResult again = SaveDoorDestination(saved, at(0, 5), "$78000", bts);
    EXPECT_EQ(again.Status, DoorDestinationStatus::AlreadySaved);
    EXPECT_TRUE(again.CaptionStatus.empty());
    EXPECT_EQ(SaveDoorDestination(saved, at(0, 9), "$78000", bts).Status,
              DoorDestinationStatus::AlreadySaved);
    // The room is the same but the BTS differs, which makes a new key and so a third entry.
    EXPECT_EQ(SaveDoorDestination(saved, at(7, 0), "$78000", bts).Status, DoorDestinationStatus::Saved);
    EXPECT_EQ(saved.Items.size(), 3u);
    // The room text has a dollar sign here and none in the edge test; both ways the label starts
    // with exactly one.
    EXPECT_EQ(saved.Items[1].Label.substr(0, kSavedDoorKeyLength), "$78000 $01");
    EXPECT_EQ(saved.Items[2].Label.substr(0, kSavedDoorKeyLength), "$78000 $02");

    // Clear keeps the entry at index 0 and forgets the saved keys, so the same door counts as new
    // afterwards.
    saved.Clear();
    EXPECT_EQ(saved.Items.size(), 1u);
    EXPECT_EQ(SaveDoorDestination(saved, at(0, 5), "$78000", bts).Status, DoorDestinationStatus::Saved);
}

TEST(DoorDestinationList, TilesOffTheEdgeOrOffTheRoomChangeNothing) {
    std::vector<uint8_t> bts(16 * 16, 0);
    SavedDoors saved;
    // Column 5, row 5 is inside the screen, neither in its first or last column nor in its first
    // or last row.
    EXPECT_EQ(SaveDoorDestination(saved, DoorCursor{5 * 16, 5 * 16, 16, 16}, "78000", bts).Status,
              DoorDestinationStatus::NotOnScreenEdge);
    // Row 16 would start at index 256, one past the last BTS cell of the room.
    EXPECT_EQ(SaveDoorDestination(saved, DoorCursor{0, 16 * 16, 16, 16}, "78000", bts).Status,
              DoorDestinationStatus::OutsideRoom);
    // As an index, column 16 of row 0 would be 16, which is a valid cell at the start of row 1.
    // The column therefore needs a range check of its own.
    EXPECT_EQ(SaveDoorDestination(saved, DoorCursor{16 * 16, 0, 16, 16}, "78000", bts).Status,
              DoorDestinationStatus::OutsideRoom);
    // A cursor left of the room gives column -1, which must be caught before it is used as an
    // index.
    EXPECT_EQ(SaveDoorDestination(saved, DoorCursor{-16, 0, 16, 16}, "78000", bts).Status,
              DoorDestinationStatus::OutsideRoom);
    // Tile 0, 0 is in a screen corner, but without BTS data there is no value to read for it.
    EXPECT_EQ(SaveDoorDestination(saved, DoorCursor{0, 0, 16, 16}, "78000", {}).Status,
              DoorDestinationStatus::OutsideRoom);
    EXPECT_EQ(saved.Items.size(), 1u);
}

} // namespace
