// The markers' model: rounding, routing to the canvas, snaps per tile size, release values,
// auto-scroll and the hover box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/marker_drag.h"

namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        double In;
        int Out;
    } cases[] = {{2.5, 2},    {1.5, 2},    {0.5, 0},   {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {-2.6, -3}, {7.0, 7},  {-7.0, -7}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfEven(c.In), c.Out) << c.In;
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity()), 0);
}

// --- Routing

constexpr int kLeft = 1, kRight = 2, kMiddle = 4;
constexpr int kShift = 1, kCtrl = 2, kAlt = 4;
using K = MarkerKind;
using E = MarkerEventKind;
using R = MarkerRoute;

struct RouteCase {
    K Kind;
    E Event;
    int Button;
    int Shift;
    bool Space;
    bool Equals;
    bool Liquid;
    R Route;
};

TEST(RouteMarkerEvent, FollowsTheTable) {
    const RouteCase cases[] = {
        // Presses on an enemy: Space and middle pan, the liquid line takes every button; a
        // modifier still starts a marker drag.
        {K::Enemy, E::Press, kLeft, 0, false, false, false, R::Marker},
        {K::Enemy, E::Press, kLeft, 0, true, false, false, R::Canvas},
        {K::Enemy, E::Press, kLeft, kShift, false, false, false, R::Marker},
        {K::Enemy, E::Press, kLeft, kAlt, false, false, false, R::Marker},
        {K::Enemy, E::Press, kMiddle, 0, false, false, false, R::Canvas},
        {K::Enemy, E::Press, kRight, 0, false, false, false, R::Marker},
        {K::Enemy, E::Press, kRight, 0, false, false, true, R::Canvas},
        {K::Enemy, E::Press, kRight, 0, true, false, false, R::Marker},
        // Presses on a PLM: a modifier with the left button acts on the canvas from the press on.
        {K::PLM, E::Press, kLeft, 0, false, false, false, R::Marker},
        {K::PLM, E::Press, kLeft, kShift, false, false, false, R::Canvas},
        {K::PLM, E::Press, kLeft, kCtrl, false, false, false, R::Canvas},
        {K::PLM, E::Press, kLeft, 0, true, false, false, R::Canvas},
        {K::PLM, E::Press, kMiddle, 0, false, false, false, R::Canvas},
        {K::PLM, E::Press, kRight, kShift, false, false, false, R::Marker},
        {K::PLM, E::Press, kLeft, 0, false, false, true, R::Canvas},
        // Moves, both kinds alike.
        {K::Enemy, E::Move, 0, 0, false, false, false, R::Marker},
        {K::Enemy, E::Move, kLeft, 0, false, false, false, R::Marker},
        {K::Enemy, E::Move, kLeft, kCtrl, false, false, false, R::Canvas},
        {K::Enemy, E::Move, kLeft, 0, true, false, false, R::Canvas},
        {K::Enemy, E::Move, 0, 0, true, false, false, R::Marker},
        {K::Enemy, E::Move, kMiddle, 0, false, false, false, R::Canvas},
        {K::Enemy, E::Move, 0, 0, false, true, false, R::Canvas},
        {K::Enemy, E::Move, 0, 0, false, false, true, R::Canvas},
        {K::PLM, E::Move, kLeft, kShift, false, false, false, R::Canvas},
        {K::PLM, E::Move, 0, kShift, false, false, false, R::Marker},
        {K::PLM, E::Move, kRight, 0, false, false, false, R::Marker},
        {K::PLM, E::Move, kLeft, 0, false, true, false, R::Canvas},
        // Releases: never passed on from an enemy; a PLM with a modifier tells the canvas first.
        {K::Enemy, E::Release, kLeft, kShift, true, true, true, R::Marker},
        {K::PLM, E::Release, kLeft, 0, false, false, false, R::Marker},
        {K::PLM, E::Release, kLeft, kAlt, false, false, false, R::CanvasThenMarker},
        {K::PLM, E::Release, kRight, kShift, false, false, false, R::Marker},
        {K::PLM, E::Release, kLeft, 0, true, false, true, R::Marker},
        // Index labels belong to the canvas.
        {K::IndexLabel, E::Press, kLeft, 0, false, false, false, R::Canvas},
        {K::IndexLabel, E::Move, 0, 0, false, false, false, R::Canvas},
        {K::IndexLabel, E::Release, kRight, 0, false, false, false, R::Canvas},
    };
    int row = 0;
    for (const RouteCase& c : cases) {
        const MarkerMouseEvent event{c.Kind, c.Event, c.Button, c.Shift, c.Space, c.Equals, c.Liquid};
        EXPECT_EQ(RouteMarkerEvent(event), c.Route) << "row " << row;
        ++row;
    }
}

// --- Grab offsets and snaps

