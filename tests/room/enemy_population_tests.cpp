/*
 * Checks how a room's enemy list is read from a ROM image, edited in memory and saved back, and
 * how the markers that show those enemies are placed and drawn. The list tests place lists in a
 * sample image first, then write it to a temporary file, load a population from that file, change
 * it, save it and compare the file with the image as built. A list takes 16 bytes per entry, then
 * a two-byte end mark and one count byte, so n entries fill 16n + 3 bytes, and most offsets below
 * come from that sum. The marker tests need no ROM: they put small GIF files in a temporary folder
 * and check which one is chosen, and at what place and size.
 */
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "core/hex_address.h"
#include "room/enemy_population.h"
#include "room/markers.h"
#include "support/gif_writer.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_objects.h"
#include "support/staged_list_saves.h"
#include "support/temp_folder.h"

namespace {

// As a species this word marks the end of a list, so no entry may be written with it.
constexpr uint16_t kEndWord = 0xFFFF;

// Species $E0FF + $40 i never meet the two species with code operands.
std::vector<EnemyPopulationEntry> MakeEnemies(int count, uint16_t firstSpecies = 0xE0FF) {
    std::vector<EnemyPopulationEntry> entries;
    for (int i = 0; i < count; ++i) {
        EnemyPopulationEntry e;
        // Each field varies with i or has a fixed value of its own, so a field read from the wrong
        // offset or the wrong entry shows up in a comparison. Even the longest list used here, 35
        // entries, stops at species $E97F, well short of the end word.
        e.Species = static_cast<uint16_t>(firstSpecies + 0x40 * i);
        e.X = static_cast<uint16_t>(0x30 + 0x10 * i);
        e.Y = static_cast<uint16_t>(0x80 + i);
        e.Orientation = 0x0002;
        e.Special = 0x2000;
        e.Graphics = static_cast<uint16_t>(0x0100 + i);
        e.Speed = static_cast<uint16_t>(i);
        e.Speed2 = static_cast<uint16_t>(0xAA00 + i);
        entries.push_back(e);
    }
    return entries;
}

// Images just past bank $A2 hold every list and the species code; small images keep the file
// round trips quick.
SampleRomOptions Small(SampleRomOptions options) {
    options.size = 0x120000;
    return options;
}

// A sample image written to a temporary folder; the tests load and save lists in that file and
// compare it with the image as built.
class EnemyListTest : public ::testing::Test {
  protected:
    // The sample objects go into the image before a test places its first list.
    explicit EnemyListTest(SampleRomOptions options = {}) : rom_(Small(options)) { AddSampleObjects(rom_); }

    // Changes only the image in memory, so call it before Write(); a list placed later would never
    // reach the file. The result is an offset into the image, without any bytes that precede the
    // image in the file.
    int64_t Place(const std::vector<EnemyPopulationEntry>& romEntries, uint8_t clear = 7, int64_t extra = 0) {
        return PlaceEnemyPopulation(rom_, 0xA1, romEntries, clear, "test list", extra);
    }

    // Comes after the last change to rom_ and before anything that uses path_ or profile_, since
    // both are empty until then. It returns void because ASSERT_TRUE leaves the function with a
    // plain return.
    void Write() {
        path_ = folder_ / "sample.sfc";
        ASSERT_TRUE(rom_.WriteFile(path_));
        profile_ = ProfileOfWrittenRom(rom_, path_);
    }

    // Reads the file again on each call, so a load after a save sees what is on disk and not an
    // earlier copy.
    RomReader Reader() const { return RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase); }

    // Expects a load without any message. Tests where the reader has something to report call
    // LoadRoomEnemies themselves.
    EnemyPopulation Load(int64_t pc) {
        auto result = LoadRoomEnemies(Reader(), profile_, pc);
        EXPECT_EQ(result.Message, "");
        return result.Population;
    }

    std::vector<uint8_t> ImageNow() const {
        auto file = ReadFile(path_);
        // RomBase counts from 1, so RomBase - 1 bytes come before the image in the file. They are
        // dropped here so that offsets match those of rom_.Image().
        file.erase(file.begin(), file.begin() + (profile_.RomBase - 1));
        return file;
    }

    // Every byte outside [start, end) is as built.
    void ExpectUnchangedOutside(int64_t start, int64_t end) const {
        // An empty range such as (0, 0) excludes nothing and so compares the whole image.
        EXPECT_TRUE(SameBytesOutside(rom_.Image(), ImageNow(), {{start, end}}));
    }

    // Takes an image offset, like the ones Place() returns, and adds the bytes in front of the
    // image to reach the place in the file.
    std::vector<uint8_t> BytesNow(int64_t pc, int64_t count) const {
        return ReadFile(path_, profile_.RomBase - 1 + pc, count);
    }

