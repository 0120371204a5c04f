/*
 * Checks the edits that change a tile's block type and BTS: mirroring a BTS value, setting one
 * tile's type, and placing numbered presets that cover up to 2 x 2 tiles. Most tests build a fresh
 * uniform room, make one edit and compare words and BTS bytes with the starting values, so a stray
 * write shows up as well as a missing one. Placement also carries a last-preset byte between
 * calls, which number 0 reads. The later tests put the cursor at the room's edges, outside it, and
 * in a room with a short BTS array.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "room/block_presets.h"
#include "room/default_block_types.h"

namespace {

// A 16 x 3 room whose every tile has word $8123 (solid, X flip, block $123) and BTS $77, so that
// a test sees exactly which bits a write touched.
constexpr int kWidth = 16;
constexpr int kHeight = 3;
constexpr uint16_t kWord = 0x8123;
constexpr uint8_t kBts = 0x77;

// Each call builds a new room of 48 tiles, so a test can edit its own and compare it with another
// Room() to prove that nothing changed.
LevelData Room() {
    LevelData level;
    level.Layer1.assign(kWidth * kHeight, LevelTile{kWord});
    level.BTS.assign(kWidth * kHeight, kBts);
    return level;
}

// ---- FlipBTSValue -------------------------------------------------------------------------

TEST(FlipBTSValue, ByTypeAndAxis) {
    struct Case {
        uint8_t Bts;
        // High byte of the tile word; its upper nibble is the block type that picks the rule.
        uint8_t High;
        FlipAxis Axis;
        uint8_t Want;
    };
    // For type 1, X toggles bit $40 and Y toggles bit $80: $C5 becomes $85 under X and $45 under
    // Y. Type $C swaps within a pair by toggling bit 0, and only on the pair's own axis. The rows
    // with types 8 and $B reuse $45 and $41 to show that the type decides, not the BTS value.
    const Case cases[] = {
        // slopes carry their own flip bits
        {0x05, 0x10, FlipAxis::X, 0x45},
        {0x45, 0x10, FlipAxis::X, 0x05},
        {0x05, 0x10, FlipAxis::Y, 0x85},
        {0xC5, 0x10, FlipAxis::Y, 0x45},
        {0xC5, 0x1F, FlipAxis::X, 0x85}, // the low nibble of the high byte does not matter
        // shot blocks: $40/$41 mirror under X, $42/$43 under Y
        {0x41, 0xC0, FlipAxis::X, 0x40},
        {0x40, 0xC0, FlipAxis::X, 0x41},
        {0x41, 0xC0, FlipAxis::Y, 0x41},
        {0x43, 0xC0, FlipAxis::Y, 0x42},
        {0x42, 0xC0, FlipAxis::Y, 0x43},
        {0x42, 0xC0, FlipAxis::X, 0x42},
        {0x0A, 0xC0, FlipAxis::X, 0x0A},
        // every other type keeps its BTS
        {0x45, 0x80, FlipAxis::X, 0x45},
        {0x41, 0x80, FlipAxis::X, 0x41},
        {0x05, 0x00, FlipAxis::Y, 0x05},
        {0x41, 0xB0, FlipAxis::X, 0x41},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FlipBTSValue(c.Bts, c.High, c.Axis), c.Want)
            << std::hex << int(c.Bts) << " " << int(c.High) << " " << (c.Axis == FlipAxis::X ? "X" : "Y");
}

// ---- SetTileBlockType ---------------------------------------------------------------------

TEST(SetTileBlockType, ChangesTheTypeAndCopiesTheHighByteToClipCell0) {
    LevelData level = Room();
    // Type 1 over low bits $C05. Setting type 8 replaces the top nibble alone and gives $8C05.
    level.Layer1[20].Word = 0x1C05;
    TileClipboard clip;
    clip.Active.ClipTiles[0].Word = 0x0077;
    const BlockTypeChange change = SetTileBlockType(level, kWidth, clip, 20, 8, true, false);
    ASSERT_TRUE(change.Changed);
    EXPECT_EQ(level.Layer1[20].Word, 0x8C05);
    EXPECT_EQ(level.BTS[20], kBts);
    // The clip cell takes the tile's new high byte $8C and keeps its own low byte $77, so its
    // block type follows the room tile while the low part of its block number stays.
    EXPECT_EQ(clip.Active.ClipTiles[0].Word, 0x8C77);
    // Tile 20 in a room 16 wide is column 4, row 1.
    EXPECT_EQ(change.Cells, (TileBox{20 % kWidth, 20 / kWidth, 1, 1}));
}

TEST(SetTileBlockType, ChangesNothingWhenGatedOrOutOfRange) {
    struct Case {
        const char* Why;
        int Index;
        int Value;
        bool Layer1Shown;
        bool SettingPicker;
    };
    // Types fill four bits, so 0 to 15 are valid. Index 48 is the first one past the room. Each
    // row breaks one condition and leaves the others valid.
    const Case cases[] = {
        {"layer 1 hidden", 5, 8, false, false}, {"picker being set", 5, 8, true, true},
        {"value above 15", 5, 16, true, false}, {"value below 0", 5, -1, true, false},
        {"tile below 0", -1, 8, true, false},   {"tile past the room", kWidth * kHeight, 8, true, false},
    };
    for (const Case& c : cases) {
        LevelData level = Room();
        TileClipboard clip;
        const BlockTypeChange change =
            SetTileBlockType(level, kWidth, clip, c.Index, c.Value, c.Layer1Shown, c.SettingPicker);
        EXPECT_FALSE(change.Changed) << c.Why;
        EXPECT_EQ(level, Room()) << c.Why;
        // The clip's word starts at 0, so this shows that a refused change skips the clipboard as
        // well as the room.
        EXPECT_EQ(clip.Active.ClipTiles[0].Word, 0) << c.Why;
    }
}

// ---- PlaceBlockPreset ---------------------------------------------------------------------

// What a preset leaves in one tile: a type (nullopt = kept) and a BTS (nullopt = kept).
struct Expect {
    std::optional<uint8_t> Type;
    std::optional<uint8_t> Bts;
};
// Both parts empty: the tile must still hold $8123 and $77.
constexpr Expect kKept{};

// One row of the preset table: the number as the caller passes it, counted from 1, the variant,
// and the expected state of the 2 x 2 tiles whose top left is the cursor.
struct PresetCase {
    int Number;
    int Variant;
    Expect Cursor;
    Expect Right;
    Expect Below;
    Expect BelowRight;
    // Columns and Rows count the tiles beyond the cursor, so 0, 0 is one tile and 1, 1 is a 2 x 2
    // block.
    TileRedrawArea Redraw; // relative: StartTile is the cursor
};

// Keeps the low 12 bits and puts the type above them: $C gives $0123 | $C000 = $C123. An empty
// type and type 0 differ, as the first returns $8123 and the second $0123.
uint16_t WordWithType(std::optional<uint8_t> type) {
    return type ? static_cast<uint16_t>((kWord & 0x0FFF) | *type << 12) : kWord;
}

// Number and which serve only the failure text. The checks are EXPECTs, so one wrong tile does not
// hide the others.
void ExpectTile(const LevelData& level, int index, const Expect& want, const char* which, int number) {
    EXPECT_EQ(level.Layer1[static_cast<size_t>(index)].Word, WordWithType(want.Type))
        << "preset " << number << " " << which;
    EXPECT_EQ(level.BTS[static_cast<size_t>(index)], want.Bts.value_or(kBts))
        << "preset " << number << " " << which;
}

class BlockPresetTable : public testing::TestWithParam<PresetCase> {};

// Placed at an inner tile, each preset writes its table row and nothing else.
TEST_P(BlockPresetTable, WritesItsTilesOnly) {
    const PresetCase c = GetParam();
    LevelData level = Room();
    // Tile 19 is column 3 of the middle row, so its neighbours 20, 35 and 36 all lie inside the
    // room and no edge rule cuts a preset short.
    const int t = kWidth + 3;
    // No row of the table expects $55 here, so the check on last below proves that the call stored
    // the number less one.
    uint8_t last = 0x55;
    // The block defaults stay empty, which is why the rows for preset 10 expect untouched
    // neighbours.
    BlockPresetInputs inputs;
    inputs.CursorTileIndex = t;
    inputs.RoomWidthTiles = kWidth;
    const BlockPresetPlacement placed = PlaceBlockPreset(level, last, c.Number, c.Variant, inputs);
    ASSERT_TRUE(placed.Placed);
    EXPECT_EQ(last, c.Number - 1);
    EXPECT_EQ(RedrawAreaOf(placed.Cells, kWidth), (TileRedrawArea{t, c.Redraw.Columns, c.Redraw.Rows}));
    ExpectTile(level, t, c.Cursor, "cursor", c.Number);
    ExpectTile(level, t + 1, c.Right, "right", c.Number);
    ExpectTile(level, t + kWidth, c.Below, "below", c.Number);
    ExpectTile(level, t + kWidth + 1, c.BelowRight, "below right", c.Number);
    // Checks the 44 tiles outside the 2 x 2 block, which catches writes with a wrong row step.
    for (int i = 0; i < kWidth * kHeight; ++i) {
        if (i == t || i == t + 1 || i == t + kWidth || i == t + kWidth + 1) continue;
        ExpectTile(level, i, kKept, "elsewhere", c.Number);
    }
}

// Right of the cursor in presets 11 and 13: word $5123, BTS $FF. The 2 x 2 preset gives both lower
// tiles the vertical kind, word $D123, so the bottom right tile is not a horizontal copy.
constexpr Expect kHCopy{0x5, 0xFF};
constexpr Expect kVCopy{0xD, 0xFF};

// Presets 10 to 13 keep the cursor's type and set its BTS to number - 10 + 4 * variant, so preset
// 13 with variant 1 gives 3 + 4 = 7. Numbers past 13 fall back to type 0 with the BTS kept, yet
// still count as placed and are remembered: 200 leaves 199 in last.
INSTANTIATE_TEST_SUITE_P(
    Presets, BlockPresetTable,
    testing::Values(PresetCase{1, 0, {0xC, 0x0A}, kKept, kKept, kKept, {}},
                    PresetCase{1, 1, {0xC, 0x0B}, kKept, kKept, kKept, {}},
                    PresetCase{2, 0, {0xC, 0x08}, kKept, kKept, kKept, {}},
                    PresetCase{2, 1, {0xC, 0x09}, kKept, kKept, kKept, {}},
                    PresetCase{3, 0, {0xB, 0x0E}, kKept, kKept, kKept, {}},
                    PresetCase{3, 1, {0xB, 0x0F}, kKept, kKept, kKept, {}},
                    PresetCase{4, 0, {0xE, 0x01}, kKept, kKept, kKept, {}},
                    PresetCase{4, 1, {0xE, 0x02}, kKept, kKept, kKept, {}},
                    PresetCase{5, 1, {0x3, 0x08}, kKept, kKept, kKept, {}},
                    PresetCase{6, 0, {0x3, 0x09}, kKept, kKept, kKept, {}},
                    PresetCase{7, 0, {0x3, 0x82}, kKept, kKept, kKept, {}},
                    PresetCase{8, 0, {0xA, 0x0F}, kKept, kKept, kKept, {}},
                    PresetCase{9, 1, {0xB, 0x0B}, kKept, kKept, kKept, {}},
                    // defaults that could not be read: preset 10 leaves the neighbours alone
                    PresetCase{10, 0, {std::nullopt, 0x00}, kKept, kKept, kKept, {}},
                    PresetCase{10, 1, {std::nullopt, 0x04}, kKept, kKept, kKept, {}},
                    PresetCase{11, 0, {std::nullopt, 0x01}, kHCopy, kKept, kKept, {0, 1, 0}},
                    PresetCase{11, 1, {std::nullopt, 0x05}, kHCopy, kKept, kKept, {0, 1, 0}},
                    PresetCase{12, 0, {std::nullopt, 0x02}, kKept, kVCopy, kKept, {0, 0, 1}},
                    PresetCase{12, 1, {std::nullopt, 0x06}, kKept, kVCopy, kKept, {0, 0, 1}},
                    PresetCase{13, 0, {std::nullopt, 0x03}, kHCopy, kVCopy, kVCopy, {0, 1, 1}},
                    PresetCase{13, 1, {std::nullopt, 0x07}, kHCopy, kVCopy, kVCopy, {0, 1, 1}},
                    PresetCase{14, 0, {0x0, std::nullopt}, kKept, kKept, kKept, {}},
                    PresetCase{200, 1, {0x0, std::nullopt}, kKept, kKept, kKept, {}}));

// Number 0 means preset last + 1. Its variant comes from Returning, with true giving 0 and false
// giving 1, and the variant argument has no effect. Repeating leaves last as it was.
TEST(BlockPreset, NumberZeroPlacesTheLastPresetByReturning) {
    LevelData level = Room();
    uint8_t last = 0;
    BlockPresetInputs inputs{kWidth, kWidth, true, {}};
    PlaceBlockPreset(level, last, 1, 1, inputs);
    EXPECT_EQ(level.Layer1[kWidth].Word, 0xC123);
    EXPECT_EQ(level.BTS[kWidth], 0x0B);
    EXPECT_EQ(last, 0);

    PlaceBlockPreset(level, last, 0, 1, inputs); // "Returning" checked: variant 0
    EXPECT_EQ(level.BTS[kWidth], 0x0A);
    // The argument asks for variant 0, but Returning is off, so variant 1 is placed and the BTS
    // goes back from $0A to $0B.
    inputs.Returning = false;
    PlaceBlockPreset(level, last, 0, 0, inputs);
    EXPECT_EQ(level.BTS[kWidth], 0x0B);
    EXPECT_EQ(last, 0);

    last = 13; // preset 14: not a preset, the cursor becomes air
    PlaceBlockPreset(level, last, 0, 0, inputs);
    EXPECT_EQ(level.Layer1[kWidth].Word, 0x0123);
    // The BTS is the one left by the placement before, as the fallback writes the type alone.
    EXPECT_EQ(level.BTS[kWidth], 0x0B);
}

TEST(BlockPreset, PresetTenGivesTheNeighboursTheirDefaults) {
    // The table holds a type byte and a BTS byte per block, each found by adding the block number
    // to the start of its part. Block $123 gets an entry because each tile of the test room shows
    // it.
    std::vector<uint8_t> defaults(kDefaultsLeftHalfSize, 0);
    defaults[kDefaultsLeftTypeAt + 0x123] = 0x0B; // block $123: crumble, BTS $0E
    defaults[kDefaultsLeftBtsAt + 0x123] = 0x0E;
    LevelData level = Room();
    const int t = 5;
    // This neighbour starts as $5123 with $FF, so the later $B123 and $0E show that old extension
    // tiles are really replaced.
    level.Layer1[t + 1].SetType(BlockType::HCopy); // extension tiles of an earlier 2 x 2 block
    level.BTS[t + 1] = 0xFF;
    uint8_t last = 0;
    const BlockPresetPlacement placed =
        PlaceBlockPreset(level, last, 10, 0, BlockPresetInputs{t, kWidth, true, defaults});
    EXPECT_EQ(RedrawAreaOf(placed.Cells, kWidth), (TileRedrawArea{t, 1, 1}));
    // The cursor's block has the default type $B too, but the preset applies defaults to the
    // neighbours and not to the cursor.
    EXPECT_EQ(level.Layer1[t].Word, kWord); // type kept
    EXPECT_EQ(level.BTS[t], 0x00);
    for (int n : {t + 1, t + kWidth, t + kWidth + 1}) {
        EXPECT_EQ(level.Layer1[static_cast<size_t>(n)].Word, 0xB123) << n;
        EXPECT_EQ(level.BTS[static_cast<size_t>(n)], 0x0E) << n;
    }
    EXPECT_EQ(level.Layer1[t + 2].Word, kWord);
}

// At the room's right edge and on its last row, the neighbours outside the room are left out:
// nothing wraps to the next row's first tile and nothing is written past the arrays.
TEST(BlockPreset, EdgesLeaveOutNeighboursOutsideTheRoom) {
    struct Case {
        const char* Where;
        int Cursor;
        int Number;
        std::vector<int> Written; // besides the cursor
        TileRedrawArea Redraw;
    };
    // These are tiles 15, 32 and 47. Right of 15 is index 16, which lies inside the arrays but
    // starts the next row, so a check against the array size is not enough. Below 32 is 48, the
    // first index past the end.
    const int lastColumn = kWidth - 1;
    const int lastRow = kWidth * (kHeight - 1);
    const int corner = kWidth * kHeight - 1;
    // A 2 x 2 preset at tile 15 loses its right column but still writes tile 31, so the redraw
    // area has 0 extra columns and 1 extra row.
    const Case cases[] = {
        {"right edge, 2 x 1", lastColumn, 11, {}, {lastColumn, 0, 0}},
        {"right edge, 2 x 2", lastColumn, 13, {lastColumn + kWidth}, {lastColumn, 0, 1}},
        {"right edge, 1 x 2", lastColumn, 12, {lastColumn + kWidth}, {lastColumn, 0, 1}},
        {"last row, 1 x 2", lastRow, 12, {}, {lastRow, 0, 0}},
        {"last row, 2 x 2", lastRow, 13, {lastRow + 1}, {lastRow, 1, 0}},
        {"corner, 2 x 2", corner, 13, {}, {corner, 0, 0}},
        {"corner, defaults", corner, 10, {}, {corner, 0, 0}},
        {"right edge, defaults", lastColumn, 10, {lastColumn + kWidth}, {lastColumn, 0, 1}},
    };
    // These defaults differ from the room's type 8 and BTS $77, so a neighbour that receives them
    // cannot pass for an untouched one.
    const std::vector<uint8_t> defaults(kDefaultsLeftHalfSize, 0x0F); // every block: type $F, BTS $0F
    for (const Case& c : cases) {
        LevelData level = Room();
        uint8_t last = 0;
        const BlockPresetPlacement placed =
            PlaceBlockPreset(level, last, c.Number, 0, BlockPresetInputs{c.Cursor, kWidth, true, defaults});
        ASSERT_TRUE(placed.Placed) << c.Where;
        EXPECT_EQ(RedrawAreaOf(placed.Cells, kWidth), c.Redraw) << c.Where;
        ASSERT_EQ(level.Layer1.size(), static_cast<size_t>(kWidth * kHeight)) << c.Where;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            if (i == c.Cursor) continue;
            const bool written = std::find(c.Written.begin(), c.Written.end(), i) != c.Written.end();
            const bool same = level.Layer1[static_cast<size_t>(i)].Word == kWord &&
                              level.BTS[static_cast<size_t>(i)] == kBts;
            // Works in both directions: a listed tile must have changed, and an unlisted one must
            // not.
            EXPECT_EQ(same, !written) << c.Where << ", tile " << i;
        }
    }
}

TEST(BlockPreset, CursorOutsideTheRoomWritesNothing) {
    // With cursor -1 the 2 x 2 preset's other tiles would be 0, 15 and 16, all inside the room.
    // The refusal must therefore come from the cursor itself, before neighbours are considered.
    for (int cursor : {-1, kWidth * kHeight, kWidth * kHeight + kWidth}) {
        LevelData level = Room();
        uint8_t last = 0;
        EXPECT_FALSE(
            PlaceBlockPreset(level, last, 13, 0, BlockPresetInputs{cursor, kWidth, true, {}}).Placed);
        EXPECT_EQ(level, Room()) << cursor;
    }
    LevelData level = Room();
    uint8_t last = 0;
    // Index 0 lies within the arrays here, so the zero width alone has to cause the refusal.
    EXPECT_FALSE(PlaceBlockPreset(level, last, 1, 0, BlockPresetInputs{0, 0, true, {}}).Placed); // no width
    EXPECT_EQ(level, Room());
}

// A damaged level whose BTS array is shorter than layer 1 is never written past its end.
TEST(BlockPreset, ShortBtsArrayCountsAsTheRoomsEnd) {
    LevelData level = Room();
    // The BTS array now ends at tile 19 while layer 1 still has 48. From cursor 4 the right tile 5
    // fits, but the lower tiles 20 and 21 do not, which leaves 1 extra column and 0 extra rows.
    level.BTS.resize(kWidth + 4);
    uint8_t last = 0;
    const BlockPresetPlacement placed =
        PlaceBlockPreset(level, last, 13, 0, BlockPresetInputs{4, kWidth, true, {}});
    ASSERT_TRUE(placed.Placed);
    EXPECT_EQ(RedrawAreaOf(placed.Cells, kWidth), (TileRedrawArea{4, 1, 0}));
    // Layer 1 does have tile 20, but its word must stay too: a tile is written in both arrays or
    // in neither.
    EXPECT_EQ(level.Layer1[4 + kWidth].Word, kWord);
    EXPECT_FALSE(PlaceBlockPreset(level, last, 1, 0, BlockPresetInputs{kWidth + 4, kWidth, true, {}}).Placed);
}

} // namespace
