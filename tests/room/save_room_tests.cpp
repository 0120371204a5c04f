// Save Room as one command: every part staged into one transaction, one commit, and the unsaved
// flags settled by what reached the ROM.
#include <gtest/gtest.h>

#include "room/entries_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/hex_address.h"
#include "platform/codec.h"
#include "room/room_content.h"
#include "room/room_loader.h"
#include "room/save_room.h"
#include "room/state_code_alternatives.h"
#include "room_save_support.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

// A one-screen room whose lists have room to grow: five enemies, five PLMs.
constexpr int64_t kRoomPc = 0x079C00;
// The case tables and test names below spell out five as a plain number, such as "FiveToThree" or
// the sixth and seventh new entries, so a change here has to be carried into them.
constexpr int kLoadedEnemies = 5;
constexpr int kLoadedPLMs = 5;

// X runs 0x40, 0x50 up to 0x80 and Speed runs 0 to 4, so no two entries are equal and a swapped,
// shifted or overwritten entry shows when the lists are compared.
std::vector<EnemyPopulationEntry> FiveEnemies() {
    std::vector<EnemyPopulationEntry> entries;
    for (int i = 0; i < kLoadedEnemies; ++i) {
        EnemyPopulationEntry e;
        e.Species = 0xD93F;
        e.X = static_cast<uint16_t>(0x40 + 0x10 * i);
        e.Y = 0x60;
        e.Special = 0x2000;
        e.Speed = static_cast<uint16_t>(i);
        entries.push_back(e);
    }
    return entries;
}

// X runs from tile 2 to 6 and Parameter from 0x0100 to 0x0104, which keeps the entries distinct in
// the same way as the enemies. RomId is left unset.
std::vector<PLMEntry> FivePLMs() {
    std::vector<PLMEntry> entries;
    for (int i = 0; i < kLoadedPLMs; ++i) {
        PLMEntry e;
        e.Id = 0xEED7;
        e.X = static_cast<uint8_t>(2 + i);
        e.Y = 12;
        e.Parameter = static_cast<uint16_t>(0x0100 + i);
        entries.push_back(e);
    }
    return entries;
}

// Gives each test a freshly written image with one room loaded from it. A test edits open_ (the
// room in memory) or request_ (what the save is asked for), calls Save(), and then compares the
// file bytes in before_ and after_ or reads the parts back from disk through the Saved functions.
class SaveRoomTest : public testing::Test {
  protected:
    void SetUp() override { Build({}); }

    // The two lists are placed first because the state record needs their addresses. The tables,
    // the image and its profile follow, and Load comes last since it reads the written file. A
    // failed assertion returns from Build at once, and googletest then skips the test body because
    // SetUp failed.
    void Build(const SampleRomOptions& options) {
        SampleRom rom = BuildDefaultSampleRom(options);
        // Space is reserved for kMaxEnemies entries though only five are placed, so a test that
        // grows the list does not run into whatever is placed next.
        const int64_t enemies =
            PlaceEnemyPopulation(rom, 0xA1, FiveEnemies(), kLoadedEnemies, "save room enemies",
                                 int64_t{kMaxEnemies} * kEnemyEntrySize);
        // The same reservation for PLMs, counted in the long entry size so that a list of kMaxPLMs
        // fits in either entry form.
        const int64_t plms =
            PlacePLMList(rom, FivePLMs(), "save room PLMs", int64_t{kMaxPLMs} * kLongPLMEntrySize);
        SampleRoomSpec spec = SampleRoom1x1Spec(rom);
        spec.Pc = kRoomPc;
        spec.Name.clear();
        spec.WithObjects = false;
        spec.States.back().Record.EnemyPopulationPointer = rom.PcToSnes(enemies).Address();
        spec.States.back().Record.PLMPointer = rom.PcToSnes(plms).Address();
        PlaceSampleRoom(rom, spec);
        ASSERT_TRUE(rom.Errors().empty()) << rom.Errors().front();
        ASSERT_TRUE(app_.WriteTables(rom));
        romPath_ = app_.WriteRom(rom);
        profile_ = ProfileOfWrittenRom(rom, romPath_);
        table_ = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
        // Taken before any save, so Reset can put exactly these bytes back.
        built_ = ReadFile(romPath_);
        Load(kRoomPc);
    }

