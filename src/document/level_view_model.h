#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_profile.h"
#include "document/mode7_block_table.h"
#include "platform/bitmap32.h"
#include "render/bts_text.h"
#include "render/mode7_view.h"
#include "render/room_redraw.h"
#include "render/room_view_geometry.h"
#include "render/tile_highlights.h"
#include "render/tileset_image.h"
#include "render/tileset_loader.h"
#include "render/tileset_pictures.h"
#include "room/open_room.h"
#include "room/room_cells.h"
#include "room/undo_rings.h"

class RoomDocument;

// The level editor's view without its window: what it shows (the room canvas, the Mode 7 canvas,
// the tileset they are drawn from), the numbers the view is laid out by, and the rules of the
// view and preference menus that drive it. The windows apply what these functions return.

// What the level view owns for the whole run; one instance in the program's state. The room
// and tile-table geometry and the tile table's pictures are the program's own (AppState); the
// cursor is the room document's.
struct LevelViewState {
    // The room canvas, drawn at RoomViewGeometry::TileSize; "Layer 1" starts checked.
    RoomView View{.RoomLevel = {}, .Layer1Shown = true, .Layer2Shown = false};
    // The loaded tileset. LastTilesetRequest is what the tileset choice loaded last (nullopt:
    // none yet); a brightness change draws it again from what it holds.
    TilesetData Tileset;
    TilesetImageState TilesetImage;
    std::optional<TilesetLoadRequest> LastTilesetRequest;
    // The Mode 7 view: which canvas is shown, the tile sheet and the canvas (64 x TileSize square).
    Mode7ViewState Mode7;
    Bitmap32 Mode7Picture;
    Bitmap32 Mode7Canvas;
    // The tile table's Mode 7 page: the custom block table with its chosen block, its picture
    // and the chosen block's preview; the tile last under the pointer on a sheet (HoverIndex);
    // the priority box as the user set it (nullopt: untouched since the graphics were read, so a
    // save keeps every pixel's bit 7 as loaded).
    Mode7BlockTable Mode7Table;
    Bitmap32 Mode7TablePicture;
    Bitmap32 Mode7PreviewPicture;
    int HoverIndex = 0;
    std::optional<bool> Mode7PriorityChoice;
    // The painter of BTS digits, made at the first redraw that prints them.
    std::optional<BtsTextPainter> BtsText;
    Bitmap32 SpecialIconSheet;

    bool AllLayersUnlocked = false; // the debug command "Unlock All Layers"
    bool SuppressRedraw = false;    // room loading is choosing the tileset
    int16_t BtsEntryTicks = 0;      // the two-keystroke BTS entry's time window, in ticks
    // What is being dragged between colour and tile controls (widgets/ColourKit.h codes; 0 none).
    uint8_t DragSource = 0;
};

// --- Scrolling (one scroll unit is one tile at every tile size)

// The canvas's Left (or Top) for a scroll value: -(value x tileSize), except that a canvas larger
// than the view never leaves a gap past the view's far edge (its far edge then lies on the
// view's), and the canvas never starts right of (below) the view's near edge. viewExtent is the
// view's width (height) in pixels.
int CanvasOffsetForScroll(int value, int tileSize, int canvasExtent, int viewExtent);

// The two liquid-line markers keep to the view's left and right edges, in canvas pixels. The
// right one stands 8 pixels inside the view's right edge, or inside the room's when the room is
// not wider than the window.
struct LiquidMarkerLefts {
    int Left = 0;
    int Right = 0;
};
LiquidMarkerLefts LiquidMarkersForScroll(int value, int tileSize, int hScrollWidth, int roomCanvasWidth,
                                         int windowWidth);

// --- The tile information panel

