#include "render/room_redraw.h"

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/bitmap32.h"
#include "platform/draw.h"
#include "render/tileset_image.h"

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr uint32_t kAlphaMask = 0xFF000000;
constexpr int kMaxCellSide = 256;

enum class CellMode {
    Opaque,      // every pixel; transparent ones as black
    Transparent, // only the opaque pixels; the rest of the canvas stays
    Halftone,    // opaque, averaging the source pixels that fall on one canvas pixel
};

// The source offset (0-15) of each canvas pixel of a cell s pixels wide, nearest pixel,
// mirrored when flipped.
void NearestMap(std::array<int, kMaxCellSide>& map, int s, bool flip) {
    for (int j = 0; j < s; ++j)
        map[j] = (flip ? s - 1 - j : j) * kTilesetBlockSide / s;
}

uint32_t Average(const Bitmap32& tiles, int x0, int x1, int y0, int y1) {
    uint32_t red = 0, green = 0, blue = 0, count = 0;
    for (int y = y0; y < y1; ++y) {
        const uint32_t* row = tiles.Row(y);
        for (int x = x0; x < x1; ++x) {
            red += (row[x] >> 16) & 0xFF;
            green += (row[x] >> 8) & 0xFF;
            blue += row[x] & 0xFF;
            ++count;
        }
    }
    if (count == 0) return kOpaqueBlack;
    return kOpaqueBlack | ((red / count) << 16) | ((green / count) << 8) | (blue / count);
}

template <CellMode Mode> inline void Put(uint32_t& target, uint32_t pixel) {
    if constexpr (Mode == CellMode::Transparent) {
        const uint32_t mask = OpaqueMask(pixel);
        target = (pixel & mask) | (target & ~mask);
    } else {
        target = pixel | kAlphaMask;
    }
}

// One canvas row of a cell from the source row, by the column map; at the picture's own size
// the map is the identity or its mirror, and the plain loops let the compiler vectorise.
template <CellMode Mode>
void CopyRow(uint32_t* target, const uint32_t* source, const int* sourceColumn, int s, bool xFlip,
             int firstColumn, int endColumn) {
    if (s == kTilesetBlockSide && !xFlip) {
        for (int c = firstColumn; c < endColumn; ++c)
            Put<Mode>(target[c - firstColumn], source[c]);
    } else if (s == kTilesetBlockSide) {
        for (int c = firstColumn; c < endColumn; ++c)
            Put<Mode>(target[c - firstColumn], source[kTilesetBlockSide - 1 - c]);
    } else {
        for (int c = firstColumn; c < endColumn; ++c)
            Put<Mode>(target[c - firstColumn], source[sourceColumn[c]]);
    }
}

// Source pixels [firstColumn, endColumn) of a canvas row of an enlarged cell, by the column map.
void StretchRow(uint32_t* stretched, const uint32_t* source, const int* sourceColumn, int firstColumn,
                int endColumn) {
    for (int c = firstColumn; c < endColumn; ++c)
        stretched[c] = source[sourceColumn[c]];
}

// Puts `count` pixels of a row made by StretchRow; plain loops the compiler vectorises.
template <CellMode Mode> void PutRow(uint32_t* target, const uint32_t* row, int count) {
    for (int c = 0; c < count; ++c)
        Put<Mode>(target[c], row[c]);
}

// One 16-pixel row of a cell at the picture's own size, mirrored with the X flip; four pixels
// at a time where the processor has 128-bit integer registers.
template <CellMode Mode, bool XFlip> inline void CopyRow16(uint32_t* target, const uint32_t* source) {
#if defined(__SSE2__)
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(kAlphaMask));
    for (int q = 0; q < kTilesetBlockSide / 4; ++q) {
        __m128i pixels =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + (XFlip ? 12 - 4 * q : 4 * q)));
        if constexpr (XFlip) pixels = _mm_shuffle_epi32(pixels, _MM_SHUFFLE(0, 1, 2, 3));
        auto* out = reinterpret_cast<__m128i*>(target + 4 * q);
        if constexpr (Mode == CellMode::Transparent) {
            const __m128i mask = _mm_srai_epi32(pixels, 31);
            pixels = _mm_or_si128(_mm_and_si128(mask, pixels), _mm_andnot_si128(mask, _mm_loadu_si128(out)));
        } else {
            pixels = _mm_or_si128(pixels, alpha);
        }
        _mm_storeu_si128(out, pixels);
    }