    // The image as built, and the room loaded from it again.
    void Reset() {
        // The stream is a temporary that closes at the end of this statement. That flushes the
        // bytes to disk before Load opens the file.
        std::ofstream(romPath_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(built_.data()), static_cast<std::streamsize>(built_.size()));
        Load(kRoomPc);
    }

    // Sets up everything a save reads or changes, so that a save right after it alters no list
    // length and finds no edit. It leaves the presenter alone: tests that loop over cases clear
    // the shown alerts and set the answers themselves.
    void Load(int64_t room, const std::string& code = "") {
        RoomLoadObserver observer;
        RoomLoadContext context{profile_, table_, observer};
        const RoomLoadResult result = LoadRoom(open_, StateChoice{room, code, 1}, context);
        ASSERT_EQ(result.Status, RoomLoadStatus::Loaded) << result.Message;
        room_ = room;
        request_ = SaveRoomRequest{};
        request_.Panel = PanelOf(open_);
        // The two counts stand for the PLM and enemy bars. Equal to the loaded lengths they ask
        // for no resize, and a test sets one of them to make its list grow or shrink.
        request_.PLMCount = static_cast<int>(open_.PLMs.Entries.size());
        request_.EnemyCount = static_cast<int>(open_.Enemies.Entries.size());
        before_ = ReadFile(romPath_);
        grace_ = 0;
        read_ = RoomContentOf(open_, {});
        // Starts as true so that a test can tell a save that settles the resize, which turns it
        // false, from a refused one, which leaves it.
        resizePending_ = true;
    }

    // The alerts, windows, cells and grace counter are members, and what a save does to the
    // counter is seen in grace_ afterwards, so the context must not outlive the fixture. The room
    // key is padded to five digits: 0x079C00 becomes 79C00, as the task log shows it.
    SaveRoomContext Context() {
        return SaveRoomContext{
            .Profile = profile_,
            .StateCodes = table_,
            .Alerts = alerts_,
            .Windows = windows_,
            .Cells = cells_,
            .SaveGraceTicks = grace_,
            .LevelEntriesPath = app_.FilePath(kLevelEntriesTable),
            .TilesetEntriesPath = app_.FilePath(kTilesetEntriesTable),
            .Mode7 = {},
            .RoomKeyText = HexPad(room_, 5),
            .ConfirmLongList = {},
            .AskScrollListOverrun = {},
        };
    }

    // The order matters. TakeSavedRoomParts copies into read_ the parts that the result reports as
    // written, so RoomChanged() afterwards answers for what did not reach the file. Without that
    // step a good save of an edited room would still count as changed.
    SaveRoomResult Save() {
        SaveRoomContext context = Context();
        SaveRoomResult result = SaveRoom(room_, request_, open_, context, resizePending_);
        TakeSavedRoomParts(result, open_, {}, read_);
        after_ = ReadFile(romPath_);
        return result;
    }

    // Reads the file again on each call, so the lists and level data checked through it come from
    // disk and not from the room in memory.
    RomReader Saved() const { return RomReader::FromFileBytes(ReadFile(romPath_), profile_.RomBase); }