inline constexpr int kTileInfoWidth = 124;        // 1860 twips
inline constexpr int kTileInfoHeightLayer1 = 128; // 1920 twips
inline constexpr int kTileInfoHeightLayer2 = 98;
inline constexpr int kTileInfoTextTopLayer1 = 48; // 720 twips: below the "BTS Value" row
inline constexpr int kTileInfoTextTopLayer2 = 33; // 495 twips: over the "BTS Value" row
// The panel measures the view with 16 pixels per scroll step, whatever the tile size.
inline constexpr int kTileInfoScrollStepPixels = 16;

struct PanelPlace {
    int Left = 0;
    int Top = 0;
    bool operator==(const PanelPlace&) const = default;
};

// Beside the cursor box at (boxLeft, boxTop): right of it when the panel ends before the view's
// right edge, else left of it; above it when it starts at or below the view's top, else below.
PanelPlace TileInfoPanelPlace(int boxLeft, int boxTop, int panelWidth, int panelHeight, int tileSize,
                              int roomCanvasWidth, int hScrollMax, int hScrollValue, int vScrollValue);

inline constexpr int kTileInfoRowCount = 8;
inline constexpr std::array<const char*, kTileInfoRowCount> kTileInfoCaptions = {
    "Tile Number", "Tile Data", "BTS Value", "Tile X Coord", "Tile Y", "Screen", "Tile  RAM", "BTS RAM"};

// What the panel shows for one tile. A value left empty keeps the label's previous text.
struct TileInfo {
    std::array<std::string, kTileInfoRowCount> Values;
    bool Layer2Layout = false; // the short panel whose lower rows cover "BTS Value"
};

// The rows for tile `index` under a cursor box at (boxLeft, boxTop). layer1Checked: the "Layer 1"
// item; without it and without a layer 2 the two layer rows keep their text.
TileInfo BuildTileInfo(const LevelData& level, int index, int boxLeft, int boxTop, int tileSize,
                       int roomWidthScreens, bool layer1Checked);

// --- Double click and timer

// The tile word at `index` as 4 upper-case hex digits, from layer 1 when layer1Shown, else from
// layer 2. nullopt when there is no such word (no layer 2, an index outside the room).
std::optional<std::string> MaskWordAt(const LevelData& level, int index, bool layer1Shown);

// One tick of the BTS entry's window: a positive count goes down by one.
void CountDownBtsEntry(int16_t& ticks);

// --- The "Layers" menu

inline constexpr int kLayersItemCount = 11;
enum LayersItem : int {
    kLayer1Item = 0,
    kLayer2Item = 1,
    kBtsItem = 2,
    kScrollsItem = 3,
    kPlmsItem = 4,
    kEnemiesItem = 5,
    kShowAllItem = 7,
    kHideAllItem = 8,
    kLayerPriorityItem = 10,
};
using LayersChecks = std::array<bool, kLayersItemCount>;

inline constexpr const char* kNoLayer2Status = "       No Layer 2 Available";
inline constexpr const char* kMustShowLayerStatus = "       Must Display A Tile Layer";
inline constexpr const char* kShowPriorityStatus = "       Show Layer Priority";
inline constexpr const char* kHidePriorityStatus = "       Hide Layer Priority";

// What a click asks of the markers.
enum class MarkerVisibility {
    Unchanged,
    PlmsFollowCheck,    // PLM markers in use shown exactly when "PLMs" is checked
    EnemiesFollowCheck, // the same for enemies and "Enemies"
    InUseShown,         // every marker in use shown, every other hidden
    AllHidden,
};

struct LayersClick {
    std::string Status;   // for the caption after the title and room size; empty: none
    bool Refused = false; // nothing changed
    bool Redraw = false;  // the whole room is redrawn
    MarkerVisibility Markers = MarkerVisibility::Unchanged;
};

// The click of Layers item `index` on the check marks. With the lock in force (allLayersUnlocked
// false) a tile layer always stays shown and "Layer 1" can be hidden only while "Layer 2" is
// shown; in a room without a layer 2 "Layer 1" cannot be hidden at all.
LayersClick ClickLayersItem(LayersChecks& checks, int index, bool roomHasLayer2, bool allLayersUnlocked);

