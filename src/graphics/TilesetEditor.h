#pragma once
#include <QPixmap>
#include <QRect>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/rom_access.h"
#include "graphics/tile_table_entry.h"
#include "graphics/tileset_document.h"
#include "graphics/tileset_editor_host.h"
#include "platform/bitmap32.h"
#include "widgets/ManagedWindow.h"
#include "widgets/unsaved_edits.h"

class QCheckBox;
class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QMouseEvent;
class QPushButton;
class QScrollBar;
class QTabBar;
class DragSourceLabel;
struct AppState;
class EditorServices;

// The tileset editor window: the 8x8 tiles, 16x16 blocks and palette of the tileset the main
// window has loaded. Item 4 of the main window's Windows menu; closing it only hides it. Its
// tileset and CRE-set lists follow the main window's both ways.
//
// This window holds the tile sheet (the tiles drawn 16 a row into a 128 x 1024 buffer, shown
// doubled), the block preview, the block editor, the palette editor, the special graphics (the
// three editors share one place and a tab bar), the pointer panel and the GFX and Tile Table
// menus. Its drags go through the colour kit (widgets/ColourKit.h). Its unsaved edits are of two
// parts, saved apart: the blocks of the tile tables ("Save Table") and the palette ("Save
// Palette"); a tileset load drops both.
class TilesetEditor : public ManagedWindow, public UnsavedEdits {
    Q_OBJECT
  public:
    TilesetEditor(AppState& state, EditorServices& services, TilesetDocument& document,
                  std::unique_ptr<TilesetEditorHost> host);
    ~TilesetEditor() override;

    static constexpr unsigned kTableEdits = 1;
    static constexpr unsigned kPaletteEdits = 2;
    // Saves the parts with edits: "Save Table", "Save Palette". True when all were written.
    bool SaveEdits() override;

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
    // The quarter fields from the current block's entry (TileTableScroll1); a block past the end
    // of its table shows zero fields, disabled.
    void UpdateTileTable1();
    // Packs the quarter fields into the current block's entry of the table in memory; false
    // (nothing written, said in the caption) for a block past the end of its table.
    bool TileTableSaveArray();
    // The current block's label and the frames of this window and of the tile table.
    void ShowCurrentBlock();
    void GraphicsMenuPreview_MouseDown(int button, int shift, int x, int y);
    void GraphicsMenuPreview_MouseMove(int button, int shift, int x, int y);
    void GraphicsMenuPreview_MouseUp(int button, int shift, int x, int y);
    void TileTableCopy_Click(int index);
    // The palette button of quarter q: a left click steps the row up, a right release down.
    void TileTablePaletteCommand1_Click(int quarter, bool up);
    // A left click at (x, y) of quarter q's picture: its priority, or near the block's centre
    // every quarter's (the opposite of q's).
    void TileTablePicture3_Click(int quarter, int x, int y);
    // --- Palette editing
    void Palette1_MouseDown(int button, int shift, int x, int y);
    void Palette1_DragDrop(int code, int hoverIndex, int x, int y);
    void RGBScroll1_Change();
    void PaletteHex_Change();
    void PaletteDisplay_Click(int index);
    // The variant palette c of the chosen tileset ('i' ROM only).
    void AegisCombo1_Click();
    // "Save Palette": the colours compressed into the palette's block (raw bytes in place on
    // the 'i' ROM), then the display palette, the quarters, the sheet and the reload.
    void PaletteSave1_Click();
    void UpdatePalette2ClipboardPreview();
    void UpdatePalette3ClipboardPreview();

    // --- Files and special graphics
    // "GFX": 0 export CRE, 1 import CRE, 2 export SCE, 3 import SCE graphics.
    void mnuIEGFX_Click(int index);
    // "Tile Table": 0 export CRE, 1 import CRE, 2 export SCE, 3 import SCE table.
    void mnuIETileTables_Click(int index);
    // "Palette": 0 export, 1 import the 128 colours as a palette file.
    void mnuSaveLoadPalette_Click(int index);
    void SpecialGFXCombo_Click();
    void SpecialGFXAddress_Change();
    // 0 "Export Graphics", 1 "Import Graphics".
    void SpecialGFXRipSave1_Click(int index);
    // Fills the special graphics list from special_gfx.txt, then "Custom Graphics".
    void FillSpecialGFXList();

    // --- Tileset pointers
    // The five boxes from the current offsets (each box's Tag holds its slot's PC offset).
    void ShowGFXPointers();
    void PointerText2_Change(int index);
    void PointerText2_Click(int index);
    void Pointer2Option_Click(int index);
    // "Save Tileset Pointers": the typed pointers, with Overwrite the loaded blocks at their new
    // places, all in one ROM write; then the space list, the reload and the sheet.
    void SavePointers_Click();
    void SNESPCAddress_Change(int index);

