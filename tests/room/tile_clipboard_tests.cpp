/*
 * Tests the tile clipboard: one active clip edited in place, four slots that store clips, two flip
 * boxes, and the options for copying and masked pasting. Most clip tests build a marked clip in
 * the active slot, run an operation, then read the marks back to see which cell landed where.
 * Flips, box changes and slot switches share state, since a switch loads both a clip and the boxes
 * that belong to it. The SettingCheckBoxes flag separates boxes set by code from boxes changed by
 * the user.
 */
#include <gtest/gtest.h>

#include <string>

#include "room/tile_clipboard.h"

namespace {

// Every cell of a clip carries its own position, so a test can tell where each cell went: the
// tile word is $X000 + original cell (X = flip bits that must survive), the BTS the cell index.
constexpr uint16_t kTileFlipBits = LevelTile::kXFlipBit | LevelTile::kYFlipBit;

// The cell index has to fit in the low byte, because OriginOf masks with 0xFF and the BTS copy is
// a single byte.
uint16_t MarkedWord(int cell) {
    return static_cast<uint16_t>(kTileFlipBits | cell);
}

// Fills all cells, not just those in the rectangle, so a flip that reaches past the rectangle
// shows up as a wrong mark. Only Active is written; the stored slots stay as constructed until an
// operation saves into them.
TileClipboard ClipOf(int columns, int rows) {
    TileClipboard clip;
    EXPECT_TRUE(SetClipRectangle(clip.Active, columns, rows));
    for (int cell = 0; cell < kClipCellCount; ++cell) {
        clip.Active.ClipTiles[static_cast<size_t>(cell)].Word = MarkedWord(cell);
        clip.Active.ClipBTS[static_cast<size_t>(cell)] = static_cast<uint8_t>(cell);
    }
    return clip;
}

// Masking off the upper byte drops the flip bits, leaving the index the cell had when ClipOf
// marked it.
int OriginOf(const ClipboardSlot& slot, int column, int row) {
    return slot.ClipTiles[static_cast<size_t>(ClipCellIndex(column, row))].Word & 0xFF;
}

uint16_t MaskAt(const ClipboardSlot& slot, int column, int row) {
    return slot.ClipMask[static_cast<size_t>(ClipCellIndex(column, row))];
}

struct FlipCase {
    int Columns;
    int Rows;
    FlipAxis Axis;
};

class ClipFlipTest : public testing::TestWithParam<FlipCase> {};

// Every cell inside the rectangle holds what its mirrored cell held; tiles keep their own flip
// bits and carry their BTS with them; cells outside the rectangle are not moved.
TEST_P(ClipFlipTest, MirrorsInsideTheRectangleOnly) {
    // For 3 columns flipped on X, column 0 must hold what column 2 held (3 - 1 - 0 = 2), and
    // column 1 stays where it is. Outside the rectangle the expected origin is the cell itself.
    const FlipCase c = GetParam();
    TileClipboard clip = ClipOf(c.Columns, c.Rows);
    FlipClipboard(clip, c.Axis);
    for (int row = 0; row < kClipSide; ++row) {
        for (int column = 0; column < kClipSide; ++column) {
            const bool inside = column < c.Columns && row < c.Rows;
            int from = ClipCellIndex(column, row);
            if (inside)
                from = c.Axis == FlipAxis::X ? ClipCellIndex(c.Columns - 1 - column, row)
                                             : ClipCellIndex(column, c.Rows - 1 - row);
            const auto cell = static_cast<size_t>(ClipCellIndex(column, row));
            // Comparing the whole word, not just the origin, also proves that the flip left the
            // tile's own flip bits set rather than toggling them.
            ASSERT_EQ(clip.Active.ClipTiles[cell].Word, MarkedWord(from)) << column << "," << row;
            ASSERT_EQ(clip.Active.ClipBTS[cell], from) << column << "," << row;
            ASSERT_EQ(MaskAt(clip.Active, column, row), inside ? kClipCellInUse : kClipCellOff);
        }
    }
}

// A second flip of the same axis restores tiles, BTS and mask.
TEST_P(ClipFlipTest, DoubleFlipIsTheIdentity) {
    const FlipCase c = GetParam();
    TileClipboard clip = ClipOf(c.Columns, c.Rows);
    // One switched-off corner makes the mask asymmetric in the larger rectangles. With a uniform
    // mask, a flip that forgot to move the mask would still pass.
    clip.Active.ClipMask[static_cast<size_t>(ClipCellIndex(0, 0))] = kClipCellOff;
    const ClipboardSlot before = clip.Active;
    FlipClipboard(clip, c.Axis);
    FlipClipboard(clip, c.Axis);
    EXPECT_EQ(clip.Active, before);
}

// The sizes mix odd and even spans along the flipped axis, a single cell that is its own mirror, a
// flip across a span of one (16 by 1 on X would move cells, on Y it must not), and the full 16 by
// 16 grid with no outside cells.
INSTANTIATE_TEST_SUITE_P(Sizes, ClipFlipTest,
                         testing::Values(FlipCase{3, 2, FlipAxis::X}, FlipCase{4, 2, FlipAxis::X},
                                         FlipCase{1, 1, FlipAxis::X}, FlipCase{16, 16, FlipAxis::X},
                                         FlipCase{2, 3, FlipAxis::Y}, FlipCase{3, 4, FlipAxis::Y},
                                         FlipCase{16, 1, FlipAxis::Y}, FlipCase{16, 16, FlipAxis::Y}));

TEST(ClipFlip, ThreeColumnsSwapTheOuterColumnsAndKeepTheMiddle) {
    TileClipboard clip = ClipOf(3, 1);
    FlipClipboard(clip, FlipAxis::X);
    EXPECT_EQ(OriginOf(clip.Active, 0, 0), 2);
    EXPECT_EQ(OriginOf(clip.Active, 1, 0), 1);
    EXPECT_EQ(OriginOf(clip.Active, 2, 0), 0);
}

TEST(ClipFlip, SwitchedOffCellFollowsItsCell) {
    TileClipboard clip = ClipOf(3, 2);
    clip.Active.ClipMask[static_cast<size_t>(ClipCellIndex(0, 1))] = kClipCellOff;
    // Column 0 of a three-column clip lands in column 2, so the off word must move from (0, 1) to
    // (2, 1). Row 1 is unchanged by an X flip.
    FlipClipboard(clip, FlipAxis::X);
    EXPECT_EQ(MaskAt(clip.Active, 2, 1), kClipCellOff);
    EXPECT_EQ(OriginOf(clip.Active, 2, 1), ClipCellIndex(0, 1)); // still over the same tile
    EXPECT_EQ(MaskAt(clip.Active, 0, 1), kClipCellInUse);
}

TEST(ClipFlip, StrayMaskWordsOutsideTheRectangleEndOff) {
    TileClipboard clip = ClipOf(2, 2);
    // Cell (5, 5) is far outside the 2 by 2 rectangle, so no mirrored cell supplies its mask word;
    // the flip itself has to clear it.
    clip.Active.ClipMask[static_cast<size_t>(ClipCellIndex(5, 5))] = kClipCellInUse;
    FlipClipboard(clip, FlipAxis::Y);
    EXPECT_EQ(MaskAt(clip.Active, 5, 5), kClipCellOff);
}

TEST(ClipFlip, StoresTheBoxesIntoTheActiveSlot) {
    TileClipboard clip = ClipOf(2, 2);
    // Slot 2 was never filled, so the boxes below act on an empty clip. The calls still report a
    // change, and the stored copy must show it at once, without another switch.
    SwitchClipSlot(clip, 2);
    EXPECT_TRUE(SetClipFlipBox(clip, FlipAxis::X, true));
    EXPECT_EQ(clip.StoredClipSlots[2].XFlip, 1);
    EXPECT_EQ(clip.StoredClipSlots[2].YFlip, 0);
    EXPECT_TRUE(SetClipFlipBox(clip, FlipAxis::Y, true));
    EXPECT_EQ(clip.StoredClipSlots[2].YFlip, 1);
    EXPECT_EQ(clip.StoredClipSlots[0].XFlip, 0);
}

TEST(ClipFlipBox, MirrorsOnlyOnAChangeOutsideTheGuard) {
    TileClipboard clip = ClipOf(3, 1);
    const ClipboardSlot before = clip.Active;

    EXPECT_FALSE(SetClipFlipBox(clip, FlipAxis::X, false)); // unchanged value
    EXPECT_EQ(clip.Active, before);

    // While the flag is up, a changed box updates HFlip but leaves the cells alone, which lets
    // code restore a box without mirroring the clip.
    clip.SettingCheckBoxes = true;
    EXPECT_FALSE(SetClipFlipBox(clip, FlipAxis::X, true));
    EXPECT_TRUE(clip.HFlip); // the box still shows the value code set
    EXPECT_EQ(clip.Active, before);
    clip.SettingCheckBoxes = false;

    // HFlip is true from the guarded call, so false is a real change. Clearing a box mirrors just
    // as setting it does: cell 0 now holds origin 2.
    EXPECT_TRUE(SetClipFlipBox(clip, FlipAxis::X, false));
    EXPECT_EQ(OriginOf(clip.Active, 0, 0), 2);
}

TEST(ClipSlots, ClickingTheCheckedSlotKeepsTheClip) {
    TileClipboard clip = ClipOf(3, 2);
    SetClipFlipBox(clip, FlipAxis::X, true);
    const ClipboardSlot before = clip.Active;
    // Choosing the slot already in use succeeds, but it must not replace the active clip with an
    // older stored copy.
    EXPECT_TRUE(SwitchClipSlot(clip, 0));
    EXPECT_EQ(clip.Active, before);
    EXPECT_TRUE(clip.HFlip);
    EXPECT_EQ(clip.SlotChecked, (std::array<bool, 4>{true, false, false, false}));
}

TEST(ClipSlots, SwitchBackKeepsTheFlipWithoutMirroringAgain) {
    TileClipboard clip = ClipOf(3, 2);
    SetClipFlipBox(clip, FlipAxis::X, true);
    const ClipboardSlot mirrored = clip.Active;

    ASSERT_TRUE(SwitchClipSlot(clip, 1));
    EXPECT_EQ(clip.ActiveClipSlot, 1);
    EXPECT_EQ(clip.SlotChecked, (std::array<bool, 4>{false, true, false, false}));
    EXPECT_FALSE(clip.HFlip); // slot 1 shows its own boxes
    EXPECT_FALSE(clip.VFlip);
    EXPECT_EQ(clip.Active.ClipPreviewWidth, 0); // and its own, empty, clip
    EXPECT_FALSE(clip.SettingCheckBoxes);

    // Coming back sets HFlip from false to true. If that counted as a user change, the clip would
    // be mirrored a second time and cell (0, 0) would read 0 instead of 2.
    ASSERT_TRUE(SwitchClipSlot(clip, 0));
    EXPECT_TRUE(clip.HFlip);
    EXPECT_FALSE(clip.VFlip);
    EXPECT_EQ(clip.Active.ClipTiles, mirrored.ClipTiles);
    EXPECT_EQ(clip.Active.ClipMask, mirrored.ClipMask);
    EXPECT_EQ(OriginOf(clip.Active, 0, 0), 2);
}

TEST(ClipSlots, EachSlotKeepsItsOwnClip) {
    TileClipboard clip = ClipOf(2, 2);
    SwitchClipSlot(clip, 3);
    // This edits Active directly while slot 3 is current, so the next switch has to save Active
    // into slot 3 before loading slot 0.
    SetClipRectangle(clip.Active, 5, 1);
    clip.Active.ClipTiles[0].Word = 0x1234;
    SwitchClipSlot(clip, 0);
    EXPECT_EQ(ClipColumns(clip.Active), 2);
    EXPECT_EQ(clip.Active.ClipTiles[0].Word, MarkedWord(0));
    SwitchClipSlot(clip, 3);
    EXPECT_EQ(ClipColumns(clip.Active), 5);
    EXPECT_EQ(clip.Active.ClipTiles[0].Word, 0x1234);
}

TEST(ClipSlots, RefusedWhileGuardedOrOutOfRange) {
    TileClipboard clip = ClipOf(2, 2);
    const TileClipboard before = clip;
    // Valid slots are 0 to 3; these are the nearest values on either side.
    for (int slot : {-1, 4})
        EXPECT_FALSE(SwitchClipSlot(clip, slot)) << slot;
    clip.SettingCheckBoxes = true;
    EXPECT_FALSE(SwitchClipSlot(clip, 1));
    EXPECT_EQ(clip.ActiveClipSlot, 0);
    // The clip from ClipOf exists only in Active so far. Unchanged stored slots show that a
    // refused switch stops before saving it.
    EXPECT_EQ(clip.StoredClipSlots, before.StoredClipSlots);
}

TEST(ClipCells, PressSwitchesTheCellUnderThePointer) {
    TileClipboard clip = ClipOf(3, 3);
    // Pixel (15, 29) lies in column 1, row 2.
    ASSERT_TRUE(ToggleClipCell(clip, 15, 29));
    EXPECT_EQ(MaskAt(clip.Active, 1, 2), kClipCellOff);
    // Cells are 14 pixels wide and high, so (27, 41) is the last pixel of the same cell: 27 / 14 =
    // 1 and 41 / 14 = 2. The second press turns the cell back on.
    ASSERT_TRUE(ToggleClipCell(clip, 27, 41));
    EXPECT_EQ(MaskAt(clip.Active, 1, 2), kClipCellInUse);
}

TEST(ClipCells, PressesThatChangeNothing) {
    // A new clipboard has no rectangle, so even pixel (0, 0) lies outside it.
    TileClipboard empty;
    EXPECT_FALSE(ToggleClipCell(empty, 0, 0));
    EXPECT_EQ(empty.Active.ClipMask[0], kClipCellOff);

    TileClipboard clip = ClipOf(3, 2);
    const ClipboardSlot before = clip.Active;
    // A 3 by 2 clip covers x 0 to 41 and y 0 to 27, so 42 and 28 are the first pixels outside.
    // Negative values need their own check, as -1 / 14 truncates to 0 in C++ and would pick the
    // first cell.
    for (auto [x, y] : {std::pair{42, 0}, std::pair{0, 28}, std::pair{-1, 0}, std::pair{0, -1}})
        EXPECT_FALSE(ToggleClipCell(clip, x, y)) << x << "," << y;
    EXPECT_EQ(clip.Active, before);
}

TEST(ClipRectangle, SetsSizeAndMask) {
    ClipboardSlot slot;
    ASSERT_TRUE(SetClipRectangle(slot, 3, 2));
    EXPECT_EQ(slot.ClipPreviewWidth, 42);
    EXPECT_EQ(slot.ClipPreviewHeight, 28);
    int inUse = 0;
    for (uint16_t word : slot.ClipMask)
        inUse += word == kClipCellInUse;
    EXPECT_EQ(inUse, 6);
    EXPECT_EQ(MaskAt(slot, 2, 1), kClipCellInUse);
    // Both dimensions must be 1 to 16. A refused size leaves the earlier rectangle in place, which
    // the width check afterwards confirms.
    for (auto [columns, rows] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{17, 1}, std::pair{1, 17}})
        EXPECT_FALSE(SetClipRectangle(slot, columns, rows)) << columns << "," << rows;
    EXPECT_EQ(slot.ClipPreviewWidth, 42);
}

