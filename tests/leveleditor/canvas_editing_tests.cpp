// The editing rules of the room canvas without the window: the paste with its mask, options and
// flips, the room's edges, the "H-Copy" / "V-Copy" strokes, the right-drag copy and the press
// rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "leveleditor/canvas_editing.h"
#include "room/undo_rings.h"

namespace {

// The room width in tiles that the paste and stroke calls take. It must match a NumberedRoom one
// screen wide, whose rows are 16 cells long.
constexpr int kOneScreen = 16;

// A room `widthScreens` x `heightScreens` screens whose every cell differs: layer 1 word
// $1000 + i (type 1), BTS i, and layer 2 word $0200 + i when asked.
LevelData NumberedRoom(int widthScreens, int heightScreens, bool withLayer2) {
    LevelData level;
    const int cells = widthScreens * heightScreens * kTilesPerScreen;
    for (int i = 0; i < cells; ++i) {
        // The mask keeps the counter out of the type nibble, so each cell stays type 1. The words
        // repeat after 1024 cells: unique in rooms of one or two screens, but not in the 3 x 2
        // room of the copy tests.
        level.Layer1.push_back(LevelTile{static_cast<uint16_t>(0x1000 + (i & 0x3FF))});
        // The cast wraps, so cell 256 holds BTS 0 again.
        level.BTS.push_back(static_cast<uint8_t>(i));
        if (withLayer2) level.Layer2.push_back(LevelTile{static_cast<uint16_t>(0x0200 + (i & 0x1FF))});
    }
    // Two bytes per cell: a room of 256 cells counts 512.
    level.Layer1ByteCount = static_cast<uint16_t>(2 * cells);
    return level;
}

// A clip of columns x rows cells; cell n holds word base + n, BTS $80 + n.
ClipboardSlot Clip(int columns, int rows, uint16_t base) {
    ClipboardSlot clip;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            // The clip grid is 16 cells wide whatever the size of the rectangle, so the cell below
            // the first is 16. In a 2 x 2 clip the cells in use are 0, 1, 16 and 17, with BTS $80,
            // $81, $90 and $91.
            const int cell = ClipCellIndex(c, r);
            clip.ClipTiles[cell] = LevelTile{static_cast<uint16_t>(base + cell)};
            clip.ClipBTS[cell] = static_cast<uint8_t>(0x80 + cell);
        }
    SetClipRectangle(clip, columns, rows);
    return clip;
}

// The width must be that of the room the index is used on: (0, 4) is 128 in a room 32 tiles wide
// but 64 in one of 16. Nothing is range-checked, so callers pass only cells inside the room.
size_t Cell(int column, int row, int widthTiles) {
    return static_cast<size_t>(row * widthTiles + column);
}

// --- Paste ------------------------------------------------------------------------------------

TEST(CanvasPaste, ASwitchedOffCellLeavesTheRoomCellAsItWas) {
    LevelData level = NumberedRoom(1, 1, false);
    const LevelData before = level;
    ClipboardSlot clip = Clip(2, 2, 0x8150);
    // The clip goes down at (3, 4), so its cell (1, 0) stands over room cell (4, 4).
    clip.ClipMask[ClipCellIndex(1, 0)] = kClipCellOff;

    const CanvasEdit edit = PasteClip(level, kOneScreen, clip, 3, 4, PasteOptions{});

    EXPECT_EQ(level.Layer1[Cell(3, 4, 16)], clip.ClipTiles[0]);
    EXPECT_EQ(level.BTS[Cell(3, 4, 16)], 0x80);
    EXPECT_EQ(level.Layer1[Cell(4, 4, 16)], before.Layer1[Cell(4, 4, 16)]) << "switched off";
    EXPECT_EQ(level.BTS[Cell(4, 4, 16)], before.BTS[Cell(4, 4, 16)]);
    EXPECT_EQ(level.Layer1[Cell(3, 5, 16)], clip.ClipTiles[16]);
    EXPECT_EQ(level.Layer1[Cell(4, 5, 16)], clip.ClipTiles[17]);
    // The changed area is one bounding box: the writes at (3, 4), (3, 5) and (4, 5) span 2 x 2
    // tiles, which takes in the untouched cell (4, 4).
    EXPECT_EQ(edit.Changed, (TileBox{3, 4, 2, 2}));
    EXPECT_TRUE(edit.WordsDiffered);
}

