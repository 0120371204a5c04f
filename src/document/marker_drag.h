#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/key_state.h"
#include "room/enemy_population.h"
#include "room/plm_list.h"

// The enemy and PLM markers of the room canvas without their window: which mouse events go on
// to the canvas, where a dragged marker snaps to, when the view scrolls under it, and what a
// release writes into the entry. All positions are canvas pixels (0,0 the room's top-left).

// Rounds to the nearest integer, halves to the even one (2.5 gives 2, 1.5 gives 2, -0.5 gives 0).
int RoundHalfEven(double value);

enum class MarkerKind {
    Enemy,
    PLM,
    IndexLabel, // an enemy or PLM index label: every event goes to the canvas
};

enum class MarkerEventKind { Press, Move, Release };

struct MarkerMouseEvent {
    MarkerKind Kind = MarkerKind::Enemy;
    MarkerEventKind Event = MarkerEventKind::Move;
    int Button = 0;
    int Shift = 0;
    bool SpaceHeld = false;  // the pan key
    bool EqualsHeld = false; // the "=" key
    bool LiquidLineShown = false;
};

enum class MarkerRoute {
    Marker,           // the marker handles it
    Canvas,           // the canvas's handler of the same kind gets it, and nothing else happens
    CanvasThenMarker, // the canvas's handler first, then the marker's (a PLM release with a modifier)
};

// Which handler an event reaches. Painting, panning, "=" and the liquid line work over markers
// as over bare canvas: those combinations pass on. A passed-on move also ends a marker drag.
MarkerRoute RouteMarkerEvent(const MarkerMouseEvent& event);

struct MarkerPoint {
    int Left = 0;
    int Top = 0;
    bool operator==(const MarkerPoint&) const = default;
};

// The pointer's offset inside the marker at the left press. An enemy keeps it to the pixel; a
// PLM keeps whole tiles, so that the grabbed tile stays under the pointer.
MarkerPoint EnemyGrabOffset(double offsetX, double offsetY);
MarkerPoint PLMGrabOffset(double offsetX, double offsetY, int tileSize);

// The snap steps of an enemy drag: one game pixel (tileSize / 16, at least one canvas pixel, so
// the 8-pixel scroll view moves by whole pixels) and, with "Snap Enemies to Grid", half a tile.
int EnemyPixelStep(int tileSize);
int EnemyGridStep(int tileSize);
// value less its remainder by step (remainder with the dividend's sign): negative positions,
// left of or above the room, move toward 0.
int SnapToStep(double value, int step);

// Where a dragged marker lands for a pointer at canvas (x, y).
MarkerPoint DragEnemyMarker(double x, double y, MarkerPoint grab, int tileSize, bool snapToGrid);
MarkerPoint DragPLMMarker(double x, double y, MarkerPoint grab, int tileSize);

// The enemy position written at the release: the marker's centre in game pixels, as 16-bit
// words (two's complement left of or above the room).
struct EnemyPosition {
    uint16_t X = 0;
    uint16_t Y = 0;
    bool operator==(const EnemyPosition&) const = default;
};
EnemyPosition EnemyReleasePosition(int left, int top, int width, int height, int tileSize);

// The PLM tile written at the release: the marker's tile as one byte each ($FF one tile left of
// the room), then the plm_offset.txt shift of the id added back (low 8 bits).
struct PLMPosition {
    uint8_t X = 0;
    uint8_t Y = 0;
    bool operator==(const PLMPosition&) const = default;
};
PLMPosition PLMReleasePosition(int left, int top, int tileSize, uint16_t id,
                               const std::vector<std::string>& offsetLines);

// The view scrolls while a marker is dragged at its edge: one tile per direction per pause of
// the main window's scroll timer. Values and maxima are the scroll bars', in tiles; the view's
// extent is the bars' length in pixels.
struct MarkerAutoScroll {
    int MarkerLeft = 0;
    int MarkerTop = 0;
    int TileSize = 16;
    int ViewWidth = 0;
    int ViewHeight = 0;
    int HValue = 0;
    int HMaximum = 0;
    int VValue = 0;
    int VMaximum = 0;
};
struct ScrollValues {
    int HValue = 0;
    int VValue = 0;
    bool operator==(const ScrollValues&) const = default;
};
// Down when the marker's top row reaches the last visible row, right when its left column
// passes the third-last visible column, up or left at the first visible row or column.
ScrollValues AutoScrollForMarker(const MarkerAutoScroll& drag);

// The canvas cursor box over the tile under the pointer, sized like the active clip (in clip
// cells); an empty clip gives a one-tile box.
struct CursorBox {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const CursorBox&) const = default;
};
CursorBox HoverCursorBox(double x, double y, int tileSize, int clipColumns, int clipRows);

// Scroll PLMs show their screen changes while hovered; entering one from another marker
// restarts the display's delay.
bool RestartsScrollHoverDelay(bool hoveredIsScrollPLM, int currentPlmTag, int index);

// What a marker drag keeps between its events.
struct MarkerDragState {
    MarkerPoint EnemyGrabOffset;
    MarkerPoint PLMGrabOffset;
    // The marker's place at the last press on it: a release that finds it there writes nothing,
    // so a click never moves an entry by the rounding of the marker's centre.
    std::optional<MarkerPoint> PressPlace;
};
