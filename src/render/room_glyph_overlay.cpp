/*
 * Forwards the room redraw's overlay calls to the free functions of the same names; the leading ::
 * is needed because each member hides its namesake.
 */
#include "render/room_glyph_overlay.h"

void BtsGlyphOverlay::DrawTileBtsGlyph(RoomView& view, int index, int x, int y) {
    ::DrawTileBtsGlyph(view.RoomLevel, glyphs_, index, x, y, false);
}

void BtsGlyphOverlay::DrawTileHighlights(RoomView& view, int index, int x, int y) {
    ::DrawTileHighlights(view.RoomLevel, highlights_, ShownLayers{view.Layer1Shown, view.Layer2Shown}, index,
                         x, y);
}

void BtsGlyphOverlay::RedrawSpecialBtsIcons(RoomView& view) {
    ::RedrawSpecialBtsIcons(view.RoomLevel, glyphs_, view.Window.X, view.Window.Y);
}
