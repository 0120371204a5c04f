// The editor keys without windows: flips and the double-press box mirror (with its undo step and
// the cut at the room's edges), hex BTS typing against the tick window, brightness and tile-size
// steps, the door keys, "=", the tile information panel and the keys of each window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/key_state.h"
#include "document/editor_keys.h"
#include "document/level_view_model.h"
#include "room/undo_rings.h"

namespace {

// Each test sets up a small room, puts the cursor on a tile and sends key presses through the
// fixture's Down and Up. A press can show its result in three places: the actions it returns, the
// level it edits, and the key state and tick counters that last into the next press. That lasting
// state makes a second arrow a mirror and a second digit the low half of a byte, so the order of
// presses and the Tick calls between them matter. Parameterised suites cover the flips and the cut
// at the edges, while derived fixtures fill in a marked box or a door list first.
constexpr int kKeyC = 67, kKeyD = 68, kKeyE = 69, kKeyF = 70, kKeyL = 76, kKeyS = 83;
constexpr int kKeyY = 89, kKeyZ = 90, kDigit1 = 49, kDigit2 = 50, kF10 = 121;
constexpr int kCtrl = kCtrlHeld, kCtrlShift = kCtrlHeld | kShiftHeld;

// Two screens wide, one high: 32 x 16 tiles, all air with block $0FF and BTS 0.
constexpr int kWidth = 32;
// 32 x 16 gives 512 cells, indices 0 to 511, so kWidth * kHeight serves below as the first index
// outside the room.
constexpr int kHeight = 16;

// The other arrays take their size from layer 1, so one cell index fits them all. The byte count
// is two per tile, 512 x 2 = 1024. A fresh room from here also serves as the expected value where
// a key must change nothing.
LevelData RoomOfAir(bool withLayer2 = false) {
    LevelData level;
    level.Layer1.assign(static_cast<size_t>(kWidth * kHeight), kNewLevelTile);
    level.BTS.assign(level.Layer1.size(), 0);
    // $0123 has both flip bits clear, so a flip shows up directly in the word.
    if (withLayer2) level.Layer2.assign(level.Layer1.size(), LevelTile{0x0123});
    level.Layer1ByteCount = static_cast<uint16_t>(level.Layer1.size() * 2);
    return level;
}

// Row-major index: Cell(4, 5) is 5 x 32 + 4 = 164. There is no range check; column 32 would land
// on the first cell of the next row.
int Cell(int column, int row) {
    return row * kWidth + column;
}

// GoogleTest builds a new fixture object for each test, so the counters, key state and room below
// start from their initial values every time.
class EditorKeys : public testing::Test {
  protected:
    // Built anew for each press from the fixture's members. The handlers' writes to the counters,
    // level and key state come back through it, which is why tests can check those members
    // directly after Down or Up.
    EditorKeyContext Context() {
        return EditorKeyContext{keys, arrowTicks, btsTicks, level, doors, roomKeys, view};
    }
    // The defaults stand for a key without modifiers in the room canvas, so a test spells out just
    // what differs.
    EditorKeyActions Down(int key, int shift = 0, EditorKeyWindow window = EditorKeyWindow::RoomCanvas) {
        EditorKeyContext context = Context();
        return EditorKeyDown(context, window, key, shift);
    }
    EditorKeyActions Up(int key, int shift = 0, EditorKeyWindow window = EditorKeyWindow::RoomCanvas) {
        EditorKeyContext context = Context();
        return EditorKeyUp(context, window, key, shift);
    }
    // The cursor box on (column, row), columns x rows tiles at the view's tile size.
    void PlaceCursor(int column, int row, int columns = 1, int rows = 1) {
        // The index counts tiles and the box counts pixels: at a tile size of 16, column 6 gives
        // BoxLeft 96 and three columns give BoxWidth 48. The box uses the tile size of the moment,
        // so a test that changes TileSize and needs a matching box must place the cursor again.
        view.CursorTileIndex = Cell(column, row);
        view.BoxLeft = column * view.TileSize;
        view.BoxTop = row * view.TileSize;
        view.BoxWidth = columns * view.TileSize;
        view.BoxHeight = rows * view.TileSize;
    }
    // The housekeeping tick's count-down of the flip window.
    void Tick(int ticks) {
        // Both windows run down together, one step per tick. The arrow counter stops at 0, so
        // ticking too far does no harm.
        for (int i = 0; i < ticks; ++i) {
            if (arrowTicks > 0) --arrowTicks;
            CountDownBtsEntry(btsTicks);
        }
    }
    // Returns a reference, so tests both set up and check tiles through it. The index is not
    // checked, so the cell must lie inside the room.
    LevelTile& Tile(int column, int row) { return level.Layer1[static_cast<size_t>(Cell(column, row))]; }
    uint8_t& Bts(int column, int row) { return level.BTS[static_cast<size_t>(Cell(column, row))]; }

