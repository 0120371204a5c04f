/*
 * Gathers the open room, the editor's state and the draw options into source structs, joins the
 * overlays into one painter and hands everything to RedrawRoomArea. The editor's canvas and
 * separate pictures both go through the overload that takes a RoomView, so they share its early
 * exit and its cached text and icon sheet. The structs are locals built anew for each draw, and
 * the painter refers to one of them, so they must stay alive until the redraw returns.
 */
#include "widgets/draw_room_view.h"

#include <utility>

#include "document/AppState.h"
#include "render/room_glyph_overlay.h"
#include "render/scroll_overlay.h"
#include "render/special_bts_icons.h"

namespace {

// The glyphs, highlights and icons of the glyph painter, and the scroll frames last.
class RoomViewOverlays : public BtsGlyphOverlay {
  public:
    RoomViewOverlays(const BtsGlyphSources& glyphs, const TileHighlightSources& highlights,
                     const ScrollOverlaySources& scrolls, bool scrollPlmMode)
        : BtsGlyphOverlay(glyphs, highlights), scrolls_(scrolls), scrollPlmMode_(scrollPlmMode) {}

    // The member hides the free function of the same name, hence the leading :: in the call below.
    void DrawScrollOverlay(RoomView& view) override {
        // The shared sources are const and carry no origin from DrawRoomView, so a copy takes the
        // window position of the view being painted.
        ScrollOverlaySources onCanvas = scrolls_;
        onCanvas.OriginX = view.Window.X;
        onCanvas.OriginY = view.Window.Y;
        ::DrawScrollOverlay(view.RoomLevel, onCanvas, -1, scrollPlmMode_);
    }

  private:
    // Held by reference: the sources must outlive this painter.
    const ScrollOverlaySources& scrolls_;
    bool scrollPlmMode_;
};

} // namespace

PixelRect DrawRoomView(AppState& state, const RoomDrawOptions& options, int startTile, int& columns,
                       int& rows, bool iconPass) {
    return DrawRoomView(state, state.LevelView.View, options, startTile, columns, rows, iconPass);
}

Bitmap32 DrawRoomPicture(AppState& state, const RoomDrawOptions& options,
                         const std::optional<PixelRect>& part) {
    // A fresh view keeps the editor's canvas untouched; the column and row counts are needed only
    // for the call and then dropped.
    RoomView picture;
    picture.Wanted = part;
    int columns = 0;
    int rows = 0;
    DrawRoomView(state, picture, options, -1, columns, rows, true);
    // A member of a local is not moved implicitly on return, so without std::move the bitmap would
    // be copied.
    return std::move(picture.RoomLevel);
}

PixelRect DrawRoomView(AppState& state, RoomView& into, const RoomDrawOptions& options, int startTile,
                       int& columns, int& rows, bool iconPass) {
    // Settings and caches come from the editor's view whatever the target is; only the drawing
    // goes to `into`.
    LevelViewState& view = state.LevelView;
    // Leaves before anything is built, with an empty rectangle and with columns and rows as the
    // caller passed them.
    if (!state.Document.Room().HasRoom || view.SuppressRedraw) return {};
    const LevelData& level = state.Document.Room().Room.Level;
    const RoomViewGeometry& geometry = state.Geometry;
    // Both caches are filled at the first draw and kept in the editor's state for later ones. This
    // must come before the glyph sources, which dereference BtsText.
    if (!view.BtsText) view.BtsText.emplace();
    if (view.SpecialIconSheet.Empty()) view.SpecialIconSheet = BuildSpecialBtsIconSheet();

    const BtsGlyphSources glyphs{.Level = level,
                                 .TileSize = geometry.TileSize,
                                 .RoomWidthTiles = geometry.RoomWidthTiles,
                                 .RomFlagBits = state.Rom.RomFlagBits,
                                 .RomVariantByte = state.Rom.RomVariantByte,
                                 .ShowSpecialBtsIcons = options.ShowSpecialBts,
                                 .IconSheet = view.SpecialIconSheet,
                                 .Text = *view.BtsText};
    // The options are const, so a copy takes the two flags that the layer settings decide,
    // replacing whatever Highlights held for them.
    TileHighlightOptions highlights = options.Highlights;
    highlights.ShowLayerPriority = options.Layers.ShowLayerPriority;
    highlights.BtsShown = options.Layers.BTS;
    const TileHighlightSources marks{.Level = level,
                                     .TileSize = geometry.TileSize,
                                     .AllLayersUnlocked = view.AllLayersUnlocked,
                                     .VantorelLayout = state.Rom.RomVariantByte == kVariantLayoutByte,
                                     .Options = highlights,
                                     .CRETileTable = view.Tileset.CRETileTable,
                                     .SCETileTable = view.Tileset.SCETileTable,
                                     .TileNotBlank = view.Tileset.TileNotBlank};
    // The origin is left out here; RoomViewOverlays sets it from the view when the scroll frames
    // are drawn.
    const ScrollOverlaySources scrolls{.Scrolls = state.Document.Room().Scrolls,
                                       .ScrollPointer =
                                           state.Document.Room().Room.StatePointerValues.ScrollPointer,
                                       .TileSize = geometry.TileSize,
                                       .RoomWidthTiles = geometry.RoomWidthTiles,
                                       .ScrollsChecked = options.Layers.Scrolls};
    // Declared after `scrolls`, which it refers to, and so destroyed before it.
    RoomViewOverlays overlays(glyphs, marks, scrolls, geometry.ScrollPLMEditMode);
    const RoomRedrawSources sources{.Level = level,
                                    .Geometry = geometry,
                                    .TilesetPicture = state.TilePictures.MenuPicture2,
                                    .Layers = options.Layers,
                                    .SuppressRedraw = view.SuppressRedraw,
                                    .AllLayersUnlocked = view.AllLayersUnlocked,
                                    .Overlays = &overlays};
    return RedrawRoomArea(into, sources, startTile, columns, rows, iconPass);
}
