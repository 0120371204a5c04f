// Saves through the real main window that must leave alone what the user did not edit: every
// room and state of the sample saved without an edit (and after a paint and its undo) in each
// image variant, the panel's music and layer-2 values, lists that would grow over the bytes
// after them, the markers after a tile-size change, a damaged pointer, undo of the layer-2
// buttons, an unknown area and preset 10 (with and without a defaults file).
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <span>
#include <sstream>

#include "core/hex_address.h"
#include "document/AppState.h"
#include "leveleditor/LevelEditor.h"
#include "mainwindow/BlockBrushPanel.h"
#include "platform/codec.h"
#include "room/default_block_types.h"
#include "room/enemy_population.h"
#include "room/markers.h"
#include "room/room_state_record.h"
#include "room/undo_rings.h"
#include "support/held_drags.h"
#include "support/main_window_driver.h"
#include "support/program_fixture.h"
#include "support/read_file.h"
#include "support/same_bytes.h"
#include "support/sample_rom.h"
#include "widgets/control_habits.h"

namespace {

constexpr int kTooLarge = 1, kPalRom = 11, kSaveRoomChanges = 9;
constexpr size_t kMusicTrackInRecord = 4;
constexpr size_t kMusicControlInRecord = 5;

std::string Hex(int64_t value) {
    std::ostringstream out;
    out << "$" << std::hex << std::uppercase << value;
    return out.str();
}

class SaveFidelityTest : public SampleProgramTest {
  protected:
    void OpenSample(const SampleRomOptions& options = {}) {
        SampleProgramTest::OpenSample({.options = options, .romFileName = "Sample.sfc", .beforeOpen = [this] {
                                           alerts_->Buttons[kPalRom] = AlertButton::OK;
                                       }});
        ASSERT_TRUE(State().Document.Room().HasRoom);
        alerts_->Asked.clear();
    }
    void ChooseRoom(int index) {
        SetListIndex(*Drive(Main()).Find<QComboBox>("MDBCombo"), index, [this] { Main().MDBCombo_Click(); });
    }
    void ChooseState(int row) {
        SetListIndex(*Drive(Main()).Find<QListWidget>("TestCodeList1"), row,
                     [this] { Main().TestCodeList1_Click(); });
    }
    std::string Where() const {
        return Drive(*main_).Find<QComboBox>("MDBCombo")->currentText().toStdString() + " / " +
               Drive(*main_).Find<QLineEdit>("NewStateText1")->text().toStdString();
    }
    size_t Header() const { return static_cast<size_t>(program_->State.Rom.RomBase - 1); }
    int64_t LevelBlockPc() {
        return SnesLongToPc(State().Document.Room().Room.StateData.LevelDataPointer, false);
    }
    // Save Room with the grace over, so a block that grew would ask alert 1.
    void SaveRoom() {
        State().Housekeeping.SaveGraceTicks = 0;
        Drive(Main()).Find<QAction>("mnuSaveRoom")->trigger();
    }
    // The state record as the ROM file holds it.
    RoomStateRecord SavedRecord() {
        const std::vector<uint8_t> file = ReadFile(romPath_);
        std::array<uint8_t, kRoomStateRecordSize> bytes{};
        const size_t at = Header() + static_cast<size_t>(State().Document.Room().Room.StateDataOffset);
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), bytes.begin());
        return RoomStateRecordFromBytes(bytes);
    }

    // Every byte outside the level-data block at blockPc (its old compressed extent) is as it
    // was, and the block decodes to the same data.
    void ExpectOnlyTheBlockChanged(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                   int64_t blockPc, const std::string& where) {
        ASSERT_EQ(before.size(), after.size()) << where;
        const size_t header = Header();
        std::vector<uint8_t> scratch(kCodecMaxSize);
        const DecompressResult old =
            DecompressBlock(std::span<const uint8_t>(before).subspan(header), static_cast<size_t>(blockPc),
                            scratch.data(), scratch.size());
        ASSERT_GT(old.size, 0u) << where;
        const ::testing::AssertionResult same = SameBytesOutside(
            before, after, {{blockPc, static_cast<int64_t>(old.end)}}, static_cast<int64_t>(header));
        if (!same) {
            ADD_FAILURE() << where << ": " << same.message() << " (level block " << Hex(blockPc) << "-"
                          << Hex(static_cast<int64_t>(old.end)) << ")";
            return;
        }
        const auto decode = [&](const std::vector<uint8_t>& file) {
            return DecodeLevelData(DecompressToVector(std::span<const uint8_t>(file).subspan(header),
                                                      static_cast<size_t>(blockPc)));
        };
        const LevelDataDecode was = decode(before);
        const LevelDataDecode is = decode(after);
        ASSERT_TRUE(was.Data && is.Data) << where;
        EXPECT_TRUE(*was.Data == *is.Data) << where << ": the block decodes to other data";
    }
};

