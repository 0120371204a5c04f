// Every edit path writes the room's cells through WriteRoomCell and reports what it changed: the
// box it reports (or the redraw it asks for) is exactly the box of the cells whose layer-1 word,
// BTS or layer-2 word now differ, and nothing when a write changed no value.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/key_state.h"
#include "document/block_brush.h"
#include "document/editor_keys.h"
#include "leveleditor/canvas_editing.h"
#include "room/block_presets.h"
#include "room/default_block_types.h"
#include "room/room_cells.h"

namespace {

constexpr int kWidth = 32;
constexpr int kHeight = 16;
constexpr int kCursorColumn = 5;
constexpr int kCursorRow = 4;
// Cells are stored row by row, so the cursor cell has index 4 * 32 + 5 = 133; ChangedCells goes
// the other way with 133 % 32 = 5 and 133 / 32 = 4.
constexpr int kCursor = kCursorRow * kWidth + kCursorColumn;

// Solid blocks numbered by cell, BTS 7, layer 2 word $0123: every write the paths make differs.
LevelData Room() {
    LevelData level;
    // With 32 * 16 = 512 cells the mask $3FF cuts nothing, so no two cells hold the same block
    // number and mirroring a box changes its cells.
    for (int i = 0; i < kWidth * kHeight; ++i) {
        level.Layer1.push_back(
            LevelTile::Make(static_cast<uint16_t>(i & 0x3FF), false, false, BlockType::Solid));
        level.BTS.push_back(7);
        level.Layer2.push_back(LevelTile{0x0123});
    }
    // Two bytes for each layer-1 word, so 512 cells give 1024.
    level.Layer1ByteCount = static_cast<uint16_t>(2 * level.Layer1.size());
    return level;
}

// Compares the three arrays index by index and grows the box by one 1 x 1 box for each cell that
// differs. Both rooms must have the same number of cells. The box stays empty when nothing
// differs; changes in cells 133 and 166, at (5, 4) and (6, 5), give a 2 x 2 box at (5, 4).
TileBox ChangedCells(const LevelData& before, const LevelData& after) {
    TileBox box;
    for (size_t i = 0; i < before.Layer1.size(); ++i)
        if (before.Layer1[i] != after.Layer1[i] || before.BTS[i] != after.BTS[i] ||
            before.Layer2[i] != after.Layer2[i])
            box.Include(TileBox{static_cast<int>(i) % kWidth, static_cast<int>(i) / kWidth, 1, 1});
    return box;
}

// Without an argument the inputs carry an empty defaults span. The span does not own its bytes, so
// a caller that passes a table must keep it alive while the inputs are used.
BlockPresetInputs AtCursor(std::span<const uint8_t> defaults = {}) {
    BlockPresetInputs inputs;
    inputs.CursorTileIndex = kCursor;
    inputs.RoomWidthTiles = kWidth;
    inputs.DefaultsLeftHalf = defaults;
    return inputs;
}

// Every block's defaults: type Bomb, BTS $3C.
std::vector<uint8_t> BombDefaults() {
    std::vector<uint8_t> half(kDefaultsLeftHalfSize, 0x3C);
    // The vector starts with $3C in every byte, the type bytes included, so this fill has to
    // replace those afterwards. Both values differ from the room's Solid and BTS 7, which makes an
    // applied default show in the comparison.
    std::fill_n(half.begin() + kDefaultsLeftTypeAt, kDefaultsBlockCount, uint8_t{0x0F});
    return half;
}

// A key pressed on the room canvas with the cursor box of columns x rows tiles on the cursor.
struct KeyPress {
    // The key state and tick counters belong to the object and not to one Press, so that a second
    // press on the same KeyPress can be taken as the other half of a pair.
    EditorKeyState Keys;
    int16_t ArrowTicks = 0;
    int16_t BtsTicks = 0;
    RoomDoorList Doors;
    std::vector<std::string> RoomKeys;

