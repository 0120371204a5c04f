#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "document/housekeeping_tick.h"
#include "render/tile_highlights.h"
#include "room/block_presets.h"
#include "room/tile_clipboard.h"

// The block brush panel of the main window without its widgets: the block-type picker, the
// sliding type grid, the slope and special sheets, the picker brush, the quick-BTS slots and the
// highlight boxes. The panel window keeps its controls equal to what these functions leave.

// The type grid's Left (pixels): tucked behind the preview, or slid out. A slide moves it 60
// pixels a housekeeping tick, so either way takes three ticks.
inline constexpr int kTypeGridTuckedLeft = -109;
inline constexpr int kTypeGridOutLeft = 71;

// The special sheet's cells are numbered row x 16 + column; row 0, cells 0-12, are the
// presets 1-13.
inline constexpr int kSpecialIndexRowStride = 16;
inline constexpr int kSpecialPresetCells = 13;
inline constexpr int kSheetCell = 16;

// The panel's values that the canvas, the tile table and the presets share with it.
struct BlockBrushState {
    // The slope BTS under the pointer on the slope sheet (flip bits included), the special cell
    // under the pointer, or the preset number - 1 that PlaceBlockPreset placed last.
    uint8_t LastBlockPreset = 0;
    // A picker brush is shown (the Tag of PatternPreview is "1").
    bool PickerBrushShown = false;
    // The copy options as the picker brush found them; a pick that ends the brush gives them back.
    bool SavedGraphicOnly = false;
    bool SavedBtsOnly = false;
    // The brush of special cells 9-12 as it was made. While the active clip is still that brush,
    // its anchor cell pastes only its BTS: the room tile keeps its type, as the presets keep it.
    std::optional<ClipboardSlot> TypeKeepingBrush;
    // The highlight boxes, which the room view follows, and the picker's type they compare with.
    bool HighlightSameTileType = false; // "Highlight Same Tile Type"
    bool HighlightXFlip = false;        // "X Flip"
    bool HighlightYFlip = false;        // "Y Flip"
    bool HighlightXYFlip = false;       // "XY Flip"
    int ChosenBlockType = 0;            // the picker's value
};

// The room view's highlight choices from the panel's boxes; the menu-driven fields stay.
void CopyHighlightChoices(const BlockBrushState& state, TileHighlightOptions& options);

// --- Block-type picker -----------------------------------------------------------------------

// The type the picker's change shows. With a picker brush shown the picker returns to the type
// it showed before the brush (scrollTag: the picker's Tag, decimal text, empty = 0), the brush
// is over and the change that came in is dropped; otherwise scrollValue stands.
int PickerTypeToShow(BlockBrushState& state, int scrollValue, std::string_view scrollTag);

// A press on the preview (any button but the middle one): the grid slides out, or back when it
// was out.
void ToggleTypeGrid(HousekeepingCounters& counters);

// A press on the grid at pixel (x, y) (any button but the middle one): the type under it, or
// nullopt right of the last column or below the second row. The grid slides back either way.
std::optional<int> PickFromTypeGrid(HousekeepingCounters& counters, int x, int y);

// --- Sheets and the picker brush -------------------------------------------------------------

// The special cell under pixel (x, y) of a special sheet: row x 16 + column; nullopt outside
// the 208 x 48 sheet.
std::optional<uint8_t> SpecialSheetIndexAt(int x, int y);

enum class BrushSheet { Slopes, Special };

// A right press on a sheet: the active clip becomes a brush of one block, "BTS Only" is
// forced (the copy options are kept for the end of the brush) and the brush counts as shown.
// The clip keeps cell 0's tile low byte; every other cell is cleared; cell 0 (and the extra
// cells of the larger presets) get mask $FFFF. Slope: type Slope with BTS lastBlockPreset.
// Special: the block of preset lastBlockPreset + 1 (variant 0 when returning, else 1); the
// anchor of the presets 10-13 keeps the room's type at the paste (PasteWritesCellType).
// Returns false, changing nothing, for a special cell outside 0-12.
bool MakePickerBrush(TileClipboard& clip, BlockBrushState& state, BrushSheet sheet, uint8_t lastBlockPreset,
                     bool returning);