    EditorKeyState keys;
    int16_t arrowTicks = 0;
    int16_t btsTicks = 0;
    LevelData level = RoomOfAir();
    RoomDoorList doors;
    // The position in this list is what a followed door reports as ListIndex: "78000" is 0 and
    // "78040" is 1.
    std::vector<std::string> roomKeys{"78000", "78040"};
    EditorKeyView view{.RoomWidthTiles = kWidth};
};

// --- Flips of the cursor tile

struct FlipCase {
    const char* name;
    int key;
    BlockType type;
    uint8_t bts;
    // With both false, the tile word and its BTS both take part in the flip; either one set limits
    // the flip to its own half.
    bool graphicOnly, btsOnly;
    // The expected word masked with $0C00: $0400 is the X flip bit, $0800 the Y flip bit.
    uint16_t flipBitsAfter;
    uint8_t btsAfter;
};

class EditorKeyFlip : public EditorKeys, public testing::WithParamInterface<FlipCase> {};

TEST_P(EditorKeyFlip, FlipsTheTileAndItsBts) {
    const FlipCase& c = GetParam();
    PlaceCursor(4, 5);
    // The tile starts with both flip bits clear, so the bits found afterwards are exactly those
    // the key set.
    Tile(4, 5) = LevelTile::Make(0x021, false, false, c.type);
    Bts(4, 5) = c.bts;
    view.GraphicOnly = c.graphicOnly;
    view.BtsOnly = c.btsOnly;
    const EditorKeyActions actions = Down(c.key);
    EXPECT_EQ(Tile(4, 5).Word & 0x0C00, c.flipBitsAfter);
    EXPECT_EQ(Tile(4, 5).BlockNumber(), 0x021);
    EXPECT_EQ(Tile(4, 5).Type(), c.type);
    EXPECT_EQ(Bts(4, 5), c.btsAfter);
    EXPECT_EQ(actions.PushUndo, UndoPush::NewStep);
    ASSERT_TRUE(actions.Redraw);
    // The two numbers after the index count further columns and rows beyond the first cell, so 0,
    // 0 means a single tile.
    EXPECT_EQ(*actions.Redraw, (TileRedrawArea{Cell(4, 5), 0, 0}));
    EXPECT_TRUE(actions.UpdateRoomSizeCaption);
    // The first press opens the double-press window and remembers its arrow; the mirror tests
    // below rely on both.
    EXPECT_EQ(arrowTicks, kFlipDoublePressTicks);
    EXPECT_EQ(keys.LastArrowKey, c.key);
}

// A slope toggles BTS bit $40 for X and $80 for Y, so $05 becomes $45 or $85. A shot block instead
// swaps partners: $40 with $41 on X, $42 with $43 on Y, and $40 stays put on Y. The lambda turns
// the name field into the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorKeyFlip,
    testing::Values(
        FlipCase{"SlopeLeft", vk::Left, BlockType::Slope, 0x05, false, false, 0x0400, 0x45},
        FlipCase{"SlopeRight", vk::Right, BlockType::Slope, 0x05, false, false, 0x0400, 0x45},
        FlipCase{"SlopeUp", vk::Up, BlockType::Slope, 0x05, false, false, 0x0800, 0x85},
        FlipCase{"SlopeDown", vk::Down, BlockType::Slope, 0x05, false, false, 0x0800, 0x85},
        FlipCase{"SlopeGraphicOnlyKeepsBts", vk::Left, BlockType::Slope, 0x05, true, false, 0x0400, 0x05},
        FlipCase{"SlopeBtsOnlyKeepsWord", vk::Left, BlockType::Slope, 0x05, false, true, 0, 0x45},
        FlipCase{"ShotLeftPairs40And41", vk::Left, BlockType::Shot, 0x40, false, false, 0x0400, 0x41},
        FlipCase{"ShotUpKeeps40", vk::Up, BlockType::Shot, 0x40, false, false, 0x0800, 0x40},
        FlipCase{"ShotUpPairs42And43", vk::Up, BlockType::Shot, 0x42, false, false, 0x0800, 0x43},
        FlipCase{"SolidKeepsBts", vk::Left, BlockType::Solid, 0x05, false, false, 0x0400, 0x05}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorKeys, FlipsLayer2WhileLayer1IsHidden) {
    level = RoomOfAir(true);
    PlaceCursor(3, 3);
    view.Layer1Checked = false;
    Down(vk::Left);
    // $0123 with the X flip bit $0400 set is $0523.
    EXPECT_EQ(level.Layer2[static_cast<size_t>(Cell(3, 3))].Word, 0x0523);
    EXPECT_EQ(Tile(3, 3), kNewLevelTile);
    // "BTS Only" leaves layer 2 alone.
    view.BtsOnly = true;
    Down(vk::Up);
    // A Y flip would have turned $0523 into $0D23.
    EXPECT_EQ(level.Layer2[static_cast<size_t>(Cell(3, 3))].Word, 0x0523);
}

TEST_F(EditorKeys, FlipsDoNothingInTheScrollViewOrOutsideTheRoom) {
    view.TileSize = kScrollViewTileSize;
    PlaceCursor(2, 2);
    EditorKeyActions actions = Down(vk::Left);
    EXPECT_EQ(Tile(2, 2), kNewLevelTile);
    EXPECT_EQ(actions.PushUndo, UndoPush::None);
    // A refused flip must not open the window, or the next real press would count as the second
    // one.
    EXPECT_EQ(arrowTicks, 0);

    // The room shrank under a cursor that stayed where it was.
    view.TileSize = 16;
    // 512 + 3 = 515 lies past the end of the layer arrays, so the handler has to test the index
    // before it reads a tile. Comparing the whole level shows that no other cell was hit instead.
    view.CursorTileIndex = static_cast<int>(level.Layer1.size()) + 3;
    actions = Down(vk::Left);
    EXPECT_EQ(actions.PushUndo, UndoPush::None);
    EXPECT_FALSE(actions.Redraw);
    EXPECT_EQ(level, RoomOfAir());
}

// --- The double press

// A 3 x 2 box whose cells are told apart by block number (10 x row + column) and BTS.
class BoxMirror : public EditorKeys {
  protected:
    // Blocks 0 to 2 and 10 to 12 with BTS $00 to $02 and $10 to $12 let each cell be traced to
    // where it came from. The type is Solid because a flip leaves a solid tile's BTS alone, so a
    // changed BTS can come just from the exchange.
    void SetUp() override {
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column) {
                Tile(6 + column, 4 + row) =
                    LevelTile::Make(static_cast<uint16_t>(10 * row + column), false, false, BlockType::Solid);
                Bts(6 + column, 4 + row) = static_cast<uint8_t>(0x10 * row + column);
            }
        PlaceCursor(6, 4, 3, 2);
        // Copied last, so that it holds the marked box and not the plain room.
        before = level;
    }
    LevelData before;
};

