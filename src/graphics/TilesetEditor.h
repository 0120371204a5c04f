#pragma once
#include <string>
#include <vector>

#include "mainwindow/ManagedWindow.h"
#include "platform/bitmap32.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMouseEvent;
class QPushButton;
class QScrollBar;
struct AppState;
class WindowRegistry;

// The tileset editor window: the 8x8 tiles, 16x16 blocks and palette of the tileset the main
// window has loaded. Item 4 of the main window's Windows menu; closing it only hides it. Its
// tileset and CRE-set lists follow the main window's both ways.
//
// This window holds the tile sheet (the tiles drawn 16 a row into a 128 x 1024 buffer, shown
// doubled), the large views of a block's four quarters and the block preview. The controls of
// the block editor, the palette editor, the pointer panel and the special graphics are laid out
// and named here and do nothing yet.
class TilesetEditor : public ManagedWindow {
    Q_OBJECT
  public:
    TilesetEditor(AppState& state, WindowRegistry& windows);
    ~TilesetEditor() override;

    static constexpr int kWidth = 850;
    static constexpr int kHeight = 519;

    // --- Public procedures
    // Extracts the tileset's graphics again, redraws the sheet with the palette row of
    // PaletteDisplay(0)'s Tag and renews the loaded tileset's TileNotBlank flags (576-639 keep
    // theirs on an ordinary tileset).
    void RefreshTileTablePalette();
    // Redraws the large view of quarter `index` (0-3) from its tile, palette row and flips.
    void UpdateLarge8x8(int index);
    // The colour grid is the palette editor's; until it is drawn this records the call.
    void UpdatePalettePreview(bool updateScroll);
    // Open ROM: the tileset list anew, the CRE-set list on or off, the variant palettes.
    void FillTilesetLists();
    // The main window chose a tileset (or a room chose it): both lists take its selections, the
    // block preview its image, and the sheet, the block and the pointers are shown anew.
    void ShowMainWindowChoice();
    // The block preview shows the tile table's tileset image again.
    void ShowBlockPreview();

    // --- Handlers
    void GraphicSetCombo1_Click();
    void GraphicCRESetCombo1_Click();
    void GraphicSheetPicture_MouseDown(int button, int shift, int x, int y);
    void GraphicSheetPicture_MouseMove(int button, int shift, int x, int y);
    void GraphicSheetPicture_KeyDown(int keyCode, int shift);
    void GraphicsMenuPreview_KeyDown(int keyCode, int shift);
    void Menu8x8VScroll1_Change();
    void TileDragCheck_Click(int index);
    void VScroll1_Change();
    void TileTableFrame1_MouseMove();

    // While set (the tileset editor's saves), a tileset load leaves the colour grid alone.
    bool PalettePreviewFrozen = false;
    // Area-6 mode as worked out at the last tileset choice or room load: the tileset has no CRE
    // blocks and its own blocks count from 0.
    bool Area6Mode = false;
    // The anchor row of a middle-button pan of the sheet.
    int PressCellY = 0;
    // The kind of thing last under the pointer (255: a sheet tile) for the drops.
    int DragSource = 0;
    // How often the colour grid was asked to redraw (the grid itself comes with its editor).
    int PalettePreviewRequests = 0;

    // The sheet buffer (Picture1): 128 x 1024, 16 tiles of 8 x 8 a row.
    const Bitmap32& SheetBuffer() const { return sheet_; }
    int SheetRows() const { return sheetRows_; }
    // The large view of quarter `index` as last drawn (48 x 48).
    const Bitmap32& QuarterPicture(int index) const { return quarters_[static_cast<size_t>(index)]; }

    QMenuBar* MenuBar = nullptr;
    QGroupBox* InfoFrame1 = nullptr;
    QComboBox* GraphicSetCombo1 = nullptr;
    QComboBox* GraphicCRESetCombo1 = nullptr;
    QComboBox* AegisCombo1 = nullptr;
    std::vector<QLabel*> GFXPointerLabel1;
    QGroupBox* GFXFrame1 = nullptr;
    QWidget* GraphicSheetPicture = nullptr;
    QLabel* Picture1 = nullptr; // hidden: the sheet buffer is SheetBuffer()
    QScrollBar* Menu8x8VScroll1 = nullptr;
    std::vector<QPushButton*> PaletteDisplay;
    std::vector<QGroupBox*> TileTableFrame1; // 0 "Tile Table Editor", 1 "Palette Editor", 3 "Special GFX"
    QGroupBox* TableFrame1 = nullptr;        // element 1 of its array: "Tile Table"
    QWidget* Frame1 = nullptr;
    QWidget* GraphicsMenuPreview = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QCheckBox* ClipboardSelect = nullptr;
    std::vector<QLabel*> Target; // 0: the sheet's frame, 1: the preview's block frame
    std::vector<QCheckBox*> TileDragCheck;
    std::vector<QWidget*> TileTablePicture3;
    std::vector<QLabel*> TileTable8x8;
    std::vector<QLineEdit*> TileTablePalette;
    std::vector<QCheckBox*> TileTableHFlip;
    std::vector<QCheckBox*> TileTableVFlip;
    std::vector<QPushButton*> TileTableCopy;
    QPushButton* TileTableSave1 = nullptr;
    QScrollBar* TileTableScroll1 = nullptr;
    QWidget* Palette1 = nullptr;
    QWidget* Palette2 = nullptr;
    QWidget* Palette3 = nullptr;
    std::vector<QPushButton*> TileTablePalette2;
    std::vector<QLabel*> ColorLabel;
    QPushButton* SavePalette = nullptr;
    QComboBox* SpecialGFXCombo = nullptr;
    QLineEdit* SpecialGFXAddress = nullptr;

  protected:
    // The window's own moves and those of its frames ask for the block preview's focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void BuildMenus();
    void BuildSheetFrame();
    void BuildPreviewFrame();
    void BuildInfoFrame();
    void BuildPaletteFrame();
    void BuildBlockEditorFrame();
    void BuildSpecialFrame();
    void Load();
    bool WideTileset() const;
    int PaletteRow() const;
    void RefreshAfterChoice();
    void ReportSheetProblem(const std::string& problem);
    void SendEditorKey(int keyCode);

    AppState& state_;
    WindowRegistry& windows_;
    Bitmap32 sheet_;
    int sheetRows_ = 0;
    std::vector<Bitmap32> quarters_;
    Bitmap32 preview_;
    std::string reportedProblem_;
    bool syncing_ = false;
};
