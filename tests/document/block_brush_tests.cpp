/*
 * These tests follow a block's type and BTS from the panel to the room. A press in the picker or
 * type grid chooses a type, a picked slope or special cell turns the tile clipboard into a brush,
 * and slots and drops write straight into the level at the cursor. BlockBrushState links the
 * steps: it remembers that a picker brush is shown, which paste options to give back and which
 * highlight boxes are set. The special presets keep the same numbers on all these routes, so the
 * expected BTS values agree between the tests. The last tests tie the drawn type grid to the
 * places where it is pressed.
 */
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "core/quick_bts.h"
#include "document/block_brush.h"
#include "render/panel_pictures.h"

namespace {

// Used for the height as well, so a room has 256 tiles and index 256 is the first outside. Tile 20
// is column 4, row 1.
constexpr int kRoomWidth = 16;

// A one-screen room whose tiles are all `word`, BTS 0.
LevelData Room(uint16_t word) {
    LevelData level;
    level.Layer1.assign(kRoomWidth * kRoomWidth, LevelTile{word});
    level.BTS.assign(kRoomWidth * kRoomWidth, 0);
    return level;
}

// The tile is passed on unchecked, so tests can put the cursor outside the room. The returning
// value given here differs on purpose from that of some slots and drops, whose own choice must
// win.
BlockPresetInputs At(int tile, bool returning = true) {
    BlockPresetInputs inputs;
    inputs.CursorTileIndex = tile;
    inputs.RoomWidthTiles = kRoomWidth;
    inputs.Returning = returning;
    return inputs;
}

// A clip with something in every cell, as a copy from the room leaves it.
TileClipboard FullClip() {
    TileClipboard clip;
    for (int i = 0; i < kClipCellCount; ++i) {
        // The word differs from cell to cell and is never 0, so a cell that a brush fails to clear
        // is noticed.
        clip.Active.ClipTiles[i].Word = static_cast<uint16_t>(0x8000 + i);
        clip.Active.ClipBTS[i] = static_cast<uint8_t>(i);
        clip.Active.ClipMask[i] = kClipCellInUse;
    }
    // Type 8 in the top four bits, both flip bits ($0C00) and the low byte $37: three parts that a
    // brush may treat differently.
    clip.Active.ClipTiles[0].Word = 0x8C37;
    // Much larger than any brush made below, so a preview size left from the copy cannot pass for
    // the brush's own.
    clip.Active.ClipPreviewWidth = 16 * kClipCellPixels;
    clip.Active.ClipPreviewHeight = 16 * kClipCellPixels;
    return clip;
}

// The high byte holds the type, the flips and the top two bits of the block number: $8C37 gives
// $8C.
uint8_t High(const LevelTile& tile) {
    return static_cast<uint8_t>(tile.Word >> 8);
}

} // namespace

// --- Block-type picker and type grid ----------------------------------------------------------

TEST(BlockTypePicker, ABrushShownReturnsThePickerToItsTag) {
    struct Case {
        bool brushShown;
        int value;
        const char* tag;
        int shown;
    };
    // Without a brush the picker's own value stands. With one, the tag decides, and a tag that is
    // empty or above the last type, 15, falls back to 0.
    for (const Case& c : {Case{false, 5, "3", 5}, Case{true, 5, "3", 3}, Case{true, 9, "", 0},
                          Case{true, 9, "15", 15}, Case{true, 9, "99", 0}}) {
        BlockBrushState state;
        state.PickerBrushShown = c.brushShown;
        EXPECT_EQ(PickerTypeToShow(state, c.value, c.tag), c.shown) << c.value << " " << c.tag;
        // Asking for the type also clears the flag, so the tag is used once and a second call
        // would return the picker's own value.
        EXPECT_FALSE(state.PickerBrushShown);
    }
}

