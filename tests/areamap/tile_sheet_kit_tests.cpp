// The tile-sheet editing kit on a test profile: brush operations, cell geometry, mirroring and
// drag scrolling as model functions, and the window side (menus, preview, flip boxes).
#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include "support/window_fixture.h"
#include "widgets/KitPicture.h"
#include "widgets/TileSheetKit.h"
#include "widgets/tile_sheet_kit_model.h"

namespace {

// Colours compare as plain 0xRRGGBB values. Both differ from 0, which the tests expect of a canvas
// pixel nothing was drawn on.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;

// A 256 x 256 canvas of 8-px cells, 32 a row; left paints, right picks.
CanvasProfile TestProfile() {
    // The cell size is not set here, so the tests rest on the profile's default of 8 px: 256 / 8
    // gives 32 columns and 32 rows, indexes 0 to 1023. Clamp is inclusive, so 255 is the last
    // pixel and falls in cell 31.
    CanvasProfile profile;
    profile.MenuCount = 8;
    profile.CanvasWidth = 256;
    profile.CanvasHeight = 256;
    profile.Clamp = {0, 0, 255, 255};
    return profile;
}

// A menu whose tile `tile` has one red pixel at its top-left and is green elsewhere.
Bitmap32 MarkedMenu(uint8_t tile) {
    Bitmap32 menu(kMenuWidth, kMenuHeight);
    // The low four bits of a tile number are its column and the high four its row, 16 tiles a row.
    // Tile $23 starts at (24, 16).
    const int x = (tile & 15) * 8;
    const int y = (tile / 16) * 8;
    for (int dy = 0; dy < 8; ++dy)
        for (int dx = 0; dx < 8; ++dx)
            menu.SetPixel(x + dx, y + dy, dx == 0 && dy == 0 ? kRed : kGreen);
    return menu;
}

// Where the red pixel of a marked tile lands in an 8-px cell drawn at (0, 0) with flips f.
struct MirrorCase {
    // Bit 0 mirrors in X and bit 1 in Y. Shifted left by 6 they become the attribute bits $40 and
    // $80.
    int flips;
    int redX;
    int redY;
};

TEST(TileSheetKitModel, MenuPickTakesRowAndColumnAndClearsFlips) {
    const CanvasProfile profile = TestProfile();
    // The brush starts with both flip bits set, so the exact Attr check below also proves that the
    // pick dropped them: palette row 3 gives 3 * 4 = $0C and nothing else.
    TileBrush brush{0x00, 0xC0};
    PickFromMenu(brush, profile, 8 * 5 + 3, 8 * 7 + 7, 3);
    EXPECT_EQ(brush.Tile, 7 * 16 + 5);
    EXPECT_EQ(brush.Attr, 3 * 4);
    // A point past the sheet's width wraps to its column; the last row is 15.
    PickFromMenu(brush, profile, 8 * 17, 127, 0);
    // 136 / 8 is column 17, and 17 & 15 is 1. 127 / 8 is row 15, so the tile is $F1.
    EXPECT_EQ(brush.Tile, 15 * 16 + 1);

    CanvasProfile message = profile;
    // A profile can replace the usual row * 4. Here menu row 2 gives (2 + 8) * 4 = $28, again
    // without the old flips.
    message.AttrOfRow = [](int row) { return static_cast<uint8_t>((row + 8) * 4); };
    brush.Attr = 0xC0;
    PickFromMenu(brush, message, 0, 0, 2);
    EXPECT_EQ(brush.Attr, 0x28);
}

TEST(TileSheetKitModel, ToggleFlipAndTheRedrawIndex) {
    TileBrush brush{0x12, 0x14};
    ToggleFlip(brush, 0);
    EXPECT_EQ(brush.Attr, 0x54);
    ToggleFlip(brush, 1);
    EXPECT_EQ(brush.Attr, 0xD4);
    // Only 0 and 1 name a flip. Other indexes must leave the brush alone, so callers can use them
    // just to redraw.
    for (int redraw : {2, 4, -1}) {
        ToggleFlip(brush, redraw);
        EXPECT_EQ(brush, (TileBrush{0x12, 0xD4}));
    }
    // The palette sits in bits 2 to 4: $D8 without them is $C0, and 5 * 4 = $14 put in gives $D4.
    EXPECT_EQ(AttrWithPaletteRow(0xD8, 5), 0xD4); // palette 6 -> 5 keeps both flips
    // A row out of range is clamped, not wrapped: 9 of 8 rows ends at 7.
    EXPECT_EQ(ChoosePaletteRow(9, 8), 7);
    EXPECT_EQ(ChoosePaletteRow(-1, 8), 0);
}

TEST(TileSheetKitModel, PointsOutsideTheCanvasFindTheNearestEdgeCell) {
    const CanvasProfile profile = TestProfile();
    // The point is clamped before it is divided into cells: -40 becomes 0, and 900 becomes 255,
    // which is row 31.
    const CanvasCell below = CellAtPoint(profile, -40, 900);
    EXPECT_EQ(below.Column, 0);
    EXPECT_EQ(below.Row, 31);
    EXPECT_EQ(below.Index, 31 * 32);
    const CanvasCell right = CellAtPoint(profile, 4000, -3);
    EXPECT_EQ(right.Index, 31);
    const CanvasCell inside = CellAtPoint(profile, 17, 9);
    EXPECT_EQ(inside.Index, 2 + 32);
}

TEST(TileSheetKitModel, MiddleDragStepsTheBarOnePerMove) {
    // Dragging one row down lowers the value by one per move, never below Min.
    int value = 3;
    // Three moves bring 3 down to 0; the other three must hold it there.
    for (int move = 0; move < 6; ++move)
        value = SheetDragScrollStep(4, 5, value, 0, 10);
    EXPECT_EQ(value, 0);
    value = SheetDragScrollStep(4, 3, 9, 0, 10);
    EXPECT_EQ(value, 10);
    EXPECT_EQ(SheetDragScrollStep(4, 3, 10, 0, 10), 10);
    // No row crossed means no step.
    EXPECT_EQ(SheetDragScrollStep(4, 4, 7, 0, 10), 7);
}

TEST(TileSheetKitModel, FourMirrorCasesByPixels) {
    EXPECT_EQ(MirrorOf(0, 0, 0, 64), (MirrorPlacement{0, 0, 64, 64}));
    // A mirrored axis starts at its last pixel, 0 + 64 - 1 = 63, and runs backwards with a
    // negative extent. Starting at 64 would shift the picture by one pixel.
    EXPECT_EQ(MirrorOf(1, 0, 0, 64), (MirrorPlacement{63, 0, -64, 64}));
    EXPECT_EQ(MirrorOf(2, 0, 0, 64), (MirrorPlacement{0, 63, 64, -64}));
    EXPECT_EQ(MirrorOf(3, 0, 0, 64), (MirrorPlacement{63, 63, -64, -64}));

    const Bitmap32 menu = MarkedMenu(0x23);
    for (const MirrorCase c : {MirrorCase{0, 0, 0}, {1, 7, 0}, {2, 0, 7}, {3, 7, 7}}) {
        Bitmap32 canvas(16, 16);
        // The cell is drawn away from the origin, so the loop below checks the offset too, and
        // that no pixel outside the cell is touched.
        DrawCell(canvas, 8, 8, 8, menu, 0x23, static_cast<uint8_t>(c.flips << 6));
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inCell = x >= 8 && y >= 8;
                const uint32_t expected = !inCell ? 0 : (x == 8 + c.redX && y == 8 + c.redY ? kRed : kGreen);
                ASSERT_EQ(canvas.Pixel(x, y), expected) << "flips " << c.flips << " at " << x << "," << y;
            }
    }
    // Doubled cells scale the mirror.
    Bitmap32 doubled(16, 16);
    // At 16 px each source pixel becomes a 2 x 2 block. The X flip puts the red one at x 14 to 15,
    // y 0 to 1, so x 13 is already green.
    DrawCell(doubled, 0, 0, 16, menu, 0x23, 0x40);
    EXPECT_EQ(doubled.Pixel(15, 0), kRed);
    EXPECT_EQ(doubled.Pixel(14, 1), kRed);
    EXPECT_EQ(doubled.Pixel(13, 0), kGreen);
}

