#pragma once
#include <QObject>
#include <functional>
#include <vector>

#include "widgets/tile_sheet_kit_model.h"

class QCheckBox;
class QWidget;
class KitPicture;

// The window side of the tile-sheet editing kit: the stacked tile menus, the hidden brush mask
// (MenuPictureMask1), the brush preview, the magnifier and the "X Flip" / "Y Flip" boxes, with
// the brush they show. An editor window creates one, places its controls, and calls its
// operations from its own handlers; the kit never touches the window's tilemap.
//
// Picks set the flip boxes under a signal blocker, so the brush invariant (box checked exactly
// when its Attr bit is set) holds; a window whose picks leave the boxes alone passes
// setBoxes = false.
class TileSheetKit : public QObject {
  public:
    explicit TileSheetKit(CanvasProfile profile, QObject* parent = nullptr);

    const CanvasProfile& Profile() const { return profile_; }

    // Creates the profile's MenuCount menus of 128 x menuHeight px, stacked at `at` of `parent`;
    // row 0 is in front. A press on a menu runs MenuPressed (the window picks from it), a move
    // runs MenuMoved (the window magnifies).
    void CreateMenus(QWidget* parent, QPoint at, int menuHeight = kMenuHeight);
    // The 64 x 64 brush preview.
    void CreatePreview(QWidget* parent, QPoint at);
    // The magnifier, MagnifierSize px square.
    void CreateMagnifier(QWidget* parent, QPoint at);
    // "X Flip" (index 0) and "Y Flip" (index 1); a click runs ToggleFlip with the box's index.
    void CreateFlipBoxes(QWidget* parent, QPoint xFlipAt, QPoint yFlipAt);

    std::vector<KitPicture*> Menus;
    KitPicture* BrushPreview = nullptr;
    KitPicture* Magnifier = nullptr;
    QCheckBox* XFlip = nullptr;
    QCheckBox* YFlip = nullptr;
    Bitmap32 MenuPictureMask1{kPreviewSize, kPreviewSize};
    TileBrush Brush;

    // The window's overlay on the preview after each redraw (the map's hidden mark).
    std::function<void(Bitmap32& preview)> PreviewOverlay;
    // Run after a menu pick: the window resets its extra brush bits.
    std::function<void()> BrushPickedFromMenu;
    std::function<void(int menu, int buttons, int x, int y)> MenuPressed;
    std::function<void(int menu, int buttons, int x, int y)> MenuMoved;

    // Draws one menu row of the sheet, pixel by pixel, and refreshes it.
    void DrawMenu(int row, const SheetSource& sheet, int paletteSource, const TilePainterSources& sources,
                  ColourState& colours);
    // The row's menu comes to the front.
    void BringMenuToFront(int row);
    int FrontMenu() const { return frontMenu_; }

    // A menu pick: tile from the point, Attr from the row, flips clear, mask and preview from
    // the row's menu, then BrushPickedFromMenu.
    void PickFromMenu(int x, int y, int paletteRow, bool setBoxes = true);
    // Toggles a flip bit (index 0, 1) or only redraws (any other index), then redraws the
    // preview and its overlay.
    void ToggleFlip(int index);
    // Redraws the preview from the mask by the brush's flips, with the overlay.
    void RedrawPreview();
    // Redraws the mask from the menu of the brush's palette row (or `menuRow` when given).
    void RedrawMask(int menuRow = -1);
    // A canvas pick: the brush becomes the cell's word; the preview shows the canvas cell at
    // (cellX, cellY) as drawn, or the mask, as the profile says.
    void PickFromCell(uint8_t tile, uint8_t attr, const Bitmap32& canvas, int cellX, int cellY,
                      bool setBoxes = true);
    // The flip boxes as the brush's bits, without running their clicks.
    void SetBoxesFromBrush();
    // The menu magnifier: the menu's 24 x 24 square around (x, y).
    void MagnifyMenu(int menu, int x, int y);
    // The canvas magnifier, with the profile's clamp.
    void MagnifyCanvas(const Bitmap32& canvas, int x, int y);

  private:
    CanvasProfile profile_;
    int frontMenu_ = 0;
};
