/*
 * Changes the block type and BTS of room tiles for the type picker, for flips and for the numbered
 * presets. Room changes go out through WriteRoomTile or ApplyDefaultTileTypes, and the boxes they
 * return are merged into the one handed to the caller. PlaceBlockPreset first writes the cursor
 * tile from a small lookup, then treats the neighbours that the larger blocks cover. FlipBTSValue
 * writes nothing: it computes a value from its arguments alone.
 */
#include "room/block_presets.h"

#include <optional>
#include <utility>

#include "core/slope_bts.h"
#include "room/default_block_types.h"

namespace {

// The shot blocks whose BTS names a direction: each pair mirrors into the other.
inline constexpr uint8_t kShotPairX = 0x40; // $40 / $41
inline constexpr uint8_t kShotPairY = 0x42; // $42 / $43

// What presets 1-9 and the fallback write into the cursor tile; presets 10-13 keep its type.
struct PresetCell {
    std::optional<BlockType> Type; // nullopt: the type stays
    std::optional<uint8_t> Bts;    // nullopt: the BTS stays
};

// Both arrays are checked because a preset may write the tile and its BTS. It knows nothing of
// rows, so callers check the right edge themselves.
bool InRoom(const LevelData& level, int index) {
    return index >= 0 && static_cast<size_t>(index) < level.Layer1.size() &&
           static_cast<size_t>(index) < level.BTS.size();
}

// The cell's type (type x 16 + the high byte's own low nibble) and BTS, each when given.
TileBox WriteCell(LevelData& level, int width, int index, std::optional<BlockType> type,
                  std::optional<uint8_t> bts) {
    CellWrite write;
    if (type) {
        LevelTile tile = level.Layer1[static_cast<size_t>(index)];
        tile.SetType(*type);
        write.Layer1 = tile;
    }
    write.Bts = bts;
    return WriteRoomTile(level, width, index, write);
}

// k is the preset number less 1, and g is 0 or 1. Preset 1 with g = 1 gives Shot with BTS $0B; k
// 4-8 ignore g.
PresetCell CursorCellOfPreset(int k, uint8_t g) {
    switch (k) {
    case 0:
        return {BlockType::Shot, static_cast<uint8_t>(0x0A + g)};
    case 1:
        return {BlockType::Shot, static_cast<uint8_t>(0x08 + g)};
    case 2:
        return {BlockType::Crumble, static_cast<uint8_t>(0x0E + g)};
    case 3:
        return {BlockType::Grapple, static_cast<uint8_t>(0x01 + g)};
    case 4:
        return {BlockType::Treadmill, uint8_t{0x08}};
    case 5:
        return {BlockType::Treadmill, uint8_t{0x09}};
    case 6:
        return {BlockType::Treadmill, uint8_t{0x82}};
    case 7:
        return {BlockType::Spike, uint8_t{0x0F}};
    case 8:
        return {BlockType::Crumble, uint8_t{0x0B}};
    // The sized blocks: 4 x variant + 0 (1 x 1), 1 (2 x 1), 2 (1 x 2), 3 (2 x 2).
    case 9:
    case 10:
    case 11:
    case 12:
        // Preset 12 has k = 11, so g = 1 gives 4 + 2 = 6.
        return {std::nullopt, static_cast<uint8_t>(4 * g + (k - 9))};
    default:
        return {BlockType::Air, std::nullopt};
    }
}

} // namespace

BlockTypeChange SetTileBlockType(LevelData& level, int roomWidthTiles, TileClipboard& clip,
                                 int selectedTileIndex, int pickerValue, bool layer1Shown,
                                 bool settingTypePicker) {
    if (!layer1Shown || settingTypePicker) return {};
    if (pickerValue < 0 || pickerValue >= kBlockTypeCount) return {};
    if (roomWidthTiles <= 0 || selectedTileIndex < 0 ||
        static_cast<size_t>(selectedTileIndex) >= level.Layer1.size())
        return {};
    // Works on a copy, which then supplies both the room tile and the clip's cell 0, so the two
    // get the same high byte.
    LevelTile tile = level.Layer1[static_cast<size_t>(selectedTileIndex)];
    tile.SetType(static_cast<BlockType>(pickerValue));
    const TileBox cells = WriteRoomTile(level, roomWidthTiles, selectedTileIndex, CellWrite{.Layer1 = tile});
    // Cell 0 takes the whole high byte: type, flips and block-number bits alike.
    LevelTile& cell0 = clip.Active.ClipTiles[0];
    // With a new tile word of $C123, a cell 0 of $8045 becomes $C145: its own low byte stays.
    cell0.Word = static_cast<uint16_t>((tile.Word & 0xFF00) | (cell0.Word & 0x00FF));
    return {true, cells};
}

