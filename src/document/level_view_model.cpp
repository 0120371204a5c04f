/*
 * Computes what the level editor's view shows and where: scroll offsets, panel and label places,
 * tile information, layer checks and window sizes. Most functions are pure calculations that
 * return a value for the caller to apply. The Mode 7 and brightness functions instead work on a
 * shared LevelViewState, where the picture is built from pixels and palette first and the canvas,
 * block table and preview are then drawn from it. Painting a Mode 7 block is the one edit of room
 * data, and it goes through RoomDocument.
 */
#include "document/level_view_model.h"

#include "document/room_document.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/compression.h"
#include "core/hex_address.h"

namespace {

// Where the game keeps a room cell in its work RAM bank $7F: layer 1 from $0002, BTS from $6402,
// layer 2 from $9602 (two bytes a tile word).
constexpr int kLayer1RamBase = 0x0002;
constexpr int kLayer2RamBase = 0x9602;
constexpr int kBtsRamBase = 0x6402;
constexpr const char* kWorkRamBank = "7F";

// The designed outer sizes of the fixed items, in twips, without the system's extra height.
struct FixedLevelSize {
    int WidthTwips;
    int HeightTwips;
    int WidthScreens;
    int HeightScreens;
};
constexpr std::array<FixedLevelSize, 3> kFixedLevelSizes = {{
    {8025, 4455, 2, 1},
    {11865, 8295, 3, 2},
    {15705, 12135, 4, 3},
}};
// A custom size adds the scroll bar and the window's frame to the view.
constexpr int kCustomFrameWidthTwips = 345;
constexpr int kCustomFrameHeightTwips = 615;
constexpr int kTwipsPerScreenPixel = 15;

std::string ValueText(const std::string& digits) {
    return "= $" + digits;
}

bool ValidIndex(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

} // namespace

// Turns a scroll value in tiles into the canvas's left or top, which is zero or negative. The far
// edge is held at the view's edge: value 10 at 16 pixels, canvas 512 and view 400 asks for -160,
// which would leave 48 pixels bare, so the result is 400 - 512 = -112.
int CanvasOffsetForScroll(int value, int tileSize, int canvasExtent, int viewExtent) {
    // Products of tiles and pixels are formed in full int width: a wide room at 48 pixels a tile
    // passes 16 bits.
    int offset = -(value * tileSize);
    if (canvasExtent > viewExtent && offset + canvasExtent < viewExtent) offset = viewExtent - canvasExtent;
    // A negative scroll value would otherwise move the canvas away from the view's origin.
    return std::min(offset, 0);
}

LiquidMarkerLefts LiquidMarkersForScroll(int value, int tileSize, int hScrollWidth, int roomCanvasWidth,
                                         int windowWidth) {
    const int viewLeft = value * tileSize;
    // A room wider than the window is seen through the width of the scroll bar; a narrower one is
    // seen whole. With value 4, 16-pixel tiles and a 512-pixel bar, the lefts are 64 and 64 + 512
    // - 8 = 568.
    const int span = roomCanvasWidth > windowWidth ? hScrollWidth : roomCanvasWidth;
    return {viewLeft, viewLeft + span - 8};
}

// Places the panel beside the cursor box, by preference to the right and above. Each axis is
// decided alone and switches to the other side when the panel would pass the visible edge; the
// other side is not tested in turn.
PanelPlace TileInfoPanelPlace(int boxLeft, int boxTop, int panelWidth, int panelHeight, int tileSize,
                              int roomCanvasWidth, int hScrollMax, int hScrollValue, int vScrollValue) {
    // At the scroll bar's maximum the view ends at the room's right edge; every step short of it
    // moves the view's edge left by one scroll step.
    const int viewRight = roomCanvasWidth - (hScrollMax - hScrollValue) * kTileInfoScrollStepPixels;
    const int viewTop = vScrollValue * kTileInfoScrollStepPixels;
    PanelPlace place;
    place.Left = viewRight > boxLeft + tileSize + panelWidth ? boxLeft + tileSize : boxLeft - panelWidth;
    place.Top = boxTop - panelHeight >= viewTop ? boxTop - panelHeight : boxTop + tileSize;
    return place;
}

// Values that cannot be worked out keep their defaults, so an index outside the room still gives a
// usable result. With layer 1 unchecked in a room without layer 2, neither the tile word nor its
// RAM address is filled.
TileInfo BuildTileInfo(const LevelData& level, int index, int boxLeft, int boxTop, int tileSize,
                       int roomWidthScreens, bool layer1Checked) {
    TileInfo info;
    const bool fromLayer2 = !layer1Checked && level.HasLayer2();
    info.Layer2Layout = fromLayer2;
    info.Values[0] = ValueText(HexPad(index, 4));
    if (layer1Checked && ValidIndex(index, level.Layer1.size())) {
        info.Values[1] = ValueText(HexPad(level.Layer1[static_cast<size_t>(index)].Word, 4));
        // A tile word takes two bytes: index 5 gives 2 * 5 + 2 = 12, shown as $7F000C. The mask
        // keeps the address at four digits within the bank.
        info.Values[6] = "= $" + std::string(kWorkRamBank) + HexPad((2 * index + kLayer1RamBase) & 0xFFFF, 4);
    } else if (fromLayer2 && ValidIndex(index, level.Layer2.size())) {
        info.Values[1] = ValueText(HexPad(level.Layer2[static_cast<size_t>(index)].Word, 4));
        info.Values[6] = "= $" + std::string(kWorkRamBank) + HexPad((2 * index + kLayer2RamBase) & 0xFFFF, 4);
    }
    if (ValidIndex(index, level.BTS.size()))
        info.Values[2] = ValueText(HexPad(level.BTS[static_cast<size_t>(index)], 2));
    // Guards the two divisions that turn the box's pixels into tile coordinates.
    if (tileSize > 0) {
        info.Values[3] = ValueText(HexPad(boxLeft / tileSize, 2));
        info.Values[4] = ValueText(HexPad(boxTop / tileSize, 2));
    }
    const int w = roomWidthScreens;
    // The number of the screen holding the tile, counted row by row. With 16 tiles a side, 256 a
    // screen and w = 2, index 530 gives column 33 % 2 = 1 and row 530 / 512 = 1, so screen 1 + 2 *
    // 1 = 3.
    if (w > 0 && index >= 0)
        info.Values[5] =
            ValueText(HexPad((index / kTilesPerScreenSide) % w + w * (index / (kTilesPerScreen * w)), 2));
    // BTS takes one byte a tile, so the index is not doubled: tile 16 is at $7F6412.
    info.Values[7] = "= $" + std::string(kWorkRamBank) + HexPad((index + kBtsRamBase) & 0xFFFF, 4);
    return info;
}

// A room without layer 2 has no valid index in that layer, so the result is nullopt instead of a
// read past the end.
std::optional<std::string> MaskWordAt(const LevelData& level, int index, bool layer1Shown) {
    const std::vector<LevelTile>& layer = layer1Shown ? level.Layer1 : level.Layer2;
    if (!ValidIndex(index, layer.size())) return std::nullopt;
    return HexPad(layer[static_cast<size_t>(index)].Word, 4);
}

void CountDownBtsEntry(int16_t& ticks) {
    if (ticks > 0) --ticks;
}

// Applies a click to the checks and reports what must follow: a status, a marker change, a redraw.
// Unless all layers are unlocked, clicks on the two layer items never uncheck the last layer
// shown. A refused click leaves the checks as they were and asks for no redraw.
LayersClick ClickLayersItem(LayersChecks& checks, int index, bool roomHasLayer2, bool allLayersUnlocked) {
    LayersClick click;
    const auto refuse = [&click](const char* status) {
        click.Status = status;
        click.Refused = true;
        return click;
    };
    switch (index) {
    case kLayer1Item:
        // Without a second layer to fall back on, layer 1 can be switched on here but not off.
        if (!roomHasLayer2 && !allLayersUnlocked) {
            if (checks[kLayer1Item]) return refuse(kNoLayer2Status);
            checks[kLayer1Item] = true;
        } else {
            if (!allLayersUnlocked && !checks[kLayer2Item]) return refuse(kMustShowLayerStatus);
            checks[kLayer1Item] = !checks[kLayer1Item];
        }
        break;
    case kLayer2Item:
        if (!allLayersUnlocked && !checks[kLayer1Item]) return refuse(kMustShowLayerStatus);
        checks[kLayer2Item] = !checks[kLayer2Item];
        break;
    case kBtsItem:
    case kScrollsItem:
        checks[index] = !checks[index];
        break;
    case kPlmsItem:
        checks[index] = !checks[index];
        // PLMs and enemies are markers over the canvas, so these two items return before the
        // redraw flag is set.
        click.Markers = MarkerVisibility::PlmsFollowCheck;
        return click;
    case kEnemiesItem:
        checks[index] = !checks[index];
        click.Markers = MarkerVisibility::EnemiesFollowCheck;
        return click;
    case kShowAllItem:
        for (int i = kLayer1Item; i <= kEnemiesItem; ++i)
            checks[i] = true;
        click.Markers = MarkerVisibility::InUseShown;
        break;
    case kHideAllItem:
        // Begins at the BTS item, where Show All begins at layer 1, so hiding everything does not
        // uncheck the layers themselves.
        for (int i = kBtsItem; i <= kEnemiesItem; ++i)
            checks[i] = false;
        click.Markers = MarkerVisibility::AllHidden;
        break;
    case kLayerPriorityItem:
        checks[index] = !checks[index];
        click.Status = checks[index] ? kShowPriorityStatus : kHidePriorityStatus;
        break;
    default:
        return click; // the separators
    }
    click.Redraw = true;
    return click;
}

// PLM and enemy checks are not carried over; a click passes those on through LayersClick::Markers.
LayerMenuState LayerMenuFromChecks(const LayersChecks& checks) {
    return LayerMenuState{.Layer1 = checks[kLayer1Item],
                          .Layer2 = checks[kLayer2Item],
                          .BTS = checks[kBtsItem],
                          .Scrolls = checks[kScrollsItem],
                          .ShowLayerPriority = checks[kLayerPriorityItem]};
}

int ClampCustomScreens(int screens) {
    return std::clamp(screens, kMinCustomScreens, kMaxCustomScreens);
}

// Gives the window's outer size in twips and the view's size in pixels for a size item. Returns
// nullopt for an unknown item or a custom size that is not positive. There is no upper limit here;
// ClampCustomScreens applies one separately.
std::optional<LevelEditorLayout> LevelEditorLayoutFor(int index, int customWidth, int customHeight,
                                                      int osExtraHeight) {
    LevelEditorLayout layout;
    layout.CustomItemCaption = kCustomSizeCaption;
    if (index >= 0 && index < static_cast<int>(kFixedLevelSizes.size())) {
        const FixedLevelSize& size = kFixedLevelSizes[static_cast<size_t>(index)];
        layout.WidthTwips = size.WidthTwips;
        layout.HeightTwips = size.HeightTwips + osExtraHeight;
        layout.ViewWidth = size.WidthScreens * kScreenPixels;
        layout.ViewHeight = size.HeightScreens * kScreenPixels;
        return layout;
    }
    if (index != kCustomLevelSizeItem || customWidth <= 0 || customHeight <= 0) return std::nullopt;
    layout.ViewWidth = customWidth * kScreenPixels;
    layout.ViewHeight = customHeight * kScreenPixels;
    // The frame constants agree with the fixed table: with 256-pixel screens, a custom 3x2 gives
    // 768 * 15 + 345 = 11865 by 512 * 15 + 615 = 8295, the same as fixed item 1.
    layout.WidthTwips = layout.ViewWidth * kTwipsPerScreenPixel + kCustomFrameWidthTwips;
    layout.HeightTwips = layout.ViewHeight * kTwipsPerScreenPixel + kCustomFrameHeightTwips + osExtraHeight;
    layout.CustomItemCaption = std::string(kCustomSizeCaption) + " (" + std::to_string(customWidth) + "x" +
                               std::to_string(customHeight) + ")";
    return layout;
}

std::string LevelSizeBoxText(int stored) {
    if (stored <= 0) return "1";
    if (stored > kMaxCustomScreens) return "9";
    return std::to_string(stored);
}

// Reads the number at the start of the text after any spaces and ignores what follows it. Halves
// round up, so "2.5x" gives 3. A sign is not accepted: "-3" has no leading digit and gives 0, as
// does empty text.
int LevelSizeBoxValue(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && text[at] == ' ')
        ++at;
    double value = 0;
    bool any = false;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
        // A count this large is no view size; stop growing before the value means nothing.
        if (value < 1e6) value = value * 10 + (text[at] - '0');
        any = true;
    }
    if (at < text.size() && text[at] == '.') {
        double scale = 0.1;
        for (++at; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
            value += (text[at] - '0') * scale;
            scale /= 10;
            // A fraction alone counts as a number: ".5" gives 1.
            any = true;
        }
    }
    return any ? static_cast<int>(std::lround(value)) : 0;
}

