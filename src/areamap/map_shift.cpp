/*
 * Moves the area map by one cell, with wrap-around. Each target cell looks up the cell it takes
 * its content from; then the icons, the pending shift count and the outline position follow by the
 * matching amount, so that the picture and the later save agree.
 */
#include "areamap/map_shift.h"

namespace {

// Source cell of cell i after a shift.
int SourceCell(int i, MapShiftDirection direction) {
    const int page = i & kMapPageCells;
    const int column = i & 31;
    const int rowStart = i & ~31;
    switch (direction) {
    case MapShiftDirection::Left:
        // Column 31 takes column 0 of the same row of the other page.
        return column < 31 ? i + 1 : (rowStart ^ kMapPageCells);
    case MapShiftDirection::Right:
        // Column 0 takes column 31 of the same row of the other page: cell 0 reads cell 1055.
        return column > 0 ? i - 1 : ((rowStart ^ kMapPageCells) + 31);
    case MapShiftDirection::Up:
        // Row 31 wraps to row 0 inside its page: cell 992 gives 1024 And 1023 = 0.
        return ((i + 32) & (kMapPageCells - 1)) | page;
    case MapShiftDirection::Down:
        return ((i - 32) & (kMapPageCells - 1)) | page;
    }
    return i;
}

} // namespace

void ShiftMap(AreaMapState& map, MapShiftDirection direction, int outlineLeft, int outlineTop, int& pointerX,
              int& pointerY) {
    // Copies are needed because the loop overwrites cells that later cells still have to read.
    const std::array<uint16_t, kMapCells> tiles = map.Tiles;
    const std::array<uint8_t, kMapCells> flags = map.RevealFlags;
    for (int i = 0; i < kMapCells; ++i) {
        const int source = SourceCell(i, direction);
        map.Tiles[i] = tiles[source];
        map.RevealFlags[i] = flags[source];
    }
    switch (direction) {
    case MapShiftDirection::Left:
        // One left from 0 is stored as 63.
        map.ShiftH = (map.ShiftH - 1) & 0x3F;
        MoveMapIcons(map.Icons, -8, 0);
        pointerX = (outlineLeft - 8) & 0x1FF;
        pointerY = outlineTop;
        break;
    case MapShiftDirection::Right:
        map.ShiftH = (map.ShiftH + 1) & 0x3F;
        MoveMapIcons(map.Icons, 8, 0);
        pointerX = (outlineLeft + 8) & 0x1FF;
        pointerY = outlineTop;
        break;
    case MapShiftDirection::Up:
        map.ShiftV = (map.ShiftV - 1) & 0x1F;
        MoveMapIcons(map.Icons, 0, -8);
        pointerX = outlineLeft;
        pointerY = (outlineTop - 8) & 0xFF;
        break;
    case MapShiftDirection::Down:
        map.ShiftV = (map.ShiftV + 1) & 0x1F;
        MoveMapIcons(map.Icons, 0, 8);
        pointerX = outlineLeft;
        pointerY = (outlineTop & 0xFF) + 8;
        break;
    }
}