LayerMenuState LayerMenuFromChecks(const LayersChecks& checks);

// --- "Level Editor Size"

inline constexpr int kCustomLevelSizeItem = 4;
inline constexpr int kScreenPixels = 256;
inline constexpr int kMinCustomScreens = 1;
inline constexpr int kMaxCustomScreens = 9;
inline constexpr const char* kCustomSizeCaption = "Custom";

// The layout of the level editor for an item: its outer size as designed (twips, the system's
// extra height included) and the view in pixels (the width of MapHScroll1, the height of
// MapVScroll1). nullopt for the separator and indexes past the menu.
struct LevelEditorLayout {
    int WidthTwips = 0;
    int HeightTwips = 0;
    int ViewWidth = 0;
    int ViewHeight = 0;
    std::string CustomItemCaption; // "Custom (WxH)" for the custom item, else "Custom"
    bool operator==(const LevelEditorLayout&) const = default;
};
std::optional<LevelEditorLayout> LevelEditorLayoutFor(int index, int customWidth, int customHeight,
                                                      int osExtraHeight);

// A stored custom size taken at start-up: below 1 becomes 1, above 9 becomes 9.
int ClampCustomScreens(int screens);

// --- The level editor size dialog

// What a box shows for a stored count: "1" for 0 or less, "9" above 9, else the count.
std::string LevelSizeBoxText(int stored);
// A box's text as a count: the leading decimal number rounded to a whole number; 0 for an empty
// box or a text that does not begin with a number.
int LevelSizeBoxValue(std::string_view text);

// --- "Brightness"

// The LightBulbMode (1-3) item `index` chooses, or nullopt when it is the item already checked
// (checkedIndex; -1 when none is) or no brightness item.
std::optional<int> BrightnessChange(int checkedIndex, int index);

// --- Drawing

// The main window's choices the room redraw follows besides the Layers menu.
struct RoomDrawOptions {
    LayerMenuState Layers;
    bool ShowSpecialBts = false;     // "Show Special BTS Tiles"
    TileHighlightOptions Highlights; // the brush panel's search highlights
};

// The Mode 7 canvas of the room's Mode 7 map at the current tile size; empty for other rooms.
void RedrawMode7Canvas(LevelViewState& view, std::span<const uint8_t> mode7Map, int tileSize);

// Reads a Mode 7 tileset's graphics (256 tiles of 64 one-byte pixels; missing bytes count as 0)
// into the sheet with the loaded palette, resets the block table to $FF with block 0 chosen,
// draws the table and the preview as the reset table and redraws the whole map. The priority
// box starts from the pixels again.
void ReadMode7Graphics(LevelViewState& view, std::span<const uint8_t> mode7Map,
                       std::span<const uint8_t> pixels, int tileSize);

// Paints the block table's chosen block at blockIndex of the room's Mode 7 map through the room
// document, which announces each tile that changed (the canvas draws them on the change); returns
// the box of the tiles that changed.
TileBox PaintMode7Block(RoomDocument& document, const LevelViewState& view, int blockIndex);

// Draws the tileset held (edits included) at another brightness, reading nothing, and renews
// the tile table's pictures from it (areaIndex: the area list's choice, for the short table of
// area 6). False when no tileset was loaded yet.
bool RedrawTilesetAtBrightness(LevelViewState& view, TileTablePictures& pictures, int tableTileSize,
                               uint8_t romVariantByte, int lightBulbMode, int areaIndex);

// --- Index labels of the markers

inline constexpr int kIndexLabelWidth = 25;
inline constexpr int kIndexLabelHeight = 18;

// The label at the marker's top-right corner, or left of the marker when it would pass the
// canvas's right edge, or below it when it would pass the top.
PanelPlace IndexLabelPlace(int markerLeft, int markerTop, int markerWidth, int markerHeight,
                           int roomCanvasWidth);