// Cells right of the room or below its last row are skipped; nothing wraps into the next row,
// and nothing is written outside the arrays.
TEST(CanvasPaste, AClipPastTheEdgesWritesOnlyInsideTheRoom) {
    struct Case {
        const char* name;
        int column, row;
        std::vector<std::pair<int, int>> written; // cells of the room that change
    };
    // The clip is 4 x 2. At column 14 only two of its columns fit, on both rows; at row 15 only
    // its first row fits. Column 16 of row 0 would be index 16, the first cell of row 1, if the
    // column were not checked before the index is made.
    const Case cases[] = {
        {"right edge", 14, 3, {{14, 3}, {15, 3}, {14, 4}, {15, 4}}},
        {"bottom row", 2, 15, {{2, 15}, {3, 15}, {4, 15}, {5, 15}}},
        {"corner", 15, 15, {{15, 15}}},
        {"outside", 16, 0, {}},
    };
    for (const Case& c : cases) {
        LevelData level = NumberedRoom(1, 1, false);
        LevelData expected = level;
        const ClipboardSlot clip = Clip(4, 2, 0x8000);
        for (const auto& [column, row] : c.written) {
            // The offset from the paste position gives the source cell: room cell (15, 4) of a
            // paste at (14, 3) comes from clip cell (1, 1), index 17.
            const int cell = ClipCellIndex(column - c.column, row - c.row);
            expected.Layer1[Cell(column, row, 16)] = clip.ClipTiles[cell];
            expected.BTS[Cell(column, row, 16)] = clip.ClipBTS[cell];
        }
        PasteClip(level, kOneScreen, clip, c.column, c.row, PasteOptions{});
        // Comparing the whole room also catches a stray write, such as a column that wrapped into
        // the next row.
        EXPECT_EQ(level, expected) << c.name;
    }
}

TEST(CanvasPaste, TheOptionsChooseWhatIsWritten) {
    const LevelTile room{0x8155}; // Solid, block $155
    const uint8_t roomBts = 0x11;
    const LevelTile source{0x1A2B}; // Slope, block $22B with X and Y flips ($A00)
    const uint8_t sourceBts = 0x05;
    struct Case {
        const char* name;
        bool layer1;
        ClipboardOptions copy;
        uint16_t word; // the target layer's word after the paste
        uint8_t bts;
    };
    // Each variant is copied from one already filled in, so the order of these assignments
    // matters: a value set on `masked` after the copies would not reach them.
    ClipboardOptions plain, graphic, bts, masked, maskedMiss, inverted, invertedMiss;
    graphic.GraphicOnly = true;
    bts.BtsOnly = true;
    masked.MaskedTileData = true;
    masked.MaskWriteValue = "8155"; // the room word: left alone
    maskedMiss = masked;
    // Differs from the room word $8155, so the plain mask lets the paste through and the inverted
    // one stops it.
    maskedMiss.MaskWriteValue = "00FF";
    inverted = masked;
    inverted.MaskInverted = true; // only cells holding the value are written
    invertedMiss = maskedMiss;
    invertedMiss.MaskInverted = true;
    // The trailing space alone makes this text differ from "8155", so the mask finds no match and
    // the cell is written.
    ClipboardOptions lowerCase = masked;
    lowerCase.MaskWriteValue = "8155 "; // the texts are compared as they stand
    // On layer 1 Graphic Only joins the room's type nibble to the clip's low 12 bits ($8000 + $A2B
    // = $8A2B), and BTS Only does the reverse ($1000 + $155 = $1155). A layer 2 paste never
    // touches the BTS, so Graphic Only writes the whole word there and BTS Only has nothing to
    // write.
    const Case cases[] = {
        {"plain", true, plain, 0x1A2B, sourceBts},
        {"Graphic Only keeps type and BTS", true, graphic, 0x8A2B, roomBts},
        {"BTS Only keeps block and flips", true, bts, 0x1155, sourceBts},
        {"masked: the value stays", true, masked, 0x8155, roomBts},
        {"masked: other words are written", true, maskedMiss, 0x1A2B, sourceBts},
        {"inverted: only the value is written", true, inverted, 0x1A2B, sourceBts},
        {"inverted: other words stay", true, invertedMiss, 0x8155, roomBts},
        {"masked texts differ", true, lowerCase, 0x1A2B, sourceBts},
        {"layer 2: the whole word", false, plain, 0x1A2B, roomBts},
        {"layer 2: Graphic Only", false, graphic, 0x1A2B, roomBts},
        {"layer 2: BTS Only writes nothing", false, bts, 0x8155, roomBts},
        {"layer 2: masked", false, masked, 0x8155, roomBts},
    };
    for (const Case& c : cases) {
        LevelData level = NumberedRoom(1, 1, true);
        level.Layer1[0] = room;
        // Both layers start with the same word, so the mask values above match or miss alike
        // whichever layer is the target.
        level.Layer2[0] = room;
        level.BTS[0] = roomBts;
        // Clip marks the one cell as in use; its word and BTS are then replaced by the source
        // values.
        ClipboardSlot clip = Clip(1, 1, 0);
        clip.ClipTiles[0] = source;
        clip.ClipBTS[0] = sourceBts;
        PasteOptions options;
        options.Copy = c.copy;
        options.Layer1Shown = c.layer1;
        PasteClip(level, kOneScreen, clip, 0, 0, options);
        const LevelTile written = c.layer1 ? level.Layer1[0] : level.Layer2[0];
        EXPECT_EQ(written.Word, c.word) << c.name;
        EXPECT_EQ(level.BTS[0], c.bts) << c.name;
        if (!c.layer1) {
            EXPECT_EQ(level.Layer1[0], room) << c.name << ": layer 1 untouched";
        }
    }
}