TEST_F(BoxMirror, DoubleLeftMirrorsTheBoxAsOneUndoStep) {
    TileUndoRing ring;
    UndoMenuState menu;
    StartTileUndo(ring, level, menu);
    // Plays the caller's part: the keys only ask for an undo push, and this carries it out. A new
    // step passes 1; a push that joins the current step passes 0.
    const auto push = [&](UndoPush step) {
        if (step != UndoPush::None) PushTileUndo(ring, level, menu, step == UndoPush::NewStep ? 1 : 0);
    };

    push(Down(vk::Left).PushUndo);
    // Ten ticks leave the window open, so the next Left is the second press.
    Tick(10);
    const EditorKeyActions second = Down(vk::Left);
    push(second.PushUndo);
    EXPECT_EQ(second.PushUndo, UndoPush::SameStep);
    // The mirror closes the window, so a third press starts over instead of mirroring again.
    EXPECT_EQ(arrowTicks, 0);
    ASSERT_TRUE(second.Redraw);
    // Three columns by two rows is the first cell plus 2 and 1.
    EXPECT_EQ(*second.Redraw, (TileRedrawArea{Cell(6, 4), 2, 1}));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            const int from = 2 - column; // columns 0 and 2 change places, column 1 stays
            SCOPED_TRACE(testing::Message() << "cell " << column << "," << row);
            EXPECT_EQ(Tile(6 + column, 4 + row).BlockNumber(), 10 * row + from);
            // The first press had already flipped the cursor tile, which now sits in column 8. A
            // second X flip would have cancelled the first, so this also checks that the mirror
            // makes up for it.
            EXPECT_TRUE(Tile(6 + column, 4 + row).XFlip()) << "every tile flipped once";
            EXPECT_FALSE(Tile(6 + column, 4 + row).YFlip());
            EXPECT_EQ(Bts(6 + column, 4 + row), 0x10 * row + from);
        }
    // Past the box nothing moved.
    EXPECT_EQ(Tile(9, 4), before.Layer1[static_cast<size_t>(Cell(9, 4))]);

    // The last argument picks the direction: false undoes, true redoes. A single undo is enough
    // because the second press joined the first one's step.
    EXPECT_TRUE(UndoRedoTiles(ring, level, menu, false));
    EXPECT_EQ(level, before) << "one undo goes back before the first press";

    // A third press flips the cursor tile only, and opens the window again.
    EXPECT_TRUE(UndoRedoTiles(ring, level, menu, true));
    const LevelData mirrored = level;
    const EditorKeyActions third = Down(vk::Left);
    EXPECT_EQ(third.PushUndo, UndoPush::NewStep);
    EXPECT_EQ(*third.Redraw, (TileRedrawArea{Cell(6, 4), 0, 0}));
    // The mirrored tile already has its X flip bit set, so this flip clears it; the XOR holds
    // either way.
    EXPECT_EQ(Tile(6, 4).Word, mirrored.Layer1[static_cast<size_t>(Cell(6, 4))].Word ^ LevelTile::kXFlipBit);
    EXPECT_EQ(Tile(7, 4), mirrored.Layer1[static_cast<size_t>(Cell(7, 4))]);
    EXPECT_EQ(arrowTicks, kFlipDoublePressTicks);
}

TEST_F(BoxMirror, DoubleUpMirrorsTheRows) {
    Down(vk::Up);
    Down(vk::Up);
    for (int column = 0; column < 3; ++column) {
        // The rows change places: row 4 now holds blocks 10 to 12 and row 5 holds 0 to 2, with the
        // columns in their old order.
        EXPECT_EQ(Tile(6 + column, 4).BlockNumber(), 10 + column);
        EXPECT_EQ(Tile(6 + column, 5).BlockNumber(), column);
        EXPECT_TRUE(Tile(6 + column, 4).YFlip());
        EXPECT_TRUE(Tile(6 + column, 5).YFlip());
    }
}

TEST_F(BoxMirror, NoMirrorAfterTheWindowOrForAnotherArrow) {
    Down(vk::Left);
    // Runs the counter down to 0, the first tick count at which the press no longer doubles.
    Tick(kFlipDoublePressTicks);
    EditorKeyActions actions = Down(vk::Left);
    EXPECT_EQ(actions.PushUndo, UndoPush::NewStep) << "25 ticks later the press is a new one";
    EXPECT_EQ(*actions.Redraw, (TileRedrawArea{Cell(6, 4), 0, 0}));
    // Column 8 is the far end of the box and would be the first to change in a mirror, so it shows
    // that only the cursor tile was touched.
    EXPECT_EQ(Tile(8, 4), before.Layer1[static_cast<size_t>(Cell(8, 4))]);

    // Another arrow within the window flips only, though in the same undo step.
    actions = Down(vk::Up);
    // The second Left opened a new window, and Up falls inside it. The open window decides the
    // undo step, while the mirror also needs the same arrow.
    EXPECT_EQ(actions.PushUndo, UndoPush::SameStep);
    EXPECT_EQ(*actions.Redraw, (TileRedrawArea{Cell(6, 4), 0, 0}));
    EXPECT_EQ(Tile(8, 4), before.Layer1[static_cast<size_t>(Cell(8, 4))]);
}

