/*
 * Turns the block brush panel's choices into cells, either as a brush in the clipboard or as a
 * direct write to the room. MakePickerBrush overwrites the active clip and the copy options;
 * EndPickerBrush gives back the options but not the clip, and PickerBrushShown marks the time
 * between. Drops and saved BTS tags skip the clipboard: they check the cursor tile, write a slope,
 * a BTS alone or a preset, and return the box of cells written, or nullopt when nothing was
 * placed. QuickBtsTagForDrop and ApplySavedBts must agree on the tag's format.
 */
#include "document/block_brush.h"

#include "core/hex_address.h"
#include "core/quick_bts.h"
#include "render/panel_pictures.h"
#include "render/special_bts_icons.h"
#include "room/block_presets.h"

namespace {

constexpr int kSpecialSheetRows = kIconSheetHeight / kSheetCell;
constexpr int kSpecialSheetColumns = kIconSheetWidth / kSheetCell;
// A one-cell brush is 14 preview pixels a side; the larger presets take two cells across or down.
constexpr int16_t kOneCellPreview = kClipCellPixels;
constexpr int16_t kTwoCellPreview = 2 * kClipCellPixels;
constexpr uint8_t kSlopeTypeHigh = 0x10;
// The extension cells of the sized presets copy the anchor: H-Copy right of it, V-Copy below.
constexpr uint8_t kHCopyHigh = 0x50;
constexpr uint8_t kVCopyHigh = 0xD0;
// The presets 10-13 (cells 9-12) keep the room tile's type and carry their size in the BTS.
constexpr int kFirstSizedPresetCell = 9;
// The last two characters of a tag are its kind, which ApplySavedBts reads back.
constexpr const char* kSlopeKindTail = "  03";
// ApplySavedBts subtracts 1 before calling PlaceBlockPreset, so kinds 1 and 2 arrive there as 0
// and 1.
constexpr int kReturningKind = 1;
constexpr int kNotReturningKind = 2;

// Cell 0 of a special brush: its tile high byte (nullopt: as the clip had it) and BTS.
struct BrushAnchor {
    std::optional<uint8_t> High;
    uint8_t Bts = 0;
};

// `g` is 0 for a returning block and 1 for one that does not return: cell 0 gives BTS $0A or $0B.
// Cells 4-8 ignore it. The default branch takes any other cell, so the caller must check the range
// first.
BrushAnchor SpecialBrushAnchor(int cell, uint8_t g) {
    switch (cell) {
    case 0:
        return {0xC0, static_cast<uint8_t>(0x0A + g)};
    case 1:
        return {0xC0, static_cast<uint8_t>(0x08 + g)};
    case 2:
        return {0xB0, static_cast<uint8_t>(0x0E + g)};
    case 3:
        return {0xE0, static_cast<uint8_t>(0x01 + g)};
    case 4:
        return {0x30, 0x08};
    case 5:
        return {0x30, 0x09};
    case 6:
        return {0x30, 0x82};
    case 7:
        return {0xA0, 0x0F};
    case 8:
        return {0xB0, 0x0B};
    default: // 9-12: 4 x variant + size
        // Cell 11 with g = 1 gives 4 + 2 = 6.
        return {std::nullopt, static_cast<uint8_t>(4 * g + (cell - kFirstSizedPresetCell))};
    }
}

void SetHighByte(LevelTile& tile, uint8_t high) {
    // Replaces the whole high byte, not just the type: $1234 with $C0 becomes $C034. WriteSlope
    // uses SetType instead, which spares the other bits.
    tile.Word = static_cast<uint16_t>(high << 8 | (tile.Word & 0x00FF));
}

void SetExtensionCell(ClipboardSlot& clip, int cell, uint8_t high) {
    SetHighByte(clip.ClipTiles[static_cast<size_t>(cell)], high);
    clip.ClipBTS[static_cast<size_t>(cell)] = kExtensionBts;
    clip.ClipMask[static_cast<size_t>(cell)] = kClipCellInUse;
}

// The two arrays have their own sizes, so both are checked. WriteSlope indexes without a check and
// depends on its callers having asked here.
bool TileInRoom(const LevelData& level, int index) {
    return index >= 0 && static_cast<size_t>(index) < level.Layer1.size() &&
           static_cast<size_t>(index) < level.BTS.size();
}

// A slope at tile t: the BTS, and type Slope with the tile's flip and block bits kept.
TileBox WriteSlope(LevelData& level, int width, int t, uint8_t bts) {
    LevelTile tile = level.Layer1[static_cast<size_t>(t)];
    tile.SetType(BlockType::Slope);
    return WriteRoomTile(level, width, t, CellWrite{.Layer1 = tile, .Bts = bts});
}

} // namespace

