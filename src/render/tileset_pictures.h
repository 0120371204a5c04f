#pragma once
#include <cstdint>

#include "platform/bitmap32.h"
#include "render/tileset_image.h"

// The tile table's pictures of the loaded tileset, as the model leaves them for the window.
// Pixels keep the tileset image's alpha: transparent pixels are 0 (black when shown without
// alpha, as the tile table shows them).
struct TileTablePictures {
    Bitmap32 MenuPicture2; // 512 x 512, block n at ((n AND 31) * 16, (n div 32) * 16)
    Bitmap32 MenuPicture1; // the picker: MenuPicture2 scaled by TableTileSize / 16
    int TilesetEditorVScrollMax = 16;
    int PictureVScrollMax = 16;
};

// Area 6 on a ROM without the '?' layout mark shows only blocks 256-1023 (its CRE half is not used).
inline constexpr int kShortTableArea = 6;
// Block rows 0-7 (blocks 0-255) are moved out of the picture when it is shifted.
inline constexpr int kShortTableShiftPixels = 128;

bool TilesetImageShifted(int areaIndex, uint8_t romVariantByte);

// The picker's side in pixels at a table tile size (16 or 32; any other counts as 16).
int TilesetPickerSide(int tableTileSize);

// MenuPicture2 stretched to the picker's side, into `picker` (its storage reused).
void StretchTilesetPicker(const Bitmap32& menuPicture2, int tableTileSize, Bitmap32& picker);

// Copies the tileset image into the pictures and sets the scroll maxima: not shifted, at (0, 0)
// with maxima 16 and TableTileSize - (TableTileSize div 32) * 8; shifted, at (0, -128) on a
// cleared picture, with maxima 8 and TableTileSize / 2.
void ShowTilesetImage(const TilesetImageState& image, TileTablePictures& pictures, int areaIndex,
                      uint8_t romVariantByte, int tableTileSize);