TEST_F(BoxMirror, CopyOptionsChooseWhatTheCellsExchange) {
    Tile(6, 4) = LevelTile::Make(0x001, false, false, BlockType::Slope);
    Bts(6, 4) = 0x05;
    Tile(8, 4) = LevelTile::Make(0x002, false, false, BlockType::Solid);
    Bts(8, 4) = 0x00;
    const LevelData start = level;

    view.GraphicOnly = true;
    // The second flag moves the graphic: the block numbers change places and gain the X flip,
    // while each cell keeps its type and BTS.
    MirrorTileBox(level, kWidth, Cell(6, 4), 2, 0, FlipAxis::X, {true, true, false});
    EXPECT_EQ(Tile(6, 4).Word, LevelTile::Make(0x002, true, false, BlockType::Slope).Word);
    EXPECT_EQ(Tile(8, 4).Word, LevelTile::Make(0x001, true, false, BlockType::Solid).Word);
    EXPECT_EQ(Bts(6, 4), 0x05);
    EXPECT_EQ(Bts(8, 4), 0x00);

    level = start;
    // The third flag moves type and BTS instead. Block numbers and flip bits stay, so the slope
    // type goes to column 8 and its BTS goes along.
    MirrorTileBox(level, kWidth, Cell(6, 4), 2, 0, FlipAxis::X, {true, false, true});
    EXPECT_EQ(Tile(6, 4).Word, LevelTile::Make(0x001, false, false, BlockType::Solid).Word);
    EXPECT_EQ(Tile(8, 4).Word, LevelTile::Make(0x002, false, false, BlockType::Slope).Word);
    EXPECT_EQ(Bts(6, 4), 0x00);
    // $05 with the X slope bit $40 toggled is $45.
    EXPECT_EQ(Bts(8, 4), 0x45) << "the slope's BTS moved and was flipped";
}

struct ClipCase {
    const char* name;
    // columns and rows count the cells beyond the first one, as in a redraw area, so 3 asks for a
    // box four tiles wide.
    int column, row, columns, rows;
    FlipAxis axis;
    TileRedrawArea expected;
};

class MirrorClip : public EditorKeys, public testing::WithParamInterface<ClipCase> {};

TEST_P(MirrorClip, StaysInsideTheRoom) {
    const ClipCase& c = GetParam();
    // The room's 512 cells stay below 1024, so every tile gets its own block number and any stray
    // move is visible.
    for (size_t i = 0; i < level.Layer1.size(); ++i)
        level.Layer1[i] = LevelTile::Make(static_cast<uint16_t>(i % 1024), false, false, BlockType::Solid);
    const LevelData start = level;
    // An empty result means the mirror was refused; otherwise it is the box after the cut.
    const std::optional<TileBox> changed =
        MirrorTileBox(level, kWidth, Cell(c.column, c.row), c.columns, c.rows, c.axis, {});
    ASSERT_TRUE(changed);
    const TileRedrawArea area = RedrawAreaOf(*changed, kWidth);
    EXPECT_EQ(area, c.expected);
    // Cells outside the cut box are untouched; the next row's first cells above all.
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth; ++column) {
            // The bounds come from the area after the cut and include both ends, because its
            // counts leave out the first cell.
            const bool inBox = column >= c.column && column <= c.column + area.Columns && row >= c.row &&
                               row <= c.row + area.Rows;
            if (!inBox) {
                EXPECT_EQ(Tile(column, row), start.Layer1[static_cast<size_t>(Cell(column, row))]);
            }
        }
    EXPECT_EQ(level.Layer1.size(), start.Layer1.size());
}

