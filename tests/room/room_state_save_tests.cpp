/*
 * Checks saving a loaded room state back into a ROM image on disk, and rebuilding the state list
 * afterwards. A test writes an image, loads a state into open_ and panel_, edits these, then calls
 * Stage to collect the writes in a transaction and Commit to put them in the file. The bytes read
 * before and after are then compared, and some tests load the room again. Calls must keep that
 * order, because Stage takes its input from the last Load and Commit needs the transaction made by
 * Stage. Refused level data, failed writes and state lists that do not read are covered too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>

#include "core/byte_order.h"
#include "core/hex_address.h"
#include "platform/codec.h"
#include "room/room_loader.h"
#include "room/room_state_save.h"
#include "room/state_code_alternatives.h"
#include "room_save_support.h"
#include "support/failing_rom_writes.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_tilesets.h"
#include "support/temp_folder.h"

namespace {

// Rooms this file adds to the default image: entries of lengths 6 and 4 before the default.
constexpr int64_t kLengthsRoomPc = 0x079C00;
// A '?'-layout room whose FF85 entry is only 6 bytes long (the table says so in that image).
constexpr int64_t kShortVariantRoomPc = 0x079C80;

SampleRoomSpec LengthsRoomSpec(const SampleRom& rom) {
    SampleRoomSpec spec = SampleRoom1x1Spec(rom);
    spec.Pc = kLengthsRoomPc;
    spec.Name.clear();
    spec.WithObjects = false;
    // A six-byte entry: two for the code, two for the argument word 0x1234 stored low byte first,
    // and two for the state pointer.
    SampleStateSpec wordArgument = spec.States[0];
    wordArgument.Code = "E5EB";
    wordArgument.Arguments = {0x34, 0x12};
    SampleStateSpec noArgument = spec.States[0];
    noArgument.Code = "E5FF";
    // Both go in front because the default entry closes the list. The word entry becomes index 0
    // and the bare one index 1, which later tests use to look up EntryPcs.
    spec.States.insert(spec.States.begin(), {wordArgument, noArgument});
    return spec;
}

// Holds what a save needs between the steps of one test. The members live on across several Load
// and Stage calls, so a loop over cases must reset whatever it does not want carried over, such as
// the alerts already shown or changed profile bits.
class RoomStateSaveTest : public testing::Test {
  protected:
    void SetUp() override { Use(BuildDefaultSampleRom()); }

    void Use(const SampleRom& rom) {
        // A failed ASSERT leaves this helper alone, not the test that called it, so the test body
        // may still run after the failure is recorded.
        ASSERT_TRUE(rom.Errors().empty()) << rom.Errors().front();
        rom_ = rom;
        ASSERT_TRUE(app_.WriteTables(rom));
        romPath_ = app_.WriteRom(rom);
        profile_ = ProfileOfWrittenRom(rom, romPath_);
        // The table is parsed from the image's own file set, so a test that edits that text before
        // calling Use gets the edited entry lengths.
        table_ = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
    }

    // An empty code picks the default entry. The occurrence counts entries with the same code,
    // starting at 1.
    void Load(int64_t room, const std::string& code = "", int occurrence = 1) {
        RoomLoadObserver observer;
        RoomLoadContext context{profile_, table_, observer};
        const RoomLoadResult result = LoadRoom(open_, StateChoice{room, code, occurrence}, context);
        ASSERT_EQ(result.Status, RoomLoadStatus::Loaded) << result.Message;
        room_ = room;
        // The music texts carry a name after the hex digits, so saves made through this panel must
        // read the value in front of it.
        panel_ = PanelOf(open_, " = song", " = play");
        // Comparisons start from the file as it was at the latest Load, not as the fixture first
        // wrote it.
        before_ = ReadFile(romPath_);
    }

    // Stages the open state into a transaction of its own; Commit() writes it.
    RoomStateSaveResult Stage(const std::optional<std::vector<uint8_t>>& fileBytes = std::nullopt) {
        // A reader is made for each Stage, so the save meets the file as it is now, including
        // bytes changed after Load. Passing fileBytes makes it read that image instead and leaves
        // the file on disk alone.
        reader_ =
            fileBytes ? RomReader::FromFileBytes(*fileBytes, profile_.RomBase) : *RomReader::Open(profile_);
        RoomStateSaveContext context{
            .Profile = profile_,
            .StateCodes = table_,
            .Rom = *reader_,
            .Alerts = alerts_,
            .Windows = windows_,
            .LevelSave = levelSave_,
            .SaveGraceTicks = grace_,
            .LevelEntriesPath = app_.FilePath(kLevelEntriesTable),
            .TilesetEntriesPath = app_.FilePath(kTilesetEntriesTable),
            .TilesetSpace = tilesetSpace_,
            .Mode7 = mode7_,
            .RoomKeyText = "",
        };
        // This replaces the transaction of an earlier Stage, so Commit writes what the latest one
        // staged and nothing of a Stage that was not committed.
        tx_.emplace(profile_);
        return SaveRoomState(room_, panel_, open_, context, *tx_);
    }

    // Stage must have run first, since tx_ is empty until then. The file is read back even if the
    // commit failed, which lets a test show that a failed write left it alone.
    WriteStatus Commit() {
        const WriteStatus written = tx_->Commit();
        after_ = ReadFile(romPath_);
        return written;
    }

    RomReader Reader() const { return *RomReader::Open(profile_); }

    // Where the image holds tileset n's graphics block.
    int64_t GraphicsPc(int tileset) const {
        // The block is found by its contents in the image as built, not in the file as saved. The
        // address therefore still serves after a save, as long as the graphics are written back in
        // place.
        const std::vector<uint8_t> data = SampleTilesetGraphics(tileset);
        for (const PlacedBlock& block : rom_.Blocks()) {
            if (block.kind == BlockKind::Tileset && block.data == data) return block.pc;
        }
        // Records a failure without stopping the test; the 0 is just a value to return.
        ADD_FAILURE() << "no graphics block of tileset " << tileset;
        return 0;
    }

    // Every byte outside the ranges is as it was before the save.
    void ExpectUnchangedOutside(const std::vector<ByteRange>& ranges) const {
        EXPECT_TRUE(SameBytesOutside(before_, after_, ranges, profile_.RomBase - 1));
    }

    // Follows the pointer in open_, so it gives the block of the state that is loaded now.
    int64_t LevelPc() const { return SnesLongToPc(open_.Room.StateData.LevelDataPointer, false); }
    // Walks the list in the file as it stands, looking for the code and occurrence the panel
    // shows. Once a save has replaced that code the walk no longer finds it, so tests that change
    // the code take the address beforehand.
    int64_t EntryPc() const {
        const auto walk =
            WalkStateList(Reader(), StateListStart(room_, UsesCompactRoomHeader(profile_)), table_,
                          UsesVariantStateLayout(profile_), panel_.AcceptedStateText.substr(0, 4),
                          StateChoiceFromItem(room_, panel_.AcceptedStateText)->Occurrence);
        return walk.Entries.at(*walk.Chosen).Offset;
    }

    TempAppFolder app_;
    SampleRom rom_;
    std::filesystem::path romPath_;
    RomProfile profile_;
    StateCodeTable table_;
    OpenRoom open_;
    int64_t room_ = 0;
    StatePanelValues panel_;
    std::vector<uint8_t> before_, after_;
    std::optional<RomReader> reader_;
    std::optional<RomWriteTransaction> tx_;
    AlertSettings settings_;
    ScriptedPresenter presenter_;
    // Built from settings_ and presenter_, so it has to stay declared after them.
    AlertService alerts_{settings_, presenter_};
    WindowServicesState windows_;
    LevelDataSaveState levelSave_;
    int16_t grace_ = 0;
    TilesetSpaceState tilesetSpace_;
    Mode7Tilemap mode7_;
};

// Load, edit a tile, save, reload: the arrays come back as edited, and only the saved
// structures of the file may differ.
struct RoundTripCase {
    const char* name;
    SampleRomOptions options;
    int64_t room;
    const char* code;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class RoomStateRoundTrip : public RoomStateSaveTest, public testing::WithParamInterface<RoundTripCase> {
  protected:
    // Replaces the base SetUp without calling it, so the image is built once, with the options of
    // the case.
    void SetUp() override { Use(BuildDefaultSampleRom(GetParam().options)); }
};

TEST_P(RoomStateRoundTrip, ReloadsTheEditedArrays) {
    const RoundTripCase& c = GetParam();
    Load(c.room, c.code);
    LevelData& level = open_.Room.Level;
    level.Layer1[LevelCellIndex(3, 3, open_.Room.RoomHeader.Width)] =
        LevelTile::Make(0x2A, true, false, BlockType::Shot);
    level.BTS[LevelCellIndex(3, 3, open_.Room.RoomHeader.Width)] = 0x07;
    // A room without layer 2 has an empty array, and writing cell 5 would run past its end.
    if (level.HasLayer2()) level.Layer2[5] = LevelTile{0x0123};
    // Copied now because the Load further down overwrites open_.
    const LevelData edited = level;

    const RoomStateSaveResult result = Stage();
    ASSERT_EQ(result.Status, SaveStatus::Written) << result.Message;
    EXPECT_TRUE(result.StateStaged);
    ASSERT_TRUE(Commit().ok);

    const int64_t entry = EntryPc();
    const int length = table_.Items[*table_.Find(panel_.AcceptedStateText.substr(0, 4))].Length;
    // Three places may differ: the level data up to its staged length, the 26-byte state record
    // and the list entry, whose length comes from the table. Ranges run from a start to the offset
    // just past the end. A stray write elsewhere in the image fails here.
    ExpectUnchangedOutside({{LevelPc(), LevelPc() + result.LevelDataDetail.StagedLength},
                            {open_.Room.StateDataOffset, open_.Room.StateDataOffset + kRoomStateRecordSize},
                            {entry, entry + length}});
    // The save also leaves the level data image in a staging file next to its ROM writes. It must
    // match an image made from the edited arrays.
    EXPECT_EQ(ReadFile(RoomSaveStagingPath(profile_)), LevelDataImage(edited));

    const OpenRoom saved = open_;
    Load(c.room, c.code);
    EXPECT_EQ(open_.Room.Level, edited);
    EXPECT_EQ(open_.Room.StateData, saved.Room.StateData);
    EXPECT_EQ(open_.StateArgumentBytes, saved.StateArgumentBytes);
}

// The same steps over images whose layout differs: entries with the pointer before the arguments,
// compact room headers, and a copier header that shifts file offsets.
INSTANTIATE_TEST_SUITE_P(
    States, RoomStateRoundTrip,
    testing::Values(RoundTripCase{"OneScreenDefault", {}, kSampleRoom1x1Pc, ""},
                    RoundTripCase{"EventStateWithLayerTwo", {}, kSampleRoom3x2Pc, "E612"},
                    RoundTripCase{"DefaultAfterEvent", {}, kSampleRoom3x2Pc, ""},
                    RoundTripCase{"VariantLayout", {.variantLayout = true}, kSampleRoom3x2Pc, "FF77"},
                    RoundTripCase{"CompactHeaders", {.flagByte = 0x40}, kSampleRoom3x2Pc, "E612"},
                    RoundTripCase{"CopierHeader", {.copierHeader = true}, kSampleRoom3x2Pc, "E612"}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return info.param.name; });

TEST_F(RoomStateSaveTest, AnUnchangedRoomLeavesTheFileAsItWas) {
    Load(kSampleRoom1x1Pc);
    const RoomStateSaveResult result = Stage();
    // The status is Written even though no byte of the file ends up different.
    ASSERT_EQ(result.Status, SaveStatus::Written) << result.Message;
    ASSERT_TRUE(Commit().ok);
    EXPECT_EQ(after_, before_);
    EXPECT_FALSE(result.StateListRebuildDue); // one state: no rebuild
}

TEST(Layer2ScrollWord, PutsTheRatesInTheHighDigitsAndTheBoxInBitZero) {
    // The Y rate 12 becomes the digit C in bits 12 to 15 and the X rate 3 goes to bits 4 to 7. The
    // box sets the lowest bit of both bytes, giving 0xC1 and 0x31.
    EXPECT_EQ(Layer2ScrollWord(3, 12, true), 0xC131);
    EXPECT_EQ(Layer2ScrollWord(3, 12, false), 0xC030);
    EXPECT_EQ(Layer2ScrollWord(16, 16, false), 0x0000); // a bar at 16 stands for a 0 digit
    EXPECT_EQ(Layer2ScrollWord(9, 16, true), 0x0191);
}

TEST_F(RoomStateSaveTest, TheRecordTakesThePanelsValues) {
    Load(kSampleRoom3x2Pc, "E612");
    panel_.Layer2XRate = 3;
    panel_.Layer2YRate = 12;
    panel_.BgData = true;
    panel_.TilesetIndex = 1;
    panel_.MusicTrackText = "3F = ???";
    panel_.MusicControlText = "no value"; // not hex: kept
    // Pointers are taken from StatePointerValues, the set the user edits, and not from the loaded
    // StateData.
    open_.Room.StatePointerValues.FX1Pointer = 0x8123;
    ASSERT_EQ(Stage().Status, SaveStatus::Written);
    ASSERT_TRUE(Commit().ok);

    const int64_t record = open_.Room.StateDataOffset;
    // Offsets within the record: 3 is the tileset, 4 and 5 the music bytes, 6 the FX1 pointer and
    // 12 the layer 2 scroll word.
    EXPECT_EQ(WordAt(after_, record + 12), 0xC131);
    EXPECT_EQ(after_[record + 3], 1);
    EXPECT_EQ(after_[record + 4], 0x3F);
    EXPECT_EQ(after_[record + 5], before_[record + 5]);
    EXPECT_EQ(WordAt(after_, record + 6), 0x8123);
    // The save brings the record in memory up to date as well, so open_ agrees with the file
    // without another Load.
    EXPECT_EQ(open_.Room.StateData.Layer2Scroll, 0xC131);
}

// CRE mode 1 keeps the CRE set in bits 0-1 of the special word; other modes leave it alone.
TEST_F(RoomStateSaveTest, TheSpecialWordCarriesTheCreSetInModeOne) {
    struct Case {
        uint8_t flagBits;
        uint16_t expected;
    };
    // 0x91C4 ends in binary 00, so storing set 2 in the low two bits gives 0x91C6. With flag
    // values 0x00 and 0x02 the word must come out as typed.
    for (const Case c : {Case{0x01, 0x91C6}, Case{0x00, 0x91C4}, Case{0x02, 0x91C4}}) {
        SCOPED_TRACE(c.flagBits);
        Load(kSampleRoom1x1Pc);
        // Set after Load and cleared at the end of the pass, so each room is loaded with the flag
        // bits at zero and only the save sees the mode.
        profile_.RomFlagBits = c.flagBits;
        open_.Room.StatePointerValues.SpecialWord = 0x91C4;
        panel_.CreSetIndex = 2;
        ASSERT_EQ(Stage().Status, SaveStatus::Written);
        ASSERT_TRUE(Commit().ok);
        EXPECT_EQ(WordAt(after_, open_.Room.StateDataOffset + 16), c.expected);
        profile_.RomFlagBits = 0;
    }
}

TEST_F(RoomStateSaveTest, AnEventCodeIsReplacedAndTheListRebuilt) {
    Load(kSampleRoom3x2Pc, "E612");
    const int64_t entry = EntryPc();
    // E612 and E629 entries are both five bytes long: the code, one argument byte at offset 2 and
    // the state pointer at offset 3. Equal length is what allows the code to be replaced in place.
    panel_.ReplacementCodeText = "$E629";
    // Box 2 is the one that feeds a single argument byte.
    panel_.StateChecker[2] = "2A";
    const RoomStateSaveResult result = Stage();
    ASSERT_EQ(result.Status, SaveStatus::Written) << result.Message;
    EXPECT_TRUE(result.StateListRebuildDue);
    ASSERT_TRUE(Commit().ok);
    EXPECT_EQ(WordAt(after_, entry), 0xE629);
    EXPECT_EQ(after_[entry + 2], 0x2A);
    EXPECT_EQ(WordAt(after_, entry + 3), WordAt(before_, entry + 3)); // the state pointer

    // Runs after Commit with a new reader, because the rebuilt list must come from the saved file.
    const StateListRebuild rebuild = RebuildStateList(Reader(), profile_, table_, room_, open_, alerts_);
    ASSERT_EQ(rebuild.Status, StateListRebuildStatus::Rebuilt);
    EXPECT_EQ(rebuild.Items, (std::vector<std::string>{"E629 Boss Beaten 1", "E5E6 Default 1"}));
    EXPECT_EQ(rebuild.SelectedIndex, 0);
    EXPECT_EQ(rebuild.NewStateText, "E629 Boss Beaten 1");
    EXPECT_TRUE(rebuild.RefreshMapHighlight);
    // The room's choice has to follow the new code. With E612 left in it, a later lookup would
    // search for an entry that is gone.
    EXPECT_EQ(open_.Room.Choice, (StateChoice{room_, "E629", 1}));
    EXPECT_EQ(open_.StateArgumentBytes, (std::array<uint8_t, 4>{0x2A, 0, 0, 0}));
    // (Alert 1 may be asked: the saved image ends layer 2 with a closing byte the sample lacks.)
    EXPECT_EQ(std::ranges::count(presenter_.Shown, kCorruptRoomHeaderAlert), 0);

    // The edit touched the condition entry alone, so loading the state under its new code must
    // give the same level data.
    const LevelData level = open_.Room.Level;
    Load(kSampleRoom3x2Pc, "E629");
    EXPECT_EQ(open_.Room.Level, level);
}

// The condition entry is written only where the user changed it: another program's change to an
// argument the user left stays in the file; an argument the user changed is written.
TEST_F(RoomStateSaveTest, TheConditionEntryKeepsWhatTheUserLeftAsTheFileHoldsIt) {
    Load(kSampleRoom3x2Pc, "E612");
    const auto entry = static_cast<size_t>(EntryPc());
    std::vector<uint8_t> file = ReadFile(romPath_);
    file[entry + 2] ^= 0x01; // another program's argument byte, after the load
    // Written to disk after Load, so open_ and panel_ still hold the old argument while the file
    // holds the new one. The checks below therefore compare with file, not with before_.
    WriteFileBytes(romPath_, file);
    ASSERT_EQ(Stage().Status, SaveStatus::Written);
    ASSERT_TRUE(Commit().ok);
    EXPECT_EQ(std::vector<uint8_t>(after_.begin() + static_cast<std::ptrdiff_t>(entry),
                                   after_.begin() + static_cast<std::ptrdiff_t>(entry) + 5),
              std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(entry),
                                   file.begin() + static_cast<std::ptrdiff_t>(entry) + 5));

    // Flipping 0x10 in the file's byte gives a value that differs from both the loaded argument
    // and the other program's, so the result shows which of the three was written.
    const auto typed = static_cast<uint8_t>(file[entry + 2] ^ 0x10);
    panel_.StateChecker[2] = HexPad(typed, 2);
    ASSERT_EQ(Stage().Status, SaveStatus::Written);
    ASSERT_TRUE(Commit().ok);
    EXPECT_EQ(after_[entry + 2], typed);
    EXPECT_EQ(WordAt(after_, static_cast<int64_t>(entry)), WordAt(file, static_cast<int64_t>(entry)));
}

// Arguments by entry length: a word for 6 bytes, none for 4; the state pointer stays.
TEST_F(RoomStateSaveTest, ArgumentsFollowTheEntryLength) {
    SampleRom rom = BuildDefaultSampleRom();
    const SampleRoomPlacement placed = PlaceSampleRoom(rom, LengthsRoomSpec(rom));
    Use(rom);
    struct Case {
        const char* code;
        const char* replacement;
        size_t entryIndex;
        std::vector<uint8_t> expected; // the entry's bytes after the save, pointer excluded
    };
    // The fourth box, BEEF, supplies the word of a six-byte entry, stored as EF BE. A four-byte
    // entry has no room for an argument, so there only the code changes, to E640.
    const Case cases[] = {
        {"E5EB", "$E5EB", 0, {0xEB, 0xE5, 0xEF, 0xBE}},
        {"E5FF", "$E640", 1, {0x40, 0xE6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Load(kLengthsRoomPc, c.code);
        panel_.ReplacementCodeText = c.replacement;
        panel_.StateChecker = {"1111", "2222", "33", "BEEF"};
        ASSERT_EQ(Stage().Status, SaveStatus::Written);
        ASSERT_TRUE(Commit().ok);
        const int64_t entry = placed.EntryPcs[c.entryIndex];
        const auto expectedEnd = static_cast<int64_t>(c.expected.size());
        EXPECT_EQ(std::vector<uint8_t>(after_.begin() + entry, after_.begin() + entry + expectedEnd),
                  c.expected);
        // The state pointer follows directly after the expected bytes: at offset 4 in the six-byte
        // entry and at offset 2 in the four-byte one. An argument of the wrong size would
        // overwrite it.
        EXPECT_EQ(WordAt(after_, entry + expectedEnd), WordAt(before_, entry + expectedEnd));
    }
}

TEST_F(RoomStateSaveTest, TheDefaultEntryKeepsItsCode) {
    Load(kSampleRoom3x2Pc);
    const int64_t entry = EntryPc();
    panel_.ReplacementCodeText = "$E629"; // ignored: the default entry has no code to change
    panel_.TilesetIndex = 3;
    ASSERT_EQ(Stage().Status, SaveStatus::Written);
    ASSERT_TRUE(Commit().ok);
    // The default entry is just its two-byte code, with the state record right behind it. An
    // argument or pointer written here would land in the record.
    EXPECT_EQ(open_.Room.StateDataOffset, entry + 2);
    EXPECT_EQ(WordAt(after_, entry), 0xE5E6);
    EXPECT_EQ(after_[entry + 2 + 3], 3);
}

// Adds a room to the '?'-layout image whose FF85 entry has one argument word, and shortens FF85 in
// the table to match. The text must be changed before Use, which parses it.
class VariantLayoutSave : public RoomStateSaveTest {
  protected:
    void SetUp() override {
        SampleRom rom = BuildDefaultSampleRom({.variantLayout = true});
        std::string table = *rom.Files().Find("Data/mdb_state.txt");
        const std::string longItem = "'FF85 Condition B',08";
        // If the item were not in the table, find would return npos and replace would throw, so a
        // changed sample table cannot slip by unnoticed.
        table.replace(table.find(longItem), longItem.size(), "'FF85 Condition B',06");
        rom.Files().Set("Data/mdb_state.txt", table);
        SampleRoomSpec spec = SampleRoom1x1Spec(rom);
        spec.Pc = kShortVariantRoomPc;
        spec.Name.clear();
        SampleStateSpec shortEntry = spec.States[0];
        shortEntry.Code = "FF85";
        shortEntry.Arguments = {0x11, 0x22};
        // Placed before the default entry, so a word written past its end would hit the default
        // entry's code.
        spec.States.insert(spec.States.begin(), shortEntry);
        placed_ = PlaceSampleRoom(rom, spec);
        Use(rom);
    }
    SampleRoomPlacement placed_;
};

TEST_F(VariantLayoutSave, TwoArgumentWordsFollowTheStatePointer) {
    Load(kSampleRoom3x2Pc, "FF77");
    const int64_t entry = EntryPc();
    panel_.StateChecker = {"AAAA", "BBBB", "CC", "DDDD"};
    ASSERT_EQ(Stage().Status, SaveStatus::Written);
    ASSERT_TRUE(Commit().ok);
    // In this layout the state pointer sits at offset 2, right after the code, and the first two
    // boxes fill the words at offsets 4 and 6. The other two boxes are not used.
    EXPECT_EQ(WordAt(after_, entry), 0xFF77);
    EXPECT_EQ(WordAt(after_, entry + 2), WordAt(before_, entry + 2));
    EXPECT_EQ(WordAt(after_, entry + 4), 0xAAAA);
    EXPECT_EQ(WordAt(after_, entry + 6), 0xBBBB);
}

// A 6-byte entry has room for one argument word: the second would land on the next entry.
TEST_F(VariantLayoutSave, OnlyWordsInsideTheEntryAreWritten) {
    Load(kShortVariantRoomPc, "FF85");
    const int64_t entry = placed_.EntryPcs[0];
    panel_.StateChecker = {"CCCC", "DDDD", "EE", "FFFF"};
    ASSERT_EQ(Stage().Status, SaveStatus::Written);
    ASSERT_TRUE(Commit().ok);
    EXPECT_EQ(WordAt(after_, entry + 4), 0xCCCC);
    EXPECT_EQ(WordAt(after_, entry + 6), 0xFFB0); // the default entry's code
    // Loading once more shows that the list can still be walked to its end after the save.
    Load(kShortVariantRoomPc, "FF85");
}

// A state the list does not hold is not searched for past the default entry: alert 6, and not
// one byte is staged.
TEST_F(RoomStateSaveTest, AStateMissingFromTheListStagesNothing) {
    Load(kSampleRoom1x1Pc);
    // The default record after the default entry begins with bytes that read as an E612 entry.
    std::vector<uint8_t> file = before_;
    // Low byte first, these two bytes read as E612. A walk that ran on past the default entry
    // would take the record for a matching entry and stage writes into it.
    file[static_cast<size_t>(open_.Room.StateDataOffset)] = 0x12;
    file[static_cast<size_t>(open_.Room.StateDataOffset) + 1] = 0xE6;
    // Three ways to miss: a code found only beyond the end of the list, a second occurrence of an
    // entry that is there once, and text without a code.
    for (const char* accepted : {"E612 Event Flag Set 1", "E5E6 Default 2", "no state"}) {
        SCOPED_TRACE(accepted);
        // The presenter keeps adding to this list, so it is emptied to count the alerts of one
        // case.
        presenter_.Shown.clear();
        panel_.AcceptedStateText = accepted;
        const RoomStateSaveResult result = Stage(file);
        EXPECT_EQ(result.Status, SaveStatus::Failed);
        EXPECT_FALSE(result.StateStaged);
        EXPECT_EQ(presenter_.Shown, std::vector<int>{kCorruptRoomHeaderAlert});
        EXPECT_TRUE(tx_->Empty());
        ASSERT_TRUE(result.Report.LevelEditorCaption.has_value());
        EXPECT_NE(result.Report.LevelEditorCaption->find("Room State Not Saved."), std::string::npos);
        EXPECT_EQ(result.Report.TaskLogLines.size(), 1u);
    }
}

TEST_F(RoomStateSaveTest, AReplacementOfAnotherLengthIsRefused) {
    Load(kSampleRoom3x2Pc, "E612");
    // An entry is overwritten in place, so its length cannot change: the five bytes of E612 do not
    // fit a four-byte E5FF, and a code missing from the table has no known length.
    for (const char* replacement : {"$E5FF", "$E6FF"}) { // length 4; not in the table
        SCOPED_TRACE(replacement);
        panel_.ReplacementCodeText = replacement;
        const RoomStateSaveResult result = Stage();
        EXPECT_EQ(result.Status, SaveStatus::Failed);
        EXPECT_TRUE(tx_->Empty());
        EXPECT_NE(result.Message.find("cannot replace $E612"), std::string::npos);
    }
}

TEST_F(RoomStateSaveTest, ScrollBytesAreWrittenOnlyForAPointerInTheBank) {
    Load(kSampleRoom3x2Pc);
    profile_.ScrollBank = 0xDF; // $DF:9000 is PC $2F9000, free in the sample image
    constexpr int64_t kScrollPc = 0x2F9000;
    open_.Scrolls.ScrollValues = {1, 2, 0, 1, 2, 0};
    struct Case {
        uint16_t pointer;
        bool packed;
        std::vector<uint8_t> expected; // at $2F9000
    };
    // Packed values take two bits each, the first in the highest bits: 1, 2, 0, 1 is binary
    // 01100001, or 0x61, and the remaining 2, 0 is 0x80 with zeros below. Both forms end with
    // 0xFF. A pointer below 0x8000 writes nothing, so the first case finds the free space still at
    // 0xFF.
    const Case cases[] = {
        {0x0001, true, {0xFF, 0xFF}},
        {0x9000, true, {0x61, 0x80, 0xFF}},
        {0x9000, false, {1, 2, 0, 1, 2, 0, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(HexPad(c.pointer, 4) + (c.packed ? " packed" : " plain"));
        open_.Room.StatePointerValues.ScrollPointer = c.pointer;
        open_.Scrolls.PackedScrollsActive = c.packed;
        ASSERT_EQ(Stage().Status, SaveStatus::Written);
        ASSERT_TRUE(Commit().ok);
        EXPECT_EQ(std::vector<uint8_t>(after_.begin() + kScrollPc,
                                       after_.begin() + kScrollPc + static_cast<int64_t>(c.expected.size())),
                  c.expected);
        EXPECT_EQ(open_.Scrolls.NoScrollData, c.pointer < 0x8000);
        if (!open_.Scrolls.NoScrollData) {
            EXPECT_EQ(open_.Scrolls.ScrollDataOffset, kScrollPc);
        }
        // Back to $FF for the next case.
        RomWriteTransaction reset(profile_);
        // Eight bytes cover the longest case, six plain values and the end byte. Without the
        // reset, bytes of one case could pass for the output of the next.
        reset.Allow(kScrollPc, kScrollPc + 8);
        reset.Write(kScrollPc, std::vector<uint8_t>(8, 0xFF));
        ASSERT_TRUE(reset.Commit().ok);
        before_ = ReadFile(romPath_);
    }
}

// A Mode 7 room on the Mode 7 canvas saves its tilemap into the tileset's graphics block; with
// the canvas off the level data is saved as in any room.
TEST_F(RoomStateSaveTest, AModeSevenRoomSavesItsTilemapIntoTheGraphics) {
    Load(kSampleRoom1x1Pc);
    panel_.TilesetIndex = kSampleMode7Tileset;
    const std::vector<uint8_t> block = SampleTilesetGraphics(kSampleMode7Tileset);
    // The graphics block interleaves its two halves: even bytes are the tilemap, odd bytes the
    // pixels.
    ASSERT_EQ(block.size(), 2u * kMode7Cells);
    std::vector<uint8_t> map(kMode7Cells), pixels(kMode7Cells);
    for (size_t i = 0; i < kMode7Cells; ++i) {
        map[i] = block[2 * i];
        pixels[i] = block[2 * i + 1];
    }
    map[0] = 0x42;
    map[kMode7Cells - 1] = 0x24; // the last cell is saved like any other
    mode7_ = {true, map, pixels};
    // The box is set, so the priority bit is expected in every saved pixel byte, whatever it was
    // before.
    panel_.Mode7Priority = true;

    panel_.Mode7ViewEnabled = false;
    // With the view off this stages ordinary level data. It is not committed, and the next Stage
    // replaces it, so the file gets the Mode 7 save alone.
    RoomStateSaveResult result = Stage();
    EXPECT_FALSE(result.Mode7Saved);
    EXPECT_EQ(result.Status, SaveStatus::Written);

    panel_.Mode7ViewEnabled = true;
    result = Stage();
    ASSERT_TRUE(result.Mode7Saved);
    ASSERT_EQ(result.Status, SaveStatus::Written) << result.Message;
    ASSERT_TRUE(Commit().ok);
    const int64_t graphics = GraphicsPc(kSampleMode7Tileset);
    // Decompressing at the original address also shows that the block was saved back in its own
    // place.
    const std::vector<uint8_t> saved = DecompressToVector(after_, static_cast<size_t>(graphics));
    ASSERT_EQ(saved.size(), 2u * kMode7Cells);
    for (size_t i = 0; i < kMode7Cells; ++i) {
        ASSERT_EQ(saved[2 * i], map[i]) << i;
        ASSERT_EQ(saved[2 * i + 1], pixels[i] | kMode7PriorityBit) << i;
    }
    // The level data stays as it was.
    const int64_t level = LevelPc();
    EXPECT_EQ(std::vector<uint8_t>(after_.begin() + level, after_.begin() + level + 64),
              std::vector<uint8_t>(before_.begin() + level, before_.begin() + level + 64));
    ASSERT_TRUE(result.Report.LevelEditorCaption.has_value());
    EXPECT_NE(result.Report.LevelEditorCaption->find("Mode 7 Compressed Size: "), std::string::npos);
}

// The priority bit of every pixel byte: set or cleared when the user set the box, kept as loaded
// (some pixels with it, some without) when the box was not touched.
TEST_F(RoomStateSaveTest, AModeSevenSaveKeepsThePriorityBitsUnlessTheBoxWasSet) {
    Load(kSampleRoom1x1Pc);
    panel_.TilesetIndex = kSampleMode7Tileset;
    panel_.Mode7ViewEnabled = true;
    const std::vector<uint8_t> block = SampleTilesetGraphics(kSampleMode7Tileset);
    std::vector<uint8_t> map(kMode7Cells), pixels(kMode7Cells);
    for (size_t i = 0; i < kMode7Cells; ++i) {
        map[i] = block[2 * i];
        pixels[i] = block[2 * i + 1];
    }
    // The pixels must start with a mix of set and clear bits. Were they all alike, keeping them
    // could not be told from setting or clearing them.
    ASSERT_TRUE(std::any_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p & kMode7PriorityBit; }));
    ASSERT_FALSE(std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p & kMode7PriorityBit; }));
    mode7_ = {true, map, pixels};
    // An empty choice means the box was not touched, and false that the user cleared it. The test
    // above covers true.
    const std::optional<bool> choices[] = {std::nullopt, false};
    for (const std::optional<bool>& choice : choices) {
        SCOPED_TRACE(choice.has_value());
        panel_.Mode7Priority = choice;
        const RoomStateSaveResult result = Stage();
        ASSERT_EQ(result.Status, SaveStatus::Written) << result.Message;
        ASSERT_TRUE(Commit().ok);
        const std::vector<uint8_t> saved =
            DecompressToVector(after_, static_cast<size_t>(GraphicsPc(kSampleMode7Tileset)));
        ASSERT_EQ(saved.size(), 2u * kMode7Cells);
        for (size_t i = 0; i < kMode7Cells; ++i) {
            // Only the priority bit may differ from the loaded pixel; the other seven bits are
            // kept under both choices.
            const uint8_t expected =
                choice ? static_cast<uint8_t>(pixels[i] & ~kMode7PriorityBit) : pixels[i];
            ASSERT_EQ(saved[2 * i + 1], expected) << i;
        }
    }
}

// What Save Room does with each outcome: only a save that wrote everything ends the unsaved
// state, and a save that fails in the middle of writing the file leaves it as it was.
class SaveOutcome : public RoomStateSaveTest {
  protected:
    // The edits come after Load, which replaces open_ and panel_. One change is in the level data
    // and one in the state record, so a test can tell which of the two parts was written.
    void SetUp() override {
        RoomStateSaveTest::SetUp();
        Load(kSampleRoom3x2Pc, "E612");
        open_.Room.Level.Layer1[40] = LevelTile{0x0321};
        panel_.TilesetIndex = 1;
    }
    void Settle(SaveStatus status) { SettleUnsavedFlags(status, resizePending_); }
    // Starts as true, so a save that settles the unsaved state is seen by its turning false.
    bool resizePending_ = true;
};

TEST_F(SaveOutcome, AWriteErrorMidwayLeavesTheFileByteIdentical) {
    const RoomStateSaveResult result = Stage();
    ASSERT_EQ(result.Status, SaveStatus::Written);
    // Half the file size lets writing begin before it fails. The optional allows the failure to be
    // ended by reset before the checks run.
    std::optional<FailingRomWrites> fullDisk(std::in_place, before_.size() / 2);
    const WriteStatus written = Commit();
    fullDisk.reset();
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(after_, before_);
    // Stage reported Written, since staging itself went well. The result of the commit has to be
    // folded in before the flags are settled, or the lost save would count as done.
    const SaveStatus status = StatusAfterCommit(result.Status, written);
    EXPECT_EQ(status, SaveStatus::Failed);
    Settle(status);
    EXPECT_TRUE(resizePending_);
}

TEST_F(SaveOutcome, ARefusedLevelDataKeepsTheRoomChanged) {
    // The edit makes the block larger than its listed space: refused, whatever alert 1 would say.
    for (size_t i = 0; i < open_.Room.Level.Layer1.size(); i += 3)
        open_.Room.Level.Layer1[i] = LevelTile{static_cast<uint16_t>(i * 7)};
    // OK would let the save go ahead if alert 1 were asked. The empty Shown list proves the
    // refusal did not depend on an answer.
    presenter_.Answer = AlertButton::OK;
    const RoomStateSaveResult result = Stage();
    EXPECT_TRUE(presenter_.Shown.empty());
    EXPECT_EQ(result.Status, SaveStatus::Refused);
    EXPECT_EQ(result.LevelData, SaveStatus::Refused);
    // The state record and the level data are judged separately: the record is staged and
    // committed although the level data is refused.
    EXPECT_TRUE(result.StateStaged);
    ASSERT_TRUE(Commit().ok);
    EXPECT_EQ(after_[open_.Room.StateDataOffset + 3], 1); // the record is written
    // The level data block is not in the list, so this also proves that it kept its old bytes.
    ExpectUnchangedOutside({{open_.Room.StateDataOffset, open_.Room.StateDataOffset + kRoomStateRecordSize},
                            {EntryPc(), EntryPc() + 5}});
    Settle(StatusAfterCommit(result.Status, {}));
    EXPECT_TRUE(resizePending_);
    EXPECT_EQ(grace_, 0);
}

TEST_F(SaveOutcome, LevelDataThatCannotBeSavedIsAFailure) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*spoil)(OpenRoom&);
        const char* why;
    };
    const Case cases[] = {
        {"TooLargeToCompress",
         [](OpenRoom& open) {
             // Two layers of 14000 two-byte tiles and 14000 BTS bytes come to 70000 bytes, a size
             // the save is expected to give up on.
             open.Room.Level.Layer1.assign(14000, LevelTile{1});
             open.Room.Level.BTS.assign(14000, 0);
             open.Room.Level.Layer2.assign(14000, LevelTile{2});
         },
         "cannot be compressed"},
        {"Unreadable",
         [](OpenRoom& open) {
             // The flag stops the level data from being written, and the problem text must reach
             // the user through the result's message.
             open.LevelDataSaveBlocked = true;
             open.LevelDataProblem = "The level data at $200000 does not decompress";
         },
         "does not decompress"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenRoom spoilt = open_;
        c.spoil(spoilt);
        // The spoilt copy stands in for open_ during Stage and is swapped out again, so the next
        // case starts from the same unspoilt room.
        std::swap(spoilt, open_);
        const RoomStateSaveResult result = Stage();
        std::swap(spoilt, open_);
        EXPECT_EQ(result.Status, SaveStatus::Failed);
        EXPECT_EQ(result.LevelData, SaveStatus::Failed);
        EXPECT_TRUE(result.StateStaged);
        EXPECT_NE(result.Message.find(c.why), std::string::npos) << result.Message;
        ASSERT_TRUE(result.Report.LevelEditorCaption.has_value());
        EXPECT_NE(result.Report.LevelEditorCaption->find("Room Level Data Not Saved."), std::string::npos);
        ASSERT_EQ(result.Report.TaskLogLines.size(), 1u);
        // rfind with position 0 tests for a prefix: the line must begin with the room's address,
        // the state code and its occurrence.
        EXPECT_EQ(
            result.Report.TaskLogLines[0].rfind("Room $78040  State $E612  1: Room Level Data Not Saved", 0),
            0u);
        Settle(result.Status);
        EXPECT_TRUE(resizePending_);
    }
}

TEST_F(SaveOutcome, AWholeSaveEndsTheUnsavedState) {
    const RoomStateSaveResult result = Stage();
    const WriteStatus written = Commit();
    ASSERT_TRUE(written.ok);
    // The one outcome that ends the unsaved state: the stage reported Written and the commit went
    // through.
    Settle(StatusAfterCommit(result.Status, written));
    EXPECT_FALSE(resizePending_);
    ASSERT_EQ(result.Report.TaskLogLines.size(), 1u);
    EXPECT_EQ(result.Report.TaskLogLines[0].rfind("Saved Room $78040  State $E612  1: ", 0), 0u);
}

TEST(SaveStatusRules, CombineAndCommit) {
    using S = SaveStatus;
    // The worse status wins when two are combined, Failed over Refused over Written. A failed
    // commit turns Written into Failed, while a good one, the default {}, leaves Refused as it is.
    EXPECT_EQ(CombineSaveStatus(S::Written, S::Written), S::Written);
    EXPECT_EQ(CombineSaveStatus(S::Written, S::Refused), S::Refused);
    EXPECT_EQ(CombineSaveStatus(S::Refused, S::Failed), S::Failed);
    EXPECT_EQ(StatusAfterCommit(S::Written, {false, "disk full"}), S::Failed);
    EXPECT_EQ(StatusAfterCommit(S::Refused, {}), S::Refused);
}

TEST_F(RoomStateSaveTest, AListThatNoLongerReadsIsNotRebuilt) {
    Load(kSampleRoom3x2Pc, "E612");
    const std::vector<std::string> items = open_.StateListItems;
    // The default entry's code becomes one the table lacks.
    std::vector<uint8_t> broken = before_;
    // The E612 entry is five bytes long, so the default entry's code is at offsets 5 and 6, where
    // it becomes E6FF. The walk cannot go on, because a code that is not in the table has no
    // length.
    broken[static_cast<size_t>(EntryPc()) + 5] = 0xFF;
    broken[static_cast<size_t>(EntryPc()) + 6] = 0xE6;
    const RomReader rom = RomReader::FromFileBytes(broken, profile_.RomBase);
    const StateListRebuild rebuild = RebuildStateList(rom, profile_, table_, room_, open_, alerts_);
    EXPECT_EQ(rebuild.Status, StateListRebuildStatus::Unreadable);
    EXPECT_TRUE(rebuild.Items.empty());
    EXPECT_EQ(presenter_.Shown, std::vector<int>{kCorruptRoomHeaderAlert});
    // The list in open_ must survive a failed rebuild, so the user keeps the items that were there
    // before.
    EXPECT_EQ(open_.StateListItems, items);

    Load(kSampleRoom1x1Pc); // one state: nothing to rebuild
    EXPECT_EQ(RebuildStateList(Reader(), profile_, table_, room_, open_, alerts_).Status,
              StateListRebuildStatus::NotNeeded);
}

} // namespace
