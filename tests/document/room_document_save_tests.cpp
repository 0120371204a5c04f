// A room loaded into the document, edited through it (cells, each list, header and state values)
// and saved through it writes the file that the same edits write when made on the open room and
// the panel texts, as the main window makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include <QSignalSpy>

#include "../room/room_save_support.h"
#include "core/hex_address.h"
#include "document/room_document.h"
#include "platform/fault_injection.h"
#include "room/room_header_save.h"
#include "room/save_room.h"
#include "room_document_fixture.h"
#include "support/outside_writer.h"
#include "support/same_bytes.h"

namespace {

// $DF:9000, free in the sample image, takes the state's scroll bytes.
constexpr uint8_t kScrollBank = 0xDF;
constexpr uint16_t kScrollPointer = 0x9000;
constexpr int64_t kScrollPc = 0x2F9000;

const LevelTile kSolidTile = LevelTile::Make(0x123, true, false, BlockType::Solid);
const EnemyPopulationEntry kNewEnemy{.Species = 0xCEBF, .X = 0x50, .Y = 0x70, .Special = kNewEnemySpecial};
const PLMEntry kNewPLM{.Id = 0xC83E, .X = 6, .Y = 7, .Parameter = 0x8001, .RomId = std::nullopt};

// What one save works with, on one file.
struct Saving {
    explicit Saving(SampleRoomFile& file) : File(file) { File.Profile.ScrollBank = kScrollBank; }

    SaveRoomContext RoomContext() {
        return SaveRoomContext{
            .Profile = File.Profile,
            .StateCodes = File.StateCodes,
            .Alerts = Alerts,
            .Windows = Windows,
            .Cells = Cells,
            .SaveGraceTicks = Grace,
            .LevelEntriesPath = File.App.FilePath(kLevelEntriesTable),
            .TilesetEntriesPath = File.App.FilePath(kTilesetEntriesTable),
            .Mode7 = {},
            .RoomKeyText = HexPad(kDocumentRoomPc, 5),
            .ConfirmLongList = {},
            .AskScrollListOverrun = {},
        };
    }
    RoomHeaderSaveContext HeaderContext(const RoomHeaderRecord& header) {
        return RoomHeaderSaveContext{
            .Profile = File.Profile,
            .RoomPc = kDocumentRoomPc,
            .DoorListPointer = header.DoorListPointer,
            .OldSize = {header.Width, header.Height},
            .LevelEntriesPath = entriesPath_,
            .LevelSave = Cells.LevelSave,
            .ConfirmGrowth = [](const std::string&) { return false; },
        };
    }

    SampleRoomFile& File;
    AlertSettings Settings;
    ScriptedPresenter Presenter;
    AlertService Alerts{Settings, Presenter};
    WindowServicesState Windows;
    RoomSaveCells Cells;
    int16_t Grace = 0;

