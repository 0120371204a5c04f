// The Vantorel state tools on the Vantorel sample: a state added to the 1-state room, state 0
// of the 3-state room removed, each checked against the whole file; the room keys, door
// destinations and state pointers behind the room; the refusals, which write nothing.
#include <gtest/gtest.h>

#include <functional>

#include "core/hex_address.h"
#include "core/mdb_list.h"
#include "support/file_size_limit.h"
#include "support/read_file.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_vantorel.h"
#include "support/temp_folder.h"
#include "tools/vantorel_states.h"
#include "vantorel_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRoomA = 0; // default state only
constexpr int kRoomB = 1; // $FF77, $FF94, default

class VantorelStatesTest : public VantorelSampleTest {
  public:
    // Opens a fresh reader on each call, so a second edit sees the file as the first one left it.
    // Build() must have run, since the reader is used without a check. keys_ has to match the
    // file: after an edit that moved rooms, the test puts the adjusted keys there first.
    VantorelStateEdit Add(size_t open) {
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        return AddVantorelRoomState(profile_, *reader, keys_, open);
    }
    // `state` counts the room's entries from 0, and the number after the last entry stands for the
    // default state: in room B, 0 and 1 are entries and 2 is the default.
    VantorelStateEdit Remove(size_t open, size_t state) {
        const std::optional<RomReader> reader = RomReader::Open(profile_);
        return RemoveVantorelRoomState(profile_, *reader, keys_, open, state);
    }
    // Reads the file as it was before the edit, low byte first. The position is used as the file
    // offset directly, without the romBase that other helpers of the sample add.
    uint16_t WordBefore(int64_t pc) const {
        return static_cast<uint16_t>(before_[pc] | before_[pc + 1] << 8);
    }
    // Works on a whole file or on a cut-out room; in the second case `pc` counts from the start of
    // the room.
    static void PutWord(std::vector<uint8_t>& file, int64_t pc, uint16_t value) {
        file[pc] = static_cast<uint8_t>(value);
        file[pc + 1] = static_cast<uint8_t>(value >> 8);
    }
    // The rooms after `room` where they lie after a move by `shift`, their state pointers moved
    // with them; doors into them moved too.
    void ExpectFollowingMoved(std::vector<uint8_t>& expected, int room, int64_t shift) const {
        // `room` must have a room after it. The open room itself is left to the caller, who writes
        // its new bytes in front of the moved block; the two ranges do not overlap, so their order
        // is free.
        const int64_t from = VantorelRoomPc(room + 1);
        // The source is the untouched copy, so overlapping old and new places do no harm.
        std::copy(before_.begin() + from, before_.begin() + kVantorelRoomsEnd,
                  expected.begin() + from + shift);
        // A move down by 34 leaves the last 34 bytes before the end of the rooms without an owner,
        // and they become free space again. A move up runs into the free bytes behind the rooms
        // instead.
        if (shift < 0)
            std::fill(expected.begin() + kVantorelRoomsEnd + shift, expected.begin() + kVantorelRoomsEnd,
                      0xFF);
        for (int r = room + 1; r < kVantorelRoomCount; ++r) {
            for (int j = 0; j < kVantorelRoomStates[static_cast<size_t>(r)]; ++j) {
                // A room has 11 bytes ahead of its entries, each entry has 8, and the pointer
                // follows the 2-byte code: for entry 1 that is room + 21. Both the place of the
                // pointer and its value move by `shift`, as the record travels with its room.
                const int64_t pointer = VantorelRoomPc(r) + 11 + 8 * j + 2;
                PutWord(expected, pointer + shift, static_cast<uint16_t>(WordBefore(pointer) + shift));
            }
        }
        for (int i = 0; i < kVantorelDoors; ++i) {
            const int64_t at = kVantorelDoorsPc + 12 * i;
            const uint16_t to = WordBefore(at);
            // The comparison uses the old destination, so a door is moved once at most, even where
            // its new address equals the old address of another room.
            for (int r = room + 1; r < kVantorelRoomCount; ++r)
                if (to == VantorelRoomAddress(VantorelRoomPc(r)))
                    PutWord(expected, at, static_cast<uint16_t>(to + shift));
        }
    }
    // The open room and those before it keep their keys; a later key is the new position as five
    // hex digits. A room at 7A449 moved by 34 (hex 22) would become 7A46B.
    std::vector<std::string> KeysMovedAfter(int room, int64_t shift) const {
        std::vector<std::string> keys;
        for (int r = 0; r < kVantorelRoomCount; ++r)
            keys.push_back(r <= room ? VantorelRoomKey(r) : HexPad(VantorelRoomPc(r) + shift, 5));
        return keys;
    }
};

