/*
 * Implements the host through which the level editor and tile table reach the main window and each
 * other. Option queries read the shared state, but only once Main() finds a main window; before
 * that they give false, nullopt or a "none" value. Commands such as saving, undo and resizing are
 * passed to the main window and ignored without one. Main() is asked anew on each call, so a host
 * made before the main window starts working as soon as that window is loaded.
 */
#include "mainwindow/registry_level_editor_host.h"

#include "document/AppState.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "leveleditor/level_editor_host.h"
#include "mainwindow/BlockBrushPanel.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "mainwindow/main_window_redraw.h"
#include "widgets/WindowServices.h"

namespace {

// Holds the state as non-const, unlike the hosts of the other editors, because UncheckClipFlips
// can write to the clipboard.
class RegistryLevelEditorHost : public LevelEditorHost {
  public:
    RegistryLevelEditorHost(WindowRegistry& windows, AppState& state) : windows_(windows), state_(state) {}

    // The leading :: is needed because this method hides the free function of the same name, which
    // takes the level editor as its first argument.
    void PressTileTableKey(int virtualKey) override {
        ::PressTileTableKey(windows_.LevelEditorWindow(), virtualKey);
    }
    void ShowChosenMode7Block() override { windows_.TileTableWindow().ShowChosenMode7Block(); }
    void RefreshMode7Canvas() override {
        // Asks for the level editor only if it is already made, so a refresh that comes earlier is
        // skipped.
        if (LevelEditor* editor = windows_.MadeLevelEditor()) editor->RefreshMode7Canvas();
    }
    void SizeLevelCursor(int width, int height) override {
        if (LevelEditor* editor = windows_.MadeLevelEditor()) editor->SizeCursorBox(width, height);
    }

    BlockBrushPanelLink* BlockBrush() override { return Main() ? Main()->BlockBrushControls() : nullptr; }
    // The options are the main window's: none while it is not made.
    std::optional<bool> LayerChecked(std::size_t item) const override {
        // No value means either no main window or an item past the end of the layer list. This
        // keeps an unknown layer apart from one that is switched off, and the bounds test must
        // come before the indexing below.
        if (!Main() || item >= state_.Options.Layers.size()) return std::nullopt;
        return state_.Options.Layers[item];
    }
    // False also while the main window is not made, even if the stored option is on; the next two
    // queries follow the same rule.
    bool ShowEnemyPlmIndexChecked() const override { return Main() && state_.Options.ShowEnemyPlmIndex; }
    bool SnapToGridChecked() const override { return Main() && state_.Options.SnapToGrid; }
    bool MovePossessorsChecked() const override { return Main() && state_.Options.MovePossessors; }
    int CheckedLevelTileSizeItem() const override {
        const int checked = Main() ? state_.Options.LevelTileSizeItem : -1;
        // Any negative item becomes the named constant, whether the menu has nothing checked or
        // the main window is missing. Item 5 comes back as 5, while -1 comes back as
        // kNoLevelTileSizeChecked.
        return checked < 0 ? kNoLevelTileSizeChecked : checked;
    }
    std::optional<RoomDrawOptions> DrawOptions() const override {
        // The same options RedrawRoomAndShow uses, so drawing based on them follows the same
        // layers and highlights as a full redraw.
        if (Main()) return MainWindowDrawOptions(state_);
        return std::nullopt;
    }
    // The tileset the room's graphics were last loaded from, which the list shows.
    int CurrentTileset() const override { return Main() ? state_.Document.Choice().ShownTileset : -1; }
    bool ScrollPauseResting() const override {
        const Vorna* main = Main();
        return main && main->ScrollPauseResting();
    }
    void StartScrollPause() override {
        if (Vorna* main = Main()) main->StartScrollPause();
    }
    QPixmap BtsDragIcon() const override {
        if (const Vorna* main = Main()) return main->BtsDragIcon();
        return {};
    }

    void RedrawWholeRoom() override {
        if (Vorna* main = Main()) main->RedrawLevelView();
    }
    void ShowUndoMenuState() override {
        if (Vorna* main = Main()) main->ShowUndoMenuState();
    }
    void UpdateRoomSizeCaption() override {
        if (Vorna* main = Main()) main->Services().UpdateRoomSizeCaption(false);
    }
    void ShowClipPreview(const ClipPreviewPictures& preview) override {
        if (Vorna* main = Main()) main->ShowClipPreview(preview);
    }
    void ShowMaskWriteValue(const std::string& word) override {
        if (Vorna* main = Main()) main->ShowMaskWriteValue(word);
    }
    void ShowLevelEditorStatus(std::string_view status) override {
        if (Vorna* main = Main()) main->ShowLevelEditorStatus(status);
    }
    void UncheckClipFlips() override {
        if (Vorna* main = Main()) {
            // With a main window the whole job is left to it, and the return keeps the fallback
            // below from running as well.
            main->UncheckClipFlips();
            return;
        }
        // Without a main window the two flip boxes are cleared directly in the clipboard state, so
        // the request still takes effect.
        for (const FlipAxis axis : {FlipAxis::X, FlipAxis::Y})
            SetClipFlipBox(state_.Clipboard, axis, false);
    }
    bool ClickClipSlot(int slot) override {
        Vorna* main = Main();
        // False when there is no main window or when ChooseClipSlot returns false.
        return main && main->ChooseClipSlot(slot);
    }

    void SaveRoom() override {
        if (Vorna* main = Main()) main->SaveRoom();
    }
    void UndoRedo(bool redo) override {
        if (Vorna* main = Main()) main->UndoOrRedoTiles(redo);
    }
    void ToggleMode7() override {
        if (Vorna* main = Main()) main->ToggleMode7View();
    }
    void ChooseLightBulb(int item) override {
        if (Vorna* main = Main()) main->ChooseBrightness(item);
    }
    void SetLevelTileSize(int item) override {
        // Passes false as the second argument, where the PLM form's scroll editing passes true to
        // the same method.
        if (Vorna* main = Main()) main->SetLevelTileSize(item, false);
    }
    void SetTableTileSize(int item) override {
        if (Vorna* main = Main()) main->SetTableTileSize(item);
    }
    void SaveDoorDestination() override {
        if (Vorna* main = Main()) main->SaveDoorDestinationAtCursor();
    }
    void ShowDoorEditor() override {
        if (Vorna* main = Main()) main->OpenDoorEditorAtCursor();
    }
    bool OpenDoorRoom(const DoorFollow& follow) override {
        Vorna* main = Main();
        // False means only that there was no main window to ask. True says the request was handed
        // over; it does not report how opening the room went.
        if (!main) return false;
        main->OpenDoorRoom(follow);
        return true;
    }

  private:
    // The main window when it is made; nullptr before.
    Vorna* Main() const { return windows_.MainWindowLoaded() ? &windows_.MainWindow() : nullptr; }

    WindowRegistry& windows_;
    AppState& state_;
};

} // namespace

// The host stores references only, so the registry and the state have to outlive it.
std::unique_ptr<LevelEditorHost> MakeLevelEditorHost(WindowRegistry& windows, AppState& state) {
    return std::make_unique<RegistryLevelEditorHost>(windows, state);
}