#else
    for (int c = 0; c < kTilesetBlockSide; ++c)
        Put<Mode>(target[c], source[XFlip ? kTilesetBlockSide - 1 - c : c]);
#endif
}

// A cell at the picture's own size wholly on the canvas: 16 rows of 16 pixels, no maps.
template <CellMode Mode, bool XFlip>
void BlitWholeCell(Bitmap32& dest, int x, int y, const Bitmap32& tiles, int cellX, int cellY, bool yFlip) {
    for (int r = 0; r < kTilesetBlockSide; ++r)
        CopyRow16<Mode, XFlip>(dest.Row(y + r) + x,
                               tiles.Row(cellY + (yFlip ? kTilesetBlockSide - 1 - r : r)) + cellX);
}

// Draws block n of the tileset picture into the s x s cell at (x, y), mirrored by the flips.
void BlitCell(Bitmap32& dest, int x, int y, int s, const Bitmap32& tiles, int block, bool xFlip, bool yFlip,
              CellMode mode) {
    const int cellX = (block % kTilesetCellsPerRow) * kTilesetBlockSide;
    const int cellY = (block / kTilesetCellsPerRow) * kTilesetBlockSide;
    if (s <= 0 || s > kMaxCellSide || cellX + kTilesetBlockSide > tiles.Width() ||
        cellY + kTilesetBlockSide > tiles.Height())
        return;
    const int firstColumn = std::max(0, -x);
    const int endColumn = std::min(s, dest.Width() - x);
    if (firstColumn >= endColumn) return;

    // A halftone cell at this size is a plain copy too.
    if (s == kTilesetBlockSide && x >= 0 && y >= 0 && x + s <= dest.Width() && y + s <= dest.Height()) {
        if (mode == CellMode::Transparent) {
            if (xFlip)
                BlitWholeCell<CellMode::Transparent, true>(dest, x, y, tiles, cellX, cellY, yFlip);
            else
                BlitWholeCell<CellMode::Transparent, false>(dest, x, y, tiles, cellX, cellY, yFlip);
        } else if (xFlip) {
            BlitWholeCell<CellMode::Opaque, true>(dest, x, y, tiles, cellX, cellY, yFlip);
        } else {
            BlitWholeCell<CellMode::Opaque, false>(dest, x, y, tiles, cellX, cellY, yFlip);
        }
        return;
    }

    std::array<int, kMaxCellSide> sourceColumn;
    std::array<int, kMaxCellSide> sourceRow;
    NearestMap(sourceColumn, s, xFlip);
    NearestMap(sourceRow, s, yFlip);
    const bool shrink = mode == CellMode::Halftone && s < kTilesetBlockSide;
    std::array<uint32_t, kMaxCellSide> stretched;
    int stretchedRow = -1;

    for (int r = 0; r < s; ++r) {
        const int targetY = y + r;
        if (targetY < 0 || targetY >= dest.Height()) continue;
        // The row from the cell's first column; columns left of the canvas are never written.
        uint32_t* target = dest.Row(targetY) + x + firstColumn;
        if (shrink) {
            const int rr = yFlip ? s - 1 - r : r;
            const int y0 = cellY + rr * kTilesetBlockSide / s;
            const int y1 = cellY + (rr + 1) * kTilesetBlockSide / s;
            for (int c = firstColumn; c < endColumn; ++c) {
                const int cc = xFlip ? s - 1 - c : c;
                target[c - firstColumn] = Average(tiles, cellX + cc * kTilesetBlockSide / s,
                                                  cellX + (cc + 1) * kTilesetBlockSide / s, y0, y1);
            }
            continue;
        }
        const uint32_t* source = tiles.Row(cellY + sourceRow[r]) + cellX;
        if (s > kTilesetBlockSide) {
            // An enlarged cell repeats each source row on several canvas rows: the row is
            // stretched by the column map once, and each of its canvas rows is a plain copy.
            if (sourceRow[r] != stretchedRow) {
                StretchRow(stretched.data(), source, sourceColumn.data(), firstColumn, endColumn);
                stretchedRow = sourceRow[r];
            }
            if (mode == CellMode::Transparent)
                PutRow<CellMode::Transparent>(target, stretched.data() + firstColumn,
                                              endColumn - firstColumn);
            else
                PutRow<CellMode::Opaque>(target, stretched.data() + firstColumn, endColumn - firstColumn);
        } else if (mode == CellMode::Transparent) {
            CopyRow<CellMode::Transparent>(target, source, sourceColumn.data(), s, xFlip, firstColumn,
                                           endColumn);
        } else {
            CopyRow<CellMode::Opaque>(target, source, sourceColumn.data(), s, xFlip, firstColumn, endColumn);
        }
    }
}

