// The liquid line's model: the surface per tile size, the limits of Y and the bars' places.
#include <gtest/gtest.h>

#include <limits>

#include "document/liquid_line.h"

namespace {

// A 3-screen-wide, 2-screen-high room at `tileSize` in the 512 x 256 view of a 529-pixel window.
LiquidLineView WideRoom(int tileSize, int hValue = 0) {
    return {.TileSize = tileSize,
            .HScrollValue = hValue,
            .HScrollWidth = 512,
            .RoomCanvasWidth = 48 * tileSize,
            .RoomCanvasHeight = 32 * tileSize,
            .WindowWidth = 529};
}

TEST(PlaceLiquidLine, SurfacePerTileSize) {
    const struct {
        int TileSize;
        const char* Text;
    } cases[] = {{16, "0064"}, {24, "0042"}, {32, "0032"}, {48, "0021"}};
    for (const auto& c : cases) {
        const auto line = PlaceLiquidLine(true, 100.0f, WideRoom(c.TileSize));
        ASSERT_TRUE(line) << c.TileSize;
        EXPECT_EQ(line->SurfaceText, c.Text) << c.TileSize;
        EXPECT_EQ(line->Y, 100.0f);
        EXPECT_EQ(line->BarTop, 100);
        EXPECT_EQ(line->BarHeight, 2 * 32 * c.TileSize);
    }
    EXPECT_EQ(PlaceLiquidLine(true, 100.0f, WideRoom(16))->Status, "       Liquid Surface = $0064");
}

TEST(PlaceLiquidLine, NothingWithoutFXDataOrTileSize) {
    EXPECT_FALSE(PlaceLiquidLine(false, 100.0f, WideRoom(16)));
    EXPECT_FALSE(PlaceLiquidLine(true, 100.0f, WideRoom(0)));
}

TEST(PlaceLiquidLine, YStaysWithinTheCanvas) {
    const LiquidLineView view = WideRoom(16); // 512 pixels high
    const struct {
        float In;
        float Used;
        const char* Text;
    } cases[] = {
        {-30.0f, 0.0f, "0000"},
        {512.0f, 512.0f, "0200"},
        {1e9f, 512.0f, "0200"},
        {-std::numeric_limits<float>::infinity(), 0.0f, "0000"},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, "0000"},
        // 0.96875 x 16 = 15.5 rounds to 16 before the division: one game pixel, not 0.
        {0.96875f, 0.96875f, "0001"},
    };
    for (const auto& c : cases) {
        const auto line = PlaceLiquidLine(true, c.In, view);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Y, c.Used) << c.In;
        EXPECT_EQ(line->SurfaceText, c.Text) << c.In;
    }
    // The largest room at the largest tiles still fits 4 hex digits.
    LiquidLineView tall = WideRoom(48);
    tall.RoomCanvasHeight = 15 * 16 * 48;
    EXPECT_EQ(PlaceLiquidLine(true, 1e9f, tall)->SurfaceText, "0F00");
}

TEST(PlaceLiquidLine, BarsKeepToTheViewsEdges) {
    // Scrolled right by 10 tiles: the left bar at the view's left edge, the 9-pixel right bar
    // ending at the view's right edge.
    const auto scrolled = PlaceLiquidLine(true, 50.0f, WideRoom(16, 10));
    EXPECT_EQ(scrolled->LeftBarLeft, 160);
    EXPECT_EQ(scrolled->RightBarLeft + kRightLiquidBarWidth, 160 + 512);
    // A room narrower than the window: the right bar ends at the canvas's right edge.
    LiquidLineView narrow = WideRoom(16);
    narrow.RoomCanvasWidth = 256;
    narrow.HScrollWidth = 512;
    const auto line = PlaceLiquidLine(true, 50.0f, narrow);
    EXPECT_EQ(line->LeftBarLeft, 0);
    EXPECT_EQ(line->RightBarLeft + kRightLiquidBarWidth, 256);
}

} // namespace