TEST(CanvasPaste, TheFlipBoxesFlipEachPastedTile) {
    struct Case {
        const char* name;
        bool x, y, graphicOnly, btsOnly;
        uint16_t word;
        uint8_t bts;
    };
    // A slope carries its own flips in its BTS: X toggles $40, Y $80.
    const Case cases[] = {
        {"X", true, false, false, false, 0x1423, 0x45},
        {"Y", false, true, false, false, 0x1823, 0x85},
        {"X and Y", true, true, false, false, 0x1C23, 0xC5},
        {"Graphic Only leaves the BTS", true, false, true, false, 0x8423, 0x11},
        {"BTS Only keeps block and flips, flips the BTS", true, false, false, true, 0x1155, 0x45},
    };
    for (const Case& c : cases) {
        LevelData level = NumberedRoom(1, 1, false);
        level.Layer1[0] = LevelTile{0x8155};
        level.BTS[0] = 0x11;
        ClipboardSlot clip = Clip(1, 1, 0);
        clip.ClipTiles[0] = LevelTile{0x1023};
        clip.ClipBTS[0] = 0x05;
        PasteOptions options;
        options.XFlip = c.x;
        options.YFlip = c.y;
        options.Copy.GraphicOnly = c.graphicOnly;
        options.Copy.BtsOnly = c.btsOnly;
        PasteClip(level, kOneScreen, clip, 0, 0, options);
        EXPECT_EQ(level.Layer1[0].Word, c.word) << c.name;
        EXPECT_EQ(level.BTS[0], c.bts) << c.name;
    }
}

// BTS Only would normally bring the clip's type along, here type 0, and turn $B155 into $0155.
// With AnchorKeepsType the type nibble stays as well, so the BTS byte is the only thing written.
TEST(CanvasPaste, AnAnchorThatKeepsItsTypeWritesOnlyItsBts) {
    LevelData level = NumberedRoom(1, 1, false);
    level.Layer1[0] = LevelTile{0xB155};
    ClipboardSlot clip = Clip(1, 1, 0);
    clip.ClipTiles[0] = LevelTile{0x0000};
    clip.ClipBTS[0] = 0x0C;
    PasteOptions options;
    options.Copy.BtsOnly = true;
    options.AnchorKeepsType = true;
    PasteClip(level, kOneScreen, clip, 0, 0, options);
    EXPECT_EQ(level.Layer1[0].Word, 0xB155);
    EXPECT_EQ(level.BTS[0], 0x0C);
}