    // The level data at the state's pointer, as the saved file holds it.
    LevelData SavedLevel() const {
        // Follows the path a load takes: the pointer in StateData to an offset, the offset to a
        // decompressed block, and the block to tiles. It uses StateData and not the editable
        // StatePointerValues, which a test may have changed.
        const RomReader rom = Saved();
        const int64_t pc = SnesLongToPc(open_.Room.StateData.LevelDataPointer, rom.IsExLoRom());
        const std::vector<uint8_t> block = DecompressToVector(rom.Image(), static_cast<size_t>(pc));
        LevelDataDecode decoded = DecodeLevelData(block);
        EXPECT_TRUE(decoded.Data.has_value()) << decoded.Message;
        // A block that does not decode has already failed the check above. The empty level data
        // then lets the caller's comparison fail too, without reading a missing value.
        return decoded.Data.value_or(LevelData{});
    }
    std::vector<EnemyPopulationEntry> SavedEnemies() const {
        return LoadRoomEnemies(Saved(), profile_, open_.EnemyListOffset).Population.Entries;
    }
    std::vector<PLMEntry> SavedPLMs() const {
        std::vector<PLMEntry> entries = LoadRoomPLMs(Saved(), profile_, open_.PLMListOffset).List.Entries;
        // Clears RomId in each entry, which leaves them like the entries built by hand in
        // FivePLMs.
        for (PLMEntry& e : entries)
            e.RomId.reset();
        return entries;
    }
    // Passes false where SavedLevel asks the reader about ExLoROM, so it suits only an image with
    // the plain mapping. The caller also uses the result as a file offset, which needs an image
    // without a copier header.
    int64_t LevelPc() const { return SnesLongToPc(open_.Room.StateData.LevelDataPointer, false); }

    // Makes the level data compress far larger than its listed space.
    void Scramble() {
        // Multiplying by an odd number and keeping 10 bits gives no repeat within 1024 tiles: the
        // first values are 0, 751, 478 and 205. With no runs or repeated tiles the compressor
        // finds little to shorten. Only Layer 1 is touched.
        std::vector<LevelTile>& layer1 = open_.Room.Level.Layer1;
        for (size_t i = 0; i < layer1.size(); ++i)
            layer1[i] = LevelTile{static_cast<uint16_t>((i * 7919) & 0x3FF)};
    }

    TempAppFolder app_;
    std::filesystem::path romPath_;
    RomProfile profile_;
    StateCodeTable table_;
    OpenRoom open_;
    int64_t room_ = 0;
    SaveRoomRequest request_;
    // built_ is the image SetUp wrote, before_ the file at the last Load, and after_ the file at
    // the last Save.
    std::vector<uint8_t> built_, before_, after_;
    AlertSettings settings_;
    ScriptedPresenter presenter_;
    // Constructed from the two members above it. Members are initialised in the order of
    // declaration, so it has to stay below them.
    AlertService alerts_{settings_, presenter_};
    WindowServicesState windows_;
    RoomSaveCells cells_;
    int16_t grace_ = 0;
    // The room as the file held it when loaded, and the parts each save wrote since.
    RoomContent read_;
    bool resizePending_ = true;
    bool RoomChanged() const { return RoomContentDiffers(open_, {}, read_); }
};

// SetUp replaces the base version and does not call it, so the image is built once, with the
// options of the parameter.
class SaveRoomRoundTrip : public SaveRoomTest, public testing::WithParamInterface<SampleRomOptions> {
  protected:
    void SetUp() override { Build(GetParam()); }
};

// Edits a tile, its BTS byte and an enemy together, so one commit has to carry both the compressed
// block and a list. The room then counts as unchanged only if both were taken over as saved.
TEST_P(SaveRoomRoundTrip, AChangedCellDecompressesFromTheSavedBlock) {
    open_.Room.Level.Layer1[LevelCellIndex(4, 5, 1)] = LevelTile::Make(0x123, true, false, BlockType::Solid);
    open_.Room.Level.BTS[LevelCellIndex(4, 5, 1)] = 0x42;
    open_.Enemies.Entries[1].X = 0x0077;
    const SaveRoomResult result = Save();
    ASSERT_EQ(result.Status, SaveStatus::Written) << result.Report.TaskLogLines.size();
    EXPECT_EQ(result.Path, SaveRoomPath::Room);
    EXPECT_TRUE(result.Commit.ok);
    EXPECT_EQ(SavedLevel(), open_.Room.Level);
    EXPECT_EQ(SavedEnemies(), open_.Enemies.Entries);
    EXPECT_FALSE(RoomChanged());
    EXPECT_FALSE(resizePending_);
    ASSERT_EQ(result.Report.TaskLogLines.size(), 1u);
    EXPECT_TRUE(result.Report.TaskLogLines[0].starts_with("Saved Room $79C00  State $E5E6  1: "))
        << result.Report.TaskLogLines[0];
    EXPECT_EQ(grace_, kSaveGraceAfterSave);
}

