/*
 * Implements four editor host interfaces by forwarding to the main window, the level editor and
 * the tile table through the registry. The hosts store no answers, only references, so each
 * question is worked out from the current state when it is asked. The map, tileset and palette
 * hosts allow for a main window that is not made: questions then get a neutral answer such as
 * nullopt, -1, false or an empty key, and commands meant for it do nothing. The FX host makes no
 * such test and works from the level editor and the chosen room.
 */
#include "mainwindow/registry_editor_hosts.h"

#include <QRect>

#include "areamap/map_editor_host.h"
#include "core/alerts.h"
#include "document/AppState.h"
#include "document/chosen_room.h"
#include "graphics/palette_editor_host.h"
#include "graphics/tileset_editor_host.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "objects/fx_editor_host.h"
#include "room/room_state_record.h"

namespace {

// The main window; nullptr while it is not made.
Vorna* MadeMainWindow(WindowRegistry& windows) {
    return windows.MainWindowLoaded() ? &windows.MainWindow() : nullptr;
}

// The palette format chosen in the main window's menu; -1 for none or while the main window is
// not made.
int CheckedPaletteType(WindowRegistry& windows) {
    const Vorna* main = MadeMainWindow(windows);
    return main ? main->Options().PaletteFormatItem : -1;
}

// Reads the room choice straight from the application state, which it holds as const; opening a
// room goes through the main window instead.
class RegistryMapEditorHost : public MapEditorHost {
  public:
    RegistryMapEditorHost(WindowRegistry& windows, const AppState& state)
        : windows_(windows), state_(state) {}

    std::optional<MapRoomBoxes> RoomBoxes() const override {
        // No value tells the map editor that there are no room boxes to follow, which a default
        // region and index could not express.
        if (!MadeMainWindow(windows_)) return std::nullopt;
        const RoomChoice choice = ChosenRoom(state_.Document, state_.Tables.Areas.Items);
        return MapRoomBoxes{.Region = choice.Region, .RoomIndex = choice.RoomIndexText};
    }
    bool SaveWarningOn() const override {
        return windows_.MainWindowLoaded() && windows_.MainWindow().Options().SaveWarning;
    }
    std::string OpenRoomKey() const override {
        // An empty key stands for no main window; otherwise this is the key of the loaded room,
        // whatever is picked in the lists.
        return MadeMainWindow(windows_) ? state_.Document.Choice().LoadedKey : std::string();
    }
    bool CanOpenRoom() const override { return windows_.MainWindowLoaded(); }
    void OpenRoom(const std::string& key) override {
        if (Vorna* main = MadeMainWindow(windows_)) main->ChooseRoom(key);
    }

  private:
    WindowRegistry& windows_;
    const AppState& state_;
};

// Serves two directions: questions and commands about the tileset go to the main window, while
// keys, mouse events and selection frames go to the level editor and tile table.
class RegistryTilesetEditorHost : public TilesetEditorHost {
  public:
    RegistryTilesetEditorHost(WindowRegistry& windows, const AppState& state)
        : windows_(windows), state_(state) {}