// The expected files of the other tests are computed from this layout, so a changed sample shows
// here first.
TEST_F(VantorelStatesTest, TheSampleIsPacked) {
    Build();
    ASSERT_EQ(keys_.size(), static_cast<size_t>(kVantorelRoomCount));
    for (int r = 0; r < kVantorelRoomCount; ++r) {
        const int64_t pc = VantorelRoomPc(r);
        const int n = kVantorelRoomStates[static_cast<size_t>(r)];
        EXPECT_EQ(keys_[static_cast<size_t>(r)], VantorelRoomKey(r));
        EXPECT_EQ(WordBefore(pc + 11 + 8 * n), 0xFFB0) << r;
        for (int j = 0; j < n; ++j)
            EXPECT_EQ(WordBefore(pc + 11 + 8 * j + 2), VantorelRoomAddress(pc + 11 + 8 * n + 28 + 26 * j))
                << r;
    }
    // An added state pushes the last room into these bytes. ASSERT stops at the first wrong one
    // instead of reporting each.
    for (int64_t pc = kVantorelRoomsEnd; pc < kVantorelRoomsEnd + kVantorelFreeAfterRooms; ++pc)
        ASSERT_EQ(before_[pc], 0xFF) << pc;
    // The door table is full: its last entry leads somewhere.
    EXPECT_NE(WordBefore(kVantorelDoorsPc + 12 * (kVantorelDoors - 1)), 0xFFFF);
}

TEST_F(VantorelStatesTest, AddingToTheOneStateRoom) {
    Build();
    const VantorelStateEdit edit = Add(kRoomA);
    ASSERT_TRUE(edit.Written) << edit.Message;
    // 8 bytes for the new entry and 26 for its record.
    EXPECT_EQ(edit.Shift, 34);

    const int64_t a = VantorelRoomPc(kRoomA);
    std::vector<uint8_t> expected = before_;
    ExpectFollowingMoved(expected, kRoomA, 34);
    // Size 28: the new entry, $FFB0 and the default record 8 bytes later, its copy after them.
    const std::vector<uint8_t> entry = {0x85,
                                        0xFF,
                                        static_cast<uint8_t>(VantorelRoomAddress(a + 47)),
                                        static_cast<uint8_t>(VantorelRoomAddress(a + 47) >> 8),
                                        0,
                                        0,
                                        0,
                                        0};
    std::copy(entry.begin(), entry.end(), expected.begin() + a + 11);
    // The old 28 bytes at a+11 now end at a+47, where the copied record starts; that one ends at
    // a+73, exactly 34 after the old end a+39 and where room B now begins.
    std::copy(before_.begin() + a + 11, before_.begin() + a + 39, expected.begin() + a + 19);
    std::copy(before_.begin() + a + 13, before_.begin() + a + 39, expected.begin() + a + 47);
    EXPECT_EQ(ReadFile(path_), expected);
    EXPECT_EQ(edit.AdjustedKeys, KeysMovedAfter(kRoomA, 34));
    // Only a lower bound, since the comparison of the whole file already covers each door's
    // destination.
    EXPECT_GT(edit.DoorsMoved, 100);

    // Removing the new state again gives the old file back.
    keys_ = edit.AdjustedKeys;
    // The added entry was put in front, so it is state 0. The keys had to be replaced before this
    // call because the following rooms now lie 34 bytes later.
    ASSERT_TRUE(Remove(kRoomA, 0).Written);
    EXPECT_EQ(ReadFile(path_), before_);
}