TEST(GrabOffsets, EnemyKeepsPixelsAndPlmWholeTiles) {
    EXPECT_EQ(EnemyGrabOffset(5.5, 6.5), (MarkerPoint{6, 6}));
    EXPECT_EQ(PLMGrabOffset(20, 3, 16), (MarkerPoint{16, 0}));
    // The offset is rounded before the division: 47.5 is 48, the third tile at 24 pixels.
    EXPECT_EQ(PLMGrabOffset(47.5, 24, 24), (MarkerPoint{48, 24}));
    EXPECT_EQ(PLMGrabOffset(47.6, 95, 48), (MarkerPoint{48, 48}));
    EXPECT_EQ(PLMGrabOffset(5, 5, 0), (MarkerPoint{0, 0})) << "no tile size, no division";
}

struct SnapCase {
    int TileSize;
    int PixelStep;
    int GridStep;
};

TEST(EnemySnap, StepsPerTileSize) {
    // 24 / 16 = 1.5 rounds to 2; 8 / 16 = 0.5 would round to 0 and is kept at one pixel.
    const SnapCase cases[] = {{16, 1, 8}, {24, 2, 12}, {32, 2, 16}, {48, 3, 24}, {8, 1, 4}};
    for (const SnapCase& c : cases) {
        EXPECT_EQ(EnemyPixelStep(c.TileSize), c.PixelStep) << c.TileSize;
        EXPECT_EQ(EnemyGridStep(c.TileSize), c.GridStep) << c.TileSize;
        // Every place a drag can reach lies on the step, with the grid on and off.
        for (bool grid : {false, true}) {
            const int step = grid ? c.GridStep : c.PixelStep;
            for (int x = -60; x <= 200; x += 7) {
                const MarkerPoint place = DragEnemyMarker(x + 0.25, x * 2 + 0.5, {3, 4}, c.TileSize, grid);
                EXPECT_EQ(place.Left % step, 0) << c.TileSize << " grid " << grid << " x " << x;
                EXPECT_EQ(place.Top % step, 0) << c.TileSize << " grid " << grid << " x " << x;
                // The snap never moves the marker by a whole step or away from 0.
                const int free = RoundHalfEven(x + 0.25 - 3);
                EXPECT_LT(std::abs(free - place.Left), step);
                EXPECT_LE(std::abs(place.Left), std::abs(free));
            }
        }
    }
}

TEST(EnemySnap, ExamplesAt24Pixels) {
    EXPECT_EQ(DragEnemyMarker(37, 47, {0, 0}, 24, false), (MarkerPoint{36, 46}));
    EXPECT_EQ(DragEnemyMarker(37, 47, {0, 0}, 24, true), (MarkerPoint{36, 36}));
    // Left of and above the room the position moves toward 0.
    EXPECT_EQ(DragEnemyMarker(-7, -13, {0, 0}, 16, true), (MarkerPoint{0, -8}));
    EXPECT_EQ(DragEnemyMarker(-7, -13, {0, 0}, 24, false), (MarkerPoint{-6, -12}));
}

TEST(PLMSnap, TheGrabbedTileStaysUnderThePointer) {
    for (int tileSize : {8, 16, 24, 32, 48}) {
        const MarkerPoint grab = PLMGrabOffset(tileSize + 3, 2, tileSize); // the second tile
        ASSERT_EQ(grab, (MarkerPoint{tileSize, 0}));
        int lastLeft = DragPLMMarker(tileSize, 0, grab, tileSize).Left;
        for (int x = tileSize; x < 6 * tileSize; ++x) {
            const MarkerPoint place = DragPLMMarker(x, 0, grab, tileSize);
            EXPECT_EQ(place.Left % tileSize, 0);
            EXPECT_LE(place.Left + tileSize, x) << tileSize << " at " << x;
            EXPECT_GT(place.Left + 2 * tileSize, x) << tileSize << " at " << x;
            // One tile further exactly when the pointer crosses a tile line.
            EXPECT_EQ(place.Left - lastLeft, x % tileSize == 0 && x != tileSize ? tileSize : 0) << x;
            lastLeft = place.Left;
        }
    }
}

// --- Release values

TEST(EnemyRelease, WritesTheCentreInGamePixelsRoundedHalfToEven) {
    const struct {
        int Left, Top, Width, Height, TileSize;
        EnemyPosition Out;
    } cases[] = {
        {138, 54, 24, 24, 24, {100, 44}}, // (12 + 138) / 1.5, (12 + 54) / 1.5
        {0, 0, 33, 35, 16, {16, 18}},     // 16.5 goes to 16, 17.5 to 18
        {1, 1, 33, 33, 16, {18, 18}},     // 17.5
        {-20, -20, 16, 16, 16, {0xFFF4, 0xFFF4}},
        {3, 3, 24, 24, 48, {5, 5}},  // (12 + 3) / 3
        {10, 10, 8, 8, 8, {28, 28}}, // (4 + 10) / 0.5 at the scroll view's tiles
        {11, 0, 9, 8, 32, {8, 2}},   // 15.5 / 2 = 7.75
        {5, 5, 16, 16, 0, {0, 0}},   // no tile size: nothing to divide by
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnemyReleasePosition(c.Left, c.Top, c.Width, c.Height, c.TileSize), c.Out)
            << c.Left << "," << c.Top << " at " << c.TileSize;
}

