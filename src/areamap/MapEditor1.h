#pragma once
#include <QImage>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "areamap/area_map_document.h"
#include "areamap/map_editor_host.h"
#include "areamap/map_header_boxes.h"
#include "areamap/map_shift.h"
#include "core/rom_access.h"
#include "widgets/ManagedWindow.h"
#include "widgets/TileSheetKit.h"
#include "widgets/unsaved_edits.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class KitPicture;
struct AppState;
struct AreaMapState;
class EditorServices;
class RomReader;

// The area map editor (caption " Map Editor"), item 2 of the main window's Windows menu: paints
// the pause-screen map of the open room's area with the tile-sheet kit, marks cells hidden,
// shows and moves the open room's outline, and opens the room under the pointer (E). It is
// hidden, not closed, and follows the main window while hidden: each room of another area
// loads that area's map. Its unsaved edits are the map (tiles, reveal flags, icons, a pending
// shift) and the open room's map place in the header boxes, against what the documents read or
// last wrote (the map's and the room's); alert 8 asks about them.
class MapEditor1 : public ManagedWindow, public UnsavedEdits {
  public:
    MapEditor1(AppState& state, EditorServices& services, AreaMapDocument& document,
               std::unique_ptr<MapEditorHost> host);
    ~MapEditor1() override;

    // --- public procedures of the other windows
    // Loads area `area`'s map unless it is the loaded one (after alert 8 while changes are
    // pending and "Check Unsaved Changes" is on), then places the outline.
    void LoadMap(int area);
    // The area of the open room as the main window's boxes give it.
    int CurrentArea() const;
    // The eight map palettes into the swatches and the eight tile menus, from the open ROM.
    void LoadMapGFX();
    // Redraws all 2048 cells.
    void RefreshMap();
    // Places the room outline where the open room's header says.
    void RefreshMapHighlight();
    // The header panel was filled from the room just loaded: its map place is the file's.
    void HeaderPanelFilled(const RoomHeaderRecord& header);
    // The room header's save wrote the map place the header boxes show.
    void HeaderPlaceSaved();
    // Reads the loaded area's icon lists and shows them (after each map read).
    void LoadMapIcons();
    // The icon images of a kind (BossIcon, MissileIcon, EnergyIcon, MapIcon, SaveIcon,
    // AreaIcon), image i showing entry i of the area's list.
    const std::vector<KitPicture*>& IconImages(MapIconKind kind) const {
        return iconImages_[static_cast<int>(kind)];
    }
    // Shifts the map one cell (0 left, 1 right, 2 up, 3 down) with the room outline.
    void ShiftMapAction(MapShiftDirection direction);
    // The map canvas as shown, for the screenshot command.
    const Bitmap32& MapPicture() const;

    // The open room's map place and size: the main window's room document when it is loaded (it
    // puts them here), else a stand-in filled on each room load.
    void SetHeaderBoxes(MapHeaderBoxes* boxes);
    MapHeaderBoxes& HeaderBoxes() { return *headerBoxes_; }

    // Chooses one of several room keys under the pointer (the E key's popup); nullopt when the
    // menu closes without a choice. Tests put their own.
    std::function<std::optional<int>(const std::vector<std::string>& keys, QPoint globalAt)> ChooseRoom;

    // --- controls (names as the system's)
    KitPicture* MapPicture2 = nullptr; // the 512 x 256 canvas
    QFrame* Target3 = nullptr;         // the room outline
    KitPicture* MapPicture3 = nullptr; // the brush preview
    KitPicture* MapMagnify2 = nullptr;
    std::vector<QCheckBox*> MapTileFlip;
    QCheckBox* ShowStation1 = nullptr;            // "Hidden"
    QCheckBox* RevealHiddenTilesCheck1 = nullptr; // "Full Map"
    std::vector<KitPicture*> MapMenu1;
    QComboBox* MapTypeCombo1 = nullptr;
    std::vector<KitPicture*> MapColorLabel;
    QCheckBox* ShowIcons = nullptr; // "Display Map Icons"
    QScrollBar* ShiftMapH = nullptr;
    QScrollBar* ShiftMapV = nullptr;
    QLabel* MapScreensCounter = nullptr;
    QLabel* MapTileData = nullptr;
    QLabel* MapTileNumber = nullptr;
    QLabel* MapCoordinate = nullptr;
    QPushButton* LoadMapData = nullptr; // "Load Map", Tag = the loaded area ("255": none)
    QPushButton* SaveMap = nullptr;     // "Save Map"