TEST(CanvasPaste, WordsEqualToTheRoomsLeaveTheCaptionAlone) {
    LevelData level = NumberedRoom(1, 1, false);
    // The words are replaced by the room's own below, but the clip keeps BTS $80 and $81 where the
    // room has 0 and 1. WordsDiffered looks at the words alone, whereas Changed counts a BTS
    // change too.
    ClipboardSlot clip = Clip(2, 1, 0);
    clip.ClipTiles[0] = level.Layer1[0];
    clip.ClipTiles[1] = level.Layer1[1];
    const CanvasEdit edit = PasteClip(level, kOneScreen, clip, 0, 0, PasteOptions{});
    EXPECT_FALSE(edit.WordsDiffered);
    EXPECT_EQ(edit.Changed, (TileBox{0, 0, 2, 1})) << "the BTS bytes changed";
}

TEST(CanvasPaste, ALayer2PasteInARoomWithoutOneWritesNothing) {
    LevelData level = NumberedRoom(1, 1, false);
    const LevelData before = level;
    PasteOptions options;
    // The room's Layer2 is empty, so a paste aimed at it has no cells to index and must stop
    // before writing; it must not fall back to layer 1 either.
    options.Layer1Shown = false;
    const CanvasEdit edit = PasteClip(level, kOneScreen, Clip(2, 2, 0x1000), 0, 0, options);
    EXPECT_EQ(level, before);
    EXPECT_TRUE(edit.Changed.Empty());
}

// --- The one cell write -----------------------------------------------------------------------

TEST(CanvasCellWrite, WritesOnlyInsideTheRoomAndReportsTheChangedCell) {
    LevelData level = NumberedRoom(2, 1, false);
    const LevelData before = level;
    // The three optional parts are the layer 1 word, the BTS and the layer 2 word; a part left
    // empty is not written.
    const CellWrite write{LevelTile{0x5000}, uint8_t{0x99}, std::nullopt};
    EXPECT_TRUE(WriteRoomCell(level, 32, 32, 0, write).Empty()) << "past the right edge";
    // Without a check on the column, (-1, 1) would come out as index 31, the last cell of row 0.
    EXPECT_TRUE(WriteRoomCell(level, 32, -1, 1, write).Empty());
    EXPECT_TRUE(WriteRoomCell(level, 32, 0, 16, write).Empty()) << "below the last row";
    EXPECT_TRUE(WriteRoomCell(level, 32, 0, 0, CellWrite{{}, {}, LevelTile{1}}).Empty()) << "no layer 2";
    EXPECT_EQ(level, before);

    // The last cell of the room, index 511, is still inside.
    EXPECT_EQ(WriteRoomCell(level, 32, 31, 15, write), (TileBox{31, 15, 1, 1}));
    EXPECT_EQ(level.Layer1.back().Word, 0x5000);
    // A cell counts as changed only when a value differs, so repeating a write gives an empty box.
    EXPECT_TRUE(WriteRoomCell(level, 32, 31, 15, write).Empty()) << "the same values again";
}

TEST(CanvasCellWrite, TheRedrawAreaIsTheBoxLessOne) {
    // A new box is empty and takes the first box included as it is. The second widens it to
    // columns 2 to 5 and rows 3 to 5, hence 4 x 3 tiles.
    TileBox box;
    box.Include(TileBox{5, 3, 1, 1});
    box.Include(TileBox{2, 4, 2, 2});
    EXPECT_EQ(box, (TileBox{2, 3, 4, 3}));
    // The area starts at a cell index, 3 * 48 + 2 = 146, and holds width and height less one: 4 x
    // 3 tiles become 3 and 2.
    EXPECT_EQ(RedrawAreaOf(box, 48), (TileRedrawArea{3 * 48 + 2, 3, 2}));
}

// --- "H-Copy" and "V-Copy" ----------------------------------------------------------------------

struct StrokeStep {
    int column;
    int row;
    bool shift = false;
};

LevelData Stroke(const std::vector<StrokeStep>& steps) {
    LevelData level = NumberedRoom(1, 1, false);
    // One stroke object must serve all the steps: it carries where the runs began, and the first
    // step only sets that start.
    ExtensionStroke stroke;
    for (const StrokeStep& step : steps)
        ExtensionStep(level, kOneScreen, stroke, step.column, step.row, step.shift);
    return level;
}

