/*
 * Checks that a room's PLM list survives loading, editing and saving in a ROM file, and that each
 * PLM's marker lands at the right place on the map. The list tests run in a fixed order: Place
 * puts a list into the image in memory, Write stores that image in a temporary folder and fills
 * the profile, Load reads the file, and SaveRoomPLMs changes it. The image in memory keeps the
 * bytes as built and serves as the reference for what a save may touch. The marker tests need only
 * a folder with pictures and an offset file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "room/markers.h"
#include "room/plm_list.h"
#include "room/plm_offsets.h"
#include "support/gif_writer.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_objects.h"
#include "support/staged_list_saves.h"
#include "support/temp_folder.h"

namespace {

// Every field depends on the index, so a swapped or shifted entry is noticed: entry 1 has id
// $C846, X 4, Y 11 and parameters $8001 and $5501. A count of 0 gives an empty list.
std::vector<PLMEntry> MakePLMs(int count, uint16_t firstId = 0xC842) {
    std::vector<PLMEntry> entries;
    for (int i = 0; i < count; ++i) {
        PLMEntry e;
        e.Id = static_cast<uint16_t>(firstId + 4 * i);
        e.X = static_cast<uint8_t>(3 + i);
        e.Y = static_cast<uint8_t>(10 + i);
        e.Parameter = static_cast<uint16_t>(0x8000 + i);
        e.Parameter2 = static_cast<uint16_t>(0x5500 + i);
        entries.push_back(e);
    }
    return entries;
}

// Entries as they come back from a load of romEntries: the id the ROM held is remembered.
std::vector<PLMEntry> AsLoaded(std::vector<PLMEntry> romEntries, bool longEntries) {
    for (auto& e : romEntries) {
        e.RomId = e.Id;
        // Six-byte entries have no place for a second parameter, so it comes back as 0 whatever
        // the built entry held.
        if (!longEntries) e.Parameter2 = 0;
    }
    return romEntries;
}

// The flag byte selects the layout in the ROM; entrySize is the expected answer, kept apart so
// that PLMEntrySize is checked against a plain number.
struct Layout {
    const char* name;
    uint8_t flagByte;
    int entrySize;
};

// A sample image written to a temporary folder, in one of the two entry layouts.
class PLMListTest : public ::testing::TestWithParam<Layout> {
  protected:
    // Hands over to the constructor below, which derived fixtures call with their own options, so
    // the smaller image size applies to them as well.
    PLMListTest() : PLMListTest(SampleRomOptions{.flagByte = GetParam().flagByte}) {}
    explicit PLMListTest(SampleRomOptions options) : rom_(WithSize(options)) {}
    // Bank $8F's lists lie in the first half MiB; small images keep the file round trips quick.
    static SampleRomOptions WithSize(SampleRomOptions options) {
        options.size = 0x80000;
        return options;
    }

    bool LongEntries() const { return SampleRomHasLongPLMEntries(rom_); }
    // Derived from the built ROM and not from the code being tested, so the expected offsets do
    // not depend on PLMEntrySize.
    int EntrySize() const { return LongEntries() ? 8 : 6; }

    // Changes only the image in memory. It must be called before Write, or the file will not hold
    // the list.
    int64_t Place(const std::vector<PLMEntry>& romEntries, int64_t extra = 0) {
        return PlacePLMList(rom_, romEntries, "test list", extra);
    }

    void Write() {
        path_ = folder_ / "sample.sfc";
        // A failed ASSERT leaves only this helper, not the test that called it; the profile then
        // stays unset.
        ASSERT_TRUE(rom_.WriteFile(path_));
        profile_ = ProfileOfWrittenRom(rom_, path_);
    }

    // Reads the file anew at every call, so a Load after a save sees what was really written. It
    // also expects an empty message, which is why a list that is cut short has to be loaded
    // without it.
    PLMList Load(int64_t pc) {
        const RomReader reader = RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase);
        auto result = LoadRoomPLMs(reader, profile_, pc);
        EXPECT_EQ(result.Message, "");
        return result.List;
    }

    std::vector<uint8_t> ImageNow() const {
        auto file = ReadFile(path_);
        // RomBase counts file positions from 1, so RomBase - 1 bytes lie before the image. Without
        // them an index into the result is a PC address.
        file.erase(file.begin(), file.begin() + (profile_.RomBase - 1));
        return file;
    }

    std::vector<uint8_t> BytesNow(int64_t pc, int64_t count) const {
        // The same shift as in ImageNow: file offset = RomBase - 1 + pc.
        return ReadFile(path_, profile_.RomBase - 1 + pc, count);
    }

    // Every byte outside [start, end) is as built.
    void ExpectUnchangedOutside(int64_t start, int64_t end) const {
        // Saves write to the file and leave rom_ alone, so its image still shows the state before
        // them. The end is exclusive: a list of two 6-byte entries and its end mark spans a to a +
        // 14.
        EXPECT_TRUE(SameBytesOutside(rom_.Image(), ImageNow(), {{start, end}}));
    }

    SampleRom rom_;
    TempFolder folder_;
    std::filesystem::path path_;
    // Filled by Write; loading and saving depend on it, as it carries the ROM's base, region and
    // layout.
    RomProfile profile_;
};

// The image's end cuts the list inside its second entry: the reader takes the first entry and
// says so, and a save that leaves the list as read writes nothing there; an edited one is saved.
TEST_P(PLMListTest, AListCutByTheImageEndIsWrittenOnlyWhenEdited) {
    const int64_t a = Place(MakePLMs(3));
    Write();
    std::vector<uint8_t> file = ReadFile(path_);
    // Keeps the whole first entry and 3 bytes of the second, its id and X, so the second entry has
    // begun but cannot be read in full.
    file.resize(static_cast<size_t>(profile_.RomBase - 1 + a + EntrySize() + 3));
    WriteFileBytes(path_, file);
    PLMLoadResult loaded =
        LoadRoomPLMs(RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase), profile_, a);
    EXPECT_NE(loaded.Message, "");
    ASSERT_TRUE(loaded.List.ReadShort);
    ASSERT_EQ(loaded.List.Entries.size(), 1u);
    // Saving as usual would put an end mark after the one entry that was read, over the start of
    // the cut one.
    EXPECT_EQ(SaveRoomPLMs(profile_, loaded.List).Status, ListSaveStatus::KeptAsRead);
    EXPECT_EQ(ReadFile(path_), file);

    loaded.List.Entries[0].X = static_cast<uint8_t>(loaded.List.Entries[0].X + 1);
    EXPECT_EQ(SaveRoomPLMs(profile_, loaded.List).Status, ListSaveStatus::Saved);
    // X is the byte right behind the two-byte id, hence a + 2.
    EXPECT_EQ(BytesNow(a + 2, 1), std::vector<uint8_t>{loaded.List.Entries[0].X});
    EXPECT_FALSE(loaded.List.ReadShort) << "the list is the ROM's now";
}

TEST_P(PLMListTest, LoadReadsTheEntriesOfTheRomsLayout) {
    const auto entries = MakePLMs(3);
    const int64_t a = Place(entries);
    Write();
    const PLMList list = Load(a);
    // Each loaded entry must also remember the id it had in the ROM, which AsLoaded adds to the
    // built entries.
    EXPECT_EQ(list.Entries, AsLoaded(entries, LongEntries()));
    EXPECT_EQ(list.RomEntryCount, 3);
    EXPECT_FALSE(list.RomListTooLong);
    EXPECT_EQ(PLMEntrySize(profile_), GetParam().entrySize);
}

TEST_P(PLMListTest, ListStartingWithZeroIsEmptyAndSavesAsJustItsEnd) {
    const int64_t a = Place({});
    Write();
    PLMList list = Load(a);
    EXPECT_TRUE(list.Entries.empty());
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    // An empty list is nothing but its end mark, so even here two bytes are written, and they
    // equal those already there.
    EXPECT_EQ(BytesNow(a, 2), (std::vector<uint8_t>{0x00, 0x00}));
    ExpectUnchangedOutside(a, a + 2);
}

TEST_P(PLMListTest, ReadingAlsoStopsAtFFFF) {
    std::vector<uint8_t> bytes = PLMListBytes(MakePLMs(2), LongEntries());
    // PLMListBytes closes a list with 00 00, in its last two bytes. They are replaced before
    // placing, because Place would write the normal end mark.
    bytes[bytes.size() - 2] = 0xFF;
    bytes[bytes.size() - 1] = 0xFF;
    const int64_t a = PlaceInRange(rom_, kSamplePLMLists, bytes, "list ended by FFFF");
    Write();
    EXPECT_EQ(Load(a).Entries.size(), 2u);
}

TEST_P(PLMListTest, FortyEntriesAreAWholeListAndFortyOneAreTooLong) {
    const int64_t forty = Place(MakePLMs(40));
    const int64_t fortyOne = Place(MakePLMs(41));
    Write();
    const PLMList whole = Load(forty);
    EXPECT_EQ(whole.Entries.size(), 40u);
    EXPECT_FALSE(whole.RomListTooLong);
    PLMList cut = Load(fortyOne);
    EXPECT_EQ(cut.Entries.size(), 40u);
    // The load keeps the first 40 entries and sets this flag, so that a later save knows there was
    // more in the ROM.
    EXPECT_TRUE(cut.RomListTooLong);

    const auto before = ReadFile(path_);
    const ListSaveResult asked = SaveRoomPLMs(profile_, cut);
    // Saving would drop the entries beyond the limit for good, so the first attempt must only ask
    // and leave the file alone.
    EXPECT_EQ(asked.Status, ListSaveStatus::NeedsConfirmation);
    EXPECT_NE(asked.Message, "");
    EXPECT_EQ(ReadFile(path_), before);
    ASSERT_EQ(SaveRoomPLMs(profile_, cut, true).Status, ListSaveStatus::Saved);
    // The end mark falls on the id of entry 41, at 40 * 6 = 240 or 40 * 8 = 320 bytes. The rest of
    // that entry is neither cleared nor padded, as the next check shows.
    EXPECT_EQ(BytesNow(fortyOne + 40 * EntrySize(), 2), (std::vector<uint8_t>{0x00, 0x00}));
    ExpectUnchangedOutside(fortyOne, fortyOne + 40 * EntrySize() + 2);
}

struct PaddingCase {
    const char* name;
    int oldCount;
    int newCount;
};

class PLMPaddingTest : public PLMListTest {
  protected:
    // Replaces a list of oldCount entries by one of newCount and checks the whole stretch either
    // of them covers. A longer list has to be confirmed first; a shorter one must have the freed
    // bytes filled with $FF.
    void Check(const PaddingCase& c) {
        // Old ids start at $B000 and new ones at $C000, so a leftover of the old list cannot pass
        // for a new entry.
        const int64_t a = Place(MakePLMs(c.oldCount, 0xB000));
        Write();
        PLMList list = Load(a);
        // Only the entries are exchanged. The list still knows from the load how many the ROM
        // holds, and a save needs that count to notice growth and to pad.
        list.Entries = MakePLMs(c.newCount, 0xC000);
        if (c.newCount > c.oldCount) {
            const auto before = ReadFile(path_);
            // A longer list runs over bytes behind the old end mark that may belong to something
            // else, so nothing is written until growth is allowed.
            EXPECT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::NeedsGrowthConfirmation) << c.name;
            EXPECT_EQ(ReadFile(path_), before) << c.name;
        }
        ASSERT_EQ(SaveRoomPLMs(profile_, list, false, true).Status, ListSaveStatus::Saved) << c.name;

        // The longer of the two lists plus an end mark: with 4 and 2 entries this is 26 bytes in
        // the short layout and 34 in the long one.
        const int64_t extent = int64_t{EntrySize()} * std::max(c.oldCount, c.newCount) + 2;
        std::vector<uint8_t> expected = PLMListBytes(list.Entries, LongEntries());
        // Two short entries and their end mark take 14 bytes, so 12 bytes of $FF follow up to 26.
        // When the list grew, the size already fits and nothing is added.
        expected.resize(static_cast<size_t>(extent), 0xFF);
        EXPECT_EQ(BytesNow(a, extent), expected) << c.name;
        ExpectUnchangedOutside(a, a + extent);
        // The save brings the count up to date, so the next save of the same object is measured
        // against the new list.
        EXPECT_EQ(list.RomEntryCount, c.newCount);
        EXPECT_EQ(Load(a).Entries.size(), static_cast<size_t>(c.newCount));
    }
};

TEST_P(PLMPaddingTest, TwoOverFour) {
    Check({"TwoOverFour", 4, 2});
}
// In the short layout the old list ends at a + 14 and the new one at a + 26, so 12 bytes beyond
// the old end are overwritten.
TEST_P(PLMPaddingTest, FourOverTwo) {
    Check({"FourOverTwo", 2, 4});
}
// In the short layout this leaves 00 00 and 18 bytes of $FF.
TEST_P(PLMPaddingTest, EmptyingThree) {
    Check({"EmptyingThree", 3, 0});
}

TEST_P(PLMListTest, TwoOverFourEndsAtTheOldEndMark) {
    const int64_t a = Place(MakePLMs(4));
    Write();
    PLMList list = Load(a);
    // The last three arguments are defaults for new PLMs and play no part when the list shrinks.
    ResizePLMList(list, 2, 0, 0, 0);
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    const int e = EntrySize();
    EXPECT_EQ(BytesNow(a + 2 * e, 2), (std::vector<uint8_t>{0x00, 0x00}));
    // The freed space begins after the new end mark and includes the old one: 12 or 16 bytes,
    // depending on the layout.
    EXPECT_EQ(BytesNow(a + 2 * e + 2, 2 * e), std::vector<uint8_t>(static_cast<size_t>(2 * e), 0xFF));
    ExpectUnchangedOutside(a, a + 4 * e + 2); // up to the old end mark's second byte
}

TEST_P(PLMListTest, SavingTheLoadedListLeavesTheFileAsItWas) {
    const int64_t a = Place(MakePLMs(5));
    Write();
    const auto before = ReadFile(path_);
    PLMList list = Load(a);
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_P(PLMListTest, IdThatWouldEndTheListIsRefused) {
    const int64_t a = Place(MakePLMs(3));
    Write();
    const auto before = ReadFile(path_);
    // Both values are read as the end of a list, so such an id in entry 1 would hide it and
    // everything behind it at the next load.
    for (uint16_t id : {uint16_t{0x0000}, uint16_t{0xFFFF}}) {
        // Loaded again for each id, so that every pass has one bad entry in an otherwise unchanged
        // list.
        PLMList list = Load(a);
        list.Entries[1].Id = id;
        const ListSaveResult result = SaveRoomPLMs(profile_, list);
        EXPECT_EQ(result.Status, ListSaveStatus::Refused);
        EXPECT_NE(result.Message, "");
    }
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_P(PLMListTest, MovedListIsWrittenAtTheNewPlaceWithoutOldPadding) {
    const int64_t a = Place(MakePLMs(4));
    const int64_t b = Place({}, 64);
    Write();
    PLMList list = Load(a);
    list.Entries.resize(1);
    MovePLMListTo(list, b);
    // The last argument allows growth, since the new place holds an empty list and one entry is
    // more than that.
    ASSERT_EQ(SaveRoomPLMs(profile_, list, false, true).Status, ListSaveStatus::Saved);
    const int64_t extent = EntrySize() + 2;
    EXPECT_EQ(BytesNow(b, extent), PLMListBytes(list.Entries, LongEntries()));
    // This covers two rules: the old list at a stays complete, and no $FF follows the new end
    // mark, since the three dropped entries took up space at a and not at b.
    ExpectUnchangedOutside(b, b + extent);
}

TEST_P(PLMListTest, ResizeGivesNewPLMsTheDefaults) {
    PLMList list;
    list.Entries = MakePLMs(1);
    ResizePLMList(list, 3, 0, 7, 9);
    ASSERT_EQ(list.Entries.size(), 3u);
    // A default id of 0 becomes 1, because 0 would end the list.
    EXPECT_EQ(list.Entries[2].Id, 1);
    EXPECT_EQ(list.Entries[2].X, 7);
    EXPECT_EQ(list.Entries[2].Y, 9);
    // A new PLM was never read from the ROM, so there is no original id to write back.
    EXPECT_FALSE(list.Entries[2].RomId.has_value());
    ResizePLMList(list, 50, 0xC842, 0, 0);
    // Asking for 50 stops at the limit without an error.
    EXPECT_EQ(list.Entries.size(), static_cast<size_t>(kMaxPLMs));
}

const Layout kLayouts[] = {{"SixBytes", 0x00, 6}, {"EightBytes", 0x10, 8}};
auto LayoutName = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Layouts, PLMListTest, ::testing::ValuesIn(kLayouts), LayoutName);
// A derived fixture needs its own instantiation; the one for PLMListTest does not run the tests
// declared on PLMPaddingTest.
INSTANTIATE_TEST_SUITE_P(Layouts, PLMPaddingTest, ::testing::ValuesIn(kLayouts), LayoutName);

// --- the 8-byte layout

class LongPLMListTest : public PLMListTest {};

TEST_P(LongPLMListTest, SecondParameterFollowsEachEntry) {
    const int64_t a = Place(MakePLMs(3));
    Write();
    PLMList list = Load(a);
    list.Entries[1].Parameter2 = 0x1234;
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    // Entry 1 starts at a + 8 with its id, and its second parameter fills the last two of its
    // eight bytes, low byte first.
    const auto second = BytesNow(a + 8, 8);
    EXPECT_EQ(second[0], 0x46); // id $C846
    EXPECT_EQ(second[1], 0xC8);
    EXPECT_EQ(second[6], 0x34);
    EXPECT_EQ(second[7], 0x12);
    EXPECT_EQ(Load(a).Entries[1].Parameter2, 0x1234);
    ExpectUnchangedOutside(a, a + 3 * 8 + 2);
}

TEST_P(LongPLMListTest, EmptyingThreeWritesTheEndAndTwentyFourBytesOfFF) {
    const int64_t a = Place(MakePLMs(3));
    Write();
    PLMList list = Load(a);
    ResizePLMList(list, 0, 0, 0, 0);
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    std::vector<uint8_t> expected = {0x00, 0x00};
    // Three entries of 8 bytes and the end mark make 26 bytes. The two zeros stay in front and the
    // rest is $FF.
    expected.resize(26, 0xFF);
    EXPECT_EQ(BytesNow(a, 26), expected);
    ExpectUnchangedOutside(a, a + 26);
}

// Only the long layout is run, since the offsets in these tests are written for 8-byte entries.
INSTANTIATE_TEST_SUITE_P(EightBytes, LongPLMListTest, ::testing::Values(Layout{"EightBytes", 0x10, 8}),
                         LayoutName);

// --- PAL images

class PalPLMListTest : public PLMListTest {
  protected:
    // Passes through the base constructor that takes options, so a PAL image gets the same reduced
    // size.
    PalPLMListTest() : PLMListTest(SampleRomOptions{.pal = true, .flagByte = GetParam().flagByte}) {}
};

TEST_P(PalPLMListTest, IdsAreHeldNtscAndWrittenBackAsTheRomHadThem) {
    // $D4E2-$D4E7 and $D4E8-$D4ED both land on $D4E2-$D4E7 in memory.
    const std::vector<uint16_t> romIds = {0xEED7, 0xD4E8, 0xD4ED, 0xD4E2, 0xD4E7, 0xC842, 0xFFFE};
    // From $D4E8 up a PAL id is held 6 lower: $EED7 becomes $EED1 and $FFFE becomes $FFF8. Lower
    // ids stay as they are, so two ROM ids can share one held id, and only the remembered RomId
    // tells them apart.
    const std::vector<uint16_t> heldIds = {0xEED1, 0xD4E2, 0xD4E7, 0xD4E2, 0xD4E7, 0xC842, 0xFFF8};
    std::vector<PLMEntry> entries = MakePLMs(static_cast<int>(romIds.size()));
    for (size_t i = 0; i < romIds.size(); ++i)
        entries[i].Id = romIds[i];
    const int64_t a = Place(entries);
    Write();
    const auto before = ReadFile(path_);
    PLMList list = Load(a);
    for (size_t i = 0; i < heldIds.size(); ++i)
        EXPECT_EQ(list.Entries[i].Id, heldIds[i]) << i;
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    // The second save shows that the first one left the remembered ids intact; had it lost them,
    // $D4E8 could now be written as $D4E2.
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    EXPECT_EQ(ReadFile(path_), before);
    for (size_t i = 0; i < heldIds.size(); ++i)
        EXPECT_EQ(list.Entries[i].Id, heldIds[i]) << i;
}

struct EditedIdCase {
    uint16_t held;
    uint16_t written;
};

TEST_P(PalPLMListTest, EditedIdsAreWrittenInTheRomsNumbering) {
    // Edited ids go the other way, 6 up: $EED1 is written as $EED7. A typed $D4E4 may stand for
    // $D4E4 or $D4EA, so it is not changed. $FFF8 can still be raised to $FFFE, but $FFFA + 6
    // would be $10000, which no longer fits in 16 bits.
    const EditedIdCase cases[] = {
        {0xEED1, 0xEED7},                   // an NTSC id from $D4E8 up
        {0xD4E8, 0xD4EE}, {0xD4E4, 0xD4E4}, // ambiguous: kept as typed
        {0xC842, 0xC842},                   // below the moved range
        {0xFFF8, 0xFFFE}, {0xFFFA, 0xFFFA}, // raising would wrap to a small id
    };
    // The built ids run from $B000 to $B014 and match none of the typed ones, so no remembered id
    // can be written back in place of a converted one.
    const int64_t a = Place(MakePLMs(static_cast<int>(std::size(cases)), 0xB000));
    Write();
    PLMList list = Load(a);
    for (size_t i = 0; i < std::size(cases); ++i)
        list.Entries[i].Id = cases[i].held;
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    const auto image = ImageNow();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const size_t at = static_cast<size_t>(a) + i * static_cast<size_t>(EntrySize());
        EXPECT_EQ(image[at] | (image[at + 1] << 8), cases[i].written) << std::hex << cases[i].held;
        // After the save the list has to remember the id just written, as if it had been loaded
        // from the ROM.
        EXPECT_EQ(list.Entries[i].RomId, cases[i].written);
    }
}

TEST_P(PalPLMListTest, IdChangedAwayAndBackIsTheRomIdAgain) {
    std::vector<PLMEntry> entries = MakePLMs(1);
    entries[0].Id = 0xD4EA;
    const int64_t a = Place(entries);
    Write();
    PLMList list = Load(a);
    ASSERT_EQ(list.Entries[0].Id, 0xD4E4);
    list.Entries[0].Id = 0xC842;
    // What counts is that the held id again equals the one $D4EA was loaded as, not that it was
    // edited in between. Treated as newly typed, $D4E4 would be written unchanged.
    list.Entries[0].Id = 0xD4E4;
    ASSERT_EQ(SaveRoomPLMs(profile_, list).Status, ListSaveStatus::Saved);
    EXPECT_EQ(BytesNow(a, 2), (std::vector<uint8_t>{0xEA, 0xD4}));
}

INSTANTIATE_TEST_SUITE_P(Layouts, PalPLMListTest, ::testing::ValuesIn(kLayouts), LayoutName);

// Outside PAL both conversions return the id as it is, even in the range where PAL ids are moved.
TEST(PLMIdNumbering, NtscImagesKeepEveryId) {
    for (uint16_t id : {uint16_t{0x0001}, uint16_t{0xD4E8}, uint16_t{0xEED7}, uint16_t{0xFFFE}}) {
        EXPECT_EQ(PLMIdFromRom(id, false), id);
        EXPECT_EQ(PLMIdToRom(id, false), id);
    }
}

// --- plm_offset.txt and the markers

class PLMMarkerTest : public ::testing::Test {
  protected:
    void PutGif(const std::string& name, int width, int height) {
        ASSERT_TRUE(WriteGif(folder_ / name, Bitmap32(width, height, 0xFF0000FF)));
    }
    void PutOffsets(const std::string& text) {
        std::ofstream out(folder_ / kPLMOffsetFileName, std::ios::binary);
        // The stream closes when the helper returns, so the text is complete on disk before
        // Offsets reads it.
        out << text;
    }
    std::vector<std::string> Offsets() { return ReadPLMOffsetLines(folder_ / kPLMOffsetFileName); }
    TempFolder folder_;
};

TEST_F(PLMMarkerTest, OffsetLineMovesTheMarkerLeftAndUpByTiles) {
    PutGif("C842.gif", 16, 16);
    PutOffsets("C83E 03 03\r\nC842 01 02\r\nC842 05 05\r\n");
    PLMEntry e;
    e.Id = 0xC842;
    e.X = 10;
    e.Y = 5;
    const MarkerPlacement m = PLMMarkerPlacement(e, 16, folder_.Path(), Offsets());
    // The first C842 line applies: 1 tile left and 2 up. That gives (10 - 1) * 16 = 144 and (5 -
    // 2) * 16 = 48; the later 05 05 line for the same id is ignored.
    EXPECT_EQ(m.Left, 144);
    EXPECT_EQ(m.Top, 48);
    EXPECT_EQ(m.Width, 16);
    EXPECT_EQ(m.Picture.File, folder_ / "C842.gif");
}

// The coordinates are the raw bytes of a PLM entry; the other numbers are the expected marker in
// pixels.
struct PLMMarkerCase {
    const char* name;
    int tileSize;
    uint8_t x, y;
    int left, top, width, height;
};

// PLMMarkerTest is a plain fixture, so the parameter comes in through WithParamInterface.
class PLMMarkerPlacementTest : public PLMMarkerTest, public ::testing::WithParamInterface<PLMMarkerCase> {};

TEST_P(PLMMarkerPlacementTest, TopLeftCornerIsOnTheTile) {
    const PLMMarkerCase c = GetParam();
    // The folder has no B63F.gif, so this picture must be used in its place.
    PutGif("unknown.gif", 16, 32);
    PLMEntry e;
    e.Id = 0xB63F;
    e.X = c.x;
    e.Y = c.y;
    const MarkerPlacement m = PLMMarkerPlacement(e, c.tileSize, folder_.Path(), {});
    EXPECT_EQ(m.Picture.File, folder_ / "unknown.gif");
    EXPECT_EQ(m.Left, c.left);
    EXPECT_EQ(m.Top, c.top);
    EXPECT_EQ(m.Width, c.width);
    EXPECT_EQ(m.Height, c.height);
}

// The 16 by 32 picture scales with the tile size: at 24 it becomes 24 by 48. High coordinates
// count as negative: $FE is -2, giving -32, and $F8 is -8, giving -128. $F7 is still 247 and gives
// 3952.
INSTANTIATE_TEST_SUITE_P(Tiles, PLMMarkerPlacementTest,
                         ::testing::Values(PLMMarkerCase{"Size16", 16, 4, 2, 64, 32, 16, 32},
                                           PLMMarkerCase{"Size24", 24, 4, 2, 96, 48, 24, 48},
                                           PLMMarkerCase{"LeftOfTheRoom", 16, 0xFE, 0xF8, -32, -128, 16, 32},
                                           PLMMarkerCase{"LastPositiveTile", 16, 0xF7, 0, 0xF7 * 16, 0, 16,
                                                         32}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PLMMarkerTest, PalIdsFindPicturesAndOffsetsByTheirNtscNumber) {
    PutGif("EED1.gif", 8, 8);
    PutOffsets("EED1 00 01\r\nEED7 04 04\r\n");
    PLMEntry e;
    // The id becomes $EED1 here, so the EED1 picture and line must be found and the EED7 line
    // passed over. That line moves the marker up by one tile: (3 - 1) * 16 = 32.
    e.Id = PLMIdFromRom(0xEED7, true);
    e.X = 3;
    e.Y = 3;
    const MarkerPlacement m = PLMMarkerPlacement(e, 16, folder_.Path(), Offsets());
    EXPECT_EQ(m.Picture.File, folder_ / "EED1.gif");
    EXPECT_EQ(m.Left, 48);
    EXPECT_EQ(m.Top, 32);
}

struct OffsetLineCase {
    const char* name;
    const char* file;
    int left, up;
};

class PLMOffsetLineTest : public PLMMarkerTest, public ::testing::WithParamInterface<OffsetLineCase> {};

TEST_P(PLMOffsetLineTest, LineIsReadAsTheFormatSays) {
    PutOffsets(GetParam().file);
    const PLMMarkerShift shift = FindPLMMarkerShift(Offsets(), 0xC842);
    EXPECT_EQ(shift.Left, GetParam().left);
    EXPECT_EQ(shift.Up, GetParam().up);
}

// The numbers in a line are hexadecimal, so 0A 10 means 10 left and 16 up. A line for another id,
// or one without its second number, shifts nothing.
INSTANTIATE_TEST_SUITE_P(Lines, PLMOffsetLineTest,
                         ::testing::Values(OffsetLineCase{"CrLf", "C842 01 02\r\n", 1, 2},
                                           OffsetLineCase{"LfOnly", "C842 0A 10\n", 10, 16},
                                           OffsetLineCase{"NoLineEnd", "C842 01 02", 1, 2},
                                           OffsetLineCase{"LowerCaseId", "c842 01 02\r\n", 1, 2},
                                           OffsetLineCase{"FirstLineCounts", "C842 01 01\r\nC842 07 07\r\n",
                                                          1, 1},
                                           OffsetLineCase{"TrailingBlanks", "C842 01 02  \r\n", 1, 2},
                                           OffsetLineCase{"OtherIdOnly", "C843 01 02\r\n", 0, 0},
                                           OffsetLineCase{"TooShortLine", "C842 01\r\n", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PLMMarkerTest, MissingOffsetFileShiftsNothingAndAnEmptyOneIsDeleted) {
    EXPECT_TRUE(Offsets().empty());
    PutOffsets("");
    // This call does the deleting: reading an empty offset file removes it, so it has to come
    // before the check that the file is gone.
    EXPECT_TRUE(Offsets().empty());
    EXPECT_FALSE(std::filesystem::exists(folder_ / kPLMOffsetFileName));
}

TEST_F(PLMMarkerTest, MarkersAreHiddenInTheScrollView) {
    // The tile size alone decides here: the same default entry is shown at 16 and hidden at the
    // scroll view's size.
    EXPECT_FALSE(PLMMarkerPlacement({}, kScrollViewTileSize, folder_.Path(), {}).Shown);
    EXPECT_TRUE(PLMMarkerPlacement({}, 16, folder_.Path(), {}).Shown);
}

// --- the sample builder's lists

TEST(SamplePLMLists, StateObjectsReadBackInBothLayoutsAndOnPal) {
    // The three images are NTSC with 6-byte entries, NTSC with 8-byte entries and PAL with 8-byte
    // entries.
    for (const SampleRomOptions options : {SampleRomOptions{}, SampleRomOptions{.flagByte = 0x10},
                                           SampleRomOptions{.pal = true, .flagByte = 0x10}}) {
        SampleRom rom(options);
        const SampleStateObjects placed = AddSampleStateObjects(rom, 0xA2, 2, 1, 3, 4);
        ASSERT_GE(placed.plmListPc, 0);
        ASSERT_GE(placed.enemyListPc, kSampleEnemyListsA2.start);
        // The stored pointers are 16 bits wide and lack the bank. With bank $8F for PLMs and $A2
        // for enemies put in front, they must lead to the places the builder returned.
        EXPECT_EQ(rom.SnesToPc(SnesAddress{0x8F0000u | placed.plmPointer}), placed.plmListPc);
        EXPECT_EQ(rom.SnesToPc(SnesAddress{0xA20000u | placed.enemyPointer}), placed.enemyListPc);
        const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
        // Filled in by hand because no file is written here; region and flag byte are what this
        // test sets for the two loaders.
        RomProfile profile;
        profile.IsPal = options.pal;
        profile.RomFlagBits = options.flagByte;
        const PLMList plms = LoadRoomPLMs(reader, profile, placed.plmListPc).List;
        ASSERT_EQ(plms.Entries.size(), 4u);
        EXPECT_EQ(plms.Entries[1].Id, 0xEED7); // NTSC numbering in memory on both regions
        EXPECT_EQ(LoadRoomEnemies(reader, profile, placed.enemyListPc).Population.Entries.size(), 3u);
    }
}

} // namespace
