#pragma once
#include <cstdint>
#include <optional>
#include <string>

// The liquid line: the FX entry's liquid surface drawn on the room canvas as two bars at the
// view's edges, whose top edge is the surface, and dragged with Alt and the left button.

// What the liquid line reads of the FX editor, until that editor holds it: whether the open state
// has an FX list.
struct FXLiquidStandIn {
    bool HasFXData = false;
};

inline constexpr const char* kLiquidSurfaceStatus = "       Liquid Surface = $";
// The right bar is 9 pixels wide and ends at the view's (or the canvas's) right edge.
inline constexpr int kRightLiquidBarWidth = 9;

// The view the line is drawn in, in canvas pixels; the scroll value is in tiles.
struct LiquidLineView {
    int TileSize = 16;
    int HScrollValue = 0;
    int HScrollWidth = 0; // the view's width
    int RoomCanvasWidth = 0;
    int RoomCanvasHeight = 0;
    int WindowWidth = 0; // the level editor's width
};

struct LiquidLinePlacement {
    float Y = 0;       // the canvas Y used, kept within the canvas
    int BarTop = 0;    // both bars
    int BarHeight = 0; // twice the canvas height
    int LeftBarLeft = 0;
    int RightBarLeft = 0;
    uint16_t Surface = 0;    // game pixels
    std::string SurfaceText; // 4 hex digits, for the FX editor's surface box
    std::string Status;      // the caption's text after the title and the room size
};

// The line for a pointer at canvas Y. Y is kept between the canvas's top and bottom edge, so the
// surface lies in the room and fits 4 hex digits. nullopt (nothing moves, nothing is written)
// without FX data or without a tile size.
std::optional<LiquidLinePlacement> PlaceLiquidLine(bool hasFXData, float y, const LiquidLineView& view);