struct TileOrigin {
    int X = 0;
    int Y = 0;
};

// The tile's top-left pixel on the canvas, whose (0, 0) is the window's corner.
TileOrigin OriginOf(const RoomView& view, const RoomRedrawSources& sources, int index) {
    const int s = sources.Geometry.TileSize;
    TileOrigin origin;
    Figure_RoomTileXY(origin.X, origin.Y, index, s, s * sources.Geometry.RoomWidthTiles);
    origin.X -= view.Window.X;
    origin.Y -= view.Window.Y;
    return origin;
}

PixelRect WholeRoom(const RoomViewGeometry& geometry) {
    const int s = std::max(geometry.TileSize, 0);
    return {0, 0, geometry.RoomWidthTiles * s, geometry.RoomHeightTiles * s};
}

bool Drawable(const RoomRedrawSources& sources) {
    return sources.Geometry.TileSize > 0 && sources.Geometry.RoomWidthTiles > 0;
}

// Grows `rect` by the canvas pixels of the tiles [first, last] (plain index order, wrapping).
void AddTileRun(PixelRect& rect, const RoomViewGeometry& geometry, int64_t first, int64_t last) {
    if (first > last) return;
    const int64_t width = geometry.RoomWidthTiles;
    const int s = geometry.TileSize;
    const int64_t firstRow = first / width;
    const int64_t lastRow = last / width;
    const int64_t left = firstRow == lastRow ? first % width : 0;
    const int64_t right = firstRow == lastRow ? last % width : width - 1;
    const int x0 = static_cast<int>(left * s);
    const int y0 = static_cast<int>(firstRow * s);
    const int x1 = static_cast<int>((right + 1) * s);
    const int y1 = static_cast<int>((lastRow + 1) * s);
    const PixelRect run{x0, y0, x1 - x0, y1 - y0};
    rect = Union(rect, run);
}

// Makes the canvas hold `window` at the geometry's tile size: a canvas of another size is made
// anew, and one that held other pixels (another part, room or tile size) is cleared, black.
// A canvas that needs less than half the storage it holds (a smaller tile size or room) gets a
// bitmap of its own size, so that it gives back what a larger one needed.
void TakeWindow(RoomView& view, const RoomViewGeometry& geometry, const PixelRect& window) {
    const auto needed =
        static_cast<size_t>(std::max(window.Width, 0)) * static_cast<size_t>(std::max(window.Height, 0));
    if (needed < view.RoomLevel.Pixels().capacity() / 2)
        view.RoomLevel = Bitmap32(window.Width, window.Height, kOpaqueBlack);
    else if (view.RoomLevel.Width() != window.Width || view.RoomLevel.Height() != window.Height)
        view.RoomLevel.Resize(window.Width, window.Height, kOpaqueBlack);
    else if (view.Window.X != window.X || view.Window.Y != window.Y || !RoomViewDrawnAt(view, geometry))
        view.RoomLevel.Fill(kOpaqueBlack);
    view.Window = window;
    view.WindowTileSize = geometry.TileSize;
    view.WindowRoomWidthTiles = geometry.RoomWidthTiles;
    view.WindowRoomHeightTiles = geometry.RoomHeightTiles;
}

} // namespace

