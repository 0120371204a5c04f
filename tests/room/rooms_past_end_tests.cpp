// An image cut short: which rooms of the list have data past its end.
#include <gtest/gtest.h>

#include "built_rom.h"
#include "core/hex_address.h"
#include "room/rooms_past_end.h"
#include "room/state_locator.h"

namespace {

// Room keys are the header offsets in hex, as the room list writes them.
const std::vector<std::string> kBothRooms = {"78000", "78040"};

// The rooms' lowest level block, as their own records point at it.
int64_t LowestLevelBlock(const BuiltRom& built, int64_t room) {
    // The walk lists the entries of the room's state list, so the minimum covers each of its
    // states. The result is -1 if there are none.
    const LocatedState located = LocateState(built.Reader, built.Profile, built.Table, {room, "", 1});
    int64_t lowest = -1;
    for (const StateConditionEntry& entry : located.Walk.Entries) {
        const auto pointer = built.Reader.Long(entry.StateRecordOffset(built.Reader));
        const int64_t pc = SnesLongToPc(*pointer, built.Reader.IsExLoRom());
        // A negative value means that no block has been seen yet, so the first offset is taken as
        // it is.
        if (lowest < 0 || pc < lowest) lowest = pc;
    }
    return lowest;
}

std::vector<std::string> PastEndWhenCutAt(const SampleRom& rom, int64_t imageBytes,
                                          const std::vector<std::string>& keys = kBothRooms) {
    // Profile and table come from the whole image, so the cut affects nothing but the reader under
    // test.
    const BuiltRom whole(rom);
    std::vector<uint8_t> file = rom.FileBytes();
    // imageBytes does not count a copier header. The base is one-based, so base - 1 is the
    // header's length: 0 for base 1, 512 for base 513.
    file.resize(static_cast<size_t>(rom.RomBase() - 1 + imageBytes));
    const RomReader cut = RomReader::FromFileBytes(file, rom.RomBase());
    return RoomsPastImageEnd(cut, whole.Profile, whole.Table, keys);
}

TEST(RoomsPastImageEnd, NamesTheRoomsWhoseHeaderListRecordOrLevelDataTheImageDoesNotHold) {
    const SampleRom rom = RoomsImage();
    const BuiltRom built(rom);
    const int64_t level1x1 = LowestLevelBlock(built, kSampleRoom1x1Pc);
    const int64_t level3x2 = LowestLevelBlock(built, kSampleRoom3x2Pc);
    const auto block1x1 = rom.BlocksOfKind(BlockKind::Level).front();
    // The block's size is used below as the 1x1 room's, so the first listed block has to be that
    // room's.
    ASSERT_EQ(block1x1.pc, level1x1);
    ASSERT_GT(level3x2, level1x1) << "the cases below cut between the two rooms' blocks";
    const int64_t end1x1 = level1x1 + block1x1.compressedSize;
    // The end is exclusive: a cut exactly at end1x1 still holds the 1x1 room's block, and one byte
    // less loses it. Cuts at the headers or the state list come before the level data of both
    // rooms, so both are named.
    const struct {
        const char* Name;
        int64_t ImageBytes;
        std::vector<std::string> Past;
    } cases[] = {
        {"the whole image", rom.Size(), {}},
        {"cut where the 1x1 room's level block ends", end1x1, {"78040"}},
        {"cut at the 3x2 room's level block", level3x2, {"78040"}},
        {"cut after the 3x2 block's first byte", level3x2 + 1, {"78040"}},
        {"cut before the 1x1 block's end mark", end1x1 - 1, kBothRooms},
        {"cut in the 3x2 room's state list", kSampleRoom3x2Pc + 13, kBothRooms},
        {"cut in the 3x2 room's header", kSampleRoom3x2Pc + 4, kBothRooms},
        {"cut in the first header", kSampleRoom1x1Pc + 2, kBothRooms},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PastEndWhenCutAt(rom, c.ImageBytes), c.Past) << c.Name;
    // Items that name no room offset are no rooms.
    EXPECT_EQ(PastEndWhenCutAt(rom, level3x2, {"7804", "78040", "zz000"}), std::vector<std::string>{"78040"});
}

TEST(RoomsPastImageEnd, TheMessageGivesTheEndAndTheKeys) {
    const std::vector<std::string> one = {"78040"};
    // The end is padded to six hex digits, so 0x78044 in the second message reads $078044.
    EXPECT_EQ(RoomsPastImageEndText(0x200003, one),
              "The ROM image ends at $200003, before the data of this room: 78040.");
    // The last argument limits the keys written out: with three keys and a limit of 2, the
    // remaining 3 - 2 = 1 is given as a count.
    const std::vector<std::string> three = {"78000", "78040", "79000"};
    EXPECT_EQ(RoomsPastImageEndText(0x78044, three, 2),
              "The ROM image ends at $078044, before the data of these rooms: 78000, 78040 and 1 more.");
}

} // namespace
