#pragma once
#include <cstdint>

#include "platform/bitmap32.h"
#include "render/room_redraw.h"
#include "room/markers.h" // kScrollViewTileSize
#include "room/open_room.h"

// The scroll frames of the room view: nested one-pixel frames inside each screen (16 x 16
// tiles) in the colours of its scroll value, and, while a scroll PLM's changes are shown, four
// more frames further in for the new value. The scroll view (8-pixel tiles) always shows them,
// with thicker frames.

struct ScrollOverlaySources {
    const RoomScrolls& Scrolls;
    uint16_t ScrollPointer = 0; // the state's pointer box value; chooses the colour without scroll data
    int TileSize = 0;
    int RoomWidthTiles = 0;
    bool ScrollsChecked = false; // the "Scrolls" item of the Layers menu
    // The room pixel at the canvas's (0, 0): the corner of the part of the room it holds.
    int OriginX = 0;
    int OriginY = 0;
};

// The canvas rectangle of screen n: side 16 x TileSize, at screen column n mod width and row
// n div width. Empty for a room of no width.
PixelRect ScrollScreenRect(int screen, int tileSize, int roomWidthTiles);

// The frames of one screen, or of every screen (last to first) when screen is below 0; nothing
// unless the tile size is 8 or "Scrolls" is checked. Returns the rectangle drawn over, in room
// pixels.
PixelRect DrawScrollOverlay(Bitmap32& canvas, const ScrollOverlaySources& sources, int screen,
                            bool scrollPlmMode);

// The frames of screen n; a screen outside the scroll values draws nothing.
PixelRect DrawScrollScreenFrame(Bitmap32& canvas, const ScrollOverlaySources& sources, int screen,
                                bool scrollPlmMode);
