/*
 * Lays the loaded tileset out as two bitmaps for the tile table: a fixed-size picture and a picker
 * scaled from it. ShowTilesetImage renders the image, picks both scroll limits, then stretches the
 * finished picture, so the picker inherits any upward shift.
 */
#include "render/tileset_pictures.h"
#include "core/rom_profile.h"

#include "platform/draw.h"

namespace {

int NormalTableTileSize(int tableTileSize) {
    return tableTileSize == 32 ? 32 : 16;
}

} // namespace

bool TilesetImageShifted(int areaIndex, uint8_t romVariantByte) {
    return areaIndex == kShortTableArea && romVariantByte != kVariantLayoutByte;
}

int TilesetPickerSide(int tableTileSize) {
    // Size 16 keeps the picture's 512 pixels; size 32 doubles them to 1024.
    return kTilesetImageSide * NormalTableTileSize(tableTileSize) / kTilesetBlockSide;
}

void StretchTilesetPicker(const Bitmap32& menuPicture2, int tableTileSize, Bitmap32& picker) {
    const int side = TilesetPickerSide(tableTileSize);
    picker.Resize(side, side);
    StretchBlt(picker, 0, 0, side, side, menuPicture2, 0, 0, kTilesetImageSide, kTilesetImageSide);
}

void ShowTilesetImage(const TilesetImageState& image, TileTablePictures& pictures, int areaIndex,
                      uint8_t romVariantByte, int tableTileSize) {
    const int size = NormalTableTileSize(tableTileSize);
    pictures.MenuPicture2.Resize(kTilesetImageSide, kTilesetImageSide);
    if (TilesetImageShifted(areaIndex, romVariantByte)) {
        image.TilesetImage.Render(pictures.MenuPicture2, 0, -kShortTableShiftPixels);
        pictures.TilesetEditorVScrollMax = 8;
        pictures.PictureVScrollMax = size / 2;
    } else {
        image.TilesetImage.Render(pictures.MenuPicture2, 0, 0);
        pictures.TilesetEditorVScrollMax = 16;
        // Size 16 gives 16 - 0 = 16, and size 32 gives 32 - 8 = 24.
        pictures.PictureVScrollMax = size - (size / 32) * 8;
    }
    // Must come last, because it reads the pixels rendered above.
    StretchTilesetPicker(pictures.MenuPicture2, size, pictures.MenuPicture1);
}