uint8_t FlipBTSValue(uint8_t bts, uint8_t tileHigh, FlipAxis axis) {
    const auto type = static_cast<BlockType>(tileHigh >> 4);
    // The bit is toggled, so flipping twice along the same axis restores the BTS.
    if (type == BlockType::Slope)
        return static_cast<uint8_t>(bts ^ (axis == FlipAxis::X ? kSlopeXFlipBit : kSlopeYFlipBit));
    if (type == BlockType::Shot) {
        const uint8_t pair = axis == FlipAxis::X ? kShotPairX : kShotPairY;
        // Masking off bit 0 matches both halves of a pair, and toggling it swaps them: $41 becomes
        // $40 under X but stays $41 under Y.
        if ((bts & 0xFE) == pair) return static_cast<uint8_t>(bts ^ 1);
    }
    return bts;
}

BlockPresetPlacement PlaceBlockPreset(LevelData& level, uint8_t& lastBlockPreset, int presetNumber,
                                      int variant, const BlockPresetInputs& inputs) {
    int k = 0;
    uint8_t g = 0;
    if (presetNumber != 0) {
        k = presetNumber - 1;
        // Stored before the position is checked, so a preset refused for a cursor outside the room
        // is still the one that number 0 repeats.
        lastBlockPreset = static_cast<uint8_t>(k);
        g = variant != 0 ? 1 : 0;
    } else {
        // A repeat takes its variant from Returning and ignores the variant argument. With 12
        // stored and Returning false, the cursor tile's BTS becomes 4 + 3 = 7.
        k = lastBlockPreset;
        g = inputs.Returning ? 0 : 1;
    }

    const int t = inputs.CursorTileIndex;
    const int width = inputs.RoomWidthTiles;
    // The width test also protects the remainder taken below from a division by zero.
    if (width <= 0 || !InRoom(level, t)) return {};

    const PresetCell cursor = CursorCellOfPreset(k, g);
    BlockPresetPlacement placed{true, WriteCell(level, width, t, cursor.Type, cursor.Bts)};
    TileBox& cells = placed.Cells;

    // The neighbours lie in the room only when the cursor is not in its last column or row.
    const bool rightInRoom = t % width + 1 < width && InRoom(level, t + 1);
    // One row down stays in the same column, so the array bounds are the whole test.
    const bool belowInRoom = InRoom(level, t + width);
    const bool belowRightInRoom = rightInRoom && InRoom(level, t + width + 1);

    switch (k) {
    case 9:
        // The span below has a fixed length and needs that many bytes behind it. With fewer, the
        // cursor tile written above stays and the neighbours are skipped.
        if (inputs.DefaultsLeftHalf.size() < kDefaultsLeftHalfSize) break;
        {
            const std::span<const uint8_t, kDefaultsLeftHalfSize> defaults(inputs.DefaultsLeftHalf.data(),
                                                                           kDefaultsLeftHalfSize);
            for (const auto& [inRoom, neighbour] :
                 {std::pair{rightInRoom, t + 1}, std::pair{belowInRoom, t + width},
                  std::pair{belowRightInRoom, t + width + 1}})
                if (inRoom) cells.Include(ApplyDefaultTileTypes(level, width, defaults, neighbour).Cells);
        }
        break;
    case 10:
        if (rightInRoom) cells.Include(WriteCell(level, width, t + 1, BlockType::HCopy, kExtensionBts));
        break;
    case 11:
        if (belowInRoom) cells.Include(WriteCell(level, width, t + width, BlockType::VCopy, kExtensionBts));
        break;
    case 12:
        if (rightInRoom) cells.Include(WriteCell(level, width, t + 1, BlockType::HCopy, kExtensionBts));
        if (belowInRoom) cells.Include(WriteCell(level, width, t + width, BlockType::VCopy, kExtensionBts));
        // The corner copies from above, where the H-Copy tile just written leads on to the cursor
        // tile.
        if (belowRightInRoom)
            cells.Include(WriteCell(level, width, t + width + 1, BlockType::VCopy, kExtensionBts));
        break;
    default:
        break;
    }
    return placed;
}
