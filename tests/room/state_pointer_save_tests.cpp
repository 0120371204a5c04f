/*
 * Checks saving the pointer boxes of an open room to a ROM file, together with the level entries
 * list that belongs to it. The fixture writes a sample image to a temporary folder and loads a
 * room from it; a test then changes box texts, calls Save and compares the files on disk with what
 * they held before. Changes to the sample image have to be made before Open, and box texts typed
 * after it, because Open writes the file and fills the request. The cases cover moved and shared
 * level data, invalid boxes, refused moves and failing writes.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/hex_address.h"
#include "room/entries_file.h"
#include "room/level_data_save.h"
#include "room/room_loader.h"
#include "room/state_code_table.h"
#include "room/state_pointer_panel.h"
#include "room/state_pointer_save.h"
#include "room_save_support.h"
#include "support/failing_rom_writes.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom_level_space.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

using P = StatePointer;

// Holds all that SaveRoomPointers works on as members, so a test can save more than once and
// inspect the room, the questions asked and the alerts shown afterwards.
class StatePointerSaveTest : public testing::Test {
  protected:
    // Writes the image and its entries list, loads the room's default state and fills each box
    // with the pointer it already has. A save right after Open therefore asks for no change. A
    // failed ASSERT in here leaves only this helper, not the test that called it.
    void Open(int64_t roomPc = kSampleRoom3x2Pc) {
        ASSERT_TRUE(rom_.Errors().empty()) << rom_.Errors().front();
        path_ = folder_ / "sample.sfc";
        ASSERT_TRUE(rom_.WriteFile(path_));
        // The bytes of the whole file, with a file header if it has one; comparisons by PC offset
        // have to skip RomBase - 1 bytes first.
        before_ = ReadFile(path_);
        profile_ = ProfileOfWrittenRom(rom_, path_);
        entriesPath_ = folder_ / "level_entries.txt";
        std::ofstream(entriesPath_, std::ios::binary) << rom_.EntriesText(BlockKind::Level);
        table_ = ParseStateCodeTable(*rom_.Files().Find("Data/mdb_state.txt"));
        RoomLoadObserver observer;
        RoomLoadContext context{profile_, table_, observer};
        const RoomLoadResult loaded = LoadRoom(open_, StateChoice{roomPc, "", 1}, context);
        ASSERT_EQ(loaded.Status, RoomLoadStatus::Loaded) << loaded.Message;
        for (int i = 0; i < kStatePointerCount; ++i) {
            request_.Texts[static_cast<size_t>(i)] =
                PointerBoxText(open_.Room.StatePointerValues, static_cast<StatePointer>(i));
            // Boxes 3, 4 and 6 start without a move, the others with one.
            request_.Move[static_cast<size_t>(i)] = i != 3 && i != 4 && i != 6;
        }
    }

    RoomPointersResult Save() {
        // The file is read again for each save, so a second Save in one test works on what the
        // first one wrote.
        reader_.emplace(RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase));
        LevelDataSaveContext levelSave{profile_,
                                       *reader_,
                                       entriesPath_,
                                       saveState_,
                                       grace_,
                                       alerts_,
                                       windows_,
                                       "",
                                       "",
                                       open_.OldLevelDataOffset,
                                       open_.MendedLevelBlock};
        StateRepointContext repoint{profile_};
        repoint.LevelSave = &levelSave;
        RoomPointersContext context{
            .Profile = profile_,
            .Repoint = repoint,
            .LevelEntriesPath = entriesPath_,
            .Rooms = rooms_,
            .StateCodes = table_,
            .SaveGraceTicks = grace_,
            .ConfirmInvalid =
                [this](const std::bitset<kStatePointerCount>& invalid) {
                    // Stands in for the user's answer: the question is recorded and invalidAnswer_
                    // is given back, so a test can check what was asked and how often.
                    invalidAsked_.push_back(invalid);
                    return invalidAnswer_;
                },
            .ConfirmLongList = {},
        };
        // The failing writes last only as long as this call, so the test's own file access
        // afterwards is not affected.
        std::optional<FailingRomWrites> fullDisk;
        if (failAfter_) fullDisk.emplace(*failAfter_);
        return SaveRoomPointers(open_, request_, context);
    }

    // Changes the text only; whether the box also moves its data stays as Open set it.
    void Type(P box, const std::string& text) { request_.Texts[static_cast<size_t>(box)] = text; }
    std::vector<uint8_t> ImageNow() const {
        std::vector<uint8_t> file = ReadFile(path_);
        // Drops the file header, RomBase - 1 bytes and possibly none, so that an index into the
        // result is a PC offset.
        file.erase(file.begin(), file.begin() + (profile_.RomBase - 1));
        return file;
    }
    // Reads the state record from the file and not from open_, so a test sees what was really
    // written.
    RoomStateRecord RecordNow() const {
        const std::vector<uint8_t> image = ImageNow();
        std::array<uint8_t, kRoomStateRecordSize> bytes{};
        std::copy_n(image.begin() + open_.Room.StateDataOffset, kRoomStateRecordSize, bytes.begin());
        return RoomStateRecordFromBytes(bytes);
    }
    std::string EntriesNow() const {
        const std::vector<uint8_t> bytes = ReadFile(entriesPath_);
        return std::string(bytes.begin(), bytes.end());
    }

    TempAppFolder app_;
    TempFolder folder_;
    SampleRom rom_ = BuildDefaultSampleRom();
    std::filesystem::path path_, entriesPath_;
    std::vector<uint8_t> before_;
    RomProfile profile_;
    StateCodeTable table_;
    OpenRoom open_;
    RoomPointersRequest request_;
    std::vector<int64_t> rooms_ = {kSampleRoom1x1Pc, kSampleRoom3x2Pc};
    std::optional<RomReader> reader_;
    LevelDataSaveState saveState_;
    int16_t grace_ = 0;
    ScriptedPresenter presenter_;
    AlertSettings alertSettings_;
    // Built from the two members above it. Members are initialised in the order of their
    // declaration, so those two must stay first.
    AlertService alerts_{alertSettings_, presenter_};
    WindowServicesState windows_;
    std::vector<std::bitset<kStatePointerCount>> invalidAsked_;
    bool invalidAnswer_ = true;
    // Empty means that writes work normally; a value is handed to FailingRomWrites in Save.
    std::optional<size_t> failAfter_;
};

// Everything moves onto itself: the image stays as it was, and so does the list.
TEST_F(StatePointerSaveTest, DefaultBoxesWithNothingChangedLeaveTheImageAsItWas) {
    Open();
    const std::string entries = EntriesNow();
    const RoomPointersResult result = Save();
    ASSERT_EQ(result.Outcome, RoomPointersOutcome::Saved) << result.Message;
    EXPECT_TRUE(result.KeptOld.none());
    EXPECT_TRUE(ReadFile(path_) == before_);
    EXPECT_EQ(EntriesNow(), entries);
}

TEST_F(StatePointerSaveTest, InvalidBoxesAreAskedAboutAndCancelWritesNothing) {
    Open();
    Type(P::Doors, "0000");
    Type(P::LevelData, "FF0000");
    invalidAnswer_ = false;
    const RoomPointersResult result = Save();
    EXPECT_EQ(result.Outcome, RoomPointersOutcome::Cancelled);
    ASSERT_EQ(invalidAsked_.size(), 1u);
    for (int i = 0; i < kStatePointerCount; ++i) {
        const auto box = static_cast<StatePointer>(i);
        // The question must flag exactly the boxes that the panel's own rule calls invalid, so the
        // two cannot drift apart.
        EXPECT_EQ(invalidAsked_[0][static_cast<size_t>(i)],
                  !PointerBoxValid(box, request_.Texts[static_cast<size_t>(i)], false))
            << i;
    }
    // The loop above would also pass if both sides found nothing wrong, so the flags are checked
    // directly as well.
    EXPECT_TRUE(invalidAsked_[0][0] && invalidAsked_[0][2]);
    EXPECT_TRUE(ReadFile(path_) == before_);
}

// OK writes them as typed and moves no data for them; a box of 0 moves nothing either.
TEST_F(StatePointerSaveTest, InvalidBoxesSavedAnywayAreWrittenAsTypedAndMoveNothing) {
    Open();
    // Three digits are not valid for this box, yet the value is still readable and ends up in the
    // record as 0x0002.
    Type(P::XRayGraphics, "002");
    Type(P::Background, "0000");
    const RoomPointersResult result = Save();
    ASSERT_EQ(result.Outcome, RoomPointersOutcome::Saved) << result.Message;
    EXPECT_FALSE(result.Moved[static_cast<size_t>(P::XRayGraphics)]);
    EXPECT_FALSE(result.Moved[static_cast<size_t>(P::Background)]);
    const RoomStateRecord record = RecordNow();
    EXPECT_EQ(record.SpecialWord, 0x0002);
    EXPECT_EQ(record.BGDataPointer, 0x0000);
    // Apart from the state record no byte of the file may change, which shows that no data was
    // moved for the other boxes either.
    EXPECT_TRUE(
        SameBytesOutside(before_, ReadFile(path_),
                         {{open_.Room.StateDataOffset, open_.Room.StateDataOffset + kRoomStateRecordSize}},
                         profile_.RomBase - 1));
}

// The 1x1 room's block moves to the free stretch; its line takes the old one's place.
TEST_F(StatePointerSaveTest, MovedLevelDataIsWrittenThereAndListed) {
    Open(kSampleRoom1x1Pc);
    // Taken before the save, because a successful move changes the pointer; the checks below still
    // need the old place.
    const int64_t oldPc = SnesLongToPc(open_.Room.StateData.LevelDataPointer, false);
    const LevelData level = open_.Room.Level;
    Type(P::LevelData, HexPad(kSampleFreeLevelPointer, 6));
    const RoomPointersResult result = Save();
    ASSERT_EQ(result.Outcome, RoomPointersOutcome::Saved) << result.Message;
    EXPECT_TRUE(result.Moved[0]);
    EXPECT_FALSE(result.LevelSpaceExceeded) << "an unlisted place is the user's choice";
    EXPECT_EQ(RecordNow().LevelDataPointer, kSampleFreeLevelPointer);
    // The open room goes on remembering where its level data lay before the move.
    EXPECT_EQ(open_.OldLevelDataOffset, oldPc);
    const std::string entries = EntriesNow();
    // With no other room using the old block, its offset must be gone from the list and the new
    // one must be on a line of its own.
    EXPECT_EQ(entries.find(HexPad(oldPc, 6)), std::string::npos) << entries;
    EXPECT_NE(entries.find(HexPad(kSampleFreeLevelStretch.start, 6) + "\r\n"), std::string::npos) << entries;

    // A fresh load reads the room from its new place.
    OpenRoom reopened;
    RoomLoadObserver observer;
    RoomLoadContext context{profile_, table_, observer};
    ASSERT_EQ(LoadRoom(reopened, StateChoice{kSampleRoom1x1Pc, "", 1}, context).Status,
              RoomLoadStatus::Loaded);
    EXPECT_EQ(reopened.Room.Level.Layer1, level.Layer1);
    EXPECT_EQ(reopened.Room.Level.BTS, level.BTS);
}

TEST_F(StatePointerSaveTest, ASharedOldBlockKeepsItsLine) {
    // Has to come before Open, which writes the image to disk. Another user of the block now
    // remains after the move, so the old line must stay next to the new one.
    ShareSampleRoom3x2LevelData(rom_);
    Open();
    const int64_t oldPc = SnesLongToPc(open_.Room.StateData.LevelDataPointer, false);
    Type(P::LevelData, HexPad(kSampleFreeLevelPointer, 6));
    ASSERT_EQ(Save().Outcome, RoomPointersOutcome::Saved);
    const std::string entries = EntriesNow();
    EXPECT_NE(entries.find(HexPad(oldPc, 6)), std::string::npos) << entries;
    EXPECT_NE(entries.find(HexPad(kSampleFreeLevelStretch.start, 6)), std::string::npos) << entries;
}

// A grown room does not fit its listed space: a pointer save, which moves no data to where it
// already lies, leaves the level data and its pointer to Save Room without a question, also within
// the grace after a save, so nothing past the block is written.
TEST_F(StatePointerSaveTest, GrownLevelDataIsLeftToSaveRoomUnasked) {
    Open();
    const int64_t levelPc = SnesLongToPc(open_.Room.StateData.LevelDataPointer, false);
    const uint32_t levelPointer = RecordNow().LevelDataPointer;
    // Multiplying by 7919 scatters the tile numbers (0, 751, 478 and so on), so the level has no
    // long runs to compress and needs more room than before.
    for (size_t i = 0; i < open_.Room.Level.Layer1.size(); ++i)
        open_.Room.Level.Layer1[i] = LevelTile{static_cast<uint16_t>((i * 7919) & 0x3FF)};
    // The second round repeats the save with a grace count of 60, on the file the first round
    // left.
    for (const int16_t grace : {int16_t{0}, int16_t{60}}) {
        SCOPED_TRACE(grace);
        grace_ = grace;
        // The text differs per round, so each save has a new value to write. 0002 is not valid for
        // the scrolls; the second round passes through the question, which the fixture answers
        // with yes.
        Type(P::Scrolls, grace == 0 ? "0001" : "0002");
        const RoomPointersResult result = Save();
        ASSERT_EQ(result.Outcome, RoomPointersOutcome::Saved) << result.Message;
        EXPECT_FALSE(result.Moved[0]);
        EXPECT_EQ(result.Status, kPointersSavedStatus);
        EXPECT_TRUE(presenter_.Shown.empty());
        const std::vector<uint8_t> now = ImageNow();
        std::vector<uint8_t> image = before_;
        image.erase(image.begin(), image.begin() + (profile_.RomBase - 1));
        // The compared range covers the space listed for the block and 0x100 bytes beyond it,
        // where an overlong write would show.
        const int64_t end = levelPc + *LookUpEntryFile(entriesPath_, levelPc).Space + 0x100;
        EXPECT_TRUE(std::equal(now.begin() + levelPc, now.begin() + end, image.begin() + levelPc))
            << "the block and the one after it are as they were";
        EXPECT_EQ(RecordNow().LevelDataPointer, levelPointer);
        EXPECT_EQ(RecordNow().ScrollPointer, grace == 0 ? 0x0001 : 0x0002) << "the other boxes go on";
    }
}

// A refused move keeps the old pointer in the record, and the box shows it again.
TEST_F(StatePointerSaveTest, ARefusedMoveKeepsTheOldPointer) {
    Open();
    const uint16_t oldDoors = open_.Room.RoomHeader.DoorListPointer;
    // An empty door list would have nothing to move, and the refusal below would not be tested.
    ASSERT_FALSE(open_.Doors.RoomDoors.empty());
    Type(P::Doors, "FFFE"); // the door list does not fit before the bank's end
    const RoomPointersResult result = Save();
    ASSERT_EQ(result.Outcome, RoomPointersOutcome::Saved);
    EXPECT_TRUE(result.KeptOld[static_cast<size_t>(P::Doors)]);
    // The door pointer is part of the room header and not of the state record, so RecordNow would
    // not show it.
    const RomReader reader = RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase);
    EXPECT_EQ(ReadRoomHeader(reader, kSampleRoom3x2Pc, false)->DoorListPointer, oldDoors);
    EXPECT_EQ(open_.Room.StatePointerValues.DoorListPointer, oldDoors);
    // A refused move is reported by one log line, while the save as a whole still counts as saved.
    EXPECT_EQ(result.LogLines.size(), 1u);
}

// The rooms are walked for level_entries.txt when the level data moves: a list that cannot be
// walked is logged, and the save completes. Nothing moved: no walk, no line.
TEST_F(StatePointerSaveTest, AnUnknownStateCodeElsewhereIsLoggedAndTheSaveCompletes) {
    // Overwrites the first state code of the 3x2 room. The 1x1 room is the one opened, so loading
    // still works and the damage is met only when the rooms are walked. It has to be written
    // before Open puts the image on disk.
    rom_.PutWord(StateListStart(kSampleRoom3x2Pc, false), 0x1234);
    Open(kSampleRoom1x1Pc);
    // This first save moves nothing, and the damaged room must not keep it from succeeding.
    ASSERT_EQ(Save().Outcome, RoomPointersOutcome::Saved);
    Type(P::LevelData, HexPad(kSampleFreeLevelPointer, 6));
    const RoomPointersResult result = Save();
    ASSERT_EQ(result.Outcome, RoomPointersOutcome::Saved);
    EXPECT_TRUE(result.Moved[0]);
    // One line is expected for the damaged room, and the move itself is still carried out.
    EXPECT_EQ(result.LogLines.size(), 1u);
}

TEST_F(StatePointerSaveTest, AFailedRecordWriteKeepsTheOldRecord) {
    Open();
    // A copy taken before the save, so the checks compare with the old values even if the save
    // changes the open room.
    const RoomStateRecord record = open_.Room.StateData;
    // Two boxes are changed, so the record really differs from the old one when its write fails.
    Type(P::Scrolls, "0001");
    Type(P::MainCode, "8123");
    failAfter_ = 10;
    const RoomPointersResult result = Save();
    EXPECT_EQ(result.Outcome, RoomPointersOutcome::RecordWriteFailed);
    // Both sides are checked: the file must still hold the old pointer, and the open room must not
    // show the new one as if it had been saved.
    EXPECT_EQ(RecordNow().MainAsmPointer, record.MainAsmPointer);
    EXPECT_EQ(open_.Room.StatePointerValues.MainAsmPointer, record.MainAsmPointer);
}

} // namespace