struct Variant {
    const char* name;
    SampleRomOptions options;
};

class SaveFidelityVariants : public SaveFidelityTest, public testing::WithParamInterface<Variant> {};

// Each room the list names and each of its states: Save Room with no edit, then after a paint
// and its undo. Only the level-data block may change, and it decodes to the same data.
TEST_P(SaveFidelityVariants, SavingWithoutAnEditChangesOnlyTheLevelBlock) {
    OpenSample(GetParam().options);
    const int rooms = Drive(Main()).Find<QComboBox>("MDBCombo")->count();
    ASSERT_GE(rooms, 2);
    int states = 0;
    for (int room = 0; room < rooms; ++room) {
        ChooseRoom(room);
        ASSERT_EQ(Drive(Main()).Find<QComboBox>("MDBCombo")->currentIndex(), room);
        for (int row = 0; row < Drive(Main()).Find<QListWidget>("TestCodeList1")->count(); ++row) {
            ChooseState(row);
            ASSERT_TRUE(State().Document.Room().HasRoom) << Where();
            ASSERT_FALSE(State().Document.Room().LevelDataSaveBlocked) << Where();
            ++states;
            const int64_t block = LevelBlockPc();

            std::vector<uint8_t> before = ReadFile(romPath_);
            SaveRoom();
            EXPECT_TRUE(alerts_->Asked.empty()) << Where() << ": an unedited save asks nothing";
            EXPECT_FALSE(RoomHoldsEdits(State())) << Where();
            ExpectOnlyTheBlockChanged(before, ReadFile(romPath_), block, Where() + ", no edit");

            // A paint and its undo through the Tools menu.
            before = ReadFile(romPath_);
            OpenRoom& open = State().Document.RoomInPlace();
            const LevelTile kept = open.Room.Level.Layer1.at(17);
            open.Room.Level.Layer1[17] = LevelTile::Make(0x0123, true, false, BlockType::Crumble);
            PushTileUndo(open.TileUndo, open.Room.Level, open.UndoMenu);
            Main().ShowUndoMenuState();
            ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());
            Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->trigger();
            ASSERT_EQ(open.Room.Level.Layer1[17], kept) << Where();
            SaveRoom();
            EXPECT_TRUE(alerts_->Asked.empty()) << Where();
            EXPECT_FALSE(RoomHoldsEdits(State())) << Where();
            ExpectOnlyTheBlockChanged(before, ReadFile(romPath_), block, Where() + ", paint and undo");
            alerts_->Asked.clear();
        }
    }
    EXPECT_GE(states, 3);
}

SampleRomOptions CopierHeader() {
    SampleRomOptions options;
    options.copierHeader = true;
    return options;
}
SampleRomOptions Pal() {
    SampleRomOptions options;
    options.pal = true;
    return options;
}
SampleRomOptions LongPLMEntries() {
    SampleRomOptions options;
    options.flagByte = kLongPLMEntriesFlag;
    return options;
}

INSTANTIATE_TEST_SUITE_P(Images, SaveFidelityVariants,
                         testing::Values(Variant{"Plain", {}}, Variant{"CopierHeader", CopierHeader()},
                                         Variant{"Pal", Pal()}, Variant{"LongPLMEntries", LongPLMEntries()}),
                         [](const testing::TestParamInfo<Variant>& info) {
                             return std::string(info.param.name);
                         });