// Works only on rooms from Stroke: the expected graphic bits are worked out again from
// NumberedRoom's numbering for a room 16 tiles wide. The extension may replace the type nibble and
// the BTS, nothing else.
void ExpectExtension(const LevelData& level, int column, int row, BlockType type, uint8_t bts) {
    const LevelTile tile = level.Layer1[Cell(column, row, 16)];
    EXPECT_EQ(tile.Type(), type) << column << "," << row;
    EXPECT_EQ(tile.Word & 0x0FFF, (0x1000 + Cell(column, row, 16)) & 0x0FFF) << "graphic part kept";
    EXPECT_EQ(level.BTS[Cell(column, row, 16)], bts) << column << "," << row;
}

TEST(CanvasExtension, ARightwardRunThenATurnDown) {
    const LevelData untouched = NumberedRoom(1, 1, false);
    // The BTS is the signed distance back to the start of the run, as a byte: column 8 gives 5 - 8
    // = -3, or $FD. The turn begins a vertical run at row 2, so the first cell below gets -1, or
    // $FF.
    const LevelData level = Stroke({{5, 2}, {6, 2}, {7, 2}, {8, 2}, {8, 3}});
    EXPECT_EQ(level.Layer1[Cell(5, 2, 16)], untouched.Layer1[Cell(5, 2, 16)]) << "the start stays";
    EXPECT_EQ(level.BTS[Cell(5, 2, 16)], untouched.BTS[Cell(5, 2, 16)]);
    ExpectExtension(level, 6, 2, BlockType::HCopy, 0xFF);
    ExpectExtension(level, 7, 2, BlockType::HCopy, 0xFE);
    ExpectExtension(level, 8, 2, BlockType::HCopy, 0xFD);
    ExpectExtension(level, 8, 3, BlockType::VCopy, 0xFF);
}

TEST(CanvasExtension, ShiftCountsWithoutWriting) {
    const LevelData untouched = NumberedRoom(1, 1, false);
    const LevelData level = Stroke({{5, 2}, {6, 2, true}, {7, 2, true}, {8, 2}});
    for (int column : {6, 7})
        EXPECT_EQ(level.Layer1[Cell(column, 2, 16)], untouched.Layer1[Cell(column, 2, 16)]) << column;
    // Still counted from column 5, so the distance is -3 although columns 6 and 7 were skipped.
    ExpectExtension(level, 8, 2, BlockType::HCopy, 0xFD);
}

TEST(CanvasExtension, LeftUpJumpsAndDiagonals) {
    // Going left or up, the start lies at a higher column or row, so the distances are positive: 9
    // - 7 = 2.
    LevelData level = Stroke({{9, 9}, {8, 9}, {7, 9}, {7, 8}, {7, 7}});
    ExpectExtension(level, 8, 9, BlockType::HCopy, 0x01);
    ExpectExtension(level, 7, 9, BlockType::HCopy, 0x02);
    ExpectExtension(level, 7, 8, BlockType::VCopy, 0x01);
    ExpectExtension(level, 7, 7, BlockType::VCopy, 0x02);

    level = Stroke({{2, 2}, {6, 2}});
    ExpectExtension(level, 6, 2, BlockType::HCopy, 0xFC); // a jump writes the whole distance

    // The diagonal step restarts the vertical run at row 3. Counted from the press at row 2, the
    // last cell would hold $FE instead of $FF.
    level = Stroke({{2, 2}, {3, 3}, {3, 4}});
    ExpectExtension(level, 3, 3, BlockType::HCopy, 0xFF); // a diagonal step writes the H-Copy only
    ExpectExtension(level, 3, 4, BlockType::VCopy, 0xFF); // and both runs start again there
}

// --- Right drag -------------------------------------------------------------------------------