    // "Save Table": packs the current block (unless an import has just replaced a table), then
    // writes both tables, each where the space check lets it, in one ROM write, and reloads the
    // tileset unless the pointer save runs. A table that was not written keeps its edits.
    void TileTableSave1_Click();
    // A drag of `code` (the drag kit's DragSource; index: the sheet tile) dropped at (x, y) of
    // quarter q's picture: a sheet tile (255) or a palette-row button (0-7).
    void TileTablePicture3_DragDrop(int quarter, int code, int index, int x, int y);
    // A drag dropped on palette-row button i: on 0-7 the holding row's button (8, 9) copies that
    // row's colours into palette row i; 8 and 9 stand for their holding rows.
    void TileTablePalette2_DragDrop(int index, int code, int hoverIndex, int x, int y);
    // A drop on holding row 1 (row 0) or 2 (row 1); the palette editing fills this in.
    void HoldingRow_DragDrop(int row, int code, int hoverIndex, int x, int y);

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

    // Set while "Save Tileset Pointers" runs (the Tag of SavePointers): the block saves then
    // leave the reload to it.
    bool SavePointersRunning = false;
    // While set (the tileset editor's saves), a tileset load leaves the colour grid alone.
    bool PalettePreviewFrozen = false;
    // The anchor row of a middle-button pan of the sheet.
    int PressCellY = 0;
    // The two holding rows of the palette editor (library RGB, 16 colours each).
    std::array<std::array<uint32_t, 16>, 2> HoldingRows{};
    // The selected colour of the grid (the Tag of Palette1).
    int SelectedColour = 0;
    // How often the colour grid was asked to redraw (the grid itself comes with its editor).
    int PalettePreviewRequests = 0;

    // The sheet buffer (Picture1): 128 x 1024, 16 tiles of 8 x 8 a row.
    const Bitmap32& SheetBuffer() const { return sheet_; }
    int SheetRows() const { return sheetRows_; }
    // The large view of quarter `index` as last drawn (48 x 48).
    const Bitmap32& QuarterPicture(int index) const { return quarters_[static_cast<size_t>(index)]; }

    QMenuBar* MenuBar = nullptr;
    QComboBox* GraphicSetCombo1 = nullptr;
    QComboBox* GraphicCRESetCombo1 = nullptr;
    QComboBox* AegisCombo1 = nullptr;
    QWidget* GraphicSheetPicture = nullptr;
    QScrollBar* Menu8x8VScroll1 = nullptr;
    std::vector<QPushButton*> PaletteDisplay;
    QWidget* GraphicsMenuPreview = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QCheckBox* ClipboardSelect = nullptr;
    std::vector<QLabel*> Target; // 0: the sheet's frame, 1: the preview's block frame
    std::vector<QCheckBox*> TileDragCheck;
    std::vector<QWidget*> TileTablePicture3;
    std::vector<QLabel*> TileTable8x8;
    std::vector<QComboBox*> TileTablePalette; // the palette rows "0"-"7"
    std::vector<QCheckBox*> TileTableHFlip;
    std::vector<QCheckBox*> TileTableVFlip;
    std::vector<QPushButton*> TileTableCopy;
    QPushButton* TileTableSave1 = nullptr;
    QLabel* TileTableLabel1 = nullptr;
    std::vector<QCheckBox*> TileTablePriority;
    std::vector<QPushButton*> TileTablePaletteCommand1;
    QScrollBar* TileTableScroll1 = nullptr;
    QWidget* Palette1 = nullptr;
    QWidget* Palette2 = nullptr;
    QWidget* Palette3 = nullptr;
    std::vector<QPushButton*> TileTablePalette2;
    std::vector<DragSourceLabel*> ColorLabel{nullptr, nullptr, nullptr};
    std::vector<QScrollBar*> RGBScroll1{nullptr, nullptr, nullptr}; // 0 blue, 1 green, 2 red
    QLabel* PaletteIndexLabel = nullptr;
    QLineEdit* PaletteHex = nullptr;
    QPushButton* SavePalette = nullptr; // PaletteSave1 "Save Palette"
    QComboBox* SpecialGFXCombo = nullptr;
    QLineEdit* SpecialGFXAddress = nullptr;
    std::vector<QPushButton*> SpecialGFXRipSave1;
    QTabBar* PageTabs = nullptr;            // shows the block editor, the palette editor or special GFX
    std::vector<QLineEdit*> PointerText2;   // the five slots' LoROM addresses
    std::vector<QLabel*> PointerLabel;      // behind each box: green when valid, red when not
    std::vector<QCheckBox*> Pointer2Option; // 0 "Overwrite", 1 "Read"
    QPushButton* SavePointers = nullptr;
    std::vector<QLineEdit*> SNESPCAddress; // 0 LoROM, 1 PC
    std::vector<QAction*> mnuIEGFX;
    std::vector<QAction*> mnuIETileTables;