// The music lists show the loaded state's items, also a value they lack (an "xx = ???" item),
// and Save Room writes them back: also when the level data is refused.
TEST_F(SaveFidelityTest, TheMusicListsShowTheStateAndItsValuesAreSavedBack) {
    OpenSample();
    ChooseRoom(1);
    const int64_t record = State().Document.Room().Room.StateDataOffset;
    const RoomStateRecord loaded = State().Document.Room().Room.StateData;
    EXPECT_TRUE(Drive(Main())
                    .Find<QComboBox>("MusicTrack1")
                    ->currentText()
                    .startsWith(QString::fromStdString(HexPad(loaded.MusicTrack, 2))))
        << Drive(Main()).Find<QComboBox>("MusicTrack1")->currentText().toStdString();
    EXPECT_TRUE(Drive(Main())
                    .Find<QComboBox>("MusicControl1")
                    ->currentText()
                    .startsWith(QString::fromStdString(HexPad(loaded.MusicControl, 2))))
        << Drive(Main()).Find<QComboBox>("MusicControl1")->currentText().toStdString();

    // Values the lists do not hold, written into the file and read by choosing the room again.
    std::vector<uint8_t> file = ReadFile(romPath_);
    file[Header() + static_cast<size_t>(record) + kMusicTrackInRecord] = 0xE7;
    file[Header() + static_cast<size_t>(record) + kMusicControlInRecord] = 0xD3;
    WriteFileBytes(romPath_, file);
    ChooseRoom(0);
    ChooseRoom(1);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MusicTrack1")->currentText(), "E7 = ???");
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("MusicControl1")->currentText(), "D3 = ???");

    // A level data too large for its space is refused (whatever alert 1 would answer): the record
    // keeps its music.
    std::vector<LevelTile>& layer1 = State().Document.RoomInPlace().Room.Level.Layer1;
    for (size_t i = 0; i < layer1.size(); ++i)
        layer1[i] = LevelTile{static_cast<uint16_t>((i * 7919) & 0x3FF)};
    PushTileUndo(State().Document.RoomInPlace().TileUndo, State().Document.RoomInPlace().Room.Level,
                 State().Document.RoomInPlace().UndoMenu);
    alerts_->Buttons[kTooLarge] = AlertButton::OK;
    SaveRoom();
    EXPECT_EQ(alerts_->Count(kTooLarge), 0);
    EXPECT_EQ(SavedRecord().MusicTrack, 0xE7);
    EXPECT_EQ(SavedRecord().MusicControl, 0xD3);
    EXPECT_TRUE(RoomHoldsEdits(State()));
}

// The layer-2 scroll word keeps the bits the panel cannot show; a moved bar changes its digit only.
TEST_F(SaveFidelityTest, TheLayer2ScrollWordKeepsWhatThePanelCannotShow) {
    OpenSample();
    ChooseRoom(1);
    ChooseState(0);
    ASSERT_EQ(State().Document.Room().Room.StateData.Layer2Scroll, 0x0190);
    SaveRoom();
    EXPECT_EQ(SavedRecord().Layer2Scroll, 0x0190);

    Drive(Main()).Find<QScrollBar>("XYScroll1", 0)->setValue(5);
    SaveRoom();
    EXPECT_EQ(SavedRecord().Layer2Scroll, 0x0150);
    Drive(Main()).Find<QScrollBar>("XYScroll1", 1)->setValue(3);
    SaveRoom();
    EXPECT_EQ(SavedRecord().Layer2Scroll, 0x3150);
}

