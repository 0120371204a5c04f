/*
 * Keeps one tile brush and the controls that show it in step. A pick, from a menu or a canvas
 * cell, writes Brush first and then copies the tile's pixels from a menu picture into
 * MenuPictureMask1, so the menus must be drawn before a pick. The preview comes from that mask, or
 * from the canvas where the profile says so. Mouse events on the menus only go out through
 * callbacks, and the window decides which operation to call. Preview, magnifier and flip boxes may
 * be left out; the operations check for them.
 */
#include "widgets/TileSheetKit.h"

#include <QCheckBox>
#include <QSignalBlocker>

#include "widgets/KitPicture.h"
#include "widgets/form_kit.h"

TileSheetKit::TileSheetKit(CanvasProfile profile, QObject* parent)
    : QObject(parent), profile_(std::move(profile)) {}

void TileSheetKit::CreateMenus(QWidget* parent, QPoint at, int menuHeight) {
    for (int row = 0; row < profile_.MenuCount; ++row) {
        auto* menu = new KitPicture(kMenuWidth, menuHeight, parent);
        menu->setObjectName(QString("TileMenu%1").arg(row));
        menu->move(at);
        // MenuPressed is looked up at each press, so the window may set it after the menus are
        // created.
        menu->MouseDown = [this, row](int buttons, int x, int y) {
            if (MenuPressed) MenuPressed(row, buttons, x, y);
        };
        menu->MouseMove = [this, row](int buttons, int x, int y) {
            if (MenuMoved) MenuMoved(row, buttons, x, y);
        };
        Menus.push_back(menu);
    }
    // The menus share one position and a later sibling lies above earlier ones, so without this
    // the last row would be in front.
    BringMenuToFront(0);
}

void TileSheetKit::CreatePreview(QWidget* parent, QPoint at) {
    BrushPreview = new KitPicture(kPreviewSize, kPreviewSize, parent);
    BrushPreview->move(at);
}

void TileSheetKit::CreateMagnifier(QWidget* parent, QPoint at) {
    Magnifier = new KitPicture(profile_.MagnifierSize, profile_.MagnifierSize, parent);
    Magnifier->move(at);
}

void TileSheetKit::CreateFlipBoxes(QWidget* parent, QPoint xFlipAt, QPoint yFlipAt) {
    XFlip = NewCheckBox(parent, nullptr, -1, "X Flip");
    YFlip = NewCheckBox(parent, nullptr, -1, "Y Flip");
    XFlip->move(xFlipAt);
    YFlip->move(yFlipAt);
    // setChecked does not emit clicked, so writing the boxes from the brush cannot toggle its bits
    // again.
    connect(XFlip, &QCheckBox::clicked, this, [this] { ToggleFlip(0); });
    connect(YFlip, &QCheckBox::clicked, this, [this] { ToggleFlip(1); });
}

void TileSheetKit::DrawMenu(int row, const SheetSource& sheet, int paletteSource,
                            const TilePainterSources& sources, ColourState& colours) {
    if (row < 0 || row >= static_cast<int>(Menus.size())) return;
    KitPicture& menu = *Menus[row];
    const int height = menu.Image().Height();
    DrawTileMenu(menu.Image(), sheet, paletteSource, sources, colours);
    // The menu's surface keeps its size; a short sheet leaves the rest black.
    if (menu.Image().Height() != height) {
        // Resize works on the same bitmap, so the drawn pixels are copied aside first. With a menu
        // height of 128 and a drawn height of 64, rows 0 to 63 are copied back; a taller drawing
        // is cut at the menu's height.
        Bitmap32 drawn = menu.Image();
        menu.Image().Resize(kMenuWidth, height);
        for (int y = 0; y < std::min(height, drawn.Height()); ++y)
            std::copy(drawn.Row(y), drawn.Row(y) + kMenuWidth, menu.Image().Row(y));
    }
    menu.Refresh();
}

void TileSheetKit::BringMenuToFront(int row) {
    if (row < 0 || row >= static_cast<int>(Menus.size())) return;
    frontMenu_ = row;
    Menus[row]->raise();
    Menus[row]->Refresh();
}

