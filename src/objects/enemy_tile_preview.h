#pragma once
#include <array>
#include <cstdint>

#include "core/rom_access.h"
#include "platform/bitmap32.h"

// The species' tile preview: 4bpp tiles from the graphics pointer, 16 to a row, in the colours
// of the palette page's 16 swatches (pixel value 0 black), cut at the picture's edge.

inline constexpr int kEnemyPreviewWidth = 132; // 1980 x 780 twips
inline constexpr int kEnemyPreviewHeight = 52;

// Tiles a graphics size gives: none below 32 bytes; else (size mod $8000) / 32, at most 1023.
int EnemyPreviewTileCount(uint16_t graphicsSize);

// Swatch colours as the window holds them: red in bits 0-7, green 8-15, blue 16-23.
using SpeciesSwatchColours = std::array<uint32_t, 16>;

Bitmap32 DrawEnemyTilesPreview(const RomReader& rom, int64_t firstTilePc, int tileCount,
                               const SpeciesSwatchColours& swatches);
