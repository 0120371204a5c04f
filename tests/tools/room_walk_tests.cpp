// The all-rooms walk and the tools over it: the order of loads and steps, failed rooms, the
// room details report, the door and item index and the room list search, on the sample image
// with the walk rooms added.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/hex_address.h"
#include "core/mdb_list.h"
#include "core/task_log.h"
#include "room/state_code_table.h"
#include "support/sample_rom.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_walk.h"
#include "support/temp_folder.h"
#include "tools/room_list_search.h"
#include "tools/room_reports.h"
#include "tools/room_walk.h"

namespace {

// Runs the room walk and the tools built on it without any window. The class prepares a sample ROM
// on disk with everything the tools take: profile, reader, state code table, listed keys and task
// log. Source() bundles these for WalkAllRooms, the details report and the index search, while the
// room list search takes the reader and profile directly. The walk calls back into steps that
// record what they see, and the other tests compare returned text or lists. An image must outlive
// the sources made from it, since they point to its log.
class WalkImage {
  public:
    // The order matters: the walk rooms go into the image before it is written, the profile
    // describes the written file, and the reader opens that profile. Changes made to rom_ after
    // the constructor do not reach the file.
    explicit WalkImage(int generated = 3, const SampleRomOptions& options = {})
        : rom_(BuildDefaultSampleRom(options)) {
        walkRooms = AddSampleWalkRooms(rom_, generated);
        // Made here and not in the initializer list because it takes the image with its rooms
        // already added.
        folder_ = std::make_unique<TempAppFolder>(rom_);
        path = folder_->WriteRom(rom_, "Walk.sfc");
        profile = ProfileOfWrittenRom(rom_, path);
        reader = *RomReader::Open(profile);
        // Codes missing from this table make a room's states unreadable, which is what the
        // unknown-state room relies on.
        codes = ParseStateCodeTable(SampleStateCodeTableText());
        keys = ParseMdbList(*rom_.Files().Find("Data/mdb.txt")).Keys;
    }
    // Makes a new bundle at each call, but the task log behind it is the same, so lines from
    // several walks on one image add up.
    RoomWalkSource Source() { return RoomWalkSource{profile, codes, *reader, &log}; }