  private:
    std::filesystem::path entriesPath_ = File.App.FilePath(kLevelEntriesTable);
};

class RoomDocumentSave : public RoomDocumentTest {
  protected:
    // The same edits on the open room as the windows make them today, and the panels' texts as
    // the main window shows them; saved by Save Room, then Save Room Header.
    std::vector<uint8_t> SavedByTheWindowPath() {
        Saving saving(window_);
        OpenRoom open;
        RoomLoadObserver observer;
        RoomLoadContext load{window_.Profile, window_.StateCodes, observer};
        EXPECT_EQ(LoadRoom(open, StateChoice{kDocumentRoomPc, "", 1}, load).Status, RoomLoadStatus::Loaded);

        const size_t cell = LevelCellIndex(4, 5, 1);
        open.Room.Level.Layer1[cell] = kSolidTile;
        open.Room.Level.BTS[cell] = 0x42;
        std::vector<EnemyPopulationEntry>& enemies = open.Enemies.Entries;
        enemies[1].X = 0x77;
        enemies[1].Y = 0x88;
        enemies[2].Speed = 0x33;
        enemies.erase(enemies.begin());
        enemies.push_back(kNewEnemy);
        open.Enemies.ClearRoomCount = 3;
        std::vector<PLMEntry>& plms = open.PLMs.Entries;
        plms[0].X = 9;
        plms[0].Y = 10;
        plms[1].Parameter = 0x4444;
        plms.erase(plms.begin() + 4);
        plms.push_back(kNewPLM);
        open.Room.StatePointerValues.ScrollPointer = kScrollPointer;
        open.Scrolls.ScrollValues[0] = 2;

        SaveRoomRequest request;
        request.Panel = PanelOf(open, " = Song", " = Play");
        request.Panel.MusicTrackText = "09 = Song";
        request.Panel.MusicControlText = "05 = Play";
        request.Panel.Layer2XRate = 3;
        request.Panel.Layer2YRate = 16;
        request.Panel.BgData = true;
        request.EnemyCount = static_cast<int>(enemies.size());
        request.PLMCount = static_cast<int>(plms.size());
        SaveRoomContext context = saving.RoomContext();
        bool resizePending = false;
        EXPECT_EQ(SaveRoom(kDocumentRoomPc, request, open, context, resizePending).Status,
                  SaveStatus::Written);

        const RoomHeaderRecord& h = open.Room.RoomHeader;
        const RoomHeaderPanelValues boxes{.Index = HexPad(h.Index, 2),
                                          .AreaIndex = std::nullopt,
                                          .MapX = "0A",
                                          .MapY = HexPad(h.MapY, 2),
                                          .Width = std::nullopt,
                                          .Height = std::nullopt,
                                          .UpScroller = "55",
                                          .DownScroller = HexPad(h.DownScroller, 2),
                                          .SpecialGfx = HexPad(h.SpecialGfx, 2)};
        RoomHeaderSaveContext headerContext = saving.HeaderContext(h);
        EXPECT_EQ(SaveRoomHeader(open, boxes, headerContext).Outcome, RoomHeaderSaveOutcome::Saved);
        EXPECT_TRUE(saving.Presenter.Shown.empty());
        return ReadFile(window_.Path);
    }

    void EditTheDocument() {
        RoomDocument& d = document_;
        WriteCell(d, 4, 5, {.Layer1 = kSolidTile, .Bts = 0x42});
        d.MoveEnemy(1, 0x77, 0x88);
        SetEnemyField(d, 2, &EnemyPopulationEntry::Speed, 0x33);
        d.RemoveEnemy(0);
        d.AddEnemy(kNewEnemy);
        d.SetClearRoomCount(3);
        d.MovePLM(0, 9, 10);
        SetPLMField(d, 1, &PLMEntry::Parameter, 0x4444);
        d.RemovePLM(4);
        d.AddPLM(kNewPLM);
        d.Apply(RoomChange{.Part = RoomPart::StateValues},
                [](OpenRoom& open) { open.Room.StatePointerValues.ScrollPointer = kScrollPointer; });
        SetScrollValue(d, 0, 2);
        d.SetMusicTrack(0x09);
        d.SetMusicControl(0x05);
        d.SetLayer2(3, 16, true);
        d.SetHeaderValue(&RoomHeaderRecord::MapX, 0x0A);
        d.SetHeaderValue(&RoomHeaderRecord::UpScroller, 0x55);
    }

    SampleRoomFile window_; // a second copy of the image, for the window path
};

} // namespace