TEST(TypeGrid, PressesPickByTheUnevenColumnsAndTwoRows) {
    // The columns are 19 to 21 pixels wide, so dividing x by a fixed width would go wrong at the
    // edges. The second row starts at y 21 and adds 8: (40, 21) is column 2, so type 10. From x
    // 159 or y 42 on, and below 0, nothing is picked.
    const std::vector<std::tuple<int, int, std::optional<int>>> cases = {
        {0, 0, 0},     {19, 20, 0},  {20, 0, 1},   {38, 0, 1},  {39, 0, 2},   {40, 21, 10}, {58, 30, 10},
        {59, 0, 3},    {77, 41, 11}, {78, 0, 4},   {117, 0, 5}, {118, 0, 6},  {137, 0, 6},  {138, 0, 7},
        {158, 41, 15}, {159, 0, {}}, {200, 5, {}}, {-1, 0, {}}, {40, 42, {}}, {40, -1, {}},
    };
    for (const auto& [x, y, type] : cases) {
        HousekeepingCounters counters;
        // Starts with the grid out, so that the change of target is seen even for presses that
        // pick nothing.
        counters.TypeGridTarget = kTypeGridOutLeft;
        EXPECT_EQ(PickFromTypeGrid(counters, x, y), type) << x << "," << y;
        // Every press sends the grid back.
        EXPECT_TRUE(counters.TypeGridSliding);
        EXPECT_EQ(counters.TypeGridTarget, kTypeGridTuckedLeft);
    }
}

TEST(TypeGrid, PreviewPressesSlideItOutThenBackInThreeTicksEach) {
    HousekeepingCounters counters; // target 0 at start: the first press slides out
    int left = kTypeGridTuckedLeft;
    for (int target : {kTypeGridOutLeft, kTypeGridTuckedLeft, kTypeGridOutLeft}) {
        ToggleTypeGrid(counters);
        EXPECT_EQ(counters.TypeGridTarget, target);
        // The position belongs to the caller: each tick returns the next left edge, which goes
        // into the following call. The third tick must land exactly on the target and end the
        // sliding, or the grid would stop short or run on.
        for (int tick = 0; tick < 3; ++tick)
            left = SlideTypeGrid(left, counters);
        EXPECT_EQ(left, target);
        EXPECT_FALSE(counters.TypeGridSliding);
    }
}

// --- Picker brush -----------------------------------------------------------------------------