    // Saves go to the file and leave this image alone, which makes it the reference for what the
    // file held before.
    SampleRom rom_;
    TempFolder folder_;
    std::filesystem::path path_;
    RomProfile profile_;
};

// --- loading

// Lists of 0, 3, 32 and 33 entries: every field of each entry read, and the "Clear Room" byte
// after the end mark. A list of more than 32 is cut to 32 and marked too long, and its count byte
// is taken where a list of 32 keeps it: inside the 33rd entry.
// The image's end cuts the list inside its first entry: the reader takes no entry and says so,
// and a save that leaves the list as read writes nothing there (no end mark over the entry).
TEST_F(EnemyListTest, AListCutByTheImageEndIsNotWrittenOverUnedited) {
    const int64_t a = Place(MakeEnemies(2));
    Write();
    std::vector<uint8_t> file = ReadFile(path_);
    // Keeps 9 bytes of the first 16-byte entry, so not even one entry can be read whole.
    file.resize(static_cast<size_t>(profile_.RomBase - 1 + a + 9));
    WriteFileBytes(path_, file);
    EnemyLoadResult loaded = LoadRoomEnemies(Reader(), profile_, a);
    EXPECT_NE(loaded.Message, "");
    ASSERT_TRUE(loaded.Population.ReadShort);
    EXPECT_TRUE(loaded.Population.Entries.empty());
    EXPECT_EQ(SaveRoomEnemies(profile_, loaded.Population).Status, ListSaveStatus::KeptAsRead);
    EXPECT_EQ(ReadFile(path_), file);
}

TEST_F(EnemyListTest, LoadReadsUpToThirtyTwoEntriesAndTheClearRoomByte) {
    struct Case {
        int Count;
        uint8_t Clear;
        int Kept;
        // The count follows the two-byte end mark, at 16 * Kept + 2: 3 entries give 50 and 32 give
        // 514. The list of 33 is read as if it ended after 32, hence 514 again.
        int64_t CountOffset; // from the list's start
        bool TooLong;
    };
    const Case cases[] = {
        {0, 0x00, 0, 2, false},
        {3, 0x05, 3, 50, false},
        {32, 0x20, 32, 514, false},
        {33, 0x21, 32, 514, true},
    };
    // All four lists stand in one image, so a load that ran past its own end mark would pick up
    // bytes that are not its own.
    std::vector<int64_t> lists;
    for (const Case& c : cases)
        lists.push_back(Place(MakeEnemies(c.Count), c.Clear));
    Write();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.Count);
        const auto entries = MakeEnemies(c.Count);
        const int64_t a = lists[i];
        const EnemyPopulation pop = Load(a);
        EXPECT_EQ(pop.Entries, std::vector<EnemyPopulationEntry>(entries.begin(), entries.begin() + c.Kept));
        EXPECT_EQ(pop.ListOffset, a);
        EXPECT_EQ(pop.RomEntryCount, c.Kept);
        EXPECT_EQ(pop.ClearRoomCountOffset, a + c.CountOffset);
        // Offset 514 is 2 bytes into the 33rd entry, the low byte of its X. That X is $30 + $10 *
        // 32 = $230, so the byte read is $30 and not the $21 placed after the end mark.
        EXPECT_EQ(pop.ClearRoomCount, c.TooLong ? static_cast<uint8_t>(entries[32].X) : c.Clear);
        EXPECT_EQ(pop.RomListTooLong, c.TooLong);
    }
}

TEST_F(EnemyListTest, NoListMeansNothingReadAndNothingSaved) {
    Write();
    // Offset 0 stands for a room without a list. The entry added afterwards has no place to go, so
    // the save reports that and leaves the file alone.
    EnemyPopulation pop = Load(0);
    EXPECT_TRUE(pop.Entries.empty());
    pop.Entries = MakeEnemies(1);
    EXPECT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::NothingToWrite);
    ExpectUnchangedOutside(0, 0);
}

TEST_F(EnemyListTest, ListRunningOffTheImageIsReportedNotReadPastTheEnd) {
    Write();
    std::vector<uint8_t> file = ReadFile(path_);
    // One entry in the last 16 bytes of the image, no end mark after it.
    const int64_t a = static_cast<int64_t>(file.size()) - 16;
    // The bytes make species $1111, which is not the end word, so this counts as a whole entry.
    // Unlike the list cut inside its first entry, this one is kept, and the message tells of the
    // end mark that could not be read.
    for (int i = 0; i < 16; ++i)
        file[static_cast<size_t>(a + i)] = 0x11;
    // With a base of 1 nothing is skipped in front of the image, so the offset taken from the
    // file's size can be used as it is.
    const RomReader reader = RomReader::FromFileBytes(file, 1);
    const auto result = LoadRoomEnemies(reader, profile_, a);
    EXPECT_EQ(result.Population.Entries.size(), 1u);
    EXPECT_NE(result.Message, "");
}