// Items count from 0 and brightness modes from 1, so item 2 gives mode 3. The item already checked
// gives nullopt, which spares a redraw that would change nothing.
std::optional<int> BrightnessChange(int checkedIndex, int index) {
    if (index < 0 || index > kLightBulbBrightest - 1 || index == checkedIndex) return std::nullopt;
    return index + 1;
}

void RedrawMode7Canvas(LevelViewState& view, std::span<const uint8_t> mode7Map, int tileSize) {
    if (!view.Tileset.IsMode7Room) {
        // Drops the picture of an earlier Mode 7 room.
        view.Mode7Canvas = Bitmap32();
        return;
    }
    view.Mode7Picture = BuildMode7Picture(view.Tileset.Mode7Pixels, view.Tileset.DisplayPalette);
    // A whole redraw reads the map alone (the copy is what the drawing takes).
    std::vector<uint8_t> map(mode7Map.begin(), mode7Map.end());
    DrawMode7Map(view.Mode7Canvas, map, view.Mode7Picture, view.Mode7Table.Bytes,
                 view.Mode7Table.ChosenOffset, tileSize, -1);
}

// Rebuilds everything drawn from a new set of Mode 7 pixels. The block table is reset before its
// picture and the preview are drawn, because both read it; blocks arranged by the user are lost.
// Outside a Mode 7 room the work stops before the canvas.
void ReadMode7Graphics(LevelViewState& view, std::span<const uint8_t> mode7Map,
                       std::span<const uint8_t> pixels, int tileSize) {
    view.Mode7Picture = BuildMode7Picture(pixels, view.Tileset.DisplayPalette);
    ResetMode7BlockTable(view.Mode7Table);
    DrawMode7TablePicture(view.Mode7TablePicture, view.Mode7Picture, view.Mode7Table);
    DrawMode7Preview(view.Mode7PreviewPicture, view.Mode7Picture, view.Mode7Table);
    view.Mode7PriorityChoice.reset();
    if (!view.Tileset.IsMode7Room) return;
    std::vector<uint8_t> map(mode7Map.begin(), mode7Map.end());
    DrawMode7Map(view.Mode7Canvas, map, view.Mode7Picture, view.Mode7Table.Bytes,
                 view.Mode7Table.ChosenOffset, tileSize, -1);
}