// Column 30 plus 3 would reach 33 and is cut at 31, leaving 1. Row 14 plus 4 would reach 18 and is
// cut at 15, leaving 1. From the corner cell nothing is left to add, so the area is that one tile.
INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorClip,
    testing::Values(ClipCase{"PastTheRightEdge", 30, 2, 3, 1, FlipAxis::X, {Cell(30, 2), 1, 1}},
                    ClipCase{"PastTheLastRow", 4, 14, 1, 4, FlipAxis::Y, {Cell(4, 14), 1, 1}},
                    ClipCase{"InTheCorner", 31, 15, 5, 5, FlipAxis::X, {Cell(31, 15), 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorKeys, MirrorOfATileOutsideTheRoomIsRefused) {
    // Index 512 is the first one past the room.
    EXPECT_FALSE(MirrorTileBox(level, kWidth, kWidth * kHeight, 2, 2, FlipAxis::X, {}));
    // A width of 0 gives no way to split an index into column and row, so it is refused even
    // though index 0 exists.
    EXPECT_FALSE(MirrorTileBox(level, 0, 0, 2, 2, FlipAxis::X, {}));
    EXPECT_EQ(level, RoomOfAir());
}

// --- Typing a BTS

TEST_F(EditorKeys, TwoHexDigitsWithinTheWindowMakeOneByte) {
    PlaceCursor(3, 3);
    EditorKeyActions actions = Down(kDigit1);
    // The first digit replaces the whole byte and does not wait for a second.
    EXPECT_EQ(Bts(3, 3), 0x01);
    EXPECT_EQ(actions.PushUndo, UndoPush::NewStep);
    EXPECT_EQ(*actions.Redraw, (TileRedrawArea{Cell(3, 3), 0, 0}));
    EXPECT_TRUE(actions.RedrawIcons);
    // One tick before the window closes, so F still joins: $01 moves up a digit and becomes $1F.
    Tick(kBtsSecondDigitTicks - 1);
    actions = Down(kKeyF);
    EXPECT_EQ(Bts(3, 3), 0x1F);
    EXPECT_EQ(actions.PushUndo, UndoPush::SameStep);
    // A finished byte closes the window, so a third digit would begin a new one.
    EXPECT_EQ(btsTicks, 0);

    // After the window the second digit starts a new byte.
    Down(kDigit1);
    Tick(kBtsSecondDigitTicks + 1);
    actions = Down(kKeyF);
    EXPECT_EQ(Bts(3, 3), 0x0F);
    EXPECT_EQ(actions.PushUndo, UndoPush::NewStep);

    // A digit on another tile starts over there.
    Tick(kBtsSecondDigitTicks);
    Down(kDigit1);
    // No tick passes between the two digits, so the change of tile alone separates them.
    PlaceCursor(4, 3);
    Down(kKeyF);
    EXPECT_EQ(Bts(4, 3), 0x0F);
    EXPECT_EQ(Bts(3, 3), 0x01);
}

TEST_F(EditorKeys, KeypadDigitsAndCtrlLettersTypeToo) {
    PlaceCursor(2, 2);
    const EditorKeyActions actions = Down(vk::Numpad0 + 7);
    // Keypad digits are reported under the code of the main row's digit, so later code has one
    // range to handle.
    EXPECT_EQ(actions.KeyCode, vk::Digit0 + 7);
    EXPECT_EQ(Bts(2, 2), 0x07);
    // No tick has passed since the 7, so A becomes the low digit.
    Down(vk::LetterA, kCtrl);
    EXPECT_EQ(Bts(2, 2), 0x7A) << "only C, D, E and L are Ctrl commands";
}

TEST_F(EditorKeys, DigitsNeedLayer1AndATileSizeOf16) {
    PlaceCursor(2, 2);
    view.TileSize = kScrollViewTileSize;
    // Each of the three presses lacks one condition: the tile size, layer 1 being shown, and layer
    // 1 being checked. The BTS is checked once at the end, since a digit accepted by mistake would
    // leave it non-zero.
    Down(kDigit1);
    view.TileSize = 16;
    view.Layer1Shown = false;
    Down(kDigit1);
    view.Layer1Shown = true;
    view.Layer1Checked = false;
    const EditorKeyActions actions = Down(kDigit1);
    // The refused digit is still reported, so the key is not swallowed.
    EXPECT_EQ(actions.KeyCode, kDigit1);
    EXPECT_EQ(Bts(2, 2), 0);
    EXPECT_EQ(actions.PushUndo, UndoPush::None);
}

// --- Brightness and tile sizes

TEST_F(EditorKeys, PageKeysStepTheBrightness) {
    // The items run from 0 for mode 1 to 2 for mode 3, so Page Up in mode 1 gives item 1, which is
    // mode 2. An empty item means the end is reached and nothing changes.
    const struct {
        int mode, key;
        std::optional<int> item;
    } cases[] = {{1, vk::PageUp, 1},   {2, vk::PageUp, 2},   {3, vk::PageUp, std::nullopt},
                 {3, vk::PageDown, 1}, {2, vk::PageDown, 0}, {1, vk::PageDown, std::nullopt}};
    for (const auto& c : cases) {
        view.LightBulbMode = c.mode;
        EXPECT_EQ(Down(c.key).LightBulbItem, c.item) << "mode " << c.mode << " key " << c.key;
        EXPECT_EQ(Down(c.key, 0, EditorKeyWindow::TileTable).LightBulbItem, c.item);
    }
}

TEST(LevelTileSizeSteps, HomeAndEndStopAt48And8) {
    // Going up, the items run 5, 0, 1, 2, 3, so item 5 is the smallest size although its number is
    // the highest. With no item checked the step starts as if from item 0: up gives 1, down gives
    // 5.
    const struct {
        int checked, step;
        std::optional<int> next;
    } cases[] = {{5, +1, 0},
                 {0, +1, 1},
                 {2, +1, 3},
                 {3, +1, std::nullopt},
                 {0, -1, 5},
                 {3, -1, 2},
                 {5, -1, std::nullopt},
                 {kNoLevelTileSizeChecked, +1, 1},
                 {kNoLevelTileSizeChecked, -1, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(NextLevelTileSizeItem(c.checked, c.step), c.next) << c.checked << " by " << c.step;
}

TEST_F(EditorKeys, HomeAndEndSetTheTableInTheTileTable) {
    view.LevelTileSizeItem = 0;
    EditorKeyActions actions = Down(vk::End, 0, EditorKeyWindow::TileTable);
    // In the tile table End picks item 0 and Home item 1, and the level's own size stays unset.
    // The window decides which of the two results is filled.
    EXPECT_EQ(actions.TableTileSizeItem, 0);
    EXPECT_FALSE(actions.LevelTileSizeItem);
    actions = Down(vk::Home, 0, EditorKeyWindow::TileTable);
    EXPECT_EQ(actions.TableTileSizeItem, 1);
    EXPECT_FALSE(actions.LevelTileSizeItem);

    actions = Down(vk::Home);
    // In the room canvas Home is one step up from the checked item 0.
    EXPECT_EQ(actions.LevelTileSizeItem, 1);
    EXPECT_FALSE(actions.TableTileSizeItem);
}

// --- Door keys

class DoorKeys : public EditorKeys {
  protected:
    void SetUp() override {
        DoorEntry toListed;
        toListed.RoomId = 0x8040;
        toListed.ScreenX = 2;
        toListed.ScreenY = 1;
        DoorEntry toUnlisted;
        toUnlisted.RoomId = 0x9A00;
        toUnlisted.ScreenX = 0x11; // x 16 passes 8 bits
        DoorEntry nowhere;         // a room id below $8000 is no room of bank $8F
        // A door tile's BTS is its index in this list: 0 leads to the listed room, 1 to the
        // unlisted one, 2 to no room.
        doors.RoomDoors = {toListed, toUnlisted, nowhere};
        // Runs parallel to RoomDoors, so door 1 sits at $1800C.
        doors.DoorOffsets = {0x18000, 0x1800C, 0x18018};
        for (int bts = 0; bts < 4; ++bts) {
            Tile(1 + bts, 13) = LevelTile::Make(0x003, false, false, BlockType::Door);
            Bts(1 + bts, 13) = static_cast<uint8_t>(bts);
        }
        // BTS 5 lies past the three doors and serves as the invalid door in the tests below.
        Tile(6, 13) = LevelTile::Make(0x003, false, false, BlockType::Door);
        Bts(6, 13) = 0x05;
    }
};

TEST_F(DoorKeys, CtrlLRemembersTheDoor) {
    PlaceCursor(2, 13);
    EditorKeyActions actions = Down(kKeyL, kCtrl);
    // Column 2 carries BTS 1, which selects the second offset.
    EXPECT_EQ(keys.PickedDoorOffset, 0x1800C);
    EXPECT_EQ(keys.FXDoorOffset, 0x1800C);
    EXPECT_TRUE(actions.Status.empty());

    PlaceCursor(6, 13);
    actions = Down(kKeyL, kCtrl);
    EXPECT_EQ(actions.Status, "       Door BTS $05 is not a valid door in this room");
    // A failed pick keeps the door remembered before it.
    EXPECT_EQ(keys.PickedDoorOffset, 0x1800C);

    // A plain tile, and the scroll view: nothing.
    PlaceCursor(10, 10);
    EXPECT_TRUE(Down(kKeyL, kCtrl).Status.empty());
    PlaceCursor(1, 13);
    view.TileSize = kScrollViewTileSize;
    PlaceCursor(1, 13);
    Down(kKeyL, kCtrl);
    EXPECT_EQ(keys.PickedDoorOffset, 0x1800C);
}

TEST_F(DoorKeys, CtrlDOpensTheDoorEditorOrShowsTheCaption) {
    PlaceCursor(1, 13);
    EXPECT_TRUE(Down(kKeyD, kCtrl).ShowDoorEditor);
    PlaceCursor(6, 13);
    EditorKeyActions actions = Down(kKeyD, kCtrl | kShiftHeld);
    EXPECT_FALSE(actions.ShowDoorEditor);
    EXPECT_EQ(actions.Status, InvalidDoorStatus(0x05));
    PlaceCursor(10, 10);
    actions = Down(kKeyD, kCtrl);
    EXPECT_FALSE(actions.ShowDoorEditor);
    EXPECT_TRUE(actions.Status.empty());
    EXPECT_EQ(Bts(10, 10), 0) << "Ctrl+D is no hex digit";
}

TEST_F(DoorKeys, CtrlEFollowsADoorToAListedRoom) {
    PlaceCursor(1, 13);
    const EditorKeyActions actions = Down(kKeyE, kCtrl);
    ASSERT_TRUE(actions.FollowDoor);
    // Room $8040 becomes key "78040", found at index 1. The screen numbers turn into pixels or
    // tiles of 16 each: 2 x 16 = 32 and 1 x 16 = 16.
    EXPECT_EQ(*actions.FollowDoor, (DoorFollow{"78040", 1, 32, 16}));
    EXPECT_EQ(keys.PickedDoorOffset, 0x18000);
    EXPECT_EQ(keys.FXDoorOffset, 0x18000);
    EXPECT_FALSE(actions.TestRoom);
}

TEST_F(DoorKeys, CtrlEToAnUnlistedRoomNeedsShift) {
    PlaceCursor(2, 13);
    EditorKeyActions actions = Down(kKeyE, kCtrl);
    EXPECT_FALSE(actions.FollowDoor);
    EXPECT_EQ(keys.PickedDoorOffset, 0) << "nothing happens, not even the door is remembered";

    actions = Down(kKeyE, kCtrlShift);
    ASSERT_TRUE(actions.FollowDoor);
    // Without a list entry the index stays empty. Screen $11 x 16 is $110, and keeping 8 bits
    // leaves $10.
    EXPECT_EQ(*actions.FollowDoor, (DoorFollow{"79A00", std::nullopt, 0x10, 0}));
    EXPECT_EQ(keys.PickedDoorOffset, 0x1800C);

    // Keys in the list may be written in lower case.
    roomKeys.push_back("79a00");
    actions = Down(kKeyE, kCtrl);
    ASSERT_TRUE(actions.FollowDoor);
    // The added key follows the two default ones, so it is found at index 2, and Ctrl alone is now
    // enough.
    EXPECT_EQ(actions.FollowDoor->ListIndex, 2u);
}

TEST_F(DoorKeys, CtrlEOnOtherTilesStartsTheTestRoomWithCtrlAlone) {
    PlaceCursor(6, 13);
    EXPECT_EQ(Down(kKeyE, kCtrl).Status, InvalidDoorStatus(0x05));
    PlaceCursor(3, 13); // a door to a room id below $8000
    EditorKeyActions actions = Down(kKeyE, kCtrlShift);
    EXPECT_FALSE(actions.FollowDoor);
    // A door that leads nowhere still counts as a door, so the key does not fall through to the
    // test room.
    EXPECT_FALSE(actions.TestRoom);

    PlaceCursor(10, 10);
    EXPECT_TRUE(Down(kKeyE, kCtrl).TestRoom);
    EXPECT_FALSE(Down(kKeyE, kCtrlShift).TestRoom);
    EXPECT_FALSE(Down(kKeyE, kCtrl | kAltHeld).TestRoom);
    view.CursorTileIndex = kWidth * kHeight;
    EXPECT_FALSE(Down(kKeyE, kCtrl).TestRoom) << "no start tile outside the room";
}

TEST_F(DoorKeys, CtrlCSavesADestinationOnlyOnAScreenEdge) {
    const struct {
        int column, row;
        bool saves;
    } cases[] = {{0, 5, true},  {15, 5, true}, {16, 5, true},   {31, 7, true}, {5, 0, true},
                 {5, 15, true}, {5, 5, false}, {14, 14, false}, {17, 1, false}};
    // A screen is 16 tiles on a side, so columns 0, 15, 16 and 31 and rows 0 and 15 are edges.
    // Column 17 is the second column of screen 1, and with row 1 it touches no edge.
    for (const auto& c : cases) {
        PlaceCursor(c.column, c.row);
        EXPECT_EQ(Down(kKeyC, kCtrl).SaveDoorDestination, c.saves) << c.column << "," << c.row;
    }
}

TEST_F(DoorKeys, DoorKeysNeedLayer1) {
    view.Layer1Checked = false;
    PlaceCursor(1, 13);
    EXPECT_FALSE(Down(kKeyE, kCtrl).FollowDoor);
    EXPECT_FALSE(Down(kKeyD, kCtrl).ShowDoorEditor);
    PlaceCursor(0, 0);
    EXPECT_FALSE(Down(kKeyC, kCtrl).SaveDoorDestination);
}

TEST(DoorRoomKeys, NameTheRoomInBank8F) {
    // Bank $8F starts at $78000 in the ROM file, and $9A00 lies $1A00 into it, giving $79A00.
    // Addresses below $8000 are outside the bank's ROM half, so there is no key.
    EXPECT_EQ(DoorRoomKey(0x9A00), "79A00");
    EXPECT_EQ(DoorRoomKey(0x8000), "78000");
    EXPECT_EQ(DoorRoomKey(0x7FFF), std::nullopt);
    EXPECT_EQ(DoorRoomKey(0), std::nullopt);
}

// --- "=", the tile information panel and Shift+Esc

TEST_F(EditorKeys, EqualsGivesTheCursorTileThePickersType) {
    PlaceCursor(5, 5);
    Tile(5, 5) = LevelTile::Make(0x2AB, true, false, BlockType::Air);
    view.PickerType = static_cast<int>(BlockType::Crumble);
    EditorKeyActions actions = Down(vk::Equals);
    // Only the type changes; block number $2AB and the X flip stay.
    EXPECT_EQ(Tile(5, 5).Word, LevelTile::Make(0x2AB, true, false, BlockType::Crumble).Word);
    EXPECT_EQ(actions.PushUndo, UndoPush::None) << "the key-up records the step";
    EXPECT_EQ(*actions.Redraw, (TileRedrawArea{Cell(5, 5), 0, 0}));
    EXPECT_EQ(Up(vk::Equals).PushUndo, UndoPush::NewStep);

    view.TileSize = kScrollViewTileSize;
    view.PickerType = static_cast<int>(BlockType::Solid);
    actions = Down(vk::Equals);
    EXPECT_EQ(Tile(5, 5).Type(), BlockType::Crumble);
    EXPECT_FALSE(actions.Redraw);
}

TEST_F(EditorKeys, GraveHeldShowsTheTileInformation) {
    // Shift alone shows nothing yet, as the grave key is not held. The same press after it does
    // show the panel.
    EXPECT_FALSE(Down(vk::Shift, kShiftHeld).ShowTileInfo);
    EditorKeyActions actions = Down(vk::Grave);
    EXPECT_TRUE(actions.ShowTileInfo);
    EXPECT_EQ(actions.CaptionRestoreOff, true);
    EXPECT_TRUE(Down(vk::Shift, kShiftHeld).ShowTileInfo) << "every other key refreshes it";
    EXPECT_FALSE(Down(vk::Escape, kShiftHeld).GatherWindows) << "the panel takes the key";

    actions = Up(vk::Grave);
    EXPECT_TRUE(actions.HideTileInfo);
    // Compares with a value that is set to false, an order to switch the caption restore back on.
    // An empty value would fail here, because it means no change.
    EXPECT_EQ(actions.CaptionRestoreOff, false);
    EXPECT_FALSE(keys.TileInfoKeyHeld);
    EXPECT_TRUE(Down(vk::Escape, kShiftHeld).GatherWindows);
    EXPECT_FALSE(Down(vk::Escape, kCtrlShift).GatherWindows);
    EXPECT_FALSE(Down(vk::Escape).GatherWindows);
}

// --- Each window's own keys

TEST_F(EditorKeys, CanvasKeysBeforeTheSharedOnes) {
    PlaceCursor(2, 2);
    EditorKeyActions actions = Down(kKeyS, kCtrl);
    EXPECT_TRUE(actions.SaveRoom);
    EXPECT_FALSE(actions.RaiseSaveGrace);
    actions = Down(kKeyS, kCtrlShift);
    EXPECT_TRUE(actions.SaveRoom);
    EXPECT_TRUE(actions.RaiseSaveGrace);
    // Alt rules the save out, although Shift is allowed and merely adds the grace flag.
    EXPECT_FALSE(Down(kKeyS, kCtrl | kAltHeld).SaveRoom);

    EXPECT_EQ(Down(kKeyZ, kCtrl).UndoRedo, TileUndoCommand::Undo);
    EXPECT_EQ(Down(kKeyY, kCtrl, EditorKeyWindow::Mode7Canvas).UndoRedo, TileUndoCommand::Redo);
    EXPECT_EQ(Down(kKeyZ, kCtrlShift).UndoRedo, TileUndoCommand::None);

    actions = Down(kDigit2, kCtrl);
    // Slots count from 0, so digit 2 is slot 1. With Shift added the same key is no longer a clip
    // slot and types a hex digit.
    EXPECT_EQ(actions.ClipSlot, 1);
    EXPECT_EQ(Bts(2, 2), 0) << "a clip-slot key is nothing else";
    Down(kDigit2, kCtrlShift);
    EXPECT_EQ(Bts(2, 2), 2);

    actions = Down(kF10);
    // F10 is taken even when the room has no Mode 7 view to switch to, and a key code of 0 tells
    // that it is used up.
    EXPECT_EQ(actions.KeyCode, 0);
    EXPECT_FALSE(actions.ToggleMode7);
    view.IsMode7Room = true;
    EXPECT_TRUE(Down(kF10, 0, EditorKeyWindow::Mode7Canvas).ToggleMode7);

    EXPECT_EQ(Down(vk::F11).QuickBtsSlot, 0);
    EXPECT_EQ(Down(vk::F12).QuickBtsSlot, 1);
    // Tests for an empty value: slot 0 would count as present, so this is not the same as
    // comparing with 0.
    EXPECT_FALSE(Down(vk::F12, 0, EditorKeyWindow::Mode7Canvas).QuickBtsSlot);
    Down(vk::Grave, 0, EditorKeyWindow::Mode7Canvas);
    // Grave was not pressed earlier in this test, so a set flag could come just from the Mode 7
    // canvas.
    EXPECT_FALSE(keys.TileInfoKeyHeld);
}

TEST_F(EditorKeys, TheTileTableTakesOnlyPageHomeAndEnd) {
    PlaceCursor(2, 2);
    const EditorKeyActions actions = Down(kDigit1, 0, EditorKeyWindow::TileTable);
    EXPECT_EQ(Bts(2, 2), 0);
    EXPECT_EQ(actions.PushUndo, UndoPush::None);
    EXPECT_FALSE(Down(kKeyS, kCtrl, EditorKeyWindow::TileTable).SaveRoom);
    EXPECT_FALSE(Down(vk::Left, 0, EditorKeyWindow::TileTable).Redraw);
}

TEST_F(EditorKeys, KeyUpOfTheCanvas) {
    EditorKeyActions actions = Up(vk::F11, kShiftHeld);
    // The key-up of F11 records the step, while that of Shift below records none.
    EXPECT_EQ(actions.PushUndo, UndoPush::NewStep);
    EXPECT_FALSE(actions.ClearAxisLock) << "Shift is still held";
    actions = Up(vk::Shift, 0);
    EXPECT_EQ(actions.PushUndo, UndoPush::None);
    EXPECT_TRUE(actions.ClearAxisLock);
    EXPECT_TRUE(actions.HideLiquidLine);
    EXPECT_EQ(actions.CaptionRestoreOff, false);
    actions = Up(vk::F11, 0, EditorKeyWindow::Mode7Canvas);
    EXPECT_EQ(actions.PushUndo, UndoPush::None);
    // Here the value must be empty, unlike the false expected from the room canvas above: the Mode
    // 7 canvas leaves the caption alone.
    EXPECT_FALSE(actions.CaptionRestoreOff);
}

TEST_F(EditorKeys, AltAloneShowsTheLiquidLineOfAStateWithFX) {
    EXPECT_FALSE(Down(vk::Menu, kAltHeld).LiquidLineShown) << "no FX: the line stays as it is";
    view.HasFXData = true;
    view.TileSize = 32;
    view.LiquidLineTop = 100; // 100 x 16 / 32 = 50 game pixels
    EditorKeyActions actions = Down(vk::Menu, kAltHeld);
    EXPECT_EQ(actions.LiquidLineShown, true);
    // 50 game pixels are $32, shown as four hex digits.
    EXPECT_EQ(actions.Status, "       Liquid Surface = $0032");
    EXPECT_EQ(actions.CaptionRestoreOff, true);
    actions = Down(vk::Menu, kAltHeld | kShiftHeld);
    // A second modifier gives a set false, which hides the line; the first check in this test
    // expects an empty value, which leaves it as it is.
    EXPECT_EQ(actions.LiquidLineShown, false);
    EXPECT_TRUE(actions.Status.empty());
}

TEST_F(EditorKeys, KeyZeroWithoutModifiersDoesNothing) {
    // Set by hand, so the panel would refresh on an ordinary key. Key 0 without modifiers is
    // ignored even then, but with Shift it refreshes the panel.
    keys.TileInfoKeyHeld = true;
    const EditorKeyActions actions = Down(0, 0);
    EXPECT_FALSE(actions.ShowTileInfo);
    EXPECT_TRUE(Down(0, kShiftHeld).ShowTileInfo);
}

} // namespace
