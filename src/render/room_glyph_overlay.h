#pragma once
#include "render/bts_glyphs.h"
#include "render/room_redraw.h"
#include "render/tile_highlights.h"

// The block-type glyphs, the special-BTS icon pass and the tile highlights as the room redraw's
// overlay painter. Built for one redraw over sources that outlive it; the scroll frames are left
// to a painter derived from it.
class BtsGlyphOverlay : public RoomOverlayPainter {
  public:
    BtsGlyphOverlay(const BtsGlyphSources& glyphs, const TileHighlightSources& highlights)
        : glyphs_(glyphs), highlights_(highlights) {}

    void DrawTileBtsGlyph(RoomView& view, int index, int x, int y) override;
    void DrawTileHighlights(RoomView& view, int index, int x, int y) override;
    void RedrawSpecialBtsIcons(RoomView& view) override;

  private:
    const BtsGlyphSources& glyphs_;
    const TileHighlightSources& highlights_;
};