TEST_F(RoomDocumentSave, EditsSavedThroughTheDocumentWriteWhatTheWindowPathWrites) {
    const std::vector<uint8_t> expected = SavedByTheWindowPath();

    Saving saving(file_);
    LoadInto(document_); // with the scroll bank the file's profile now has
    EditTheDocument();
    ASSERT_TRUE(document_.Modified());
    ASSERT_TRUE(document_.SetLoadedKey("79c00")); // as the room list has it
    QSignalSpy turns(&document_, &RoomDocument::ModifiedChanged);
    SaveRoomContext context = saving.RoomContext();
    context.RoomKeyText.clear(); // the document names the room it loaded
    const SaveRoomResult saved = document_.Save(document_.SaveRequest({}), context);
    ASSERT_EQ(saved.Status, SaveStatus::Written) << saved.State.Message;
    EXPECT_FALSE(document_.Modified());
    EXPECT_EQ(turns.count(), 1);
    ASSERT_EQ(saved.Report.TaskLogLines.size(), 1u);
    EXPECT_TRUE(saved.Report.TaskLogLines[0].starts_with("Saved Room $79c00  State $E5E6  1: "))
        << saved.Report.TaskLogLines[0];
    RoomHeaderSaveContext headerContext = saving.HeaderContext(document_.Room().Room.RoomHeader);
    headerContext.RoomPc = 0; // the document's own room
    ASSERT_EQ(document_.SaveHeader(headerContext).Outcome, RoomHeaderSaveOutcome::Saved);
    EXPECT_TRUE(saving.Presenter.Shown.empty());

    const std::vector<uint8_t> written = ReadFile(file_.Path);
    ASSERT_EQ(written.size(), expected.size());
    EXPECT_EQ(ChangedOffsets(expected, written), std::vector<int64_t>{})
        << "the whole file as the window path";

    // The edits are in the file: a load reads them back.
    OpenRoom reread;
    RoomLoadObserver observer;
    RoomLoadContext load{file_.Profile, file_.StateCodes, observer};
    ASSERT_EQ(LoadRoom(reread, StateChoice{kDocumentRoomPc, "", 1}, load).Status, RoomLoadStatus::Loaded);
    const OpenRoom& edited = document_.Room();
    EXPECT_EQ(reread.Room.Level, edited.Room.Level);
    EXPECT_EQ(reread.Room.Level.Layer1[LevelCellIndex(4, 5, 1)], kSolidTile);
    EXPECT_EQ(reread.Enemies.Entries, edited.Enemies.Entries);
    EXPECT_EQ(reread.Enemies.Entries.back(), kNewEnemy);
    EXPECT_EQ(reread.Enemies.ClearRoomCount, 3);
    ASSERT_EQ(reread.PLMs.Entries.size(), edited.PLMs.Entries.size());
    for (size_t i = 0; i < reread.PLMs.Entries.size(); ++i) {
        EXPECT_EQ(reread.PLMs.Entries[i].Id, edited.PLMs.Entries[i].Id) << i;
        EXPECT_EQ(reread.PLMs.Entries[i].X, edited.PLMs.Entries[i].X) << i;
        EXPECT_EQ(reread.PLMs.Entries[i].Y, edited.PLMs.Entries[i].Y) << i;
        EXPECT_EQ(reread.PLMs.Entries[i].Parameter, edited.PLMs.Entries[i].Parameter) << i;
    }
    EXPECT_EQ(reread.Room.StateData.MusicTrack, 0x09);
    EXPECT_EQ(reread.Room.StateData.MusicControl, 0x05);
    EXPECT_EQ(reread.Room.StateData.Layer2Scroll & 0x00F1, 0x0031);
    EXPECT_EQ(reread.Room.StateData.ScrollPointer, kScrollPointer);
    EXPECT_EQ(reread.Scrolls.ScrollValues.at(0), 2);
    EXPECT_EQ(written.at(static_cast<size_t>(file_.Profile.FileOffset(kScrollPc))), 2);
    EXPECT_EQ(reread.Room.RoomHeader.MapX, 0x0A);
    EXPECT_EQ(reread.Room.RoomHeader.UpScroller, 0x55);
    EXPECT_EQ(document_.HeaderValues(), reread.Room.RoomHeader);
}

