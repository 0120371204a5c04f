#include "document/liquid_line.h"

#include <algorithm>
#include <cmath>

#include "core/hex_address.h"
#include "document/marker_drag.h"
#include "room/room_header.h"

namespace {

// The surface is kept in game pixels, 16 a tile.
constexpr int kSurfaceDigits = 4;

} // namespace

std::optional<LiquidLinePlacement> PlaceLiquidLine(bool hasFXData, float y, const LiquidLineView& view) {
    if (!hasFXData || view.TileSize <= 0) return std::nullopt;
    LiquidLinePlacement line;
    const float bottom = static_cast<float>(std::max(0, view.RoomCanvasHeight));
    line.Y = std::isfinite(y) ? std::clamp(y, 0.0f, bottom) : 0.0f;
    line.BarTop = RoundHalfEven(line.Y);
    line.BarHeight = 2 * view.RoomCanvasHeight;
    const int viewLeft = view.HScrollValue * view.TileSize;
    line.LeftBarLeft = viewLeft;
    // Where the whole room fits in the window, the bar ends at the canvas's right edge instead.
    const int width = view.RoomCanvasWidth > view.WindowWidth ? view.HScrollWidth : view.RoomCanvasWidth;
    line.RightBarLeft = viewLeft + width - kRightLiquidBarWidth;
    line.Surface = static_cast<uint16_t>(RoundHalfEven(static_cast<double>(line.Y) * kGamePixelsPerTile) /
                                         view.TileSize);
    line.SurfaceText = HexPad(line.Surface, kSurfaceDigits);
    line.Status = kLiquidSurfaceStatus + line.SurfaceText;
    return line;
}