// --- saving: padding over the old list

struct PaddingCase {
    const char* name;
    int oldCount;
    int newCount;
};

class EnemyPaddingTest : public EnemyListTest, public ::testing::WithParamInterface<PaddingCase> {};

// The save has to touch the longer of the two lists and nothing more. For 5 entries replaced by 3,
// the new list ends at a + 51 and the old one at a + 83, so the 32 bytes between become $FF. For 3
// replaced by 5 the new list covers the old one and there is nothing to pad.
TEST_P(EnemyPaddingTest, WritesTheNewListAndPadsExactlyOverTheOld) {
    const auto [name, oldCount, newCount] = GetParam();
    const int64_t a = Place(MakeEnemies(oldCount, 0xD000), 0x09);
    Write();
    EnemyPopulation pop = Load(a);
    // The new species start at $E000 and the old ones at $D000, so an old entry left in place
    // cannot pass for a new one.
    pop.Entries = MakeEnemies(newCount, 0xE000);

    // The last argument agrees to growth past the old end. The case of 5 entries over 3 would
    // otherwise stop with a question.
    ASSERT_EQ(SaveRoomEnemies(profile_, pop, false, true).Status, ListSaveStatus::Saved);

    const int64_t oldEnd = a + 16 * oldCount + 3;
    const int64_t newEnd = a + 16 * newCount + 3;
    // A list the save empties gets a count of 0; one that was empty when read keeps its count.
    const bool emptied = newCount == 0 && oldCount > 0;
    std::vector<uint8_t> expected = EnemyPopulationBytes(pop.Entries, emptied ? 0 : 0x09);
    // Only ever lengthens the expected bytes, because they already reach newEnd; the added part is
    // the padding.
    expected.resize(static_cast<size_t>(std::max(oldEnd, newEnd) - a), 0xFF);
    EXPECT_EQ(BytesNow(a, std::max(oldEnd, newEnd) - a), expected);
    ExpectUnchangedOutside(a, std::max(oldEnd, newEnd));
    // A save also updates the population to describe the list now in the ROM. The next save works
    // out its padding and its growth from these values.
    EXPECT_EQ(pop.RomEntryCount, newCount);
    EXPECT_EQ(pop.ClearRoomCountOffset, a + 16 * newCount + 2);

    // What was written reads back as the list that was saved.
    EXPECT_EQ(Load(a).Entries, pop.Entries);
}

INSTANTIATE_TEST_SUITE_P(Counts, EnemyPaddingTest,
                         ::testing::Values(PaddingCase{"ThreeOverFive", 5, 3},
                                           PaddingCase{"FiveOverThree", 3, 5},
                                           PaddingCase{"EmptyingThree", 3, 0},
                                           PaddingCase{"EmptyOverEmpty", 0, 0},
                                           PaddingCase{"SameLength", 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyListTest, ThreeOverFiveEndsWithTheOldCountByteOverwritten) {
    const int64_t a = Place(MakeEnemies(5), 0x09);
    Write();
    EnemyPopulation pop = Load(a);
    pop.Entries.resize(3);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    // The new end mark stands at 3 * 16 = 48, and the old list ended at 5 * 16 + 3 = 83, which
    // leaves 35 bytes to check. The first three are the end mark and the count carried over; the
    // last one, at a + 82, held the old count.
    const auto bytes = BytesNow(a + 48, 35);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x09);
    for (size_t i = 3; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0xFF) << "at a + " << 48 + i;
    ExpectUnchangedOutside(a, a + 83);
}

TEST_F(EnemyListTest, EmptiedListIsAnEndMarkAndAZeroCountAtItsStart) {
    const int64_t a = Place(MakeEnemies(3), 0x09);
    Write();
    EnemyPopulation pop = Load(a);
    // The last three arguments are the species, X and Y for added enemies, so they play no part
    // when the list shrinks.
    ResizeEnemyPopulation(pop, 0, 0, 0, 0);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    // 3 entries took 3 * 16 + 3 = 51 bytes: three now hold the empty list and 48 are padding.
    const auto bytes = BytesNow(a, 51);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFF);
    EXPECT_EQ(bytes[2], 0x00); // the game reads the count right after the end mark
    for (size_t i = 3; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0xFF);
    // The population in memory follows the file: its count is now 0 and stands right after the end
    // mark at the list's start.
    EXPECT_EQ(pop.ClearRoomCountOffset, a + 2);
    EXPECT_EQ(pop.ClearRoomCount, 0);
    const EnemyPopulation reloaded = Load(a);
    EXPECT_TRUE(reloaded.Entries.empty());
    EXPECT_EQ(reloaded.ClearRoomCount, 0);
}