TEST(PickerBrush, SpecialCellsMakeTheBlocksOfThePresets) {
    // A further cell that a preset larger than one block must fill beside its anchor, cell 0.
    struct Extra {
        int cell;
        uint8_t high;
    };
    struct Case {
        int cell;
        bool returning;
        std::optional<uint8_t> high; // nullopt: cell 0's high byte stays $8C
        uint8_t bts;
        int16_t width;
        int16_t height;
        std::vector<Extra> extras;
    };
    // Clip rows are 16 cells apart, so cell 16 lies below cell 0 and cell 17 diagonally. A preview
    // block is 14 pixels, so 28 means two blocks. Whether the block returns changes only the BTS,
    // by 1 for preset cell 0 ($0A to $0B) and by 4 for cell 9 ($00 to $04).
    const std::vector<Case> cases = {
        {0, true, 0xC0, 0x0A, 14, 14, {}},
        {0, false, 0xC0, 0x0B, 14, 14, {}},
        {1, true, 0xC0, 0x08, 14, 14, {}},
        {2, false, 0xB0, 0x0F, 14, 14, {}},
        {3, true, 0xE0, 0x01, 14, 14, {}},
        {4, false, 0x30, 0x08, 14, 14, {}},
        {5, true, 0x30, 0x09, 14, 14, {}},
        {6, true, 0x30, 0x82, 14, 14, {}},
        {7, false, 0xA0, 0x0F, 14, 14, {}},
        {8, true, 0xB0, 0x0B, 14, 14, {}},
        {9, true, {}, 0x00, 14, 14, {}},
        {9, false, {}, 0x04, 14, 14, {}},
        {10, true, {}, 0x01, 28, 14, {{1, 0x50}}},
        {11, false, {}, 0x06, 14, 28, {{16, 0xD0}}},
        {12, true, {}, 0x03, 28, 28, {{1, 0x50}, {16, 0xD0}, {17, 0x50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << (c.returning ? " returning" : ""));
        // A fresh full clip for each case, so no brush can profit from cells set by the one
        // before.
        TileClipboard clip = FullClip();
        BlockBrushState state;
        ASSERT_TRUE(
            MakePickerBrush(clip, state, BrushSheet::Special, static_cast<uint8_t>(c.cell), c.returning));
        const ClipboardSlot& a = clip.Active;
        // Presets 0 to 8 replace the whole high byte and so drop the flips: $8C37 becomes $C037
        // for cell 0. The sized ones, from 9 on, leave the word as it was.
        EXPECT_EQ(High(a.ClipTiles[0]), c.high.value_or(0x8C));
        EXPECT_EQ(a.ClipTiles[0].Word & 0xFF, 0x37) << "the low byte stays";
        EXPECT_EQ(a.ClipBTS[0], c.bts);
        EXPECT_EQ(a.ClipMask[0], kClipCellInUse);
        EXPECT_EQ(a.ClipPreviewWidth, c.width);
        EXPECT_EQ(a.ClipPreviewHeight, c.height);
        std::set<int> extraCells;
        for (const Extra& e : c.extras) {
            extraCells.insert(e.cell);
            // The added cells carry only a type, with block number 0: $50 gives $5000. Their BTS
            // of $FF is -1 as a signed byte, one step back towards the anchor.
            EXPECT_EQ(a.ClipTiles[e.cell].Word, e.high << 8) << e.cell;
            EXPECT_EQ(a.ClipBTS[e.cell], 0xFF) << e.cell;
            EXPECT_EQ(a.ClipMask[e.cell], kClipCellInUse) << e.cell;
        }
        // The rest of the copied clip has to be emptied and switched off, or pasting a one-block
        // brush would also put down old cells around it.
        for (int i = 1; i < kClipCellCount; ++i) {
            if (extraCells.count(i)) continue;
            ASSERT_EQ(a.ClipTiles[i].Word, 0) << i;
            ASSERT_EQ(a.ClipBTS[i], 0) << i;
            ASSERT_EQ(a.ClipMask[i], kClipCellOff) << i;
        }
    }
}

TEST(PickerBrush, AnEmptyClipGetsCellZeroInUse) {
    TileClipboard clip; // nothing copied yet: every mask word 0
    BlockBrushState state;
    // For a slope the picked value is itself the BTS, and the type is always 1, which gives the
    // word $1000 on an empty tile. The mask is checked here because FullClip has cell 0 in use
    // already.
    ASSERT_TRUE(MakePickerBrush(clip, state, BrushSheet::Slopes, 0x4A, true));
    EXPECT_EQ(clip.Active.ClipMask[0], kClipCellInUse);
    EXPECT_EQ(clip.Active.ClipTiles[0].Word, 0x1000);
    EXPECT_EQ(clip.Active.ClipBTS[0], 0x4A);
    EXPECT_EQ(ClipColumns(clip.Active), 1);
    EXPECT_EQ(ClipRows(clip.Active), 1);
}

TEST(PickerBrush, ForcesBtsOnlyAndTheEndGivesTheOptionsBack) {
    TileClipboard clip = FullClip();
    // An option set by the user, which the brush has to switch off while it is shown and hand back
    // at its end.
    clip.Options.GraphicOnly = true;
    BlockBrushState state;
    ASSERT_TRUE(MakePickerBrush(clip, state, BrushSheet::Special, 0, true));
    EXPECT_TRUE(state.PickerBrushShown);
    EXPECT_TRUE(clip.Options.BtsOnly);
    EXPECT_FALSE(clip.Options.GraphicOnly);
    // A second brush must not take the forced "BTS Only" for the user's choice.
    ASSERT_TRUE(MakePickerBrush(clip, state, BrushSheet::Slopes, 3, true));
    // Both options return to their state before the first brush, and the result tells whether
    // there was a brush to end.
    EXPECT_TRUE(EndPickerBrush(state, clip.Options));
    EXPECT_TRUE(clip.Options.GraphicOnly);
    EXPECT_FALSE(clip.Options.BtsOnly);
    EXPECT_FALSE(state.PickerBrushShown);
    EXPECT_FALSE(EndPickerBrush(state, clip.Options)) << "no brush, nothing to end";
}

TEST(PickerBrush, ACellPastThePresetsMakesNoBrush) {
    TileClipboard clip = FullClip();
    // A full copy to compare with: a refused cell must leave the clip, the options and the state
    // alone, not stop halfway. The presets are cells 0 to 12, so 13 is the first refused.
    const TileClipboard before = clip;
    BlockBrushState state;
    EXPECT_FALSE(MakePickerBrush(clip, state, BrushSheet::Special, 13, true));
    EXPECT_FALSE(MakePickerBrush(clip, state, BrushSheet::Special, 16, true));
    EXPECT_EQ(clip.Active, before.Active);
    EXPECT_FALSE(state.PickerBrushShown);
    EXPECT_FALSE(clip.Options.BtsOnly);
}

TEST(PickerBrush, SizedPresetAnchorsPasteOnlyTheirBtsWhileTheClipIsTheBrush) {
    for (int cell = 0; cell <= 12; ++cell) {
        TileClipboard clip = FullClip();
        BlockBrushState state;
        ASSERT_TRUE(MakePickerBrush(clip, state, BrushSheet::Special, static_cast<uint8_t>(cell), true));
        // Cells 9 to 12 did not give the anchor a type of their own, so its word still holds the
        // type of the earlier copy. Pasting that would overwrite the room's type, so only the BTS
        // may go in. Other cells of the clip, such as the copy block in cell 1, do write their
        // type.
        EXPECT_EQ(PasteWritesCellType(state, clip.Active, 0), cell < 9) << cell;
        EXPECT_TRUE(PasteWritesCellType(state, clip.Active, 1)) << cell;
    }
    TileClipboard clip = FullClip();
    BlockBrushState state;
    ASSERT_TRUE(MakePickerBrush(clip, state, BrushSheet::Special, 12, true));
    // Preset 12 left a BTS of 3 here. Once the clip no longer matches the brush, the exception for
    // the anchor must lapse, or an ordinary paste would lose the type of its first cell.
    clip.Active.ClipBTS[0] = 0x22; // the clip was replaced by other means
    EXPECT_TRUE(PasteWritesCellType(state, clip.Active, 0));
    // A sized brush is followed directly by a slope, so the exception noted for the first must not
    // carry over to the second.
    ASSERT_TRUE(MakePickerBrush(clip, state, BrushSheet::Special, 11, true));
    ASSERT_TRUE(MakePickerBrush(clip, state, BrushSheet::Slopes, 1, true));
    EXPECT_TRUE(PasteWritesCellType(state, clip.Active, 0)) << "a slope brush writes its type";
}

// --- Quick-BTS slots --------------------------------------------------------------------------

TEST(QuickBtsSlots, DropsGiveTheirTagsAndTheWordsRoundTrip) {
    // A tag is two pairs of digits with two spaces between them. The second pair is 03 for a
    // slope, 01 for a returning special block and 02 for one that does not return. Slopes ignore
    // the returning choice, as $C0 shows.
    struct Case {
        BlockBrushDragSource source;
        uint8_t last;
        bool returning;
        const char* tag;
        uint16_t word;
    };
    // A slope's value is written in hex but a special cell's in decimal, and the word takes the
    // digits as they stand: cell 11 gives "11  02" and then $0211, not $020B. The second pair
    // becomes the high byte.
    for (const Case& c : {Case{BlockBrushDragSource::Slopes1, 0x4A, true, "4A  03", 0x034A},
                          Case{BlockBrushDragSource::Slopes1, 0xC0, false, "C0  03", 0x03C0},
                          Case{BlockBrushDragSource::Special1, 11, false, "11  02", 0x0211},
                          Case{BlockBrushDragSource::Special1, 0, true, "00  01", 0x0100},
                          Case{BlockBrushDragSource::Special1, 10, true, "10  01", 0x0110}}) {
        const std::optional<std::string> tag = QuickBtsTagForDrop(c.source, c.last, c.returning);
        ASSERT_TRUE(tag) << c.tag;
        EXPECT_EQ(*tag, c.tag);
        EXPECT_EQ(QuickBtsWordFromTag(*tag), c.word) << c.tag;
        EXPECT_EQ(QuickBtsTagFromWord(c.word), c.tag);
    }
    // The BTS box can be dropped on the canvas but not into a slot, so it has no tag.
    EXPECT_FALSE(QuickBtsTagForDrop(BlockBrushDragSource::BTS_Image1, 0x12, true));
}

TEST(QuickBtsSlots, ASlopeSlotSetsTheBtsAndTypeSlopeKeepingFlipAndBlockBits) {
    // Only the top four bits may change: $8C23 keeps $0C23 and gets type 1, which makes $1C23.
    LevelData level = Room(0x8C23); // Solid, both flips, block $023
    uint8_t last = 7;
    const std::optional<TileBox> changed = ApplySavedBts(level, last, "4A  03", At(20));
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, (TileBox{20 % kRoomWidth, 20 / kRoomWidth, 1, 1}));
    EXPECT_EQ(level.BTS[20], 0x4A);
    EXPECT_EQ(level.Layer1[20].Word, 0x1C23);
    EXPECT_EQ(last, 7) << "a slope slot leaves the last preset alone";
}

TEST(QuickBtsSlots, ASpecialSlotPlacesItsPresetWithItsVariant) {
    LevelData level = Room(0x8000);
    uint8_t last = 0;
    // The slot says 02, not returning, while the inputs say returning. The BTS of 6 below shows
    // that the slot decides.
    ASSERT_TRUE(ApplySavedBts(level, last, "11  02", At(20)));
    // Preset 12, not returning: a 1 x 2 block, BTS 6 at the cursor and a V-Copy below it.
    EXPECT_EQ(level.BTS[20], 0x06);
    // The anchor of a sized preset keeps the type the room had there, in line with the picker
    // brush.
    EXPECT_EQ(level.Layer1[20].Word, 0x8000);
    // One row down is one room width further on: tile 20 + 16 = 36.
    EXPECT_EQ(level.Layer1[20 + kRoomWidth].Type(), BlockType::VCopy);
    EXPECT_EQ(level.BTS[20 + kRoomWidth], 0xFF);
    EXPECT_EQ(last, 11);

    // A new room, so the blocks placed by the first slot cannot affect the second.
    level = Room(0x8000);
    ASSERT_TRUE(ApplySavedBts(level, last, "00  01", At(3)));
    EXPECT_EQ(level.Layer1[3].Type(), BlockType::Shot);
    EXPECT_EQ(level.BTS[3], 0x0A);
}

TEST(QuickBtsSlots, EmptyDamagedOrOutsideSlotsWriteNothing) {
    const LevelData before = Room(0x8000);
    // The first four tags are unusable at a tile inside the room, and the last three are valid at
    // a tile outside it, so each case fails for one reason only. "AB" is no preset number, since
    // those are decimal.
    for (const auto& [tag, tile] : std::vector<std::pair<const char*, int>>{{"No", 20},
                                                                            {"", 20},
                                                                            {"4A  No", 20},
                                                                            {"AB  01", 20},
                                                                            {"4A  03", -1},
                                                                            {"4A  03", 256},
                                                                            {"05  01", 999}}) {
        // Each case works on its own copy, so the comparison shows even a single tile or BTS that
        // was written before the refusal.
        LevelData level = before;
        uint8_t last = 0;
        EXPECT_FALSE(ApplySavedBts(level, last, tag, At(tile))) << tag << " at " << tile;
        EXPECT_EQ(level, before) << tag;
    }
}

// --- Drops on the canvas ----------------------------------------------------------------------

TEST(BlockBrushDrops, EachSourceWritesItsValueAtTheCursor) {
    LevelData level = Room(0x8C23);
    uint8_t last = 0;
    // The drop carries its source, the value and the returning choice. For a slope the value
    // becomes the BTS and the type turns to 1, while the flips and block bits stay.
    ASSERT_TRUE(ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::Slopes1, 0x4A, true}, At(5)));
    EXPECT_EQ(level.Layer1[5].Word, 0x1C23);
    EXPECT_EQ(level.BTS[5], 0x4A);

    ASSERT_TRUE(ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::BTS_Image1, 0x1F, true}, At(6)));
    EXPECT_EQ(level.Layer1[6].Word, 0x8C23) << "the BTS box's drop keeps the type";
    EXPECT_EQ(level.BTS[6], 0x1F);

    last = 1; // the special cell under the pointer when the drag began
    ASSERT_TRUE(ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::Special1, 1, false}, At(7)));
    // The drop's own choice, not returning, wins over the returning default of the inputs: preset
    // cell 1 has BTS 8 when it returns and 9 when it does not.
    EXPECT_EQ(level.Layer1[7].Type(), BlockType::Shot);
    EXPECT_EQ(level.BTS[7], 0x09) << "preset 2, not returning";

    // A cursor outside the room gives an empty result, so the caller can tell that there is
    // nothing to redraw.
    EXPECT_FALSE(ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::Slopes1, 1, true}, At(-3)));
}

