/*
 * Gives each test a ROM file with known lists and a document loaded from it. SampleRoomFile places
 * the two lists first, then the room whose state record points at them, writes tables and image to
 * disk, and takes the profile and the bytes from the written file. RoomDocumentTest owns one such
 * file and loads its document in SetUp. The helper functions edit through the document's own
 * calls, so a test exercises the same path as the program. Saves change the file on disk, while
 * Built keeps its first bytes to compare with or restore.
 */
#pragma once
// A sample image with a one-screen room whose lists have room to grow, written into a program
// folder of its own, and a room document to load it into.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "core/rom_profile.h"
#include "document/room_document.h"
#include "room/room_cells.h"
#include "room/room_load_observer.h"
#include "room/room_loader.h"
#include "room/state_code_table.h"
#include "room/state_pointer_save.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

// The room: five enemies and five PLMs, with free bytes for a full list after each.
inline constexpr int64_t kDocumentRoomPc = 0x079C00;
inline constexpr int kDocumentRoomEnemies = 5;
inline constexpr int kDocumentRoomPLMs = 5;

// Each entry differs, so a removal or a shift in the list shows: entry 3 has X 0x70 and Speed 3,
// entry 4 has X 0x80 and Speed 4.
inline std::vector<EnemyPopulationEntry> DocumentRoomEnemies() {
    std::vector<EnemyPopulationEntry> entries;
    for (int i = 0; i < kDocumentRoomEnemies; ++i)
        entries.push_back({.Species = 0xD93F,
                           .X = static_cast<uint16_t>(0x40 + 0x10 * i),
                           .Y = 0x60,
                           .Special = kNewEnemySpecial,
                           .Speed = static_cast<uint16_t>(i)});
    return entries;
}

inline std::vector<PLMEntry> DocumentRoomPLMs() {
    std::vector<PLMEntry> entries;
    for (int i = 0; i < kDocumentRoomPLMs; ++i)
        entries.push_back({.Id = 0xEED7,
                           .X = static_cast<uint8_t>(2 + i),
                           .Y = 12,
                           .Parameter = static_cast<uint16_t>(0x0100 + i),
                           .RomId = std::nullopt});
    return entries;
}

// Edits made as the program makes them: a cell through EditCells (WriteRoomCell), one field of an
// entry by setting the whole entry, a screen's scroll value or change by setting all scrolls.
inline TileBox WriteCell(RoomDocument& document, int column, int row, const CellWrite& write) {
    // The document supplies its level and present width when the edit runs, so column and row stay
    // right after a resize.
    return document.EditCells(
        [&](LevelData& level, int width) { return WriteRoomCell(level, width, column, row, write); });
}
inline TileBox WriteTile(RoomDocument& document, int64_t tile, const CellWrite& write) {
    return document.EditCells(
        [&](LevelData& level, int width) { return WriteRoomTile(level, width, tile, write); });
}
// Returns a changed copy and leaves the list alone. With five entries, index 4 is the last that
// gives one; -1 and 5 give nullopt.
template <typename Entry>
std::optional<Entry> EntryWith(const std::vector<Entry>& entries, int index, uint16_t Entry::*field,
                               uint16_t value) {
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return std::nullopt;
    Entry entry = entries[static_cast<size_t>(index)];
    entry.*field = value;
    return entry;
}
inline bool SetEnemyField(RoomDocument& document, int index, uint16_t EnemyPopulationEntry::*field,
                          uint16_t value) {
    const auto entry = EntryWith(document.Room().Enemies.Entries, index, field, value);
    // A bad index still reaches SetEnemy, with a blank entry, so the result is the document's
    // answer and not this helper's.
    return document.SetEnemy(index, entry.value_or(EnemyPopulationEntry{}));
}
inline bool SetPLMField(RoomDocument& document, int index, uint16_t PLMEntry::*field, uint16_t value) {
    const auto entry = EntryWith(document.Room().PLMs.Entries, index, field, value);
    return document.SetPLM(index, entry.value_or(PLMEntry{}));
}
inline bool SetScrollValue(RoomDocument& document, size_t screen, uint8_t value, bool plmChange = false) {
    RoomScrolls scrolls = document.Room().Scrolls;
    // Refers into the local copy: the document sees nothing until SetScrolls, and a screen past
    // the end returns before that.
    std::vector<uint8_t>& values = plmChange ? scrolls.ScrollPLMChanges : scrolls.ScrollValues;
    if (screen >= values.size()) return false;
    values[screen] = value;
    return document.SetScrolls(scrolls);
}

