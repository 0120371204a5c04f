/*
 * Checks how the default type and BTS of each block number in a tileset are learned from a room
 * and applied to one. Learning counts the type and BTS pairs a room uses and writes the two most
 * used ones per block into the tileset's .val file; applying reads that file and puts the first
 * pair on one tile or on the whole room. The two commands meet only in the file, so a test writes
 * a crafted table or learns first, then applies. The fixture supplies a temporary Menus folder and
 * counts the undo pushes, and the parameter tables cover file shapes, flips and refusals.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/data_table_paths.h"
#include "room/default_block_types.h"
#include "room/undo_rings.h"
#include "support/read_file.h"
#include "support/sample_rom_rooms.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTileset = 0x0A;
constexpr uint8_t kUntouched = 0x5A; // what a pre-filled file holds where nothing was learned
constexpr int kRoomWidthTiles = 3 * kTilesPerScreenSide; // of ExampleRoom

struct Placed {
    uint16_t Block;
    BlockType Type;
    uint8_t Bts;
    bool XFlip = false;
    bool YFlip = false;
};

// The 3 x 2 sample room with the blocks of the examples written over rows 3 onwards, which
// hold only border and air cells of the sample level.
LevelData ExampleRoom() {
    LevelData level = SampleLevel(3, 2, false);
    // Index 144 in a room 48 tiles wide (3 rows of 48). The 433 cells placed below run on across
    // row ends and stop at index 576, the first cell of row 12.
    size_t next = LevelCellIndex(0, 3, 3);
    // All calls share next, so each one continues where the last stopped, and changing one count
    // shifts the blocks after it.
    auto put = [&](int times, Placed p) {
        for (int k = 0; k < times; ++k, ++next) {
            level.Layer1[next] = LevelTile::Make(p.Block, p.XFlip, p.YFlip, p.Type);
            level.BTS[next] = p.Bts;
        }
    };
    put(10, {0x0A7, BlockType::Solid, 0x00});
    put(3, {0x0A7, BlockType::Solid, 0x01});
    put(1, {0x0A7, BlockType::Slope, 0x05});
    put(1, {0x012, BlockType::Solid, 0x00});
    // The higher BTS goes in first, so a learner that settled the tie by order of appearance would
    // give $02 and fail.
    put(5, {0x0B0, BlockType::Solid, 0x02});
    put(5, {0x0B0, BlockType::Solid, 0x01});
    put(100, {0x0C0, BlockType::Solid, 0x00});
    // 300 uses do not fit in a byte: a count kept in 8 bits would wrap to 44 and lose to the 100
    // solid cells.
    put(300, {0x0C0, BlockType::Shot, 0x00});
    // Without their flips these two cells hold the same slope: $C3 with X and Y flip and $83 with
    // Y flip both give $03, so they count as two uses of one pair.
    put(1, {0x0D0, BlockType::Slope, 0xC3, true, true});
    put(1, {0x0D0, BlockType::Slope, 0x83, false, true});
    // Block numbers from 768 on are placed to show that learning passes them over.
    put(4, {0x300, BlockType::Solid, 0x09});
    put(2, {0x3FF, BlockType::Bomb, 0x01});
    // next is 577 here and row 29 starts at 1392; the check fails if added blocks ever reach that
    // row.
    EXPECT_LT(next, LevelCellIndex(0, 29, 3));
    return level;
}

// Owns the temporary Menus folder and the one file used in it. The folder exists from the start
// but the file does not: a test has to write it, or call Learn, before Apply can succeed.
class DefaultBlockTypes : public testing::Test {
  protected:
    DefaultBlockTypes() { fs::create_directories(menus); }

    // Works on a copy, because the command takes the same changeable level that applying does, and
    // compares it with the original afterwards. No undo callback is passed.
    DefaultTileTypesResult Learn(const LevelData& level) {
        LevelData copy = level;
        const DefaultTileTypesResult result = ApplyLearnDefaultTileTypes(
            kLearnDefaultTileTypes, kAllTiles, MenusFolder(), kTileset, copy, kRoomWidthTiles);
        EXPECT_EQ(copy, level) << "learning must not touch the room";
        return result;
    }
    // Changes the caller's level and counts in pushes how often the undo callback runs. With
    // tileIndex left out the whole room is applied.
    DefaultTileTypesResult Apply(LevelData& level, int tileIndex = kAllTiles) {
        return ApplyLearnDefaultTileTypes(kApplyDefaultTileTypes, tileIndex, MenusFolder(), kTileset, level,
                                          kRoomWidthTiles, [this] { ++pushes; });
    }
    std::string MenusFolder() const { return menus.string() + "/"; }
    // The name is kTileset in hex, so it has to change together with that constant.
    fs::path ValFile() const { return menus / "0A.val"; }

    // temp has to stay declared before menus: members are initialised in order of declaration, and
    // the initialiser of menus calls temp.Path().
    TempFolder temp;
    fs::path menus = temp.Path() / "Menus";
    int pushes = 0;
};

TEST(DefaultTileTypesPath, NamesTheTilesetInTwoHexDigits) {
    EXPECT_EQ(DefaultTileTypesPath("/app/Files/Menus/", 0x0A), fs::path("/app/Files/Menus/0A.val"));
    EXPECT_EQ(DefaultTileTypesPath("/app/Files/Menus/", 0x1C), fs::path("/app/Files/Menus/1C.val"));
}

// left is the most used pair of the block and right the second most used; zeros on the right mean
// that the room holds no second pair.
struct LearnedCase {
    uint16_t block;
    BlockTypePair left;
    BlockTypePair right;
};

TEST_F(DefaultBlockTypes, LearningWritesTheMostUsedPairsOfEveryBlockInTheRoom) {
    // The file is complete beforehand, so learning has to write into it and must not replace it
    // with a fresh one of zeros.
    WriteFileBytes(ValFile(), std::vector<uint8_t>(kDefaultsFileSize, kUntouched));
    const DefaultTileTypesResult result = Learn(ExampleRoom());
    ASSERT_TRUE(result.Ok) << result.Message;

    const std::vector<uint8_t> file = ReadFile(ValFile());
    ASSERT_EQ(file.size(), kDefaultsFileSize);
    // For slopes the expected BTS is the cell's own with the flip bits toggled, $40 for X and $80
    // for Y. This takes both bits out of $C3, giving $03, but puts one into the $13 of the
    // X-flipped slope, giving $53.
    const LearnedCase cases[] = {
        {0x0A7, {8, 0x00}, {8, 0x01}},  // 10 x 8/$00, 3 x 8/$01, 1 x 1/$05
        {0x012, {8, 0x00}, {0, 0x00}},  // used once: no second pair
        {0x0B0, {8, 0x01}, {8, 0x02}},  // a tie goes to the lower BTS
        {0x0C0, {12, 0x00}, {8, 0x00}}, // 300 uses beat 100 of a lower type
        {0x0D0, {1, 0x03}, {0, 0x00}},  // slopes counted without their flips
        {0x010, {8, 0x00}, {0, 0x00}},  // the sample level's border
        {0x1A0, {1, 0x53}, {0, 0x00}},  // the sample level's X-flipped slope, BTS $13
        {0x0FF, {0, 0x00}, {0, 0x00}},  // air
    };
    for (const LearnedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "block $" << std::hex << c.block);
        // The table has four parts, each indexed by block number: type and BTS for the left
        // button, then type and BTS for the right.
        EXPECT_EQ(file[kDefaultsLeftTypeAt + c.block], c.left.Type);
        EXPECT_EQ(file[kDefaultsLeftBtsAt + c.block], c.left.Bts);
        EXPECT_EQ(file[kDefaultsRightTypeAt + c.block], c.right.Type);
        EXPECT_EQ(file[kDefaultsRightBtsAt + c.block], c.right.Bts);
    }
    // Blocks the room does not use, and blocks 768 and above, keep their bytes.
    for (uint16_t block : {0x0A8, 0x2FF, 0x300, 0x3FF}) {
        // $2FF is 767, the last number that can be learned, but the room does not use it. $300 and
        // $3FF do occur in the room, four times and twice, and still must not be learned.
        for (size_t quarter :
             {kDefaultsLeftTypeAt, kDefaultsLeftBtsAt, kDefaultsRightTypeAt, kDefaultsRightBtsAt})
            EXPECT_EQ(file[quarter + block], kUntouched) << std::hex << block << " at " << quarter;
    }
    EXPECT_EQ(result.BlocksLearned, 10); // the 8 blocks above and the sample level's $003 and $005
}

// The last two fields are the type bytes expected for a block that the room does not contain,
// which shows how the earlier content of the file is carried over.
struct FileShapeCase {
    const char* name;
    std::vector<uint8_t> before; // empty: no file
    size_t sizeAfter;
    uint8_t leftOfUnusedBlock;
    uint8_t rightOfUnusedBlock;
};

class LearnIntoFile : public DefaultBlockTypes, public testing::WithParamInterface<FileShapeCase> {};

TEST_P(LearnIntoFile, KeepsWhatItDoesNotLearn) {
    const FileShapeCase& c = GetParam();
    if (!c.before.empty()) WriteFileBytes(ValFile(), c.before);
    LevelData level = SampleLevel(1, 1, false);
    ASSERT_TRUE(Learn(level).Ok);

    const std::vector<uint8_t> file = ReadFile(ValFile());
    ASSERT_EQ(file.size(), c.sizeAfter);
    // Block $010 has a single pair in the room, so its right type becomes 0 even where the file
    // held $33 or $44.
    EXPECT_EQ(file[kDefaultsLeftTypeAt + 0x010], 8);
    EXPECT_EQ(file[kDefaultsRightTypeAt + 0x010], 0);
    EXPECT_EQ(file[kDefaultsLeftTypeAt + 0x200], c.leftOfUnusedBlock);
    EXPECT_EQ(file[kDefaultsRightTypeAt + 0x200], c.rightOfUnusedBlock);
    // Reached by the Longer case, whose 100 extra bytes of $77 must still end the file.
    if (c.sizeAfter > kDefaultsFileSize) {
        EXPECT_EQ(file.back(), 0x77);
    }
}

// Returns count bytes of value followed by tail bytes of tailValue; 4096 and 100 give the
// 4196-byte file of the Longer case.
std::vector<uint8_t> Bytes(size_t count, uint8_t value, size_t tail = 0, uint8_t tailValue = 0) {
    std::vector<uint8_t> out(count, value);
    out.insert(out.end(), tail, tailValue);
    return out;
}

// A missing file starts as zeros. With the left half only, its 2048 bytes of $33 are copied to the
// right half, so the unused block reads $33 on both sides. The copy has to come before the learned
// pairs are written, because block $010 must still end with 0 on the right.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LearnIntoFile,
    testing::Values(FileShapeCase{"Missing", {}, 4096, 0, 0},
                    // completed as the tile table would, so its completion cannot later copy the
                    // left half over the right-button pairs learned here
                    FileShapeCase{"LeftHalfOnly", Bytes(2048, 0x33), 4096, 0x33, 0x33},
                    FileShapeCase{"Full", Bytes(2048, 0x33, 2048, 0x44), 4096, 0x33, 0x44},
                    FileShapeCase{"Longer", Bytes(4096, 0x33, 100, 0x77), 4196, 0x33, 0x33}),
    [](const testing::TestParamInfo<FileShapeCase>& info) { return std::string(info.param.name); });

TEST_F(DefaultBlockTypes, LearningWithoutAWritablePlaceSaysSoAndChangesNothing) {
    fs::create_directories(ValFile()); // a folder where the file should be
    DefaultTileTypesResult result = Learn(ExampleRoom());
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Message.find("$0A"), std::string::npos) << result.Message;

    // The second attempt names a Menus folder that does not exist: learning may create the file,
    // but not the folder around it.
    LevelData level = ExampleRoom();
    result =
        ApplyLearnDefaultTileTypes(kLearnDefaultTileTypes, kAllTiles, (temp.Path() / "NoMenus/").string(),
                                   kTileset, level, kRoomWidthTiles);
    EXPECT_FALSE(result.Ok);
    EXPECT_FALSE(result.Message.empty());
    EXPECT_FALSE(fs::exists(temp.Path() / "NoMenus"));
}

// A table saying: blocks $0D0 and $0F0 are slopes with BTS $03, block $0E0 solid (type byte $18, whose
// low four bits count) with BTS $07, block $300 spike with BTS $22; right-button half all $EE.
std::vector<uint8_t> CraftedTable() {
    // The zeros give each block not set below the type Air and BTS 0.
    std::vector<uint8_t> table(kDefaultsFileSize, 0);
    table[kDefaultsLeftTypeAt + 0x0D0] = 1;
    table[kDefaultsLeftBtsAt + 0x0D0] = 0x03;
    table[kDefaultsLeftTypeAt + 0x0E0] = 0x18;
    table[kDefaultsLeftBtsAt + 0x0E0] = 0x07;
    table[kDefaultsLeftTypeAt + 0x0F0] = 0x11; // a slope too: the flips go back into its BTS
    table[kDefaultsLeftBtsAt + 0x0F0] = 0x03;
    table[kDefaultsLeftTypeAt + 0x300] = 10;
    table[kDefaultsLeftBtsAt + 0x300] = 0x22;
    // If applying read this half by mistake, type $E and BTS $EE would show up in the results.
    std::fill(table.begin() + kDefaultsRightTypeAt, table.end(), 0xEE);
    return table;
}

struct ApplyCase {
    const char* name;
    uint16_t block;
    bool xFlip;
    bool yFlip;
    BlockType type;
    uint8_t bts;
};

class ApplyToTile : public DefaultBlockTypes, public testing::WithParamInterface<ApplyCase> {};

TEST_P(ApplyToTile, SetsTypeAndBtsAndKeepsBlockAndFlips) {
    const ApplyCase& c = GetParam();
    WriteFileBytes(ValFile(), CraftedTable());
    LevelData level = SampleLevel(1, 1, true);
    // Copied before the test cell is prepared, so the loop at the end has to leave that cell out.
    const LevelData before = level;
    constexpr int kCell = 40;
    // No case expects Crumble or BTS $99, so each case has to change both values.
    level.Layer1[kCell] = LevelTile::Make(c.block, c.xFlip, c.yFlip, BlockType::Crumble);
    level.BTS[kCell] = 0x99;

    const DefaultTileTypesResult result = Apply(level, kCell);
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ(result.CellsChanged, 1);
    EXPECT_EQ(level.Layer1[kCell], LevelTile::Make(c.block, c.xFlip, c.yFlip, c.type));
    EXPECT_EQ(level.BTS[kCell], c.bts);
    EXPECT_EQ(pushes, 0) << "a single tile is pushed and redrawn by its caller";
    EXPECT_EQ(level.Layer2, before.Layer2);
    for (size_t i = 0; i < level.TileCount(); ++i) {
        if (i == kCell) continue;
        ASSERT_EQ(level.Layer1[i], before.Layer1[i]) << i;
        ASSERT_EQ(level.BTS[i], before.BTS[i]) << i;
    }
}

// For slopes the flips go into the table's $03: $40 for X gives $43, $80 for Y gives $83, both
// give $C3. Solid block $0E0 is flipped both ways too and keeps $07. Block $123 has zeros in the
// table, and they are applied like any other entry: the cell becomes Air with BTS 0.
INSTANTIATE_TEST_SUITE_P(
    Tiles, ApplyToTile,
    testing::Values(ApplyCase{"SlopeUnflipped", 0x0D0, false, false, BlockType::Slope, 0x03},
                    ApplyCase{"SlopeXFlip", 0x0D0, true, false, BlockType::Slope, 0x43},
                    ApplyCase{"SlopeYFlip", 0x0D0, false, true, BlockType::Slope, 0x83},
                    ApplyCase{"SlopeBothFlips", 0x0D0, true, true, BlockType::Slope, 0xC3},
                    ApplyCase{"SlopeFromTypeByteWithHighBits", 0x0F0, true, false, BlockType::Slope, 0x43},
                    ApplyCase{"NotASlopeKeepsItsBts", 0x0E0, true, true, BlockType::Solid, 0x07},
                    ApplyCase{"BlockAbove767", 0x300, false, true, BlockType::Spike, 0x22},
                    ApplyCase{"BlockWithoutDefaults", 0x123, false, false, BlockType::Air, 0x00}),
    [](const testing::TestParamInfo<ApplyCase>& info) { return std::string(info.param.name); });

TEST_F(DefaultBlockTypes, LearnThenApplyGivesEveryTileItsBlocksBestPair) {
    const LevelData room = ExampleRoom();
    // No file exists yet, so learning starts from zeros; this decides what blocks $300 and $3FF
    // get below.
    ASSERT_TRUE(Learn(room).Ok);

    // Strip every type and BTS, then apply: the blocks come back with their learned pairs.
    LevelData level = room;
    for (size_t i = 0; i < level.TileCount(); ++i) {
        level.Layer1[i].SetType(BlockType::Air);
        level.BTS[i] = 0;
    }
    TileUndoRing ring;
    UndoMenuState menu;
    // Started after the stripping, so the first state in the ring is the stripped room and a
    // single undo has to lead back to it.
    StartTileUndo(ring, level, menu);
    const LevelData stripped = level;
    // Called directly and not through Apply, because the callback has to store a real undo step
    // here instead of counting.
    const DefaultTileTypesResult result =
        ApplyLearnDefaultTileTypes(kApplyDefaultTileTypes, kAllTiles, MenusFolder(), kTileset, level,
                                   kRoomWidthTiles, [&] { PushTileUndo(ring, level, menu, 1); });
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_GT(result.CellsChanged, 0);

    for (size_t i = 0; i < level.TileCount(); ++i) {
        const LevelTile was = room.Layer1[i];
        const LevelTile now = level.Layer1[i];
        // The type sits in the top four bits of the word; the other twelve hold the block number
        // and the flips, which applying must keep.
        ASSERT_EQ(now.Word & 0x0FFF, was.Word & 0x0FFF) << i;
        switch (was.BlockNumber()) {
        case 0x0A7: // all three pairs become the best one
            ASSERT_EQ(now.Type(), BlockType::Solid) << i;
            ASSERT_EQ(level.BTS[i], 0x00) << i;
            break;
        case 0x0C0:
            ASSERT_EQ(now.Type(), BlockType::Shot) << i;
            break;
        case 0x0D0: // the flips go back into the slope's BTS: $C3 and $83 again
        // Learned as $53 and applied to an X-flipped cell, this slope gets its $40 bit toggled
        // once more and is back at $13.
        case 0x1A0:
        case 0x010:
            ASSERT_EQ(now, was) << i;
            ASSERT_EQ(level.BTS[i], room.BTS[i]) << i;
            break;
        case 0x300: // never learned: the new file's zeros
        case 0x3FF:
            ASSERT_EQ(now.Type(), BlockType::Air) << i;
            ASSERT_EQ(level.BTS[i], 0) << i;
            break;
        default:
            break;
        }
    }
    // The whole-room apply is one undo step.
    EXPECT_EQ(menu, (UndoMenuState{true, false}));
    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, false));
    EXPECT_EQ(level, stripped);
}

TEST_F(DefaultBlockTypes, ApplyingReadsOnlyTheLeftButtonHalf) {
    std::vector<uint8_t> table = CraftedTable();
    table.resize(kDefaultsLeftHalfSize); // a 2048-byte file is enough
    WriteFileBytes(ValFile(), table);
    LevelData level = SampleLevel(1, 1, false);
    const DefaultTileTypesResult result = Apply(level);
    ASSERT_TRUE(result.Ok) << result.Message;
    // A whole-room apply runs the callback once, not once per changed cell.
    EXPECT_EQ(pushes, 1);
    for (size_t i = 0; i < level.TileCount(); ++i) {
        // Apart from the four blocks set in the crafted table each type byte is 0, so the cells of
        // the sample level turn into Air, its border included.
        if (level.Layer1[i].BlockNumber() != 0x0D0) {
            ASSERT_EQ(level.Layer1[i].Type(), BlockType::Air) << i;
        }
    }
    EXPECT_EQ(ReadFile(ValFile()).size(), kDefaultsLeftHalfSize) << "applying does not write the file";
}

// file and folderInstead must not be used together, as both put something at the same path.
// message is a part of the expected text, not all of it.
struct RefusedApplyCase {
    const char* name;
    std::optional<std::vector<uint8_t>> file; // nullopt: no file; an empty vector: an empty file
    bool folderInstead;
    int tileIndex;
    const char* message;
};

class RefusedApply : public DefaultBlockTypes, public testing::WithParamInterface<RefusedApplyCase> {};

TEST_P(RefusedApply, ChangesNothingAndSaysWhy) {
    const RefusedApplyCase& c = GetParam();
    if (c.file) WriteFileBytes(ValFile(), *c.file);
    if (c.folderInstead) fs::create_directories(ValFile());
    LevelData level = SampleLevel(1, 1, true);
    const LevelData before = level;

    const DefaultTileTypesResult result = Apply(level, c.tileIndex);
    EXPECT_FALSE(result.Ok);
    EXPECT_NE(result.Message.find(c.message), std::string::npos) << result.Message;
    EXPECT_EQ(level, before);
    EXPECT_EQ(pushes, 0);
    // Where the test itself placed a file or folder the path exists anyway, so this can be checked
    // only for cases that start with nothing.
    if (!c.file && !c.folderInstead) {
        EXPECT_FALSE(fs::exists(ValFile())) << "no empty file is left behind";
    }
}

// The one-screen room has 256 cells, so 255 is the last index and 256 is just outside. A negative
// index such as -2 must be refused and not taken for the whole room. Both index cases come with a
// complete table, so the file cannot be the reason for the refusal.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedApply,
    testing::Values(
        RefusedApplyCase{"NoFile", std::nullopt, false, kAllTiles, "no defaults for tileset $0A"},
        RefusedApplyCase{"NoFileForOneTile", std::nullopt, false, 5, "no defaults for tileset $0A"},
        RefusedApplyCase{"EmptyFile", std::vector<uint8_t>{}, false, kAllTiles,
                         "no defaults for tileset $0A"},
        RefusedApplyCase{"ShortFile", std::vector<uint8_t>(1000, 8), false, kAllTiles,
                         "incomplete (1000 of 2048"},
        RefusedApplyCase{"FolderInPlaceOfTheFile", std::nullopt, true, kAllTiles, "cannot read"},
        RefusedApplyCase{"TileAfterTheLast", std::vector<uint8_t>(4096, 8), false, 256, "outside the room"},
        RefusedApplyCase{"NegativeTile", std::vector<uint8_t>(4096, 8), false, -2, "outside the room"}),
    [](const testing::TestParamInfo<RefusedApplyCase>& info) { return std::string(info.param.name); });

// The presets' reader: what a missing or short file lacks reads as 0; a file that cannot be
// read gives nothing, and nothing is written either way.
TEST_F(DefaultBlockTypes, ThePresetsReadAMissingOrShortFileAsZeros) {
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> file; // nullopt: no file
        bool folderInstead;
        size_t filled; // leading bytes of 8, then zeros; npos: nothing read
    };
    // Applying refuses a missing or short file, but this reader fills it up: 1000 bytes of 8 come
    // back followed by 1048 zeros. From a whole file it returns the left half alone.
    const Case cases[] = {
        {"no file", std::nullopt, false, 0},
        {"empty file", std::vector<uint8_t>{}, false, 0},
        {"short file", std::vector<uint8_t>(1000, 8), false, 1000},
        {"whole file", std::vector<uint8_t>(kDefaultsFileSize, 8), false, kDefaultsLeftHalfSize},
        {"folder in place of the file", std::nullopt, true, std::string::npos},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have left a file or a folder here, and a folder would stop the next
        // file from being written; remove_all clears both.
        fs::remove_all(ValFile());
        if (c.file) WriteFileBytes(ValFile(), *c.file);
        if (c.folderInstead) fs::create_directories(ValFile());
        const std::vector<uint8_t> half = ReadDefaultsLeftHalf(MenusFolder(), kTileset);
        // An empty result stands for a failed read and must stay distinct from the 2048 zeros of a
        // missing file.
        if (c.filled == std::string::npos) {
            EXPECT_TRUE(half.empty());
            continue;
        }
        std::vector<uint8_t> expected(kDefaultsLeftHalfSize, 0);
        std::fill_n(expected.begin(), c.filled, 8);
        EXPECT_EQ(half, expected);
        EXPECT_EQ(fs::exists(ValFile()), c.file.has_value()) << "no file is created";
        if (c.file) {
            EXPECT_EQ(ReadFile(ValFile()), *c.file) << "nor completed";
        }
    }
}

// The file is found through the open ROM's Menus folder: the per-ROM one when it exists.
TEST(DefaultBlockTypesFolder, PerRomMenusFolderTakesTheFile) {
    TempAppFolder app;
    // The default folder has to come first: the per-ROM folder is made in the second pass and
    // stays from then on.
    for (bool custom : {false, true}) {
        SCOPED_TRACE(custom ? "per-ROM folder" : "default folder");
        if (custom) fs::create_directories(app.FilePath("Custom/Redux/Menus"));
        RomProfile profile;
        // This name leads to the folder Custom/Redux, so the part from the underscore on does not
        // count here.
        profile.RomPath = (app.Path() / "Redux_v2.smc").string();
        DataTablePaths paths;
        // Resolved anew in each pass, after the folder was made, since the result depends on which
        // folders exist.
        ResolveMenusFolder(profile, paths);

        LevelData level = SampleLevel(1, 1, false);
        const DefaultTileTypesResult result = ApplyLearnDefaultTileTypes(
            kLearnDefaultTileTypes, kAllTiles, paths.MenusFolder, 0x1C, level, kTilesPerScreenSide);
        ASSERT_TRUE(result.Ok) << result.Message;
        const fs::path expected =
            custom ? app.FilePath("Custom/Redux/Menus/1C.val") : app.FilePath("Menus/1C.val");
        EXPECT_TRUE(fs::exists(expected)) << expected;
        // Without this the check after the loop would find the first pass's file; with it, a file
        // in Menus could only come from the second pass.
        fs::remove(expected);
    }
    EXPECT_FALSE(fs::exists(app.FilePath("Menus/1C.val")));
}

} // namespace
