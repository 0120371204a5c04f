/*
 * Checks how the lists of a room state are measured, copied to a new address and read back when
 * one of the state's pointers changes. The first part runs the measuring functions on a small
 * blank image. The rest writes a sample ROM to a temporary folder, opens the 3x2 room from it,
 * sets an edited pointer value and calls the store or load function. The results are then read
 * from the file on disk and compared byte by byte with the image in memory. That image is the
 * "before" side, so a test must make its changes to it before it calls Open.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "core/hex_address.h"
#include "room/level_data_save.h"
#include "room/room_loader.h"
#include "room/state_code_table.h"
#include "room/state_data_lists.h"
#include "room/state_locator.h"
#include "room/state_repoint.h"
#include "support/file_blocks.h"
#include "support/read_file.h"
#include "support/sample_rom_doors.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/sample_rom_state_data.h"
#include "support/temp_folder.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Measuring the lists, on a small image of banks $80-$83.

struct MeasureCase {
    const char* name;
    std::vector<uint8_t> bytes; // placed at the case's offset
    // Offset into the image, not an address of the console. It may lie outside the image when
    // bytes is empty.
    int64_t pc;
    MeasuredList (*measure)(const RomReader&, int64_t);
    // Full length with the end mark counted in. No value means that measuring must fail and give a
    // message.
    std::optional<int64_t> length;
};
void PrintTo(const MeasureCase& c, std::ostream* os) {
    *os << c.name;
}

// Stores each word low byte first, the order in which the console reads it: 0x1234 becomes 34 12.
std::vector<uint8_t> Words(std::initializer_list<uint16_t> words) {
    std::vector<uint8_t> out;
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w & 0xFF));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

// The first list is taken by value, so the callers' vectors stay as they were and calls can be
// nested.
std::vector<uint8_t> Joined(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class MeasureStateDataList : public testing::TestWithParam<MeasureCase> {};

TEST_P(MeasureStateDataList, TakesTheListThroughItsEndMark) {
    const MeasureCase& c = GetParam();
    // 0x20000 bytes are four banks of 0x8000. The fill of $FF keeps a stray $0000 from ending a
    // list that has no end of its own.
    std::vector<uint8_t> image(0x20000, 0xFF);
    // The copy is skipped for empty bytes because the case outside the image has offset 0x30000,
    // and an iterator that far past a vector of 0x20000 must not be formed.
    if (!c.bytes.empty()) std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + c.pc);
    // A base of 1 means that the image begins at the first byte of the file, with no header before
    // it.
    const RomReader rom = RomReader::FromFileBytes(image, 1);
    const MeasuredList measured = c.measure(rom, c.pc);
    EXPECT_EQ(measured.Length, c.length);
    // Length and message exclude each other: a measured list has no message, and a failed one has
    // to explain itself.
    EXPECT_EQ(measured.Message.empty(), c.length.has_value()) << measured.Message;
}

// Offset just past the fourth bank, 4 * 0x8000. A list placed at this value minus its own size
// fills the bank to the last byte, so its missing end cannot be looked for any further.
constexpr int64_t kBank83End = 0x020000;

// The lengths follow from the entry sizes. In the case with every known command, three bare words
// take 2 bytes each, $0008 takes 2 + 7, $000E takes 2 + 9 and the end word 2, which makes 28. FX
// entries take 16 bytes, so two doors and the closing entry make 48, while a lone $FFFF counts as
// 2. Graphics entries take 4 bytes, so four of them and the end word make 18.
INSTANTIATE_TEST_SUITE_P(
    Lists, MeasureStateDataList,
    testing::Values(
        MeasureCase{"BGCommands4And2", SampleBGDataList(), 0x1000, MeasureBGDataList, 18},
        MeasureCase{"BGEveryKnownCommand",
                    Joined(Joined(Words({0x0006, 0x000A, 0x000C, 0x0008}), std::vector<uint8_t>(7, 0x11)),
                           Joined(Joined(Words({0x000E}), std::vector<uint8_t>(9, 0x22)), Words({0x0000}))),
                    0x1000, MeasureBGDataList, 2 + 2 + 2 + 9 + 11 + 2},
        MeasureCase{"BGEndAtOnce", Words({0x0000}), 0x1000, MeasureBGDataList, 2},
        MeasureCase{"BGOddCommand", Words({0x0004, 0, 0, 0x0003}), 0x1000, MeasureBGDataList, std::nullopt},
        MeasureCase{"BGCommandAboveE", Words({0x0010, 0x0000}), 0x1000, MeasureBGDataList, std::nullopt},
        MeasureCase{"BGNoEndBeforeBankEnd", Words({0x0006, 0x0006, 0x0006}), kBank83End - 6,
                    MeasureBGDataList, std::nullopt},
        MeasureCase{"FXTwoDoorsThenAnyDoor", SampleFXList(2, 0x0000), 0x1000, MeasureFXList, 48},
        MeasureCase{"FXDoorThenNoFX", SampleFXList(1, 0xFFFF), 0x1000, MeasureFXList, 32},
        MeasureCase{"FXAnyDoorOnly", SampleFXList(0, 0x0000), 0x1000, MeasureFXList, 16},
        MeasureCase{"FXLoneNoFXWord", SampleFXList(0, 0xFFFF), 0x1000, MeasureFXList, 2},
        MeasureCase{"FXNoClosingEntryBeforeBankEnd", SampleFXList(1, 0x8010), kBank83End - 32, MeasureFXList,
                    std::nullopt},
        MeasureCase{"GraphicsFourEntries", SampleEnemyGraphicsSet(4), 0x1000, MeasureEnemyGraphicsSet, 18},
        MeasureCase{"GraphicsEmpty", SampleEnemyGraphicsSet(0), 0x1000, MeasureEnemyGraphicsSet, 2},
        MeasureCase{"GraphicsNoEndBeforeBankEnd", Words({0x1234, 1, 0x5678, 2}), kBank83End - 8,
                    MeasureEnemyGraphicsSet, std::nullopt},
        MeasureCase{"OutsideTheImage", Words({}), 0x30000, MeasureBGDataList, std::nullopt}),
    [](const testing::TestParamInfo<MeasureCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Repointing the 3x2 room's default state in a written sample image.

const SampleRom& DefaultImage() {
    // Built once and shared by the tests. SetUp copies it, so what one test changes does not reach
    // the next.
    static const SampleRom rom = BuildDefaultSampleRom();
    return rom;
}

StateCodeTable TableOf(const SampleRom& rom) {
    return ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
}

// Works on the image in memory and needs no file, so it can be called before Open. A state that is
// not found is reported as a failure, but the result is still returned.
LocatedState Locate(const SampleRom& rom, const StateChoice& choice) {
    const RomReader reader = RomReader::FromFileBytes(rom.FileBytes(), rom.RomBase());
    const LocatedState located = LocateState(reader, ProfileOfWrittenRom(rom, "x.sfc"), TableOf(rom), choice);
    EXPECT_TRUE(located.Found()) << located.Message;
    return located;
}

const StateChoice kRoom3x2Default{kSampleRoom3x2Pc, "", 1};
// Another state of the same room. Its level, PLM and enemy pointers differ from those of the
// default state, which gives the reload tests real data to switch to.
const StateChoice kRoom3x2Event{kSampleRoom3x2Pc, "E612", 1};

// Free places for new addresses.
constexpr uint16_t kFreeBGAddress = 0xB000;       // $07B000
constexpr uint16_t kFreeScrollAddress = 0xB800;   // $07B800
constexpr uint16_t kFreeFXAddress = 0x9800;       // $019800
constexpr uint16_t kFreeGraphicsAddress = 0xC000; // $1A4000
// Addresses map to offsets by bank: $8F:99C0 lies in bank $0F of the image, so 0x0F * 0x8000 +
// 0x19C0 = 0x0799C0.
constexpr uint16_t kFreeDoorListAddress = 0x99C0; // $0799C0
constexpr uint16_t kFreePLMAddress = 0xDF00;      // $07DF00
// Leaves 0x100 bytes before the end of the bank. At 16 bytes an enemy and 3 closing bytes, there
// is room for 15 enemies.
constexpr uint16_t kFreeEnemyAddress = 0xFF00;    // $10FF00 in bank $A1
constexpr int64_t kFreeLevelPc = 0x2D8000;        // $FF bytes, no block
// Has to name the same place as the offset above: 0x5B * 0x8000 = 0x2D8000, where $5B is bank $DB
// without its top bit.
constexpr uint32_t kFreeLevelPointer = 0xDB8000;  // its LongPointer
constexpr int64_t kCodecEndOnlyPc = kFreeLevelPc; // a lone $FF: no block decompresses there

// Half open: end is the first offset outside the span, so a pointer word at p is {p, p + 2}.
struct PcSpan {
    int64_t start;
    int64_t end;
};

// Stands in for the message box. It answers OK at once so that no test waits for a user, and
// counts the calls so that a test can prove that nothing was asked.
class AlwaysOKPresenter : public AlertPresenter {
  public:
    int Calls = 0;
    AlertResponse Present(const AlertContent&, bool) override {
        ++Calls;
        return {AlertButton::OK, false};
    }
};

class StateRepointTest : public testing::Test {
  protected:
    void SetUp() override {
        rom_ = DefaultImage();
        // The record has to be found first, because the sample lists are then added for the state
        // whose record lies at this offset.
        recordPc_ = Locate(rom_, kRoom3x2Default).StateDataOffset;
        placed_ = AddSampleStateData(rom_, recordPc_);
    }

    // Writes the image and opens the 3x2 room's default state.
    void Open(const StateChoice& choice = kRoom3x2Default) {
        // Errors gathered while the sample was built are reported before anything is written. The
        // ASSERT macros return from the function they stand in, which is why Open returns nothing;
        // a failure here ends Open but not the test that called it.
        ASSERT_TRUE(rom_.Errors().empty()) << rom_.Errors().front();
        path_ = folder_ / "sample.sfc";
        ASSERT_TRUE(rom_.WriteFile(path_));
        profile_ = ProfileOfWrittenRom(rom_, path_);
        entriesPath_ = folder_ / "level_entries.txt";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a store can need it.
        std::ofstream(entriesPath_, std::ios::binary) << rom_.EntriesText(BlockKind::Level);
        const StateCodeTable table = TableOf(rom_);
        RoomLoadObserver observer;
        RoomLoadContext context{profile_, table, observer};
        const RoomLoadResult loaded = LoadRoom(open_, choice, context);
        ASSERT_EQ(loaded.Status, RoomLoadStatus::Loaded) << loaded.Message;
        // Made from the bytes just written, and made before the save context, which is built with
        // this reader.
        reader_.emplace(RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase));
        saveContext_.emplace(LevelDataSaveContext{profile_, *reader_, entriesPath_, saveState_, grace_,
                                                  alerts_, windows_, "", "", 0, std::nullopt});
    }

    // Needs Open to have run: LevelSave points into saveContext_, which is empty until then. The
    // pointer stays good because saveContext_ lives as long as the fixture.
    StateRepointContext Context() {
        StateRepointContext context{profile_};
        context.LevelSave = &*saveContext_;
        return context;
    }

    // Changes the edited pointer value and leaves the state record alone, as typing a new pointer
    // would. The store function can thus still see the old pointer in the record, and compares the
    // two to tell whether there is work to do.
    RepointResult Store(StatePointer which, uint32_t value, bool force = false) {
        SetStatePointerValue(open_.Room.StatePointerValues, which, value);
        StateRepointContext context = Context();
        return StoreStateDataAtPointer(open_, which, force, context);
    }

    // The opposite direction: data at the new address is read into the open room. The tests below
    // expect the file to stay as it is.
    RepointResult Load(StatePointer which, uint32_t value, bool force = false) {
        SetStatePointerValue(open_.Room.StatePointerValues, which, value);
        StateRepointContext context = Context();
        return LoadStateDataAtPointer(open_, which, force, context);
    }

    std::vector<uint8_t> ImageNow() const {
        std::vector<uint8_t> file = ReadFile(path_);
        // Drops what comes before the image, so that offsets agree with those of the sample image.
        // RomBase counts from 1: a base of 1 drops nothing, and a base of 0x201 would drop 0x200
        // bytes.
        file.erase(file.begin(), file.begin() + (profile_.RomBase - 1));
        return file;
    }
    // Reads the whole file anew on each call, so it shows what is on disk now. The range must lie
    // inside the image.
    std::vector<uint8_t> BytesNow(int64_t pc, int64_t count) const {
        const std::vector<uint8_t> image = ImageNow();
        return {image.begin() + pc, image.begin() + pc + count};
    }
    uint16_t WordNow(int64_t pc) const {
        const auto bytes = BytesNow(pc, 2);
        // Low byte first, and the shift binds tighter than the OR: bytes 00 B0 give 0xB000.
        return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    }

    // Every byte that differs from the image as written lies in one of the spans.
    void ExpectChangesOnlyIn(std::vector<PcSpan> spans) const {
        const std::vector<uint8_t> now = ImageNow();
        const std::vector<uint8_t>& before = rom_.Image();
        // Equal sizes are checked first because the loop uses one index for both images. A store
        // must not lengthen the file.
        ASSERT_EQ(now.size(), before.size());
        for (size_t pc = 0; pc < now.size(); ++pc) {
            // The spans set a limit and do not demand a change: a span whose bytes stayed the same
            // also passes. Tests therefore check the new contents separately.
            if (now[pc] == before[pc]) continue;
            const bool allowed = std::any_of(spans.begin(), spans.end(), [&](const PcSpan& s) {
                return static_cast<int64_t>(pc) >= s.start && static_cast<int64_t>(pc) < s.end;
            });
            // Stops at the first stray byte, since a block written to the wrong place would
            // otherwise report a failure for each of its bytes.
            ASSERT_TRUE(allowed) << "byte $" << HexPad(static_cast<int64_t>(pc), 6) << " changed";
        }
    }
    void ExpectFileUnchanged() const { EXPECT_TRUE(ImageNow() == rom_.Image()); }

    SampleRom rom_;
    // Offset of the default state's record. Pointer fields are given as distances from here.
    int64_t recordPc_ = 0;
    // Where SetUp put the standard background, FX and enemy graphics lists; the copy tests take
    // their source offsets from it.
    SampleStateDataPlacement placed_;
    TempFolder folder_;
    std::filesystem::path path_;
    std::filesystem::path entriesPath_;
    RomProfile profile_;
    OpenRoom open_;
    std::optional<RomReader> reader_;
    LevelDataSaveState saveState_;
    int16_t grace_ = 0;
    AlertSettings alertSettings_;
    AlwaysOKPresenter presenter_;
    // Takes the settings and the presenter declared above it. Members are built in the order of
    // declaration and destroyed in reverse, so both outlive the service.
    AlertService alerts_{alertSettings_, presenter_};
    WindowServicesState windows_;
    // Optional because it can be built only after Open has a profile and a reader.
    std::optional<LevelDataSaveContext> saveContext_;
};

// --- copies: the list at the old address reaches the new one whole, and the state points there

enum class OldList { Standard, ThreeDoors, NoDoors, NoFX, FXEndsWithNoFX };

struct CopyCase {
    const char* name;
    OldList setup;
    StatePointer which;
    uint16_t to;
    uint8_t bank;
    // Size of the whole list with its end mark or closing entry, which must equal both the bytes
    // reported and the bytes found at the new place.
    int64_t length;
    int64_t pointerField; // offset in the record; -1: the header's door-list word
};
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.name;
}

class CopyStore : public StateRepointTest, public testing::WithParamInterface<CopyCase> {
  protected:
    // The old list's place after the setup.
    int64_t Prepare(OldList setup) {
        // Runs before Open, so the changed list is part of the written file and of the image that
        // the results are compared with.
        switch (setup) {
        case OldList::ThreeDoors: {
            const DoorEntry doors[] = {SampleDoor(SampleRoomId(kSampleRoom1x1Pc), 7),
                                       SampleDoor(SampleRoomId(kSampleRoom1x1Pc), 8),
                                       SampleDoor(kSampleUnlistedRoomId, 9)};
            // The list itself holds one word per door and an end word: three doors take 3 * 2 + 2
            // = 8 bytes. The door entries are not part of the copied length.
            return PlaceSampleDoorList(rom_, kSampleRoom3x2Pc, doors);
        }
        case OldList::NoDoors:
            return PlaceSampleDoorList(rom_, kSampleRoom3x2Pc, {});
        case OldList::NoFX:
        case OldList::FXEndsWithNoFX: {
            const int64_t pc = PlaceSampleFXList(
                rom_, setup == OldList::NoFX ? SampleFXList(0, 0xFFFF) : SampleFXList(1, 0xFFFF), "test FX");
            // The record keeps a 16-bit address without its bank, so the list has to lie in the
            // bank that FX pointers are read from.
            rom_.PutWord(recordPc_ + kSampleRecordFXPointer, rom_.PcToSnes(pc).Address());
            return pc;
        }
        case OldList::Standard:
            break;
        }
        // Tells the caller that no list was placed and that the one from SetUp is meant.
        return -1;
    }
};

TEST_P(CopyStore, CopiesTheListAndPointsTheStateThere) {
    const CopyCase& c = GetParam();
    int64_t from = Prepare(c.setup);
    if (from < 0) {
        // Doors have no standard list among these, so a door case with the Standard setup stays at
        // -1 and fails the check below instead of comparing with a wrong place.
        from = c.which == StatePointer::Background      ? placed_.BGListPc
               : c.which == StatePointer::FX            ? placed_.FXListPc
               : c.which == StatePointer::EnemyGraphics ? placed_.EnemyGraphicsPc
                                                        : -1;
    }
    ASSERT_GE(from, 0);
    Open();
    const int64_t to = SnesToPc(c.to, c.bank, false);
    // The door list belongs to the room, so its pointer is a word in the room header; the other
    // lists have theirs in the state record.
    const int64_t pointerPc =
        c.pointerField < 0 ? kSampleRoom3x2Pc + kDoorListPointerInHeader : recordPc_ + c.pointerField;

    const RepointResult result = Store(c.which, c.to);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    EXPECT_EQ(result.Destination, to);
    EXPECT_EQ(result.BytesWritten, c.length);
    // The expected bytes come from the image in memory, which the store cannot have touched.
    EXPECT_EQ(BytesNow(to, c.length), rom_.Bytes(from, c.length));
    EXPECT_EQ(WordNow(pointerPc), c.to);
    ExpectChangesOnlyIn({{to, to + c.length}, {pointerPc, pointerPc + 2}});
    // The old place keeps its bytes, and the open state follows the ROM.
    EXPECT_EQ(BytesNow(from, c.length), rom_.Bytes(from, c.length));
    // Reads the pointer back from the state record and the room header. The edited values would
    // prove nothing here, since Store had set them itself.
    EXPECT_EQ(StatePointerValue(MakeStatePointerSet(open_.Room.StateData, open_.Room.RoomHeader), c.which),
              c.to);

    // Stored again unchanged: nothing to do.
    EXPECT_EQ(Store(c.which, c.to).Status, RepointStatus::Unchanged);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, CopyStore,
    testing::Values(CopyCase{"Background18Bytes", OldList::Standard, StatePointer::Background, kFreeBGAddress,
                             0x8F, 18, kSampleRecordBGDataPointer},
                    CopyCase{"FXThroughTheAnyDoorEntry", OldList::Standard, StatePointer::FX, kFreeFXAddress,
                             0x83, 48, kSampleRecordFXPointer},
                    CopyCase{"FXThroughTheNoFXEntry", OldList::FXEndsWithNoFX, StatePointer::FX,
                             kFreeFXAddress, 0x83, 32, kSampleRecordFXPointer},
                    CopyCase{"FXLoneNoFXWord", OldList::NoFX, StatePointer::FX, kFreeFXAddress, 0x83, 2,
                             kSampleRecordFXPointer},
                    CopyCase{"EnemyGraphics18Bytes", OldList::Standard, StatePointer::EnemyGraphics,
                             kFreeGraphicsAddress, 0xB4, 18, kSampleRecordEnemyGFXPointer},
                    CopyCase{"ThreeDoorsAndTheirEndWord8Bytes", OldList::ThreeDoors, StatePointer::Doors,
                             kFreeDoorListAddress, 0x8F, 8, -1},
                    CopyCase{"EmptyDoorList2Bytes", OldList::NoDoors, StatePointer::Doors,
                             kFreeDoorListAddress, 0x8F, 2, -1}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

// The open room holds the place of the door list more than once: as a pointer in the header, and
// as a pointer and an offset in the door data. If one of them kept the old value, later door edits
// would go to the old list.
TEST_F(StateRepointTest, AMovedDoorListIsWhereTheDoorEditorLooks) {
    Open();
    ASSERT_EQ(Store(StatePointer::Doors, kFreeDoorListAddress).Status, RepointStatus::Done);
    EXPECT_EQ(open_.Room.RoomHeader.DoorListPointer, kFreeDoorListAddress);
    EXPECT_EQ(open_.Doors.ListPointer, kFreeDoorListAddress);
    EXPECT_EQ(open_.Doors.ListOffset, SnesToPc(kFreeDoorListAddress, 0x8F, false));
}

// --- copies that cannot be made write nothing and leave the pointer alone

struct RefusedCopyCase {
    const char* name;
    StatePointer which;
    std::vector<uint8_t> list; // placed at `at` and pointed to; empty: the standard list
    int64_t at;
    uint16_t to;
};
void PrintTo(const RefusedCopyCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedCopy : public StateRepointTest, public testing::WithParamInterface<RefusedCopyCase> {};

TEST_P(RefusedCopy, WritesNothing) {
    const RefusedCopyCase& c = GetParam();
    // A case with no bytes keeps the standard list, so there it is the destination that makes the
    // copy impossible.
    if (!c.list.empty()) {
        rom_.PutBytes(c.at, c.list);
        // Just two fields are told apart here: what is not Background is taken as enemy graphics.
        // A case for another pointer with bytes of its own needs its field added.
        const int64_t field =
            c.which == StatePointer::Background ? kSampleRecordBGDataPointer : kSampleRecordEnemyGFXPointer;
        rom_.PutWord(recordPc_ + field, rom_.PcToSnes(c.at).Address());
    }
    Open();
    // The edited pointer value has already changed when the store refuses. The record must not
    // have, or the open state would no longer agree with the file.
    const RoomStateRecord before = open_.Room.StateData;
    const RepointResult result = Store(c.which, c.to);
    EXPECT_EQ(result.Status, RepointStatus::Refused);
    EXPECT_FALSE(result.Message.empty());
    ExpectFileUnchanged();
    EXPECT_EQ(open_.Room.StateData, before);
}

// The first list has the word $0011 after command $0004 and its five bytes, and no length is known
// for it. The second fills its bank to the end at 0x1A8000 without an end mark. In the third, 18
// bytes would go to $FFF0, where the bank has 16 left.
INSTANTIATE_TEST_SUITE_P(
    Lists, RefusedCopy,
    testing::Values(RefusedCopyCase{"BackgroundCommandOfUnknownLength",
                                    StatePointer::Background,
                                    {0x04, 0x00, 1, 2, 3, 4, 5, 0x11, 0x00, 0x00, 0x00},
                                    0x07B400,
                                    kFreeBGAddress},
                    RefusedCopyCase{"GraphicsSetWithoutEnd", StatePointer::EnemyGraphics,
                                    Words({0x1234, 1, 0x5678, 2}), 0x1A7FF8, kFreeGraphicsAddress},
                    RefusedCopyCase{"PastTheEndOfTheBank", StatePointer::Background, {}, 0, 0xFFF0}),
    [](const testing::TestParamInfo<RefusedCopyCase>& info) { return std::string(info.param.name); });

// --- pointers without data of their own

struct PointerOnlyCase {
    const char* name;
    StatePointer which;
    uint16_t to;
    int64_t field;
};
void PrintTo(const PointerOnlyCase& c, std::ostream* os) {
    *os << c.name;
}

class PointerOnlyStore : public StateRepointTest, public testing::WithParamInterface<PointerOnlyCase> {};

TEST_P(PointerOnlyStore, WritesOnlyThePointerWord) {
    const PointerOnlyCase& c = GetParam();
    Open();
    const RepointResult result = Store(c.which, c.to);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    // The count covers list data. The two bytes of the pointer word are written but not counted.
    EXPECT_EQ(result.BytesWritten, 0);
    EXPECT_EQ(WordNow(recordPc_ + c.field), c.to);
    ExpectChangesOnlyIn({{recordPc_ + c.field, recordPc_ + c.field + 2}});
}

// The first three point to code or graphics that the store does not move. The fields are distances
// in the record: setup code at 24, main code at 18 and X-ray graphics at 16.
INSTANTIATE_TEST_SUITE_P(
    Pointers, PointerOnlyStore,
    testing::Values(PointerOnlyCase{"SetupCode", StatePointer::SetupCode, 0x91F0, 24},
                    PointerOnlyCase{"MainCode", StatePointer::MainCode, 0xC8D0, 18},
                    PointerOnlyCase{"XRayGraphics", StatePointer::XRayGraphics, 0x91C6, 16},
                    // A new address below $8000 names no data: nothing is copied there.
                    PointerOnlyCase{"FXToNoAddress", StatePointer::FX, 0x0000, kSampleRecordFXPointer},
                    PointerOnlyCase{"BackgroundToNoAddress", StatePointer::Background, 0x0000,
                                    kSampleRecordBGDataPointer}),
    [](const testing::TestParamInfo<PointerOnlyCase>& info) { return std::string(info.param.name); });

// With an old pointer of $0000 there is no list to copy, which is not an error: the pointer still
// moves. This differs from a list that exists but cannot be measured, where the store refuses.
TEST_F(StateRepointTest, AStateWithoutBackgroundDataGetsOnlyTheNewPointer) {
    rom_.PutWord(recordPc_ + kSampleRecordBGDataPointer, 0x0000);
    Open();
    const RepointResult result = Store(StatePointer::Background, kFreeBGAddress);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    EXPECT_EQ(result.BytesWritten, 0);
    const int64_t field = recordPc_ + kSampleRecordBGDataPointer;
    ExpectChangesOnlyIn({{field, field + 2}});
}

TEST_F(StateRepointTest, AnUnchangedPointerDoesNothingUnlessForced) {
    Open();
    const uint16_t own = open_.Room.StateData.BGDataPointer;
    EXPECT_EQ(Store(StatePointer::Background, own).Status, RepointStatus::Unchanged);
    EXPECT_EQ(Load(StatePointer::PLMSet, open_.Room.StateData.PLMPointer).Status, RepointStatus::Unchanged);
    ExpectFileUnchanged();
    // Forced, the list is copied onto itself: the file keeps its bytes.
    EXPECT_EQ(Store(StatePointer::Background, own, true).Status, RepointStatus::Done);
    ExpectFileUnchanged();
}

// --- level data

// Tiles that compress badly, so the block outgrows its listed space.
void Scramble(LevelData& level) {
    // The fixed seed gives the same tiles on each run. The unsigned product wraps by definition,
    // and the upper 16 bits are taken because the low bits of such a generator repeat after a
    // short cycle.
    uint32_t x = 12345;
    for (LevelTile& tile : level.Layer1) {
        x = x * 1103515245u + 12345u;
        tile.Word = static_cast<uint16_t>(x >> 16);
    }
}

// Reads a block back the way a room needs it. Fitting it to the room's size lets the result be
// compared whole with the open room's level. If decoding fails, the failure is recorded and an
// empty level is used.
LevelData Decompressed(const std::vector<uint8_t>& image, int64_t pc, const RoomHeaderRecord& header) {
    LevelDataDecode decoded = DecodeLevelData(DecompressFileAt(image, pc));
    EXPECT_TRUE(decoded.Data.has_value());
    LevelData level = decoded.Data.value_or(LevelData{});
    FitLevelDataToRoom(level, header);
    return level;
}

// A forced store at the block's own place asks nothing; it is written while it fits the
// listed space, and refused (nothing written) once it would overwrite the next block.
TEST_F(StateRepointTest, ForcedLevelDataStoreAtItsOwnPlaceAsksNothing) {
    Open();
    const int64_t own = SnesLongToPc(open_.Room.StateData.LevelDataPointer, false);
    const int width = open_.Room.RoomHeader.Width;
    // Twelve equal tiles make a real change that still compresses into the space listed for the
    // block, so this first store can go through.
    for (int n = 0; n < 12; ++n)
        open_.Room.Level.Layer1[LevelCellIndex(3 + n, 4, width)] =
            LevelTile::Make(0x0111, false, false, BlockType::Solid);
    const RepointResult result = Store(StatePointer::LevelData, open_.Room.StateData.LevelDataPointer, true);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    EXPECT_EQ(presenter_.Calls, 0);
    // Forcing must not be done by leaving this flag set, or later saves would skip their space
    // check too.
    EXPECT_FALSE(saveState_.SkipSpaceCheck);
    EXPECT_EQ(result.Destination, own);
    EXPECT_EQ(Decompressed(ImageNow(), own, open_.Room.RoomHeader), open_.Room.Level);
    ExpectChangesOnlyIn({{own, own + result.BytesWritten}});

    // The first store has changed the file, so the sample image no longer serves as the baseline;
    // the refused store is compared with this copy.
    const std::vector<uint8_t> before = ImageNow();
    Scramble(open_.Room.Level);
    const RepointResult refused = Store(StatePointer::LevelData, open_.Room.StateData.LevelDataPointer, true);
    EXPECT_EQ(refused.Status, RepointStatus::Refused);
    EXPECT_NE(refused.Message.find("overwrite the next block"), std::string::npos) << refused.Message;
    EXPECT_EQ(presenter_.Calls, 0);
    EXPECT_FALSE(saveState_.SkipSpaceCheck);
    EXPECT_EQ(ImageNow(), before);
}

TEST_F(StateRepointTest, LevelDataStoredAtANewPointerIsNotPaddedOverWhatLiesThere) {
    // Bytes of something else at the new place, longer than the block.
    rom_.PutBytes(kFreeLevelPc + 1, std::vector<uint8_t>(4000, 0x00));
    Open();
    const int64_t own = SnesLongToPc(open_.Room.StateData.LevelDataPointer, false);
    const RepointResult result = Store(StatePointer::LevelData, kFreeLevelPointer);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    EXPECT_EQ(presenter_.Calls, 0);
    EXPECT_EQ(Decompressed(ImageNow(), kFreeLevelPc, open_.Room.RoomHeader), open_.Room.Level);
    // Two places may change: the new block and the three bytes of the long pointer at the start of
    // the record.
    ExpectChangesOnlyIn({{kFreeLevelPc, kFreeLevelPc + result.BytesWritten}, {recordPc_, recordPc_ + 3}});
    // The byte right after the block is still the $00 put there before. This shows that the block
    // was not padded, and it holds as long as the block is shorter than the 4000 bytes of filler.
    EXPECT_EQ(BytesNow(kFreeLevelPc + result.BytesWritten, 1)[0], 0x00);
    EXPECT_EQ(open_.Room.StateData.LevelDataPointer, kFreeLevelPointer);
    // The long pointer is stored low byte first with the bank last: $DB:8000 becomes 00 80 DB.
    EXPECT_EQ(BytesNow(recordPc_, 3), (std::vector<uint8_t>{0x00, 0x80, 0xDB}));
    EXPECT_EQ(BytesNow(own, 64), rom_.Bytes(own, 64));
}

TEST_F(StateRepointTest, LevelDataThatWasNeverReadIsNotStored) {
    Open();
    // Set by hand to the state of a room whose block could not be read. The arrays then do not
    // hold the room's real level, and storing them would put wrong data behind the pointer.
    open_.LevelDataSaveBlocked = true;
    open_.LevelDataProblem = "corrupt";
    const RepointResult result = Store(StatePointer::LevelData, kFreeLevelPointer);
    EXPECT_EQ(result.Status, RepointStatus::Refused);
    ExpectFileUnchanged();
}

// --- reloading level data

TEST_F(StateRepointTest, ReloadTakesTheBlockAtTheNewPointerAsOneUndoStep) {
    Open();
    const LocatedState event = Locate(rom_, kRoom3x2Event);
    const LevelData before = open_.Room.Level;
    const RepointResult result = Load(StatePointer::LevelData, event.StateData.LevelDataPointer);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    EXPECT_TRUE(result.RedrawRoom);
    // The block of this state has a second layer. The 1x1 room's block in the next test has none
    // and sets the flag.
    EXPECT_FALSE(result.NoLayer2);
    EXPECT_EQ(open_.Room.Level, SampleLevel(3, 2, true));
    EXPECT_TRUE(open_.UndoMenu.UndoEnabled);
    ExpectFileUnchanged(); // the record is the caller's to write
    // One undo has to bring back tiles and BTS together. If the reload had been recorded in
    // pieces, a single call would leave one of the two arrays, or a part of it, at the new values.
    ASSERT_TRUE(UndoRedoTiles(open_.TileUndo, open_.Room.Level, open_.UndoMenu, false));
    EXPECT_EQ(open_.Room.Level.Layer1, before.Layer1);
    EXPECT_EQ(open_.Room.Level.BTS, before.BTS);
}

TEST_F(StateRepointTest, ReloadOfASmallerBlockFillsTheRestOfTheRoomWithNewCells) {
    Open();
    const LocatedState small = Locate(rom_, StateChoice{kSampleRoom1x1Pc, "", 1});
    const RepointResult result = Load(StatePointer::LevelData, small.StateData.LevelDataPointer);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    EXPECT_TRUE(result.NoLayer2);
    const LevelData& level = open_.Room.Level;
    // The room keeps its own size of 3 * 2 = 6 screens whatever the block holds.
    ASSERT_EQ(level.Layer1.size(), 6u * kTilesPerScreen);
    const LevelData oneScreen = SampleLevel(1, 1, false);
    // Cells are matched by their index in the array, not by their place in the room: one screen of
    // cells fills the first kTilesPerScreen entries, and new cells follow from there.
    EXPECT_TRUE(std::equal(oneScreen.Layer1.begin(), oneScreen.Layer1.end(), level.Layer1.begin()));
    for (size_t i = kTilesPerScreen; i < level.Layer1.size(); ++i) {
        ASSERT_EQ(level.Layer1[i], kNewLevelTile) << i;
        ASSERT_EQ(level.BTS[i], 0) << i;
    }
}

TEST_F(StateRepointTest, AFailedReloadKeepsTheArraysAndPushesNoUndoStep) {
    Open();
    const LevelData before = open_.Room.Level;
    const UndoMenuState menu = open_.UndoMenu;
    // The menu state alone could stay the same although a step was pushed, so the newest entry of
    // the undo buffer is compared as well.
    const int32_t newest = open_.TileUndo.TileUndoNewest;
    const RepointResult result = Load(StatePointer::LevelData, rom_.PcToSnes(kCodecEndOnlyPc).value);
    EXPECT_EQ(result.Status, RepointStatus::Refused);
    EXPECT_NE(result.Message.find(HexPad(kCodecEndOnlyPc, 6)), std::string::npos) << result.Message;
    EXPECT_EQ(open_.Room.Level, before);
    EXPECT_EQ(open_.UndoMenu, menu);
    EXPECT_EQ(open_.TileUndo.TileUndoNewest, newest);
    // The arrays still hold the level that was open before, so a failed reload gives no reason to
    // stop it from being saved.
    EXPECT_FALSE(open_.LevelDataSaveBlocked);
}

// --- scrolls

TEST_F(StateRepointTest, ScrollValuesAreWrittenAtTheNewPointer) {
    Open();
    ASSERT_EQ(Store(StatePointer::Scrolls, kFreeScrollAddress).Status, RepointStatus::Done);
    open_.Scrolls.ScrollValues = {1, 2, 0, 1, 2, 0};
    // The pointer was already moved by the store above, so without force this call would return
    // Unchanged and the new values would stay in memory.
    const RepointResult result = Store(StatePointer::Scrolls, kFreeScrollAddress, true);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    const int64_t at = SnesToPc(kFreeScrollAddress, profile_.ScrollBank, false);
    // One byte per screen, six for this 3x2 room.
    EXPECT_EQ(BytesNow(at, 6), open_.Scrolls.ScrollValues);
    EXPECT_FALSE(open_.Scrolls.NoScrollData);
    EXPECT_EQ(open_.Scrolls.ScrollDataOffset, at);
    ExpectChangesOnlyIn({{at, at + 6}, {recordPc_ + 14, recordPc_ + 16}});

    // Read back from there after the values changed in memory.
    open_.Scrolls.ScrollValues.assign(6, 0);
    // Forced again, because the pointer equals the one in the record. The zeros set just before
    // prove that the values really come from the file.
    ASSERT_EQ(Load(StatePointer::Scrolls, kFreeScrollAddress, true).Status, RepointStatus::Done);
    EXPECT_EQ(open_.Scrolls.ScrollValues, (std::vector<uint8_t>{1, 2, 0, 1, 2, 0}));
}

// Scrolls without bytes of their own, moved to a place of their own, take there what their old
// pointer stood for: $0000 every screen blue (1), $0001 every screen green (2).
class MovedScrollsTest : public StateRepointTest,
                         public testing::WithParamInterface<std::pair<uint16_t, uint8_t>> {};

TEST_P(MovedScrollsTest, TakeWhatTheirOldPointerStoodFor) {
    const auto [pointer, value] = GetParam();
    // Changed before Open, so the room is loaded with a pointer that has no scroll bytes behind
    // it, which the next check on NoScrollData confirms.
    rom_.PutWord(recordPc_ + kScrollPointerInRecord, pointer);
    Open();
    ASSERT_TRUE(open_.Scrolls.NoScrollData);
    ASSERT_EQ(Store(StatePointer::Scrolls, kFreeScrollAddress).Status, RepointStatus::Done);
    const int64_t at = SnesToPc(kFreeScrollAddress, profile_.ScrollBank, false);
    EXPECT_EQ(BytesNow(at, 6), std::vector<uint8_t>(6, value));
    EXPECT_EQ(open_.Scrolls.ScrollValues, std::vector<uint8_t>(6, value));
    ExpectChangesOnlyIn(
        {{at, at + 6}, {recordPc_ + kScrollPointerInRecord, recordPc_ + kScrollPointerInRecord + 2}});
}

INSTANTIATE_TEST_SUITE_P(OldPointers, MovedScrollsTest,
                         testing::Values(std::pair<uint16_t, uint8_t>{0x0000, 1},
                                         std::pair<uint16_t, uint8_t>{0x0001, 2}));

TEST_F(StateRepointTest, AScrollPointerBelow8000WritesNoScrollBytes) {
    Open();
    // Gives the scrolls bytes of their own first, so the test can show that the later move to
    // $0001 leaves those bytes in place.
    ASSERT_EQ(Store(StatePointer::Scrolls, kFreeScrollAddress).Status, RepointStatus::Done);
    const std::vector<uint8_t> values = open_.Scrolls.ScrollValues;
    const std::vector<uint8_t> before = ImageNow();
    const RepointResult result = Store(StatePointer::Scrolls, 0x0001);
    ASSERT_EQ(result.Status, RepointStatus::Done);
    EXPECT_TRUE(open_.Scrolls.NoScrollData);
    EXPECT_EQ(open_.Scrolls.ScrollValues, values);
    EXPECT_EQ(WordNow(recordPc_ + 14), 0x0001);
    std::vector<uint8_t> now = ImageNow();
    // The pointer word is the one permitted change. Setting its two bytes back lets the rest be
    // compared in one go, scroll bytes at the former address included.
    now[recordPc_ + 14] = before[recordPc_ + 14];
    now[recordPc_ + 15] = before[recordPc_ + 15];
    EXPECT_TRUE(now == before);
}

// --- PLM and enemy sets

TEST_F(StateRepointTest, ThePLMListIsWrittenAtTheNewPointer) {
    Open();
    const std::vector<PLMEntry> entries = open_.PLMs.Entries;
    const int64_t oldList = open_.PLMs.ListOffset;
    const RepointResult result = Store(StatePointer::PLMSet, kFreePLMAddress);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    const int64_t at = SnesToPc(kFreePLMAddress, 0x8F, false);
    EXPECT_EQ(result.PLMLabel, HexPad(at, 6));
    // The offset is kept both in the open room and in its PLM data, and the two must agree for the
    // next save to go to the new list.
    EXPECT_EQ(open_.PLMListOffset, at);
    EXPECT_EQ(open_.PLMs.ListOffset, at);
    // A new reader is needed, since reader_ was made from the bytes that the file had when the
    // room was opened.
    const RomReader now = RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase);
    EXPECT_EQ(LoadRoomPLMs(now, profile_, at).List.Entries, entries);
    // Six bytes per PLM and a two-byte end word, so three entries would take 20 bytes.
    const int64_t length = 6 * static_cast<int64_t>(entries.size()) + 2;
    ExpectChangesOnlyIn({{at, at + length}, {recordPc_ + 20, recordPc_ + 22}});
    EXPECT_EQ(BytesNow(oldList, length), rom_.Bytes(oldList, length));
}

// $0000 means no list: the pointer is written, no list bytes are, and both label and offset become
// zero.
TEST_F(StateRepointTest, APLMPointerOfZeroLabelsTheListAsNone) {
    Open();
    const RepointResult result = Store(StatePointer::PLMSet, 0x0000);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    EXPECT_EQ(result.PLMLabel, "000000");
    EXPECT_EQ(open_.PLMListOffset, 0);
    ExpectChangesOnlyIn({{recordPc_ + 20, recordPc_ + 22}});
}

TEST_F(StateRepointTest, TheEnemyListIsWrittenAtTheNewPointer) {
    Open();
    const EnemyPopulation population = open_.Enemies;
    // The state record holds the 16-bit address of the enemy list; the bank comes from the open
    // room and is needed to find the offset.
    const uint8_t bank = open_.Room.EnemyPopulationBank;
    const RepointResult result = Store(StatePointer::EnemySet, kFreeEnemyAddress);
    ASSERT_EQ(result.Status, RepointStatus::Done) << result.Message;
    const int64_t at = SnesToPc(kFreeEnemyAddress, bank, false);
    EXPECT_EQ(result.EnemyLabel, HexPad(at, 6));
    EXPECT_EQ(open_.EnemyListOffset, at);
    const RomReader now = RomReader::FromFileBytes(ReadFile(path_), profile_.RomBase);
    const EnemyLoadResult reread = LoadRoomEnemies(now, profile_, at);
    EXPECT_EQ(reread.Population.Entries, population.Entries);
    EXPECT_EQ(reread.Population.ClearRoomCount, population.ClearRoomCount);
    // Sixteen bytes per enemy and three closing bytes: two enemies would take 35.
    const int64_t length = 16 * static_cast<int64_t>(population.Entries.size()) + 3;
    // Storing enemies may also touch three places of three bytes each, away from the list and the
    // record. The spans permit these changes but do not require them.
    ExpectChangesOnlyIn({{at, at + length},
                         {recordPc_ + 8, recordPc_ + 10},
                         {kSpeciesScaledComparePc, kSpeciesScaledComparePc + 3},
                         {kSpeciesComparePc, kSpeciesComparePc + 3},
                         {kSpeciesLoadPc, kSpeciesLoadPc + 3}});
}

TEST_F(StateRepointTest, ReadingListsTakesWhatTheNewPointerHolds) {
    Open();
    const LocatedState event = Locate(rom_, kRoom3x2Event);
    // The expected lists are read from the sample image in memory, apart from the open room and
    // its file.
    const RomReader rom = RomReader::FromFileBytes(rom_.FileBytes(), rom_.RomBase());
    const int64_t plmPc = rom.SnesToPc(event.StateData.PLMPointer, profile_.PlmBank);
    // The two kinds of list take their banks from different places: PLMs from the ROM profile,
    // enemies from the located state.
    const int64_t enemyPc = rom.SnesToPc(event.StateData.EnemyPopulationPointer, event.EnemyPopulationBank);

    const RepointResult plms = Load(StatePointer::PLMSet, event.StateData.PLMPointer);
    ASSERT_EQ(plms.Status, RepointStatus::Done) << plms.Message;
    EXPECT_EQ(plms.PLMLabel, HexPad(plmPc, 6));
    EXPECT_EQ(open_.PLMs.Entries, LoadRoomPLMs(rom, profile_, plmPc).List.Entries);

    const RepointResult enemies = Load(StatePointer::EnemySet, event.StateData.EnemyPopulationPointer);
    ASSERT_EQ(enemies.Status, RepointStatus::Done) << enemies.Message;
    EXPECT_EQ(enemies.EnemyLabel, HexPad(enemyPc, 6));
    EXPECT_EQ(open_.Enemies.Entries, LoadRoomEnemies(rom, profile_, enemyPc).Population.Entries);
    ExpectFileUnchanged();
}

TEST_F(StateRepointTest, ReadingAnFXPointerAsksTheFXEditorToReload) {
    Open();
    const uint16_t own = open_.Room.StateData.FX1Pointer;
    // Loading FX reads no list here but raises a flag for the caller. It stays off while the
    // pointer is unchanged and is raised by force or by a new address.
    EXPECT_FALSE(Load(StatePointer::FX, own).ReloadFX);
    EXPECT_TRUE(Load(StatePointer::FX, own, true).ReloadFX);
    EXPECT_TRUE(Load(StatePointer::FX, kFreeFXAddress).ReloadFX);
    // Pointers without data of their own read nothing.
    EXPECT_EQ(Load(StatePointer::Background, kFreeBGAddress).Status, RepointStatus::Unchanged);
    ExpectFileUnchanged();
}

} // namespace