TEST(CanvasRightDrag, TheCopyBoxKeepsSixteenTilesFromThePress) {
    struct Case {
        const char* name;
        int pressColumn, pressRow, releaseColumn, releaseRow;
        TileBox box;
    };
    // The pressed tile always stays in the box, so a long drag is cut at the far end: from column
    // 30 to the left the box covers 15 to 30. Both end tiles count, so columns 0 to 3 and rows 0
    // to 2 make 4 x 3. A press outside the room gives an empty box.
    const Case cases[] = {
        {"click", 4, 5, 4, 5, {4, 5, 1, 1}},
        {"20 columns right", 2, 1, 22, 1, {2, 1, 16, 1}},
        {"20 columns left", 30, 1, 10, 1, {15, 1, 16, 1}},
        {"20 rows down", 3, 0, 3, 20, {3, 0, 1, 16}},
        {"20 rows up", 3, 25, 3, 5, {3, 10, 1, 16}},
        {"up and left near the corner", 3, 2, 0, 0, {0, 0, 4, 3}},
        {"cut to the right edge", 40, 0, 47, 0, {40, 0, 8, 1}},
        {"press outside the room", 48, 0, 47, 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RightDragCopyBox(c.pressColumn, c.pressRow, c.releaseColumn, c.releaseRow, 48, 32), c.box)
            << c.name;
}

TEST(CanvasRightDrag, CopiesTheLayerShownIntoTheClip) {
    const LevelData level = NumberedRoom(3, 2, true);
    // Starting from a full clip shows that a smaller copy also switches off the cells it does not
    // fill; otherwise old tiles would be pasted along with the new ones.
    ClipboardSlot clip = Clip(16, 16, 0x3000); // every cell in use before
    ASSERT_TRUE(CopyRoomToClip(level, 48, TileBox{10, 4, 3, 2}, true, clip));
    EXPECT_EQ(clip.ClipPreviewWidth, 3 * 14);
    EXPECT_EQ(clip.ClipPreviewHeight, 2 * 14);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c) {
            const int cell = ClipCellIndex(c, r);
            const bool inside = c < 3 && r < 2;
            EXPECT_EQ(clip.ClipMask[cell], inside ? kClipCellInUse : kClipCellOff) << c << "," << r;
            if (!inside) continue;
            EXPECT_EQ(clip.ClipTiles[cell], level.Layer1[Cell(10 + c, 4 + r, 48)]);
            EXPECT_EQ(clip.ClipBTS[cell], level.BTS[Cell(10 + c, 4 + r, 48)]);
        }

    ASSERT_TRUE(CopyRoomToClip(level, 48, TileBox{0, 0, 1, 1}, false, clip));
    EXPECT_EQ(clip.ClipTiles[0], level.Layer2[0]);
    // The copy before left 4 * 48 + 10 = 202 in this cell, so the byte has to be overwritten, not
    // just skipped.
    EXPECT_EQ(clip.ClipBTS[0], 0) << "layer-2 cells carry no BTS";

    // A refused copy must leave the previous clip whole. The three refusals are a box ending at
    // column 49 of 48, one 17 tiles wide, and layer 2 of a room that has none.
    const ClipboardSlot before = clip;
    EXPECT_FALSE(CopyRoomToClip(level, 48, TileBox{40, 0, 9, 1}, true, clip)) << "past the right edge";
    EXPECT_FALSE(CopyRoomToClip(level, 48, TileBox{0, 0, 17, 1}, true, clip)) << "wider than the clip";
    EXPECT_FALSE(CopyRoomToClip(NumberedRoom(3, 2, false), 48, TileBox{0, 0, 1, 1}, false, clip));
    EXPECT_EQ(clip, before);
}

TEST(CanvasRightDrag, TheSelectionGrowsToSixteenTilesAndThenStops) {
    // Spans are a start and a length in pixels, and both end tiles count: from 64 to 96 are three
    // tiles, 48 pixels. Towards the left the start moves to 16 and the pressed tile stays inside,
    // giving 80 - 16 = 64. Past 16 tiles the span passed in comes back unchanged.
    const BoxSpan start{64, 16};
    EXPECT_EQ(GrowSelectionSpan(64, 96, 16, start), (BoxSpan{64, 48}));
    EXPECT_EQ(GrowSelectionSpan(64, 16, 16, start), (BoxSpan{16, 64})) << "to the left";
    EXPECT_EQ(GrowSelectionSpan(64, 64 + 15 * 16, 16, start), (BoxSpan{64, 256})) << "16 tiles";
    EXPECT_EQ(GrowSelectionSpan(64, 64 + 16 * 16, 16, BoxSpan{64, 256}), (BoxSpan{64, 256})) << "17 keep";
}

// --- Press, move and release rules ------------------------------------------------------------

