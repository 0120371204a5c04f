/*
 * Checks how the scroll value of each screen and the change lists of scroll PLMs are read, packed,
 * edited by clicks, shown on hover and saved. The packing and clicking rules are tested on plain
 * byte vectors, while the rest works on a small image in a temporary folder. There a test places
 * bytes with Put, calls Write, and only then reads, since the readers open the file and not the
 * image in memory. Loading a change list stores its pointer in ScrollPLMState, and a save writes
 * to that pointer, so a list has to be opened before it can be saved. In a list each pair is a
 * screen and a value, closed by 0x80; in memory the change is the value plus one, with 0 for no
 * change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "room/scroll_data.h"
#include "room/scroll_plm.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/temp_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The length is compared first because the subtraction is unsigned: a text shorter than the tail
// would wrap to a huge start position and make compare throw.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Bank $8F is free above the tileset table; the lists of these tests lie there.
constexpr int64_t kListPc = 0x07F000;
// The same place as kListPc in LoROM terms: bank $8F starts at 0x078000 and address 0xF000 lies
// 0x7000 into it, which gives 0x07F000. The two constants have to be changed together.
constexpr uint16_t kListAddress = 0xF000;
constexpr uint8_t kListBank = 0x8F;
// Lies 0x800 bytes after the lists, beyond the longest one placed there (600 bytes).
constexpr int64_t kScrollDataPc = 0x07F800;
constexpr uint16_t kScrollDataAddress = 0xF800;

// A small image written to a temporary folder, with the bytes each test places.
class ScrollRomTest : public ::testing::Test {
  protected:
    // At 0x80000 bytes the image ends exactly with bank $8F, whose last byte is 0x07FFFF. The
    // tests that read past the end of the image depend on this size.
    ScrollRomTest() : rom_(SampleRomOptions{.size = 0x80000}) {}

    void Put(int64_t pc, const Bytes& bytes) { rom_.PutBytes(pc, bytes); }

    // May be called again after more Put calls, which replaces the file and makes the profile
    // anew. The banks are set each time because the tests give 16-bit addresses that are meant in
    // bank $8F.
    void Write() {
        path_ = folder_ / "scroll.sfc";
        ASSERT_TRUE(rom_.WriteFile(path_));
        profile_ = ProfileOfWrittenRom(rom_, path_);
        profile_.ScrollPlmBank = kListBank;
        profile_.ScrollBank = kListBank;
    }

    RomReader Reader() const { return RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase); }
    Bytes ImageNow() const { return ReadFile(path_); }
    // Uses the ROM offset directly as a file offset, which holds because this image has no copier
    // header. The range must lie inside the file.
    Bytes BytesNow(int64_t pc, int64_t count) const {
        const Bytes file = ReadFile(path_);
        return Bytes(file.begin() + pc, file.begin() + pc + count);
    }

    // A room of `screens` screens with the list at kListPc open for editing.
    void OpenList(size_t screens) {
        // Both vectors need one entry for each screen before the load, because pairs for screens
        // past their end are dropped.
        scrolls_.ScrollValues.assign(screens, 0);
        scrolls_.ScrollPLMChanges.assign(screens, 0);
        scrolls_.NoScrollData = false;
        scrolls_.ScrollValueCount = kThreeScrollValueKinds;
        // Besides filling the changes, this records the list's address and bank in state_, where
        // SaveScrollPLMChanges looks for its target.
        const ScrollChangeLoad load =
            LoadScrollPLMChanges(Reader(), profile_, kListAddress, scrolls_, state_);
        ASSERT_TRUE(load.Read);
    }

    SampleRom rom_;
    TempFolder folder_;
    std::filesystem::path path_;
    RomProfile profile_;
    RoomScrolls scrolls_;
    ScrollPLMState state_;
    WindowServicesState windows_;
};

// --- screens and packing

TEST(ScreenToBlockIndex, GivesTheTopLeftTileOfEachScreen) {
    struct Case {
        int screen, widthTiles, expected;
    };
    // Screens count along rows and 16 tiles make a screen side. Screen 4 in a room 48 tiles (3
    // screens) wide is row 1, column 1: 16 * 48 + 16 = 784. A width of 0 gives 0 and must not lead
    // to a division by zero.
    const Case cases[] = {
        {0, 48, 0}, {2, 48, 32}, {4, 48, 784}, {3, 48, 768}, {1, 16, 256}, {5, 32, 16 + 2 * 512}, {7, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenToBlockIndex(c.screen, c.widthTiles), c.expected)
            << c.screen << " of " << c.widthTiles;
}

TEST(ScrollPacking, PacksFourScreensToAByteFirstScreenHighest) {
    struct Case {
        Bytes values, packed;
    };
    // Each value takes 2 bits: 1, 2, 0, 1 are 01 10 00 01, or 0x61. The fifth value starts a new
    // byte at its top bits, so 2 becomes 0x80, with zeros in the unused places.
    const Case cases[] = {
        {{1, 2, 0, 1, 2}, {0x61, 0x80}},
        {{3, 3, 3, 3}, {0xFF}},
        {{5}, {0x40}}, // only the low 2 bits of a value survive packing
        {{}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackScrollValues(c.values), c.packed);
}

TEST(ScrollPacking, UnpacksOnlyWhenABytePassesTwo) {
    struct Case {
        const char* name;
        Bytes raw, expected;
        bool unpacked;
    };
    // Plain values here are 0 to 2, so a larger byte such as 0x61 marks the data as packed. 0xE4
    // is 11 10 01 00 and gives 3, 2, 1, 0. The vector keeps its length of one entry a screen, and
    // packed bytes beyond those needed are ignored.
    const Case cases[] = {
        {"packed, the bytes read past the data count too", {0x61, 0x80, 0, 0, 0}, {1, 2, 0, 1, 2}, true},
        {"plain values stay", {0, 1, 2, 2, 1}, {0, 1, 2, 2, 1}, false},
        {"one packed byte", {0xE4, 0, 0, 0}, {3, 2, 1, 0}, true},
    };
    for (const Case& c : cases) {
        // Unpacking overwrites the vector in place, so each case works on a copy.
        Bytes values = c.raw;
        EXPECT_EQ(UnpackScrollBytes(values), c.unpacked) << c.name;
        EXPECT_EQ(values, c.expected) << c.name;
    }
}

TEST(ScrollPacking, PackUnpackRoundTripsAndUnpacksAtMost56Screens) {
    Bytes values = {1, 2, 0, 1, 2};
    const Bytes packed = PackScrollValues(values);
    // Packing must leave its input as it was, since the same values are compared with the result
    // further down.
    EXPECT_EQ(values, (Bytes{1, 2, 0, 1, 2}));
    Bytes raw = packed;
    raw.resize(values.size(), 0); // a load reads one byte a screen
    EXPECT_EQ(raw, (Bytes{0x61, 0x80, 0, 0, 0}));
    EXPECT_TRUE(UnpackScrollBytes(raw));
    EXPECT_EQ(raw, values);

    // All 60 bytes count as packed data, but only the first 56 screens are unpacked, each to 3.
    // The last four keep their raw 0xFF.
    Bytes big(60, 0xFF);
    UnpackScrollBytes(big);
    EXPECT_TRUE(std::all_of(big.begin(), big.begin() + 56, [](uint8_t v) { return v == 3; }));
    EXPECT_TRUE(std::all_of(big.begin() + 56, big.end(), [](uint8_t v) { return v == 0xFF; }));
}

// --- reading and saving scroll data

TEST_F(ScrollRomTest, ReadScrollDataFollowsTheCodeProbes) {
    // The 0x55 after the five bytes belongs to no screen of the 5 by 1 room and must not turn up
    // in the values.
    Put(kScrollDataPc, {0x61, 0x80, 0, 0, 0, 0x55});
    Write();
    RoomScrolls plain = ReadScrollData(Reader(), kListBank, 5, 1, kScrollDataAddress);
    EXPECT_FALSE(plain.NoScrollData);
    EXPECT_EQ(plain.ScrollDataOffset, kScrollDataPc);
    EXPECT_EQ(plain.ScrollValueCount, kSixScrollValueKinds);
    EXPECT_FALSE(plain.PackedScrollsActive);
    EXPECT_EQ(plain.ScrollValues, (Bytes{0x61, 0x80, 0, 0, 0}));
    EXPECT_EQ(plain.ScrollPLMChanges, Bytes(5, 0));

    // The scroll data stays as it is and only the bytes at the two probe places change. Their
    // presence switches the reading to three value kinds and to packed data.
    Put(kScrollValueCountProbePc, {0xCD, 0x7E, 0x29, 0xFF});
    Put(kPackedScrollsProbePc, {0x80, 0x3C});
    // The reader works from the file, so the new probe bytes count only once they are written.
    Write();
    const RoomScrolls packed = ReadScrollData(Reader(), kListBank, 5, 1, kScrollDataAddress);
    EXPECT_EQ(packed.ScrollValueCount, kThreeScrollValueKinds);
    EXPECT_TRUE(packed.PackedScrollsActive);
    EXPECT_EQ(packed.ScrollValues, (Bytes{1, 2, 0, 1, 2}));

    // An address of 0x0001 is taken as no scroll data. The values still get one zero for each of
    // the 3 * 2 screens, so the vector keeps the room's size.
    const RoomScrolls none = ReadScrollData(Reader(), kListBank, 3, 2, 0x0001);
    EXPECT_TRUE(none.NoScrollData);
    EXPECT_EQ(none.ScrollValues, Bytes(6, 0));
    // The game keeps the screen count in 8 bits.
    EXPECT_EQ(ReadScrollData(Reader(), kListBank, 16, 16, kScrollDataAddress).ScrollValues.size(), 0u);
}

TEST_F(ScrollRomTest, ScrollBytesPastTheImageReadAsZero) {
    // These are the last two bytes of the image. A room of four screens wants two more, which must
    // read as 0.
    Put(0x07FFFE, {2, 1});
    Write();
    const RoomScrolls scrolls = ReadScrollData(Reader(), kListBank, 4, 1, 0xFFFE);
    EXPECT_EQ(scrolls.ScrollValues, (Bytes{2, 1, 0, 0}));
}

TEST_F(ScrollRomTest, StagedScrollDataWritesPackedBytesOnlyOverTheirOwnRange) {
    Write();
    RoomScrolls scrolls;
    scrolls.NoScrollData = false;
    scrolls.ScrollDataOffset = kScrollDataPc;
    scrolls.ScrollValues = {1, 2, 0, 1, 2};
    scrolls.PackedScrollsActive = true;
    const Bytes before = ImageNow();
    RomWriteTransaction tx(profile_);
    ASSERT_EQ(StageScrollData(scrolls, tx).Status, ListSaveStatus::Saved);
    ASSERT_TRUE(tx.Commit().ok);
    // Five screens pack into two bytes, so the whole image has to match the old one except for
    // those two. A write of one byte a screen would change three more.
    Bytes expected = before;
    expected[kScrollDataPc] = 0x61;
    expected[kScrollDataPc + 1] = 0x80;
    EXPECT_EQ(ImageNow(), expected);

    // Without scroll data there is no place to write to, so nothing may be staged, even though
    // values and an offset are still set.
    scrolls.NoScrollData = true;
    RomWriteTransaction none(profile_);
    EXPECT_EQ(StageScrollData(scrolls, none).Status, ListSaveStatus::NothingToWrite);
    EXPECT_TRUE(none.Empty());
}

// --- scroll PLMs

TEST(IsScrollPLM, KnowsTheIdsOfEachLayoutAndKeepsTheAnswer) {
    struct Case {
        bool variant;
        uint16_t id;
        bool expected;
    };
    const Case cases[] = {
        {false, 0xB703, true}, {false, 0xF028, false}, {false, 0xB707, false},
        {true, 0xB703, false}, {true, 0xF028, true},   {true, 0xF02C, true},
    };
    for (const Case& c : cases) {
        RomProfile profile;
        profile.RomVariantByte = c.variant ? 0x3F : 0x00;
        ScrollPLMState state;
        // Starts as the opposite of the expected answer, so the check below proves that the call
        // stored its result, for false as well as for true.
        state.ScrollPLMHover = !c.expected;
        EXPECT_EQ(IsScrollPLM(c.id, profile, state), c.expected) << std::hex << c.id;
        EXPECT_EQ(state.ScrollPLMHover, c.expected) << std::hex << c.id;
    }
}

TEST(CycleScrollAtPoint, StepsValuesAndChangesWithWrap) {
    struct Case {
        const char* name;
        int valueCount;
        bool plmMode;
        int button;
        std::vector<int> steps; // the screen's value or change before the first press and after each
    };
    // The left button steps up and the right button down, wrapping at both ends. Values wrap at
    // the number of kinds, while changes have one state more than the three values, 0 being no
    // change: 0, 1, 2, 3 and back to 0. Another button leaves the cell alone.
    const Case cases[] = {
        {"3 values up", 3, false, kLeftButton, {0, 1, 2, 0}},
        {"3 values down", 3, false, kRightButton, {0, 2, 1, 0}},
        {"6 values up", 6, false, kLeftButton, {4, 5, 0}},
        {"6 values down", 6, false, kRightButton, {0, 5}},
        {"changes up", 3, true, kLeftButton, {0, 1, 2, 3, 0}},
        {"changes down", 3, true, kRightButton, {0, 3, 2, 1, 0}},
        {"middle button", 3, false, 4, {1, 1}},
    };
    for (const Case& c : cases) {
        RoomScrolls scrolls;
        scrolls.NoScrollData = false;
        scrolls.ScrollValueCount = c.valueCount;
        scrolls.ScrollValues.assign(6, 0);
        scrolls.ScrollPLMChanges.assign(6, 0);
        // A reference to the vector that this mode edits, so one set of checks serves both modes.
        Bytes& cells = c.plmMode ? scrolls.ScrollPLMChanges : scrolls.ScrollValues;
        cells[4] = static_cast<uint8_t>(c.steps[0]);
        for (size_t i = 1; i < c.steps.size(); ++i) {
            // Screen 4 of a room 3 screens wide: row 1, column 1 of the 384-pixel canvas.
            const ScrollCycleResult result =
                CycleScrollAtPoint(scrolls, 130.4, 200.6, c.button, 384, c.plmMode);
            // 130.4 / 128 and 200.6 / 128 both round down to 1, and the canvas is 384 / 128 = 3
            // screens wide, so the point is on screen 1 * 3 + 1 = 4.
            EXPECT_EQ(result.Screen, 4) << c.name;
            EXPECT_TRUE(result.DrawOverlay) << c.name;
            EXPECT_EQ(cells[4], c.steps[i]) << c.name << " step " << i;
            // A change that returns to 0 has no marker any more, so the tiles of that screen must
            // be drawn again. Scroll values do not ask for this, not even at 0.
            EXPECT_EQ(result.RedrawScreenTiles, c.plmMode && c.steps[i] == 0) << c.name << " step " << i;
        }
    }
}

TEST(CycleScrollAtPoint, DoesNothingWithoutScrollDataOrOutsideTheRoom) {
    RoomScrolls scrolls;
    scrolls.NoScrollData = false;
    scrolls.ScrollValueCount = 3;
    scrolls.ScrollValues.assign(6, 1);
    scrolls.ScrollPLMChanges.assign(6, 0);
    // Each point leaves the room on one side. -2 / 128 cut to a whole number would be 0, a valid
    // screen, so the sign matters. An x of 400 is column 3, which would otherwise count as the
    // first screen of the next row.
    const struct { double x, y; } outside[] = {{-2, 10}, {10, -2}, {400, 10}, {10, 2 * 128 + 5}};
    for (const auto& p : outside) {
        EXPECT_EQ(CycleScrollAtPoint(scrolls, p.x, p.y, kLeftButton, 384, false).Screen, -1)
            << p.x << "," << p.y;
    }
    EXPECT_EQ(scrolls.ScrollValues, Bytes(6, 1));

    scrolls.NoScrollData = true;
    const ScrollCycleResult none = CycleScrollAtPoint(scrolls, 10, 10, kLeftButton, 384, false);
    EXPECT_FALSE(none.DrawOverlay);
    EXPECT_EQ(scrolls.ScrollValues, Bytes(6, 1));
}

TEST_F(ScrollRomTest, ChangeListRoundTripsThroughLoadAndSave) {
    // Screen 2 gets value 1 and screen 5 value 0, stored as changes 2 and 1. The 0x77 after the
    // end byte is a guard that the save must not touch.
    Put(kListPc, {0x02, 0x01, 0x05, 0x00, 0x80, 0x77});
    Write();
    OpenList(6);
    EXPECT_EQ(state_.ScrollPLMDataPointer, (ScrollPLMPointer{kListAddress, kListBank}));
    EXPECT_EQ(scrolls_.ScrollPLMChanges, (Bytes{0, 0, 2, 0, 0, 1}));

    const Bytes before = ImageNow();
    // Any age but 0 would do; it lets the check below see that the save restarts the caption's
    // age.
    windows_.LevelCaption.Age = 300;
    windows_.RoomSizeText = "    Room Size = 50%";
    const ScrollPLMSaveResult saved = SaveScrollPLMChanges(profile_, scrolls_, state_, windows_);
    EXPECT_EQ(saved.Status, ListSaveStatus::Saved);
    EXPECT_EQ(saved.Caption,
              " Level Editor    Room Size = 50%       Scroll Changes Saved    Total Bytes $05");
    EXPECT_EQ(windows_.LevelCaption.Age, 0);
    // Two pairs and the end byte make the same five bytes in the same place, so saving an unedited
    // list leaves the file identical.
    EXPECT_EQ(ImageNow(), before);
}

TEST_F(ScrollRomTest, SavingNoChangeWritesTheEndByteAlone) {
    Put(kListPc, {0x02, 0x01, 0x80, 0x77});
    Write();
    OpenList(6);
    // With no change left, no pair is written and the end byte moves to the front. The old bytes
    // behind it stay, as a shorter list does not clear the rest.
    std::fill(scrolls_.ScrollPLMChanges.begin(), scrolls_.ScrollPLMChanges.end(), 0);
    const ScrollPLMSaveResult saved = SaveScrollPLMChanges(profile_, scrolls_, state_, windows_);
    EXPECT_EQ(saved.Status, ListSaveStatus::Saved);
    EXPECT_TRUE(EndsWith(saved.Caption, "Total Bytes $01")) << saved.Caption;
    EXPECT_EQ(BytesNow(kListPc, 4), (Bytes{0x80, 0x01, 0x80, 0x77}));
}

TEST_F(ScrollRomTest, ALongerListAsksFirstAndIsNotSavedWithoutYes) {
    Put(kListPc, {0x02, 0x01, 0x80, 0x77, 0x66, 0x55});
    Write();
    OpenList(6);
    // With the loaded change on screen 2 this makes three pairs, or 3 * 2 + 1 = 7 bytes, where the
    // old list has 3.
    scrolls_.ScrollPLMChanges[0] = 3;
    scrolls_.ScrollPLMChanges[4] = 1;
    const Bytes before = ImageNow();

    struct Case {
        const char* name;
        bool hasQuestion;
        bool answer;
    };
    // A missing question counts like a No: the longer list is not written without an explicit Yes.
    for (const Case& c : {Case{"no question", false, false}, Case{"answered no", true, false}}) {
        std::string asked;
        ScrollListOverrunQuestion ask;
        if (c.hasQuestion)
            ask = [&](const std::string& question) {
                asked = question;
                return c.answer;
            };
        const ScrollPLMSaveResult result = SaveScrollPLMChanges(profile_, scrolls_, state_, windows_, ask);
        EXPECT_EQ(result.Status, ListSaveStatus::Refused) << c.name;
        EXPECT_NE(result.Caption.find("Scroll Changes Not Saved"), std::string::npos) << result.Caption;
        EXPECT_EQ(ImageNow(), before) << c.name;
        if (c.hasQuestion) {
            // The question names the old size and the new one, both in hexadecimal.
            EXPECT_NE(asked.find("$03"), std::string::npos) << asked;
            EXPECT_NE(asked.find("$07"), std::string::npos) << asked;
        }
    }

    // The refused saves left the edited changes in place, so they can be saved now. The seven
    // bytes run over the old 0x77, 0x66 and 0x55 and one byte more, and the eighth stays 0xFF.
    const ScrollPLMSaveResult yes =
        SaveScrollPLMChanges(profile_, scrolls_, state_, windows_, [](const std::string&) { return true; });
    EXPECT_EQ(yes.Status, ListSaveStatus::Saved);
    EXPECT_TRUE(EndsWith(yes.Caption, "Total Bytes $07")) << yes.Caption;
    EXPECT_EQ(BytesNow(kListPc, 8), (Bytes{0x00, 0x02, 0x02, 0x01, 0x04, 0x00, 0x80, 0xFF}));
}

TEST_F(ScrollRomTest, AnOldListWithoutAnEndByteCountsAsTooShort) {
    // 600 zero bytes are 300 pairs, more than the 256 the reader takes, so it stops at its limit
    // without finding an end byte. Each pair sets screen 0 to value 0, which is change 1.
    Bytes unended(600, 0x00); // pairs (0, 0) past the reader's 256-pair limit
    Put(kListPc, unended);
    Write();
    OpenList(6);
    EXPECT_EQ(scrolls_.ScrollPLMChanges, (Bytes{1, 0, 0, 0, 0, 0}));
    const ScrollChangeList list = ReadScrollChangeList(Reader(), kListPc);
    EXPECT_FALSE(list.Ended);
    EXPECT_EQ(list.Changes.size(), static_cast<size_t>(kMaxScrollChangePairs));

    std::string asked;
    const auto no = [&](const std::string& question) {
        asked = question;
        return false;
    };
    const ScrollPLMSaveResult result = SaveScrollPLMChanges(profile_, scrolls_, state_, windows_, no);
    // Without an end byte the old length is not known, so the question says this. Saving needs a
    // Yes although the new list is just one pair and the end byte.
    EXPECT_NE(asked.find("no end byte"), std::string::npos) << asked;
    EXPECT_EQ(result.Status, ListSaveStatus::Refused);
}

TEST_F(ScrollRomTest, TheReaderStaysInsideTheRoomAndTheImage) {
    // Screens 9 and 64 lie outside a 6-screen room; the last list runs off the image.
    Put(kListPc, {0x09, 0x01, 0x40, 0x02, 0x01, 0x02, 0x80});
    Put(0x07FFFC, {0x03, 0x01, 0x04, 0x02});
    Write();
    // Only the pair for screen 1 falls inside the room, and its value 2 becomes change 3. The
    // pairs before it are skipped without ending the list.
    OpenList(6);
    EXPECT_EQ(scrolls_.ScrollPLMChanges, (Bytes{0, 3, 0, 0, 0, 0}));

    // Exactly two pairs fit before the end of the image, so the reader returns those and reports
    // the list as not ended.
    const ScrollChangeList tail = ReadScrollChangeList(Reader(), 0x07FFFC);
    EXPECT_FALSE(tail.Ended);
    EXPECT_EQ(tail.Changes.size(), 2u);
    Bytes changes(6, 0);
    EXPECT_EQ(ApplyScrollChangeList(tail, changes), 0);
    EXPECT_EQ(changes, (Bytes{0, 0, 0, 2, 3, 0}));
}

TEST_F(ScrollRomTest, SavesThatCannotBeWrittenAreRefused) {
    Put(kListPc, Bytes(300, 0x00));
    Write();
    const Bytes before = ImageNow();
    // Agrees to every question, so a refusal below cannot come from a missing or negative answer.
    const auto yes = [](const std::string&) { return true; };

    // No list is open.
    scrolls_.ScrollValues.assign(6, 0);
    // OpenList has not been called here, so the state holds no list pointer and the save has no
    // target, although there are changes to write.
    scrolls_.ScrollPLMChanges.assign(6, 1);
    EXPECT_EQ(SaveScrollPLMChanges(profile_, scrolls_, state_, windows_, yes).Status,
              ListSaveStatus::Refused);

    // A screen from $80 on would read as the end byte.
    state_.ScrollPLMDataPointer = {kListAddress, kListBank};
    // 130 screens are enough to reach index 128, which is 0x80 as a byte. A reader would stop at
    // it, so the save is refused and the file stays as it was.
    scrolls_.ScrollValues.assign(130, 0);
    scrolls_.ScrollPLMChanges.assign(130, 0);
    scrolls_.ScrollPLMChanges[128] = 1;
    const ScrollPLMSaveResult high = SaveScrollPLMChanges(profile_, scrolls_, state_, windows_, yes);
    EXPECT_EQ(high.Status, ListSaveStatus::Refused);
    EXPECT_NE(high.Caption.find("Not Saved"), std::string::npos);
    EXPECT_EQ(ImageNow(), before);
}

// --- the hover display

class ScrollHoverTest : public ScrollRomTest {
  protected:
    // Places two lists 0x10 bytes apart: the first changes screens 2 and 5, the second only screen
    // 1. The PLM starts on the first, and its Parameter is the address of its list.
    void SetUp() override {
        Put(kListPc, {0x02, 0x01, 0x05, 0x00, 0x80});
        Put(kListPc + 0x10, {0x01, 0x00, 0x80});
        Write();
        scrolls_.ScrollValues.assign(6, 0);
        scrolls_.ScrollPLMChanges.assign(6, 0);
        plm_.Id = kScrollPLMId;
        plm_.Parameter = kListAddress;
    }

    // Runs the given number of ticks and returns the last result. Each tick before the last must
    // neither draw nor redraw, so a caller that expects something from the last one pins down the
    // exact tick. A count of 0 returns an empty result.
    ScrollHoverTickResult Ticks(int count, bool hover) {
        ScrollHoverTickResult last;
        for (int i = 0; i < count; ++i) {
            state_.ScrollPLMHover = hover;
            last = ScrollPLMHoverTick(state_, scrolls_, true, &plm_, profile_);
            if (i + 1 < count) {
                EXPECT_FALSE(last.DrawChangeOverlay) << "tick " << i;
                EXPECT_TRUE(last.ScreensToRedraw.empty()) << "tick " << i;
            }
        }
        return last;
    }

    PLMEntry plm_;
};

TEST_F(ScrollHoverTest, ChangesShowAfter40TicksAndGo110TicksAfterLeaving) {
    // The overlay must come on the fortieth tick and not earlier, which Ticks checks along the
    // way.
    const ScrollHoverTickResult shown = Ticks(40, true);
    EXPECT_TRUE(shown.DrawChangeOverlay);
    EXPECT_EQ(scrolls_.ScrollPLMChanges, (Bytes{0, 0, 2, 0, 0, 1}));
    EXPECT_EQ(state_.ScrollPLMChangesShown, scrolls_.ScrollPLMChanges);
    EXPECT_EQ(state_.ScrollPLMHoverTicks, kScrollHoverShownTicks);

    EXPECT_FALSE(Ticks(20, true).DrawChangeOverlay); // resting on goes on showing them
    // After leaving, the overlay stays until the 110th tick. Then screens 2 and 5, the two that
    // carried a marker, are handed back for redrawing and the count returns to 0.
    const ScrollHoverTickResult gone = Ticks(110, false);
    EXPECT_EQ(gone.ScreensToRedraw, (std::vector<int>{2, 5}));
    EXPECT_EQ(state_.ScrollPLMHoverTicks, 0);
}

TEST_F(ScrollHoverTest, AnotherPLMRedrawsTheScreensItNoLongerChanges) {
    Ticks(40, true);
    plm_.Parameter = kListAddress + 0x10;
    // The tick does not notice a new PLM by itself, so the test sets the count back as the markers
    // would.
    state_.ScrollPLMHoverTicks = 0; // the markers restart the count on another scroll PLM
    const ScrollHoverTickResult next = Ticks(40, true);
    // Screens 2 and 5 still show the first list's changes while the second list touches only
    // screen 1, so both need their tiles drawn again.
    EXPECT_EQ(next.ScreensToRedraw, (std::vector<int>{2, 5}));
    EXPECT_EQ(scrolls_.ScrollPLMChanges, (Bytes{0, 1, 0, 0, 0, 0}));
}

TEST_F(ScrollHoverTest, APLMWithoutAListWaitsAndTheMenuStopsEverything) {
    // An address below 0x8000 is not ROM in a LoROM bank, so there is no list to load. The count
    // stops at the point where the changes would be shown, even after 45 ticks, and no change is
    // set.
    plm_.Parameter = 0x0040;
    Ticks(45, true);
    EXPECT_EQ(state_.ScrollPLMHoverTicks, kScrollHoverShowTicks);
    EXPECT_EQ(scrolls_.ScrollPLMChanges, Bytes(6, 0));

    state_.ScrollPLMHover = true;
    // With the third argument false, one tick clears both the count and the hover flag, though the
    // flag was set just before.
    EXPECT_FALSE(ScrollPLMHoverTick(state_, scrolls_, false, &plm_, profile_).DrawChangeOverlay);
    EXPECT_EQ(state_.ScrollPLMHoverTicks, 0);
    EXPECT_FALSE(state_.ScrollPLMHover);
}

} // namespace