// Runs the test on a plain image and on one with a copier header. The header shifts every byte in
// the file, so code that used a ROM offset as a file offset would fail in the second run.
INSTANTIATE_TEST_SUITE_P(Images, SaveRoomRoundTrip,
                         testing::Values(SampleRomOptions{}, SampleRomOptions{.copierHeader = true}),
                         [](const testing::TestParamInfo<SampleRomOptions>& info) {
                             // The returned text becomes part of the test's name, where googletest
                             // takes no spaces or punctuation.
                             return info.param.copierHeader ? "CopierHeader" : "Plain";
                         });

// A refused level data is not a success: the room stays unsaved and its caption says so, while
// the lists (which do not depend on the level data) are saved.
TEST_F(SaveRoomTest, ARefusedLevelDataKeepsTheRoomChangedAndSavesTheLists) {
    Scramble();
    // The list shrinks from five to three, which raises no growth question, so the check that
    // nothing was shown speaks for the level data alone.
    request_.EnemyCount = 3;
    open_.PLMs.Entries[0].Parameter = 0x4444;
    presenter_.Answer = AlertButton::OK; // no answer lets it overwrite the next block
    const SaveRoomResult result = Save();
    EXPECT_TRUE(presenter_.Shown.empty());
    EXPECT_EQ(result.Status, SaveStatus::Refused);
    EXPECT_EQ(result.State.LevelData, SaveStatus::Refused);
    // The lists were written and taken over into read_, so what still differs here is the
    // scrambled level data.
    EXPECT_TRUE(RoomChanged());
    EXPECT_TRUE(resizePending_);
    ASSERT_TRUE(result.Report.LevelEditorCaption.has_value());
    EXPECT_NE(result.Report.LevelEditorCaption->find("Room Level Data Not Saved."), std::string::npos);

    const int64_t level = LevelPc();
    // Covers the block's listed space and the 0x100 bytes after it, so a write that ran into the
    // neighbour would show. If the table lists no space, only 0x100 bytes from the start of the
    // block are compared.
    const int64_t end =
        level + LookUpEntryFile(app_.FilePath(kLevelEntriesTable), level).Space.value_or(0) + 0x100;
    EXPECT_TRUE(std::equal(before_.begin() + level, before_.begin() + end, after_.begin() + level))
        << "the block and the one after it are as they were";
    EXPECT_EQ(SavedEnemies().size(), 3u);
    EXPECT_EQ(SavedPLMs().at(0).Parameter, 0x4444);
    EXPECT_EQ(open_.Enemies.RomEntryCount, 3);
}

TEST_F(SaveRoomTest, LevelDataThatCannotBeSavedFailsTheSaveButNotTheLists) {
    // Set by hand to what a load leaves when it cannot read the level data. The result is Failed,
    // as opposed to Refused for level data that is readable but too large, and the edited enemy
    // list is still written.
    open_.LevelDataSaveBlocked = true;
    open_.LevelDataProblem = "Room $79C00: Level Data Is Corrupt";
    open_.Enemies.Entries[0].Y = 0x0099;
    const SaveRoomResult result = Save();
    EXPECT_EQ(result.Status, SaveStatus::Failed);
    EXPECT_FALSE(RoomChanged()) << "the edited list reached the file, the unread tiles were not edited";
    EXPECT_EQ(SavedEnemies().at(0).Y, 0x0099);
    const auto& lines = result.Report.TaskLogLines;
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string& l) {
        return l.find("Room Level Data Not Saved - Room $79C00: Level Data Is Corrupt") != std::string::npos;
    }));
}

