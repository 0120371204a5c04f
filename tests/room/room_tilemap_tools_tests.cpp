// The main window's tools on the open room's tiles and markers, without the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/hex_address.h"
#include "platform/codec.h"
#include "room/room_loader.h"
#include "room/room_tilemap_tools.h"
#include "support/read_file.h"
#include "support/sample_rom.h"
#include "support/sample_rom_objects.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

// Neighbouring cells get different values, so a cell that is skipped or misplaced shows up. The
// tests use 256 or 512 cells, so the index never reaches the 0x8000 or 0x0400 bit and no word
// starts out as the blank 0x00FF. BTS is i + 1 cut to a byte: it starts at 1 and is 0 only at
// cells 255 and 511.
LevelData RoomWith(size_t cells, bool layer2) {
    LevelData level;
    for (size_t i = 0; i < cells; ++i) {
        level.Layer1.push_back(LevelTile{static_cast<uint16_t>(0x8000 | i)});
        level.BTS.push_back(static_cast<uint8_t>(i + 1));
        if (layer2) level.Layer2.push_back(LevelTile{static_cast<uint16_t>(0x0400 | i)});
    }
    return level;
}

TEST(ClearRoomTilemap, EmptiesEveryLayerTheRoomHas) {
    for (const bool layer2 : {false, true}) {
        SCOPED_TRACE(layer2 ? "with layer 2" : "without layer 2");
        LevelData level = RoomWith(512, layer2);
        ClearRoomTilemap(level);
        EXPECT_EQ(level.Layer1, std::vector<LevelTile>(512, LevelTile{0x00FF}));
        EXPECT_EQ(level.BTS, std::vector<uint8_t>(512, 0));
        // A room without layer 2 must come out with an empty vector rather than a blank layer,
        // since HasLayer2 has to answer as before.
        EXPECT_EQ(level.Layer2,
                  layer2 ? std::vector<LevelTile>(512, LevelTile{0x00FF}) : std::vector<LevelTile>{});
        EXPECT_EQ(level.HasLayer2(), layer2);
    }
}

TEST(Layer2Buttons, AddClearsToTheSizeOfLayer1AndDeleteRemoves) {
    // Both starts must end alike: adding to a room that already has layer 2 replaces its tiles
    // with blanks instead of keeping them.
    for (const bool had : {false, true}) {
        SCOPED_TRACE(had ? "had layer 2" : "had none");
        LevelData level = RoomWith(256, had);
        AddLayer2(level);
        EXPECT_EQ(level.Layer2, std::vector<LevelTile>(256, LevelTile{0x00FF}));
        EXPECT_EQ(level.Layer1, RoomWith(256, false).Layer1) << "layer 1 is left alone";
        DeleteLayer2(level);
        EXPECT_FALSE(level.HasLayer2());
        // Comparing the encoded bytes covers BTS as well, and shows that the added layer leaves no
        // trace in the encoded form.
        EXPECT_EQ(EncodeLevelData(level), EncodeLevelData(RoomWith(256, false)));
    }
}