// A width set through the document counts as typed: it is checked, the arrays take the new size,
// and the resized level data waits for Save Room.
TEST_F(RoomDocumentSave, AWiderRoomIsCheckedResizedAndLeftToSaveRoom) {
    Saving saving(file_);
    ASSERT_TRUE(document_.SetHeaderValue(&RoomHeaderRecord::Width, 2));
    QSignalSpy changes(&document_, &RoomDocument::Changed);
    RoomHeaderSaveContext context = saving.HeaderContext(document_.Room().Room.RoomHeader);
    context.ConfirmGrowth = [](const std::string&) { return true; };
    const RoomHeaderSaveResult saved = document_.SaveHeader(context);
    ASSERT_EQ(saved.Outcome, RoomHeaderSaveOutcome::Saved) << saved.Message;
    EXPECT_TRUE(saved.Resized);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<RoomChange>().Part, RoomPart::Whole);
    EXPECT_EQ(document_.Room().Room.Level.TileCount(), 2u * kTilesPerScreen);
    EXPECT_EQ(document_.RoomWidthTiles(), 2 * kScreenTiles);
    EXPECT_TRUE(document_.LevelDataResizePending());
    EXPECT_EQ(document_.HeaderValues(), document_.Room().Room.RoomHeader);

    // Too many screens: refused before anything is written, and nothing is announced.
    changes.clear();
    const std::vector<uint8_t> before = ReadFile(file_.Path);
    ASSERT_TRUE(document_.SetHeaderValue(&RoomHeaderRecord::Height, 0x40));
    changes.clear();
    EXPECT_EQ(document_.SaveHeader(context).Outcome, RoomHeaderSaveOutcome::TooManyScreens);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(ReadFile(file_.Path), before);
    EXPECT_EQ(document_.HeaderValues().Height, 0x40) << "the typed value stays for the user to mend";
}

// Pointers typed into the boxes are Save Room Pointers' alone: Save Room writes the pointers the
// room holds, so the file is the one the same edit writes with nothing typed, and the texts stay.
TEST_F(RoomDocumentSave, SaveRoomWritesTheRoomsPointersNotTheTypedTexts) {
    const auto saveCellEdit = [](RoomDocument& document, SampleRoomFile& file,
                                 const StatePointerTexts* typed) {
        Saving saving(file);
        RoomLoadObserver observer;
        RoomLoadContext load{file.Profile, file.StateCodes, observer};
        ASSERT_EQ(document.Load(StateChoice{kDocumentRoomPc, "", 1}, load).Status, RoomLoadStatus::Loaded);
        for (size_t i = 0; typed && i < typed->size(); ++i)
            document.SetPointerText(static_cast<StatePointer>(i), (*typed)[i]);
        WriteCell(document, 4, 5, {.Layer1 = kSolidTile, .Bts = 0x42});
        SaveRoomContext context = saving.RoomContext();
        EXPECT_EQ(document.Save(document.SaveRequest({}), context).Status, SaveStatus::Written);
    };
    std::vector<uint8_t> otherMode7(kMode7MapBytes, 0);
    RoomDocument untyped;
    untyped.ReadMode7Map(otherMode7);
    saveCellEdit(untyped, window_, nullptr);
    const std::vector<uint8_t> expected = ReadFile(window_.Path);

    const StatePointerTexts typed = {"C38000", "9000", "9100", "9200", "9300", "9400",
                                     "9500",   "9600", "9700", "9800", "9900"};
    saveCellEdit(document_, file_, &typed);
    EXPECT_EQ(ChangedOffsets(expected, ReadFile(file_.Path)), std::vector<int64_t>{})
        << "the whole file as with nothing typed";
    EXPECT_NE(ChangedOffsets(file_.Built, ReadFile(file_.Path)), std::vector<int64_t>{})
        << "the edit was saved";
    EXPECT_EQ(document_.PointerTexts(), typed);
    EXPECT_NE(PointerTextsOf(document_.Room().Room.StatePointerValues), typed);
}

