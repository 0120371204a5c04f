/*
 * Works out what mouse events on room markers lead to: who handles an event, where a dragged
 * marker lands, which game position a released one gets and how the view scrolls along. A drag
 * starts with a grab offset, which DragEnemyMarker or DragPLMMarker subtracts from the pointer;
 * the matching release function then turns canvas pixels into game units. Nothing is remembered
 * between calls, so the caller keeps the grab offset and the scroll values.
 */
#include "document/marker_drag.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "room/plm_offsets.h"
#include "room/room_header.h"

namespace {

// Game positions count 16 pixels a tile, whatever the view's tile size.
// The last visible column that does not yet scroll right lies this far from the view's last.
constexpr int kRightScrollMargin = 2;
constexpr int kByteMask = 0xFF;
constexpr int kByteMax = 255;

bool IsLeftOnly(int button) {
    return button == kLeftButton;
}

bool IsMiddleOnly(int button) {
    return button == kMiddleButton;
}

// Rounds to a whole pixel first, then truncates to a tile: at tile size 16, 15.5 becomes 16 and
// gives tile 1, while 15.4 gives tile 0. Callers must rule out a tile size of 0.
int RoundedTile(double pixels, int tileSize) {
    return RoundHalfEven(pixels) / tileSize;
}

// How many whole tiles of the view less one, kept in a byte as the view's counts are.
int LastVisibleTile(int viewPixels, int tileSize) {
    // A view 256 pixels wide at tile size 16 gives 15; one narrower than a tile gives 0 instead of
    // -1.
    return std::clamp(viewPixels / tileSize - 1, 0, kByteMax);
}

} // namespace

// Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4. Infinities and NaN give 0, and the
// clamp keeps the final cast within int's range.
int RoundHalfEven(double value) {
    if (!std::isfinite(value)) return 0;
    value = std::clamp(value, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    // fmod keeps the sign of its first argument, so an odd negative floor yields -1; comparing
    // with 0 instead of 1 lets -2.5 round to -2.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    return static_cast<int>(std::min(rounded, static_cast<double>(INT_MAX)));
}

MarkerRoute RouteMarkerEvent(const MarkerMouseEvent& event) {
    if (event.Kind == MarkerKind::IndexLabel) return MarkerRoute::Canvas;
    const bool enemy = event.Kind == MarkerKind::Enemy;
    const bool left = IsLeftOnly(event.Button);
    switch (event.Event) {
    case MarkerEventKind::Press:
        // An enemy press with a modifier still starts a drag; its moves then go to the canvas.
        if (left && (event.SpaceHeld || (!enemy && event.Shift != 0))) return MarkerRoute::Canvas;
        if (IsMiddleOnly(event.Button) || event.LiquidLineShown) return MarkerRoute::Canvas;
        return MarkerRoute::Marker;
    case MarkerEventKind::Move:
        if (left && (event.SpaceHeld || event.Shift != 0)) return MarkerRoute::Canvas;
        if (IsMiddleOnly(event.Button) || event.LiquidLineShown || event.EqualsHeld)
            return MarkerRoute::Canvas;
        return MarkerRoute::Marker;
    case MarkerEventKind::Release:
        // With Shift held, the press on such a marker went to the canvas, so the canvas needs the
        // release as well.
        if (!enemy && left && event.Shift != 0) return MarkerRoute::CanvasThenMarker;
        return MarkerRoute::Marker;
    }
    return MarkerRoute::Marker;
}

MarkerPoint EnemyGrabOffset(double offsetX, double offsetY) {
    return {RoundHalfEven(offsetX), RoundHalfEven(offsetY)};
}

// The offset is cut to whole tiles, unlike an enemy's: at tile size 16, a grab 20 pixels in counts
// as 16.
MarkerPoint PLMGrabOffset(double offsetX, double offsetY, int tileSize) {
    if (tileSize <= 0) return {};
    return {RoundedTile(offsetX, tileSize) * tileSize, RoundedTile(offsetY, tileSize) * tileSize};
}

// Canvas pixels per game pixel: 2 at tile size 32. At 8 the half rounds to 0 and is raised to 1,
// since a step must be positive.
int EnemyPixelStep(int tileSize) {
    return std::max(1, RoundHalfEven(tileSize / double{kGamePixelsPerTile}));
}

int EnemyGridStep(int tileSize) {
    return std::max(1, RoundHalfEven(tileSize / 2.0));
}

// The remainder takes the sign of the value, so snapping goes towards zero on both sides: with
// step 16, 31 becomes 16 and -31 becomes -16.
int SnapToStep(double value, int step) {
    const int rounded = RoundHalfEven(value);
    if (step <= 1) return rounded;
    return rounded - rounded % step;
}

MarkerPoint DragEnemyMarker(double x, double y, MarkerPoint grab, int tileSize, bool snapToGrid) {
    const int pixel = EnemyPixelStep(tileSize);
    MarkerPoint place{SnapToStep(x - grab.Left, pixel), SnapToStep(y - grab.Top, pixel)};
    if (snapToGrid) {
        // The half-tile grid is applied to the place already snapped to game pixels: at tile size
        // 32, 47 becomes 46 and then 32.
        const int half = EnemyGridStep(tileSize);
        place = {SnapToStep(place.Left, half), SnapToStep(place.Top, half)};
    }
    return place;
}

MarkerPoint DragPLMMarker(double x, double y, MarkerPoint grab, int tileSize) {
    const int step = std::max(1, tileSize);
    return {SnapToStep(x - grab.Left, step), SnapToStep(y - grab.Top, step)};
}

// An enemy's position is its marker's centre, in game pixels: at tile size 32, a marker 32 wide at
// left 64 gives (16 + 64) / 2 = 40.
EnemyPosition EnemyReleasePosition(int left, int top, int width, int height, int tileSize) {
    if (tileSize <= 0) return {};
    const double scale = tileSize / double{kGamePixelsPerTile};
    const int x = RoundHalfEven((width / 2.0 + left) / scale);
    const int y = RoundHalfEven((height / 2.0 + top) / scale);
    return {static_cast<uint16_t>(x), static_cast<uint16_t>(y)};
}

PLMPosition PLMReleasePosition(int left, int top, int tileSize, uint16_t id,
                               const std::vector<std::string>& offsetLines) {
    if (tileSize <= 0) return {};
    // Takes the nearest tile, not the one containing the edge; an exact half goes to the even
    // tile, so 40 at tile size 16 gives 2.
    const int column = RoundHalfEven(static_cast<double>(left) / tileSize);
    const int row = RoundHalfEven(static_cast<double>(top) / tileSize);
    // The marker was drawn that many tiles left of and above the PLM's own tile.
    const PLMMarkerShift shift = FindPLMMarkerShift(offsetLines, id);
    return {static_cast<uint8_t>((column + shift.Left) & kByteMask),
            static_cast<uint8_t>((row + shift.Up) & kByteMask)};
}

// Moves each scroll value by at most one step per call. The second test on an axis sees what the
// first changed, so in a view two tiles high a marker can meet both and leave the value as it was.
ScrollValues AutoScrollForMarker(const MarkerAutoScroll& drag) {
    ScrollValues values{drag.HValue, drag.VValue};
    if (drag.TileSize <= 0) return values;
    const int columns = LastVisibleTile(drag.ViewWidth, drag.TileSize);
    const int rows = LastVisibleTile(drag.ViewHeight, drag.TileSize);
    const int row = drag.MarkerTop / drag.TileSize;
    const int column = drag.MarkerLeft / drag.TileSize;
    if (row <= values.VValue && values.VValue > 0) --values.VValue;
    if (row >= values.VValue + rows && values.VValue < drag.VMaximum) ++values.VValue;
    if (column <= values.HValue && values.HValue > 0) --values.HValue;
    // With 16 visible columns and a scroll value of 0, column 14 already scrolls right, whereas 16
    // visible rows scroll down only from row 15.
    if (column > values.HValue + columns - kRightScrollMargin && values.HValue < drag.HMaximum)
        ++values.HValue;
    return values;
}

// The box starts on a tile boundary and covers the clip, at least one tile each way: x = 40 at
// tile size 16 with two clip columns gives left 32 and width 32.
CursorBox HoverCursorBox(double x, double y, int tileSize, int clipColumns, int clipRows) {
    if (tileSize <= 0) return {};
    return {RoundedTile(x, tileSize) * tileSize, RoundedTile(y, tileSize) * tileSize,
            std::max(1, clipColumns) * tileSize, std::max(1, clipRows) * tileSize};
}

// False while the pointer stays on the PLM already tagged, so moving within one marker does not
// start the delay over.
bool RestartsScrollHoverDelay(bool hoveredIsScrollPLM, int currentPlmTag, int index) {
    return hoveredIsScrollPLM && currentPlmTag != index;
}