// Writes the 2x2 cells of a block into the map and returns the box of what the document reports as
// changed. The box stays empty when the room is not Mode 7 or the block index gives no paste.
TileBox PaintMode7Block(RoomDocument& document, const LevelViewState& view, int blockIndex) {
    if (!view.Tileset.IsMode7Room) return {};
    const std::optional<Mode7BlockPaste> paste =
        Mode7BlockPasteAt(view.Mode7Table.Bytes, view.Mode7Table.ChosenOffset, blockIndex);
    if (!paste) return {};
    TileBox changed;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            changed.Include(document.WriteMode7Cell(paste->Column + j, paste->Row + i,
                                                    paste->Tiles[static_cast<size_t>(2 * i + j)]));
    return changed;
}

// Recolours the tileset already held, without loading it again. Returns false when no tileset has
// been requested yet. The room's Mode 7 canvas is not drawn here; that takes RedrawMode7Canvas.
bool RedrawTilesetAtBrightness(LevelViewState& view, TileTablePictures& pictures, int tableTileSize,
                               uint8_t romVariantByte, int lightBulbMode, int areaIndex) {
    if (!view.LastTilesetRequest) return false;
    // The remembered request must carry the new mode too, or it would disagree with what is shown.
    view.LastTilesetRequest->LightBulbMode = lightBulbMode;
    // Must come before the Mode 7 pictures below, which take their colours from the tileset's
    // DisplayPalette.
    DrawHeldTileset(view.Tileset, view.TilesetImage, lightBulbMode);
    ShowTilesetImage(view.TilesetImage, pictures, areaIndex, romVariantByte, tableTileSize);
    if (view.Tileset.IsMode7Room) {
        // The Mode 7 sheet and the block table's pictures in the new colours; the block table
        // the user built stays.
        view.Mode7Picture = BuildMode7Picture(view.Tileset.Mode7Pixels, view.Tileset.DisplayPalette);
        DrawMode7TablePicture(view.Mode7TablePicture, view.Mode7Picture, view.Mode7Table);
        DrawMode7Preview(view.Mode7PreviewPicture, view.Mode7Picture, view.Mode7Table);
    }
    return true;
}

// Puts the label to the right of and above its marker, else to the left or below. Unlike
// TileInfoPanelPlace it measures against the whole room canvas, not the scrolled view. A label
// that would exactly touch the right edge already moves to the left.
PanelPlace IndexLabelPlace(int markerLeft, int markerTop, int markerWidth, int markerHeight,
                           int roomCanvasWidth) {
    PanelPlace place;
    place.Left = markerLeft + markerWidth + kIndexLabelWidth < roomCanvasWidth
                     ? markerLeft + markerWidth
                     : markerLeft - kIndexLabelWidth;
    place.Top = markerTop - kIndexLabelHeight >= 0 ? markerTop - kIndexLabelHeight : markerTop + markerHeight;
    return place;
}