// A pick on the canvas or a selection in the tile table ends a picker brush: the copy options
// get back the values the brush found. Returns whether a brush was shown.
bool EndPickerBrush(BlockBrushState& state, ClipboardOptions& options);

// Whether a "BTS Only" paste writes the type of clip cell `cell` into the room (it always
// writes the BTS): not for the anchor of a preset 10-13 brush while the clip is still that brush.
bool PasteWritesCellType(const BlockBrushState& state, const ClipboardSlot& active, int cell);

// --- Drags ------------------------------------------------------------------------------------

// The panel's drag sources, by their control names.
enum class BlockBrushDragSource { Slopes1, Special1, BTS_Image1 };
std::optional<BlockBrushDragSource> BlockBrushDragSourceFromName(std::string_view name);
std::string_view BlockBrushDragSourceName(BlockBrushDragSource source);

// What a panel drag carries at the moment of its drop.
struct BlockBrushDrop {
    BlockBrushDragSource Source = BlockBrushDragSource::Slopes1;
    // Slopes1: the slope BTS and Special1: the special cell, both LastBlockPreset;
    // BTS_Image1: the value of the BTS box.
    uint8_t Value = 0;
    bool Returning = true; // "Returning" at the drop
    bool operator==(const BlockBrushDrop&) const = default;
};

// A widget that takes the panel's drags (the level editor's room canvas). The panel hands it
// each drop with the point in the widget's own pixels.
class BlockBrushDropTarget {
  public:
    virtual ~BlockBrushDropTarget() = default;
    virtual void BlockBrushDropped(const BlockBrushDrop& drop, int x, int y) = 0;
};

// What a drop writes at inputs.CursorTileIndex: a slope becomes that tile's BTS and makes it a
// Slope (flip and block bits kept); the BTS box's value becomes its BTS; a special cell places
// preset cell + 1 with the drop's "Returning". The box of the cells whose values changed (cells
// are written through WriteRoomCell); nullopt when the tile lies outside the room.
std::optional<TileBox> ApplyBlockBrushDrop(LevelData& level, uint8_t& lastBlockPreset,
                                           const BlockBrushDrop& drop, BlockPresetInputs inputs);

// --- Quick-BTS slots ------------------------------------------------------------------------

// The Tag a drop gives a quick slot: a slope "4A  03"; a special cell its number in two decimal
// digits and "  01" when Returning, "  02" when not. nullopt for a source that a slot ignores.
std::optional<std::string> QuickBtsTagForDrop(BlockBrushDragSource source, uint8_t lastBlockPreset,
                                              bool returning);

// F11 / F12: applies a slot's Tag at inputs.CursorTileIndex. A slope slot sets the BTS and the
// type Slope (flip and block bits kept); a special slot places its preset (number + 1) with
// variant kind - 1. The box of the cells whose values changed; nullopt, writing nothing, for an
// empty slot ("No"), a slot whose preset is not two decimal digits, or a tile outside the room.
std::optional<TileBox> ApplySavedBts(LevelData& level, uint8_t& lastBlockPreset, std::string_view tag,
                                     const BlockPresetInputs& inputs);

// --- Highlight boxes ------------------------------------------------------------------------

enum class HighlightFlipBox { X, Y, XY };

// The click of a flip highlight box with its new value. "XY Flip" and the other two exclude each
// other: a click unchecks the other side. While settingCheckBoxes is raised only the box's own
// value is kept. Returns whether the room is to be redrawn.
bool ClickHighlightFlipBox(BlockBrushState& state, HighlightFlipBox box, bool checked,
                           bool settingCheckBoxes);

// --- The room ---------------------------------------------------------------------------------

// What the panel asks of the room canvas; the level editor provides it.
class BlockBrushRoomLink {
  public:
    virtual ~BlockBrushRoomLink() = default;
    virtual bool Layer1Shown() const = 0;
    // The tile under the upper left corner of the canvas's cursor box.
    virtual int CursorTileIndex() const = 0;
    virtual int RoomWidthTiles() const = 0;
    // The left half of the tileset's block defaults (empty when there is no defaults file).
    virtual std::span<const uint8_t> BlockDefaultsLeftHalf() const { return {}; }
    virtual void RedrawWholeRoom() = 0;
};
