#pragma once
#include <array>
#include <optional>

#include "platform/bitmap32.h"

// The pictures of the main window's block brush panel, drawn by the program: one 16 x 16
// picture per block type, the type grid that slides out from behind the picker's preview, and
// the drag icon that the BTS box, the slope sheet and the special sheet share.

inline constexpr int kBlockTypePictureSide = 16;

// The picture of block type 0-15 (a type outside that range draws as type 0): a small tile whose
// colour and symbol tell the type (a green ramp for Slope, spikes for Spike, a cracked block for
// Crumble...). Opaque.
Bitmap32 BlockTypePicture(int type);

// The type grid: 160 x 42 pixels, two rows of 21 pixels (types 0-7 above, 8-15 below), eight
// columns whose left edges are kTypeGridColumnLefts; each column's picture lies 2 pixels in.
inline constexpr int kTypeGridWidth = 160;
inline constexpr int kTypeGridHeight = 42;
inline constexpr int kTypeGridRowHeight = 21;
inline constexpr int kTypeGridColumns = 8;
// A press at or right of the last edge picks no column.
inline constexpr std::array<int, kTypeGridColumns + 1> kTypeGridColumnLefts = {0,  20,  39,  59, 78,
                                                                               98, 118, 138, 159};
Bitmap32 BlockTypeGridPicture();

// The grid column under pixel column x; nullopt left of the grid or from column 159 on.
std::optional<int> TypeGridColumnAt(int x);

// The drag icon: a 16 x 16 outline of a tile with a hand-sized arrow; transparent (alpha 0)
// around it.
inline constexpr int kDragIconSide = 16;
Bitmap32 BlockBrushDragIcon();