TEST(ClipOptions, CopyOptionsExcludeEachOther) {
    struct Case {
        bool Graphic, Bts; // before
        int Index;
        bool Checked;
        bool WantGraphic, WantBts;
    };
    // Index 0 is GraphicOnly and index 1 is BtsOnly. Checking one clears the other, unchecking one
    // leaves the other as it was, and index 2 changes neither.
    const Case cases[] = {
        {false, false, 0, true, true, false}, {false, true, 0, true, true, false},
        {true, false, 1, true, false, true},  {true, false, 0, false, false, false},
        {false, true, 0, false, false, true}, {true, false, 2, true, true, false},
    };
    for (const Case& c : cases) {
        ClipboardOptions options;
        options.GraphicOnly = c.Graphic;
        options.BtsOnly = c.Bts;
        SetCopyOption(options, c.Index, c.Checked);
        EXPECT_EQ(options.GraphicOnly, c.WantGraphic) << c.Index << " " << c.Checked;
        EXPECT_EQ(options.BtsOnly, c.WantBts) << c.Index << " " << c.Checked;
    }
}

TEST(ClipOptions, MaskedWriteSkipsOrKeepsMatchingCells) {
    struct Case {
        bool Masked, Inverted;
        std::string Value;
        uint16_t Word;
        bool Writes;
    };
    // Without masking every cell is written, even when MaskInverted is set. With masking, a cell
    // equal to the value is skipped; inverted, only an equal cell is written. "FF" does not match
    // 0x00FF, so the leading zeros of the text count.
    const Case cases[] = {
        {false, false, "00FF", 0x00FF, true}, {true, false, "00FF", 0x00FF, false},
        {true, false, "00FF", 0x00FE, true},  {true, true, "00FF", 0x00FF, true},
        {true, true, "00FF", 0x00FE, false},  {false, true, "00FF", 0x00FE, true},
        {true, false, "ABCD", 0xABCD, false}, {true, false, "FF", 0x00FF, true},
    };
    for (const Case& c : cases) {
        ClipboardOptions options;
        options.MaskedTileData = c.Masked;
        options.MaskInverted = c.Inverted;
        options.MaskWriteValue = c.Value;
        EXPECT_EQ(ClipPasteWritesCell(options, LevelTile{c.Word}), c.Writes)
            << c.Masked << c.Inverted << " " << c.Value << " " << c.Word;
    }
}

} // namespace