void CopyHighlightChoices(const BlockBrushState& state, TileHighlightOptions& options) {
    options.HighlightSameTileType = state.HighlightSameTileType;
    options.XFlip = state.HighlightXFlip;
    options.YFlip = state.HighlightYFlip;
    options.XYFlip = state.HighlightXYFlip;
    options.ChosenBlockType = state.ChosenBlockType;
}

// With a picker brush shown, the type comes from the leading digits of the tag: "12 x" gives 12,
// and a tag without digits gives 0. The call also lowers PickerBrushShown, after which
// EndPickerBrush has nothing to restore.
int PickerTypeToShow(BlockBrushState& state, int scrollValue, std::string_view scrollTag) {
    if (!state.PickerBrushShown) return scrollValue;
    state.PickerBrushShown = false;
    int value = 0;
    for (char c : scrollTag) {
        if (!IsDecimalDigit(c)) break;
        value = value * 10 + (c - '0');
        // Leaving at the first value out of range also keeps a long run of digits from
        // overflowing.
        if (value >= kBlockTypeCount) return 0;
    }
    return value;
}

void ToggleTypeGrid(HousekeepingCounters& counters) {
    counters.TypeGridSliding = true;
    // Only the target turns, so a second click during the slide sends the grid back.
    counters.TypeGridTarget =
        counters.TypeGridTarget == kTypeGridOutLeft ? kTypeGridTuckedLeft : kTypeGridOutLeft;
}

std::optional<int> PickFromTypeGrid(HousekeepingCounters& counters, int x, int y) {
    // The grid is sent back on every click, even one that picks no type.
    counters.TypeGridSliding = true;
    counters.TypeGridTarget = kTypeGridTuckedLeft;
    const std::optional<int> column = TypeGridColumnAt(x);
    if (!column || y < 0 || y >= kTypeGridHeight) return std::nullopt;
    // The division comes first and drops the pixels within the row, then whole rows of columns are
    // added up.
    return y / kTypeGridRowHeight * kTypeGridColumns + *column;
}

std::optional<uint8_t> SpecialSheetIndexAt(int x, int y) {
    // Tested before dividing, since integer division rounds towards zero and a point just outside
    // would land in cell 0.
    if (x < 0 || y < 0) return std::nullopt;
    const int column = x / kSheetCell;
    const int row = y / kSheetCell;
    if (column >= kSpecialSheetColumns || row >= kSpecialSheetRows) return std::nullopt;
    return static_cast<uint8_t>(row * kSpecialIndexRowStride + column);
}