void TileSheetKit::PickFromMenu(int x, int y, int paletteRow, bool setBoxes) {
    ::PickFromMenu(Brush, profile_, x, y, paletteRow);
    if (setBoxes) SetBoxesFromBrush();
    // The mask is cut out by Brush.Tile, so this has to follow the pick that sets it.
    RedrawMask(paletteRow);
    if (BrushPreview) {
        BrushPreview->Image() = MenuPictureMask1;
        BrushPreview->Refresh();
    }
    // Runs last, so the handler finds brush, boxes, mask and preview already updated.
    if (BrushPickedFromMenu) BrushPickedFromMenu();
}

void TileSheetKit::ToggleFlip(int index) {
    ::ToggleFlip(Brush, index);
    // A click flips its box itself; keep both boxes as the bits say in case code raised it.
    if (index == 0 || index == 1) SetBoxesFromBrush();
    RedrawPreview();
}

void TileSheetKit::RedrawPreview() {
    if (!BrushPreview) return;
    // Each redraw starts from the mask, not from the previous preview, so flips do not pile up;
    // the overlay follows and is not flipped.
    DrawPreview(BrushPreview->Image(), MenuPictureMask1, Brush.Attr);
    if (PreviewOverlay) PreviewOverlay(BrushPreview->Image());
    BrushPreview->Refresh();
}

void TileSheetKit::RedrawMask(int menuRow) {
    // Any negative menuRow selects the brush's own palette row. A row without a menu leaves the
    // old mask as it was.
    const int row = menuRow >= 0 ? menuRow : PaletteRowOf(Brush.Attr);
    if (row < 0 || row >= static_cast<int>(Menus.size())) return;
    DrawBrushMask(MenuPictureMask1, Menus[row]->Image(), Brush.Tile);
}

void TileSheetKit::PickFromCell(uint8_t tile, uint8_t attr, const Bitmap32& canvas, int cellX, int cellY,
                                bool setBoxes) {
    Brush.Tile = tile;
    Brush.Attr = attr;
    if (setBoxes) SetBoxesFromBrush();
    // Palette rows beyond the menus wrap round: with 4 menus, row 6 reads menu 2. The max avoids a
    // division by zero when the profile has no menus. The mask is renewed even when there is no
    // preview.
    RedrawMask(PaletteRowOf(attr) % std::max(1, profile_.MenuCount));
    if (!BrushPreview) return;
    if (profile_.PickPreviewFromCanvas)
        DrawPreviewFromCanvas(BrushPreview->Image(), canvas, cellX, cellY, profile_.CellSize);
    else
        BrushPreview->Image() = MenuPictureMask1;
    BrushPreview->Refresh();
}

void TileSheetKit::SetBoxesFromBrush() {
    if (XFlip) {
        const QSignalBlocker quiet(XFlip);
        XFlip->setChecked(Brush.XFlip());
    }
    if (YFlip) {
        const QSignalBlocker quiet(YFlip);
        YFlip->setChecked(Brush.YFlip());
    }
}

void TileSheetKit::MagnifyMenu(int menu, int x, int y) {
    if (!Magnifier || menu < 0 || menu >= static_cast<int>(Menus.size())) return;
    int left = 0;
    int top = 0;
    // Fills left and top, the corner of the square to enlarge; menus have their own clamp setting,
    // separate from the canvas's.
    MagnifierSquare(x, y, profile_.MenuMagnifierClamp, left, top);
    DrawMagnifier(Magnifier->Image(), Menus[menu]->Image(), left, top);
    Magnifier->Refresh();
}

void TileSheetKit::MagnifyCanvas(const Bitmap32& canvas, int x, int y) {
    if (!Magnifier) return;
    int left = 0;
    int top = 0;
    MagnifierSquare(x, y, profile_.MagnifierClamp, left, top);
    DrawMagnifier(Magnifier->Image(), canvas, left, top);
    Magnifier->Refresh();
}
