/*
 * Checks how a room offset, a state code and an occurrence number lead to one state of a room.
 * Each test builds a sample image in memory, sometimes adds a room or raw words to it, and runs
 * LocateState on it. The expected offsets are worked out by hand from the layout: a header, then a
 * list of entries that each begin with a two-byte code, closed by a default entry whose record
 * follows directly. The later tests feed lists that are damaged, endless or cut off by the image
 * end and check the status, the message and how far the walk got.
 */
#include <gtest/gtest.h>

#include "built_rom.h"
#include "room/state_locator.h"

namespace {

constexpr int64_t kSpareRoomPc = 0x079800; // free in an image of the sample rooms only

// An empty code asks for the default state. The image is built anew on each call and is gone on
// return, so the tests may use only what the result holds itself.
LocatedState Locate(const SampleRom& rom, int64_t room, const std::string& code = "", int occurrence = 1) {
    const BuiltRom built(rom);
    return LocateState(built.Reader, built.Profile, built.Table, StateChoice{room, code, occurrence});
}

// Turns a word pointer of bank $8F into a PC offset: the bank starts at 0x078000 and bit 15 of the
// address is dropped, so $9800 gives 0x079800.
int64_t Bank8F(uint16_t address) {
    return 0x078000 + (address & 0x7FFF);
}

TEST(LocateState, OneScreenRoomDefaultFollowsItsEntry) {
    const SampleRom rom = RoomsImage();
    const LocatedState located = Locate(rom, kSampleRoom1x1Pc);
    ASSERT_TRUE(located.Found()) << located.Message;
    // 13 is the 11-byte header plus the two bytes of the default code; a default entry has no
    // pointer, its record simply comes next.
    EXPECT_EQ(located.StateDataOffset, kSampleRoom1x1Pc + 13);
    ASSERT_EQ(located.Walk.Entries.size(), 1u);
    EXPECT_TRUE(located.Walk.Entries[0].IsDefault());
    EXPECT_EQ(located.Header.Width, 1);
    EXPECT_EQ(located.Header.Height, 1);
    EXPECT_EQ(located.StateData.MusicTrack, 0x09);
    // A state without arguments reports four zero bytes, not an empty list.
    EXPECT_EQ(located.Arguments, (std::array<uint8_t, 4>{}));
    // The level pointer leads to the room's block in the Level region.
    const auto blocks = rom.BlocksOfKind(BlockKind::Level);
    ASSERT_FALSE(blocks.empty());
    EXPECT_EQ(rom.SnesToPc(SnesAddress{located.StateData.LevelDataPointer}), blocks.front().pc);
}

TEST(LocateState, EventStateComesBeforeTheDefault) {
    const SampleRom rom = RoomsImage();
    const LocatedState byDefault = Locate(rom, kSampleRoom3x2Pc);
    ASSERT_TRUE(byDefault.Found()) << byDefault.Message;
    // The header takes 11 bytes, the E612 entry 5 and the default code 2, so the default record
    // starts 18 bytes into the room.
    EXPECT_EQ(byDefault.StateDataOffset, kSampleRoom3x2Pc + 11 + 5 + 2);
    ASSERT_EQ(byDefault.Walk.Entries.size(), 2u);
    EXPECT_EQ(byDefault.Walk.Entries[0].CodeText(), "E612");
    // Chosen is an index into Entries, and the default is the second entry here.
    EXPECT_EQ(byDefault.Walk.Chosen, 1u);
    EXPECT_EQ(byDefault.StateData.Tileset, 1);

    const LocatedState event = Locate(rom, kSampleRoom3x2Pc, "E612", 1);
    ASSERT_TRUE(event.Found()) << event.Message;
    // The E612 entry starts at 11 with its code, has one argument byte at 13 and its pointer word
    // at 14.
    EXPECT_EQ(event.StateDataOffset, Bank8F(rom.Word(kSampleRoom3x2Pc + 14)));
    EXPECT_EQ(event.StateData.Tileset, 2);
    EXPECT_EQ(event.StateData.Layer2Scroll, 0x0190);
    // E612 has a single argument byte; the unused places are filled with zeros.
    EXPECT_EQ(event.Arguments, (std::array<uint8_t, 4>{kSampleEventFlag, 0, 0, 0}));
    // The walk goes on past the chosen entry to the end of the list.
    EXPECT_EQ(event.Walk.Entries.size(), 2u);
}

TEST(LocateState, LowerCaseCodeIsTheSameState) {
    const SampleRom rom = RoomsImage();
    EXPECT_EQ(Locate(rom, kSampleRoom3x2Pc, "e612").StateDataOffset,
              Locate(rom, kSampleRoom3x2Pc, "E612").StateDataOffset);
}

// An FF77 entry takes 8 bytes: the code at 0, the pointer at 2 and two argument words at 4 and 6.
// E612 has its argument before the pointer, so a reader that used one order for both codes would
// take an argument for a pointer.
TEST(LocateState, VariantLayoutPointerSecondArgumentsAfterIt) {
    SampleRomOptions options;
    options.variantLayout = true;
    const SampleRom rom = RoomsImage(options);
    const int64_t entry = kSampleRoom3x2Pc + 11;
    ASSERT_EQ(rom.Word(entry), 0xFF77);

    const LocatedState event = Locate(rom, kSampleRoom3x2Pc, "FF77", 1);
    ASSERT_TRUE(event.Found()) << event.Message;
    EXPECT_EQ(event.StateDataOffset, Bank8F(rom.Word(entry + 2)));
    EXPECT_EQ(event.StateData.Tileset, 2);
    // The argument words 0x1234 and 0x5678 appear as they lie in the image, low byte first.
    EXPECT_EQ(event.Arguments, (std::array<uint8_t, 4>{0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(rom.Word(entry + 4), kSampleVariantArgument0);
    EXPECT_EQ(rom.Word(entry + 6), kSampleVariantArgument1);

    // The default state is FFB0 here, and follows its entry directly.
    const LocatedState byDefault = Locate(rom, kSampleRoom3x2Pc);
    ASSERT_TRUE(byDefault.Found()) << byDefault.Message;
    EXPECT_EQ(byDefault.Walk.Entries.back().CodeText(), "FFB0");
    // The 8-byte FF77 entry and the two-byte FFB0 code come before the default record.
    EXPECT_EQ(byDefault.StateDataOffset, entry + 8 + 2);
}

TEST(LocateState, CompactHeaderExpandsAndListStartsAtSix) {
    SampleRomOptions options;
    options.flagByte = kCompactHeaderFlag;
    const SampleRom rom = RoomsImage(options);

    const LocatedState one = Locate(rom, kSampleRoom1x1Pc);
    ASSERT_TRUE(one.Found()) << one.Message;
    // The compact header takes 6 bytes instead of 11, and the default code 2 more.
    EXPECT_EQ(one.StateDataOffset, kSampleRoom1x1Pc + 8);

    const LocatedState three = Locate(rom, kSampleRoom3x2Pc);
    ASSERT_TRUE(three.Found()) << three.Message;
    EXPECT_EQ(three.StateDataOffset, kSampleRoom3x2Pc + 6 + 5 + 2);
    // The short header is widened to the full record, so callers see one type for both layouts;
    // the last two fields come out as 0.
    const RoomHeaderRecord expected{1, 1, 1, 1, 3, 2, 0x70, 0xA0, 0, 0};
    EXPECT_EQ(three.Header, expected);
}

struct BankCase {
    const char* name;
    uint8_t flagByte;
    int64_t room;
    uint8_t bank;
};

class EnemyBankOnImage : public testing::TestWithParam<BankCase> {};

// Bank $A2 needs everything at once: the 3x2 room with flag byte 0x01 gets it. Clearing the flag,
// taking the 1x1 room or adding the compact header bit (0x41) each gives $A1 instead.
TEST_P(EnemyBankOnImage, FollowsIndexFlagByteAndHeaderLayout) {
    SampleRomOptions options;
    options.flagByte = GetParam().flagByte;
    const LocatedState located = Locate(RoomsImage(options), GetParam().room);
    ASSERT_TRUE(located.Found()) << located.Message;
    EXPECT_EQ(located.EnemyPopulationBank, GetParam().bank);
}

INSTANTIATE_TEST_SUITE_P(Rule, EnemyBankOnImage,
                         testing::Values(BankCase{"HighIndexFlagsSet", 0x01, kSampleRoom3x2Pc, 0xA2},
                                         BankCase{"HighIndexNoFlags", 0x00, kSampleRoom3x2Pc, 0xA1},
                                         BankCase{"LowIndexFlagsSet", 0x01, kSampleRoom1x1Pc, 0xA1},
                                         BankCase{"CompactHeader", 0x41, kSampleRoom3x2Pc, 0xA1}),
                         [](const testing::TestParamInfo<BankCase>& info) { return info.param.name; });

// A room whose list holds the given codes (E612 with one argument byte, the rest without),
// each state marked by its tileset number = its place in the list.
SampleRoomSpec SpareRoom(const std::vector<std::string>& codes) {
    SampleRoomSpec spec;
    spec.Pc = kSpareRoomPc;
    spec.Header = RoomHeaderRecord{0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    // The loop runs one step past the codes: the last state keeps the spec's own default code and
    // so closes the list. Its tileset equals the number of codes given.
    for (size_t i = 0; i <= codes.size(); ++i) {
        SampleStateSpec state;
        if (i < codes.size()) {
            state.Code = codes[i];
            // The argument also carries the place in the list, so two E612 entries can be told
            // apart: place 0 gives 0x40, place 2 gives 0x42.
            if (state.Code == "E612") state.Arguments = {static_cast<uint8_t>(0x40 + i)};
        }
        state.Record.Tileset = static_cast<uint8_t>(i);
        state.Level = SampleLevel(1, 1, false);
        spec.States.push_back(state);
    }
    return spec;
}

TEST(LocateState, DuplicateCodesAreCountedInListOrder) {
    SampleRom rom = RoomsImage();
    PlaceSampleRoom(rom, SpareRoom({"E612", "E5FF", "E612"}));
    const BuiltRom built(rom);

    struct Case {
        const char* code;
        int occurrence;
        int tileset; // the state's place in the list
    };
    // Occurrences are counted per code and not over the whole list: the second E612 is at place 2
    // because an E5FF lies between. The empty code finds the default at place 3.
    for (const Case& c : {Case{"E612", 1, 0}, Case{"E5FF", 1, 1}, Case{"E612", 2, 2}, Case{"", 1, 3}}) {
        const LocatedState located = LocateState(built.Reader, built.Profile, built.Table,
                                                 StateChoice{kSpareRoomPc, c.code, c.occurrence});
        ASSERT_TRUE(located.Found()) << c.code << " " << c.occurrence << ": " << located.Message;
        EXPECT_EQ(located.StateData.Tileset, c.tileset) << c.code << " " << c.occurrence;
    }
    const LocatedState second = Locate(rom, kSpareRoomPc, "E612", 2);
    // 0x42 is the argument SpareRoom gives to place 2, so the arguments come from the second E612
    // entry and not from the first.
    EXPECT_EQ(second.Arguments[0], 0x42);
    std::vector<std::string> items;
    for (const StateConditionEntry& entry : second.Walk.Entries)
        items.push_back(StateListItemText(built.Table, entry));
    EXPECT_EQ(items, (std::vector<std::string>{"E612 Event Flag Set 1", "E5FF Progress Check 1 1",
                                               "E612 Event Flag Set 2", "E5E6 Default 1"}));
}

// A wrong choice is not a damaged list: the walk still reads all three entries, two E612 and the
// default, and only the choice fails.
TEST(LocateState, OccurrenceMissingFromTheListIsNotFound) {
    SampleRom rom = RoomsImage();
    PlaceSampleRoom(rom, SpareRoom({"E612", "E612"}));
    const LocatedState located = Locate(rom, kSpareRoomPc, "E612", 3);
    EXPECT_EQ(located.Status, LocateStatus::StateNotFound);
    EXPECT_EQ(located.Walk.Entries.size(), 3u);
    EXPECT_FALSE(located.Message.empty());
    EXPECT_EQ(Locate(rom, kSpareRoomPc, "E629", 1).Status, LocateStatus::StateNotFound);
}

TEST(LocateState, TenthAndLaterOccurrencesCanBeChosenFromTheListItem) {
    SampleRom rom = RoomsImage();
    PlaceSampleRoom(rom, SpareRoom(std::vector<std::string>(12, "E5FF")));
    const BuiltRom built(rom);
    const LocatedState all =
        LocateState(built.Reader, built.Profile, built.Table, StateChoice{kSpareRoomPc, "", 1});
    ASSERT_TRUE(all.Found());
    // Index 10 is the eleventh E5FF. Its description ends in a digit of its own, so the text ends
    // in \"1 11\" and only the last number is the occurrence.
    const std::string item = StateListItemText(built.Table, all.Walk.Entries[10]);
    EXPECT_EQ(item, "E5FF Progress Check 1 11");

    // The item text has to lead back to the same state. Reading a single digit would give
    // occurrence 1 and tileset 0 instead of 11 and 10.
    const auto choice = StateChoiceFromItem(kSpareRoomPc, item);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Occurrence, 11);
    const LocatedState eleventh = LocateState(built.Reader, built.Profile, built.Table, *choice);
    ASSERT_TRUE(eleventh.Found()) << eleventh.Message;
    EXPECT_EQ(eleventh.StateData.Tileset, 10);
}

// The length of an unknown code is not known either, so the walk cannot step over it. Even the
// default state is then out of reach, although nothing but the default was asked for.
TEST(LocateState, UnknownCodeStopsTheWalk) {
    SampleRom rom = RoomsImage();
    PlaceSampleRoom(rom, SpareRoom({"E612", "ABCD", "E5FF"}));
    const LocatedState located = Locate(rom, kSpareRoomPc);
    EXPECT_EQ(located.Status, LocateStatus::UnreadableStateList);
    EXPECT_EQ(located.Walk.Status, StateListStatus::UnknownCode);
    EXPECT_EQ(located.Walk.UnknownCode, 0xABCD);
    // The fault offset points at the unknown code itself, after the 11-byte header and the 5-byte
    // E612 entry.
    EXPECT_EQ(located.Walk.FaultOffset, kSpareRoomPc + 11 + 5);
    EXPECT_EQ(located.Walk.Entries.size(), 1u); // the entries read before it
    EXPECT_NE(located.Message.find("ABCD"), std::string::npos);
}

TEST(LocateState, TableWithoutUsableLengthsLeavesEveryRoomUnreadable) {
    const SampleRom rom = RoomsImage();
    const BuiltRom built(rom);
    // A default code of length 0 would never advance; the reader drops it instead.
    const StateCodeTable table = ParseStateCodeTable("'E5E6 Default',00");
    const LocatedState located =
        LocateState(built.Reader, built.Profile, table, StateChoice{kSampleRoom1x1Pc, "", 1});
    // With its only line dropped, the table knows no code at all, so the walk stops at the room's
    // first entry, just as with the empty table below.
    EXPECT_EQ(located.Walk.Status, StateListStatus::UnknownCode);
    EXPECT_EQ(LocateState(built.Reader, built.Profile, StateCodeTable{}, StateChoice{kSampleRoom1x1Pc, "", 1})
                  .Walk.Status,
              StateListStatus::UnknownCode);
}

// Without a default entry nothing in the data ends the list, so the limit has to. Eight entries
// more than the limit are written, which makes the walk stop on the count and not on whatever
// follows them.
TEST(LocateState, ListWithoutDefaultStopsAfterTheEntryLimit) {
    SampleRom rom = RoomsImage();
    // More E5FF entries than the limit, all pointing at the 1x1 room's record.
    for (int i = 0; i < kMaxStateListEntries + 8; ++i) {
        // Each entry takes 4 bytes, the code and then the pointer; $800D in bank $8F is PC
        // 0x07800D.
        rom.PutWord(kSpareRoomPc + 11 + 4 * i, 0xE5FF);
        rom.PutWord(kSpareRoomPc + 11 + 4 * i + 2, 0x800D);
    }
    const LocatedState located = Locate(rom, kSpareRoomPc);
    EXPECT_EQ(located.Walk.Status, StateListStatus::TooManyEntries);
    EXPECT_EQ(located.Walk.Entries.size(), static_cast<size_t>(kMaxStateListEntries));
    EXPECT_FALSE(located.Found());
}

struct EdgeCase {
    const char* name;
    int64_t fromEnd;             // the room header starts this many bytes before the image end
    std::vector<uint16_t> words; // written after the 11-byte header
    LocateStatus status;
};

class LocateAtImageEnd : public testing::TestWithParam<EdgeCase> {};

TEST_P(LocateAtImageEnd, StopsAtTheImageEnd) {
    SampleRom rom = RoomsImage();
    // The room is placed by its distance from the end, so the cases hold for whatever size the
    // image has.
    const int64_t room = rom.Size() - GetParam().fromEnd;
    for (size_t i = 0; i < GetParam().words.size(); ++i)
        rom.PutWord(room + 11 + 2 * static_cast<int64_t>(i), GetParam().words[i]);
    const LocatedState located = Locate(rom, room);
    EXPECT_EQ(located.Status, GetParam().status) << located.Message;
    EXPECT_FALSE(located.Message.empty());
}

// Beyond the 11-byte header, 12 leaves one byte of a two-byte code, and 15 leaves 4 bytes where an
// E5EB entry needs 6. With 13 the default code just fits, so the list is readable, but its record
// would start at the image end and a different status is expected.
INSTANTIATE_TEST_SUITE_P(
    Bounds, LocateAtImageEnd,
    testing::Values(EdgeCase{"HeaderCutShort", 10, {}, LocateStatus::HeaderOutsideImage},
                    EdgeCase{"ListStartsAtTheEnd", 11, {}, LocateStatus::UnreadableStateList},
                    EdgeCase{"CodeCutShort", 12, {}, LocateStatus::UnreadableStateList},
                    EdgeCase{"EntryCutShort", 15, {0xE5EB}, LocateStatus::UnreadableStateList},
                    EdgeCase{"DefaultRecordPastTheEnd", 13, {0xE5E6}, LocateStatus::RecordOutsideImage}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// Offsets past the image and negative ones must be refused before anything is read there.
TEST(LocateState, RoomOutsideTheImage) {
    EXPECT_EQ(Locate(RoomsImage(), 0x400000).Status, LocateStatus::HeaderOutsideImage);
    EXPECT_EQ(Locate(RoomsImage(), -5).Status, LocateStatus::HeaderOutsideImage);
}

struct ItemCase {
    const char* item;
    std::optional<StateChoice> choice;
};

// The code is the first four characters and the occurrence is the last number, so \"E5FF Progress
// Check 1 12\" gives 12. Occurrences start at 1, so 0 is refused, and so are a missing number, a
// code that is too short and 99999. The room offset, 5 here, is passed on unchecked.
TEST(StateChoiceFromItem, ReadsCodeAndWholeOccurrence) {
    const std::vector<ItemCase> cases = {
        {"E612 Event Flag Set 1", StateChoice{5, "E612", 1}},
        {"E5FF Progress Check 1 12", StateChoice{5, "E5FF", 12}},
        {"E5E6 1", StateChoice{5, "E5E6", 1}},
        {"E5E6 Default", std::nullopt},
        {"E5E6 Default 0", std::nullopt},
        {"E5E6", std::nullopt},
        {"E61", std::nullopt},
        {"E5E6 Default 99999", std::nullopt},
    };
    for (const ItemCase& c : cases)
        EXPECT_EQ(StateChoiceFromItem(5, c.item), c.choice) << c.item;
}

} // namespace