TEST_F(EnemyListTest, SavingTheLoadedListLeavesTheFileAsItWas) {
    const int64_t a = Place(MakeEnemies(6), 0x04);
    Write();
    const auto before = ReadFile(path_);
    EnemyPopulation pop = Load(a);
    // An unedited list is still written, hence Saved, but with the same bytes, count included.
    // None of these species has code operands, so the code stays as it was too.
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(EnemyListTest, SecondSavePadsOnlyOverWhatTheFirstWrote) {
    const int64_t a = Place(MakeEnemies(2), 0x04, 64);
    Write();
    EnemyPopulation pop = Load(a);
    ResizeEnemyPopulation(pop, 4, 0xD13F, 0x100, 0x80);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop, false, true).Status, ListSaveStatus::Saved);
    // Shrinks from 4 entries to 1, so this save needs no consent to growth. If it still went by
    // the 2 entries first read, it would pad only to a + 35 and leave parts of the third and
    // fourth entries behind.
    ResizeEnemyPopulation(pop, 1, 0, 0, 0);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    // The second save pads up to the end of the 4-entry list, not the 2-entry one first read.
    const auto bytes = BytesNow(a, 16 * 4 + 3);
    EXPECT_EQ(bytes[16], 0xFF);
    EXPECT_EQ(bytes[17], 0xFF);
    // Starts at 19 because byte 18 is the count that follows the end mark, not padding.
    for (size_t i = 19; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0xFF);
    ExpectUnchangedOutside(a, a + 16 * 4 + 3);
}

// A list longer than the one read would overwrite the bytes after it: it waits for a Yes, and
// the question names those bytes.
TEST_F(EnemyListTest, GrowingPastTheOldEndWaitsForAYes) {
    const int64_t a = Place(MakeEnemies(2), 0x04);
    Write();
    const auto before = ReadFile(path_);
    EnemyPopulation pop = Load(a);
    ResizeEnemyPopulation(pop, 3, 0xD13F, 0x100, 0x80);
    const ListSaveResult asked = SaveRoomEnemies(profile_, pop);
    EXPECT_EQ(asked.Status, ListSaveStatus::NeedsGrowthConfirmation);
    // 2 entries end before a + 35 and 3 entries take 51 bytes, so the growth would cover a + 35 to
    // a + 50. The message names the last byte itself, not the one after it.
    EXPECT_NE(asked.Message.find("$" + HexPad(a + 35, 6) + "-$" + HexPad(a + 50, 6)), std::string::npos)
        << asked.Message;
    EXPECT_EQ(ReadFile(path_), before);
    // The same population is saved again with consent, which shows that the question left it ready
    // for a second try.
    ASSERT_EQ(SaveRoomEnemies(profile_, pop, false, true).Status, ListSaveStatus::Saved);
    EXPECT_EQ(Load(a).Entries, pop.Entries);
}

TEST_F(EnemyListTest, ResizeGivesNewEnemiesTheDefaults) {
    EnemyPopulation pop;
    pop.Entries = MakeEnemies(1);
    ResizeEnemyPopulation(pop, 3, 0, 0x120, 0x40);
    ASSERT_EQ(pop.Entries.size(), 3u);
    EXPECT_EQ(pop.Entries[0], MakeEnemies(1)[0]);
    // A default species of 0 means none was chosen, and added enemies then get species 1.
    EXPECT_EQ(pop.Entries[2].Species, 1); // no default species chosen
    EXPECT_EQ(pop.Entries[2].Special, kNewEnemySpecial);
    EXPECT_EQ(pop.Entries[2].X, 0x120);
    EXPECT_EQ(pop.Entries[2].Y, 0x40);
    // A request above the limit is cut to kMaxEnemies and not refused.
    ResizeEnemyPopulation(pop, 99, 0xD13F, 0, 0);
    EXPECT_EQ(pop.Entries.size(), static_cast<size_t>(kMaxEnemies));
}

TEST_F(EnemyListTest, MovedListIsWrittenAtTheNewPlaceWithoutOldPadding) {
    const int64_t a = Place(MakeEnemies(5), 0x03);
    const int64_t b = Place({}, 0x00, 100);
    Write();
    EnemyPopulation pop = Load(a);
    pop.Entries.resize(2);
    // After the move the population counts as a list at b, so the 5 entries read at a no longer
    // decide any padding. The old list stays in the file as it was.
    MoveEnemyPopulationTo(pop, b);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop, false, true).Status, ListSaveStatus::Saved);
    // The count of 3 read at a goes along to b and replaces the 0 placed there.
    EXPECT_EQ(BytesNow(b, 35), EnemyPopulationBytes(pop.Entries, 0x03));
    ExpectUnchangedOutside(b, b + 35);
}