// A count below five cuts entries off the end, and a count above five appends entries made from
// the default species and the view position. The loaded entries that remain must come back
// unchanged.
TEST_F(SaveRoomTest, TheEnemyBarSizesThePopulation) {
    struct Case {
        const char* name;
        int count;
        int viewColumn, viewRow;
        uint16_t defaultSpecies;
        size_t expected;
        uint16_t newSpecies; // of the entries past the fifth
    };
    // A newSpecies of 0 belongs to the cases that add nothing, where the loop never reaches the
    // comparison. With a default species of 0 the added entry gets species 1.
    const Case cases[] = {
        {"FiveToThree", 3, 0, 0, 0xD93F, 3, 0},
        {"FiveToSevenAtTheView", 7, 10, 4, 0xCEBF, 7, 0xCEBF},
        {"NoDefaultSpeciesGivesOne", 6, 0, 0, 0, 6, 1},
        {"None", 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts again from five entries, because the save before it resized the list
        // both in the file and in open_.
        Reset();
        request_.EnemyCount = c.count;
        request_.ViewColumn = c.viewColumn;
        request_.ViewRow = c.viewRow;
        request_.DefaultSpeciesId = c.defaultSpecies;
        const SaveRoomResult result = Save();
        ASSERT_EQ(result.Status, SaveStatus::Written);
        // Tells the length before the resize, so it is five in each case, whatever the bar asks
        // for.
        EXPECT_EQ(result.OldEnemyCount, kLoadedEnemies);
        const std::vector<EnemyPopulationEntry> saved = SavedEnemies();
        ASSERT_EQ(saved.size(), c.expected);
        EXPECT_EQ(saved, open_.Enemies.Entries);
        const std::vector<EnemyPopulationEntry> loaded = FiveEnemies();
        for (size_t i = 0; i < saved.size(); ++i) {
            if (i < loaded.size()) {
                EXPECT_EQ(saved[i], loaded[i]) << i;
                continue;
            }
            EXPECT_EQ(saved[i].Species, c.newSpecies);
            EXPECT_EQ(saved[i].X, (c.viewColumn + 1) * 16);
            EXPECT_EQ(saved[i].Y, (c.viewRow + 1) * 16);
            EXPECT_EQ(saved[i].Special, kNewEnemySpecial);
            EXPECT_EQ(saved[i].Speed, 0);
        }
        if (c.count == 0) {
            // An empty population is its end mark and a "Clear Room" count of 0.
            const int64_t list = open_.EnemyListOffset;
            EXPECT_EQ(after_[static_cast<size_t>(list)], 0xFF);
            EXPECT_EQ(after_[static_cast<size_t>(list) + 1], 0xFF);
            EXPECT_EQ(after_[static_cast<size_t>(list) + 2], 0x00);
        }
    }
    // 5 -> 7 at view column 10, row 4: X 176, Y 80.
    EXPECT_EQ(NewEnemyCoordinate(10), 176);
    EXPECT_EQ(NewEnemyCoordinate(4), 80);
}

// A list that grows asks first: No leaves that list as it was and saves the rest (the edited
// level data among it); Cancel ends the whole save with nothing written.
TEST_F(SaveRoomTest, TheGrowthQuestionsNoSkipsTheListAndCancelWritesNothing) {
    for (const AlertButton answer : {AlertButton::No, AlertButton::Cancel}) {
        SCOPED_TRACE(answer == AlertButton::No ? "No" : "Cancel");
        Reset();
        open_.Room.Level.Layer1[17] = LevelTile{0x0123};
        request_.EnemyCount = kLoadedEnemies + 1;
        // An answer set for one alert goes before the general Answer, so only the growth question
        // is affected.
        presenter_.Answers[kListGrowthQuestion] = answer;
        const SaveRoomResult result = Save();
        EXPECT_EQ(std::count(presenter_.Shown.begin(), presenter_.Shown.end(), kListGrowthQuestion), 1);
        // Reset does not clear the shown alerts, and the second pass counts from zero again.
        presenter_.Shown.clear();
        // Both answers give Refused, since part of what was asked was not saved. Path tells them
        // apart: Room for No, Cancelled for Cancel.
        EXPECT_EQ(result.Status, SaveStatus::Refused);
        EXPECT_TRUE(RoomChanged());
        if (answer == AlertButton::Cancel) {
            EXPECT_EQ(result.Path, SaveRoomPath::Cancelled);
            EXPECT_EQ(after_, before_) << "nothing is written";
            continue;
        }
        EXPECT_EQ(result.Path, SaveRoomPath::Room);
        EXPECT_EQ(SavedLevel().Layer1, open_.Room.Level.Layer1);
        EXPECT_EQ(SavedEnemies(), FiveEnemies()) << "the list is as it was";
    }
}

// New PLMs are placed in tiles where enemies are placed in pixels: view column 3 and row 7 give X
// 4 and Y 8. A default ID of 0 gives the new entries ID 1.
TEST_F(SaveRoomTest, ThePLMBarSizesTheList) {
    struct Case {
        const char* name;
        int count;
        uint16_t defaultId;
        uint16_t newId;
    };
    for (const Case& c : {Case{"FiveToThree", 3, 0xC842, 0}, Case{"FiveToSevenWithoutDefault", 7, 0, 1},
                          Case{"FiveToSixWithDefault", 6, 0xC83E, 0xC83E}, Case{"None", 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        Reset();
        request_.PLMCount = c.count;
        request_.ViewColumn = 3;
        request_.ViewRow = 7;
        request_.DefaultPLMId = c.defaultId;
        ASSERT_EQ(Save().Status, SaveStatus::Written);
        const std::vector<PLMEntry> saved = SavedPLMs();
        ASSERT_EQ(saved.size(), static_cast<size_t>(c.count));
        // Starts past the loaded entries, so the cases with three or no PLMs skip the loop and
        // their newId is not used.
        for (size_t i = kLoadedPLMs; i < saved.size(); ++i) {
            EXPECT_EQ(saved[i].Id, c.newId);
            EXPECT_EQ(saved[i].X, 4);
            EXPECT_EQ(saved[i].Y, 8);
            EXPECT_EQ(saved[i].Parameter, 0);
        }
        if (c.count == 0) {
            EXPECT_EQ(after_[static_cast<size_t>(open_.PLMListOffset)], 0x00);
        }
    }
}

// Alert 22 guards a full PLM list, except right after a save (SaveGraceTicks 50 or more).
TEST_F(SaveRoomTest, AFullPLMListAsksFirst) {
    struct Case {
        const char* name;
        int plms;
        int16_t grace;
        AlertButton answer;
        bool asked;
        SaveRoomPath path;
    };
    // The cases sit on both sides of each limit: 49 and 50 grace ticks, and kMaxPLMs and one less.
    // The last two keep Cancel as the answer, so an alert raised by mistake would stop the save
    // and fail the case.
    const Case cases[] = {
        {"FullAsksAndSaves", kMaxPLMs, 0, AlertButton::OK, true, SaveRoomPath::Room},
        {"FullCancelStops", kMaxPLMs, 49, AlertButton::Cancel, true, SaveRoomPath::MaxPLMsDeclined},
        {"FullWithinTheGrace", kMaxPLMs, 50, AlertButton::Cancel, false, SaveRoomPath::Room},
        {"OneShortNeverAsks", kMaxPLMs - 1, 0, AlertButton::Cancel, false, SaveRoomPath::Room},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        presenter_.Shown.clear();
        presenter_.Answer = c.answer;
        // Needed because the list grows from five here. Without its own answer the growth question
        // would get the general one, and a Cancel meant for the full-list alert would end the save
        // there.
        presenter_.Answers[kListGrowthQuestion] = AlertButton::Yes; // the list grows to the bar
        grace_ = c.grace;
        request_.PLMCount = c.plms;
        // Set so that the caption check below can show that this text is carried into the caption.
        windows_.RoomSizeText = "   Room Size";
        open_.Enemies.Entries[0].X ^= 0x10; // an edit, which a declined save leaves unsaved
        const SaveRoomResult result = Save();
        EXPECT_EQ(std::ranges::count(presenter_.Shown, kMaxPLMsAlert), c.asked ? 1 : 0);
        EXPECT_EQ(result.Path, c.path);
        if (c.path == SaveRoomPath::MaxPLMsDeclined) {
            EXPECT_EQ(result.Status, SaveStatus::Refused);
            EXPECT_EQ(result.Report.LevelEditorCaption,
                      " Level Editor   Room Size       Room Level Data Not Saved.   Max PLMs Reached");
            EXPECT_EQ(after_, before_);
            // The alert comes before the bar takes effect, so a declined save leaves the list in
            // memory at five as well.
            EXPECT_EQ(open_.PLMs.Entries.size(), static_cast<size_t>(kLoadedPLMs));
            EXPECT_TRUE(RoomChanged());
        } else {
            EXPECT_EQ(result.Status, SaveStatus::Written);
            EXPECT_EQ(SavedPLMs().size(), static_cast<size_t>(c.plms));
        }
    }
}

// In scroll-PLM edit mode only the edited change list is written, whatever the bars say.
TEST_F(SaveRoomTest, ScrollPLMEditModeSavesOnlyTheChangeList) {
    // Replaces the image from SetUp with one holding a change list. built_ still has the first
    // image, so Reset cannot be used in this test.
    SampleRom rom = BuildDefaultSampleRom();
    // One pair and the end byte: screen 0 gets value 1, then 0x80 closes the list.
    const std::vector<uint8_t> list = {0x00, 0x01, 0x80};
    const int64_t listPc = PlaceInRange(rom, kSamplePLMLists, list, "scroll changes");
    ASSERT_GE(listPc, 0);
    ASSERT_TRUE(app_.WriteTables(rom));
    romPath_ = app_.WriteRom(rom);
    profile_ = ProfileOfWrittenRom(rom, romPath_);
    Load(kSampleRoom1x1Pc);
    const size_t enemies = open_.Enemies.Entries.size();
    cells_.ScrollPLM.ScrollPLMDataPointer = {rom.PcToSnes(listPc).Address(), profile_.ScrollPlmBank};
    open_.Scrolls.ScrollPLMChanges.assign(1, 0);
    // A change is stored as the value plus one, because 0 means that the screen is not changed.
    open_.Scrolls.ScrollPLMChanges[0] = 3; // screen 0 to value 2
    request_.ScrollPLMEditMode = true;
    // Were the bars followed, both counts of zero would empty the lists. Together with the
    // scrambled tiles this makes any write beyond the change list visible.
    request_.EnemyCount = 0;
    request_.PLMCount = 0;
    Scramble();

    const SaveRoomResult result = Save();
    EXPECT_EQ(result.Path, SaveRoomPath::ScrollPLMChanges);
    EXPECT_EQ(result.Status, SaveStatus::Written);
    ASSERT_TRUE(result.Report.LevelEditorCaption.has_value());
    EXPECT_NE(result.Report.LevelEditorCaption->find("Scroll Changes Saved"), std::string::npos);
    // The range is the three bytes of the list. One pair stays one pair, so the list keeps its
    // length and just its value byte goes from 1 to 2.
    ASSERT_TRUE(SameBytesOutside(before_, after_, {{listPc, listPc + 3}}));
    EXPECT_EQ(after_[static_cast<size_t>(listPc) + 1], 0x02);
    EXPECT_TRUE(RoomChanged()) << "only the change list was saved";
    EXPECT_EQ(open_.Enemies.Entries.size(), enemies) << "the bars take effect only with the room";
}

// Once the save is written, the state list is read again, and the state that was open must still
// be the chosen one among the two items.
TEST_F(SaveRoomTest, AStateListOfSeveralStatesIsReadAnew) {
    Load(kSampleRoom3x2Pc, "E612");
    const SaveRoomResult result = Save();
    ASSERT_EQ(result.Status, SaveStatus::Written);
    EXPECT_EQ(result.Rebuild.Status, StateListRebuildStatus::Rebuilt);
    EXPECT_EQ(result.Rebuild.Items.size(), 2u);
    EXPECT_EQ(result.Rebuild.NewStateText, request_.Panel.AcceptedStateText);
}

// The Yes of alert 24 saves the resized arrays over the state's own block while they fit its
// space; once they no longer fit they are refused unasked, whatever the answer would be.
TEST_F(SaveRoomTest, AResizedRoomIsSavedInItsOwnBlockAfterTheSpaceCheck) {
    struct Case {
        const char* name;
        bool grow;
        AlertButton answer;
        SaveStatus status;
        bool asked;
    };
    // The last two cases differ only in the answer and must end alike, which shows that OK cannot
    // force an oversized block in.
    const Case cases[] = {
        {"Fits", false, AlertButton::Cancel, SaveStatus::Written, false},
        {"TooLargeRefused", true, AlertButton::Cancel, SaveStatus::Refused, false},
        {"TooLargeNotOverwritingTheNextBlock", true, AlertButton::OK, SaveStatus::Refused, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        presenter_.Shown.clear();
        presenter_.Answer = c.answer;
        open_.Room.StatePointerValues.LevelDataPointer = 0x8F8000; // an edited box goes back
        if (c.grow) Scramble();
        SaveRoomContext context = Context();
        // Called directly and not through Save(), so after_ has to be read by hand below. Only the
        // level data takes part.
        const ResizedLevelDataSave saved =
            SaveResizedLevelData(open_, context, request_.Panel.AcceptedStateText);
        after_ = ReadFile(romPath_);
        EXPECT_EQ(saved.Status, c.status);
        EXPECT_EQ(presenter_.Shown.size(), c.asked ? 1u : 0u);
        // Checked for the refused cases too: the edited pointer goes back to the state's own
        // whether or not anything is written.
        EXPECT_EQ(open_.Room.StatePointerValues.LevelDataPointer, open_.Room.StateData.LevelDataPointer);
        if (c.status == SaveStatus::Written) {
            EXPECT_EQ(SavedLevel(), open_.Room.Level);
        } else {
            EXPECT_EQ(after_, before_);
        }
    }
}

TEST_F(SaveRoomTest, ResizedLevelDataThatCannotBeReadIsNotSaved) {
    open_.LevelDataSaveBlocked = true;
    open_.LevelDataProblem = "corrupt";
    SaveRoomContext context = Context();
    const ResizedLevelDataSave saved = SaveResizedLevelData(open_, context, request_.Panel.AcceptedStateText);
    EXPECT_EQ(saved.Status, SaveStatus::Failed);
    EXPECT_EQ(ReadFile(romPath_), before_);
}

// The rule is view position plus one, times 16 for enemies: 25 gives 26 * 16 = 416. PLM
// coordinates stop at 255. The full-list alert needs at least 40 PLMs and fewer than 50 grace
// ticks.
TEST(SaveRoomRules, NewEntriesSitOneTileIntoTheView) {
    EXPECT_EQ(NewEnemyCoordinate(0), 16);
    EXPECT_EQ(NewEnemyCoordinate(25), 416);
    EXPECT_EQ(NewPLMCoordinate(0), 1);
    EXPECT_EQ(NewPLMCoordinate(254), 255);
    EXPECT_EQ(NewPLMCoordinate(300), 255); // a tile byte cannot go further
    EXPECT_TRUE(AsksMaxPLMsAlert(40, 49));
    EXPECT_FALSE(AsksMaxPLMsAlert(40, 50));
    EXPECT_FALSE(AsksMaxPLMsAlert(39, 0));
}

} // namespace