TEST_F(VantorelStatesTest, RemovingStatesOfTheThreeStateRoom) {
    const int64_t b = VantorelRoomPc(kRoomB);
    // Entries at b+11 and b+19, $FFB0 at b+27, the default record at b+29, records 0 and 1 at
    // b+55 and b+81, the end at b+107.
    const struct {
        size_t state;
        int64_t keptEntry;   // the other entry
        uint16_t newPointer; // its record after the move
    } cases[] = {
        {0, b + 19, VantorelRoomAddress(b + 81 - 34)}, // its data lay after the removed data
        {1, b + 11, VantorelRoomAddress(b + 55 - 8)},  // its data lay before them
    };
    // In both cases the kept record ends up at b+47. Record 1 at b+81 loses an entry and a record
    // ahead of it, 34 bytes; record 0 at b+55 loses only the entry, 8 bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        // Built anew for each case, so the second removal does not start from the result of the
        // first.
        Build();
        const VantorelStateEdit edit = Remove(kRoomB, c.state);
        ASSERT_TRUE(edit.Written) << edit.Message;
        EXPECT_EQ(edit.Shift, -34);
        std::vector<uint8_t> expected = before_;
        ExpectFollowingMoved(expected, kRoomB, -34);
        const int64_t removedRecord = c.state == 0 ? b + 55 : b + 81;
        // The room is put together by hand from old bytes: 11 ahead of the entries, the kept entry
        // of 8, $FFB0 with the default record of 28, and the kept record of 26. That makes 73, the
        // old 107 less 34.
        std::vector<uint8_t> room(before_.begin() + b, before_.begin() + b + 11);
        room.insert(room.end(), before_.begin() + c.keptEntry, before_.begin() + c.keptEntry + 8);
        room.insert(room.end(), before_.begin() + b + 27, before_.begin() + b + 55);
        const int64_t keptRecord = c.state == 0 ? b + 81 : b + 55;
        room.insert(room.end(), before_.begin() + keptRecord, before_.begin() + keptRecord + 26);
        // The position counts from the start of the cut-out room: one entry is left, with its
        // pointer at 13.
        PutWord(room, 11 + 2, c.newPointer);
        ASSERT_EQ(static_cast<int64_t>(room.size()), 107 - 34);
        std::copy(room.begin(), room.end(), expected.begin() + b);
        EXPECT_NE(removedRecord, keptRecord);
        EXPECT_EQ(ReadFile(path_), expected);
        EXPECT_EQ(edit.AdjustedKeys, KeysMovedAfter(kRoomB, -34));
    }
}

