#pragma once
#include <QString>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "special/SpecialEditorWindow.h"
#include "special/background_data.h"
#include "special/background_sheets.h"
#include "special/special_documents.h"
#include "widgets/tile_sheet_kit_model.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QScrollBar;
class KitPicture;
class TileSheetKit;
struct AppState;

// What the background editor reads from the main window when it opens and on "Reload BG GFX".
struct BGEditorLinks {
    QString BankLabel = "$8F";          // the main window's background bank label
    std::function<int()> TilesetNumber; // the main window's tileset (0-based); -1 none
};

// The background / tilemap editor: one 32 x 32 background tilemap shown doubled, with the tile
// sheet of its type beside it. Fixed-type mode edits the ten fixed screens; roomstate mode
// (a BG list pointer of $8000 or more) the tilemap a state's BG command list names.
class BGEditor : public SpecialEditorWindow {
  public:
    BGEditor(AppState& state, BackgroundDocument& document, uint16_t bgPointer, BGEditorLinks links,
             QWidget* parent = nullptr);
    ~BGEditor() override;

    KitPicture* BGPicture = nullptr;
    KitPicture* BGPicture3 = nullptr;
    QComboBox* BGTypeCombo = nullptr;
    std::vector<QCheckBox*> BGTileFlip;
    QComboBox* SkyPartOffset = nullptr;
    QCheckBox* FGPriority = nullptr;
    QLineEdit* BGPointer = nullptr;
    QLineEdit* BGPointerLocation = nullptr;
    std::vector<QPushButton*> PaletteDisplay;
    KitPicture* GraphicSheetPicture = nullptr;
    QFrame* Target = nullptr;
    QScrollBar* MenuVScroll1 = nullptr;
    QPushButton* BGClipboard = nullptr;
    QPushButton* SaveBG = nullptr;
    QPushButton* LoadBG = nullptr;
    QPushButton* FocusTaker = nullptr;

    bool RoomstateMode() const { return roomstate_; }
    int CurrentBGType() const { return currentType_; }
    const TileBrush& Brush() const;
    const std::array<uint16_t, kBGShownWords>& Words() const { return doc_.Shown().Load.Words; }
    // Null until the shown type's sheet has been drawn.
    const BGSheetFamily* CurrentFamily() const;

    void RefreshBackground();
    void BGTypeCombo_Click();
    void LoadBG_Click();
    void SaveBG_Click();
    void ReloadGFX_Click();
    void BGClipboard_Click();
    void SkyPartOffset_Click();
    void PaletteDisplay_Click(int index);
    void BGPicture_MouseDown(int buttons, int x, int y);
    void BGPicture_MouseMove(int buttons, int x, int y);
    void BGPicture_KeyDown(int key);
    void GraphicSheetPicture_MouseDown(int buttons, int x, int y);
    void GraphicSheetPicture_MouseMove(int buttons, int x, int y);

  private:
    // --- controls and state the window alone uses
    KitPicture* BGPictureZoom = nullptr;
    QLineEdit* BGPointerLabel = nullptr;
    QFrame* GraphicSheetFrame = nullptr;
    QPushButton* ReloadGFX = nullptr;

    void BuildControls();
    void Form_Load(uint16_t bgPointer);
    void LoadGraphicSheets(int type);
    void DrawRoomstateSheet();
    void RedrawSheetView();
    // Part 0 resolves the shown type's source again; a later sky part reads that part alone.
    void LoadTilemap(int skyPart);
    // Reads the tilemap at `pc` into the document, which the window then shows.
    void ReadTilemap(int64_t pc, bool compressed, int sceneOffset);
    void ReloadFromFile() override;
    // Shows what the document holds (after each read).
    void ShowDocument();
    // The word under the cursor cell changed to `word`.
    void SetCursorWord(uint16_t word);
    void CanvasPress(int buttons);
    void PreviewSelectedTile(int column, int row, int palette);
    void UpdateMagnifier(int x, int y);
    BGSheet SheetOfType(int type) const;

    AppState& state_;
    BGEditorLinks links_;
    std::unique_ptr<TileSheetKit> kit_;
    bool roomstate_ = false;
    bool loading_ = false;
    int currentType_ = 0;
    int sheetPalette_ = 0;
    int cursorCell_ = 0;
    int pressCellY_ = 0;
    std::map<BGSheet, BGSheetFamily> sheets_;
    BackgroundDocument& doc_;
    QString walkCaption_;
};