TEST(BarLabels, CountsShowTwoDigits) {
    // The label keeps the last two digits: 7 is padded to 07, and 123 loses its hundreds.
    const std::pair<int, const char*> cases[] = {{0, "00"}, {7, "07"}, {32, "32"}, {40, "40"}, {123, "23"}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(ObjectCountLabel(count), text) << count;
}

TEST(BarLabels, RatesArePercentagesTruncated) {
    // Rate 1 is the zero point, and the values follow (rate - 1) * 100 / 15 with the fraction
    // dropped: rate 8 gives 700 / 15 = 46.67, shown as 46%.
    const std::pair<int, const char*> cases[] = {{1, "0%"}, {2, "6%"}, {8, "46%"}, {15, "93%"}, {16, "100%"}};
    for (const auto& [rate, text] : cases)
        EXPECT_EQ(Layer2RateLabel(rate), text) << rate;
}

// At the right and bottom a marker needs at least five pixels left on the canvas: left 507 passes
// at width 512 and 508 does not, top 251 passes at height 256 and 252 does not. At the top, -1 is
// already offscreen.
TEST(OffscreenMarkers, TheEdgesOfTheCanvas) {
    struct Case {
        int left, top;
        bool offscreen;
    };
    // A canvas of 512 x 256 pixels.
    const Case cases[] = {
        {-3, 10, true}, {0, 10, false},   {507, 10, false}, {508, 10, true},
        {10, -1, true}, {10, 251, false}, {10, 252, true},  {0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + ", " + std::to_string(c.top));
        EXPECT_EQ(MarkerIsOffscreen(c.left, c.top, 512, 256), c.offscreen);
    }
}

// The canvas position is negative once the view is scrolled. The place is that position negated,
// plus one tile, rounded down to a multiple of 8: -13 with 16-pixel tiles gives 13 + 16 = 29, then
// 24, and -5 gives 21, then 16.
TEST(OffscreenMarkers, LandOneTileIntoTheViewOnAnEightPixelGrid) {
    struct Case {
        int canvasLeft, canvasTop, tileSize;
        int left, top;
    };
    const Case cases[] = {
        {-400, 0, 16, 416, 16},   // scrolled 25 tiles right
        {-120, -48, 24, 144, 72}, // 5 tiles at 24 pixels, 2 down
        {-13, -5, 16, 24, 16},    // part tiles fall to the grid
        {0, 0, 32, 32, 32},
    };
    for (const Case& c : cases) {
        const MarkerMove move = OnscreenMarkerPlace(c.canvasLeft, c.canvasTop, c.tileSize);
        EXPECT_EQ(move.Left, c.left) << c.canvasLeft;
        EXPECT_EQ(move.Top, c.top) << c.canvasTop;
    }
}

TEST(OffscreenMarkers, OnlyShownOffscreenMarkersMoveAndOnlyWhileTheirLayerIsOn) {
    const std::vector<MarkerFrame> markers = {
        {-3, 20, true},    // off to the left
        {40, 40, true},    // in view
        {-50, -50, false}, // hidden: not in use
        {600, 20, true},   // past the right edge
    };
    // Markers are tested against the 512 x 256 canvas, not the scrolled view: the one at 40, 40
    // stays although the view starts 400 pixels in. A move names its marker by index in the input,
    // so 0 and 3 come back, both with left 400 + 16 = 416.
    const std::vector<MarkerMove> moves = OffscreenMarkerMoves(markers, true, -400, 0, 512, 256, 16);
    EXPECT_EQ(moves, (std::vector<MarkerMove>{{0, 416, 16}, {3, 416, 16}}));
    EXPECT_TRUE(OffscreenMarkerMoves(markers, false, -400, 0, 512, 256, 16).empty());
}

// The base is the one-based position of the first ROM byte: 1 without a header, 513 after one of
// 512 bytes. A length with another remainder, such as 1 or 0x100, gives no base.
TEST(BackupRomBase, FromTheLength) {
    EXPECT_EQ(BackupRomBase(0x300000), 1);
    EXPECT_EQ(BackupRomBase(0x300200), 513);
    EXPECT_EQ(BackupRomBase(0x300001), std::nullopt);
    EXPECT_EQ(BackupRomBase(0x300100), std::nullopt);
}

// The open ROM has no copier header; its backup may have one, and holds other tiles for the
// open state.
class RestoreBackupTest : public testing::Test {
  protected:
    // The ROM file is written before its path goes into the profile, and the room is loaded last
    // because the context needs both profile and table. A failed ASSERT here makes GoogleTest skip
    // the test body, so the tests can count on a loaded room.
    void SetUp() override {
        const SampleRom rom = BuildDefaultSampleRom();
        ASSERT_TRUE(app_.WriteTables(rom));
        romPath_ = app_.WriteRom(rom);
        profile_ = ProfileOfWrittenRom(rom, romPath_);
        table_ = ParseStateCodeTable(*rom.Files().Find("Data/mdb_state.txt"));
        RoomLoadObserver observer;
        RoomLoadContext context{profile_, table_, observer};
        ASSERT_EQ(LoadRoom(open_, StateChoice{kSampleRoom1x1Pc, "", 1}, context).Status,
                  RoomLoadStatus::Loaded);
        loaded_ = open_.Room.Level;
        romBefore_ = ReadFile(romPath_);
        // The backup's tiles: the room with its border cleared to air.
        backupLevel_ = loaded_;
        // Only layer 1 changes: cells 0, 2, 4 and so on get one solid tile, while the odd cells,
        // BTS and the size stay as loaded.
        for (size_t i = 0; i < backupLevel_.Layer1.size(); i += 2)
            backupLevel_.Layer1[i] = LevelTile::Make(0x0A5, false, true, BlockType::Solid);
    }

    // A backup of the sample image whose level data for the open state is `level`, placed at
    // the state's pointer (the block shrinks, so it fits), written with or without a header.
    std::filesystem::path WriteBackup(bool copierHeader, const LevelData& level,
                                      std::optional<uint32_t> pointer = std::nullopt) {
        SampleRom backup = BuildDefaultSampleRom({.copierHeader = copierHeader});
        // The backup comes from the same builder as the open ROM, so the open room's record offset
        // is used for it too, with or without a header. The record opens with the level data
        // pointer, which gives the block's place.
        const int64_t record = open_.Room.StateDataOffset;
        const int64_t block = SnesLongToPc(backup.Long(record), false);
        const std::vector<uint8_t> compressed = CompressBlock(EncodeLevelData(level));
        backup.PutBytes(block, compressed);
        // Patched after the block is placed, so the block stays at the old address and just the
        // record names another one.
        if (pointer) backup.PutLong(record, *pointer);
        const std::filesystem::path path = app_.Path() / (copierHeader ? "backup.smc" : "backup.sfc");
        // ASSERT cannot be used in a function that returns a value, so a failed write is recorded
        // and the test goes on.
        EXPECT_TRUE(backup.WriteFile(path));
        return path;
    }

    // Holds the ROM and the backups. Backups with the same header choice share a file name, so a
    // later one replaces an earlier one.
    TempAppFolder app_;
    std::filesystem::path romPath_;
    RomProfile profile_;
    StateCodeTable table_;
    OpenRoom open_;
    LevelData loaded_, backupLevel_;
    std::vector<uint8_t> romBefore_;
};

TEST_F(RestoreBackupTest, TakesTheTilesFromTheBackupAtItsOwnHeaderBase) {
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "backup with a copier header" : "backup without one");
        // The first pass leaves the backup's tiles in the open room; without this reset the second
        // pass would match before restoring anything.
        open_.Room.Level = loaded_;
        const std::filesystem::path backup = WriteBackup(header, backupLevel_);
        const std::vector<uint8_t> backupBefore = ReadFile(backup);
        // A restore takes tiles, not addresses: the open room must keep its own pointer, whatever
        // the backup's record says.
        const uint32_t ownPointer = open_.Room.StatePointerValues.LevelDataPointer;

        const BackupTilemapRestore restored = RestoreBackupRoomTilemap(backup, open_);
        ASSERT_TRUE(restored.Ok) << restored.Message;
        EXPECT_EQ(restored.RomBase, header ? 513 : 1);
        EXPECT_EQ(open_.Room.Level, backupLevel_);
        EXPECT_TRUE(open_.UndoMenu.UndoEnabled);
        EXPECT_EQ(open_.Room.StatePointerValues.LevelDataPointer, ownPointer);
        EXPECT_EQ(ReadFile(backup), backupBefore);
        EXPECT_EQ(ReadFile(romPath_), romBefore_);
    }
}

