#pragma once
#include <array>
#include <functional>
#include <string>

#include "special/SpecialEditorWindow.h"
#include "special/mode7_scenes.h"
#include "special/special_documents.h"

class QComboBox;
class QPushButton;
class QScrollBar;
class KitPicture;
struct AppState;
class EditorServices;

// The Mode 7 scene editor (caption " Mode 7 Scene Editor"): the chosen scene's 8bpp tile sheet
// in its palette and its tilemap, painted with the left button and picked with the right; the
// tilemap is saved recompressed, the graphics block exported to and imported from a .GFX file.
class Mode7Form1 : public SpecialEditorWindow {
  public:
    Mode7Form1(AppState& state, Mode7Document& document, EditorServices& services);

    // --- controls (names as the system's)
    QComboBox* Mode7Type = nullptr;
    KitPicture* Mode7Picture = nullptr; // 1024 x 1024, the tilemap in its top 256 rows
    QScrollBar* Mode7HScroll1 = nullptr;
    QScrollBar* Mode7VScroll1 = nullptr;
    QPushButton* MapClicker = nullptr;
    KitPicture* Mode7TilePreview = nullptr;
    KitPicture* Mode7Magnify = nullptr;
    KitPicture* Mode7GFX = nullptr; // the 128 x 128 tile sheet
    std::array<QPushButton*, 2> ImportExportMode7{};
    QPushButton* SaveMode7 = nullptr;

    void Mode7Type_Click();
    void SaveMode7_Click();
    void ImportExportMode7_Click(int index);
    void MapClicker_Click();
    void Mode7GFX_MouseDown(int buttons, int x, int y);
    void Mode7GFX_MouseMove(int buttons, int x, int y);
    void Mode7Picture_MouseDown(int buttons, int x, int y);
    void Mode7Picture_MouseMove(int buttons, int x, int y);

    uint8_t SelectedTile() const { return selectedTile_; }
    const Mode7SceneData& Data() const { return doc_.Shown().Data; }

  private:
    void BuildControls();
    // Draws the sheet from the scene's graphics in memory, in the scene's palette.
    void DrawSheet();
    void DrawTilemap();
    void DrawCell(int column, int row);
    void ShowPreview();
    void PaintOrPick(int buttons, int column, int row);

    AppState& state_;
    EditorServices& services_;
    Mode7Document& doc_;
    void LoadScene();
    void ReloadFromFile() override { LoadScene(); }
    // Shows what the document holds (after each read).
    void ShowDocument();
    uint8_t selectedTile_ = 0;
    int pressColumn_ = 0;
    int pressRow_ = 0;
};

QWidget* ShowMode7Editor(AppState& state, Mode7Document& document, EditorServices& services);