// --- long lists and refusals

TEST_F(EnemyListTest, TooLongListAsksFirstAndWritesNothingUntilConfirmed) {
    // Only 32 of the 35 entries are loaded, so a save would cut the list in the ROM. That is why
    // it asks first.
    const int64_t a = Place(MakeEnemies(35), 0x02);
    Write();
    const auto before = ReadFile(path_);
    EnemyPopulation pop = Load(a);
    const ListSaveResult asked = SaveRoomEnemies(profile_, pop);
    EXPECT_EQ(asked.Status, ListSaveStatus::NeedsConfirmation);
    EXPECT_NE(asked.Message, "");
    EXPECT_EQ(ReadFile(path_), before);

    // The third argument agrees to the cut, apart from the consent to growth in the fourth.
    ASSERT_EQ(SaveRoomEnemies(profile_, pop, true).Status, ListSaveStatus::Saved);
    // 32 * 16 = 512, so the end mark replaces the species of the 33rd entry. What is left of the
    // longer list after the count byte, from a + 515 on, is not padded.
    EXPECT_EQ(BytesNow(a + 512, 2), (std::vector<uint8_t>{0xFF, 0xFF}));
    ExpectUnchangedOutside(a, a + 515);
    EXPECT_FALSE(pop.RomListTooLong);
    // The save cleared the flag, and the list in the ROM now has 32 entries, so plain arguments
    // are enough from here on.
    EXPECT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved); // no second question
}

TEST_F(EnemyListTest, SpeciesThatWouldEndTheListIsRefused) {
    const int64_t a = Place(MakeEnemies(2), 0x02);
    Write();
    const auto before = ReadFile(path_);
    EnemyPopulation pop = Load(a);
    // Written as it is, this would end the list after the first entry and hide the second from any
    // later load.
    pop.Entries[1].Species = kEndWord;
    const ListSaveResult result = SaveRoomEnemies(profile_, pop);
    EXPECT_EQ(result.Status, ListSaveStatus::Refused);
    EXPECT_NE(result.Message.find("$FFFF"), std::string::npos);
    EXPECT_EQ(ReadFile(path_), before);
    // A refusal leaves the population's record of the ROM alone, so the entry can be corrected and
    // saved again.
    EXPECT_EQ(pop.RomEntryCount, 2);
}

TEST_F(EnemyListTest, MoreThanThirtyTwoEnemiesAreRefused) {
    const int64_t a = Place(MakeEnemies(2), 0x02);
    Write();
    EnemyPopulation pop = Load(a);
    // Setting Entries directly goes round the limit in ResizeEnemyPopulation, so the save has to
    // check the number itself.
    pop.Entries = MakeEnemies(33);
    EXPECT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Refused);
}

TEST_F(EnemyListTest, UnwritableRomIsAFailureWithAMessage) {
    const int64_t a = Place(MakeEnemies(2), 0x02);
    Write();
    EnemyPopulation pop = Load(a);
    // Changed after the load, so the population is valid and only the write can fail: no file of
    // this name was made in the folder.
    profile_.RomPath = (folder_ / "missing.sfc").string();
    const ListSaveResult result = SaveRoomEnemies(profile_, pop);
    EXPECT_EQ(result.Status, ListSaveStatus::WriteFailed);
    EXPECT_NE(result.Message, "");
}

// --- the species code operands

struct OperandCase {
    const char* name;
    uint16_t y;
    uint16_t v; // Y - 25
    uint16_t w; // v / 1.5, rounded
};

class SpeciesOperandTest : public EnemyListTest, public ::testing::WithParamInterface<OperandCase> {};

TEST_P(SpeciesOperandTest, OperandSpeciesPatchesTheThreeOperands) {
    const OperandCase c = GetParam();
    auto entries = MakeEnemies(2);
    entries[1].Species = 0xD07F;
    entries[1].Y = c.y;
    const int64_t a = Place(entries);
    Write();
    EnemyPopulation pop = Load(a);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    // Operands are stored low byte first.
    const std::vector<uint8_t> v = {static_cast<uint8_t>(c.v), static_cast<uint8_t>(c.v >> 8)};
    const std::vector<uint8_t> w = {static_cast<uint8_t>(c.w), static_cast<uint8_t>(c.w >> 8)};
    // Each check includes the opcode in front of the operand, to show that the save replaces the
    // two operand bytes and keeps the instruction. The first compare and the load take v, the
    // scaled compare takes w.
    EXPECT_EQ(BytesNow(kSpeciesComparePc, 3), (std::vector<uint8_t>{kCompareImmediate, v[0], v[1]}));
    EXPECT_EQ(BytesNow(kSpeciesLoadPc, 3), (std::vector<uint8_t>{kLoadImmediate, v[0], v[1]}));
    EXPECT_EQ(BytesNow(kSpeciesScaledComparePc, 3), (std::vector<uint8_t>{kCompareImmediate, w[0], w[1]}));
}