bool MakePickerBrush(TileClipboard& clip, BlockBrushState& state, BrushSheet sheet, uint8_t lastBlockPreset,
                     bool returning) {
    // Refused before anything changes, so false leaves the clip and its options as they were.
    if (sheet == BrushSheet::Special && lastBlockPreset >= kSpecialPresetCells) return false;

    // Saved only for the first of several picks in a row; a later pick would store the options
    // this function itself had set.
    if (!state.PickerBrushShown) {
        state.SavedGraphicOnly = clip.Options.GraphicOnly;
        state.SavedBtsOnly = clip.Options.BtsOnly;
    }
    state.PickerBrushShown = true;
    SetCopyOption(clip.Options, 1, true);

    ClipboardSlot& active = clip.Active;
    // Taken before the clip is cleared, so the new brush keeps the picture of the old cell 0.
    const LevelTile anchor = active.ClipTiles[0];
    active.ClipTiles.fill(LevelTile{});
    active.ClipBTS.fill(0);
    active.ClipMask.fill(kClipCellOff);
    active.ClipTiles[0].Word = anchor.Word;
    active.ClipMask[0] = kClipCellInUse;
    active.ClipPreviewWidth = kOneCellPreview;
    active.ClipPreviewHeight = kOneCellPreview;
    // Slopes and the small special presets never set it again, so without this an earlier sized
    // brush would linger.
    state.TypeKeepingBrush.reset();

    if (sheet == BrushSheet::Slopes) {
        SetHighByte(active.ClipTiles[0], kSlopeTypeHigh);
        active.ClipBTS[0] = lastBlockPreset;
        return true;
    }

    const int cell = lastBlockPreset;
    const uint8_t g = returning ? 0 : 1;
    const BrushAnchor brushAnchor = SpecialBrushAnchor(cell, g);
    if (brushAnchor.High) SetHighByte(active.ClipTiles[0], *brushAnchor.High);
    active.ClipBTS[0] = brushAnchor.Bts;
    // The neighbours' places come from ClipCellIndex, as the clip's cells lie in one flat array.
    const int right = ClipCellIndex(1, 0);
    const int below = ClipCellIndex(0, 1);
    const int belowRight = ClipCellIndex(1, 1);
    switch (cell) {
    case 10:
        SetExtensionCell(active, right, kHCopyHigh);
        active.ClipPreviewWidth = kTwoCellPreview;
        break;
    case 11:
        SetExtensionCell(active, below, kVCopyHigh);
        active.ClipPreviewHeight = kTwoCellPreview;
        break;
    // Two by two: the lower right cell copies its left neighbour, which in turn copies the anchor
    // above it.
    case 12:
        SetExtensionCell(active, right, kHCopyHigh);
        SetExtensionCell(active, below, kVCopyHigh);
        SetExtensionCell(active, belowRight, kHCopyHigh);
        active.ClipPreviewWidth = kTwoCellPreview;
        active.ClipPreviewHeight = kTwoCellPreview;
        break;
    default:
        break;
    }
    // Taken last, when cells, mask and preview size are final, because PasteWritesCellType
    // compares the whole slot.
    if (cell >= kFirstSizedPresetCell) state.TypeKeepingBrush = active;
    return true;
}

// TypeKeepingBrush stays, so a sized brush still in the clip goes on sparing the type of the tile
// it is pasted on.
bool EndPickerBrush(BlockBrushState& state, ClipboardOptions& options) {
    if (!state.PickerBrushShown) return false;
    state.PickerBrushShown = false;
    options.GraphicOnly = state.SavedGraphicOnly;
    options.BtsOnly = state.SavedBtsOnly;
    return true;
}

bool PasteWritesCellType(const BlockBrushState& state, const ClipboardSlot& active, int cell) {
    // Compared by value: once the clip differs in any way, cell 0 writes its type again. The
    // extension cells always write theirs, as their type is what makes them copies.
    return !(cell == 0 && state.TypeKeepingBrush && *state.TypeKeepingBrush == active);
}

std::optional<BlockBrushDragSource> BlockBrushDragSourceFromName(std::string_view name) {
    if (name == "Slopes1") return BlockBrushDragSource::Slopes1;
    if (name == "Special1") return BlockBrushDragSource::Special1;
    if (name == "BTS_Image1") return BlockBrushDragSource::BTS_Image1;
    return std::nullopt;
}

std::string_view BlockBrushDragSourceName(BlockBrushDragSource source) {
    switch (source) {
    case BlockBrushDragSource::Slopes1:
        return "Slopes1";
    case BlockBrushDragSource::Special1:
        return "Special1";
    case BlockBrushDragSource::BTS_Image1:
        break;
    }
    return "BTS_Image1";
}