    int PaletteTypeIndex() const override { return CheckedPaletteType(windows_); }
    std::optional<MainTilesetChoice> TilesetChoice() const override {
        if (!MadeMainWindow(windows_)) return std::nullopt;
        const RoomChoice choice = ChosenRoom(state_.Document, state_.Tables.Areas.Items);
        // Region travels with the tileset fields, all four taken from one ChosenRoom result so
        // that they describe the same room.
        return MainTilesetChoice{.Tileset = choice.Tileset,
                                 .CreSetsOn = choice.CreSetsOn,
                                 .CreSet = choice.CreSet,
                                 .Region = choice.Region};
    }
    bool ChooseTileset(int index) override {
        Vorna* main = MadeMainWindow(windows_);
        // False covers both a missing main window and a ChooseTileset call that itself returned
        // false; the caller cannot tell them apart.
        return main && main->ChooseTileset(index);
    }
    void ChooseCreSet(int index) override {
        if (Vorna* main = MadeMainWindow(windows_)) main->ChooseCreSet(index);
    }
    void ReloadTileset() override {
        if (windows_.MainWindowLoaded()) windows_.MainWindow().ReloadChosenTileset();
    }
    int ShowMessage(const std::string& caption, const std::string& line1, const std::string& line2,
                    bool okCancel) override {
        // With no window to show the message, the answer is OK even for an OK/Cancel question, so
        // the caller carries on as if the user had agreed.
        if (!windows_.MainWindowLoaded()) return kAlertOK;
        return windows_.MainWindow().ShowMessage(caption, line1, line2, okCancel);
    }
    void SendTileTableKey(int keyCode) override { PressTileTableKey(windows_.LevelEditorWindow(), keyCode); }
    void PlaceTileTableFrame(const QRect& frame) override {
        // Uses the table only if it is already made; otherwise the frame is dropped. The mouse
        // forwards below go through TileTableWindow() without such a test.
        if (TileTable* table = windows_.MadeTileTable()) table->PlaceSelectionFrame(frame);
    }
    void TileTableMouseDown(int button, int shift, int x, int y) override {
        windows_.TileTableWindow().MenuPicture1_MouseDown(button, shift, x, y);
    }
    void TileTableMouseUp(int button, int shift, int x, int y) override {
        windows_.TileTableWindow().MenuPicture1_MouseUp(button, shift, x, y);
    }

  private:
    WindowRegistry& windows_;
    const AppState& state_;
};

class RegistryPaletteEditorHost : public PaletteEditorHost {
  public:
    explicit RegistryPaletteEditorHost(WindowRegistry& windows) : windows_(windows) {}

    int PaletteTypeIndex() const override { return CheckedPaletteType(windows_); }

  private:
    WindowRegistry& windows_;
};

class RegistryFXEditorHost : public FXEditorHost {
  public:
    RegistryFXEditorHost(WindowRegistry& windows, const AppState& state) : windows_(windows), state_(state) {}

    void ConnectLiquidLine(bool hasFXData, std::function<void(const std::string&)> surfaceDragged) override {
        // The callback arrives by value and is handed on by move, so this host keeps no copy of
        // it.
        windows_.LevelEditorWindow().ConnectLiquidLine(hasFXData, std::move(surfaceDragged));
    }
    void PlaceLiquidMarkers(int top) override { windows_.LevelEditorWindow().PlaceLiquidBars(top); }
    std::optional<std::string> FXPointerText() override {
        // The pointer the room's FX were read from.
        const std::vector<std::string> texts =
            ChosenRoom(state_.Document, state_.Tables.Areas.Items).PointerTexts;
        const auto fx = static_cast<size_t>(StatePointer::FX);
        // The FX enumerator is used as an index, so the list must be longer than its value: were
        // it 3, at least 4 texts would be needed. A shorter list gives nullopt instead of a read
        // past the end.
        if (texts.size() <= fx) return std::nullopt;
        return texts[fx];
    }
    int RegionIndex() override { return ChosenRoom(state_.Document, state_.Tables.Areas.Items).Region; }

  private:
    WindowRegistry& windows_;
    const AppState& state_;
};

} // namespace

// The host keeps references to both arguments, so the registry and the state must outlive the
// returned object. The same holds for the other factories below.
std::unique_ptr<MapEditorHost> MakeMapEditorHost(WindowRegistry& windows, const AppState& state) {
    return std::make_unique<RegistryMapEditorHost>(windows, state);
}

std::unique_ptr<TilesetEditorHost> MakeTilesetEditorHost(WindowRegistry& windows, const AppState& state) {
    return std::make_unique<RegistryTilesetEditorHost>(windows, state);
}

std::unique_ptr<PaletteEditorHost> MakePaletteEditorHost(WindowRegistry& windows) {
    return std::make_unique<RegistryPaletteEditorHost>(windows);
}

std::unique_ptr<FXEditorHost> MakeFXEditorHost(WindowRegistry& windows, const AppState& state) {
    return std::make_unique<RegistryFXEditorHost>(windows, state);
}
