#pragma once
#include <QPixmap>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "document/level_view_model.h"
#include "room/tile_clipboard.h"

class BlockBrushPanelLink;
struct ClipPreviewPictures;
struct DoorFollow;

// What the level editor, the tile table and the editor keys ask of the program around them: the
// commands of the other window of the pair, and the main window's menus, commands and controls.
// The main window is made at the program's start, after these windows may be; until it is made
// every question about it is answered with "nothing" (nullptr, nullopt, false, -1) and every
// command does nothing.
class LevelEditorHost {
  public:
    virtual ~LevelEditorHost() = default;

    // --- The other window of the pair
    // The keys the tile table hands on, pressed in the level editor's keys (made at its first use).
    virtual void PressTileTableKey(int virtualKey) = 0;
    // A pick on the Mode 7 canvas chose a block: the tile table shows it (made at its first use).
    virtual void ShowChosenMode7Block() = 0;
    // The level editor, when it is made: its Mode 7 canvas is drawn again; its room cursor box
    // takes a brush's size in pixels.
    virtual void RefreshMode7Canvas() = 0;
    virtual void SizeLevelCursor(int width, int height) = 0;

    // --- What the main window shows
    // The block brush panel of the "Tiles && BTS" page.
    virtual BlockBrushPanelLink* BlockBrush() = 0;
    // Item `item` of the Layers menu is checked; nullopt without the main window or the item.
    virtual std::optional<bool> LayerChecked(std::size_t item) const = 0;
    // "Show PLM / Enemy Index", "Snap to Grid" (enemy drags) and "Move Possessors Together".
    virtual bool ShowEnemyPlmIndexChecked() const = 0;
    virtual bool SnapToGridChecked() const = 0;
    virtual bool MovePossessorsChecked() const = 0;
    // The checked item of the "Level Tile Size" menu; kNoLevelTileSizeChecked when none is.
    virtual int CheckedLevelTileSizeItem() const = 0;
    // The options a redraw of the room view follows (Layers, "Show Special BTS Tiles", the
    // panel's highlight boxes).
    virtual std::optional<RoomDrawOptions> DrawOptions() const = 0;
    // The tileset the room's graphics were last loaded from, which the tileset list shows; -1
    // while none is.
    virtual int CurrentTileset() const = 0;
    // The pause that paces the scroll steps of a marker dragged to the view's edge: a step may
    // run while it rests (never without the main window), and each step starts it again.
    virtual bool ScrollPauseResting() const = 0;
    virtual void StartScrollPause() = 0;
    // The picture of the panel's BTS drag icon; a null pixmap when it has none.
    virtual QPixmap BtsDragIcon() const = 0;

    // --- What the main window does
    // The whole room drawn again and shown.
    virtual void RedrawWholeRoom() = 0;
    virtual void ShowUndoMenuState() = 0;
    virtual void UpdateRoomSizeCaption() = 0;
    // The clipboard section's active slot shows these pictures.
    virtual void ShowClipPreview(const ClipPreviewPictures& preview) = 0;
    // The clipboard section's masked-write box shows `word`.
    virtual void ShowMaskWriteValue(const std::string& word) = 0;
    virtual void ShowLevelEditorStatus(std::string_view status) = 0;
    // The clipboard section's "X Flip" and "Y Flip" boxes are unchecked; a box that was checked
    // mirrors the clip held until then back (the clip alone without the main window).
    virtual void UncheckClipFlips() = 0;
    // Clicks the clipboard section's slot box of clipboard slot `slot`, which switches the clip
    // and draws its previews; false (nothing done) without the main window.
    virtual bool ClickClipSlot(int slot) = 0;

    // --- The main window's commands the editor keys give
    virtual void SaveRoom() = 0;
    virtual void UndoRedo(bool redo) = 0;
    virtual void ToggleMode7() = 0;
    virtual void ChooseLightBulb(int item) = 0;
    virtual void SetLevelTileSize(int item) = 0;
    virtual void SetTableTileSize(int item) = 0;
    // The door menu's "Save Destination" and "Door Editor".
    virtual void SaveDoorDestination() = 0;
    virtual void ShowDoorEditor() = 0;
    // Opens the room behind a door through the main window's room list (the room joins the list
    // for this run when it is not in it) at the door's view scroll. False without the main window.
    virtual bool OpenDoorRoom(const DoorFollow& follow) = 0;
};