TEST(TileSheetKitModel, MagnifierSquareKeepsInsideItsClamp) {
    int left = 0;
    int top = 0;
    // The centre is clamped first, (511, 255) to (500, 244), and then 12 is taken off each way to
    // get the corner.
    MagnifierSquare(511, 255, ClampRect{12, 12, 500, 244}, left, top);
    EXPECT_EQ(left, 488);
    EXPECT_EQ(top, 232);
    // Without a clamp the corner may go negative: 3 - 12 = -9.
    MagnifierSquare(3, 3, std::nullopt, left, top);
    EXPECT_EQ(left, -9);
    EXPECT_EQ(top, -9);
}

class TileSheetKitWindow : public WindowTest {
  protected:
    // The host must exist before the kit's controls, which are created on it. Each menu gets the
    // same marked sheet, so tile $23 looks alike whichever palette row a test picks from.
    void SetUp() override {
        host_ = std::make_unique<QWidget>();
        kit_ = std::make_unique<TileSheetKit>(TestProfile());
        kit_->CreateMenus(host_.get(), {0, 0});
        kit_->CreatePreview(host_.get(), {140, 0});
        kit_->CreateMagnifier(host_.get(), {210, 0});
        kit_->CreateFlipBoxes(host_.get(), {140, 70}, {140, 90});
        for (KitPicture* menu : kit_->Menus)
            menu->Image() = MarkedMenu(0x23);
    }

