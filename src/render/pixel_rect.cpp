/*
 * Combines, compares and converts rectangles by their half-open edges, where X + Width is the
 * first column outside. Each function works only on its arguments and keeps no state.
 */
#include "render/pixel_rect.h"

#include <algorithm>

PixelRect Union(const PixelRect& a, const PixelRect& b) {
    // Tested first, since an empty rectangle far away would otherwise stretch the result to its
    // corner.
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int left = std::min(a.X, b.X);
    const int top = std::min(a.Y, b.Y);
    const int right = std::max(a.X + a.Width, b.X + b.Width);
    const int bottom = std::max(a.Y + a.Height, b.Y + b.Height);
    return {left, top, right - left, bottom - top};
}

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.X, b.X);
    const int y0 = std::max(a.Y, b.Y);
    const int x1 = std::min(a.X + a.Width, b.X + b.Width);
    const int y1 = std::min(a.Y + a.Height, b.Y + b.Height);
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}

bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width &&
           inner.Y + inner.Height <= outer.Y + outer.Height;
}

// End edges round up to take in a partly covered tile: X 10, Width 10 at size 16 gives columns 0
// to 2, end excluded.
TileSpan TilesOf(const PixelRect& rect, int tileSize) {
    if (tileSize <= 0 || rect.Empty()) return {};
    return {rect.X / tileSize, (rect.X + rect.Width + tileSize - 1) / tileSize, rect.Y / tileSize,
            (rect.Y + rect.Height + tileSize - 1) / tileSize};
}