    std::optional<TileRedrawArea> Press(LevelData& level, int key, int columns = 1, int rows = 1) {
        EditorKeyView view;
        view.CursorTileIndex = kCursor;
        view.RoomWidthTiles = kWidth;
        // The view takes the box in units of its own tile size, so columns and rows are multiplied
        // by TileSize here, while CursorTileIndex stays a cell index.
        view.BoxLeft = kCursorColumn * view.TileSize;
        view.BoxTop = kCursorRow * view.TileSize;
        view.BoxWidth = columns * view.TileSize;
        view.BoxHeight = rows * view.TileSize;
        // The picker's type must differ from the room's Solid, or the = key would write the value
        // already there and the case would change nothing.
        view.PickerType = static_cast<int>(BlockType::Grapple);
        EditorKeyContext context{Keys, ArrowTicks, BtsTicks, level, Doors, RoomKeys, view};
        return EditorKeyDown(context, EditorKeyWindow::RoomCanvas, key, 0).Redraw;
    }
};

// What a path reported: the box of the cells it says it changed, as the redraw it asks for.
using Reported = std::optional<TileRedrawArea>;

struct PathCase {
    const char* Name;
    // Runs the edit on the room; a step before it (the first of two presses) goes in Prepare.
    std::function<Reported(LevelData&)> Run;
    // Runs before the room is copied for the comparison, so what it changes does not count as part
    // of the edit. Left empty, it is skipped.
    std::function<void(LevelData&)> Prepare = {};
};

// Brings the paths that report a box to the same form as the key paths, which report a redraw. An
// edit that did not apply has no box and stays without a redraw.
Reported OfBox(const std::optional<TileBox>& box) {
    if (!box) return std::nullopt;
    return RedrawOfChange(*box, kWidth);
}

TEST(CellWrites, EachEditPathReportsTheBoxItChanged) {
    const std::vector<uint8_t> defaults = BombDefaults();
    // The key cases capture this pointer by value and so share one KeyPress with the loop, which
    // can reset it and set its ticks between the two presses.
    auto keys = std::make_shared<KeyPress>();
    const PathCase cases[] = {
        {"brush: a slope dropped",
         [](LevelData& level) {
             uint8_t last = 0;
             return OfBox(
                 ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::Slopes1, 0x4A, true}, AtCursor()));
         }},
        {"brush: the BTS box dropped",
         [](LevelData& level) {
             uint8_t last = 0;
             return OfBox(ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::BTS_Image1, 0x1F, true},
                                              AtCursor()));
         }},
        {"brush: a quick slope slot",
         [](LevelData& level) {
             uint8_t last = 0;
             return OfBox(ApplySavedBts(level, last, "4A  03", AtCursor()));
         }},
        {"brush: the type picker",
         [](LevelData& level) {
             TileClipboard clip;
             return OfBox(SetTileBlockType(level, kWidth, clip, kCursor, 14, true, false).Cells);
         }},
        {"presets: a 2 x 2 block",
         [](LevelData& level) {
             uint8_t last = 0;
             return OfBox(PlaceBlockPreset(level, last, 13, 0, AtCursor()).Cells);
         }},
        {"presets: a special cell dropped",
         [](LevelData& level) {
             uint8_t last = 11; // the 1 x 2 block
             return OfBox(
                 ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::Special1, 0, true}, AtCursor()));
         }},
        {"presets: a quick special slot",
         [](LevelData& level) {
             uint8_t last = 0;
             return OfBox(ApplySavedBts(level, last, "10  01", AtCursor()));
         }},
        {"default block types: the neighbours of a preset 10",
         [&defaults](LevelData& level) {
             uint8_t last = 0;
             return OfBox(PlaceBlockPreset(level, last, 10, 0, AtCursor(defaults)).Cells);
         }},
        {"default block types: one cell",
         [&defaults](LevelData& level) {
             // A span of fixed size must be given exactly that many elements; this holds because
             // BombDefaults makes a vector of kDefaultsLeftHalfSize bytes.
             const std::span<const uint8_t, kDefaultsLeftHalfSize> half(defaults.data(),
                                                                        kDefaultsLeftHalfSize);
             return OfBox(ApplyDefaultTileTypes(level, kWidth, half, kCursor).Cells);
         }},
        {"keys: a hex digit", [keys](LevelData& level) { return keys->Press(level, vk::Digit0 + 9); }},
        {"keys: the picker's type", [keys](LevelData& level) { return keys->Press(level, vk::Equals); }},
        {"keys: an arrow", [keys](LevelData& level) { return keys->Press(level, vk::Left); }},
        {"keys: the same arrow again mirrors the cursor box",
         [keys](LevelData& level) { return keys->Press(level, vk::Up, 3, 2); },
         [keys](LevelData& level) { keys->Press(level, vk::Up, 3, 2); }},
        {"canvas editing: a paste",
         [](LevelData& level) {
             ClipboardSlot clip;
             for (int cell = 0; cell < kClipCellCount; ++cell)
                 clip.ClipTiles[static_cast<size_t>(cell)] = LevelTile{0x8055};
             SetClipRectangle(clip, 2, 3);
             return OfBox(PasteClip(level, kWidth, clip, kCursorColumn, kCursorRow, PasteOptions{}).Changed);
         }},
        {"canvas editing: a layer-2 paste",
         [](LevelData& level) {
             ClipboardSlot clip;
             clip.ClipTiles[0] = LevelTile{0x0456};
             SetClipRectangle(clip, 1, 1);
             PasteOptions options;
             // With layer 1 hidden the paste goes to layer 2, where $0456 replaces $0123. Only the
             // layer-2 comparison in ChangedCells can notice this.
             options.Layer1Shown = false;
             return OfBox(PasteClip(level, kWidth, clip, kCursorColumn, kCursorRow, options).Changed);
         }},
        {"canvas editing: an H-Copy step",
         [](LevelData& level) {
             ExtensionStroke stroke;
             // Starts the stroke on the cursor cell. Both steps run after the room was copied but
             // only the second one's box is reported, so this step must not change a cell outside
             // that box.
             ExtensionStep(level, kWidth, stroke, kCursorColumn, kCursorRow, false);
             return OfBox(ExtensionStep(level, kWidth, stroke, kCursorColumn + 1, kCursorRow, false).Changed);
         }},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.Name);
        *keys = KeyPress{};
        // Each case gets a new room, so no edit is compared with what an earlier case left behind.
        LevelData level = Room();
        if (c.Prepare) {
            c.Prepare(level);
            keys->ArrowTicks = kFlipDoublePressTicks; // the second press comes within the window
        }
        // Copied after Prepare: for the double arrow, the first press's flip is then part of the
        // starting state and only the second press is measured.
        const LevelData before = level;
        const Reported reported = c.Run(level);
        const TileBox changed = ChangedCells(before, level);
        // Guards the comparison below: a case that edits nothing would prove nothing about the
        // reported box.
        ASSERT_FALSE(changed.Empty()) << "the edit changes the room";
        ASSERT_TRUE(reported);
        // Tests for equality, so a report that is too large fails just as one that leaves out a
        // changed cell.
        EXPECT_EQ(*reported, RedrawAreaOf(changed, kWidth));
    }
}

// A write of the values a cell already holds changes nothing and reports nothing to redraw.
TEST(CellWrites, AWriteOfTheSameValuesReportsNothing) {
    LevelData level = Room();
    uint8_t last = 0;
    ASSERT_TRUE(ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::Slopes1, 0x4A, true}, AtCursor()));
    const LevelData once = level;
    // The result has two separate answers: no value means the drop did not apply, while an empty
    // box means it applied and every cell kept its value.
    const std::optional<TileBox> again =
        ApplyBlockBrushDrop(level, last, {BlockBrushDragSource::Slopes1, 0x4A, true}, AtCursor());
    ASSERT_TRUE(again) << "the drop still applies";
    EXPECT_TRUE(again->Empty());
    EXPECT_EQ(level, once);

    KeyPress keys;
    // The first press gives the cell the picker's Grapple type, so the second one finds it already
    // there and must return no redraw at all.
    keys.Press(level, vk::Equals);
    EXPECT_FALSE(keys.Press(level, vk::Equals)) << "the same type again";
}

} // namespace