PixelRect RoomViewWindowFor(const RoomView& view, const RoomViewGeometry& geometry) {
    const PixelRect room = WholeRoom(geometry);
    if (!view.Wanted || room.Empty() || int64_t{room.Width} * room.Height <= kWholeRoomCanvasPixels)
        return room;
    const PixelRect& wanted = *view.Wanted;
    const int margin = std::max(view.Margin, 0);
    const PixelRect grown = Intersect(
        room, {wanted.X - margin, wanted.Y - margin, wanted.Width + 2 * margin, wanted.Height + 2 * margin});
    const TileSpan tiles = TilesOf(grown, geometry.TileSize);
    const int s = geometry.TileSize;
    return Intersect(room, {tiles.FirstColumn * s, tiles.FirstRow * s,
                            (tiles.EndColumn - tiles.FirstColumn) * s, (tiles.EndRow - tiles.FirstRow) * s});
}

bool RoomViewDrawnAt(const RoomView& view, const RoomViewGeometry& geometry) {
    return view.WindowTileSize == geometry.TileSize && view.WindowRoomWidthTiles == geometry.RoomWidthTiles &&
           view.WindowRoomHeightTiles == geometry.RoomHeightTiles;
}

bool RoomViewHoldsWanted(const RoomView& view, const RoomViewGeometry& geometry) {
    if (!RoomViewDrawnAt(view, geometry)) return false;
    if (view.RoomLevel.Width() != view.Window.Width || view.RoomLevel.Height() != view.Window.Height)
        return false;
    const PixelRect room = WholeRoom(geometry);
    if (view.Window == room) return true;
    if (!view.Wanted || int64_t{room.Width} * room.Height <= kWholeRoomCanvasPixels) return false;
    return Contains(view.Window, Intersect(room, *view.Wanted));
}

void DrawLayer1Tile(RoomView& view, const RoomRedrawSources& sources, int index) {
    if (index < 0 || static_cast<size_t>(index) >= sources.Level.Layer1.size() || !Drawable(sources)) return;
    const TileOrigin at = OriginOf(view, sources, index);
    if (view.Layer1Shown) {
        const LevelTile tile = sources.Level.Layer1[static_cast<size_t>(index)];
        BlitCell(view.RoomLevel, at.X, at.Y, sources.Geometry.TileSize, sources.TilesetPicture,
                 tile.BlockNumber(), tile.XFlip(), tile.YFlip(),
                 view.Layer2Shown ? CellMode::Transparent : CellMode::Opaque);
    }
    if (!sources.Overlays) return;
    if (sources.Layers.BTS && (view.Layer1Shown || sources.AllLayersUnlocked))
        sources.Overlays->DrawTileBtsGlyph(view, index, at.X, at.Y);
    sources.Overlays->DrawTileHighlights(view, index, at.X, at.Y);
}

void DrawLayer2Tile(RoomView& view, const RoomRedrawSources& sources, int index) {
    if (index < 0 || static_cast<size_t>(index) >= sources.Level.Layer2.size() || !Drawable(sources)) return;
    const TileOrigin at = OriginOf(view, sources, index);
    const LevelTile tile = sources.Level.Layer2[static_cast<size_t>(index)];
    BlitCell(view.RoomLevel, at.X, at.Y, sources.Geometry.TileSize, sources.TilesetPicture,
             tile.BlockNumber(), tile.XFlip(), tile.YFlip(), CellMode::Halftone);
}

void RedrawLayer2Area(RoomView& view, const RoomRedrawSources& sources, int startTile, int columns,
                      int rows) {
    const int width = sources.Geometry.RoomWidthTiles;
    if (startTile == -1) {
        // The tiles of the canvas's window; the others would fall outside it.
        const TileSpan tiles = TilesOf(view.Window, sources.Geometry.TileSize);
        for (int row = tiles.FirstRow; row < tiles.EndRow; ++row)
            for (int column = tiles.FirstColumn; column < tiles.EndColumn; ++column)
                DrawLayer2Tile(view, sources, row * width + column);
        return;
    }
    for (int row = 0; row <= rows; ++row)
        for (int column = 0; column <= columns; ++column)
            DrawLayer2Tile(view, sources, startTile + row * width + column);
}

