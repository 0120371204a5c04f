/*
 * Draws nested coloured frames that show the scroll setting of each screen of a room, and reports
 * the area touched. The overlay call applies the visibility rule, then handles one screen or walks
 * the whole list. For each screen the code finds its rectangle in room pixels, shifts it by the
 * canvas origin and picks colours by pointer, by value or by change. Nothing is kept between
 * calls; the sources carry all the input.
 */
#include "render/scroll_overlay.h"

#include <algorithm>
#include <array>

#include "platform/draw.h"
#include "platform/snes_colour.h"
#include "room/scroll_data.h"

namespace {

// Without per-screen bytes the state's pointer value chooses one pair of frames, insets 0 and 1,
// for every screen: $0000 blue, $0001 green, anything else red-orange.
constexpr std::array<std::array<uint32_t, 2>, 3> kPointerFrameColours = {{
    {OpaqueRgb(0, 90, 250), OpaqueRgb(0, 70, 200)},
    {OpaqueRgb(80, 200, 0), OpaqueRgb(0, 100, 0)},
    {OpaqueRgb(250, 80, 0), OpaqueRgb(200, 0, 0)},
}};

// A screen's value: inset 1 always, insets 2 and 3 in the scroll view only.
constexpr int kFirstValueInset = 1;
constexpr int kValueInsetsAtSmallTiles = 1;
// The row is the scroll value and the column the frame, from the outside in. The row count is also
// the upper limit in ValueShown.
constexpr std::array<std::array<uint32_t, 3>, 6> kValueFrameColours = {{
    {OpaqueRgb(200, 0, 0), OpaqueRgb(150, 0, 0), OpaqueRgb(100, 0, 0)},
    {OpaqueRgb(0, 90, 250), OpaqueRgb(0, 60, 150), OpaqueRgb(0, 30, 125)},
    {OpaqueRgb(0, 200, 0), OpaqueRgb(0, 120, 0), OpaqueRgb(0, 100, 0)},
    {OpaqueRgb(220, 0, 220), OpaqueRgb(150, 0, 150), OpaqueRgb(125, 0, 125)},
    {OpaqueRgb(220, 220, 0), OpaqueRgb(150, 150, 0), OpaqueRgb(125, 125, 0)},
    {OpaqueRgb(200, 200, 250), OpaqueRgb(100, 100, 130), OpaqueRgb(70, 70, 110)},
}};

// A scroll PLM's change (new value + 1): insets 5 to 8 at every tile size.
constexpr int kFirstChangeInset = 5;
// Needs as many rows as kValueFrameColours: ValueShown checks a change against that table only,
// and the result then indexes this one.
constexpr std::array<std::array<uint32_t, 4>, 6> kChangeFrameColours = {{
    {OpaqueRgb(150, 0, 0), OpaqueRgb(120, 0, 0), OpaqueRgb(100, 0, 0), OpaqueRgb(80, 0, 0)},
    {OpaqueRgb(0, 75, 200), OpaqueRgb(0, 60, 175), OpaqueRgb(0, 40, 150), OpaqueRgb(0, 30, 125)},
    {OpaqueRgb(0, 150, 0), OpaqueRgb(0, 120, 0), OpaqueRgb(0, 100, 0), OpaqueRgb(0, 80, 0)},
    {OpaqueRgb(150, 0, 150), OpaqueRgb(120, 0, 120), OpaqueRgb(100, 0, 100), OpaqueRgb(80, 0, 80)},
    {OpaqueRgb(180, 180, 0), OpaqueRgb(140, 140, 0), OpaqueRgb(100, 100, 0), OpaqueRgb(60, 60, 0)},
    {OpaqueRgb(180, 180, 180), OpaqueRgb(140, 140, 140), OpaqueRgb(100, 100, 100), OpaqueRgb(70, 70, 70)},
}};

// Values from 3 on exist only where the game's scroll code allows six.
constexpr int kThreeValueKinds = 3;

void DrawFrame(Bitmap32& canvas, const PixelRect& screen, int inset, uint32_t colour) {
    // The corners passed are the last pixels inside the frame, hence the - 1: a 128-pixel screen
    // at 0 with inset 1 runs from 1 to 126.
    DrawSquare(canvas, screen.X + inset, screen.Y + inset, screen.X + screen.Width - 1 - inset,
               screen.Y + screen.Height - 1 - inset, colour);
}

bool ValueShown(int value, int valueCount) {
    // The range test guards the table index. Beyond it, a value of 3 to 5 is refused when the
    // count is exactly three.
    return value >= 0 && value < static_cast<int>(kValueFrameColours.size()) &&
           (value < kThreeValueKinds || valueCount != kThreeValueKinds);
}

} // namespace

