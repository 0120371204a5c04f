#pragma once
#include <cstdint>

#include "core/cDIBSection.h"

// The rendered tileset: 1024 blocks of 16 x 16 pixels, 32 a row, in one 512 x 512 picture that
// the room view, the tile table and the highlights copy cells from. Drawn pixels are opaque
// (alpha $FF); colour 0 of every palette line leaves its pixel transparent (0: alpha 0, black),
// which is how the room view lets layer 2 show through layer 1.
inline constexpr int kTilesetImageSide = 512;
inline constexpr int kTilesetBlockSide = 16;
inline constexpr uint32_t kTilesetOpaqueAlpha = 0xFF000000;

// Owned once by the program and passed by reference to whoever renders or shows the tileset.
struct TilesetImageState {
    cDIBSection TilesetImage;
};

// Makes TilesetImage a new all-black, all-transparent 512 x 512 bitmap, replacing the old picture.
inline bool CreateTilesetImage(TilesetImageState& state) {
    return state.TilesetImage.Create(kTilesetImageSide, kTilesetImageSide);
}