// A pointer save that ends without writing the record (the write failed, or the user left the
// record as another program changed it) read the lists at the typed pointers: the room keeps the
// lists it held, so that the next Save Room writes them where the record points, and the file is
// the one the same cell edit writes when nothing was typed.
TEST_F(RoomDocumentSave, APointerSaveThatLeavesTheRecordKeepsTheListsTheRoomHeld) {
    constexpr int64_t kPLMPointerHighByte = 21; // of the state record
    constexpr uint16_t kPastTheList = 0x40;     // into the zeros after each of the room's lists
    enum class Left { WriteFailed, NotWritten };
    const auto saveCellEdit = [](RoomDocument& document, SampleRoomFile& file) {
        Saving saving(file);
        WriteCell(document, 4, 5, {.Layer1 = kSolidTile, .Bts = 0x42});
        SaveRoomContext context = saving.RoomContext();
        EXPECT_EQ(document.Save(document.SaveRequest({}), context).Status, SaveStatus::Written);
    };
    for (const Left left : {Left::WriteFailed, Left::NotWritten}) {
        SCOPED_TRACE(left == Left::WriteFailed ? "WriteFailed" : "NotWritten");
        SampleRoomFile file;
        SampleRoomFile other; // the same cell edit with nothing typed
        std::vector<uint8_t> mode7(kMode7MapBytes, 0);
        std::vector<uint8_t> otherMode7(kMode7MapBytes, 0);
        RoomDocument document;
        RoomDocument untyped;
        document.ReadMode7Map(mode7);
        untyped.ReadMode7Map(otherMode7);
        for (auto [d, f] : {std::pair{&document, &file}, std::pair{&untyped, &other}}) {
            RoomLoadObserver observer;
            RoomLoadContext load{f->Profile, f->StateCodes, observer};
            ASSERT_EQ(d->Load(StateChoice{kDocumentRoomPc, "", 1}, load).Status, RoomLoadStatus::Loaded);
        }
        const OpenRoom held = document.Room();
        const int64_t record = held.Room.StateDataOffset;
        const StatePointerSet& pointers = held.Room.StatePointerValues;
        document.SetPointerText(StatePointer::PLMSet, HexPad(pointers.PLMPointer + kPastTheList, 4));
        document.SetPointerText(StatePointer::EnemySet,
                                HexPad(pointers.EnemyPopulationPointer + kPastTheList, 4));
        document.SetPointerText(StatePointer::SetupCode, "9"); // too short: asked about

        std::optional<RomReader> rom = RomReader::Open(file.Profile);
        ASSERT_TRUE(rom);
        // The header and record as the room read them, the map place as the file holds it.
        RomBytesAsRead asRead = HeaderAndRecordParts(ReadOpenRoomBytes(*rom, file.Profile, held));
        asRead.Add(*rom, "map place", kDocumentRoomPc + kHeaderMapPlaceByte,
                   kDocumentRoomPc + kHeaderMapPlaceByte + 2);
        FaultInjection faults;
        if (left == Left::WriteFailed) faults.failRomWritesAfter = 0;
        FaultInjection* const before = InstallFaultInjection(&faults);
        StateRepointContext repoint{file.Profile};
        // Another program changes the record while the question is open.
        RoomPointersContext context =
            file.PointersContext(repoint, [&](const std::bitset<kStatePointerCount>&) {
                if (left == Left::NotWritten) {
                    EXPECT_TRUE(
                        WriteByteInPlace(file.Path, static_cast<size_t>(record + kPLMPointerHighByte), 0x7E));
                }
                return true;
            });
        context.AsRead = &asRead;
        context.Ask = [](const RomChangedSinceRead&) { return AsReadAnswer::WriteNothing; };
        const RoomPointersResult result = document.SavePointers(document.PointersRequest({}), context);
        InstallFaultInjection(before);
        ASSERT_EQ(result.Outcome, left == Left::WriteFailed ? RoomPointersOutcome::RecordWriteFailed
                                                            : RoomPointersOutcome::RecordNotWritten)
            << result.Message;
        ASSERT_TRUE(result.Read[static_cast<size_t>(StatePointer::PLMSet)]);
        ASSERT_TRUE(result.Read[static_cast<size_t>(StatePointer::EnemySet)]);
        EXPECT_EQ(document.Room().PLMs.Entries, held.PLMs.Entries);
        EXPECT_EQ(document.Room().PLMListOffset, held.PLMListOffset);
        EXPECT_EQ(document.Room().Enemies.Entries, held.Enemies.Entries);
        EXPECT_EQ(document.Room().EnemyListOffset, held.EnemyListOffset);
        EXPECT_TRUE(result.PLMLabel.empty());
        EXPECT_TRUE(result.EnemyLabel.empty());

        // The other program's byte is the untyped file's too: then the two saves match whole.
        if (left == Left::NotWritten) {
            ASSERT_TRUE(
                WriteByteInPlace(other.Path, static_cast<size_t>(record + kPLMPointerHighByte), 0x7E));
        }
        saveCellEdit(untyped, other);
        saveCellEdit(document, file);
        EXPECT_EQ(ChangedOffsets(ReadFile(other.Path), ReadFile(file.Path)), std::vector<int64_t>{});
    }
}