// A list that would grow past its old end asks, naming the bytes it would overwrite. No saves
// the rest of the room and leaves the list as it was; Yes writes it.
TEST_F(SaveFidelityTest, AListThatWouldGrowAsksFirst) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        OpenSample();
        ChooseRoom(1);
        EnemyPopulation& enemies = State().Document.RoomInPlace().Enemies;
        const int64_t list = enemies.ListOffset;
        const size_t count = enemies.Entries.size();
        ASSERT_GT(list, 0);
        const int64_t block = LevelBlockPc();
        const std::vector<uint8_t> before = ReadFile(romPath_);
        alerts_->Buttons[kListGrowthQuestion] = yes ? AlertButton::Yes : AlertButton::No;
        Drive(Main()).Find<QScrollBar>("PLMEnemyScroll", 1)->setValue(static_cast<int>(count) + 1);
        SaveRoom();
        EXPECT_EQ(alerts_->Asked, (std::vector<int>{kListGrowthQuestion}));
        const std::vector<uint8_t> after = ReadFile(romPath_);
        if (yes) {
            EXPECT_FALSE(RoomHoldsEdits(State()));
            EXPECT_EQ(State().Document.Room().Enemies.RomEntryCount, static_cast<int>(count) + 1);
            const size_t end =
                Header() + static_cast<size_t>(list) + static_cast<size_t>(kEnemyEntrySize) * (count + 1);
            EXPECT_EQ(after[end], 0xFF);
            EXPECT_EQ(after[end + 1], 0xFF) << "the end mark moved one entry on";
        } else {
            EXPECT_TRUE(RoomHoldsEdits(State())) << "the longer list is still unsaved";
            ExpectOnlyTheBlockChanged(before, after, block, "No");
        }
        TearDown();
    }
}

// After a tile-size change the markers stand where the entries are at the new size, so a small
// drag moves an enemy by a small step.
TEST_F(SaveFidelityTest, MarkersFollowATileSizeChange) {
    OpenSample();
    ChooseRoom(1);
    const EnemyPopulation& enemies = State().Document.Room().Enemies;
    ASSERT_FALSE(enemies.Entries.empty());
    const EnemyPopulationEntry entry = enemies.Entries[0];
    Drive(Main()).Find<QAction>("mnuLevelTileSize", 2)->trigger(); // 32 x 32
    ASSERT_EQ(State().Geometry.TileSize, 32);
    const MarkerPlacement placed = EnemyMarkerPlacement(entry, 32, State().Tables.Paths.EnemiesFolder);
    QLabel& marker = *Editor().EnemyBox[0];
    EXPECT_EQ(marker.geometry(), QRect(placed.Left, placed.Top, placed.Width, placed.Height));

    // A 4-pixel drag at 32 pixels a tile: 2 pixels of the game.
    Drive(Main()).Find<QAction>("mnuDoSnap")->setChecked(false);
    const auto send = [&marker](QEvent::Type type, QPointF local, Qt::MouseButton button,
                                Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, marker.mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&marker, &event);
    };
    const QPointF grip(4, 4);
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, grip + QPointF(4, 4), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip + QPointF(4, 4), Qt::LeftButton, Qt::NoButton);
    Drive(Main()).Find<QTimer>("ScrollTimer1")->stop();
    const EnemyPopulationEntry& moved = State().Document.Room().Enemies.Entries[0];
    EXPECT_LE(std::abs(moved.X - entry.X), 4) << entry.X << " -> " << moved.X;
    EXPECT_LE(std::abs(moved.Y - entry.Y), 4) << entry.Y << " -> " << moved.Y;
}