TEST(PLMRelease, WritesTheTileAsAByteWithTheOffsetAddedBack) {
    const std::vector<std::string> lines = {"C83E 00 00", "c842 01 02", "C842 05 05", "C900 01 00", "BAD"};
    // One tile left of the room is $FF.
    EXPECT_EQ(PLMReleasePosition(-16, 32, 16, 0xB63B, lines), (PLMPosition{0xFF, 2}));
    EXPECT_EQ(PLMReleasePosition(-48, -24, 24, 0xB63B, lines), (PLMPosition{0xFE, 0xFF}));
    // The marker of $C842 is drawn one tile left and two up: dropped one tile left of the room
    // it is the PLM of column 0, and the first line of the id counts.
    EXPECT_EQ(PLMReleasePosition(-16, 48, 16, 0xC842, lines), (PLMPosition{0x00, 0x05}));
    // Past 255 the low 8 bits stay.
    EXPECT_EQ(PLMReleasePosition(255 * 32, 0, 32, 0xC900, lines), (PLMPosition{0x00, 0x00}));
    // Rounding: 24 / 16 = 1.5 and 40 / 16 = 2.5.
    EXPECT_EQ(PLMReleasePosition(24, 40, 16, 0xB63B, {}), (PLMPosition{2, 2}));
    EXPECT_EQ(PLMReleasePosition(24, 40, 0, 0xB63B, {}), (PLMPosition{0, 0}));
}

// --- Auto-scroll

TEST(AutoScrollForMarker, OneStepTowardTheEdgeTheMarkerReaches) {
    // A 512 x 256 view at 16-pixel tiles: 32 x 16 tiles, so C = 31 and R = 15.
    const auto at = [](int left, int top, int h, int v) {
        return MarkerAutoScroll{left, top, 16, 512, 256, h, 20, v, 16};
    };
    const struct {
        MarkerAutoScroll Drag;
        ScrollValues Out;
    } cases[] = {
        {at(160, 15 * 16, 0, 0), {0, 1}},      // the last visible row scrolls down
        {at(160, 14 * 16 + 15, 0, 0), {0, 0}}, // the row above it does not
        {at(160, 20 * 16, 0, 5), {0, 6}},      // row 20 = 5 + 15
        {at(160, 31 * 16, 0, 16), {0, 16}},    // at the vertical maximum
        {at(160, 5 * 16, 0, 5), {0, 4}},       // the first visible row scrolls up
        {at(160, 0, 0, 0), {0, 0}},            // at 0 nothing
        {at(0, 0, 0, 0), {0, 0}},              // the top-left corner at 0 does nothing
        {at(30 * 16, 64, 0, 0), {1, 0}},       // column 30 > 0 + 31 - 2
        {at(29 * 16, 64, 0, 0), {0, 0}},
        {at(60 * 16, 64, 20, 0), {20, 0}},        // at the horizontal maximum
        {at(3 * 16, 64, 3, 0), {2, 0}},           // the first visible column scrolls left
        {at(3 * 16, 15 * 16 + 48, 3, 3), {2, 4}}, // both axes in one step
        {at(-40, -40, 0, 0), {0, 0}},             // left of and above the room at 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoScrollForMarker(c.Drag), c.Out) << c.Drag.MarkerLeft << "," << c.Drag.MarkerTop;

    // At 24 pixels the same view shows 21 x 10 whole tiles.
    EXPECT_EQ(AutoScrollForMarker({19 * 24, 9 * 24, 24, 512, 256, 0, 9, 0, 9}), (ScrollValues{1, 1}));
    EXPECT_EQ(AutoScrollForMarker({18 * 24, 8 * 24, 24, 512, 256, 0, 9, 0, 9}), (ScrollValues{0, 0}));
    EXPECT_EQ(AutoScrollForMarker({48, 48, 0, 512, 256, 1, 3, 1, 3}), (ScrollValues{1, 1}));
}

// --- Hover

TEST(HoverCursorBox, CoversTheTileUnderThePointerSizedLikeTheClip) {
    EXPECT_EQ(HoverCursorBox(37, 50, 16, 2, 3), (CursorBox{32, 48, 32, 48}));
    EXPECT_EQ(HoverCursorBox(47.5, 0, 16, 1, 1), (CursorBox{48, 0, 16, 16})) << "47.5 rounds to 48";
    EXPECT_EQ(HoverCursorBox(71, 71, 24, 16, 16), (CursorBox{48, 48, 384, 384}));
    EXPECT_EQ(HoverCursorBox(-5, -20, 16, 1, 1), (CursorBox{0, -16, 16, 16}));
    EXPECT_EQ(HoverCursorBox(40, 40, 32, 0, 0), (CursorBox{32, 32, 32, 32})) << "an empty clip";
}

TEST(ScrollHoverDelay, RestartsOnlyWhenEnteringAScrollPLMFromAnotherMarker) {
    EXPECT_TRUE(RestartsScrollHoverDelay(true, 3, 5));
    EXPECT_TRUE(RestartsScrollHoverDelay(true, -1, 0));
    EXPECT_FALSE(RestartsScrollHoverDelay(true, 5, 5));
    EXPECT_FALSE(RestartsScrollHoverDelay(false, 3, 5));
}

} // namespace
