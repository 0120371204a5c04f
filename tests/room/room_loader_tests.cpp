/*
 * Drives the room loader from a whole ROM image to the open room and checks both ends of the path.
 * The loader fixture writes an image to a temporary folder, builds the profile and state-code
 * table from it, and calls LoadRoom, which fills an open room and reports to an observer that
 * records the calls in order. The open room lives on between loads within a test while the record
 * is renewed, so a test can load twice and tell new data from leftovers. A test that needs other
 * ROM contents changes a copy of the image and writes it before loading. The room-selection cases
 * at the end need no ROM, since a callback stands in for loading.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "core/hex_address.h"
#include "core/task_log.h"
#include "room/level_data_file.h"
#include "room/room_loader.h"
#include "room/scroll_data.h"
#include "room/state_locator.h"
#include "support/read_file.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_showrooms.h"
#include "support/temp_folder.h"

namespace {

// Records what the load told the windows, in order.
class RecordingObserver : public RoomLoadObserver {
  public:
    // One name per callback, in the order received. The arguments go to the fields below, so tests
    // can compare the sequence of steps without spelling out every value.
    std::vector<std::string> Calls;
    std::vector<StateListView> StateLists;
    std::vector<std::string> Alerts;
    std::vector<std::string> Statuses;
    std::string PLMLabel, EnemyLabel, EnemyBankLabel;
    RoomPanelView Panel;
    // Starts at a value the tests do not expect, so a SelectTileset that was not called cannot
    // look like a correct one. The 99s in Music serve the same end.
    uint8_t Tileset = 0xFF;
    // Empty is both the starting value and a valid argument, so an empty CreSet alone does not
    // prove SelectTileset ran. The 1x1 room's test relies on the call list for that.
    std::optional<int> CreSet;
    std::array<int, 3> Layer2Panel{};
    std::pair<size_t, size_t> Music{99, 99};
    std::array<std::string, 4> CheckerTexts;
    std::vector<std::string> Alternatives;

    void StateListFilled(const StateListView& view) override {
        Calls.push_back("StateListFilled");
        StateLists.push_back(view);
    }
    void CorruptRoomHeader(std::string_view message) override {
        Calls.push_back("CorruptRoomHeader");
        Alerts.emplace_back(message);
    }
    void StateConditionShown(const StateCodeAlternatives& alternatives,
                             const std::array<std::string, 4>& texts) override {
        Calls.push_back("StateConditionShown");
        Alternatives = alternatives.Items;
        CheckerTexts = texts;
    }
    // The views are copied into strings because the text they point to need not outlive the
    // callback, while the tests read the labels after the load has returned.
    void ObjectLabelsSet(std::string_view plm, std::string_view enemy, std::string_view bank) override {
        Calls.push_back("ObjectLabelsSet");
        PLMLabel = plm;
        EnemyLabel = enemy;
        EnemyBankLabel = bank;
    }
    void PumpEvents() override { Calls.push_back("PumpEvents"); }
    void RoomPanelFilled(const RoomPanelView& view, const OpenRoom&) override {
        Calls.push_back("RoomPanelFilled");
        Panel = view;
    }
    void SelectTileset(uint8_t tileset, std::optional<int> creSet) override {
        Calls.push_back("SelectTileset");
        Tileset = tileset;
        CreSet = creSet;
    }
    void NoLayer2() override { Calls.push_back("NoLayer2"); }
    void LevelEditorStatus(std::string_view status) override {
        Calls.push_back("LevelEditorStatus");
        Statuses.emplace_back(status);
    }
    void ShowRoom(int, int) override { Calls.push_back("ShowRoom"); }
    void ObjectsLoaded(const OpenRoom&) override { Calls.push_back("ObjectsLoaded"); }
    void Layer2PanelSet(int x, int y, int box) override {
        Calls.push_back("Layer2PanelSet");
        Layer2Panel = {x, y, box};
    }
    void MusicSelected(size_t songSet, size_t playIndex) override {
        Calls.push_back("MusicSelected");
        Music = {songSet, playIndex};
    }
    void ReloadFXData() override { Calls.push_back("ReloadFXData"); }
    void DoorsLoaded(const OpenRoom&) override { Calls.push_back("DoorsLoaded"); }
    void LoadAreaMap() override { Calls.push_back("LoadAreaMap"); }
    void UndoRestarted(const OpenRoom&) override { Calls.push_back("UndoRestarted"); }
    void StopHiddenAnimation() override { Calls.push_back("StopHiddenAnimation"); }
};

// The sequence for a room without layer 2 chosen with default flags. It is compared as a whole, so
// a missing, repeated or swapped step fails. A state with layer 2 drops NoLayer2, and a choice
// from the state list or the area map drops LoadAreaMap.
const std::vector<std::string> kFullLoadCalls = {
    "StateListFilled", "StateConditionShown", "ObjectLabelsSet", "PumpEvents",
    "RoomPanelFilled", "SelectTileset",       "NoLayer2",        "ShowRoom",
    "ObjectsLoaded",   "Layer2PanelSet",      "MusicSelected",   "ReloadFXData",
    "DoorsLoaded",     "LoadAreaMap",         "UndoRestarted",   "StopHiddenAnimation"};

// Reduces tiles to their raw words, because the undo slots hold layer 1 as words and could not be
// compared with a vector of LevelTile directly.
std::vector<uint16_t> Words(const std::vector<LevelTile>& tiles) {
    std::vector<uint16_t> words;
    for (const LevelTile& tile : tiles)
        words.push_back(tile.Word);
    return words;
}

// Slot 0 holds the room as the last full load left it, so comparing it before and after a load
// shows whether that load restarted the undo ring.
std::vector<uint16_t> Slot0Layer1(const OpenRoom& open) {
    return open.TileUndo.Slots[0].Layer1;
}

// The default image is built once; tests that change it work on a copy.
const SampleRom& DefaultImage() {
    static const SampleRom rom = BuildDefaultSampleRom();
    return rom;
}

// The default image's room whose second entry uses a code the state-code table lacks.
constexpr int64_t kUnknownCodeRoomPc = kSampleUnknownCodeRoomPc;

// A state record's place in an image, found the way the program finds it.
int64_t RecordPc(const SampleRom& rom, int64_t room, const std::string& code = "", int occurrence = 1) {
    const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
    RomProfile profile = ProfileOfWrittenRom(rom, "x.sfc");
    const LocatedState located =
        LocateState(reader, profile, ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt")),
                    StateChoice{room, code, occurrence});
    EXPECT_TRUE(located.Found()) << located.Message;
    return located.StateDataOffset;
}

// Record field offsets the tests poke.
constexpr int64_t kRecordEnemyPointer = 8;
constexpr int64_t kRecordScrollPointer = 14;
constexpr int64_t kRecordPLMPointer = 20;
constexpr int64_t kEmptyOtherRegionPc = 0x2D8000; // $FF bytes: no compressed block there

class RoomLoaderTest : public testing::Test {
  protected:
    void SetUp() override { Use(DefaultImage()); }

    // The file is written before the profile is made from it, and a later call replaces the file,
    // profile, table and music lists of an earlier one. A failed ASSERT returns from this function
    // only: gtest skips the test body when that happens under SetUp, but a test that calls Use
    // itself carries on.
    void Use(const SampleRom& rom) {
        ASSERT_TRUE(rom.Errors().empty());
        path_ = folder_ / "sample.sfc";
        ASSERT_TRUE(rom.WriteFile(path_));
        profile_ = ProfileOfWrittenRom(rom, path_);
        table_ = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
        // Tests check positions in this list, not the hex values. The 1x1 room uses set 09, which
        // is item 1 here.
        music_.SongSets = {"05 = Landing", "09 = Caverns", "0C = Ruins"};
        music_.PlayIndexes = PlayIndexItems();
    }

    // Renews only the observer, so Calls holds just this load's steps. The open room, the log and
    // the music lists carry over from earlier loads in the same test, and the loader may add to
    // the music lists through the pointer.
    RoomLoadResult Load(int64_t room, const std::string& code = "", int occurrence = 1,
                        RoomLoadFlags flags = {}) {
        observer_ = RecordingObserver{};
        RoomLoadContext context{profile_, table_, observer_, flags, &music_, &log_};
        return LoadRoom(open_, StateChoice{room, code, occurrence}, context);
    }

    TempFolder folder_;
    std::filesystem::path path_;
    RomProfile profile_;
    StateCodeTable table_;
    MusicLists music_;
    TaskLog log_;
    RecordingObserver observer_;
    // Starts without a room in each test, because gtest builds a new fixture object per test.
    OpenRoom open_;
};

TEST_F(RoomLoaderTest, TheOneByOneRoomLoadsWhole) {
    const RoomLoadResult result = Load(kSampleRoom1x1Pc);
    ASSERT_EQ(result.Status, RoomLoadStatus::Loaded) << result.Message;
    // The streamed part is evaluated only when the check fails, and then the list has an entry, so
    // front() is not called on an empty list.
    EXPECT_TRUE(result.Problems.empty()) << result.Problems.front();
    EXPECT_EQ(observer_.Calls, kFullLoadCalls);

    const RoomState& room = open_.Room;
    // The door list's address is settled when the image is built, so the spec cannot supply it. It
    // is read back from offset 9 of the header before the records are compared.
    RoomHeaderRecord header = SampleRoom1x1Spec(DefaultImage()).Header;
    header.DoorListPointer = DefaultImage().Word(kSampleRoom1x1Pc + 9);
    EXPECT_EQ(room.RoomHeader, header);
    // The header takes 11 bytes and this room's only state entry is the two-byte default code at
    // offset 11, so the state record starts at 13.
    EXPECT_EQ(room.StateDataOffset, kSampleRoom1x1Pc + 13);
    EXPECT_EQ(room.StatePointerValues.DoorListPointer, header.DoorListPointer);
    EXPECT_EQ(room.Level, SampleLevel(1, 1, false));
    // The undo ring starts afresh: nothing to undo, and an undone edit returns the room as loaded.
    EXPECT_EQ(open_.UndoMenu, UndoMenuState{});
    EXPECT_EQ(open_.TileUndo.TileUndoNewest, 0);
    // The edit is made on a copy, so open_ stays as loaded for the checks below. The push comes
    // after the edit, so undo can return to the loaded room only if the load already placed that
    // room in slot 0.
    OpenRoom edited = open_;
    edited.Room.Level.Layer1[17] = LevelTile{0x1234};
    PushTileUndo(edited.TileUndo, edited.Room.Level, edited.UndoMenu);
    ASSERT_TRUE(UndoRedoTiles(edited.TileUndo, edited.Room.Level, edited.UndoMenu, false));
    EXPECT_EQ(edited.Room.Level, room.Level);
    EXPECT_FALSE(open_.LevelDataSaveBlocked);
    EXPECT_FALSE(LevelDataSaveRefusal(open_).has_value());

    ASSERT_EQ(observer_.StateLists.size(), 1u);
    const StateListView& list = observer_.StateLists[0];
    EXPECT_EQ(list.Items, (std::vector<std::string>{"E5E6 Default 1"}));
    EXPECT_EQ(list.SelectedIndex, 0);
    EXPECT_EQ(list.RoomListBackground, kRoomListLoaded);
    EXPECT_EQ(list.StateListBackground, kSingleStateBackground);
    EXPECT_EQ(list.StateListTextColour, kSingleStateText);
    EXPECT_EQ(open_.StateListItems, list.Items);

    EXPECT_EQ(observer_.Panel.AreaIndex, std::optional<int>(0));
    EXPECT_EQ(observer_.Panel.WidthText, "1");
    EXPECT_EQ(observer_.Panel.XText, "04");
    EXPECT_EQ(observer_.Panel.YText, "06");
    EXPECT_EQ(observer_.Panel.UpScrollerText, "70");
    EXPECT_EQ(observer_.Panel.RoomIndexText, "00");
    EXPECT_EQ(observer_.PLMLabel, "000000");
    // No enemies, but a list of its own: an empty population in bank $A1.
    ASSERT_GE(open_.Room.StateData.EnemyPopulationPointer, 0x8000);
    EXPECT_EQ(observer_.EnemyLabel,
              HexPad(0x108000 + open_.Room.StateData.EnemyPopulationPointer - 0x8000, 6));
    EXPECT_TRUE(open_.Enemies.Entries.empty());
    EXPECT_EQ(observer_.EnemyBankLabel, "$A1");
    EXPECT_EQ(observer_.CreSet, std::nullopt);
    // Both numbers are list positions: item 1 of the song sets, "09 = Caverns", and item 5 of the
    // play indexes.
    EXPECT_EQ(observer_.Music, (std::pair<size_t, size_t>{1, 5}));
    EXPECT_EQ(open_.Doors.DoorCount(), 5u); // its own two and three back into the rooms that lead to it
    EXPECT_EQ(open_.Doors.RoomDoors[1].RoomId, SampleRoomId(kSampleRoom3x2Pc));
    // Even without scroll data there is one value per screen, so code that indexes the values by
    // screen has something to read.
    EXPECT_TRUE(open_.Scrolls.NoScrollData);
    EXPECT_EQ(open_.Scrolls.ScrollValues.size(), 1u);
}

TEST_F(RoomLoaderTest, TheEventStateOfTheThreeByTwoRoomHasLayerTwo) {
    // The state-list origin is what leaves out the area map step. The code and occurrence together
    // name the state, since a room may list the same code more than once.
    const RoomLoadResult result = Load(kSampleRoom3x2Pc, "E612", 1, {.Origin = RoomLoadOrigin::StateList});
    ASSERT_EQ(result.Status, RoomLoadStatus::Loaded) << result.Message;
    EXPECT_EQ(open_.Room.Level, SampleLevel(3, 2, true));
    EXPECT_EQ(open_.Room.StateData.Tileset, 2);
    // The event condition takes a single argument byte, and the unused places of the four are
    // zero.
    EXPECT_EQ(open_.StateArgumentBytes, (std::array<uint8_t, 4>{kSampleEventFlag, 0, 0, 0}));
    EXPECT_EQ(observer_.CheckerTexts[2], "0E");
    ASSERT_FALSE(observer_.Alternatives.empty());
    EXPECT_EQ(observer_.Alternatives[0], "$E612");
    EXPECT_EQ(observer_.StateLists[0].Items,
              (std::vector<std::string>{"E612 Event Flag Set 1", "E5E6 Default 1"}));
    EXPECT_EQ(observer_.StateLists[0].SelectedIndex, 0);
    // With two states the list takes the ordinary loaded colour; the single-state colours are for
    // a room with nothing to choose from.
    EXPECT_EQ(observer_.StateLists[0].StateListBackground, kRoomListLoaded);
    // Layer2Scroll $0190: X bar 9, Y bar 16 (a 0 digit), box "Layer 2".
    EXPECT_EQ(observer_.Layer2Panel, (std::array<int, 3>{9, 16, 0}));
    // A state choice keeps the area map; layer 2 is there.
    std::set<std::string> calls(observer_.Calls.begin(), observer_.Calls.end());
    EXPECT_EQ(calls.count("LoadAreaMap"), 0u);
    EXPECT_EQ(calls.count("NoLayer2"), 0u);
    EXPECT_EQ(observer_.EnemyBankLabel, "$A1"); // index $85, but the flag byte is 0
}

TEST_F(RoomLoaderTest, TheDefaultStateIsFoundAfterAnEventState) {
    ASSERT_EQ(Load(kSampleRoom3x2Pc).Status, RoomLoadStatus::Loaded);
    EXPECT_EQ(open_.Room.Level, SampleLevel(3, 2, false));
    // An empty code means the default state, not the first entry: the event state is item 0 of
    // this room's list and the default is item 1.
    EXPECT_EQ(open_.StateListIndex, 1);
    EXPECT_EQ(open_.StateArgumentBytes, (std::array<uint8_t, 4>{}));
}

TEST_F(RoomLoaderTest, ARoomAbsentFromTheListLoadsByItsOffset) {
    ASSERT_EQ(Load(kSampleUnlistedRoomPc).Status, RoomLoadStatus::Loaded);
    EXPECT_EQ(open_.Doors.RoomDoors[0].RoomId, SampleRoomId(kSampleRoom3x2Pc));
    EXPECT_EQ(observer_.Panel.AreaIndex, std::optional<int>(2));
}

// The name becomes part of the gtest test name, so it must be unique within the suite and hold
// only letters, digits and underscores.
struct LayoutCase {
    const char* name;
    SampleRomOptions options;
};

class RoomLoaderLayouts : public RoomLoaderTest, public testing::WithParamInterface<LayoutCase> {
  protected:
    // Replaces the base SetUp instead of extending it, so the default image is not written first.
    void SetUp() override { Use(BuildDefaultSampleRom(GetParam().options)); }
};

// The variant layout gives the event state another code, FF77, and four argument bytes where E612
// has one. The levels and door counts expected are the same in all layouts.
TEST_P(RoomLoaderLayouts, EveryStateOfTheSampleRoomsLoads) {
    const bool variant = GetParam().options.variantLayout;
    struct Expected {
        int64_t room;
        std::string code;
        LevelData level;
        size_t doors;
    };
    const Expected cases[] = {
        {kSampleRoom1x1Pc, "", SampleLevel(1, 1, false), 5},
        {kSampleRoom3x2Pc, "", SampleLevel(3, 2, false), 2},
        {kSampleRoom3x2Pc, variant ? "FF77" : "E612", SampleLevel(3, 2, true), 2},
        {kSampleUnlistedRoomPc, "", SampleLevel(1, 1, false), 2},
    };
    for (const Expected& c : cases) {
        // All cases share the same source lines, so the trace adds the room and code to a failure
        // message.
        SCOPED_TRACE(HexPad(c.room, 6) + " " + c.code);
        const RoomLoadResult result = Load(c.room, c.code);
        ASSERT_EQ(result.Status, RoomLoadStatus::Loaded) << result.Message;
        EXPECT_EQ(open_.Room.Level, c.level);
        EXPECT_EQ(open_.Doors.DoorCount(), c.doors);
    }
    if (variant) {
        ASSERT_EQ(Load(kSampleRoom3x2Pc, "FF77").Status, RoomLoadStatus::Loaded);
        // The four bytes are kept in ROM order. Read low byte first, they are the words $1234 and
        // $5678.
        EXPECT_EQ(open_.StateArgumentBytes, (std::array<uint8_t, 4>{0x34, 0x12, 0x78, 0x56}));
    }
}

// A copier header puts 512 bytes ahead of the ROM data, so the room offsets, which the tests leave
// unchanged, are no longer file positions. That case fails if the loader mixes up the two.
INSTANTIATE_TEST_SUITE_P(Layouts, RoomLoaderLayouts,
                         testing::Values(LayoutCase{"VariantLayout", {.variantLayout = true}},
                                         LayoutCase{"CompactHeaders", {.flagByte = 0x40}},
                                         LayoutCase{"CopierHeader", {.copierHeader = true}}),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

// The arrays always hold the header's cells: short level data is padded with $00FF and BTS 0,
// long level data is cut.
struct FitCase {
    const char* name;
    int64_t room;
    // Empty picks the default state, as in Load.
    const char* code;
    uint8_t width; // the header's size, poked over the room's own
    uint8_t height;
    LevelData level; // the room's level data as placed
};

class LevelDataFit : public RoomLoaderTest, public testing::WithParamInterface<FitCase> {};

TEST_P(LevelDataFit, ArraysTakeTheHeadersSize) {
    const FitCase& c = GetParam();
    SampleRom rom = DefaultImage();
    // Width and height are bytes 4 and 5 of the room header. Only the header changes; the
    // compressed level block keeps its original size, which makes the mismatch under test.
    rom.PutByte(c.room + 4, c.width);
    rom.PutByte(c.room + 5, c.height);
    Use(rom);
    ASSERT_EQ(Load(c.room, c.code).Status, RoomLoadStatus::Loaded);

    const LevelData& level = open_.Room.Level;
    // A screen has 256 cells. A 4x2 header over the six-screen data therefore asks for 2048 cells
    // where the ROM supplies 1536.
    const size_t cells = static_cast<size_t>(c.width * c.height) * 256;
    ASSERT_EQ(level.Layer1.size(), cells);
    ASSERT_EQ(level.BTS.size(), cells);
    // Layer 2 is padded only if the data has one. A room without it keeps an empty array, because
    // HasLayer2 must still answer no.
    EXPECT_EQ(level.Layer2.size(), c.level.HasLayer2() ? cells : 0u);
    // The byte count stays the one read with the data and does not follow the padded or cut array,
    // so it must not be used as the array's size.
    EXPECT_EQ(level.Layer1ByteCount, c.level.Layer1ByteCount);
    for (size_t i = 0; i < cells; ++i) {
        // Cells are matched by index, so padding goes at the end and a new width does not move
        // existing cells. With one screen of data in a two-screen room, cells 0 to 255 come from
        // the ROM and 256 to 511 are padding. When data is cut, this is true for every cell.
        const bool read = i < c.level.TileCount();
        ASSERT_EQ(level.Layer1[i], read ? c.level.Layer1[i] : kNewLevelTile) << i;
        ASSERT_EQ(level.BTS[i], read ? c.level.BTS[i] : 0) << i;
        if (level.HasLayer2()) {
            ASSERT_EQ(level.Layer2[i], read ? c.level.Layer2[i] : kNewLevelTile) << i;
        }
    }
    // The undo ring must hold the fitted arrays, not the raw data, or an undo would bring back a
    // level whose size disagrees with the header.
    EXPECT_EQ(Slot0Layer1(open_), Words(level.Layer1));
    EXPECT_EQ(open_.TileUndo.Slots[0].BTS, level.BTS);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LevelDataFit,
    testing::Values(
        FitCase{"OneScreenDataInATwoScreenRoom", kSampleRoom1x1Pc, "", 2, 1, SampleLevel(1, 1, false)},
        FitCase{"SixScreenDataInANineScreenRoom", kSampleRoom3x2Pc, "", 3, 3, SampleLevel(3, 2, false)},
        FitCase{"LayerTwoIsPaddedToo", kSampleRoom3x2Pc, "E612", 4, 2, SampleLevel(3, 2, true)},
        FitCase{"SixScreenDataInAOneScreenRoomIsCut", kSampleRoom3x2Pc, "", 1, 1, SampleLevel(3, 2, false)}),
    [](const testing::TestParamInfo<FitCase>& info) { return info.param.name; });

class UnknownStateCode : public RoomLoaderTest {};

// A walk that fails leaves every part of the open room as the last good load left it.
TEST_F(UnknownStateCode, CommitsNothingAndAsksForTheAlert) {
    ASSERT_EQ(Load(kSampleRoom1x1Pc).Status, RoomLoadStatus::Loaded);
    // A full copy, taken after a good load, to compare field by field once the second load has
    // failed.
    const OpenRoom before = open_;

    const RoomLoadResult result = Load(kUnknownCodeRoomPc);
    EXPECT_EQ(result.Status, RoomLoadStatus::Failed);
    EXPECT_FALSE(result.Message.empty());
    // The observer still receives the failed room's list, so what the windows show and what open_
    // holds differ until another room loads.
    EXPECT_EQ(observer_.Calls, (std::vector<std::string>{"StateListFilled", "CorruptRoomHeader"}));
    const StateListView& list = observer_.StateLists[0];
    // The list ends at the unknown code. The number of argument bytes depends on the code, so the
    // walk has no way to find where the next entry would begin.
    EXPECT_EQ(list.Items, (std::vector<std::string>{"E612 Event Flag Set 1", "E6FF = Unknown State"}));
    EXPECT_EQ(list.SelectedIndex, 0);
    EXPECT_EQ(list.RoomListBackground, kRoomListUnreadable);
    EXPECT_EQ(list.StateListBackground, kRoomListUnreadable);
    // The flag belongs to opening a ROM. A failure at any other time is told through the result
    // and the alert, and leaves the flag down.
    EXPECT_FALSE(open_.RoomLoadFailed);

    EXPECT_EQ(open_.Room.RoomHeader, before.Room.RoomHeader);
    EXPECT_EQ(open_.Room.Choice, before.Room.Choice);
    EXPECT_EQ(open_.Room.StateData, before.Room.StateData);
    EXPECT_EQ(open_.Room.StateDataOffset, before.Room.StateDataOffset);
    EXPECT_EQ(open_.Room.StatePointerValues, before.Room.StatePointerValues);
    EXPECT_EQ(open_.Room.Level, before.Room.Level);
    EXPECT_EQ(open_.StateListItems, before.StateListItems);
    EXPECT_EQ(open_.Doors.RoomPc, before.Doors.RoomPc);
    EXPECT_EQ(open_.Doors.RoomDoors, before.Doors.RoomDoors);
    EXPECT_EQ(Slot0Layer1(open_), Slot0Layer1(before));
}

TEST_F(UnknownStateCode, WhileARomOpensRaisesRoomLoadFailedSilently) {
    // With IsLoading set, a bad room raises the flag and adds a log line instead of asking for the
    // alert, since the caller may still have other rooms to try.
    const RoomLoadFlags opening{.IsLoading = true};
    EXPECT_EQ(Load(kUnknownCodeRoomPc, "", 1, opening).Status, RoomLoadStatus::Failed);
    EXPECT_TRUE(open_.RoomLoadFailed);
    EXPECT_FALSE(open_.HasRoom);
    EXPECT_EQ(observer_.Calls, (std::vector<std::string>{"StateListFilled"}));
    ASSERT_EQ(log_.Lines().size(), 1u);

    // Already failed: a second failure adds no list item.
    EXPECT_EQ(Load(kUnknownCodeRoomPc, "", 1, opening).Status, RoomLoadStatus::Failed);
    EXPECT_TRUE(observer_.Calls.empty());
    EXPECT_TRUE(open_.RoomLoadFailed);

    // A batch walk selects no item of the failed list.
    open_.RoomLoadFailed = false;
    Load(kUnknownCodeRoomPc, "", 1, {.IsLoading = true, .BatchMode = true});
    ASSERT_EQ(observer_.StateLists.size(), 1u);
    EXPECT_EQ(observer_.StateLists[0].SelectedIndex, -1);

    EXPECT_EQ(Load(kSampleRoom1x1Pc, "", 1, opening).Status, RoomLoadStatus::Loaded);
    EXPECT_FALSE(open_.RoomLoadFailed);
}

// Opening the ROM tries the room list from the top until a room loads.
TEST_F(UnknownStateCode, SelectRoomEntryGoesOnToTheNextRoom) {
    const std::vector<std::string> keys = {HexPad(kUnknownCodeRoomPc, 5), HexPad(kSampleRoom1x1Pc, 5)};
    std::vector<size_t> tried;
    // The first argument turns off restoring the last room, so the keys are tried from the top.
    // Each key is a five-digit hex offset that HexValue turns back into a number.
    const RoomEntrySelection selection = SelectRoomEntry(false, "", keys, [&](size_t i) {
        tried.push_back(i);
        Load(HexValue(keys[i]), "", 1, {.IsLoading = true});
        // The callback judges by the flag, not by the load's result. Room 0 raises it, and the
        // search can stop at room 1 only because a good load lowers it again.
        return !open_.RoomLoadFailed;
    });
    EXPECT_EQ(selection.SelectedIndex, 1);
    EXPECT_FALSE(selection.ShowCorruptRomAlert);
    EXPECT_EQ(tried, (std::vector<size_t>{0, 1}));
    EXPECT_EQ(open_.Room.Choice.Room, kSampleRoom1x1Pc);
}

TEST_F(RoomLoaderTest, AStateTheListLacksFailsWithoutChangingTheRoom) {
    ASSERT_EQ(Load(kSampleRoom1x1Pc).Status, RoomLoadStatus::Loaded);
    // The room itself is readable but has just one E612 state, so asking for the second finds
    // nothing. The outcome matches that of an unreadable room: one alert and the earlier room
    // kept.
    const RoomLoadResult result = Load(kSampleRoom3x2Pc, "E612", 2);
    EXPECT_EQ(result.Status, RoomLoadStatus::Failed);
    EXPECT_EQ(open_.Room.Choice.Room, kSampleRoom1x1Pc);
    EXPECT_EQ(open_.Room.Level, SampleLevel(1, 1, false));
    EXPECT_EQ(observer_.Alerts.size(), 1u);
}

TEST_F(RoomLoaderTest, AHeaderPastTheImageFails) {
    // Three bytes are left before the end of the image, fewer than the 11 of a room header.
    const RoomLoadResult result = Load(DefaultImage().Size() - 3, "", 1, {.IsLoading = true});
    EXPECT_EQ(result.Status, RoomLoadStatus::Failed);
    EXPECT_TRUE(open_.RoomLoadFailed);
    EXPECT_FALSE(open_.HasRoom);
}

TEST_F(RoomLoaderTest, NoRomOpenDoesNothing) {
    // The sample file is still on disk; the empty path in the profile is what counts as no ROM
    // open.
    profile_.RomPath.clear();
    EXPECT_EQ(Load(kSampleRoom1x1Pc).Status, RoomLoadStatus::NoRomOpen);
    EXPECT_TRUE(observer_.Calls.empty());
    EXPECT_FALSE(open_.HasRoom);
}

// A batch tool reads the header, state record and labels, and nothing past them.
TEST_F(RoomLoaderTest, BatchLoadsStopAfterTheStateRecord) {
    SampleRom rom = DefaultImage();
    // The arguments are the enemy bank, the room's width and height, and the numbers of enemies
    // and PLMs. This room thus has two enemies and a PLM, which lets the check for an empty enemy
    // list below show that the batch load did not read them.
    const SampleStateObjects objects = AddSampleStateObjects(rom, 0xA1, 3, 2, 2, 1);
    const int64_t record = RecordPc(rom, kSampleRoom3x2Pc);
    rom.PutWord(record + kRecordEnemyPointer, objects.enemyPointer);
    rom.PutWord(record + kRecordPLMPointer, objects.plmPointer);
    Use(rom);
    ASSERT_EQ(Load(kSampleRoom1x1Pc).Status, RoomLoadStatus::Loaded);
    const OpenRoom before = open_;

    const RoomLoadResult result = Load(kSampleRoom3x2Pc, "", 1, {.BatchMode = true});
    EXPECT_EQ(result.Status, RoomLoadStatus::StoppedForBatch);
    EXPECT_EQ(observer_.Calls,
              (std::vector<std::string>{"StateListFilled", "StateConditionShown", "ObjectLabelsSet"}));
    // From here open_ describes two rooms at once: header, state record and list offsets are from
    // the 3x2 room, the rest from the 1x1 room. Code that runs after a batch load must not pair
    // the new header with the old level.
    EXPECT_EQ(open_.Room.RoomHeader.Width, 3);
    EXPECT_EQ(open_.Room.StateDataOffset, record);
    EXPECT_EQ(open_.EnemyListOffset, objects.enemyListPc);
    EXPECT_EQ(open_.PLMListOffset, objects.plmListPc);
    EXPECT_EQ(observer_.EnemyLabel, HexPad(objects.enemyListPc, 6));
    EXPECT_EQ(observer_.PLMLabel, HexPad(objects.plmListPc, 6));
    // Level data, objects, doors and the undo ring are the earlier full load's.
    EXPECT_EQ(open_.Room.Level, before.Room.Level);
    EXPECT_TRUE(open_.Enemies.Entries.empty());
    EXPECT_EQ(open_.Doors.RoomPc, kSampleRoom1x1Pc);
    EXPECT_EQ(Slot0Layer1(open_), Slot0Layer1(before));
}

TEST_F(RoomLoaderTest, PictureRenderingStopsAfterDrawing) {
    ASSERT_EQ(Load(kSampleRoom1x1Pc).Status, RoomLoadStatus::Loaded);
    const RoomLoadResult result = Load(kSampleRoom3x2Pc, "", 1, {.LevelToBitmapRunning = true});
    // This stop comes later than the batch one: the level data is replaced and the room shown, but
    // the doors are still the previous room's.
    EXPECT_EQ(result.Status, RoomLoadStatus::StoppedAfterDrawing);
    EXPECT_EQ(observer_.Calls.back(), "ShowRoom");
    EXPECT_EQ(open_.Room.Level, SampleLevel(3, 2, false));
    EXPECT_EQ(open_.Doors.RoomPc, kSampleRoom1x1Pc);
}

TEST_F(RoomLoaderTest, EnemiesAndPLMsAreHandedOverFromTheStateRecord) {
    SampleRom rom = DefaultImage();
    // Three enemies and two PLMs, different counts so that mixed-up lists would be noticed.
    const SampleStateObjects objects = AddSampleStateObjects(rom, 0xA1, 1, 1, 3, 2);
    const int64_t record = RecordPc(rom, kSampleRoom1x1Pc);
    rom.PutWord(record + kRecordEnemyPointer, objects.enemyPointer);
    rom.PutWord(record + kRecordPLMPointer, objects.plmPointer);
    Use(rom);

    ASSERT_EQ(Load(kSampleRoom1x1Pc).Status, RoomLoadStatus::Loaded);
    EXPECT_EQ(open_.Enemies.ListOffset, objects.enemyListPc);
    EXPECT_EQ(open_.Enemies.Entries.size(), 3u);
    EXPECT_EQ(open_.PLMs.ListOffset, objects.plmListPc);
    EXPECT_EQ(open_.PLMs.Entries.size(), 2u);
}

// Scroll bytes: plain, packed four screens to a byte, and the count of values a screen takes.
struct ScrollCase {
    const char* name;
    std::vector<uint8_t> romBytes; // at the scroll pointer, for the 3x2 room's 6 screens
    // The probe flags say which bytes the test writes elsewhere in the ROM. The loader detects the
    // scroll format from those bytes, not from a setting.
    bool packedProbe;
    bool threeValueProbe;
    std::vector<uint8_t> values;
};

class ScrollLoading : public RoomLoaderTest, public testing::WithParamInterface<ScrollCase> {};

TEST_P(ScrollLoading, ReadsOneValuePerScreen) {
    const ScrollCase& c = GetParam();
    SampleRom rom = DefaultImage();
    const int64_t scrollPc = 0x07B800;
    rom.PutBytes(scrollPc, c.romBytes);
    // The record stores only a 16-bit address, here $B800, so the scroll bytes must lie in the
    // bank the loader supplies itself. The offset check below confirms the two agree.
    rom.PutWord(RecordPc(rom, kSampleRoom3x2Pc) + kRecordScrollPointer, rom.PcToSnes(scrollPc).Address());
    if (c.packedProbe) rom.PutBytes(0x016B2B, std::vector<uint8_t>{0x80, 0x3C});
    if (c.threeValueProbe) rom.PutBytes(0x002577, std::vector<uint8_t>{0xCD, 0x7E, 0x29, 0xFF});
    Use(rom);

    ASSERT_EQ(Load(kSampleRoom3x2Pc).Status, RoomLoadStatus::Loaded);
    const RoomScrolls& scrolls = open_.Scrolls;
    EXPECT_FALSE(scrolls.NoScrollData);
    EXPECT_EQ(scrolls.ScrollDataOffset, scrollPc);
    EXPECT_EQ(scrolls.ScrollValues, c.values);
    EXPECT_EQ(scrolls.ScrollPLMChanges, std::vector<uint8_t>(6, 0));
    EXPECT_EQ(scrolls.PackedScrollsActive, c.packedProbe);
    // This count follows the three-value probe and is separate from the number of values read,
    // which stays at one per screen.
    EXPECT_EQ(scrolls.ScrollValueCount, c.threeValueProbe ? 3 : 6);
}

// A packed byte holds its first screen in the top two bits: $61 is 01 10 00 01, giving 1 2 0 1,
// and $90 gives 2 1 0 0, of which the room's last two screens take 2 1. In the last case the probe
// is present but no byte is above 2, and the bytes are kept as they stand; unpacking them would
// have started with four zeros.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ScrollLoading,
    testing::Values(ScrollCase{"Plain", {0, 1, 2, 5, 1, 0}, false, false, {0, 1, 2, 5, 1, 0}},
                    ScrollCase{"PlainWithThreeValues", {2, 1, 0, 0, 1, 2}, false, true, {2, 1, 0, 0, 1, 2}},
                    // 1 2 0 1 | 2 1 0 0: $61, $90; the raw bytes past them count for the test.
                    ScrollCase{"Packed", {0x61, 0x90, 0, 0, 0, 0}, true, false, {1, 2, 0, 1, 2, 1}},
                    ScrollCase{
                        "PackedProbeButPlainBytes", {0, 1, 2, 2, 1, 0}, true, false, {0, 1, 2, 2, 1, 0}}),
    [](const testing::TestParamInfo<ScrollCase>& info) { return info.param.name; });

TEST(ScrollValues, UnpackTakesAtMost56Screens) {
    // Each $FF byte unpacks to four 3s, so 14 bytes fill the 56 places. The value after them must
    // keep its raw $FF, which shows that unpacking stopped there.
    std::vector<uint8_t> values(60, 0xFF);
    UnpackScrollBytes(values);
    EXPECT_EQ(std::count(values.begin(), values.begin() + 56, 3), 56);
    EXPECT_EQ(values[56], 0xFF);
}

TEST_F(RoomLoaderTest, AMusicValueMissingFromTheListIsAdded) {
    // Without the item for set 09 the loader has nothing to select, so it appends one with an
    // unknown name and selects it at position 1. Later loads see the longer list.
    music_.SongSets = {"05 = Landing"};
    ASSERT_EQ(Load(kSampleRoom1x1Pc).Status, RoomLoadStatus::Loaded);
    ASSERT_EQ(music_.SongSets.size(), 2u);
    EXPECT_EQ(music_.SongSets[1], "09 = ???");
    EXPECT_EQ(observer_.Music.first, 1u);
}

TEST_F(RoomLoaderTest, AnAreaMapChoiceLeavesTheMapAlone) {
    // The map is where the choice was made, so the load does not build it again.
    ASSERT_EQ(Load(kSampleRoom1x1Pc, "", 1, {.RoomPickedFromMap = true}).Status, RoomLoadStatus::Loaded);
    EXPECT_EQ(std::count(observer_.Calls.begin(), observer_.Calls.end(), "LoadAreaMap"), 0);
}

TEST_F(RoomLoaderTest, CreSetsFollowTheFlagBytesMode) {
    SampleRom rom = DefaultImage();
    rom.SetFlagByte(0x02); // CRE set from the room index
    Use(rom);
    ASSERT_EQ(Load(kSampleRoom3x2Pc).Status, RoomLoadStatus::Loaded);
    EXPECT_EQ(observer_.Tileset, 1);
    // The mask keeps the low two bits of the room index, giving a set from 0 to 3. With a flag
    // byte of 0 the observer receives no set at all.
    EXPECT_EQ(observer_.CreSet, std::optional<int>(kSampleRoom3x2Index & 3));
    EXPECT_EQ(observer_.EnemyBankLabel, "$A2"); // index $85 and a flag byte not 0
}

// A list that ends in the other layout's default code still has its default state.
TEST_F(RoomLoaderTest, TheDefaultStateIsTheListsLastEntryWhateverItsCode) {
    SampleRom rom = BuildDefaultSampleRom({.variantLayout = true});
    // Offset 11 is this room's first and only state entry. The state-code table still comes from
    // the variant image, so the walk meets a default code that is foreign to its table.
    rom.PutWord(kSampleRoom1x1Pc + 11, 0xE5E6);
    Use(rom);
    ASSERT_EQ(Load(kSampleRoom1x1Pc).Status, RoomLoadStatus::Loaded);
    EXPECT_EQ(open_.Room.Level, SampleLevel(1, 1, false));
}

// Loading never writes: the debug decode of level-data pointers is a tool of its own that
// stages every record of the walk into one transaction, so a load reads an encoded pointer as
// it stands and leaves the file alone.
TEST_F(RoomLoaderTest, ALoadWritesNothingEvenForAnEncodedLevelDataPointer) {
    SampleRom rom = DefaultImage();
    const int64_t record = RecordPc(rom, kSampleRoom1x1Pc);
    const uint32_t real = rom.Long(record);
    // Flips bits in all three bytes of the pointer, so it no longer leads to the room's level
    // block.
    rom.PutLong(record, real ^ 0x3A91C7);
    Use(rom);
    const std::vector<uint8_t> before = ReadFile(path_);

    // The status is left unchecked because the encoded pointer need not lead to a block that
    // decompresses. What matters is the pointer value kept and the file's bytes.
    Load(kSampleRoom1x1Pc);
    EXPECT_EQ(open_.Room.StatePointerValues.LevelDataPointer, real ^ 0x3A91C7);
    EXPECT_EQ(ReadFile(path_), before);
}

// A level block that does not decompress: the previous room's level data is never shown or
// saved in this room.
TEST_F(RoomLoaderTest, ACorruptLevelBlockGivesAnEmptyRoomAndBlocksItsSave) {
    SampleRom rom = DefaultImage();
    const int64_t record = RecordPc(rom, kSampleRoom1x1Pc);
    // The pointer itself is well formed; it is the data at its target that cannot be decompressed.
    rom.PutLong(record, rom.PcToSnes(kEmptyOtherRegionPc).value);
    rom.PutByte(kSampleRoom1x1Pc + 4, 2); // two screens wide
    Use(rom);
    // Loaded first so that there is something to leak: six screens and a layer 2, in memory and in
    // the level data file. Any of it surviving in the next room would fail the checks below.
    ASSERT_EQ(Load(kSampleRoom3x2Pc, "E612").Status, RoomLoadStatus::Loaded);
    const std::vector<uint8_t> romBefore = ReadFile(path_);
    const std::vector<uint8_t> levelFileBefore = ReadFile(LevelDataFilePath(profile_));
    ASSERT_FALSE(levelFileBefore.empty());

    const RoomLoadResult result = Load(kSampleRoom1x1Pc);
    // The load still counts as Loaded, since header, state and doors are usable. A caller has to
    // look at LevelDataMissing to learn that the tiles are only filler.
    EXPECT_EQ(result.Status, RoomLoadStatus::Loaded);
    EXPECT_TRUE(result.LevelDataMissing);
    const LevelData& level = open_.Room.Level;
    // Two screens of 256 cells, sized from the widened header because there is no data to take a
    // size from.
    EXPECT_EQ(level.Layer1, std::vector<LevelTile>(512, kNewLevelTile));
    EXPECT_EQ(level.BTS, std::vector<uint8_t>(512, 0));
    EXPECT_FALSE(level.HasLayer2());
    EXPECT_TRUE(open_.LevelDataSaveBlocked);
    ASSERT_TRUE(LevelDataSaveRefusal(open_).has_value());

    const std::string text = LevelDataMissingText(kEmptyOtherRegionPc, true);
    ASSERT_EQ(observer_.Statuses.size(), 1u);
    EXPECT_EQ(observer_.Statuses[0], "       " + text);
    EXPECT_NE(std::find_if(log_.Lines().begin(), log_.Lines().end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; }),
              log_.Lines().end());
    EXPECT_EQ(ReadFile(path_), romBefore);
    // The file still holds the previous room's level, so it cannot be taken for the level of the
    // room now open. LevelDataSaveBlocked is what marks the difference.
    EXPECT_EQ(ReadFile(LevelDataFilePath(profile_)), levelFileBefore);

    // The next good load lifts the block.
    ASSERT_EQ(Load(kSampleRoom3x2Pc).Status, RoomLoadStatus::Loaded);
    EXPECT_FALSE(open_.LevelDataSaveBlocked);
}

// A sound block whose temporary file cannot be written is not read from a stale file either.
TEST_F(RoomLoaderTest, AnUnwritableLevelDataFileGivesAnEmptyRoomToo) {
    // A directory at the file's path makes opening it for writing fail, without depending on file
    // permissions.
    std::filesystem::create_directory(LevelDataFilePath(profile_));
    const RoomLoadResult result = Load(kSampleRoom1x1Pc);
    EXPECT_EQ(result.Status, RoomLoadStatus::Loaded);
    EXPECT_TRUE(result.LevelDataMissing);
    EXPECT_EQ(open_.Room.Level.Layer1, std::vector<LevelTile>(256, kNewLevelTile));
    EXPECT_TRUE(open_.LevelDataSaveBlocked);
    const int64_t levelPc = DefaultImage().SnesToPc(SnesAddress{open_.Room.StateData.LevelDataPointer});
    ASSERT_EQ(observer_.Statuses.size(), 1u);
    // The second argument separates the two causes: true for a block that did not decompress,
    // false here, where the block is sound but its file could not be written.
    EXPECT_EQ(observer_.Statuses[0], "       " + LevelDataMissingText(levelPc, false));
}

// SelectRoomEntry: which room is left open after a ROM is opened or the settings are loaded.
struct SelectCase {
    const char* name;
    bool restoreLast;
    const char* lastKey;
    // The callback answers from this set, and tried is the exact order in which it should be
    // asked.
    std::set<size_t> loading; // the items that load
    std::vector<size_t> tried;
    int selected;
    bool alert;
};

class RoomEntrySelectionCases : public testing::TestWithParam<SelectCase> {};

TEST_P(RoomEntrySelectionCases, TriesTheRightRooms) {
    const SelectCase& c = GetParam();
    // Positions matter here: 78040 is item 1 and 79A00 is item 2.
    const std::vector<std::string> keys = {"78000", "78040", "79A00"};
    std::vector<size_t> tried;
    const RoomEntrySelection selection = SelectRoomEntry(c.restoreLast, c.lastKey, keys, [&](size_t i) {
        tried.push_back(i);
        return c.loading.count(i) > 0;
    });
    EXPECT_EQ(tried, c.tried);
    EXPECT_EQ(selection.SelectedIndex, c.selected);
    EXPECT_EQ(selection.ShowCorruptRomAlert, c.alert);
}

// Without restoring, the remembered key is ignored. With it, the remembered room goes first and
// the rest follow from the top without trying it twice: when item 1 fails, the order is 1, 0, 2.
// The search stops at the first room that loads, and if none does, the index is -1 and the alert
// is due.
INSTANTIATE_TEST_SUITE_P(
    Cases, RoomEntrySelectionCases,
    testing::Values(SelectCase{"OpeningTakesTheFirstThatLoads", false, "78040", {1, 2}, {0, 1}, 1, false},
                    SelectCase{"RestoreTakesTheRememberedRoom", true, "79A00", {0, 1, 2}, {2}, 2, false},
                    SelectCase{"AFailedRememberedRoomFallsThrough", true, "78040", {2}, {1, 0, 2}, 2, false},
                    SelectCase{"AnUnlistedKeyFallsThrough", true, "7F000", {1}, {0, 1}, 1, false},
                    SelectCase{"AZeroKeyStillOpensARoom", true, "00000", {0}, {0}, 0, false},
                    SelectCase{"NoRoomLoads", false, "", {}, {0, 1, 2}, -1, true}),
    [](const testing::TestParamInfo<SelectCase>& info) { return info.param.name; });

TEST(RoomEntrySelection, AnEmptyListAsksForTheAlert) {
    // The callback would accept any room, so the -1 can come only from there being nothing to try.
    const RoomEntrySelection selection = SelectRoomEntry(true, "78000", {}, [](size_t) { return true; });
    EXPECT_EQ(selection.SelectedIndex, -1);
    EXPECT_TRUE(selection.ShowCorruptRomAlert);
}

} // namespace