// A damaged pointer that makes two parts of one save write the same bytes (here the scroll
// data aimed at the state's own record, at its music track, and the user changed both the track
// and the first screen's scroll value) refuses the whole save: nothing is written.
TEST_F(SaveFidelityTest, TwoPartsOverTheSameBytesWriteNothing) {
    constexpr int64_t kMusicTrackByte = 4; // of the state record
    OpenSample();
    const int64_t recordPc = State().Document.Room().Room.StateDataOffset;
    RoomStateRecord record = State().Document.Room().Room.StateData;
    record.ScrollPointer = static_cast<uint16_t>(0x8000 | ((recordPc + kMusicTrackByte) & 0x7FFF));
    std::vector<uint8_t> file = ReadFile(romPath_);
    const auto bytes = RoomStateRecordBytes(record);
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(Header() + recordPc));
    WriteFileBytes(romPath_, file);
    ChooseRoom(1);
    ChooseRoom(0);
    ASSERT_EQ(State().Document.Room().Room.StateData.ScrollPointer, record.ScrollPointer);

    State().Document.RoomInPlace().Room.Level.Layer1[3] =
        LevelTile::Make(0x0101, false, false, BlockType::Solid);
    PushTileUndo(State().Document.RoomInPlace().TileUndo, State().Document.RoomInPlace().Room.Level,
                 State().Document.RoomInPlace().UndoMenu);
    ASSERT_TRUE(State().Document.SetMusicTrack(static_cast<uint8_t>(record.MusicTrack ^ 0x01)));
    RoomScrolls scrolls = State().Document.Room().Scrolls;
    ASSERT_FALSE(scrolls.ScrollValues.empty());
    scrolls.ScrollValues[0] = static_cast<uint8_t>(record.MusicTrack ^ 0x02);
    ASSERT_TRUE(State().Document.SetScrolls(scrolls));
    SaveRoom();
    EXPECT_EQ(ReadFile(romPath_), file);
    EXPECT_TRUE(RoomHoldsEdits(State())) << "the edit is still unsaved";
    const std::vector<std::string>& log = State().Log.Lines();
    EXPECT_TRUE(std::ranges::any_of(
        log, [](const std::string& line) { return line.find("write the same bytes") != std::string::npos; }));
}

// Undo after Add or Delete Layer 2 takes the layer away again or brings it back with its cells.
TEST_F(SaveFidelityTest, UndoBringsBackTheLayer2ThatWasAddedOrDeleted) {
    OpenSample();
    ChooseRoom(1);
    ChooseState(0);
    LevelData& level = State().Document.RoomInPlace().Room.Level;
    ASSERT_TRUE(level.HasLayer2());
    const std::vector<LevelTile> layer2 = level.Layer2;
    Drive(Main()).Find<QPushButton>("AddRemoveLayer2", 1)->click(); // Delete Layer 2
    ASSERT_FALSE(level.HasLayer2());
    ASSERT_TRUE(Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->isEnabled());
    Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->trigger();
    EXPECT_EQ(level.Layer2, layer2);

    ChooseRoom(0);
    LevelData& plain = State().Document.RoomInPlace().Room.Level;
    ASSERT_FALSE(plain.HasLayer2());
    Drive(Main()).Find<QPushButton>("AddRemoveLayer2", 0)->click(); // Add Layer 2
    ASSERT_TRUE(plain.HasLayer2());
    Drive(Main()).Find<QAction>("mnuUndoRedo", 0)->trigger();
    EXPECT_FALSE(plain.HasLayer2());
    Drive(Main()).Find<QAction>("mnuUndoRedo", 1)->trigger();
    EXPECT_TRUE(plain.HasLayer2());
}

// An area number past the list shows "Unknown Area", never the last room's area.
TEST_F(SaveFidelityTest, AnUnknownAreaIsShownAsUnknown) {
    OpenSample();
    ChooseRoom(1);
    std::vector<uint8_t> file = ReadFile(romPath_);
    constexpr size_t kAreaInHeader = 1;
    file[Header() + 0x078000 + kAreaInHeader] = 0x09;
    WriteFileBytes(romPath_, file);
    ChooseRoom(0);
    ASSERT_EQ(State().Document.Room().Room.RoomHeader.Area, 0x09);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("RegionCombo1")->currentIndex(), -1);
    EXPECT_EQ(Drive(Main()).Find<QComboBox>("RegionCombo1")->placeholderText(), "Unknown Area");
    ChooseRoom(1);
    EXPECT_GE(Drive(Main()).Find<QComboBox>("RegionCombo1")->currentIndex(), 0);
}

