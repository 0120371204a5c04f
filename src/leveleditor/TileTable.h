#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "leveleditor/tile_table_model.h"
#include "render/clip_preview.h"
#include "widgets/ManagedWindow.h"

class BlockBrushPanelLink;
class BlockBrushDragController;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QRect;
class QScrollBar;
struct AppState;
struct TableTileSizeChange;
class TileTableVal;
class EditorServices;
class LevelEditorHost;

// What a press and a release on the tile table ask of the windows around it. Each unset hook
// goes to the window named in its line; a window (or a test) that wants the call sets the hook.
struct TileTableHooks {
    // Unchecks "X Flip" and then "Y Flip"; a box that was checked runs its Click, which mirrors
    // the clip held until then. Unset: the main window's boxes "HFlip" and "VFlip" when it has
    // them, with the block brush panel's Clicks, else the clipboard's own flip state.
    std::function<void()> UncheckFlipBoxes;
    // A one-cell picker brush is shown: give the copy options their kept values back and run the
    // picker's change. Unset: the main window's block brush panel.
    std::function<void()> EndPickerBrush;
    // Sets the block-type picker to `type` (0-15) and the BTS box to `btsText` (2 hex digits).
    // AppState::SettingTypePicker is raised meanwhile, so the picker leaves the room alone.
    // Unset: the main window's block brush panel.
    std::function<void(int type, const std::string& btsText)> SetBlockTypePicker;
    // The active slot's preview was drawn anew: the clipboard section shows these pictures.
    // Unset: the preview stays with this window (ClipPreview).
    std::function<void(const ClipPreviewPictures& preview)> ShowClipPreview;
    // Page Up, Page Down, End and Home on the sheet: the shared editor keys.
    std::function<void(int virtualKey)> EditorKey;
};

// The tile table window: the loaded tileset's 1024 blocks as one sheet, 32 blocks a row, from
// which a drag of up to 16 x 16 blocks becomes the level editor's brush. Item 1 of the main
// window's Windows menu; closing it only hides it.
class TileTable : public ManagedWindow {
    Q_OBJECT
  public:
    // `host` answers for the main window and the level editor.
    TileTable(AppState& state, EditorServices& services, std::unique_ptr<LevelEditorHost> host);
    ~TileTable() override;

    TileTableHooks Hooks;

    // Mouse procedures of the sheet: button 1 left, 2 right, 4 middle (summed when several are
    // held), shift 1 Shift, 2 Ctrl, 4 Alt, (x, y) in sheet pixels. The tileset editor's block
    // sheet calls the press and the release too.
    void MenuPicture1_MouseDown(int button, int shift, int x, int y);
    void MenuPicture1_MouseMove(int button, int shift, int x, int y);
    void MenuPicture1_MouseUp(int button, int shift, int x, int y);
    // Shows the defaults dialog of the block under the last press, modally.
    void MenuPicture1_DblClick();
    void MenuPicture1_KeyDown(int virtualKey, int shift);
    void PictureHScroll_Change();
    void PictureVScroll_Change();
    void MapClicker_Click();
    // The tileset editor's selection shown on the sheet: the selection frame takes `frame`.
    void PlaceSelectionFrame(const QRect& frame);

    // Shows the tileset pictures (AppState::TilePictures) anew, after ShowTilesetImage.
    void ShowSheet();
    // Applies a change of the "Tile Table Size" menu (SetTileTableTileSize) to the sheet.
    void ApplyTableTileSize(const TableTileSizeChange& change);

    // The defaults file of the tileset chosen in the main window's tileset list; empty while none
    // is chosen.
    std::filesystem::path DefaultsFile() const;
    // The dialog for the block under the last press (not shown); nullptr while no tileset is
    // chosen. Its load problem, if any, is reported.
    std::unique_ptr<TileTableVal> NewDefaultsDialog();

    // The column and row of the last press; after a release the larger column and row of press
    // and release.
    int PressCellX = 0;
    int PressCellY = 0;
    // The active slot's preview as the last release drew it.
    const ClipPreviewPictures& ClipPreview() const { return preview_; }

    QFrame* NormalTiles = nullptr;
    QWidget* SheetView = nullptr;    // the 512 x 256 view the sheet moves in
    QWidget* MenuPicture1 = nullptr; // the block sheet
    std::vector<QLabel*> Target;     // element 0: the selection frame
    QScrollBar* PictureVScroll = nullptr;
    QScrollBar* PictureHScroll = nullptr;
    QPushButton* MapClicker = nullptr;

    // --- The Mode 7 page (TileTableMode7.cpp), shown in the Mode 7 view in place of the sheet.
    // Switches the pages: the Mode 7 page, or the block sheet with its vertical bar.
    void ShowMode7Page(bool mode7);
    // The tileset loader split a Mode 7 tileset's graphics into `path` (256 tiles of 64 one-byte
    // pixels): the sheet is drawn from it, the table reset to $FF with block 0 chosen, the map
    // redrawn, the priority box set from the pixels.
    void ReadMode7GFX(const std::filesystem::path& path);
    void Mode7Picture_MouseMove(int button, int shift, int x, int y);
    // A press on the sheet starts a drag of the tile under the pointer at once.
    void Mode7Picture_MouseDown(int button, int shift, int x, int y);
    // A drop on the preview at (x, y); fromSheet false: it did not come from the Mode 7 sheet.
    void Mode7TilePreview_DragDrop(bool fromSheet, int x, int y);
    void Mode7Table_MouseDown(int button, int shift, int x, int y);
    void Mode7Table_MouseMove(int button, int shift, int x, int y);
    void cmdSaveLoadM7Table_Click(int index);
    // The chosen block changed outside the page (a pick on the Mode 7 canvas): its captions,
    // preview and table cell are drawn again.
    void ShowChosenMode7Block();
    // The drags of the sheet; nullptr restores the system's drag.
    void SetMode7DragController(BlockBrushDragController* controller);

    QFrame* Mode7Tiles = nullptr;
    QWidget* Mode7Picture = nullptr;
    QLabel* Mode7GFX = nullptr; // hidden: the sheet is drawn from the graphics directly
    QGroupBox* Mode7TableFrame = nullptr;
    QWidget* Mode7Table = nullptr;
    QWidget* Mode7TilePreview = nullptr; // Tag: the chosen block's byte offset
    std::vector<QLabel*> TileTable8x8;
    std::vector<QPushButton*> cmdSaveLoadM7Table;
    QCheckBox* Mode7Priority = nullptr;

  private:
    void BuildMode7Page();
    void ShowMode7Pictures();
    void ShowMode7Captions();
    void ReportMode7Problem(const std::string& problem);
    int SheetZ() const;
    bool SpaceDown() const;
    bool DragScrolls(int button) const;
    void ShowFrame();
    BlockBrushPanelLink* Brush() const;
    void UncheckFlipBoxes();
    TileTableDefaultsBytes ReadDefaults();
    // A problem with the defaults file goes to the task log once, until the file reads again.
    void ReportDefaultsProblem(const std::string& problem);
    void SetPickerFromClip();
    void SizeLevelCursor(int columns, int rows);

    AppState& state_;
    EditorServices& services_;
    std::unique_ptr<LevelEditorHost> host_;
    SelectionFrame frame_;
    ClipPreviewPictures preview_;
    std::string reportedProblem_;
    std::unique_ptr<BlockBrushDragController> systemMode7Drag_;
    BlockBrushDragController* mode7Drag_ = nullptr;
};
