#pragma once
#include "document/map_icons.h"
#include "platform/bitmap32.h"

// The pictures of the map icons, drawn by the program: boss, missile, energy, map station,
// save station, the ship, and the six area labels. Pixels of value 0 are transparent where
// the canvas shows them (the icon widgets paint only non-zero pixels' squares).
// labelPicture: 0-5 for labels; -1 gives an empty picture.
Bitmap32 MapIconPicture(MapIconKind kind, bool ship, int labelPicture);