  protected:
    // The window's own moves and those of its frames ask for the block preview's focus.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // --- controls and state the window alone uses
    // Area-6 mode as worked out at the last tileset choice or room load: the tileset has no CRE
    // blocks and its own blocks count from 0.
    bool Area6Mode = false;
    QGroupBox* InfoFrame1 = nullptr;
    std::vector<QLabel*> GFXPointerLabel1;
    QGroupBox* GFXFrame1 = nullptr;
    QLabel* Picture1 = nullptr;              // hidden: the sheet buffer is SheetBuffer()
    std::vector<QGroupBox*> TileTableFrame1; // 0 "Tile Table Editor", 1 "Palette Editor", 3 "Special GFX"
    QGroupBox* TableFrame1 = nullptr;        // element 1 of its array: "Tile Table"
    QWidget* Frame1 = nullptr;
    QPushButton* CentreMark = nullptr;     // Command1: the red square over the quarters' inner corners
    std::vector<QLabel*> PointerLabelDesc; // "CRE Table" ... "Palette"
    std::vector<QAction*> mnuSaveLoadPalette;

    void BuildMenus();
    void BuildSheetFrame();
    void BuildPreviewFrame();
    void BuildInfoFrame();
    void BuildPaletteFrame();
    void BuildBlockEditorFrame();
    void BuildSpecialFrame();
    void BuildPointerPanel();
    void Load();
    bool WideTileset() const;
    int PaletteRow() const;
    int TileTableScale() const;
    void RefreshAfterChoice();
    void ReportSheetProblem(const std::string& problem);
    void SendEditorKey(int keyCode);
    BlockFields FieldsShown() const;
    // The CRE and SCE tables as the window holds them.
    using HeldTables = std::pair<std::vector<uint8_t>, std::vector<uint8_t>>;
    HeldTables TablesHeld() const;
    void ReloadFromFile() override;
    QRect PageRect() const;
    void ShowPage(int tab);
    int RowOf(int quarter) const;
    void SetRow(int quarter, int row);
    void TileTablePalette_Click(int quarter);
    void ShowSelectedColour(uint32_t colour);
    void StoreBarsColour();
    void DrawPaletteGrid();
    std::string ChosenFile(const QString& filter);
    void SetCaption(const std::string& text);
    // A refusal or failure: the caption, and the same text as a task-log line.
    void ShowRefusal(const std::string& text);
    // A save refused or failed: ShowRefusal, and the alert window with the reason.
    void ShowSaveRefusal(const std::string& text);
    // What the ROM write of one palette, sheet or table command came to; false (said in the
    // caption, the log and the alert window) when the ROM file could not be written.
    bool ShowTilesetWrite(const WriteStatus& status, const std::string& what);
    bool paletteLoading_ = false;
    bool converting_ = false; // the converter is writing one of its boxes
    // The document reads the open tileset from the file as it stands.
    void RememberTilesetRead();
    // The same, the tables edited keeping what the document read of them.
    void ReadDocumentKeepingTableEdits();
    // What the document read, for a save's commit.
    WindowAsRead SaveAsRead();
    // After a save's question: on Yes the window reads the file again. True when the save wrote
    // or asked nothing.
    bool GoOnAfterQuestion(std::optional<AsReadAnswer> answer);
    std::optional<int32_t> variantPaletteOffset_; // the variant palette chosen on the 'i' ROM // the bars and
                                                  // hex box are being set: their handlers wait
    void StartTileDrag(QWidget& source, int code, int index);
    void SetDragSource(int code);
    // Reloads the tileset through the main window's choice with the colour grid frozen.
    void ReloadTileset();
    // Reloads the tileset from the ROM (the colour grid frozen or not) and puts back every tile
    // table whose edits were not written (`written`: the tables the save wrote), and the colours
    // unless `paletteWritten`; `caption` (none: the window's) then names them. A table put back
    // keeps what the document read of it.
    void ReloadKeepingTableEdits(const std::string& caption, bool freezePalettePreview,
                                 std::pair<bool, bool> written = {false, false}, bool paletteWritten = false);

    AppState& state_;
    EditorServices& services_;
    TilesetDocument& document_;
    bool puttingBackTables_ = false; // a reload whose kept table edits are put back after it
    std::unique_ptr<TilesetEditorHost> host_;
    Bitmap32 sheet_;
    int sheetRows_ = 0;
    std::vector<Bitmap32> quarters_;
    // The SCE and CRE sheets as last given to Temp/ure.gfx and Temp/cre.gfx: the quarter views
    // draw their tiles from them instead of reading the files for every tile.
    std::optional<std::vector<uint8_t>> ureSheet_;
    std::optional<std::vector<uint8_t>> creSheet_;
    const std::vector<uint8_t>& SheetBytes(bool cre);
    Bitmap32 preview_;
    std::string reportedProblem_;
    QPixmap dragIcon_;
    bool syncing_ = false;
    // The block clipboard of "Copy Tile" (the quarter fields' Tags).
    std::array<int, 16> copiedFields_{};
};