// The lists' wanted lengths are the document's: set (as the count bars set them), announced as the
// list's with no entries, taken by Save Room's request, and forgotten once a save brought the list
// to them or a load read the room again; a length outside the bar's range is held at its end.
TEST_F(RoomDocumentSave, TheWantedListLengthsAreTheDocumentsAndSaveRoomBringsTheListsToThem) {
    Saving saving(file_);
    struct Case {
        RoomPart List;
        int Wanted;
        int Held; // what the document holds after the set
    };
    const Case cases[] = {{RoomPart::Enemies, 2, 2},
                          {RoomPart::PLMs, 7, 7},
                          {RoomPart::Enemies, 99, kMaxEnemies},
                          {RoomPart::PLMs, -3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Wanted));
        LoadInto(document_);
        const auto length = [&] {
            return static_cast<int>(c.List == RoomPart::PLMs ? document_.Room().PLMs.Entries.size()
                                                             : document_.Room().Enemies.Entries.size());
        };
        const int loaded = length();
        EXPECT_EQ(document_.WantedLength(c.List), loaded);
        QSignalSpy changes(&document_, &RoomDocument::Changed);
        EXPECT_TRUE(document_.SetWantedLength(c.List, c.Wanted));
        ASSERT_EQ(changes.count(), 1);
        EXPECT_EQ(changes.at(0).at(0).value<RoomChange>(),
                  (RoomChange{.Part = c.List, .FirstEntry = 0, .EndEntry = 0}));
        EXPECT_FALSE(document_.SetWantedLength(c.List, c.Held)) << "the same length again";
        EXPECT_EQ(document_.WantedLength(c.List), c.Held);
        EXPECT_EQ(length(), loaded) << "nothing changes until Save Room";
        const SaveRoomRequest request = document_.SaveRequest({});
        EXPECT_EQ(c.List == RoomPart::PLMs ? request.PLMCount : request.EnemyCount, c.Held);

        saving.Presenter.Answers[kListGrowthQuestion] = AlertButton::Yes;
        saving.Presenter.Answers[kMaxPLMsAlert] = AlertButton::OK;
        SaveRoomContext context = saving.RoomContext();
        (void)document_.Save(request, context);
        EXPECT_EQ(length(), c.Held);
        EXPECT_EQ(document_.WantedLength(c.List), c.Held);
        LoadInto(document_);
        EXPECT_EQ(document_.WantedLength(c.List), length()) << "a load forgets the wanted length";
        // The file made anew for the next case.
        WriteFileBytes(file_.Path, file_.Built);
    }
}