// Preset 10 gives the cursor's neighbours the tileset's block defaults.
TEST_F(SaveFidelityTest, Preset10GivesTheNeighboursTheirDefaults) {
    OpenSample();
    ChooseRoom(1);
    const int tileset = Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex();
    ASSERT_GE(tileset, 0);
    constexpr uint16_t kBlock = 0x012;
    std::vector<uint8_t> defaults(4096, 0);
    defaults[kBlock] = static_cast<uint8_t>(BlockType::Shot);
    defaults[1024 + kBlock] = 0x33;
    WriteFileBytes(DefaultTileTypesPath(State().Tables.Paths.MenusFolder, tileset), defaults);

    LevelData& level = State().Document.RoomInPlace().Room.Level;
    const int width = State().Geometry.RoomWidthTiles;
    const size_t cursor = LevelCellIndex(4, 4, State().Document.Room().Room.RoomHeader.Width);
    for (const size_t cell :
         {cursor + 1, cursor + static_cast<size_t>(width), cursor + static_cast<size_t>(width) + 1}) {
        level.Layer1[cell] = LevelTile::Make(kBlock, false, false, BlockType::Solid);
        level.BTS[cell] = 0;
    }
    State().BlockBrush.LastBlockPreset = 9; // preset 10
    const int size = State().Geometry.TileSize;
    Editor().BlockBrushDropped(BlockBrushDrop{BlockBrushDragSource::Special1, 0, true}, 4 * size + 1,
                               4 * size + 1);
    for (const size_t cell :
         {cursor + 1, cursor + static_cast<size_t>(width), cursor + static_cast<size_t>(width) + 1}) {
        EXPECT_EQ(level.Layer1[cell].Type(), BlockType::Shot) << cell;
        EXPECT_EQ(level.BTS[cell], 0x33) << cell;
    }
}

// A fresh install has no defaults file: preset 10 reads the neighbours' defaults as zeros, so
// the extension tiles a 2 x 2 block left there become plain air again. Both presets are dragged
// from the special sheet onto the canvas.
TEST_F(SaveFidelityTest, Preset10WithoutADefaultsFileClearsTheNeighbours) {
    OpenSample();
    ChooseRoom(1);
    const std::filesystem::path defaults =
        DefaultTileTypesPath(State().Tables.Paths.MenusFolder,
                             Drive(Main()).Find<QComboBox>("StateGraphicSetCombo1")->currentIndex());
    std::filesystem::remove(defaults);
    HeldBlockBrushDrag drag;
    BlockBrushPanel& panel = *Drive(Main()).Find<BlockBrushPanel>("BlockBrushPanel");
    panel.SetDragController(&drag);
    const int size = State().Geometry.TileSize;
    const QPoint cursorTile(4 * size + 1, 4 * size + 1);
    const auto dragPreset = [&](int preset) {
        QLabel& sheet = *panel.Special1[0];
        const QPoint cell((preset - 1) * 16 + 4, 4);
        QMouseEvent move(QEvent::MouseMove, QPointF(cell), sheet.mapToGlobal(QPointF(cell)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &move);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(cell), sheet.mapToGlobal(QPointF(cell)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&sheet, &press);
        ASSERT_TRUE(drag.Holding());
        ASSERT_TRUE(drag.DropOn(*Editor().RoomLevel, cursorTile));
    };

    LevelData& level = State().Document.RoomInPlace().Room.Level;
    const size_t width = static_cast<size_t>(State().Geometry.RoomWidthTiles);
    const size_t cursor = 4 * width + 4;
    const std::array<size_t, 3> neighbours = {cursor + 1, cursor + width, cursor + width + 1};
    dragPreset(13);
    ASSERT_EQ(level.Layer1[cursor + 1].Type(), BlockType::HCopy);
    ASSERT_EQ(level.BTS[cursor + width + 1], 0xFF);
    const LevelData withBlock = level;

    dragPreset(10);
    panel.SetDragController(nullptr);
    for (const size_t cell : neighbours) {
        EXPECT_EQ(level.Layer1[cell].Type(), BlockType::Air) << cell;
        EXPECT_EQ(level.BTS[cell], 0) << cell;
        EXPECT_EQ(level.Layer1[cell].Word & 0x0FFF, withBlock.Layer1[cell].Word & 0x0FFF) << "graphic kept";
    }
    EXPECT_EQ(level.BTS[cursor] & 0x03, 0) << "a 1 x 1 block";
    EXPECT_FALSE(std::filesystem::exists(defaults)) << "reading the defaults creates no file";

    SaveRoom();
    EXPECT_TRUE(SavedLevel() == level);
}

} // namespace
