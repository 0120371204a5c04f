/*
 * Tests two undo rings, one for the tile arrays of a room and one for a Mode 7 map, which share a
 * single pair of Undo and Redo menu flags. Starting a ring stores the loaded room as its first
 * snapshot, a push stores the room after an edit, and a step copies a neighbouring snapshot back
 * into the room. The typed suite runs the common behaviour on both rings through adapters with the
 * same methods. The tests after it cover what belongs to one ring, such as the redraw callback,
 * storage and odd room sizes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "room/undo_rings.h"
#include "support/sample_rom_rooms.h"

namespace {

// Each room kind marks an edit k in its map and reads the mark back, so a test can tell which
// snapshot the room holds. Both run the same suite through this small adapter.
constexpr size_t kMarkedCell = 37;

// Marks go into both layers and the BTS, so the sample level is built with a second layer. Without
// one, Mark would index an empty Layer2.
struct TileRoom {
    LevelData Level = SampleLevel(2, 1, true);
    TileUndoRing Ring;
    UndoMenuState Menu;

    void Start() { StartTileUndo(Ring, Level, Menu); }
    void Mark(int k) {
        Level.Layer1[kMarkedCell].Word = static_cast<uint16_t>(0x1000 + k);
        Level.BTS[kMarkedCell] = static_cast<uint8_t>(k);
        Level.Layer2[kMarkedCell].Word = static_cast<uint16_t>(0x2000 + k);
    }
    // The mark, or -1 when the three arrays disagree.
    int MarkOf() const {
        const int k = Level.Layer1[kMarkedCell].Word - 0x1000;
        const bool whole =
            Level.BTS[kMarkedCell] == static_cast<uint8_t>(k) && Level.Layer2[kMarkedCell].Word == 0x2000 + k;
        return whole ? k : -1;
    }
    void Push(int step) { PushTileUndo(Ring, Level, Menu, step); }
    bool Step(bool redo) { return UndoRedoTiles(Ring, Level, Menu, redo); }
    int Index() const { return Ring.TileUndoIndex; }
    int Newest() const { return Ring.TileUndoNewest; }
};

struct Mode7Room {
    std::vector<uint8_t> Map = std::vector<uint8_t>(kMode7MapBytes, 0x11);
    Mode7UndoRing Ring;
    UndoMenuState Menu;

    // Room loading disables both items; the tileset loader restarts the ring.
    void Start() {
        Menu = {};
        StartMode7Undo(Ring, Map);
    }
    // Marks the first and last byte so that a partial copy is noticed. The last byte holds k +
    // 100, so k must stay at 155 or below to fit; the suite goes up to 40.
    void Mark(int k) {
        Map[0] = static_cast<uint8_t>(k);
        Map[kMode7MapBytes - 1] = static_cast<uint8_t>(k + 100);
    }
    int MarkOf() const { return Map[kMode7MapBytes - 1] == Map[0] + 100 ? Map[0] : -1; }
    void Push(int step) { PushMode7Undo(Ring, Map, Menu, step); }
    bool Step(bool redo) { return UndoRedoMode7(Ring, Map, Menu, redo); }
    int Index() const { return Ring.Mode7UndoIndex; }
    int Newest() const { return Ring.Mode7UndoNewest; }
};

constexpr bool kUndo = false;
constexpr bool kRedo = true;

// Holds the tests that both rings must pass. A room type has to offer Mark, MarkOf, Start, Push,
// Step, Index, Newest and Menu.
template <typename Room> class UndoRing : public testing::Test {
  protected:
    // The mark is set before Start, so the first snapshot, at index 0, reads back as 0 and stands
    // for the room as loaded.
    UndoRing() {
        room.Mark(0);
        room.Start();
    }
    // The room is changed first and pushed afterwards, because a snapshot holds the state after an
    // edit. Edit k therefore sits at index k when counting starts from a fresh ring.
    void Edits(int from, int to) {
        for (int k = from; k <= to; ++k) {
            room.Mark(k);
            room.Push(1);
        }
    }
    // The fixture is a template, so the tests have to reach this member and Edits through this->.
    Room room;
};

using RoomKinds = testing::Types<TileRoom, Mode7Room>;
TYPED_TEST_SUITE(UndoRing, RoomKinds);

TYPED_TEST(UndoRing, AfterLoadNothingCanBeUndoneOrRedone) {
    auto& room = this->room;
    EXPECT_EQ(room.Menu, (UndoMenuState{false, false}));
    EXPECT_FALSE(room.Step(kUndo));
    EXPECT_FALSE(room.Step(kRedo));
    EXPECT_EQ(room.MarkOf(), 0);
}

TYPED_TEST(UndoRing, OneEditUndoneAndRedone) {
    auto& room = this->room;
    this->Edits(1, 1);
    EXPECT_EQ(room.Menu, (UndoMenuState{true, false}));

    ASSERT_TRUE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 0);
    EXPECT_EQ(room.Menu, (UndoMenuState{false, true}));
    // Index 0 is the loaded room, so there is no older snapshot to step to.
    EXPECT_FALSE(room.Step(kUndo));

    ASSERT_TRUE(room.Step(kRedo));
    EXPECT_EQ(room.MarkOf(), 1);
    EXPECT_EQ(room.Menu, (UndoMenuState{true, false}));
    EXPECT_FALSE(room.Step(kRedo));
}

TYPED_TEST(UndoRing, FortyEditsKeepThirtyOneStepsBackAndRedoWalksForward) {
    auto& room = this->room;
    // The load and 40 edits make 41 snapshots, of which the ring keeps 32: the current one and 31
    // to go back to.
    this->Edits(1, 40);
    for (int undo = 1; undo <= 31; ++undo) {
        ASSERT_TRUE(room.Step(kUndo)) << "undo " << undo;
        // The index keeps counting past the number of kept snapshots instead of wrapping: it is 40
        // after the edits and 9 after 31 undos.
        ASSERT_EQ(room.Index(), 40 - undo);
        ASSERT_EQ(room.MarkOf(), 40 - undo);
        ASSERT_TRUE(room.Menu.RedoEnabled);
        // The item has to go off on the very step that reaches the oldest snapshot, not on the
        // refused step after it.
        ASSERT_EQ(room.Menu.UndoEnabled, undo < 31) << "undo " << undo;
    }
    // The oldest kept snapshot is edit 9; the loaded room and edits 1-8 were overwritten.
    EXPECT_FALSE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 9);
    // A push to the other ring enables the shared item; this ring still has nothing older.
    room.Menu.UndoEnabled = true;
    EXPECT_FALSE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 9);

    // Going back overwrites nothing, so all 31 steps from edit 9 to edit 40 can be redone.
    for (int redo = 1; redo <= 31; ++redo) {
        ASSERT_TRUE(room.Step(kRedo)) << "redo " << redo;
        ASSERT_EQ(room.MarkOf(), 9 + redo);
        ASSERT_TRUE(room.Menu.UndoEnabled);
        ASSERT_EQ(room.Menu.RedoEnabled, redo < 31);
    }
    EXPECT_FALSE(room.Step(kRedo));
    EXPECT_EQ(room.MarkOf(), 40);
}

TYPED_TEST(UndoRing, EditAfterUndoDropsTheRedoSteps) {
    auto& room = this->room;
    this->Edits(1, 3);
    ASSERT_TRUE(room.Step(kUndo));
    ASSERT_TRUE(room.Step(kUndo));
    // Two undos lead from index 3 to index 1, so this edit is stored at index 2, over edit 2.
    // Newest drops from 3 to 2, which puts edit 3 out of reach of redo.
    this->Edits(7, 7);
    EXPECT_EQ(room.Index(), 2);
    EXPECT_EQ(room.Newest(), 2);
    EXPECT_EQ(room.Menu, (UndoMenuState{true, false}));
    EXPECT_FALSE(room.Step(kRedo));
    EXPECT_EQ(room.MarkOf(), 7);

    ASSERT_TRUE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 1);
    ASSERT_TRUE(room.Step(kRedo));
    EXPECT_EQ(room.MarkOf(), 7);
}

TYPED_TEST(UndoRing, StepZeroReplacesTheCurrentSnapshot) {
    auto& room = this->room;
    this->Edits(1, 1);
    room.Mark(2);
    // Step 0 stores at the current index without advancing, so mark 2 replaces mark 1 and undo
    // goes straight back to the loaded room.
    room.Push(0); // the double press after the first: one undo step for both
    EXPECT_EQ(room.Index(), 1);
    EXPECT_EQ(room.Newest(), 1);

    ASSERT_TRUE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 0);
    ASSERT_TRUE(room.Step(kRedo));
    EXPECT_EQ(room.MarkOf(), 2);
}

TYPED_TEST(UndoRing, StepZeroAfterUndoAlsoEndsTheRedoBranch) {
    auto& room = this->room;
    this->Edits(1, 3);
    ASSERT_TRUE(room.Step(kUndo));
    ASSERT_TRUE(room.Step(kUndo));
    room.Mark(5);
    // The index is 1 and Newest is still 3. Replacing the snapshot at 1 must also pull Newest back
    // to 1, or redo would lead to edits made on top of the replaced state.
    room.Push(0);
    EXPECT_EQ(room.Index(), 1);
    EXPECT_EQ(room.Newest(), 1);
    EXPECT_EQ(room.Menu, (UndoMenuState{true, false}));
    EXPECT_FALSE(room.Step(kRedo));
    ASSERT_TRUE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 0);
    ASSERT_TRUE(room.Step(kRedo));
    EXPECT_EQ(room.MarkOf(), 5);
}

TYPED_TEST(UndoRing, RestartForgetsTheEditsOfTheLastRoom) {
    auto& room = this->room;
    this->Edits(1, 5);
    // Mark 20 plays the next room's loaded state. After the restart it is the oldest snapshot, so
    // one edit allows exactly one undo and marks 1 to 5 cannot return.
    room.Mark(20);
    room.Start();
    EXPECT_EQ(room.Index(), 0);
    EXPECT_EQ(room.Menu, (UndoMenuState{false, false}));
    this->Edits(21, 21);
    ASSERT_TRUE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 20);
    EXPECT_FALSE(room.Step(kUndo));
}

TYPED_TEST(UndoRing, BothRingsDriveTheSameMenuItems) {
    auto& room = this->room;
    room.Menu.RedoEnabled = true; // left enabled by the other ring
    room.Menu.UndoEnabled = false;
    // A push sets both flags whatever they held before: Undo on, Redo off.
    this->Edits(1, 1);
    EXPECT_EQ(room.Menu, (UndoMenuState{true, false}));
    room.Menu.UndoEnabled = false; // the other ring disabled "Undo": the item is the only record
    // This ring does have an older snapshot, yet it refuses. A step needs both the menu flag and a
    // snapshot within the ring's own bounds.
    EXPECT_FALSE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 1);
}

// The tile ring alone.

TEST(TileUndoRing, RedrawRunsAfterTheRestoreAndANestedUndoDoesNothing) {
    TileRoom room;
    room.Mark(0);
    room.Start();
    for (int k = 1; k <= 3; ++k) {
        room.Mark(k);
        room.Push(1);
    }
    int redraws = 0;
    // The starting values make a callback that never runs fail the checks: -2 is neither a mark
    // nor the -1 of a mixed room, and nestedResult has to be turned to false.
    int markSeenByRedraw = -2;
    bool nestedResult = true;
    const bool stepped = UndoRedoTiles(room.Ring, room.Level, room.Menu, kUndo, [&] {
        ++redraws;
        markSeenByRedraw = room.MarkOf();
        // The Undo flag is still on here, as index 2 has older snapshots, so it is UndoRunning
        // that has to refuse this call. Otherwise the room would end at mark 1 and redraws would
        // count 2.
        nestedResult = UndoRedoTiles(room.Ring, room.Level, room.Menu, kUndo, [&] { ++redraws; });
    });
    EXPECT_TRUE(stepped);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(markSeenByRedraw, 2);
    EXPECT_FALSE(nestedResult);
    EXPECT_EQ(room.MarkOf(), 2);
    EXPECT_EQ(room.Index(), 2);
    EXPECT_FALSE(room.Ring.UndoRunning);
    // The guard is down again: the next undo works.
    EXPECT_TRUE(room.Step(kUndo));
    EXPECT_EQ(room.MarkOf(), 1);
}

TEST(TileUndoRing, RoomWithoutLayerTwoNeitherStoresNorGainsOne) {
    LevelData level = SampleLevel(1, 1, false);
    TileUndoRing ring;
    UndoMenuState menu;
    StartTileUndo(ring, level, menu);
    level.Layer1[10].Word = 0x8123;
    level.BTS[10] = 0x44;
    PushTileUndo(ring, level, menu);
    // The slot's empty Layer2 records that the room had none, so restoring it cannot create one.
    EXPECT_TRUE(ring.Slots[1].Layer2.empty());

    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, kUndo));
    EXPECT_EQ(level, SampleLevel(1, 1, false));
    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, kRedo));
    EXPECT_EQ(level.Layer1[10].Word, 0x8123);
    EXPECT_EQ(level.BTS[10], 0x44);
    EXPECT_FALSE(level.HasLayer2());
}

TEST(TileUndoRing, PushOfTheLargestRoomKeepsItsSlotCapacity) {
    LevelData level = SampleLevel(10, 5, true);
    ASSERT_EQ(level.TileCount(), kUndoSlotCells);
    TileUndoRing ring;
    // A ring not started yet holds nothing: the program starts with no room.
    EXPECT_EQ(ring.Slots[1].Layer1.capacity(), 0u);
    UndoMenuState menu;
    StartTileUndo(ring, level, menu);
    // The address is taken before the push. If it is the same afterwards, StartTileUndo had
    // already reserved room for the largest level and the push did not reallocate.
    const uint16_t* storage = ring.Slots[1].Layer1.data();
    PushTileUndo(ring, level, menu);
    EXPECT_EQ(ring.Slots[1].Layer1.data(), storage);
    EXPECT_EQ(ring.Slots[1].Layer1.size(), kUndoSlotCells);
}

// Damaged ROM data can make a room larger than any the header editor allows.
TEST(TileUndoRing, RoomBeyondFiftyScreensIsKeptWhole) {
    LevelData level = SampleLevel(8, 8, true);
    TileUndoRing ring;
    UndoMenuState menu;
    StartTileUndo(ring, level, menu);
    const LevelData loaded = level;
    // 8 by 8 is 64 screens, more than the 50 a slot reserves. The last cell is edited because a
    // copy cut off at the reserved size would lose it first.
    const size_t last = level.TileCount() - 1;
    level.Layer1[last].Word = 0x1234;
    level.BTS[last] = 0x56;
    level.Layer2[last].Word = 0x789A;
    PushTileUndo(ring, level, menu);
    const LevelData edited = level;

    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, kUndo));
    EXPECT_EQ(level, loaded);
    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, kRedo));
    EXPECT_EQ(level, edited);
}

// The arrays keep their size (the view is laid out for it); only the cells both have move.
TEST(TileUndoRing, UndoIntoRoomOfAnotherSizeCopiesTheCellsBothHave) {
    LevelData level = SampleLevel(1, 1, true);
    TileUndoRing ring;
    UndoMenuState menu;
    StartTileUndo(ring, level, menu);
    level.Layer1[0].Word = 0x1111;
    PushTileUndo(ring, level, menu);

    // The snapshot covers one screen and the room now has two. Undo must restore the first screen
    // and leave the fill values in the second.
    level.Layer1.assign(2 * kTilesPerScreen, LevelTile{0x2222});
    level.BTS.assign(2 * kTilesPerScreen, 0x33);
    level.Layer2.assign(2 * kTilesPerScreen, LevelTile{0x4444});
    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, kUndo));
    EXPECT_EQ(level.TileCount(), 2u * kTilesPerScreen);
    EXPECT_EQ(level.Layer1[0], SampleLevel(1, 1, true).Layer1[0]);
    EXPECT_EQ(level.Layer1[kTilesPerScreen].Word, 0x2222);
    EXPECT_EQ(level.BTS[kTilesPerScreen], 0x33);
    EXPECT_EQ(level.Layer2[kTilesPerScreen].Word, 0x4444);

    // Now the room is smaller than the snapshot. Redo may write just 16 cells, since copying the
    // full screen would run past the end of the arrays.
    level.Layer1.resize(16);
    level.BTS.resize(16);
    level.Layer2.resize(16);
    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, kRedo));
    EXPECT_EQ(level.TileCount(), 16u);
    EXPECT_EQ(level.Layer1[0].Word, 0x1111);
}

TEST(Mode7UndoRing, ShortMapCopiesWhatItHas) {
    // The map has 100 bytes instead of kMode7MapBytes. Comparing whole vectors at the end checks
    // that undo restores the last byte and does not change the length.
    std::vector<uint8_t> map(100, 0x01);
    Mode7UndoRing ring;
    EXPECT_TRUE(ring.Slots.empty()) << "nothing is kept before a map is loaded";
    UndoMenuState menu;
    StartMode7Undo(ring, map);
    map[99] = 0x02;
    PushMode7Undo(ring, map, menu);
    ASSERT_TRUE(UndoRedoMode7(ring, map, menu, kUndo));
    EXPECT_EQ(map, std::vector<uint8_t>(100, 0x01));
}

} // namespace
