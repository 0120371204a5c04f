/*
 * Works out tile sizes, canvas sizes and scroll ranges for the room view and the tile table
 * picker. The caller's RoomViewGeometry is the shared state: each setter updates it in place and
 * returns a record of what the windows must apply. A level zoom goes from menu index to pixel size
 * and then through SetRoomViewSize, which also handles a new room size. The picker's zoom is
 * separate and touches only TableTileSize and the pictures.
 */
#include "render/room_view_geometry.h"

#include <algorithm>
#include <array>

#include "room/undo_rings.h"

bool RoomViewSizeAccepted(int widthScreens, int heightScreens) {
    // The product is taken in 64 bits, so two huge screen counts cannot overflow into an accepted
    // value. A zero count passes.
    return widthScreens >= 0 && heightScreens >= 0 &&
           int64_t{widthScreens} * heightScreens <= kMaxRoomScreens;
}

RoomViewSizing SetRoomViewSize(RoomViewGeometry& geometry, int tileSizePx, int widthScreens,
                               int heightScreens, const LevelViewport& viewport, bool mode7View) {
    if (!RoomViewSizeAccepted(widthScreens, heightScreens)) widthScreens = heightScreens = 0;
    geometry.RoomWidthTiles = widthScreens * 16;
    geometry.RoomHeightTiles = heightScreens * 16;
    geometry.TileSize = tileSizePx;

    const int size = geometry.TileSize;
    // Rounded down, so a partly visible tile does not count and the last column can be scrolled
    // fully into view. For 80 tiles and a 640-pixel bar, 16-pixel tiles show 40 and give a maximum
    // of 40; 32-pixel tiles show 20 and give 60.
    const int visibleAcross = size > 0 ? viewport.HScrollWidthPx / size : 0;
    const int visibleDown = size > 0 ? viewport.VScrollHeightPx / size : 0;
    const int spanAcross = mode7View ? kMode7CanvasTiles : geometry.RoomWidthTiles;
    const int spanDown = mode7View ? kMode7CanvasTiles : geometry.RoomHeightTiles;

    RoomViewSizing sizing;
    sizing.HScrollMax = std::max(0, spanAcross - visibleAcross);
    sizing.VScrollMax = std::max(0, spanDown - visibleDown);
    sizing.Mode7CanvasSide = kMode7CanvasTiles * size;
    sizing.RoomCanvasWidth = geometry.RoomWidthTiles * size;
    sizing.RoomCanvasHeight = geometry.RoomHeightTiles * size;
    // The clamp overwrites the saved position: 55 under a maximum of 60 becomes 40 when the
    // maximum falls to 40, and zooming back in leaves it at 40.
    geometry.LevelScrollX = std::min(geometry.LevelScrollX, sizing.HScrollMax);
    geometry.LevelScrollY = std::min(geometry.LevelScrollY, sizing.VScrollMax);
    sizing.HScrollValue = geometry.LevelScrollX;
    sizing.VScrollValue = geometry.LevelScrollY;
    return sizing;
}

int LevelTileSizeOfMenuIndex(int menuIndex) {
    // The 0 at position 4 keeps 8 at index 5, and it is also the result for an index out of range,
    // so callers need one test for both.
    static constexpr std::array<int, 6> kSizes = {16, 24, 32, 48, 0, 8};
    return menuIndex >= 0 && menuIndex < static_cast<int>(kSizes.size()) ? kSizes[menuIndex] : 0;
}

std::optional<LevelTileSizeChange> SetLevelTileSize(RoomViewGeometry& geometry, int menuIndex,
                                                    bool scrollPlmEdit, bool isLoading,
                                                    WindowServicesState& windows,
                                                    const LevelViewport& viewport, bool mode7View) {
    // Done before any return, so OldSize below is not 0 and can serve as the divisor when the
    // cursor boxes scale.
    if (geometry.TileSize == 0) geometry.TileSize = kDefaultTileSize;
    const int newSize = LevelTileSizeOfMenuIndex(menuIndex);
    if (newSize == 0) return std::nullopt;
    // Scroll-PLM editing starts in the 8-pixel view also when that view is already shown.
    const bool startsScrollEdit = scrollPlmEdit && newSize == 8;
    if (!isLoading && !startsScrollEdit && newSize == geometry.TileSize) return std::nullopt;

    LevelTileSizeChange change;
    change.MenuIndex = menuIndex;
    change.OldSize = geometry.TileSize;
    change.NewSize = newSize;
    // Set only past the early returns, so a pick that changes nothing leaves the mode as it was.
    geometry.ScrollPLMEditMode = scrollPlmEdit;
    // In the scroll-PLM view the caller has set the caption itself.
    if (!scrollPlmEdit) {
        windows.LevelEditorTitle = kLevelEditorTitle;
        change.LevelEditorCaption = windows.LevelEditorTitle + windows.RoomSizeText;
    }
    change.BitmapMenuCaption = "Room " + std::to_string(newSize) + "x" + std::to_string(newSize);
    // The stored sizes are whole screens times 16, so dividing gives the screen counts back
    // exactly. OldSize has to be taken before this call, which overwrites TileSize.
    change.Sizing = SetRoomViewSize(geometry, newSize, geometry.RoomWidthTiles / 16,
                                    geometry.RoomHeightTiles / 16, viewport, mode7View);
    return change;
}

std::optional<TableTileSizeChange> SetTileTableTileSize(RoomViewGeometry& geometry, int menuIndex,
                                                        bool shortTabled, bool mode7TilesVisible,
                                                        TileTablePictures& pictures) {
    if (geometry.TableTileSize == 0) geometry.TableTileSize = kDefaultTileSize;
    TableTileSizeChange change;
    change.MenuIndex = menuIndex;
    if (menuIndex == 0) {
        change.NewSize = 16;
        change.PictureVScrollMax = shortTabled ? 8 : 16;
        change.WindowHeightTwips = kTileTableHeightTwips16;
    } else if (menuIndex == 1) {
        change.NewSize = 32;
        change.PictureVScrollMax = shortTabled ? 16 : 24;
        if (!mode7TilesVisible) change.WindowHeightTwips = kTileTableHeightTwips32;
    } else {
        return std::nullopt;
    }
    change.PickerSide = TilesetPickerSide(change.NewSize);
    // Compared before TableTileSize is overwritten below. Picking the current size again still
    // returns a change and stretches the picker anew, but keeps the scroll positions.
    change.ResetScrolls = change.NewSize != geometry.TableTileSize;
    pictures.PictureVScrollMax = change.PictureVScrollMax;
    // With no tileset drawn yet there is nothing to stretch: the tileset's load draws the picker.
    if (!pictures.MenuPicture2.Empty())
        StretchTilesetPicker(pictures.MenuPicture2, change.NewSize, pictures.MenuPicture1);
    geometry.TableTileSize = change.NewSize;
    return change;
}