// Scroll bytes the room read are written screen by screen, where the user changed them: another
// program's change to a screen the user did not touch stays in the file, and the room shows it.
TEST_F(RoomDocumentSave, AnotherProgramsScrollValueIsKeptAndShownAfterEachSave) {
    Saving saving(file_);
    LoadInto(document_);
    // The state gets scroll bytes of its own: the first save writes them whole.
    document_.Apply(RoomChange{.Part = RoomPart::StateValues},
                    [](OpenRoom& open) { open.Room.StatePointerValues.ScrollPointer = kScrollPointer; });
    ASSERT_TRUE(SetScrollValue(document_, 0, 2));
    SaveRoomContext first = saving.RoomContext();
    ASSERT_EQ(document_.Save(document_.SaveRequest({}), first).Status, SaveStatus::Written);
    const auto at = [this](int64_t pc) { return static_cast<size_t>(file_.Profile.FileOffset(pc)); };
    std::vector<uint8_t> expected = ReadFile(file_.Path);
    ASSERT_EQ(expected.at(at(kScrollPc)), 2);

    // Another program turns the screen blue; the user changes the music track and saves, twice.
    expected[at(kScrollPc)] = 1;
    ASSERT_TRUE(WriteByteInPlace(file_.Path, at(kScrollPc), 1));
    ASSERT_TRUE(document_.SetMusicTrack(0x0C));
    expected[at(document_.Room().Room.StateDataOffset + 4)] = 0x0C;
    for (const char* save : {"the first save", "the second save"}) {
        saving.Presenter.Shown.clear();
        SaveRoomContext context = saving.RoomContext();
        (void)document_.Save(document_.SaveRequest({}), context);
        EXPECT_TRUE(saving.Presenter.Shown.empty()) << save;
        EXPECT_EQ(ChangedOffsets(expected, ReadFile(file_.Path)), std::vector<int64_t>{}) << save;
        EXPECT_EQ(document_.Room().Scrolls.ScrollValues.at(0), 1) << save << ": the room shows the file";
    }
}