TEST(CanvasPress, TheFirstRuleThatAppliesDecides) {
    using A = CanvasPressAction;
    struct Case {
        const char* name;
        CanvasPressInputs in;
        A action;
    };
    // Both numbers are bit masks. Buttons: 1 left, 2 right, 4 middle, so 3 is left and right
    // together. Keys: 1 Shift, 2 Ctrl, 4 Alt, so 3 is Ctrl with Shift.
    const auto in = [](int button, int shift, int tileSize = 16) {
        CanvasPressInputs inputs;
        inputs.Button = button;
        inputs.Shift = shift;
        inputs.TileSize = tileSize;
        inputs.TileLayerShown = true;
        return inputs;
    };
    auto swallowed = in(1, 0);
    swallowed.IgnoreNextClick = true;
    auto space = in(1, 0);
    space.SpaceHeld = true;
    auto spaceAt8 = in(1, 0, 8);
    spaceAt8.SpaceHeld = true;
    auto liquid = in(1, 4);
    liquid.LiquidLineMovable = true;
    auto hidden = in(1, 0);
    hidden.TileLayerShown = false;
    auto hiddenMiddle = in(4, 0);
    hiddenMiddle.TileLayerShown = false;
    // The pairs fix the order of the rules. Panning comes before the tile size 8 rule and before
    // the check for a shown layer, so the middle button pans in both situations. Alt with the left
    // button moves the liquid line only when there is one to move, and otherwise paints.
    const Case cases[] = {
        {"after a dialog", swallowed, A::Swallowed},
        {"left at 8", in(1, 0, 8), A::CycleScroll},
        {"right at 8", in(2, 0, 8), A::CycleScroll},
        {"middle at 8 pans", in(4, 0, 8), A::PanStart},
        {"Space and left at 8 pans", spaceAt8, A::PanStart},
        {"middle", in(4, 0), A::PanStart},
        {"Space and left", space, A::PanStart},
        {"Alt and left with a line", liquid, A::LiquidLine},
        {"Alt and left without a line paints", in(1, 4), A::Paste},
        {"no layer shown", hidden, A::Nothing},
        {"no layer shown, middle pans", hiddenMiddle, A::PanStart},
        {"Ctrl and left", in(1, 2), A::ExtensionStep},
        {"Ctrl, Shift and left", in(1, 3), A::ExtensionStep},
        {"left", in(1, 0), A::Paste},
        {"right", in(2, 0), A::Pick},
        {"Ctrl and right picks", in(2, 2), A::Pick},
        {"left and right together", in(3, 0), A::Nothing},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecideCanvasPress(c.in), c.action) << c.name;
}

TEST(CanvasPress, ReleasesEndStrokesAndCopies) {
    using R = CanvasReleaseAction;
    // The arguments are the button, whether a pan was under way, the tile size and whether a tile
    // layer is shown.
    EXPECT_EQ(DecideCanvasRelease(1, false, 16, true), R::EndLeftStroke);
    EXPECT_EQ(DecideCanvasRelease(1, true, 16, true), R::Nothing) << "the end of a pan";
    EXPECT_EQ(DecideCanvasRelease(2, false, 32, true), R::CopyRightDrag);
    EXPECT_EQ(DecideCanvasRelease(2, false, 8, true), R::Nothing) << "scroll view";
    EXPECT_EQ(DecideCanvasRelease(1, false, 16, false), R::Nothing) << "no layer shown";
    EXPECT_EQ(DecideCanvasRelease(4, false, 16, true), R::Nothing);
}