TEST(BlockBrushDrops, SourceNamesRoundTrip) {
    for (BlockBrushDragSource source :
         {BlockBrushDragSource::Slopes1, BlockBrushDragSource::Special1, BlockBrushDragSource::BTS_Image1})
        EXPECT_EQ(BlockBrushDragSourceFromName(BlockBrushDragSourceName(source)), source);
    // A name that belongs to no source gives no value instead of falling back to one of the three.
    EXPECT_FALSE(BlockBrushDragSourceFromName("QuickBTS"));
}

// --- Highlight boxes --------------------------------------------------------------------------

TEST(HighlightBoxes, XYFlipAndTheOtherTwoExcludeEachOther) {
    BlockBrushState state;
    // X and Y may be on together, but either of them excludes XY. Switching one side on therefore
    // has to switch the other off, as the next clicks show in both directions.
    EXPECT_TRUE(ClickHighlightFlipBox(state, HighlightFlipBox::X, true, false));
    EXPECT_TRUE(ClickHighlightFlipBox(state, HighlightFlipBox::Y, true, false));
    EXPECT_TRUE(state.HighlightXFlip && state.HighlightYFlip);
    EXPECT_TRUE(ClickHighlightFlipBox(state, HighlightFlipBox::XY, true, false));
    EXPECT_FALSE(state.HighlightXFlip || state.HighlightYFlip);
    EXPECT_TRUE(state.HighlightXYFlip);
    EXPECT_TRUE(ClickHighlightFlipBox(state, HighlightFlipBox::X, true, false));
    EXPECT_TRUE(state.HighlightXFlip);
    EXPECT_FALSE(state.HighlightXYFlip);

    // While code sets the boxes only the box's own value is taken.
    EXPECT_FALSE(ClickHighlightFlipBox(state, HighlightFlipBox::XY, true, true));
    // The X flip stays on beside XY, a pair that clicks cannot produce. The false result sets this
    // apart from a real click.
    EXPECT_TRUE(state.HighlightXFlip && state.HighlightXYFlip);

    TileHighlightOptions options;
    // Set beforehand because it is not one of the panel's choices: copying must fill in the
    // highlight fields without resetting the rest of the options.
    options.BtsShown = true;
    state.HighlightSameTileType = true;
    state.ChosenBlockType = 10;
    CopyHighlightChoices(state, options);
    EXPECT_TRUE(options.HighlightSameTileType && options.XFlip && options.XYFlip && options.BtsShown);
    EXPECT_FALSE(options.YFlip);
    EXPECT_EQ(options.ChosenBlockType, 10);
}