// The image written into a program folder of its own: saves into it leave any other alone.
struct SampleRoomFile {
    SampleRoomFile() {
        SampleRom rom = BuildDefaultSampleRom();
        // The lists go in before the room, because its record needs their addresses.
        const int64_t enemies =
            PlaceEnemyPopulation(rom, 0xA1, DocumentRoomEnemies(), kDocumentRoomEnemies, "document enemies",
                                 int64_t{kMaxEnemies} * kEnemyEntrySize);
        const int64_t plms =
            PlacePLMList(rom, DocumentRoomPLMs(), "document PLMs", int64_t{kMaxPLMs} * kLongPLMEntrySize);
        SampleRoomSpec spec = SampleRoom1x1Spec(rom);
        spec.Pc = kDocumentRoomPc;
        spec.Name.clear();
        spec.WithObjects = false;
        // Only the last state's record is pointed at these lists.
        spec.States.back().Record.EnemyPopulationPointer = rom.PcToSnes(enemies).Address();
        spec.States.back().Record.PLMPointer = rom.PcToSnes(plms).Address();
        PlaceSampleRoom(rom, spec);
        // The message is built only when the check fails, so front() is not called on an empty
        // list. Expectations are used because a constructor cannot hold gtest's fatal assertions.
        EXPECT_TRUE(rom.Errors().empty()) << rom.Errors().front();
        EXPECT_TRUE(App.WriteTables(rom));
        Path = App.WriteRom(rom);
        Profile = ProfileOfWrittenRom(rom, Path);
        StateCodes = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
        Built = ReadFile(Path);
    }

    // Save Room Pointers' context on this file, its questions the caller's.
    RoomPointersContext
    PointersContext(StateRepointContext& repoint,
                    std::function<bool(const std::bitset<kStatePointerCount>&)> confirmInvalid) {
        return RoomPointersContext{
            .Profile = Profile,
            .Repoint = repoint,
            .LevelEntriesPath = App.FilePath(kLevelEntriesTable),
            .Rooms = kRooms,
            .StateCodes = StateCodes,
            .SaveGraceTicks = 0,
            .ConfirmInvalid = std::move(confirmInvalid),
            .ConfirmLongList = {},
        };
    }

    // Static, so the array outlives any context that PointersContext hands out.
    static constexpr int64_t kRooms[] = {kDocumentRoomPc};
    TempAppFolder App;
    std::filesystem::path Path;
    RomProfile Profile;
    StateCodeTable StateCodes;
    std::vector<uint8_t> Built;
};

class RoomDocumentTest : public testing::Test {
  protected:
    void SetUp() override {
        document_.ReadMode7Map(std::vector<uint8_t>(kMode7MapBytes, 0));
        LoadInto(document_);
    }

    // Reads the profile as it stands now: a test that changes it, such as its scroll bank, must
    // load again. A failed load in SetUp keeps the test body from running, but called from a body
    // it ends only this function.
    void LoadInto(RoomDocument& document) {
        RoomLoadObserver observer;
        RoomLoadContext context{file_.Profile, file_.StateCodes, observer};
        const RoomLoadResult result = document.Load(StateChoice{kDocumentRoomPc, "", 1}, context);
        ASSERT_EQ(result.Status, RoomLoadStatus::Loaded) << result.Message;
    }

    // Declared before the document, so it is built first and destroyed last.
    SampleRoomFile file_;
    RoomDocument document_;
    // The document's Mode 7 map as it stands.
    std::vector<uint8_t> Mode7MapNow() const {
        // A copy, which a test can keep and compare after further edits.
        return {document_.Mode7Map().begin(), document_.Mode7Map().end()};
    }
};