    // Members are destroyed in reverse order, so the kit goes before the host widget that is the
    // parent of its menus. Keep this order.
    std::unique_ptr<QWidget> host_;
    std::unique_ptr<TileSheetKit> kit_;
};

TEST_F(TileSheetKitWindow, CellPickWithBothFlipsThenXFlip) {
    Bitmap32 canvas(256, 256);
    // Attribute $C8 is both flips plus palette 2 ($08 / 4), hence the sheet of Menus[2].
    DrawCell(canvas, 16, 8, 8, kit_->Menus[2]->Image(), 0x23, 0xC8);
    kit_->PickFromCell(0x23, 0xC8, canvas, 16, 8);
    EXPECT_TRUE(kit_->XFlip->isChecked());
    EXPECT_TRUE(kit_->YFlip->isChecked());
    EXPECT_EQ(kit_->Brush, (TileBrush{0x23, 0xC8}));
    // The preview shows the cell as drawn: the red corner mirrored both ways.
    const Bitmap32& preview = kit_->BrushPreview->Image();
    // The preview shows the 8-px tile at 64 px, so one source pixel covers 8 x 8: the mirrored
    // corner fills 56 to 63 both ways. The reference to the image is kept, so later checks see
    // each redraw.
    EXPECT_EQ(preview.Pixel(63, 63), kRed);
    EXPECT_EQ(preview.Pixel(56, 56), kRed);
    EXPECT_EQ(preview.Pixel(0, 0), kGreen);

    kit_->XFlip->click();
    EXPECT_FALSE(kit_->XFlip->isChecked());
    EXPECT_TRUE(kit_->YFlip->isChecked());
    // The click clears only $40: $C8 becomes $88.
    EXPECT_EQ(kit_->Brush.Attr, 0x88);
    // Only the Y mirror is left.
    EXPECT_EQ(preview.Pixel(0, 63), kRed);
    EXPECT_EQ(preview.Pixel(63, 63), kGreen);

    kit_->ToggleFlip(4);
    EXPECT_EQ(kit_->Brush.Attr, 0x88);
    EXPECT_EQ(preview.Pixel(0, 63), kRed);
}

TEST_F(TileSheetKitWindow, MenuPickClearsBothBoxesWhateverTheyShowed) {
    kit_->XFlip->click();
    kit_->YFlip->click();
    // Both flips must really be on here, or the cleared boxes below would prove nothing.
    ASSERT_EQ(kit_->Brush.Attr, 0xC0);
    int picked = 0;
    kit_->BrushPickedFromMenu = [&] { ++picked; };
    kit_->PickFromMenu(8 * 3, 8 * 2, 6);
    EXPECT_EQ(kit_->Brush, (TileBrush{0x23, 0x18}));
    EXPECT_FALSE(kit_->XFlip->isChecked());
    EXPECT_FALSE(kit_->YFlip->isChecked());
    // Clearing the two boxes must not report further picks: one pick, one call.
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(kit_->MenuPictureMask1.Pixel(0, 0), kRed);
    // Pixel (8, 8) lies beyond an 8-px tile, so green there means the mask holds the tile
    // enlarged.
    EXPECT_EQ(kit_->MenuPictureMask1.Pixel(8, 8), kGreen);
    EXPECT_EQ(kit_->BrushPreview->Image().Pixel(7, 7), kRed);

    // A pick that leaves the boxes alone.
    kit_->XFlip->click();
    // The last argument false keeps the flip boxes as they are; by default a pick clears them.
    kit_->PickFromMenu(0, 0, 0, false);
    EXPECT_TRUE(kit_->XFlip->isChecked());
}

TEST_F(TileSheetKitWindow, PicturesReportTheHeldButtonMask) {
    std::vector<int> pressed;
    KitPicture* menu = kit_->Menus[0];
    // Row and mask are packed into one number. The presses go to menu 0, so each entry is the bare
    // button mask, and the count of two shows that a release reports nothing.
    kit_->MenuPressed = [&](int row, int buttons, int, int) { pressed.push_back(row * 100 + buttons); };
    host_->show();
    QTest::mousePress(menu, Qt::LeftButton, {}, {5, 5});
    QTest::mouseRelease(menu, Qt::LeftButton, {}, {5, 5});
    QTest::mousePress(menu, Qt::RightButton, {}, {5, 5});
    QTest::mouseRelease(menu, Qt::RightButton, {}, {5, 5});
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_EQ(pressed[0], kKitLeftButton);
    EXPECT_EQ(pressed[1], kKitRightButton);

    kit_->BringMenuToFront(5);
    EXPECT_EQ(kit_->FrontMenu(), 5);
    // Qt keeps siblings in stacking order, and raising a widget moves it to the end of its
    // parent's children.
    EXPECT_EQ(host_->children().last(), kit_->Menus[5]);
}

} // namespace
