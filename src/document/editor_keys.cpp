#include "document/editor_keys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "core/hex_address.h"
#include "core/key_state.h"
#include "document/liquid_line.h"
#include "room/room_header.h"

namespace {

constexpr int kKeyC = 67, kKeyD = 68, kKeyE = 69, kKeyL = 76;
constexpr int kKeyS = 83, kKeyY = 89, kKeyZ = 90;
constexpr int kDigit1 = 49, kDigit4 = 52, kDigit9 = 57;
constexpr int kLetterF = 70;
constexpr int kNumpad9 = 105;
constexpr int kNumpadToDigit = 48; // a keypad digit's code less this is the digit's own code
constexpr int kF10 = 121;
// The liquid surface is given in game pixels, 16 a tile.

constexpr int kExactlyCtrl = kCtrlHeld;
constexpr int kExactlyCtrlShift = kCtrlHeld | kShiftHeld;

// Ctrl+C saves a door destination only on a screen's first or last column or row.
constexpr int kScreenLastTile = kTilesPerScreenSide - 1;

// The tile word: bits 0-11 are the block number and the flips, bits 12-15 the block type.
constexpr uint16_t kGraphicBits = 0x0FFF;
constexpr uint16_t kTypeBits = 0xF000;
constexpr uint16_t kLowNibble = 0x0F;

// A door's destination room is a header in bank $8F, which the room list names by its PC
// offset: $8F:xxxx lies at PC $7xxxx.
constexpr uint16_t kBankStart = 0x8000;
constexpr const char* kRoomKeyBankDigit = "7";
// The view position a door gives is its screen x 16 tiles, kept to 8 bits.
constexpr int kScrollByteMask = 0xFF;

constexpr const char* kInvalidDoorHead = "       Door BTS $";
constexpr const char* kInvalidDoorTail = " is not a valid door in this room";

bool TileInRoom(const LevelData& level, int tile) {
    return tile >= 0 && static_cast<size_t>(tile) < level.Layer1.size();
}

bool IsArrowKey(int key) {
    return key >= vk::Left && key <= vk::Down;
}

FlipAxis AxisOfArrow(int key) {
    return key == vk::Left || key == vk::Right ? FlipAxis::X : FlipAxis::Y;
}

std::optional<int> HexDigitValue(int key) {
    if (key >= vk::Digit0 && key <= kDigit9) return key - vk::Digit0;
    if (key >= vk::LetterA && key <= kLetterF) return 10 + key - vk::LetterA;
    return std::nullopt;
}

TileFlipOptions FlipOptionsOf(const EditorKeyView& view) {
    return TileFlipOptions{view.Layer1Checked, view.GraphicOnly, view.BtsOnly};
}

// Two cells of the mirror box change places: on layer 1 the graphic part (block number and
// flips) unless "BTS Only", the block type and the BTS unless "Graphic Only"; on layer 2 the
// whole word unless "BTS Only". The box of the cells that changed.
TileBox ExchangeCells(LevelData& level, int roomWidthTiles, size_t a, size_t b,
                      const TileFlipOptions& options) {
    if (a == b) return {};
    CellWrite first;
    CellWrite second;
    if (options.Layer1) {
        if (a >= level.Layer1.size() || b >= level.Layer1.size()) return {};
        uint16_t firstWord = level.Layer1[a].Word;
        uint16_t secondWord = level.Layer1[b].Word;
        const auto swapBits = [&firstWord, &secondWord](uint16_t bits) {
            const uint16_t firstBits = firstWord & bits;
            firstWord = static_cast<uint16_t>((firstWord & ~bits) | (secondWord & bits));
            secondWord = static_cast<uint16_t>((secondWord & ~bits) | firstBits);
        };
        if (!options.BtsOnly) swapBits(kGraphicBits);
        if (!options.GraphicOnly) {
            swapBits(kTypeBits);
            if (a < level.BTS.size() && b < level.BTS.size()) {
                first.Bts = level.BTS[b];
                second.Bts = level.BTS[a];
            }
        }
        first.Layer1 = LevelTile{firstWord};
        second.Layer1 = LevelTile{secondWord};
    } else if (!options.BtsOnly && a < level.Layer2.size() && b < level.Layer2.size()) {
        first.Layer2 = level.Layer2[b];
        second.Layer2 = level.Layer2[a];
    } else {
        return {};
    }
    TileBox changed = WriteRoomTile(level, roomWidthTiles, static_cast<int64_t>(a), first);
    changed.Include(WriteRoomTile(level, roomWidthTiles, static_cast<int64_t>(b), second));
    return changed;
}

// Flips one room tile along `axis`: the tile word's flip bit (unless BtsOnly) and, on layer 1,
// its BTS by FlipBTSValue (unless GraphicOnly). The box of the cell when it changed.
TileBox FlipRoomTile(LevelData& level, int roomWidthTiles, int tile, FlipAxis axis,
                     const TileFlipOptions& options) {
    if (!TileInRoom(level, tile)) return {};
    const auto i = static_cast<size_t>(tile);
    const uint16_t bit = axis == FlipAxis::X ? LevelTile::kXFlipBit : LevelTile::kYFlipBit;
    CellWrite write;
    if (options.Layer1) {
        LevelTile word = level.Layer1[i];
        if (!options.BtsOnly) word.Word ^= bit;
        write.Layer1 = word;
        if (!options.GraphicOnly && i < level.BTS.size())
            write.Bts = FlipBTSValue(level.BTS[i], static_cast<uint8_t>(word.Word >> 8), axis);
    } else if (!options.BtsOnly && i < level.Layer2.size()) {
        write.Layer2 = LevelTile{static_cast<uint16_t>(level.Layer2[i].Word ^ bit)};
    }
    return WriteRoomTile(level, roomWidthTiles, tile, write);
}

int RoundedTiles(int pixels, int tileSize) {
    return static_cast<int>(std::lround(static_cast<double>(pixels) / tileSize));
}

// The door a door tile names, or why it names none.
struct DoorOfTile {
    bool IsDoor = false;
    std::optional<size_t> Index; // the door's index in the room's list; nullopt: the BTS names none
    uint8_t Bts = 0;
};

DoorOfTile DoorUnderCursor(const EditorKeyContext& context) {
    const int t = context.View.CursorTileIndex;
    DoorOfTile door;
    if (!TileInRoom(context.Level, t)) return door;
    const auto i = static_cast<size_t>(t);
    door.IsDoor = context.Level.Layer1[i].Type() == BlockType::Door;
    if (!door.IsDoor || i >= context.Level.BTS.size()) return door;
    door.Bts = context.Level.BTS[i];
    if (door.Bts < context.Doors.RoomDoors.size()) door.Index = door.Bts;
    return door;
}

// Ctrl+L: remembers the door under the cursor for the FX and save-station editors.
void RememberDoor(EditorKeyContext& context, EditorKeyActions& actions) {
    if (context.View.TileSize == kScrollViewTileSize) return;
    const DoorOfTile door = DoorUnderCursor(context);
    if (!door.IsDoor) return;
    // A door list that holds only the door editor's empty entry has no door in the ROM.
    const std::optional<int64_t> offset =
        door.Index ? context.Doors.DoorOffset(*door.Index) : std::optional<int64_t>();
    if (!offset) {
        actions.Status = InvalidDoorStatus(door.Bts);
        return;
    }
    context.Keys.PickedDoorOffset = *offset;
    context.Keys.FXDoorOffset = *offset;
}

void ShowDoorEditorKey(const EditorKeyContext& context, EditorKeyActions& actions) {
    if (context.View.TileSize == kScrollViewTileSize) return;
    const DoorOfTile door = DoorUnderCursor(context);
    if (!door.IsDoor) return;
    if (door.Index)
        actions.ShowDoorEditor = true;
    else
        actions.Status = InvalidDoorStatus(door.Bts);
}

std::optional<size_t> FindRoomKey(const std::vector<std::string>& keys, const std::string& key) {
    const auto same = [&key](const std::string& item) {
        return std::ranges::equal(item, key, [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
        });
    };
    const auto found = std::ranges::find_if(keys, same);
    if (found == keys.end()) return std::nullopt;
    return static_cast<size_t>(found - keys.begin());
}

// Ctrl+E: through the door under the cursor to its room, or the test room from any other tile.
void GoThroughDoorKey(EditorKeyContext& context, EditorKeyActions& actions, int shift) {
    const DoorOfTile door = DoorUnderCursor(context);
    if (!door.IsDoor) {
        if (TileInRoom(context.Level, context.View.CursorTileIndex) && shift == kExactlyCtrl)
            actions.TestRoom = true;
        return;
    }
    if (!door.Index) {
        actions.Status = InvalidDoorStatus(door.Bts);
        return;
    }
    const DoorEntry& entry = context.Doors.RoomDoors[*door.Index];
    const std::optional<std::string> key = DoorRoomKey(entry.RoomId);
    if (!key) return;
    const std::optional<size_t> listed = FindRoomKey(context.RoomKeys, *key);
    // A room missing from the list is opened only when Shift asks to add it.
    if (!listed && (shift & kShiftHeld) == 0) return;
    RememberDoor(context, actions);
    actions.FollowDoor = DoorFollow{.RoomKey = *key,
                                    .ListIndex = listed,
                                    .LevelScrollX = (entry.ScreenX * kTilesPerScreenSide) & kScrollByteMask,
                                    .LevelScrollY = (entry.ScreenY * kTilesPerScreenSide) & kScrollByteMask};
}

void SaveDoorDestinationKey(const EditorKeyContext& context, EditorKeyActions& actions) {
    const EditorKeyView& view = context.View;
    if (view.TileSize <= 0) return;
    const int column = RoundedTiles(view.BoxLeft, view.TileSize) % kTilesPerScreenSide;
    const int row = RoundedTiles(view.BoxTop, view.TileSize) % kTilesPerScreenSide;
    if (column == 0 || column == kScreenLastTile || row == 0 || row == kScreenLastTile)
        actions.SaveDoorDestination = true;
}

// A hex digit types the cursor tile's BTS: the first digit sets it at once, a second one within
// 60 ticks on the same tile makes it first x 16 + second, in the same undo step.
void TypeBtsDigit(EditorKeyContext& context, EditorKeyActions& actions, int digit) {
    const EditorKeyView& view = context.View;
    if (!view.Layer1Shown || view.TileSize < kMinBtsTypingTileSize) return;
    const int t = view.CursorTileIndex;
    if (!TileInRoom(context.Level, t) || static_cast<size_t>(t) >= context.Level.BTS.size()) return;
    if (context.Keys.BtsTypingTile != t) {
        context.BtsEntryTicks = 0;
        context.Keys.BtsTypingTile = t;
    }
    uint8_t bts = context.Level.BTS[static_cast<size_t>(t)];
    if (context.BtsEntryTicks > 0) {
        bts = static_cast<uint8_t>(bts * 16 + digit);
        context.BtsEntryTicks = 0;
        actions.PushUndo = UndoPush::SameStep;
    } else {
        bts = static_cast<uint8_t>(digit);
        context.BtsEntryTicks = kBtsSecondDigitTicks;
        actions.PushUndo = UndoPush::NewStep;
    }
    const TileBox changed = WriteRoomTile(context.Level, view.RoomWidthTiles, t, CellWrite{.Bts = bts});
    actions.Redraw = RedrawOfChange(changed, view.RoomWidthTiles);
    actions.RedrawIcons = true;
}

// "=": the cursor tile takes the picker's block type; the key-up records the undo step.
void SetTypeFromPicker(EditorKeyContext& context, EditorKeyActions& actions) {
    const EditorKeyView& view = context.View;
    if (view.TileSize == kScrollViewTileSize) return;
    const int t = view.CursorTileIndex;
    if (!TileInRoom(context.Level, t)) return;
    LevelTile tile = context.Level.Layer1[static_cast<size_t>(t)];
    tile.SetType(static_cast<BlockType>(view.PickerType & kLowNibble));
    const TileBox changed = WriteRoomTile(context.Level, view.RoomWidthTiles, t, CellWrite{.Layer1 = tile});
    actions.Redraw = RedrawOfChange(changed, view.RoomWidthTiles);
    actions.RedrawIcons = true;
}

// An arrow flips the cursor tile; the same arrow again within the double-press window also
// mirrors the cursor box, so that the two presses together mirror the box with every tile
// flipped once, as one undo step.
void FlipKey(EditorKeyContext& context, EditorKeyActions& actions, int keyCode) {
    const EditorKeyView& view = context.View;
    if (view.TileSize == kScrollViewTileSize || view.TileSize <= 0) return;
    const int t = view.CursorTileIndex;
    if (!TileInRoom(context.Level, t)) return;
    const FlipAxis axis = AxisOfArrow(keyCode);
    const TileFlipOptions options = FlipOptionsOf(view);
    TileBox changed = FlipRoomTile(context.Level, view.RoomWidthTiles, t, axis, options);

    if (keyCode == context.Keys.LastArrowKey && context.ArrowFlipTicks > 0) {
        const int columns = RoundedTiles(view.BoxWidth, view.TileSize) - 1;
        const int rows = RoundedTiles(view.BoxHeight, view.TileSize) - 1;
        if (const std::optional<TileBox> mirrored =
                MirrorTileBox(context.Level, view.RoomWidthTiles, t, columns, rows, axis, options))
            changed.Include(*mirrored);
    }
    context.Keys.LastArrowKey = keyCode;
    if (context.ArrowFlipTicks <= 0) {
        actions.PushUndo = UndoPush::NewStep;
        context.ArrowFlipTicks = kFlipDoublePressTicks;
    } else {
        actions.PushUndo = UndoPush::SameStep;
        context.ArrowFlipTicks = 0;
    }
    actions.Redraw = RedrawOfChange(changed, view.RoomWidthTiles);
    actions.UpdateRoomSizeCaption = true;
}

// The keys that act on layer 1: the door keys, hex digits and "=". True when the key was one of
// them (the procedure ends there).
bool LayerOneKey(EditorKeyContext& context, EditorKeyActions& actions, int shift) {
    const bool ctrl = (shift & kCtrlHeld) != 0;
    int& key = actions.KeyCode;
    if (ctrl) {
        switch (key) {
        case kKeyC:
            SaveDoorDestinationKey(context, actions);
            return true;
        case kKeyD:
            ShowDoorEditorKey(context, actions);
            return true;
        case kKeyE:
            GoThroughDoorKey(context, actions, shift);
            return true;
        case kKeyL:
            RememberDoor(context, actions);
            return true;
        default:
            break;
        }
    }
    if (key >= vk::Numpad0 && key <= kNumpad9) key -= kNumpadToDigit;
    if (const std::optional<int> digit = HexDigitValue(key)) {
        TypeBtsDigit(context, actions, *digit);
        return true;
    }
    if (key == vk::Equals) {
        SetTypeFromPicker(context, actions);
        return true;
    }
    return false;
}

// Alt alone shows the liquid line of a state with FX and its surface in the caption; any other
// modifiers hide it.
void LiquidLineKey(const EditorKeyView& view, EditorKeyActions& actions, int shift) {
    if (!view.HasFXData) return;
    actions.LiquidLineShown = shift == kAltHeld;
    if (shift != kAltHeld || view.TileSize <= 0) return;
    const int surface =
        static_cast<int>(std::lround(static_cast<double>(view.LiquidLineTop) * kGamePixelsPerTile)) /
        view.TileSize;
    actions.Status = kLiquidSurfaceStatus + HexPad(surface, 4);
    actions.CaptionRestoreOff = true;
}

void RunEditorKey(EditorKeyContext& context, EditorKeyActions& actions, int shift, bool fromTileWindow) {
    const int key = actions.KeyCode;
    if (key == 0 && shift == 0) return;
    const EditorKeyView& view = context.View;
    if (key == vk::PageUp || key == vk::PageDown) {
        // The brightness items are 0-2 and LightBulbMode 1-3: Page Up asks for the item after
        // the checked one, Page Down for the one before it.
        const int item = key == vk::PageUp ? view.LightBulbMode : view.LightBulbMode - 2;
        if (item >= 0 && item <= 2) actions.LightBulbItem = item;
        return;
    }
    if (key == vk::End || key == vk::Home) {
        const int step = key == vk::Home ? 1 : -1;
        if (fromTileWindow)
            actions.TableTileSizeItem = key == vk::Home ? 1 : 0;
        else
            actions.LevelTileSizeItem = NextLevelTileSizeItem(view.LevelTileSizeItem, step);
        return;
    }
    if (IsArrowKey(key)) {
        FlipKey(context, actions, key);
        return;
    }
    if (view.Layer1Checked && LayerOneKey(context, actions, shift)) return;
    if (context.Keys.TileInfoKeyHeld) {
        actions.CaptionRestoreOff = true;
        actions.ShowTileInfo = true;
    } else if (actions.KeyCode == vk::Escape && shift == kShiftHeld) {
        actions.GatherWindows = true;
    }
}

} // namespace