PixelRect ScrollScreenRect(int screen, int tileSize, int roomWidthTiles) {
    if (roomWidthTiles <= 0 || tileSize <= 0 || screen < 0) return {};
    // Widened to 64 bits so that 16 x screen cannot overflow. In a room 48 tiles wide at tile size
    // 8, screen 4 starts at tile 64: 64 mod 48 = 16 gives X 128, and 64 div 48 = 1 gives Y 128.
    const int64_t firstTile = static_cast<int64_t>(kTilesPerScreenSide) * screen;
    const int side = kTilesPerScreenSide * tileSize;
    return {static_cast<int>(firstTile % roomWidthTiles) * tileSize,
            static_cast<int>(firstTile / roomWidthTiles) * side, side, side};
}

PixelRect DrawScrollScreenFrame(Bitmap32& canvas, const ScrollOverlaySources& sources, int screen,
                                bool scrollPlmMode) {
    const RoomScrolls& scrolls = sources.Scrolls;
    if (screen < 0 || static_cast<size_t>(screen) >= scrolls.ScrollValues.size()) return {};
    const PixelRect rect = ScrollScreenRect(screen, sources.TileSize, sources.RoomWidthTiles);
    if (rect.Empty()) return {};
    // Drawing uses canvas pixels, but the rectangle returned at the end stays in room pixels, so
    // both are kept.
    const PixelRect onCanvas{rect.X - sources.OriginX, rect.Y - sources.OriginY, rect.Width, rect.Height};
    bool drew = false;

    if (scrolls.NoScrollData) {
        // Clamps the pointer to a row: $0000 and $0001 pick rows 0 and 1, and $8F00 picks row 2.
        const size_t kind = std::min<size_t>(sources.ScrollPointer, kPointerFrameColours.size() - 1);
        for (int inset = 0; inset < 2; ++inset)
            DrawFrame(canvas, onCanvas, inset, kPointerFrameColours[kind][inset]);
        drew = true;
    } else {
        const int value = scrolls.ScrollValues[screen];
        if (ValueShown(value, scrolls.ScrollValueCount)) {
            const int insets = sources.TileSize == kScrollViewTileSize
                                   ? static_cast<int>(kValueFrameColours[0].size())
                                   : kValueInsetsAtSmallTiles;
            for (int k = 0; k < insets; ++k)
                DrawFrame(canvas, onCanvas, kFirstValueInset + k, kValueFrameColours[value][k]);
            drew = true;
        }
    }

    // The change list is checked by its own size, as it may be shorter than the list of values.
    if (scrollPlmMode && static_cast<size_t>(screen) < scrolls.ScrollPLMChanges.size()) {
        const int change = scrolls.ScrollPLMChanges[screen];
        // Zero means no change. A change of 3 stands for new value 2 and takes row 2, the green
        // one.
        if (change > 0 && ValueShown(change - 1, scrolls.ScrollValueCount)) {
            for (int k = 0; k < static_cast<int>(kChangeFrameColours[0].size()); ++k)
                DrawFrame(canvas, onCanvas, kFirstChangeInset + k, kChangeFrameColours[change - 1][k]);
            drew = true;
        }
    }
    return drew ? rect : PixelRect{};
}

PixelRect DrawScrollOverlay(Bitmap32& canvas, const ScrollOverlaySources& sources, int screen,
                            bool scrollPlmMode) {
    // Only this entry point tests the menu item; a direct call to DrawScrollScreenFrame draws
    // regardless.
    if (sources.TileSize != kScrollViewTileSize && !sources.ScrollsChecked) return {};
    if (screen >= 0) return DrawScrollScreenFrame(canvas, sources, screen, scrollPlmMode);
    PixelRect drawn;
    // The signed counter lets the loop end below 0, and an empty list starts at -1 and draws
    // nothing.
    for (int n = static_cast<int>(sources.Scrolls.ScrollValues.size()) - 1; n >= 0; --n)
        drawn = Union(drawn, DrawScrollScreenFrame(canvas, sources, n, scrollPlmMode));
    return drawn;
}
