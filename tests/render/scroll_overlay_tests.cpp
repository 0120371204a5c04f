/*
 * Draws scroll frames on small canvases and reads pixels back to check their colours and places. A
 * test builds an OverlayFixture, adjusts its scrolls or sources, calls DrawScrollOverlay and
 * samples the canvas, mostly through FrameColour or Insets. The colour comes from the screen's
 * scroll value, or from the scroll pointer when there is no scroll data. Tile size 8 stands for
 * the scroll view, where a value gets extra inner frames.
 */
#include <gtest/gtest.h>

#include <vector>

#include "render/scroll_overlay.h"

namespace {

constexpr uint32_t kBackground = 0xFF101010;

constexpr uint32_t Rgb(uint8_t red, uint8_t green, uint8_t blue) {
    return 0xFF000000 | (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

// A room of widthScreens x heightScreens screens on a canvas of the tile size.
struct OverlayFixture {
    // Starts with scroll data on a six-value ROM, every screen at value 0 (red) and no PLM
    // changes. Both lists hold one entry for each screen. What a test later sets in scrolls is
    // seen by the draw call through sources.
    OverlayFixture(int widthScreens, int heightScreens, int tileSize, bool scrollsChecked = true)
        : canvas(widthScreens * 16 * tileSize, heightScreens * 16 * tileSize, kBackground),
          sources{scrolls, 0x8000, tileSize, widthScreens * 16, scrollsChecked} {
        scrolls.NoScrollData = false;
        scrolls.ScrollValueCount = 6;
        scrolls.ScrollValues.assign(static_cast<size_t>(widthScreens * heightScreens), 0);
        scrolls.ScrollPLMChanges.assign(scrolls.ScrollValues.size(), 0);
    }

    // The colour of the frame at `inset` in screen n, checked on all four sides; the background
    // when the sides disagree or nothing is drawn there.
    uint32_t FrameColour(int screen, int inset) const {
        const PixelRect r = ScrollScreenRect(screen, sources.TileSize, sources.RoomWidthTiles);
        // Screens are square, so half the width is the middle on both axes; sampling there keeps
        // clear of the corners.
        const int mid = r.Width / 2;
        const uint32_t sides[] = {
            canvas.Pixel(r.X + inset, r.Y + mid),
            canvas.Pixel(r.X + r.Width - 1 - inset, r.Y + mid),
            canvas.Pixel(r.X + mid, r.Y + inset),
            canvas.Pixel(r.X + mid, r.Y + r.Height - 1 - inset),
        };
        for (uint32_t side : sides)
            if (side != sides[0]) return kBackground;
        return sides[0];
    }

    // Reads from the screen's edge inwards: entry k is the frame k pixels in.
    std::vector<uint32_t> Insets(int screen, int count) const {
        std::vector<uint32_t> colours;
        for (int k = 0; k < count; ++k)
            colours.push_back(FrameColour(screen, k));
        return colours;
    }

    RoomScrolls scrolls;
    Bitmap32 canvas;
    ScrollOverlaySources sources;
};

constexpr uint32_t B = kBackground;

TEST(ScrollOverlay, FramesSitInsideTheScreenAtEachTileSize) {
    struct Case {
        int tileSize;
        std::vector<uint32_t> insets; // insets 0-4 of a red screen
    };
    // Inset 0 stays clear at each size. At 16 and 32 px one frame lies at inset 1; at 8 px two
    // darker ones follow at insets 2 and 3.
    const Case cases[] = {
        {16, {B, Rgb(200, 0, 0), B, B, B}},
        {32, {B, Rgb(200, 0, 0), B, B, B}},
        {8, {B, Rgb(200, 0, 0), Rgb(150, 0, 0), Rgb(100, 0, 0), B}},
    };
    for (const Case& c : cases) {
        OverlayFixture room(1, 1, c.tileSize);
        // Screen -1 draws every screen; the last argument turns on the scroll-PLM frames.
        DrawScrollOverlay(room.canvas, room.sources, -1, false);
        EXPECT_EQ(room.Insets(0, 5), c.insets) << c.tileSize;
        // The frame is a closed box: its corners are drawn too.
        const int side = 16 * c.tileSize;
        EXPECT_EQ(room.canvas.Pixel(1, 1), Rgb(200, 0, 0));
        EXPECT_EQ(room.canvas.Pixel(side - 2, side - 2), Rgb(200, 0, 0));
        EXPECT_EQ(room.canvas.Pixel(side / 2, side / 2), B);
    }
}

TEST(ScrollOverlay, TheLayersMenuMattersOnlyOutsideTheScrollView) {
    OverlayFixture hidden(1, 1, 16, false);
    EXPECT_TRUE(DrawScrollOverlay(hidden.canvas, hidden.sources, -1, false).Empty());
    EXPECT_EQ(hidden.FrameColour(0, 1), B);

    // The flag is off here as well, but with 8-pixel tiles the frame is drawn anyway.
    OverlayFixture scrollView(1, 1, 8, false);
    DrawScrollOverlay(scrollView.canvas, scrollView.sources, 0, false);
    EXPECT_EQ(scrollView.FrameColour(0, 1), Rgb(200, 0, 0));
}

TEST(ScrollOverlay, WithoutScrollDataThePointerChoosesOneColourForEveryScreen) {
    struct Case {
        uint16_t pointer;
        uint32_t inset0, inset1;
    };
    // These frames start at inset 0, not 1, and there are two of them at 8 px as well as at 16.
    // Pointers 0 and 1 have colours of their own; 2 and $7FFF share a pair.
    const Case cases[] = {
        {0x0000, Rgb(0, 90, 250), Rgb(0, 70, 200)},
        {0x0001, Rgb(80, 200, 0), Rgb(0, 100, 0)},
        {0x0002, Rgb(250, 80, 0), Rgb(200, 0, 0)},
        {0x7FFF, Rgb(250, 80, 0), Rgb(200, 0, 0)},
    };
    for (const Case& c : cases) {
        for (int tileSize : {16, 8}) {
            OverlayFixture room(2, 1, tileSize);
            room.scrolls.NoScrollData = true;
            room.scrolls.ScrollValues = {2, 1}; // ignored without scroll data
            room.sources.ScrollPointer = c.pointer;
            DrawScrollOverlay(room.canvas, room.sources, -1, false);
            for (int screen : {0, 1}) {
                EXPECT_EQ(room.Insets(screen, 3), (std::vector<uint32_t>{c.inset0, c.inset1, B}))
                    << std::hex << c.pointer << " screen " << screen << " tile size " << std::dec << tileSize;
            }
        }
    }
}

TEST(ScrollOverlay, ValuesFromThreeOnNeedTheSixValueCode) {
    struct Case {
        int value;
        uint32_t six; // inset 1 on a six-value ROM
        bool shownWithThree;
    };
    const Case cases[] = {
        {0, Rgb(200, 0, 0), true},
        {1, Rgb(0, 90, 250), true},
        {2, Rgb(0, 200, 0), true},
        {3, Rgb(220, 0, 220), false},
        {4, Rgb(220, 220, 0), false},
        {5, Rgb(200, 200, 250), false},
        {6, B, false},
        {0x61, B, false},
    };
    for (const Case& c : cases) {
        for (int count : {6, 3}) {
            OverlayFixture room(1, 1, 16);
            room.scrolls.ScrollValueCount = count;
            room.scrolls.ScrollValues = {static_cast<uint8_t>(c.value)};
            DrawScrollOverlay(room.canvas, room.sources, 0, false);
            // With six values the table's colour holds, and that is already B for 6 and $61. With
            // three values, 3 and up must draw nothing: value 4 is yellow of six but B of three.
            const uint32_t expected = count == 6 || c.shownWithThree ? c.six : B;
            EXPECT_EQ(room.FrameColour(0, 1), expected) << "value " << c.value << " of " << count;
        }
    }
}

TEST(ScrollOverlay, ScrollPLMChangesAddFourFramesInsideTheValue) {
    OverlayFixture room(3, 1, 8);
    room.scrolls.ScrollValues = {1, 1, 0};
    // A change is stored as the value plus one, and 0 means no change: 3 gives value 2, which is
    // green.
    room.scrolls.ScrollPLMChanges = {0, 3, 5}; // screen 1 turns green; 5 (value 4) needs six values
    room.scrolls.ScrollValueCount = 3;
    DrawScrollOverlay(room.canvas, room.sources, -1, true);

    const std::vector<uint32_t> blue = {B, Rgb(0, 90, 250), Rgb(0, 60, 150), Rgb(0, 30, 125), B};
    std::vector<uint32_t> changed = blue;
    // The value's frames take insets 1 to 3 and the change's four take 5 to 8, with 4 and 9 left
    // clear.
    changed.insert(changed.end(), {Rgb(0, 150, 0), Rgb(0, 120, 0), Rgb(0, 100, 0), Rgb(0, 80, 0), B});
    std::vector<uint32_t> unchanged = blue;
    unchanged.insert(unchanged.end(), {B, B, B, B, B});
    EXPECT_EQ(room.Insets(0, 10), unchanged);
    EXPECT_EQ(room.Insets(1, 10), changed);
    EXPECT_EQ(room.FrameColour(2, 5), B);

    // Outside scroll-PLM mode the changes are not drawn.
    OverlayFixture plain(3, 1, 8);
    plain.scrolls.ScrollValues = {1, 1, 0};
    plain.scrolls.ScrollPLMChanges = {0, 3, 0};
    DrawScrollOverlay(plain.canvas, plain.sources, -1, false);
    EXPECT_EQ(plain.FrameColour(1, 5), B);
}

TEST(ScrollOverlay, ScreensLieRowByRowAndOnlyTheirRectangleIsDrawn) {
    OverlayFixture room(3, 2, 16);
    room.scrolls.ScrollValues = {0, 0, 0, 0, 2, 0};
    // Three screens make a row, so screen 4 is at column 4 % 3 = 1 and row 4 / 3 = 1, and each
    // screen is 16 * 16 = 256 pixels wide.
    EXPECT_EQ(ScrollScreenRect(4, 16, 48), (PixelRect{256, 256, 256, 256}));
    EXPECT_EQ(DrawScrollOverlay(room.canvas, room.sources, 4, false), (PixelRect{256, 256, 256, 256}));
    EXPECT_EQ(room.FrameColour(4, 1), Rgb(0, 200, 0));
    EXPECT_EQ(room.FrameColour(1, 1), B);

    // A 3 x 2 room has screens 0 to 5, so 6 is one past the end and gives an empty rectangle.
    EXPECT_TRUE(DrawScrollOverlay(room.canvas, room.sources, 6, false).Empty());
    EXPECT_EQ(DrawScrollOverlay(room.canvas, room.sources, -1, false), (PixelRect{0, 0, 768, 512}));
    EXPECT_EQ(room.FrameColour(1, 1), Rgb(200, 0, 0));
}

} // namespace
