#pragma once
// Rectangles of pixels, and the tiles they cover.

struct PixelRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
    bool Empty() const { return Width <= 0 || Height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The smallest rectangle holding both; an empty one adds nothing, wherever it lies.
PixelRect Union(const PixelRect& a, const PixelRect& b);
// The pixels both cover; PixelRect{} (all zero) where they do not overlap, touching edges included.
PixelRect Intersect(const PixelRect& a, const PixelRect& b);
// Whether inner's edges lie within outer's, borders included. An empty inner is held where its
// corner lies within outer.
bool Contains(const PixelRect& outer, const PixelRect& inner);

// The tiles [First, End) across and down that a rectangle of room pixels covers.
struct TileSpan {
    int FirstColumn = 0;
    int EndColumn = 0;
    int FirstRow = 0;
    int EndRow = 0;
};

// The tiles a rectangle of room pixels covers at `tileSize`; none for an empty rectangle or size.
TileSpan TilesOf(const PixelRect& rect, int tileSize);