std::optional<TileBox> ApplyBlockBrushDrop(LevelData& level, uint8_t& lastBlockPreset,
                                           const BlockBrushDrop& drop, BlockPresetInputs inputs) {
    const int t = inputs.CursorTileIndex;
    const int width = inputs.RoomWidthTiles;
    if (width <= 0 || !TileInRoom(level, t)) return std::nullopt;
    switch (drop.Source) {
    case BlockBrushDragSource::Slopes1:
        return WriteSlope(level, width, t, drop.Value);
    case BlockBrushDragSource::BTS_Image1:
        // Names the BTS alone, so the cell's tile word is not part of the write.
        return WriteRoomTile(level, width, t, CellWrite{.Bts = drop.Value});
    case BlockBrushDragSource::Special1:
        break;
    }
    // `inputs` is the function's own copy, so the caller's Returning is untouched. Here drop.Value
    // plays no part: the preset comes from lastBlockPreset.
    inputs.Returning = drop.Returning;
    const BlockPresetPlacement placed = PlaceBlockPreset(level, lastBlockPreset, 0, 0, inputs);
    if (!placed.Placed) return std::nullopt;
    return placed.Cells;
}

std::optional<std::string> QuickBtsTagForDrop(BlockBrushDragSource source, uint8_t lastBlockPreset,
                                              bool returning) {
    switch (source) {
    case BlockBrushDragSource::Slopes1:
        // Slopes write their number in hex: $1F gives "1F  03".
        return HexPad(lastBlockPreset, 2) + kSlopeKindTail;
    case BlockBrushDragSource::Special1: {
        // Special presets write theirs in decimal, padded to two digits: 7 becomes "007", then
        // "07", and a returning block's tag is "07  01".
        const std::string digits = "00" + std::to_string(lastBlockPreset);
        return digits.substr(digits.size() - 2) + "  " +
               HexPad(returning ? kReturningKind : kNotReturningKind, 2);
    }
    case BlockBrushDragSource::BTS_Image1:
        break;
    }
    return std::nullopt;
}

std::optional<TileBox> ApplySavedBts(LevelData& level, uint8_t& lastBlockPreset, std::string_view tag,
                                     const BlockPresetInputs& inputs) {
    // The length test covers both two-character cuts below, at the head and at the tail.
    if (tag.size() < 2 || QuickBtsWordFromTag(tag) == 0) return std::nullopt;
    const int t = inputs.CursorTileIndex;
    const int width = inputs.RoomWidthTiles;
    if (width <= 0 || !TileInRoom(level, t)) return std::nullopt;
    const std::string_view head = tag.substr(0, 2);
    const auto kind = static_cast<int>(HexValue(tag.substr(tag.size() - 2)));
    if (kind == kQuickBtsSlopeKind) return WriteSlope(level, width, t, static_cast<uint8_t>(HexValue(head)));
    // A special preset's head is decimal, so a hex letter, valid for a slope, is refused here
    // before it enters the sum.
    if (!IsDecimalDigit(head[0]) || !IsDecimalDigit(head[1])) return std::nullopt;
    // Tags count cells from 0 and presets count from 1: "07  01" asks for preset 8.
    const int preset = (head[0] - '0') * 10 + (head[1] - '0') + 1;
    const BlockPresetPlacement placed = PlaceBlockPreset(level, lastBlockPreset, preset, kind - 1, inputs);
    if (!placed.Placed) return std::nullopt;
    return placed.Cells;
}

bool ClickHighlightFlipBox(BlockBrushState& state, HighlightFlipBox box, bool checked,
                           bool settingCheckBoxes) {
    bool& own = box == HighlightFlipBox::X   ? state.HighlightXFlip
                : box == HighlightFlipBox::Y ? state.HighlightYFlip
                                             : state.HighlightXYFlip;
    // The box's own flag follows the check box even when code sets it; only the clearing of the
    // others is left to real clicks.
    own = checked;
    if (settingCheckBoxes) return false;
    // X and Y may be on together, but XY excludes both. Unchecking a box clears the opposite side
    // too.
    if (box == HighlightFlipBox::XY) {
        state.HighlightXFlip = false;
        state.HighlightYFlip = false;
    } else {
        state.HighlightXYFlip = false;
    }
    return true;
}