TEST(CanvasMove, ClampOutsideAxisLockAndPan) {
    // The result stays between 1 and the size less one, so neither 0 nor 256 comes back for a
    // canvas of 256.
    EXPECT_EQ(ClampIntoCanvas(-20, 256), 1);
    EXPECT_EQ(ClampIntoCanvas(300, 256), 255);
    // The margin is one tile on each side and its limit still counts as near: -16 and 256 + 16 =
    // 272 pass, one pixel more does not.
    EXPECT_FALSE(FarOutsideCanvas(-16, 272, 256, 256, 16));
    EXPECT_TRUE(FarOutsideCanvas(-17, 0, 256, 256, 16));
    EXPECT_TRUE(FarOutsideCanvas(0, 273, 256, 256, 16));

    // -1 means no lock point yet. The first call stores the position there, and later calls
    // measure from it and do not move it, so the locked axis can change during one drag: (45, 90)
    // is 5 across and 50 down, (90, 45) the other way round.
    int lockX = -1, lockY = -1;
    int x = 40, y = 40;
    ApplyAxisLock(lockX, lockY, x, y);
    EXPECT_EQ((std::pair{lockX, lockY}), (std::pair{40, 40}));
    x = 45, y = 90; // mostly down: the column stays
    ApplyAxisLock(lockX, lockY, x, y);
    EXPECT_EQ((std::pair{x, y}), (std::pair{40, 90}));
    x = 90, y = 45; // mostly sideways: the row stays
    ApplyAxisLock(lockX, lockY, x, y);
    EXPECT_EQ((std::pair{x, y}), (std::pair{90, 40}));
    x = 50, y = 50; // a tie keeps the row
    ApplyAxisLock(lockX, lockY, x, y);
    EXPECT_EQ((std::pair{x, y}), (std::pair{50, 40}));

    // The arguments are the new and the last position, the scroll value and its lowest and highest
    // value. The step runs against the hand and is 0 where it would leave the range.
    EXPECT_EQ(PanScrollStep(6, 5, 3, 0, 10), -1) << "the hand moved right: the view goes left";
    EXPECT_EQ(PanScrollStep(6, 5, 0, 0, 10), 0) << "at value 0 the view stays";
    EXPECT_EQ(PanScrollStep(4, 5, 3, 0, 10), 1);
    EXPECT_EQ(PanScrollStep(4, 5, 10, 0, 10), 0);
    EXPECT_EQ(PanScrollStep(5, 5, 3, 0, 10), 0);
}

TEST(CanvasMove, TheCursorBoxTakesTheClipsSizeWhereItMoves) {
    const PixelRect box{32, 32, 16, 16};
    // The new box is the clip's 3 x 2 tiles times the tile size, 48 x 32 pixels, placed at the new
    // position.
    CursorBoxFollow follow = FollowCursorBox(box, 48, 32, 3, 2, 16);
    EXPECT_TRUE(follow.Moved);
    EXPECT_EQ(follow.Box, (PixelRect{48, 32, 48, 32}));
    follow = FollowCursorBox(PixelRect{48, 32, 48, 32}, 48, 32, 1, 1, 16);
    EXPECT_FALSE(follow.Moved) << "the same tile: the box keeps its size until it moves";
    EXPECT_EQ(follow.Box, (PixelRect{48, 32, 48, 32}));
    follow = FollowCursorBox(box, 0, 16, 0, 0, 16);
    EXPECT_EQ(follow.Box, (PixelRect{0, 16, 16, 16})) << "an empty clip gives one tile";
}

// --- One undo step per stroke -----------------------------------------------------------------

TEST(CanvasUndo, OneStepUndoesAWholeStrokeExactly) {
    LevelData level = NumberedRoom(2, 1, true);
    TileUndoRing ring;
    UndoMenuState menu;
    // Records the room as loaded, so it has to come before the first paste; the undo below returns
    // to this state.
    StartTileUndo(ring, level, menu);
    const LevelData loaded = level;

    const ClipboardSlot clip = Clip(2, 2, 0x3000);
    // At column 31 only the clip's left half lands in the room, and at 32 and 33 nothing does.
    for (int column = 28; column < 34; ++column) // the stroke runs past the right edge
        PasteClip(level, 32, clip, column, 3, PasteOptions{});
    // Pushed once after the loop, not per paste, which makes the whole stroke a single undo step.
    PushTileUndo(ring, level, menu);
    const LevelData painted = level;
    ASSERT_NE(painted, loaded);
    // Column 32 of row 3 and cell (0, 4) share index 128, so a paste that wrapped would show up
    // here.
    EXPECT_EQ(painted.Layer1[Cell(0, 4, 32)], loaded.Layer1[Cell(0, 4, 32)]) << "nothing wrapped";

    // The last argument picks the direction: false undoes, true redoes.
    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, false));
    EXPECT_EQ(level, loaded);
    ASSERT_TRUE(UndoRedoTiles(ring, level, menu, true));
    EXPECT_EQ(level, painted);
}

} // namespace