TEST_F(VantorelStatesTest, RefusalsWriteNothing) {
    const int64_t b = VantorelRoomPc(kRoomB);
    const int64_t d = VantorelRoomPc(3);
    // `change` alters the sample before it is written, `run` makes the edit, `message` need only
    // occur in the refusal's text and `unknownCode` must match exactly. Byte 33 behind the rooms
    // is the last of the 34 an addition needs, so filling that one alone must be enough to refuse.
    // The shared record comes from pointing entry 1 at b+55, the record of entry 0.
    const struct {
        const char* name;
        std::function<void(SampleRom&)> change;
        std::function<VantorelStateEdit(VantorelStatesTest&)> run;
        const char* message;
        const char* unknownCode;
    } cases[] = {
        {"the last room",
         {},
         [](VantorelStatesTest& t) { return t.Add(kVantorelRoomCount - 1); },
         "last",
         ""},
        {"the last room, removal",
         {},
         [](VantorelStatesTest& t) { return t.Remove(kVantorelRoomCount - 1, 0); },
         "last",
         ""},
        {"an unknown code in a following room", [](SampleRom& rom) { rom.PutWord(d + 11, 0x1234); },
         [](VantorelStatesTest& t) { return t.Add(kRoomA); }, "1234", "1234"},
        {"an unknown code after known ones in the open room",
         [](SampleRom& rom) { rom.PutWord(b + 19, 0xE5E6); },
         [](VantorelStatesTest& t) { return t.Remove(kRoomB, 0); }, "E5E6", "E5E6"},
        {"the 34 bytes after the last room not free",
         [](SampleRom& rom) { rom.PutByte(kVantorelRoomsEnd + 33, 0x00); },
         [](VantorelStatesTest& t) { return t.Add(kRoomA); }, "not free", ""},
        {"the default state", {}, [](VantorelStatesTest& t) { return t.Remove(kRoomB, 2); }, "default", ""},
        {"a record shared with another state",
         [](SampleRom& rom) { rom.PutWord(b + 19 + 2, VantorelRoomAddress(b + 55)); },
         [](VantorelStatesTest& t) { return t.Remove(kRoomB, 0); }, "shared", ""},
        {"rooms not in list order",
         {},
         [](VantorelStatesTest& t) {
             // The order is changed in the key list alone, not in the ROM. It has to happen here,
             // because Build() fills keys_ after `change` has run.
             std::swap(t.keys_[2], t.keys_[3]);
             return t.Add(kRoomA);
         },
         "does not follow",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also reads before_ again, so the file is compared with the sample as this case changed
        // it.
        Build(c.change);
        const VantorelStateEdit edit = c.run(*this);
        EXPECT_FALSE(edit.Written);
        EXPECT_NE(edit.Message.find(c.message), std::string::npos) << edit.Message;
        EXPECT_EQ(edit.UnknownCode, c.unknownCode);
        // A refusal hands back no keys, so there is no moved list to take over for rooms that
        // stayed where they were.
        EXPECT_TRUE(edit.AdjustedKeys.empty());
        EXPECT_EQ(ReadFile(path_), before_);
    }
}

TEST(VantorelAdjustedListTest, KeysOnlyBesideTheRoomList) {
    TempFolder folder;
    // Serves only as the name to derive the list's path from; no mdb.txt is created in this test.
    const fs::path mdb = folder.Path() / "mdb.txt";
    const std::vector<std::string> keys = {"7A400", "7A449"};
    std::string error;
    ASSERT_TRUE(WriteAdjustedRoomList(mdb, keys, &error)) << error;
    // The path is spelled out instead of asking AdjustedRoomListPath, so the naming is tested too.
    const std::vector<uint8_t> text = ReadFile(folder.Path() / "mdb.txt_Adjusted.txt");
    EXPECT_EQ(std::string(text.begin(), text.end()), "7A400\r\n7A449\r\n");
}

// On a disk that takes only 64 bytes of a file, an older adjusted list stays as it was.
TEST(VantorelAdjustedListTest, AListThatCannotBeWrittenLeavesTheOlderOne) {
    TempFolder folder;
    const fs::path mdb = folder.Path() / "mdb.txt";
    // One key with its line end is 7 bytes, well below the limit set later.
    ASSERT_TRUE(WriteAdjustedRoomList(mdb, std::vector<std::string>{"7A400"}, nullptr));
    const std::vector<uint8_t> old = ReadFile(AdjustedRoomListPath(mdb));
    // 40 lines of 7 bytes make 280, so the new list cannot fit into 64.
    const std::vector<std::string> keys(40, "7A449");
    std::string error;
    {
        // The limit has a block of its own, so that it surrounds the failing write and not the
        // checks after it.
        FileSizeLimit limit(64);
        // Without the lowered limit the write would succeed and the test would say nothing about
        // failure.
        ASSERT_TRUE(limit.Lowered());
        EXPECT_FALSE(WriteAdjustedRoomList(mdb, keys, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadFile(AdjustedRoomListPath(mdb)), old);
    // The older list is the one entry in the folder: the failed write leaves no partial file
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

} // namespace