    SampleRom rom_;
    SampleWalkRooms walkRooms;
    std::unique_ptr<TempAppFolder> folder_;
    std::filesystem::path path;
    RomProfile profile;
    // Optional because a reader can be made only once the file exists, late in the constructor.
    std::optional<RomReader> reader;
    StateCodeTable codes;
    std::vector<std::string> keys;
    TaskLog log;
};

// Gives the form used in the room lists: upper-case hex, at least five digits, zeros in front, so
// 0x1234 becomes 01234. The buffer has room for seven digits and the end mark; snprintf cuts
// anything longer.
std::string Key(int64_t pc) {
    char text[8];
    std::snprintf(text, sizeof text, "%05llX", static_cast<unsigned long long>(pc));
    return text;
}

TEST(RoomWalkTest, EmptyListRunsOnlyTheEndStep) {
    WalkImage image(0);
    int ends = 0;
    int rooms = 0;
    RoomWalkSteps steps;
    // The comma counts the visit first and then returns true.
    steps.RoomStep = [&](const RoomWalkVisit&) { return ++rooms, true; };
    steps.EndStep = [&] { ++ends; };
    // With no keys the walk loads nothing, yet the end step must still run once, because callers
    // finish their work there.
    const RoomWalkSummary summary = WalkAllRooms(image.Source(), {}, steps);
    EXPECT_EQ(summary.Loads, 0u);
    EXPECT_EQ(rooms, 0);
    EXPECT_EQ(ends, 1);
}

TEST(RoomWalkTest, StatesFromTheDefaultBackAndFailedRoomsGoOn) {
    WalkImage image(3);
    // Generated room 2 has three states; the unknown-state room sits between the PLM rooms.
    const std::vector<std::string> keys = {image.walkRooms.Generated[2], image.walkRooms.UnknownStateRoom,
                                           image.walkRooms.PlmRoomB, Key(kSampleRoom1x1Pc)};
    // Both kinds of step and the end step write into one list, so the comparison checks their
    // order relative to each other.
    std::vector<std::string> events;
    RoomWalkSteps steps;
    steps.RoomStep = [&](const RoomWalkVisit& visit) {
        events.push_back("room " + visit.RoomKey + (RoomMarkedFailed(visit) ? " failed" : ""));
        return true;
    };
    // Runs only for rooms that loaded; the failed room below has a room line and no state lines.
    steps.StateStep = [&](const RoomWalkVisit& visit, size_t i, const std::string& item) {
        ASSERT_TRUE(visit.Loaded);
        // The loaded record is the state's own: the list's item i is the chosen one.
        EXPECT_EQ(visit.Room->StateListIndex, static_cast<int>(i));
        events.push_back(std::to_string(i) + " " + item);
    };
    steps.EndStep = [&] { events.push_back("end"); };
    const RoomWalkSummary summary = WalkAllRooms(image.Source(), keys, steps);
    // Each room's own line comes first, then its states from the last list item, the default, down
    // to item 0. The failed room is followed at once by the next one.
    const std::vector<std::string> expected = {"room " + keys[0],
                                               "2 E5E6 Default 1",
                                               "1 E612 Event Flag Set 1",
                                               "0 E5FF Progress Check 1 1",
                                               "room " + keys[1] + " failed",
                                               "room " + keys[2],
                                               "1 E5E6 Default 1",
                                               "0 E612 Event Flag Set 1",
                                               "room " + keys[3],
                                               "0 E5E6 Default 1",
                                               "end"};
    EXPECT_EQ(events, expected);
    // The default state is loaded once per room: 3 + 1 + 2 + 1 loads.
    EXPECT_EQ(summary.Loads, 7u);
    // The failed room counts here and among the loads too: its one attempt is the 1 after the 3 in
    // the sum.
    EXPECT_EQ(summary.RoomsFailed, 1u);
    // The failed room is a line in the task log, not a question.
    EXPECT_TRUE(std::any_of(image.log.Lines().begin(), image.log.Lines().end(),
                            [](const std::string& line) { return line.find("ABCD") != std::string::npos; }));
}

TEST(RoomDetailsReportTest, EmptyListGivesTheHeadAndTwoEmptyLines) {
    WalkImage image(0);
    const std::string text = RoomDetailsReportText(image.Source(), {});
    // Head, column titles, then two empty lines. The bare line feed after the ROM line and the
    // space before the tab in the FX1 title belong to the format, so the text has to match byte
    // for byte.
    const std::string expected =
        "ROM: " + image.path.string() + "\r\n\n\r\n" +
        "Room\tIndex\tArea\tMap "
        "X/Y\t\tDimensions\tVScroll\t\tGFXFlag\tDoors\tState\tLevelData\tGFXSet\tMusic\t\tFX1 "
        "\tEnemySet\tEnemyGFX\tBGScroll\tScrolls\tUnused\tMain\tPLMs\tBGData\tInitiation\r\n\r\n\r\n";
    EXPECT_EQ(text, expected);
}

TEST(RoomDetailsReportTest, RoomsStatesAndFailedRoomsAsColumns) {
    WalkImage image(3);
    const std::string b = image.walkRooms.PlmRoomB;
    const std::vector<std::string> keys = {b, image.walkRooms.UnknownStateRoom, image.walkRooms.Generated[2]};
    const std::string text = RoomDetailsReportText(image.Source(), keys);
    // Skips the end of the column titles: 10 letters and two line ends of 2 characters make 14.
    const size_t body = text.find("Initiation\r\n\r\n") + 14;
    const std::string tabs18(18, '\t');
    // Room B's default state record begins 18 bytes into the room, and its PLM pointer lies 20
    // bytes into the record. Both states of the room use the same pointer, so it stands in both
    // rows.
    const uint16_t plmB = image.rom_.Word(HexValue(b) + 18 + 20);
    // Room B: index $11, area 1, map 2/3, 1x1, scrollers $70 $A0, no doors' list of its own
    // worth noting; its default state, then the event state on a line of 18 tabs.
    const std::string roomB = "$" + b + "\t$11\t\t$01\t\t$02 $03\t\t$01 $01\t\t$70 $A0\t\t$00\t\t$" +
                              HexPad(image.rom_.Word(HexValue(b) + 9), 4);
    const std::string defaultB =
        "\t$E5E6 \t$C48000\t\t$04\t\t$06 $05\t\t$8003\t$0000\t\t$8103\t\t$0000\t\t$0000\t$0000\t$0000\t$" +
        HexPad(plmB, 4) + "\t$0000\t$0000";
    // Three columns differ from the default row: $03 for $04, $8002 for $8003 and $8102 for $8103.
    // A walk that printed the same record twice would fail here.
    const std::string eventB =
        "\t$E612 \t$C48000\t\t$03\t\t$06 $05\t\t$8002\t$0000\t\t$8102\t\t$0000\t\t$0000\t$0000\t$0000\t$" +
        HexPad(plmB, 4) + "\t$0000\t$0000";
    // A loaded room closes with one more line of 18 tabs and nothing after them. The failed room
    // gets a single line and no such closing.
    std::string expected = roomB + defaultB + "\r\n" + tabs18 + eventB + "\r\n" + tabs18 + "\r\n";
    expected += "$" + image.walkRooms.UnknownStateRoom + "\tCorrupted Room MDB or Unknown Event State\n\r\n";
    ASSERT_EQ(text.substr(body, expected.size()), expected);
    // The three-state room: default, then items 1 and 0, each further state after 18 tabs.
    const std::string rest = text.substr(body + expected.size());
    EXPECT_EQ(rest.find("$" + image.walkRooms.Generated[2] + "\t"), 0u);
    // The tabs in the search text tie each match to the start of a further state's row, not to the
    // row that carries the room's own columns.
    const size_t e612 = rest.find(tabs18 + "\t$E612 ");
    const size_t e5ff = rest.find(tabs18 + "\t$E5FF ");
    EXPECT_NE(e612, std::string::npos);
    // The walk goes from the default back to item 0, so item 1 must be written before it.
    EXPECT_LT(e612, e5ff);
    // The report ends with the last room's line of tabs, 18 + 2 characters, and a final empty line
    // of 2.
    EXPECT_EQ(rest.substr(rest.size() - (18 + 2 + 2)), tabs18 + "\r\n\r\n");
}

TEST(PlmIndexTest, DoorAndItemIds) {
    struct Case {
        uint16_t id;
        bool door, doorVantorel, item;
    };
    // Most ids stand on either side of an edge: $C841 is no door but $C842 is, $DB60 is one and
    // $DB61 is not. Items run from $EED7 to $EFCF, both included. $F004 changes with the flag and
    // counts as a door only when it is set.
    const Case cases[] = {
        {0xBAF4, true, true, false},  {0xC841, false, false, false}, {0xC842, true, true, false},
        {0xC89C, true, true, false},  {0xDB60, true, true, false},   {0xDB61, false, false, false},
        {0xF004, false, true, false}, {0xF00D, false, false, false}, {0xEED6, false, false, false},
        {0xEED7, false, false, true}, {0xEFCF, false, false, true},  {0xEFD0, false, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsDoorPlmId(c.id, false), c.door) << std::hex << c.id;
        EXPECT_EQ(IsDoorPlmId(c.id, true), c.doorVantorel) << std::hex << c.id;
        EXPECT_EQ(IsItemPlmId(c.id), c.item) << std::hex << c.id;
    }
}

TEST(PlmIndexTest, FindLogsEveryMatchInWalkOrder) {
    WalkImage image(0);
    // The room that cannot be loaded sits in the middle to show that the search goes on to room B
    // after it.
    const std::vector<std::string> keys = {image.walkRooms.PlmRoomA, image.walkRooms.UnknownStateRoom,
                                           image.walkRooms.PlmRoomB};
    // The number typed is brought to three hex digits: 1F becomes $01F.
    EXPECT_EQ(PlmIndexHeadLine(PlmIndexKind::Door, "1F", true), "Door Index $01F Found In:");
    // The middle value selects between a search for one index, false, and a collection of all used
    // indexes, true.
    PlmIndexResult found = SearchPlmIndexes(image.Source(), keys, {PlmIndexKind::Door, false, "5"});
    EXPECT_TRUE(found.Found);
    const std::vector<std::string> expected = {"   Room $" + keys[0] + "   E5E6 Default 1   PLM Index $00",
                                               "   Room $" + keys[2] + "   E5E6 Default 1   PLM Index $00",
                                               "   Room $" + keys[2] +
                                                   "   E612 Event Flag Set 1   PLM Index $00"};
    EXPECT_EQ(found.MatchLines, expected);
    // The text is read as hex. The one use of $1F is the second PLM of room A, as the report in
    // the next test shows.
    EXPECT_EQ(SearchPlmIndexes(image.Source(), keys, {PlmIndexKind::Door, false, "1F"}).MatchLines.size(),
              1u);
    // $F004 is no door here; item $EED6 is no item.
    EXPECT_FALSE(SearchPlmIndexes(image.Source(), keys, {PlmIndexKind::Door, false, "7"}).Found);
    // 11 and 10 are neighbouring indexes in the same rooms; what separates them is whether the
    // PLM's id lies in the item range.
    EXPECT_FALSE(SearchPlmIndexes(image.Source(), keys, {PlmIndexKind::Item, false, "11"}).Found);
    EXPECT_TRUE(SearchPlmIndexes(image.Source(), keys, {PlmIndexKind::Item, false, "10"}).Found);
    // Above $1FF nothing matches.
    EXPECT_FALSE(SearchPlmIndexes(image.Source(), keys, {PlmIndexKind::Door, false, "205"}).Found);
}

TEST(PlmIndexTest, ShowAllReportsEachIndexWithItsUses) {
    WalkImage image(0);
    const std::vector<std::string> keys = {image.walkRooms.PlmRoomA, image.walkRooms.PlmRoomB};
    // When everything is collected the number is ignored: 0 is passed, and the report still lists
    // $005 and $01F.
    const PlmIndexResult all = SearchPlmIndexes(image.Source(), keys, {PlmIndexKind::Door, true, "0"});
    const std::string text = PlmIndexReportText("C:/x/Walk.sfc", PlmIndexKind::Door, all.Slots);
    // The first use stands on the index's own line, further ones after three tabs. The state text
    // is fitted to 20 characters: the 14 of the default state get six spaces, while the 21 of the
    // event state lose their final 1.
    const std::string expected = "PLM Indexes\t\tC:/x/Walk.sfc\r\n\r\nUsed Door PLM Indexes:\r\n"
                                 "Index $005\tRoom $" +
                                 keys[0] +
                                 "   E5E6 Default 1      \tPLM Index $00\r\n"
                                 "\t\t\tRoom $" +
                                 keys[1] +
                                 "   E5E6 Default 1      \tPLM Index $00\r\n"
                                 "\t\t\tRoom $" +
                                 keys[1] +
                                 "   E612 Event Flag Set \tPLM Index $00\r\n"
                                 "Index $01F\tRoom $" +
                                 keys[0] + "   E5E6 Default 1      \tPLM Index $01\r\n";
    EXPECT_EQ(text, expected);
    // Without rooms every slot is empty, and the report is its head alone.
    const PlmIndexResult none = SearchPlmIndexes(image.Source(), {}, {PlmIndexKind::Item, true, "0"});
    EXPECT_EQ(PlmIndexReportText("R.sfc", PlmIndexKind::Item, none.Slots),
              "PLM Indexes\t\tR.sfc\r\n\r\nUsed Item PLM Indexes:\r\n");
    // The line names the file written, its name whole.
    EXPECT_EQ(
        PlmIndexSavedLogLine("/home/someone/roms/hacks/MyHackVersion2_Item Index.txt", PlmIndexKind::Item),
        "Item PLM Indexes saved /home/someone... ks/MyHackVersion2_Item Index.txt");
    // These 24 characters stand whole. The long path above keeps its first 13 and last 32
    // characters with dots in between.
    EXPECT_EQ(PlmIndexSavedLogLine("/r/Sample_Door Index.txt", PlmIndexKind::Door),
              "Door PLM Indexes saved /r/Sample_Door Index.txt");
}

TEST(RoomListSearchTest, NewFollowsTheDoorGraphAndAppendKeepsACompleteList) {
    WalkImage image(0);
    const std::string r1 = Key(kSampleRoom1x1Pc);
    const std::string r3 = Key(kSampleRoom3x2Pc);
    const std::string unlisted = Key(kSampleUnlistedRoomPc);
    // The result starts with the keys given, then grows by each room a door leads to that is not
    // yet in it. Rooms found this way are followed in turn, so the unlisted room is reached
    // through the 3x2 room.
    const std::vector<std::string> fromOne = SearchLinkedRooms(*image.reader, image.profile, std::vector{r1});
    ASSERT_GE(fromOne.size(), 3u);
    EXPECT_EQ(fromOne[0], r1);
    EXPECT_EQ(fromOne[1], r3);
    // The 1x1 room's doors back come next, then what the 3x2 room leads to.
    EXPECT_NE(std::find(fromOne.begin(), fromOne.end(), unlisted), fromOne.end());
    // A list that holds every reachable room comes back as it was.
    EXPECT_EQ(SearchLinkedRooms(*image.reader, image.profile, fromOne), fromOne);
    // Doors to $FFFF and below $8000 add nothing: room B leads only to room A.
    const std::vector<std::string> fromB =
        SearchLinkedRooms(*image.reader, image.profile, std::vector{image.walkRooms.PlmRoomB});
    // The search ends after two rooms because room A adds nothing that is not already listed.
    EXPECT_EQ(fromB, (std::vector<std::string>{image.walkRooms.PlmRoomB, image.walkRooms.PlmRoomA}));
}

TEST(RoomListSearchTest, AppendAddsARoomReachedOnlyThroughADoorLast) {
    WalkImage image(4);
    // The listed rooms of the default image do not include the unlisted room it leads to.
    std::vector<std::string> start = image.keys;
    // Starts from the whole list of the sample files, so anything behind those keys was reached
    // through a door.
    const std::vector<std::string> found = SearchLinkedRooms(*image.reader, image.profile, start);
    ASSERT_GT(found.size(), start.size());
    EXPECT_TRUE(std::equal(start.begin(), start.end(), found.begin()));
    EXPECT_NE(
        std::find(found.begin() + static_cast<long>(start.size()), found.end(), Key(kSampleUnlistedRoomPc)),
        found.end());
    // The generated chain: from its first room every other is found in door order.
    const std::vector<std::string> chain =
        SearchLinkedRooms(*image.reader, image.profile, std::vector{image.walkRooms.Generated[0]});
    // Comparing the full vectors checks the order and also that the chain leads to no room outside
    // itself.
    EXPECT_EQ(chain, image.walkRooms.Generated);
}

TEST(RoomListSearchTest, NamesFollowTheirKeys) {
    MdbList old;
    old.Keys = {"78000", "78040"};
    old.Names = {" One", " Three"};
    // Names are matched by key, not by position: both known rooms have moved and keep their names,
    // and 79A00, absent from the old list, gets an empty one. The leading spaces are part of the
    // names.
    const MdbList renamed = RoomListWithNames({"78040", "79A00", "78000"}, old);
    EXPECT_EQ(renamed.Names, (std::vector<std::string>{" Three", "", " One"}));
    // Only the keys go into the file, one per line, with a line end after the last as well.
    EXPECT_EQ(RoomListFileText(renamed.Keys), "78040\r\n79A00\r\n78000\r\n");
}

} // namespace