PixelRect RedrawRoomArea(RoomView& view, const RoomRedrawSources& sources, int startTile, int& columns,
                         int& rows, bool iconPass) {
    if (sources.SuppressRedraw) return {};
    const RoomViewGeometry& geometry = sources.Geometry;
    const LevelData& level = sources.Level;
    view.Layer1Shown = sources.Layers.Layer1;
    view.Layer2Shown = sources.Layers.Layer2 && level.Layer2.size() > 1;

    // A size no room may have (a damaged header) gets no canvas at all.
    const bool accepted = RoomViewSizeAccepted(geometry.RoomWidthTiles / kTilesPerScreenSide,
                                               geometry.RoomHeightTiles / kTilesPerScreenSide);
    const int tileSize = accepted ? std::max(geometry.TileSize, 0) : 0;
    RoomViewGeometry drawnAt = geometry;
    drawnAt.TileSize = tileSize;
    bool whole = startTile == -1;
    if (whole || !RoomViewHoldsWanted(view, drawnAt)) {
        TakeWindow(view, drawnAt, RoomViewWindowFor(view, drawnAt));
        whole = true;
    }
    if (!accepted) return {};
    if (!view.Layer1Shown && !view.Layer2Shown) {
        view.RoomLevel.Fill(kOpaqueBlack);
        whole = true;
    }
    const int drawStart = whole ? -1 : startTile;

    columns += 1;
    rows += 1;
    if (view.Layer2Shown) RedrawLayer2Area(view, sources, drawStart, columns, rows);

    const int width = geometry.RoomWidthTiles;
    if (drawStart == -1) {
        // Last to first, the window's tiles and one more on each side, whose glyphs and icons
        // may reach into it.
        const TileSpan tiles = TilesOf(view.Window, tileSize);
        const int firstColumn = std::max(tiles.FirstColumn - 1, 0);
        const int lastColumn = std::min(tiles.EndColumn, width - 1);
        const int firstRow = std::max(tiles.FirstRow - 1, 0);
        const int lastRow = std::min(tiles.EndRow, geometry.RoomHeightTiles - 1);
        for (int row = lastRow; row >= firstRow; --row)
            for (int column = lastColumn; column >= firstColumn; --column)
                DrawLayer1Tile(view, sources, row * width + column);
    } else {
        for (int row = rows; row >= 0; --row)
            for (int column = columns; column >= 0; --column)
                DrawLayer1Tile(view, sources, drawStart + row * width + column);
    }

    const bool icons = iconPass && sources.Layers.BTS && (view.Layer1Shown || sources.AllLayersUnlocked);
    if (icons) {
        for (int index : {startTile, startTile + 1, startTile + width, startTile + width + 1}) {
            if (view.Layer2Shown) DrawLayer2Tile(view, sources, index);
            if (view.Layer1Shown) DrawLayer1Tile(view, sources, index);
        }
        if (sources.Overlays) sources.Overlays->RedrawSpecialBtsIcons(view);
    }
    if (sources.Overlays) sources.Overlays->DrawScrollOverlay(view);

    if (whole || !Drawable(sources)) return view.Window;
    // The box's runs of tiles, one per row of the box, cut to the tiles that exist.
    const int64_t last = static_cast<int64_t>(std::max(level.Layer1.size(), level.Layer2.size())) - 1;
    PixelRect rect;
    for (int row = 0; row <= rows; ++row) {
        const int64_t first = int64_t{drawStart} + int64_t{row} * width;
        AddTileRun(rect, geometry, std::max<int64_t>(first, 0), std::min(first + columns, last));
    }
    if (rect.Empty()) return {};
    // Icons two tiles wide or high reach one tile past an anchor in the box.
    if (icons) {
        rect.Width += geometry.TileSize;
        rect.Height += geometry.TileSize;
    }
    return Intersect(rect, view.Window);
}