// Y $0100 is 256, so v = 231 = $E7 and w = 154 = $9A. With v = 2 the quotient 1.33 goes down to 1,
// and with v = 1 the quotient 0.67 goes up to 1. Y $0018 is 24, so v is -1, which wraps to $FFFF
// before the division: 65535 / 1.5 = 43690 = $AAAA.
INSTANTIATE_TEST_SUITE_P(Heights, SpeciesOperandTest,
                         ::testing::Values(OperandCase{"Y0100", 0x0100, 0x00E7, 0x009A},
                                           OperandCase{"ThirdRoundsDown", 0x001B, 0x0002, 0x0001},
                                           OperandCase{"TwoThirdsRoundUp", 0x001A, 0x0001, 0x0001},
                                           OperandCase{"AboveYBaseWraps", 0x0018, 0xFFFF, 0xAAAA}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyListTest, LastOperandSpeciesDecidesAndOtherSpeciesChangeNothing) {
    auto entries = MakeEnemies(3);
    entries[0].Species = 0xD07F;
    entries[0].Y = 0x0200;
    entries[2].Species = 0xD0BF;
    entries[2].Y = 0x0100;
    const int64_t a = Place(entries);
    const int64_t plain = Place(MakeEnemies(2));
    Write();
    EnemyPopulation pop = Load(plain);
    // Saves the list without such species first, while the operands are still as built; a patch
    // would show up as a change outside the list.
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    ExpectUnchangedOutside(plain, plain + 35);

    pop = Load(a);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    // The last entry has Y $0100, which gives $00E7. The first one, with Y $0200, would give
    // $01E7, so the high byte tells which of them decided.
    EXPECT_EQ(BytesNow(kSpeciesComparePc + 1, 2), (std::vector<uint8_t>{0xE7, 0x00}));
}

TEST_F(EnemyListTest, OperandIsLeftAloneWhereTheCodeIsNotTheExpectedInstruction) {
    auto entries = MakeEnemies(1);
    entries[0].Species = 0xD0BF;
    entries[0].Y = 0x0100;
    const int64_t a = Place(entries);
    // Puts another opcode where the load is expected, before Write() so that the file holds it.
    // The save then skips that operand and still patches the compare, so each place is judged by
    // itself.
    rom_.PutByte(kSpeciesLoadPc, 0xEA);
    Write();
    EnemyPopulation pop = Load(a);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    EXPECT_EQ(BytesNow(kSpeciesLoadPc, 3), (std::vector<uint8_t>{0xEA, 0x00, 0x00}));
    EXPECT_EQ(BytesNow(kSpeciesComparePc + 1, 2), (std::vector<uint8_t>{0xE7, 0x00}));
}

// --- PAL images

class PalEnemyListTest : public EnemyListTest {
  protected:
    PalEnemyListTest() : EnemyListTest(SampleRomOptions{.pal = true}) {}
};

TEST_F(PalEnemyListTest, SpeciesAreHeldNtscAndWrittenBackAsTheRomHadThem) {
    auto entries = MakeEnemies(2);
    entries[0].Species = 0xE03F;
    const int64_t a = Place(entries);
    Write();
    const auto before = ReadFile(path_);
    EnemyPopulation pop = Load(a);
    // A PAL ROM numbers these species $20 higher: $E03F in the file is held as $E01F.
    EXPECT_EQ(pop.Entries[0].Species, 0xE01F);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    // Saves twice because the $20 must be added only to the bytes written. If a save changed the
    // held entries, the second one would add $20 again.
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    EXPECT_EQ(pop.Entries[0].Species, 0xE01F);
    EXPECT_EQ(ReadFile(path_), before);
}

TEST_F(PalEnemyListTest, OperandSpeciesIsRecognisedByItsRomNumber) {
    auto entries = MakeEnemies(1);
    entries[0].Species = 0xD07F; // as the PAL ROM holds it
    entries[0].Y = 0x0100;
    const int64_t a = Place(entries);
    Write();
    EnemyPopulation pop = Load(a);
    // The held number is $20 below the operand species, so the save has to compare the number it
    // writes, not the one in memory.
    EXPECT_EQ(pop.Entries[0].Species, 0xD05F);
    ASSERT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Saved);
    EXPECT_EQ(BytesNow(kSpeciesComparePc + 1, 2), (std::vector<uint8_t>{0xE7, 0x00}));
}