std::optional<int> NextLevelTileSizeItem(int checkedItem, int step) {
    const int item =
        ((checkedItem + step) % kLevelTileSizeItemCount + kLevelTileSizeItemCount) % kLevelTileSizeItemCount;
    if (item == kLevelTileSizeSeparator) return std::nullopt;
    return item;
}

std::optional<std::string> DoorRoomKey(uint16_t roomId) {
    if (roomId < kBankStart) return std::nullopt;
    return kRoomKeyBankDigit + HexPad(roomId, 4);
}

std::string InvalidDoorStatus(uint8_t bts) {
    return kInvalidDoorHead + HexPad(bts, 2) + kInvalidDoorTail;
}

std::optional<TileBox> MirrorTileBox(LevelData& level, int roomWidthTiles, int firstTile, int columns,
                                     int rows, FlipAxis axis, const TileFlipOptions& options) {
    if (roomWidthTiles <= 0 || !TileInRoom(level, firstTile)) return std::nullopt;
    const int roomRows = static_cast<int>(level.Layer1.size() / static_cast<size_t>(roomWidthTiles));
    const int firstColumn = firstTile % roomWidthTiles;
    const int firstRow = firstTile / roomWidthTiles;
    if (firstRow >= roomRows) return std::nullopt; // the cells of an unfinished last row
    const int w = std::clamp(columns, 0, roomWidthTiles - 1 - firstColumn);
    const int h = std::clamp(rows, 0, roomRows - 1 - firstRow);
    const auto cell = [&](int x, int y) {
        return static_cast<size_t>(firstTile) + static_cast<size_t>(y) * static_cast<size_t>(roomWidthTiles) +
               static_cast<size_t>(x);
    };
    // Cell (x, y) and its mirror change places, then (x, y) is flipped; every pair is exchanged
    // once, so the box ends mirrored with each tile flipped once.
    TileBox changed;
    const auto exchangeAndFlip = [&](size_t at, size_t mirror) {
        changed.Include(ExchangeCells(level, roomWidthTiles, at, mirror, options));
        changed.Include(FlipRoomTile(level, roomWidthTiles, static_cast<int>(at), axis, options));
    };
    if (axis == FlipAxis::X) {
        for (int y = 0; y <= h; ++y)
            for (int x = 0; x <= w; ++x)
                exchangeAndFlip(cell(x, y), x <= w / 2 ? cell(w - x, y) : cell(x, y));
    } else {
        for (int x = 0; x <= w; ++x)
            for (int y = 0; y <= h; ++y)
                exchangeAndFlip(cell(x, y), y <= h / 2 ? cell(x, h - y) : cell(x, y));
    }
    return changed;
}

