/*
 * Checks how unsaved edits are recognised: a room is compared with the content noted when it was
 * read, and a save moves that note forward for the parts it wrote. One table pairs an edit of each
 * part with its undo. The first test applies the edits one at a time to see each noticed and then
 * forgotten; the second applies the whole table at once and checks, for a range of save outcomes,
 * which parts still differ.
 */
#include <gtest/gtest.h>

#include <functional>

#include "room/room_content.h"
#include "room/save_room.h"
#include "support/sample_rom_rooms.h"

namespace {

// A room with a cell of each layer, one enemy, one PLM, one screen's scroll value and a Mode 7 map.
struct EditedRoom {
    OpenRoom Open;
    // Kept beside the room because the Mode 7 map is passed to the comparison as an argument of
    // its own.
    std::vector<uint8_t> Mode7 = std::vector<uint8_t>(16, 0x22);

    // The undo steps in kParts write some of these values back literally: clear count 1, scroll
    // value 1 and map byte 0x22. Changing one here means changing its undo too.
    EditedRoom() {
        Open.Room.Level = SampleLevel(1, 1, true);
        Open.Enemies.Entries = {EnemyPopulationEntry{.Species = 0xD93F, .X = 0x40, .Y = 0x50}};
        Open.Enemies.ClearRoomCount = 1;
        Open.PLMs.Entries = {PLMEntry{.Id = 0xEED7, .X = 3, .Y = 4, .Parameter = 0, .Parameter2 = 0, .RomId = {}}};
        Open.Scrolls.ScrollValues = {1};
    }
    RoomContent Content() const { return RoomContentOf(Open, Mode7); }
    bool Differs(const RoomContent& read) const { return RoomContentDiffers(Open, Mode7, read); }
};

using RoomEditStep = std::function<void(EditedRoom&)>;

// The undo has to lead exactly back to the constructor's state, or the final comparison fails.
struct PartCase {
    const char* name;
    RoomEditStep edit;
    RoomEditStep undo;
};

// The edits touch separate values, so they can also be applied together: the enemy then stands at
// X 0x50 with a second entry behind it, and the clear count is 7. Flipping a bit with XOR is its
// own undo.
const PartCase kParts[] = {
    {"layer 1", [](EditedRoom& r) { r.Open.Room.Level.Layer1[5].Word ^= 1; },
     [](EditedRoom& r) { r.Open.Room.Level.Layer1[5].Word ^= 1; }},
    {"BTS", [](EditedRoom& r) { r.Open.Room.Level.BTS[5] ^= 1; },
     [](EditedRoom& r) { r.Open.Room.Level.BTS[5] ^= 1; }},
    {"layer 2", [](EditedRoom& r) { r.Open.Room.Level.Layer2[5].Word ^= 1; },
     [](EditedRoom& r) { r.Open.Room.Level.Layer2[5].Word ^= 1; }},
    {"an enemy moved", [](EditedRoom& r) { r.Open.Enemies.Entries[0].X += 16; },
     [](EditedRoom& r) { r.Open.Enemies.Entries[0].X -= 16; }},
    {"an enemy added", [](EditedRoom& r) { r.Open.Enemies.Entries.emplace_back(); },
     [](EditedRoom& r) { r.Open.Enemies.Entries.pop_back(); }},
    {"the clear count", [](EditedRoom& r) { r.Open.Enemies.ClearRoomCount = 7; },
     [](EditedRoom& r) { r.Open.Enemies.ClearRoomCount = 1; }},
    {"a PLM moved", [](EditedRoom& r) { ++r.Open.PLMs.Entries[0].Y; },
     [](EditedRoom& r) { --r.Open.PLMs.Entries[0].Y; }},
    {"a scroll", [](EditedRoom& r) { r.Open.Scrolls.ScrollValues[0] = 2; },
     [](EditedRoom& r) { r.Open.Scrolls.ScrollValues[0] = 1; }},
    {"the Mode 7 map", [](EditedRoom& r) { r.Mode7[3] = 0x23; }, [](EditedRoom& r) { r.Mode7[3] = 0x22; }},
};

// Every part Save Room writes counts as an edit, and an edit put back counts as none.
TEST(RoomContent, EveryPartThatSaveRoomWritesCounts) {
    for (const PartCase& c : kParts) {
        SCOPED_TRACE(c.name);
        // A fresh room for each part, so a difference can come from that part alone.
        EditedRoom room;
        const RoomContent read = room.Content();
        EXPECT_FALSE(room.Differs(read));
        c.edit(room);
        EXPECT_TRUE(room.Differs(read));
        c.undo(room);
        EXPECT_FALSE(room.Differs(read));
    }
}

// A save takes as read the parts that reached the file and only those.
TEST(RoomContent, ASaveTakesThePartsItWrote) {
    struct Case {
        const char* name;
        // Changes a result that starts out as a full success, so a row states just what went
        // differently.
        std::function<void(SaveRoomResult&)> outcome;
        // True where the part must still count as unsaved after the save.
        bool levelLeft, mode7Left, enemiesLeft, plmsLeft, scrollsLeft;
    };
    // Level data and Mode 7 map take turns: a save that wrote one leaves the other unsaved, so
    // even the first row leaves the map.
    const Case cases[] = {
        {"everything written", [](SaveRoomResult&) {}, false, true, false, false, false},
        {"the Mode 7 map instead of the level data", [](SaveRoomResult& s) { s.State.Mode7Saved = true; },
         true, false, false, false, false},
        {"the level data refused", [](SaveRoomResult& s) { s.State.LevelData = SaveStatus::Refused; }, true,
         true, false, false, false},
        {"the enemy list declined",
         [](SaveRoomResult& s) { s.Enemies.Status = ListSaveStatus::NeedsConfirmation; }, false, true, true,
         false, false},
        {"the PLM list refused", [](SaveRoomResult& s) { s.PLMs.Status = ListSaveStatus::Refused; }, false,
         true, false, true, false},
        {"the state not staged",
         [](SaveRoomResult& s) {
             // The scroll values depend on the state being staged, whereas the enemy and PLM lists
             // are still taken by their own status.
             s.State.StateStaged = false;
             s.State.LevelData = SaveStatus::Failed;
         },
         true, true, false, false, true},
        {"the commit failed",
         [](SaveRoomResult& s) {
             // The statuses still say written and saved here; the failed commit outweighs them,
             // and no part is taken.
             s.Commit = {false, "disk full"};
         },
         true, true, true, true, true},
        {"the scroll-PLM change list only",
         [](SaveRoomResult& s) { s.Path = SaveRoomPath::ScrollPLMChanges; }, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditedRoom room;
        RoomContent read = room.Content();
        for (const PartCase& part : kParts)
            part.edit(room);
        SaveRoomResult saved;
        // The usual successful save. Commit and Path keep their defaults, which the first row
        // shows to count as success.
        saved.State.StateStaged = true;
        saved.State.LevelData = SaveStatus::Written;
        saved.Enemies.Status = ListSaveStatus::Saved;
        saved.PLMs.Status = ListSaveStatus::Saved;
        c.outcome(saved);
        // Updates read in place, so whatever still differs from the room below was not taken.
        TakeSavedRoomParts(saved, room.Open, room.Mode7, read);
        EXPECT_EQ(!(read.Level == room.Open.Room.Level), c.levelLeft);
        EXPECT_EQ(read.Mode7Map != room.Mode7, c.mode7Left);
        // The clear count goes with the enemy list; 7 is the value its edit in kParts sets.
        EXPECT_EQ(read.Enemies != room.Open.Enemies.Entries || read.ClearRoomCount != 7, c.enemiesLeft);
        EXPECT_EQ(read.PLMs != room.Open.PLMs.Entries, c.plmsLeft);
        EXPECT_EQ(read.ScrollValues != room.Open.Scrolls.ScrollValues, c.scrollsLeft);
    }
}

} // namespace