TEST_F(PalEnemyListTest, SpeciesThatWouldBeWrittenAsTheEndIsRefused) {
    const int64_t a = Place(MakeEnemies(1));
    Write();
    EnemyPopulation pop = Load(a);
    pop.Entries[0].Species = 0xFFDF; // + $20 = $FFFF
    // The held species is not the end word itself; the check has to use the number as it goes into
    // the ROM.
    EXPECT_EQ(SaveRoomEnemies(profile_, pop).Status, ListSaveStatus::Refused);
}

// --- markers

class EnemyMarkerTest : public ::testing::Test {
  protected:
    // The pictures are one solid opaque colour, since these tests look only at the file chosen and
    // its size.
    void PutGif(const std::string& name, int width, int height) {
        ASSERT_TRUE(WriteGif(folder_ / name, Bitmap32(width, height, 0xFF00FF00)));
    }
    TempFolder folder_;
};

struct EnemyMarkerCase {
    const char* name;
    // Markers are scaled by tileSize / 16, so 16 shows a picture at its own size.
    int tileSize;
    uint16_t x, y;
    int left, top, width, height;
};

class EnemyMarkerPlacementTest : public EnemyMarkerTest,
                                 public ::testing::WithParamInterface<EnemyMarkerCase> {};

// The enemy's position and the picture's size are both scaled, then half of the scaled size is
// taken off to centre the marker. At tile size 24, X and Y of 16 become 24, and the 16 by 24
// picture becomes 24 by 36, which puts its corner at 12, 6.
TEST_P(EnemyMarkerPlacementTest, MarkerIsCentredOnTheEnemyAndStretchedWithTheTiles) {
    const EnemyMarkerCase c = GetParam();
    // A picture is found by its species as four hex digits.
    PutGif("D13F.gif", 16, 24);
    EnemyPopulationEntry e;
    e.Species = 0xD13F;
    e.X = c.x;
    e.Y = c.y;
    const MarkerPlacement m = EnemyMarkerPlacement(e, c.tileSize, folder_.Path());
    EXPECT_EQ(m.Picture.File, folder_ / "D13F.gif");
    EXPECT_EQ(m.Left, c.left);
    EXPECT_EQ(m.Top, c.top);
    EXPECT_EQ(m.Width, c.width);
    EXPECT_EQ(m.Height, c.height);
    EXPECT_TRUE(m.Shown);
}

// X $FFF0 counts as the signed value -16, so an enemy left of the room gets a marker there and not
// far to the right. Corners may be negative as well: at tile size 48 a Y of 0 puts the top at -36.
INSTANTIATE_TEST_SUITE_P(
    TileSizes, EnemyMarkerPlacementTest,
    ::testing::Values(EnemyMarkerCase{"Size16", 16, 0x0100, 0x0080, 256 - 8, 128 - 12, 16, 24},
                      EnemyMarkerCase{"Size32", 32, 0x0100, 0x0080, 512 - 16, 256 - 24, 32, 48},
                      EnemyMarkerCase{"Size24", 24, 0x0010, 0x0010, 24 - 12, 24 - 18, 24, 36},
                      EnemyMarkerCase{"Size48", 48, 0x0008, 0x0000, 24 - 24, 0 - 36, 48, 72},
                      EnemyMarkerCase{"NegativeX", 16, 0xFFF0, 0x0020, -16 - 8, 32 - 12, 16, 24}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnemyMarkerTest, PictureFallsBackToUnknownAndEmptyPicturesAreDeleted) {
    PutGif("unknown.gif", 12, 10);
    { std::ofstream empty(folder_ / "D13F.gif"); }
    EnemyPopulationEntry e;
    e.Species = 0xD13F;
    // Looking up the marker has a side effect: the empty file for this species is deleted from the
    // folder, and unknown.gif is used in its place.
    const MarkerPlacement m = EnemyMarkerPlacement(e, 16, folder_.Path());
    EXPECT_EQ(m.Picture.File, folder_ / "unknown.gif");
    EXPECT_EQ(m.Width, 12);
    EXPECT_EQ(m.Height, 10);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "D13F.gif"));

    e.Species = 0xABCD; // no picture at all
    EXPECT_EQ(EnemyMarkerPlacement(e, 16, folder_.Path()).Picture.File, folder_ / "unknown.gif");
}