TEST_F(RestoreBackupTest, ABackupThatCannotBeReadLeavesTheRoomAlone) {
    const uint32_t good = open_.Room.StateData.LevelDataPointer;
    struct Case {
        const char* name;
        std::function<std::filesystem::path()> make;
        const char* why;
    };
    // Each file is made in the loop just before its restore, because LowBank and LowAddress both
    // write backup.smc and would overwrite each other if made up front.
    const Case cases[] = {
        {"LowBank", [&] { return WriteBackup(true, backupLevel_, 0x7F9000); }, "names no ROM data"},
        {"LowAddress", [&] { return WriteBackup(true, backupLevel_, 0x8F1234); }, "names no ROM data"},
        {"CorruptBlock",
         [&] {
             // A block that opens with its end mark decompresses to nothing.
             SampleRom backup = BuildDefaultSampleRom();
             backup.PutByte(SnesLongToPc(good, false), 0xFF);
             const auto path = app_.Path() / "corrupt.sfc";
             backup.WriteFile(path);
             return path;
         },
         "is corrupt"},
        {"OddLength",
         [&] {
             const auto path = WriteBackup(false, backupLevel_);
             // Three extra bytes give a length that fits neither a bare image nor one with a
             // 512-byte header.
             std::ofstream(path, std::ios::binary | std::ios::app) << "xyz";
             return path;
         },
         "copier header"},
        {"Missing", [&] { return app_.Path() / "none.sfc"; }, "Cannot read"},
        {"TooShort",
         [&] {
             const auto path = app_.Path() / "short.sfc";
             std::ofstream(path, std::ios::binary) << std::string(0x1000, '\0');
             return path;
         },
         "ends before the state record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackupTilemapRestore restored = RestoreBackupRoomTilemap(c.make(), open_);
        EXPECT_FALSE(restored.Ok);
        EXPECT_NE(restored.Message.find(c.why), std::string::npos) << restored.Message;
        // The cases share one open room with no reset between them, so a change left by one
        // failure would also show in the cases after it.
        EXPECT_EQ(open_.Room.Level, loaded_);
        EXPECT_FALSE(open_.UndoMenu.UndoEnabled);
    }
}

TEST_F(RestoreBackupTest, TheRestoredTilesFitTheOpenRoom) {
    LevelData larger = backupLevel_;
    larger.Layer1.resize(larger.Layer1.size() * 2, LevelTile{0x0001});
    // BTS is sized from the doubled layer 1, so this must follow the resize above to keep one BTS
    // byte per cell.
    larger.BTS.resize(larger.Layer1.size(), 7);
    const BackupTilemapRestore restored = RestoreBackupRoomTilemap(WriteBackup(false, larger), open_);
    ASSERT_TRUE(restored.Ok) << restored.Message;
    // The open room's size wins: the backup's surplus cells are dropped, while cell 0 still comes
    // from the backup.
    EXPECT_EQ(open_.Room.Level.Layer1.size(), loaded_.Layer1.size());
    EXPECT_EQ(open_.Room.Level.Layer1[0], backupLevel_.Layer1[0]);
}

} // namespace
