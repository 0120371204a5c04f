#pragma once
#include "document/area_map.h"

// The map shift: the whole area map one cell left, right, up or down with wrap-around. The 64
// columns of a row form one band across both pages; each page keeps its own 32 rows. Tiles and
// reveal flags move together, the icons by 8 px (left And $1FF, top And $FF), and the shift
// counts ShiftH (mod 64) and ShiftV (mod 32) record the net shift for the save, which moves
// every room of the area by them.
enum class MapShiftDirection { Left = 0, Right = 1, Up = 2, Down = 3 };

// Shifts the map's arrays, icons and counts. (outlineLeft, outlineTop) is the room outline's
// top-left in canvas pixels; (pointerX, pointerY) becomes the outline's new top-left, where
// the simulated M key then puts the room.
void ShiftMap(AreaMapState& map, MapShiftDirection direction, int outlineLeft, int outlineTop, int& pointerX,
              int& pointerY);