TEST_F(EnemyMarkerTest, PictureThatIsNotAGifFallsBackToUnknown) {
    PutGif("unknown.gif", 16, 16);
    {
        std::ofstream junk(folder_ / "D13F.gif");
        // The file has content but cannot be read as a picture, so being there and not empty is
        // not enough to be chosen.
        junk << "not a picture";
    }
    EnemyPopulationEntry e;
    e.Species = 0xD13F;
    EXPECT_EQ(EnemyMarkerPlacement(e, 16, folder_.Path()).Picture.File, folder_ / "unknown.gif");
}

TEST_F(EnemyMarkerTest, WithoutAnyPictureTheMarkerIsOneTileBox) {
    EnemyPopulationEntry e;
    e.Species = 0xD13F;
    e.X = 0x40;
    e.Y = 0x40;
    const MarkerPlacement m = EnemyMarkerPlacement(e, 32, folder_.Path());
    EXPECT_TRUE(m.Picture.File.empty());
    EXPECT_EQ(m.Width, 32);
    // X $40 is 64, doubled to 128 at tile size 32; the box is one tile wide, so half of it is 16.
    EXPECT_EQ(m.Left, 128 - 16);
}

TEST_F(EnemyMarkerTest, MarkersAreHiddenInTheScrollView) {
    PutGif("unknown.gif", 16, 16);
    // The tile size alone hides the marker, even though a picture is there for it.
    EXPECT_FALSE(EnemyMarkerPlacement({}, kScrollViewTileSize, folder_.Path()).Shown);
}

// --- the project's own "unknown" pictures

TEST(UnknownMarkerPictures, EncodeToGifsThatReadBackPixelForPixel) {
    TempFolder folder;
    // VORNA_WRITE_MARKER_PICTURES=<Files folder> writes the pictures into that tree as well.
    const char* target = std::getenv("VORNA_WRITE_MARKER_PICTURES");
    for (const auto& [sub, frame] :
         {std::pair{"Enemies", kUnknownEnemyFrame}, std::pair{"PLM", kUnknownPLMFrame}}) {
        const Bitmap32 drawn = DrawUnknownMarkerPicture(frame);
        const auto file = folder / (std::string(sub) + ".gif");
        std::string error;
        ASSERT_TRUE(WriteGif(file, drawn, &error)) << error;
        if (target) {
            ASSERT_TRUE(WriteGif(std::filesystem::path(target) / sub / "unknown.gif", drawn, &error))
                << error;
        }

        // Reads the file back with Qt's own GIF decoder, so a mistake in the writer is not hidden
        // by a matching one in a reader of its own.
        const QImage image(QString::fromStdString(file.string()));
        ASSERT_FALSE(image.isNull());
        ASSERT_EQ(image.width(), drawn.Width());
        ASSERT_EQ(image.height(), drawn.Height());
        // Compares red, green and blue only; the mask drops the alpha byte.
        for (int y = 0; y < drawn.Height(); ++y)
            for (int x = 0; x < drawn.Width(); ++x)
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, drawn.Pixel(x, y) & 0xFFFFFF) << x << "," << y;
        // The frame and the "?" differ from the inside.
        EXPECT_NE(drawn.Pixel(0, 0), drawn.Pixel(1, 1));
        EXPECT_NE(drawn.Pixel(7, 4), drawn.Pixel(1, 1));
    }
}

TEST(UnknownMarkerPictures, TransparentPixelsStayTransparent) {
    TempFolder folder;
    Bitmap32 picture(4, 2, 0xFF123456);
    // One pixel with alpha 0 among opaque ones: it has to come back transparent while its
    // neighbours keep their exact colour.
    picture.SetPixel(1, 1, 0x00000000);
    ASSERT_TRUE(WriteGif(folder / "t.gif", picture));
    const QImage image(QString::fromStdString((folder / "t.gif").string()));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(image.pixel(0, 0), 0xFF123456u);
}

TEST(UnknownMarkerPictures, GifWriterRefusesWhatAGifCannotHold) {
    std::string error;
    // A bitmap without any pixels is refused, with the reason in error.
    EXPECT_FALSE(EncodeGif(Bitmap32(), &error));
    EXPECT_NE(error, "");
    // A GIF colour table holds at most 256 colours. The 257 different pixels are one too many,
    // while the 256 opaque ones below just fit, so no colour may be set aside for transparency
    // when the picture has none.
    Bitmap32 many(257, 1);
    for (int x = 0; x < 257; ++x)
        many.SetPixel(x, 0, 0xFF000000u | static_cast<uint32_t>(x));
    EXPECT_FALSE(EncodeGif(many, &error));
    Bitmap32 full(256, 1);
    for (int x = 0; x < 256; ++x)
        full.SetPixel(x, 0, 0xFF000000u | static_cast<uint32_t>(x));
    EXPECT_TRUE(EncodeGif(full));
}

} // namespace
