/*
 * Holds the rules for telling whether the open room has unsaved edits. RoomContentOf takes a
 * snapshot, and RoomContentDiffers compares the room with it. After a save, the two Take functions
 * update only the parts of the snapshot that count as written, so a refused part goes on showing
 * as an edit.
 */
#include "room/room_content.h"

#include <algorithm>

#include "room/save_room.h"
#include "room/state_pointer_save.h"

namespace {

// Arrays of different length are unequal; two empty ones are equal.
bool SameBytes(std::span<const uint8_t> a, const std::vector<uint8_t>& b) {
    return std::ranges::equal(a, b);
}

// NothingToWrite counts as written only for an empty list. With entries present it means they did
// not reach the ROM, so the snapshot must keep its old list.
bool ListWritten(const ListSaveResult& saved, bool hasEntries) {
    return saved.Status == ListSaveStatus::Saved || saved.Status == ListSaveStatus::KeptAsRead ||
           (saved.Status == ListSaveStatus::NothingToWrite && !hasEntries);
}

} // namespace

RoomContent RoomContentOf(const OpenRoom& open, std::span<const uint8_t> mode7Map) {
    return {.Level = open.Room.Level,
            .Enemies = open.Enemies.Entries,
            .ClearRoomCount = open.Enemies.ClearRoomCount,
            .PLMs = open.PLMs.Entries,
            .ScrollValues = open.Scrolls.ScrollValues,
            .Mode7Map = {mode7Map.begin(), mode7Map.end()}};
}

// Must cover the same parts as RoomContentOf: a part added there but not here would never show as
// an edit.
bool RoomContentDiffers(const OpenRoom& open, std::span<const uint8_t> mode7Map, const RoomContent& read) {
    return !(open.Room.Level == read.Level) || !(open.Enemies.Entries == read.Enemies) ||
           open.Enemies.ClearRoomCount != read.ClearRoomCount || !(open.PLMs.Entries == read.PLMs) ||
           open.Scrolls.ScrollValues != read.ScrollValues || !SameBytes(mode7Map, read.Mode7Map);
}

void TakeSavedRoomParts(const SaveRoomResult& saved, const OpenRoom& open, std::span<const uint8_t> mode7Map,
                        RoomContent& read) {
    // The scroll-PLM path writes a change list only, which the content does not hold.
    if (!saved.Commit.ok || saved.Path != SaveRoomPath::Room) return;
    const RoomStateSaveResult& state = saved.State;
    if (state.StateStaged) read.ScrollValues = open.Scrolls.ScrollValues;
    // One status serves both the Mode 7 map and the level arrays, so only the one this save wrote
    // is taken.
    if (state.LevelData == SaveStatus::Written) {
        if (state.Mode7Saved)
            read.Mode7Map.assign(mode7Map.begin(), mode7Map.end());
        else
            read.Level = open.Room.Level;
    }
    if (ListWritten(saved.Enemies, !open.Enemies.Entries.empty())) {
        // The entries and the clear count are taken together, under the one list status.
        read.Enemies = open.Enemies.Entries;
        read.ClearRoomCount = open.Enemies.ClearRoomCount;
    }
    if (ListWritten(saved.PLMs, !open.PLMs.Entries.empty())) read.PLMs = open.PLMs.Entries;
}

void TakeRepointedRoomParts(const RoomPointersResult& saved, const OpenRoom& open, RoomContent& read) {
    if (saved.Outcome == RoomPointersOutcome::Cancelled) return;
    const bool recordWritten = saved.Outcome == RoomPointersOutcome::Saved;
    const auto taken = [&](StatePointer box) {
        const auto at = static_cast<size_t>(box);
        // A moved part counts even when the record was not saved; a part only read from its new
        // pointer counts just with Outcome Saved.
        return saved.Moved[at] || (recordWritten && saved.Read[at]);
    };
    if (taken(StatePointer::LevelData)) read.Level = open.Room.Level;
    if (taken(StatePointer::Scrolls)) read.ScrollValues = open.Scrolls.ScrollValues;
    if (taken(StatePointer::PLMSet)) read.PLMs = open.PLMs.Entries;
    if (taken(StatePointer::EnemySet)) {
        read.Enemies = open.Enemies.Entries;
        read.ClearRoomCount = open.Enemies.ClearRoomCount;
    }
}