// --- Pictures ---------------------------------------------------------------------------------

TEST(PanelPictures, EveryTypeHasItsOwnPictureAndTheGridHoldsThem) {
    std::set<std::vector<uint32_t>> distinct;
    const Bitmap32 grid = BlockTypeGridPicture();
    ASSERT_EQ(grid.Width(), kTypeGridWidth);
    ASSERT_EQ(grid.Height(), kTypeGridHeight);
    for (int type = 0; type < kBlockTypeCount; ++type) {
        const Bitmap32 picture = BlockTypePicture(type);
        ASSERT_EQ(picture.Width(), kBlockTypePictureSide);
        ASSERT_EQ(picture.Height(), kBlockTypePictureSide);
        // The pixels go into a set, so two types with the same picture would leave fewer than
        // kBlockTypeCount entries at the end.
        distinct.insert(picture.Pixels());
        // The grid cell a press picks this type in shows this picture.
        const int left = kTypeGridColumnLefts[type % 8] + 2;
        // Eight types to a row and a border of 2 pixels around the picture: type 10 is row 1,
        // column 2.
        const int top = type / 8 * kTypeGridRowHeight + 2;
        for (int y = 0; y < kBlockTypePictureSide; ++y)
            for (int x = 0; x < kBlockTypePictureSide; ++x)
                ASSERT_EQ(grid.Pixel(left + x, top + y), picture.Pixel(x, y)) << type;
        HousekeepingCounters counters;
        // Presses a point inside the picture just compared, so drawing and picking must agree on
        // the column table and the row height. Changing one without the other fails here.
        EXPECT_EQ(PickFromTypeGrid(counters, left + 8, top + 8), type);
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kBlockTypeCount));
    // A number outside the types gets the picture of type 0 instead of an empty bitmap.
    EXPECT_EQ(BlockTypePicture(99).Pixels(), BlockTypePicture(0).Pixels());
}

TEST(PanelPictures, TheDragIconIsTransparentAroundItsTile) {
    const Bitmap32 icon = BlockBrushDragIcon();
    ASSERT_EQ(icon.Width(), kDragIconSide);
    // Alpha is the top byte of a pixel, so 0 after the shift means fully transparent, whatever the
    // colour. These two points lie outside the tile, while (1, 1) is opaque white inside it.
    EXPECT_EQ(icon.Pixel(15, 0) >> 24, 0u);
    EXPECT_EQ(icon.Pixel(0, 15) >> 24, 0u);
    EXPECT_EQ(icon.Pixel(1, 1), 0xFFFFFFFFu);
}