EditorKeyActions EditorKeyDown(EditorKeyContext& context, EditorKeyWindow window, int keyCode, int shift) {
    EditorKeyActions actions;
    actions.KeyCode = keyCode;
    if (window == EditorKeyWindow::TileTable) {
        if (keyCode >= vk::PageUp && keyCode <= vk::Home) RunEditorKey(context, actions, shift, true);
        return actions;
    }
    if (keyCode == kKeyS) {
        if (shift == kExactlyCtrl) actions.SaveRoom = true;
        if (shift == kExactlyCtrlShift) {
            actions.RaiseSaveGrace = true;
            actions.SaveRoom = true;
        }
    }
    if (shift == kExactlyCtrl && keyCode == kKeyZ) actions.UndoRedo = TileUndoCommand::Undo;
    if (shift == kExactlyCtrl && keyCode == kKeyY) actions.UndoRedo = TileUndoCommand::Redo;
    if (shift == kExactlyCtrl && keyCode >= kDigit1 && keyCode <= kDigit4) {
        actions.ClipSlot = keyCode - kDigit1;
        return actions; // a clip slot key is nothing else
    }
    if (keyCode == kF10) {
        actions.ToggleMode7 = context.View.IsMode7Room;
        actions.KeyCode = 0;
    }
    if (window == EditorKeyWindow::RoomCanvas) {
        if (keyCode == vk::F11) actions.QuickBtsSlot = 0;
        if (keyCode == vk::F12) actions.QuickBtsSlot = 1;
        if (keyCode == vk::Grave) context.Keys.TileInfoKeyHeld = true;
        LiquidLineKey(context.View, actions, shift);
    }
    RunEditorKey(context, actions, shift, false);
    return actions;
}

EditorKeyActions EditorKeyUp(EditorKeyContext& context, EditorKeyWindow window, int keyCode, int shift) {
    EditorKeyActions actions;
    actions.KeyCode = keyCode;
    if (window != EditorKeyWindow::RoomCanvas) return actions;
    actions.CaptionRestoreOff = false;
    if (keyCode == vk::F11 || keyCode == vk::F12 || keyCode == vk::Equals) {
        actions.PushUndo = UndoPush::NewStep;
    } else if (keyCode == vk::Grave) {
        context.Keys.TileInfoKeyHeld = false;
        actions.HideTileInfo = true;
    }
    if (shift == 0) {
        actions.HideLiquidLine = true;
        actions.ClearAxisLock = true;
    }
    return actions;
}
