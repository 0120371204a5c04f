#include "mainwindow/registry_editor_hosts.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QScrollBar>

#include "areamap/map_editor_host.h"
#include "core/alerts.h"
#include "core/settings_files.h"
#include "document/editor_keys.h"
#include "graphics/palette_editor_host.h"
#include "graphics/tileset_editor_host.h"
#include "leveleditor/EditorKeyDispatch.h"
#include "leveleditor/LevelEditor.h"
#include "leveleditor/TileTable.h"
#include "mainwindow/Vorna.h"
#include "mainwindow/WindowRegistry.h"
#include "objects/fx_editor_host.h"
#include "widgets/WindowServices.h"
#include "widgets/control_habits.h"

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

class RegistryMapEditorHost : public MapEditorHost {
  public:
    explicit RegistryMapEditorHost(WindowRegistry& windows) : windows_(windows) {}

    std::optional<MapRoomBoxes> RoomBoxes() const override {
        if (!windows_.MainWindowLoaded()) return std::nullopt;
        Vorna& main = windows_.MainWindow();
        MapRoomBoxes boxes;
        if (main.RoomIndexText1) boxes.RoomIndex = main.RoomIndexText1->text().toStdString();
        if (main.RegionCombo1) boxes.Region = main.RegionCombo1->currentIndex();
        return boxes;
    }
    bool SaveWarningOn() const override {
        return windows_.MainWindowLoaded() && windows_.MainWindow().Options().SaveWarning;
    }
    std::string OpenRoomKey() const override {
        if (!windows_.MainWindowLoaded()) return {};
        return windows_.MainWindow().NewMDBText1->text().toStdString();
    }
    bool CanOpenRoom() const override { return windows_.MainWindowLoaded(); }
    void OpenRoom(const std::string& key) override {
        if (!windows_.MainWindowLoaded()) return;
        Vorna& main = windows_.MainWindow();
        SetListText(*main.MDBCombo, QString::fromStdString(key), [&main] { main.MDBCombo_Click(); });
    }

  private:
    WindowRegistry& windows_;
};

class RegistryTilesetEditorHost : public TilesetEditorHost {
  public:
    explicit RegistryTilesetEditorHost(WindowRegistry& windows) : windows_(windows) {}

    int PaletteTypeIndex() const override { return CheckedPaletteType(windows_); }
    std::optional<MainTilesetChoice> TilesetChoice() const override {
        if (!windows_.MainWindowLoaded()) return std::nullopt;
        const Vorna& main = windows_.MainWindow();
        MainTilesetChoice choice;
        choice.Tileset = main.StateGraphicSetCombo1->currentIndex();
        // The list's own switch (the ROM has CRE sets), not its page's, which waits for a ROM
        // while one opens.
        choice.CreSetsOn = main.StateCRESetCombo1->isEnabledTo(main.StateCRESetCombo1->parentWidget());
        choice.CreSet = main.StateCRESetCombo1->currentIndex();
        choice.Region = main.RegionCombo1->currentIndex();
        return choice;
    }
    bool ChooseTileset(int index) override {
        if (!windows_.MainWindowLoaded()) return false;
        Vorna& main = windows_.MainWindow();
        if (!main.TilesetChangeAllowed()) return false;
        SetListIndex(*main.StateGraphicSetCombo1, index, [&main] { main.StateGraphicSetCombo1_Click(); });
        return true;
    }
    void ChooseCreSet(int index) override {
        if (!windows_.MainWindowLoaded()) return;
        Vorna& main = windows_.MainWindow();
        if (!main.TilesetChangeAllowed()) return;
        SetListIndex(*main.StateCRESetCombo1, index, [&main] { main.StateCRESetCombo1_Click(); });
    }
    void ReloadTileset() override {
        if (windows_.MainWindowLoaded()) windows_.MainWindow().StateGraphicSetCombo1_Click();
    }
    int ShowMessage(const std::string& caption, const std::string& line1, const std::string& line2,
                    bool okCancel) override {
        if (!windows_.MainWindowLoaded()) return kAlertOK;
        return windows_.MainWindow().ShowMessage(caption, line1, line2, okCancel);
    }
    void SendTileTableKey(int keyCode) override {
        if (EditorKeyDispatch* dispatch = EditorKeysOf(windows_.LevelEditorWindow())) {
            int key = keyCode;
            dispatch->KeyDown(EditorKeyWindow::TileTable, key, 0);
        }
    }
    void PlaceTileTableFrame(const QRect& frame) override {
        if (TileTable* table = windows_.MadeTileTable()) {
            if (!table->Target.empty() && table->Target[0]) table->Target[0]->setGeometry(frame);
        }
    }
    void TileTableMouseDown(int button, int shift, int x, int y) override {
        windows_.TileTableWindow().MenuPicture1_MouseDown(button, shift, x, y);
    }
    void TileTableMouseUp(int button, int shift, int x, int y) override {
        windows_.TileTableWindow().MenuPicture1_MouseUp(button, shift, x, y);
    }

  private:
    WindowRegistry& windows_;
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
    explicit RegistryFXEditorHost(WindowRegistry& windows) : windows_(windows) {}

    void ConnectLiquidLine(bool hasFXData, std::function<void(const std::string&)> surfaceDragged) override {
        LevelEditor& level = windows_.LevelEditorWindow();
        level.FXLiquid.HasFXData = hasFXData;
        level.FXSurfaceDragged = std::move(surfaceDragged);
    }
    void PlaceLiquidMarkers(int top) override {
        LevelEditor& level = windows_.LevelEditorWindow();
        if (!level.Layer3Picture1 || !level.Layer3Picture2 || !level.RoomLevel) return;
        const int height = 2 * level.RoomLevel->height();
        const int visibleRight =
            level.RoomLevel->width() > level.width() ? level.MapHScroll1->width() : level.RoomLevel->width();
        level.Layer3Picture1->setGeometry(0, top, 8, height);
        level.Layer3Picture2->setGeometry(visibleRight - 8, top, 9, height);
    }
    std::optional<std::string> FXPointerText() override {
        Vorna& main = windows_.MainWindow();
        if (main.PointerText1.size() <= 5) return std::nullopt;
        return main.PointerText1[5]->text().toStdString();
    }
    int RegionIndex() override {
        Vorna& main = windows_.MainWindow();
        return main.RegionCombo1 ? main.RegionCombo1->currentIndex() : -1;
    }

  private:
    WindowRegistry& windows_;
};

} // namespace

std::unique_ptr<MapEditorHost> MakeMapEditorHost(WindowRegistry& windows) {
    return std::make_unique<RegistryMapEditorHost>(windows);
}

std::unique_ptr<TilesetEditorHost> MakeTilesetEditorHost(WindowRegistry& windows) {
    return std::make_unique<RegistryTilesetEditorHost>(windows);
}

std::unique_ptr<PaletteEditorHost> MakePaletteEditorHost(WindowRegistry& windows) {
    return std::make_unique<RegistryPaletteEditorHost>(windows);
}

std::unique_ptr<FXEditorHost> MakeFXEditorHost(WindowRegistry& windows) {
    return std::make_unique<RegistryFXEditorHost>(windows);
}
