// The level view's rules without windows: scrolling, the tile information panel, the layer
// locks, the editor sizes, the size dialog's numbers and the brightness choice.
#include <gtest/gtest.h>

#include "document/level_view_model.h"
#include "support/sample_rom_rooms.h"

namespace {

// --- Scrolling

struct ScrollCase {
    const char* name;
    int value, tileSize, canvas, view;
    int expected;
};

class CanvasOffset : public testing::TestWithParam<ScrollCase> {};

// The offset is minus value x tileSize, held back so that the canvas's right edge does not end
// left of the view's, and 0 where the canvas is narrower than the view.
TEST_P(CanvasOffset, FollowsTheBarAndKeepsTheEdges) {
    const ScrollCase& c = GetParam();
    EXPECT_EQ(CanvasOffsetForScroll(c.value, c.tileSize, c.canvas, c.view), c.expected);
}

// At Max 38 and 48 pixels a tile the plain product is 1824, but only 2304 - 512 = 1792 pixels can
// scroll, so the offset ends at -1792. The case names become part of the test names and must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasOffset,
    testing::Values(
        // A room narrower than the view: its bar's Max is 0.
        ScrollCase{"NarrowRoomAtZero", 0, 16, 256, 512, 0}, ScrollCase{"FirstStep", 1, 16, 768, 512, -16},
        ScrollCase{"AtTwentyFour", 5, 24, 1152, 512, -120},
        // 512 / 24 leaves 21 whole tiles: at Max 27 the canvas would stop 8 pixels short.
        ScrollCase{"MaxPutsRightEdgeOnTheView", 27, 24, 1152, 512, 512 - 1152},
        ScrollCase{"MaxAtFortyEight", 38, 48, 48 * 48, 512, 512 - 48 * 48},
        // Products of tiles and pixels pass 16 bits in wide rooms at 48 pixels a tile.
        ScrollCase{"WideRoomBeyondSixteenBits", 1000, 48, 1016 * 48, 512, -48000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LiquidMarkers, KeepToTheViewsEdges) {
    // A room wider than the window: the right marker 8 pixels inside the bar's right end.
    EXPECT_EQ(LiquidMarkersForScroll(4, 16, 512, 768, 529).Left, 64);
    // Scroll 4 at 16 pixels starts the view at 64; 512 further and 8 back gives 568.
    EXPECT_EQ(LiquidMarkersForScroll(4, 16, 512, 768, 529).Right, 64 + 512 - 8);
    // A room narrower than the window: 8 pixels inside the room's right edge.
    EXPECT_EQ(LiquidMarkersForScroll(0, 16, 512, 256, 529).Right, 248);
}

// --- The tile information panel

struct PanelCase {
    const char* name;
    int boxLeft, boxTop, tileSize, canvasWidth, hMax, hValue, vValue;
    PanelPlace expected;
};

class TileInfoPlace : public testing::TestWithParam<PanelCase> {};

// The expected places imply a panel 124 pixels wide and 128 high. It goes right of the box while
// it ends before the view's edge: 1344 + 32 + 124 = 1500 is below 1504, but 1376 + 32 + 124 = 1532
// is not, so the left becomes 1376 - 124 = 1252. It goes above the box unless that passes the
// view's top: with vValue 13 the top counts as 208, and 320 - 128 = 192 lies above it, so the
// panel drops to 320 + 32 = 352.
TEST_P(TileInfoPlace, BesideTheCursorBox) {
    const PanelCase& c = GetParam();
    EXPECT_EQ(TileInfoPanelPlace(c.boxLeft, c.boxTop, kTileInfoWidth, kTileInfoHeightLayer1, c.tileSize,
                                 c.canvasWidth, c.hMax, c.hValue, c.vValue),
              c.expected);
}

// At 32 pixels in a 3-screen room (1536 wide, Max 32) two steps short of the end the view's
// right edge counts as 1536 - 2 x 16 = 1504, not 1536 - 2 x 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, TileInfoPlace,
    testing::Values(PanelCase{"RightWhileItEndsBeforeTheEdge", 1344, 320, 32, 1536, 32, 30, 0, {1376, 192}},
                    PanelCase{"LeftWhenItWouldPassTheEdge", 1376, 320, 32, 1536, 32, 30, 0, {1252, 192}},
                    PanelCase{"BelowInTheTopRow", 64, 0, 32, 1536, 32, 0, 0, {96, 32}},
                    PanelCase{"AboveWhenItFitsBelowTheTop", 64, 128, 32, 1536, 32, 0, 0, {96, 0}},
                    // The top edge too counts 16 pixels a step: row 10 at 32 pixels is 160.
                    PanelCase{"BelowWhenAboveTheScrolledTop", 64, 320, 32, 1536, 32, 0, 13, {96, 352}}),
    [](const auto& info) { return std::string(info.param.name); });

class TileInfoRows : public testing::Test {
  protected:
    // Two screens by two; tile 0x123 is row 2, column 35 (screen 2 of the top row).
    void SetUp() override {
        level = SampleLevel(2, 2, true);
        level.Layer1[index] = LevelTile{0x8A5C};
        level.Layer2[index] = LevelTile{0x0417};
        level.BTS[index] = 0x3B;
    }
    LevelData level;
    // Row 2, column 19 of a room 32 tiles wide, which is 83 or $53. Column 19 lies in the second
    // screen, counted as 1. The member initializer has run before SetUp uses the value.
    const int index = 2 * 32 + 19;
};

// The rows keep a fixed order: tile index, layer word, BTS, column, row, screen, then the RAM
// addresses of the layer word and of the BTS byte. Layer words take two bytes each, so index $53
// gives 2 x $53 + 2 = $A8; the BTS takes one byte, so $6402 + $53 = $6455.
TEST_F(TileInfoRows, Layer1Rows) {
    const TileInfo info = BuildTileInfo(level, index, 19 * 16, 2 * 16, 16, 2, true);
    EXPECT_FALSE(info.Layer2Layout);
    const std::array<std::string, kTileInfoRowCount> expected = {
        "= $0053", "= $8A5C", "= $3B", "= $13", "= $02", "= $01", "= $7F00A8", "= $7F6455"};
    EXPECT_EQ(info.Values, expected);
}

// With Layer 1 hidden the same rows describe Layer 2, whose address is $9602 + 2 x $53 = $96A8.
TEST_F(TileInfoRows, Layer2RowsWhenLayer1IsHidden) {
    const TileInfo info = BuildTileInfo(level, index, 19 * 16, 2 * 16, 16, 2, false);
    EXPECT_TRUE(info.Layer2Layout);
    EXPECT_EQ(info.Values[1], "= $0417");
    EXPECT_EQ(info.Values[6], "= $7F96A8");
}

TEST_F(TileInfoRows, ScreenCountsRowsOfScreens) {
    // Tile of screen row 1, screen column 1 in a 2 x 2 room: screen 3.
    const int lower = 20 * 32 + 17;
    // Row 20 and column 17 both fall in the second screen of their axis, so the number is 1 x 2
    // screens per row + 1 = 3.
    EXPECT_EQ(BuildTileInfo(level, lower, 17 * 16, 20 * 16, 16, 2, true).Values[5], "= $03");
}

TEST_F(TileInfoRows, RamAddressesWrapAtTheBank) {
    // 2 x $7FFF + 2 wraps to $0000 of the bank; the BTS address wraps the same way.
    LevelData big;
    big.Layer1.assign(0xA000, LevelTile{});
    big.BTS.assign(0xA000, 0);
    const TileInfo info = BuildTileInfo(big, 0x7FFF, 0, 0, 16, 16, true);
    EXPECT_EQ(info.Values[6], "= $7F0000");
    EXPECT_EQ(info.Values[7], "= $7FE401");
}

TEST_F(TileInfoRows, NoLayerToShowKeepsTheLayerRows) {
    // Layer 1 is hidden and Layer 2 is empty, so there is no word to show: the word and its
    // address stay blank, while the BTS row is still filled.
    level.Layer2.clear();
    const TileInfo info = BuildTileInfo(level, index, 0, 0, 16, 2, false);
    EXPECT_FALSE(info.Layer2Layout);
    EXPECT_TRUE(info.Values[1].empty());
    EXPECT_TRUE(info.Values[6].empty());
    EXPECT_EQ(info.Values[2], "= $3B");
}

// --- Double click and timer

TEST(MaskWord, TakesTheShownLayer) {
    LevelData level = SampleLevel(1, 1, true);
    level.Layer1[5] = LevelTile{0x00FF};
    level.Layer2[5] = LevelTile{0xC123};
    EXPECT_EQ(MaskWordAt(level, 5, true), "00FF");
    EXPECT_EQ(MaskWordAt(level, 5, false), "C123");
    // One screen holds 16 x 16 = 256 tiles, so 255 is the last valid index; past either end the
    // answer is no value instead of a read outside the list.
    EXPECT_EQ(MaskWordAt(level, 256, true), std::nullopt);
    EXPECT_EQ(MaskWordAt(level, -1, true), std::nullopt);
    level.Layer2.clear();
    EXPECT_EQ(MaskWordAt(level, 5, false), std::nullopt);
}

TEST(BtsEntryCountDown, StopsAtZero) {
    // Zero and negative counts stay as they are, so repeated ticks cannot run an idle counter
    // down.
    for (const auto& [before, after] :
         std::vector<std::pair<int16_t, int16_t>>{{60, 59}, {1, 0}, {0, 0}, {-3, -3}}) {
        int16_t ticks = before;
        CountDownBtsEntry(ticks);
        EXPECT_EQ(ticks, after) << before;
    }
}

// --- The Layers menu

struct LayersCase {
    const char* name;
    bool layer1, layer2; // the check marks before the click
    int item;
    bool roomHasLayer2, unlocked;
    bool layer1After, layer2After;
    const char* status;
    bool redraw;
};

class LayerLocks : public testing::TestWithParam<LayersCase> {};

// A room without Layer 2 does not let Layer 1 be hidden, and a room with it keeps at least one of
// the two shown; unlocked lifts both rules. A refused click leaves the check marks as they were,
// gives a status text and asks for no redraw, so Refused is the opposite of Redraw throughout this
// table.
TEST_P(LayerLocks, FollowTheLockTable) {
    const LayersCase& c = GetParam();
    LayersChecks checks{};
    checks[kLayer1Item] = c.layer1;
    checks[kLayer2Item] = c.layer2;
    const LayersClick click = ClickLayersItem(checks, c.item, c.roomHasLayer2, c.unlocked);
    EXPECT_EQ(checks[kLayer1Item], c.layer1After);
    EXPECT_EQ(checks[kLayer2Item], c.layer2After);
    EXPECT_EQ(click.Status, c.status);
    EXPECT_EQ(click.Redraw, c.redraw);
    EXPECT_EQ(click.Refused, !c.redraw);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LayerLocks,
    testing::Values(
        LayersCase{"NoLayer2Layer1Stays", true, true, kLayer1Item, false, false, true, true, kNoLayer2Status,
                   false},
        LayersCase{"NoLayer2Layer1ComesBack", false, true, kLayer1Item, false, false, true, true, "", true},
        LayersCase{"HideLayer1WhileLayer2Shown", true, true, kLayer1Item, true, false, false, true, "", true},
        LayersCase{"HideLayer1AloneRefused", true, false, kLayer1Item, true, false, true, false,
                   kMustShowLayerStatus, false},
        LayersCase{"ShowLayer1Again", false, true, kLayer1Item, true, false, true, true, "", true},
        LayersCase{"HideLayer2WhileLayer1Shown", true, true, kLayer2Item, true, false, true, false, "", true},
        LayersCase{"HideLayer2AloneRefused", false, true, kLayer2Item, true, false, false, true,
                   kMustShowLayerStatus, false},
        LayersCase{"UnlockedHidesBoth1", true, false, kLayer1Item, true, true, false, false, "", true},
        LayersCase{"UnlockedHidesBoth2", false, true, kLayer2Item, true, true, false, false, "", true},
        LayersCase{"UnlockedWithoutLayer2", true, true, kLayer1Item, false, true, false, true, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LayersItems, ShowAllHideAllAndTheMarkerItems) {
    // The same checks carry through the whole test, so each step starts from what the click before
    // it left behind.
    LayersChecks checks{};
    checks[kLayer1Item] = true;
    LayersClick click = ClickLayersItem(checks, kShowAllItem, false, false);
    // The loops rely on the item numbers from Layer 1 to the enemies being consecutive.
    for (int i = kLayer1Item; i <= kEnemiesItem; ++i)
        EXPECT_TRUE(checks[i]) << "Show All checks item " << i << ", Layer 2 in a room without one too";
    EXPECT_EQ(click.Markers, MarkerVisibility::InUseShown);
    EXPECT_TRUE(click.Redraw);

    click = ClickLayersItem(checks, kHideAllItem, false, false);
    EXPECT_TRUE(checks[kLayer1Item] && checks[kLayer2Item]) << "Hide All leaves the tile layers";
    for (int i = kBtsItem; i <= kEnemiesItem; ++i)
        EXPECT_FALSE(checks[i]) << i;
    EXPECT_EQ(click.Markers, MarkerVisibility::AllHidden);

    click = ClickLayersItem(checks, kPlmsItem, false, false);
    EXPECT_TRUE(checks[kPlmsItem]);
    EXPECT_EQ(click.Markers, MarkerVisibility::PlmsFollowCheck);
    EXPECT_FALSE(click.Redraw) << "markers change without a redraw";
    click = ClickLayersItem(checks, kEnemiesItem, false, false);
    EXPECT_EQ(click.Markers, MarkerVisibility::EnemiesFollowCheck);
    EXPECT_FALSE(click.Redraw);

    // Two clicks switch the item on and off again, and the status follows the state after each
    // click.
    click = ClickLayersItem(checks, kLayerPriorityItem, false, false);
    EXPECT_EQ(click.Status, kShowPriorityStatus);
    click = ClickLayersItem(checks, kLayerPriorityItem, false, false);
    EXPECT_EQ(click.Status, kHidePriorityStatus);

    const LayersChecks before = checks;
    for (int separator : {6, 9, 11, -1}) {
        click = ClickLayersItem(checks, separator, true, false);
        EXPECT_FALSE(click.Redraw);
        EXPECT_EQ(checks, before);
    }
}

// --- Sizes

TEST(LevelEditorSizes, FixedAndCustomLayouts) {
    // The three fixed sizes fit width = 15 x view width + 345 and height = 15 x view height + 615,
    // for example 15 x 512 + 345 = 8025. The last argument, 75 here, is added to the height alone.
    EXPECT_EQ(LevelEditorLayoutFor(0, 0, 0, 75), (LevelEditorLayout{8025, 4455 + 75, 512, 256, "Custom"}));
    EXPECT_EQ(LevelEditorLayoutFor(1, 0, 0, 0), (LevelEditorLayout{11865, 8295, 768, 512, "Custom"}));
    EXPECT_EQ(LevelEditorLayoutFor(2, 0, 0, 0), (LevelEditorLayout{15705, 12135, 1024, 768, "Custom"}));
    // Custom 3 x 2 is the fixed "3x2" window at 15 twips a pixel.
    const auto custom = LevelEditorLayoutFor(kCustomLevelSizeItem, 3, 2, 0);
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->WidthTwips, 11865);
    EXPECT_EQ(custom->HeightTwips, 8295);
    EXPECT_EQ(custom->CustomItemCaption, "Custom (3x2)");
    EXPECT_EQ(LevelEditorLayoutFor(3, 1, 1, 0), std::nullopt) << "the separator";
    EXPECT_EQ(LevelEditorLayoutFor(5, 1, 1, 0), std::nullopt);
    EXPECT_EQ(LevelEditorLayoutFor(kCustomLevelSizeItem, 0, 3, 0), std::nullopt);
}

TEST(LevelEditorSizes, StoredCustomSizesAreKeptToOneToNine) {
    EXPECT_EQ(ClampCustomScreens(0), 1);
    EXPECT_EQ(ClampCustomScreens(-4), 1);
    EXPECT_EQ(ClampCustomScreens(12), 9);
    EXPECT_EQ(ClampCustomScreens(5), 5);
}

TEST(LevelSizeBoxes, TextsAndValues) {
    EXPECT_EQ(LevelSizeBoxText(12), "9");
    EXPECT_EQ(LevelSizeBoxText(0), "1");
    EXPECT_EQ(LevelSizeBoxText(-2), "1");
    EXPECT_EQ(LevelSizeBoxText(4), "4");
    // The value is the leading number: blanks before it and text after it are ignored, text
    // without a number counts as 0, and 2.6 rounds to 3. Unlike the box's text, it is not kept to
    // 1 to 9; an overlong number ends at 9999999.
    for (const auto& [text, value] : std::vector<std::pair<const char*, int>>{{"4", 4},
                                                                              {"", 0},
                                                                              {".", 0},
                                                                              {"a", 0},
                                                                              {"7x", 7},
                                                                              {"2.6", 3},
                                                                              {" 3", 3},
                                                                              {"99999999999", 9999999}})
        EXPECT_EQ(LevelSizeBoxValue(text), value) << '"' << text << '"';
}

TEST(Brightness, OnlyAnotherItemChanges) {
    EXPECT_EQ(BrightnessChange(0, 0), std::nullopt);
    // The result is the clicked item plus 1; the item already checked, or one outside 0 to 2,
    // gives no change.
    EXPECT_EQ(BrightnessChange(0, 1), 2);
    EXPECT_EQ(BrightnessChange(1, 2), 3);
    EXPECT_EQ(BrightnessChange(-1, 0), 1) << "nothing checked yet";
    EXPECT_EQ(BrightnessChange(0, 3), std::nullopt);
    EXPECT_EQ(BrightnessChange(0, -1), std::nullopt);
}

TEST(IndexLabels, TopRightUnlessAnEdgeIsInTheWay) {
    // The places imply a label 25 wide and 18 high: 100 + 16 = 116 and 100 - 18 = 82. At 490 the
    // label would end at 490 + 16 + 25 = 531, past 512, so it moves to 490 - 25 = 465. At top 10
    // there is no room for 18 above, so it goes under the box at 10 + 32 = 42.
    EXPECT_EQ(IndexLabelPlace(100, 100, 16, 16, 512), (PanelPlace{116, 82}));
    EXPECT_EQ(IndexLabelPlace(490, 100, 16, 16, 512), (PanelPlace{465, 82})) << "right edge";
    EXPECT_EQ(IndexLabelPlace(100, 10, 16, 32, 512), (PanelPlace{116, 42})) << "top edge";
}

} // namespace
