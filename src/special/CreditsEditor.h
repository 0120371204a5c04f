#pragma once
#include <array>
#include <functional>
#include <memory>

#include "special/SpecialEditorWindow.h"
#include "special/credits.h"
#include "special/special_documents.h"
#include "widgets/TileSheetKit.h"

class QComboBox;
class QFrame;
class QPushButton;
class QScrollBar;
class KitPicture;
struct AppState;
class EditorServices;

// The ending credits editor (caption " Credits Editor"): paints the credits tilemap with the
// tile-sheet kit and edits the list of credits lines, one tilemap row each. The ROM is written
// only by "Save Credits Tilemap"; line edits live in memory until then.
class CreditsEditor : public SpecialEditorWindow {
  public:
    CreditsEditor(AppState& state, CreditsDocument& document);
    ~CreditsEditor() override;

    // --- controls (names as the system's)
    KitPicture* CreditsPicture = nullptr;    // the 256 x 1024 tilemap picture
    KitPicture* CreditsPictureMap = nullptr; // the line list, 8 px a line
    std::array<QScrollBar*, 2> CreditsVScroll1{};
    std::array<QFrame*, 2> LineSelect{};
    std::array<QPushButton*, 5> CreditsOptions{};   // Up, Down, Delete Line, Add Space, Add Line
    std::array<QPushButton*, 2> SaveCredits{};      // Reload, Save
    std::array<uint32_t, 32> CreditsPaletteLabel{}; // Windows colours of the 8 x 4 palette
    TileSheetKit& Kit() { return *kit_; }

    // --- handlers
    void CreditsPicture_MouseDown(int buttons, int x, int y);
    void CreditsPicture_MouseMove(int buttons, int x, int y);
    void CreditsPictureMap_MouseDown(int buttons, int x, int y);
    void CreditsPictureMap_MouseMove(int buttons, int x, int y);
    void CreditsMenu1_MouseDown(int menu, int buttons, int x, int y);
    void CreditsTypeCombo1_Click();
    void CreditsOptions_Click(int index);
    void SaveCredits_Click(int index);

    const CreditsData& Data() const { return doc_.Shown().Data; }
    int SelectedLine() const { return selected_; }
    // The row of the last clicked tilemap cell (what "Add Line" inserts).
    int LastClickedRow() const { return lastRow_; }

  private:
    // --- controls and state the window alone uses
    QComboBox* CreditsTypeCombo1 = nullptr;
    std::array<KitPicture*, 4> CreditsColorLabel{};

    void BuildControls();
    void LoadCreditsSheet();
    void LoadTilemapAndScript();
    void ReloadFromFile() override { LoadTilemapAndScript(); }
    // Shows what the document holds (after each read).
    void ShowDocument();
    void DrawCreditsTile(int index);
    void DrawAllTiles();
    void RedrawLineList();
    int FirstShownLine() const; // the line at the top of the list's view (the bar's value)
    void ClampSelection();
    void ShowLoadState();
    void UpdateMagnifier(int x, int y);

    AppState& state_;
    std::unique_ptr<TileSheetKit> kit_;
    CreditsDocument& doc_;
    std::string graphicsFailure_;
    int selected_ = 0;
    int lastRow_ = 0;
    int pressRow_[2] = {0, 0};
};

// "Ending Credits Editor": alert 29 (whatever the answer), then the editor, a new one each time
// none is open.
QWidget* ShowCreditsEditor(AppState& state, CreditsDocument& document, EditorServices& services);