namespace {

// The cases every document's save passes, for the room document's structures: a header byte
// (Save Room Header), a record byte, an enemy's word and a PLM's word (Save Room). Another program
// changes a field of the same structure the user did not edit (kept in the file and taken into the
// document, nothing asked, a second save writes nothing), or the edited field itself (asked: Yes
// reads again and writes nothing, No writes the edited field alone, Cancel nothing).
enum class RoomField { HeaderByte, RecordByte, EnemyWord, PLMWord };
enum class OutsideChange { OtherField, EditedFieldYes, EditedFieldNo, EditedFieldCancel };

class RoomDocumentThreeWay : public RoomDocumentTest,
                             public testing::WithParamInterface<std::tuple<RoomField, OutsideChange>> {
  protected:
    RoomField Field() const { return std::get<0>(GetParam()); }
    // The file offsets of the edited field and of another field of the same structure.
    std::pair<size_t, size_t> Places() {
        const OpenRoom& open = document_.Room();
        const auto at = [this](int64_t pc) { return static_cast<size_t>(file_.Profile.FileOffset(pc)); };
        switch (Field()) {
        case RoomField::HeaderByte:
            return {at(kDocumentRoomPc + 6), at(kDocumentRoomPc + 7)}; // up and down scrollers
        case RoomField::RecordByte:
            return {at(open.Room.StateDataOffset + 4),
                    at(open.Room.StateDataOffset + 24)}; // music, setup code
        case RoomField::EnemyWord:
            return {at(open.Enemies.ListOffset + kEnemyEntrySize + 12), at(open.Enemies.ListOffset + 2)};
        case RoomField::PLMWord:
            return {at(open.PLMs.ListOffset + PLMEntrySize(file_.Profile) + 4), at(open.PLMs.ListOffset + 2)};
        }
        return {};
    }
    void Edit(uint8_t value) {
        switch (Field()) {
        case RoomField::HeaderByte:
            ASSERT_TRUE(document_.SetHeaderValue(&RoomHeaderRecord::UpScroller, value));
            return;
        case RoomField::RecordByte:
            ASSERT_TRUE(document_.SetMusicTrack(value));
            return;
        case RoomField::EnemyWord:
            ASSERT_TRUE(SetEnemyField(document_, 1, &EnemyPopulationEntry::Speed, value));
            return;
        case RoomField::PLMWord: {
            // The word's low byte: the high byte stays as read.
            const uint16_t read = document_.Room().PLMs.Entries.at(1).Parameter;
            ASSERT_TRUE(SetPLMField(document_, 1, &PLMEntry::Parameter,
                                    static_cast<uint16_t>((read & 0xFF00) | value)));
            return;
        }
        }
    }
    // The other field as the document shows it (its low byte).
    uint8_t OtherShown() {
        const OpenRoom& open = document_.Room();
        switch (Field()) {
        case RoomField::HeaderByte:
            return document_.HeaderValues().DownScroller;
        case RoomField::RecordByte:
            return static_cast<uint8_t>(open.Room.StateData.SetupAsmPointer);
        case RoomField::EnemyWord:
            return static_cast<uint8_t>(open.Enemies.Entries.at(0).X);
        case RoomField::PLMWord:
            return open.PLMs.Entries.at(0).X;
        }
        return 0;
    }
    // The save of the structure, `answer` given to a question; the questions asked.
    int Save(Saving& saving, AlertButton answer) {
        int asked = 0;
        if (Field() == RoomField::HeaderByte) {
            RoomHeaderSaveContext context = saving.HeaderContext(document_.Room().Room.RoomHeader);
            context.Ask = [&](const RomChangedSinceRead&) {
                ++asked;
                return answer == AlertButton::Yes  ? AsReadAnswer::ReadAgain
                       : answer == AlertButton::No ? AsReadAnswer::WriteOver
                                                   : AsReadAnswer::WriteNothing;
            };
            (void)document_.SaveHeader(context);
            return asked;
        }
        saving.Presenter.Answers[kRoomChangedInRomQuestion] = answer;
        saving.Presenter.Shown.clear();
        SaveRoomContext context = saving.RoomContext();
        (void)document_.Save(document_.SaveRequest({}), context);
        return static_cast<int>(std::count(saving.Presenter.Shown.begin(), saving.Presenter.Shown.end(),
                                           kRoomChangedInRomQuestion));
    }
    void WriteOutside(std::vector<uint8_t>& expected, size_t at, uint8_t value) {
        expected[at] = value;
        ASSERT_TRUE(WriteByteInPlace(file_.Path, at, value));
    }
};

TEST_P(RoomDocumentThreeWay, ASaveWritesTheEditAloneAndKeepsTheFilesOtherChanges) {
    Saving saving(file_);
    LoadInto(document_);
    const auto [edited, other] = Places();
    std::vector<uint8_t> expected = ReadFile(file_.Path);
    const auto typed = static_cast<uint8_t>(expected[edited] ^ 0x11);
    const auto others = static_cast<uint8_t>(expected[other] ^ 0x22);
    Edit(typed);
    WriteOutside(expected, other, others);
    const OutsideChange change = std::get<1>(GetParam());
    if (change == OutsideChange::OtherField) {
        EXPECT_EQ(Save(saving, AlertButton::No), 0);
        expected[edited] = typed;
        EXPECT_EQ(ChangedOffsets(expected, ReadFile(file_.Path)), std::vector<int64_t>{});
        EXPECT_EQ(OtherShown(), others) << "the document does not show the file's value";
        EXPECT_FALSE(document_.Modified());
        EXPECT_EQ(Save(saving, AlertButton::No), 0);
        EXPECT_EQ(ChangedOffsets(expected, ReadFile(file_.Path)), std::vector<int64_t>{})
            << "the second save";
        return;
    }
    WriteOutside(expected, edited, static_cast<uint8_t>(expected[edited] ^ 0x44));
    const AlertButton answer = change == OutsideChange::EditedFieldYes  ? AlertButton::Yes
                               : change == OutsideChange::EditedFieldNo ? AlertButton::No
                                                                        : AlertButton::Cancel;
    EXPECT_EQ(Save(saving, answer), 1);
    if (answer == AlertButton::No) expected[edited] = typed;
    EXPECT_EQ(ChangedOffsets(expected, ReadFile(file_.Path)), std::vector<int64_t>{});
}

INSTANTIATE_TEST_SUITE_P(
    Fields, RoomDocumentThreeWay,
    testing::Combine(testing::Values(RoomField::HeaderByte, RoomField::RecordByte, RoomField::EnemyWord,
                                     RoomField::PLMWord),
                     testing::Values(OutsideChange::OtherField, OutsideChange::EditedFieldYes,
                                     OutsideChange::EditedFieldNo, OutsideChange::EditedFieldCancel)));

} // namespace
