#pragma once
#include <vector>

#include "platform/bitmap32.h"
#include "render/room_redraw.h"

// The special-BTS icons: a sheet of small pictures that special blocks (treadmills, spikes,
// crumbling, shot, grapple and bomb blocks...) show on the room view, scaled to the tile size
// and framed to the block's extent.
//
// The sheet is 13 x 3 cells of 16 pixels (208 x 48), drawn by the program:
//   (0,0)-(128,0)   nine symbols: a capsule with a green light, a round grid ball, a left-pointing
//                   chevron, a cracked block, a right arrow, a left arrow, a down arrow, a round
//                   mine with yellow spikes, a brown head with a green eye
//   (144,0)-(192,0) size labels 1x1, 2x1, 1x2, 2x2
//   (0,16)+(16,16)  one stone block two cells wide with a white corner mark
//   (32,16)+(32,32) one stone block two cells high with a white corner mark
//   (48,16)-(79,47) one stone block 2 x 2 cells with a white corner mark
//   (80,16)         a bubbled stone
//   (0,32)          a stone with a white corner mark
//   (16,32)         a speckled stone
inline constexpr int kIconSheetWidth = 208;
inline constexpr int kIconSheetHeight = 48;
inline constexpr int kIconCell = 16;
inline constexpr int kLastSpecialBtsIcon = 20;

Bitmap32 BuildSpecialBtsIconSheet();

// One stretch copy of an icon: a sheet rectangle onto a canvas rectangle.
struct IconCopy {
    PixelRect Source;
    PixelRect Dest;
    bool operator==(const IconCopy&) const = default;
};

// The copies that icon `iconIndex` makes for the tile at (x, y) at tile size s; none for an
// index outside 0-20.
std::vector<IconCopy> SpecialBtsIconCopies(int iconIndex, int tileSize, int x, int y);

// The frame colours (library RGB, opaque).
inline constexpr uint32_t kIconRedFrame = 0xFFFF0000;
inline constexpr uint32_t kIconYellowFrame = 0xFFFFFF00;
inline constexpr uint32_t kIconCyanFrame = 0xFF00FFFF;

// With the icons shown ("Show Special BTS Tiles"), copies the icon and sets iconDrawn (false for
// an index outside 0-20); otherwise iconDrawn keeps the caller's value. Whatever the menu says,
// a red box outlines the block (widthTiles x heightTiles tiles), and the yellow and cyan boxes
// one pixel inside it when asked.
void DrawSpecialBtsIcon(Bitmap32& canvas, const Bitmap32& iconSheet, int tileSize, bool showIcons, int x,
                        int y, int widthTiles, int heightTiles, bool yellowFrame, bool cyanFrame,
                        int iconIndex, bool& iconDrawn);