    const TileSheetKit& Kit() const { return *kit_; }
    TileSheetKit& Kit() { return *kit_; }

    // Handlers (public so the main window and tests drive them as the controls do).
    void MapPicture2_MouseDown(int buttons, int x, int y);
    void MapPicture2_MouseMove(int buttons, int x, int y);
    void MapPicture2_KeyDown(int virtualKey);
    void MapMenu1_MouseDown(int menu, int x, int y);
    void MapTypeCombo1_Click();
    void MapColorLabel_DblClick();
    void ShowStation1_Click();
    void RevealHiddenTilesCheck1_Click();
    void LoadMapData_Click();
    void SaveMap_Click();
    // Clicks "Save Map" as a Yes to alert 8 does: true when nothing is left unsaved (the map was
    // written, or no ROM is open). A map that could not be read, or a write that fails, saves
    // nothing and keeps the changes: the caller then acts as on Cancel.
    bool SaveMapChanges();
    bool SaveEdits() override { return SaveMapChanges(); }
    // Alert 8, " Save Map Changes".
    int AskWhetherToSave(EditorServices& services) override;
    void MapPage_Click(int index);
    void ShowIcons_Click();
    void ShiftMapH_Change();
    void ShiftMapV_Change();
    void Icon_MouseDown(MapIconKind kind, int index, int buttons, int x, int y);
    void Icon_MouseMove(MapIconKind kind, int index, int buttons, int x, int y);
    void Form_Load();

  protected:
    // Puts the header boxes' map place back as read and reads the loaded area's map again.
    void ReloadFromFile() override;

  private:
    // --- controls and state the window alone uses
    std::vector<QPushButton*> MapPage;
    std::vector<QWidget*> MapFrame1;
    QLabel* MapTileIndex = nullptr;
    QLabel* MapTileBit = nullptr;
    std::vector<KitPicture*> MapPaletteLabel;

    // The open room's map place as its header holds it (the bytes a save writes).
    MapPlace ShownPlace() const;
    // The header boxes' place differs from the room's as read: the map's save writes it.
    bool PlaceEdited() const;
    // Asks alert 8 about pending edits while "Check Unsaved Changes" is on: false on Cancel.
    bool MayReplaceMap();
    // Reads area `area`'s map whatever is loaded into the document.
    void ReadMap(int area);
    // What the window shows of the map is the document's: the canvas, the icons, the counts.
    void ShowMap();
    // The document writes the open room's place where the header boxes moved it.
    void PutOpenRoomPlace();
    void BuildControls();
    void DrawMapTile(int cell);
    void UpdateMagnifier(int x, int y);
    void UpdateScreensCount();
    void UpdateReadOuts();
    void ShowTileData(int cell);
    void DrawPreviewOverlay(Bitmap32& preview);
    void DrawMenuRow(const RomReader* rom, int row);
    void EnterRoomUnderPointer();
    void PlaceOutline(int x, int y, int width, int height);
    void MoveRoomToPointer(int x, int y);
    void ShowMapProblem();
    // False while the loaded map could not be read: nothing may change it.
    bool MapEditable() const;
    uint32_t SwatchColour(int index) const;
    // The four swatches of palette row `row`.
    void FillColourSwatches(int row);
    void ShowIconImages();
    void ShowIconPicture(MapIconKind kind, int index);

    AppState& state_;
    EditorServices& services_;
    std::unique_ptr<MapEditorHost> host_;
    AreaMapDocument& document_;
    AreaMapState& map_; // the document's values
    std::unique_ptr<TileSheetKit> kit_;
    MapHeaderBoxesStandIn standIn_;
    MapHeaderBoxes* headerBoxes_ = &standIn_;
    std::array<uint32_t, 32> paletteColours_{}; // the swatches, Windows colours
    int pointerX_ = 0;
    int pointerY_ = 0;
    int cursorCell_ = 0;
    std::array<std::vector<KitPicture*>, kMapIconKinds> iconImages_;
    QPoint dragAnchor_;

    bool lastSaveMapWritten_ = false; // set by SaveMap_Click for SaveMapChanges
};
