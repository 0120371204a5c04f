#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/quick_bts.h"
#include "platform/bitmap32.h"
#include "render/slope_shapes.h"

// The main window's slope chooser: a 128 x 128 sheet of 64 slope glyphs in 16-pixel cells,
// 8 to a row, cell k showing BTS value startBts + k, where startBts holds the sheet's flip bits
// ($00, $40, $80 or $C0). Rows 0-3 hold the values with bit $20 clear and rows 4-7 the yellow
// ones; the frame shows four rows at a time. Beside it, two 22 x 22 quick-BTS slots show what was
// dropped on them. This is the model; the window shows the pictures and passes pointer positions.

inline constexpr int kSlopeChooserCell = 16;
inline constexpr int kSlopeChooserCells = 64;
inline constexpr int kSlopeChooserSide = kSlopeChooserCell * kSlopeChooserColumns; // 128
inline constexpr int kQuickBtsSlotSide = 22;
inline constexpr uint32_t kSlopeChooserBackground = 0xFF282828; // 40, 40, 40
// "Yellow Slopes" moves the sheet up by four rows to show the yellow values.
inline constexpr int kYellowSlopesShift = 64;

// The sheet's flip bits (its Tag): X flip x $40 + Y flip x $80.
uint8_t SlopeChooserFlipBits(bool xFlip, bool yFlip);
// The flip bits kept as decimal text ("0", "64", "128", "192"); an empty or unreadable text is
// 0, and bits other than the two flips are dropped.
uint8_t SlopeChooserFlipBitsFromTag(std::string_view tag);
std::string SlopeChooserTagFromFlipBits(uint8_t flipBits);

// The sheet's top inside its frame: 0, or -64 with "Yellow Slopes" checked.
int SlopeChooserTop(bool yellowSlopes);

struct SlopeChooserCell {
    int Column = 0;
    int Row = 0;
    int X() const { return Column * kSlopeChooserCell; }
    int Y() const { return Row * kSlopeChooserCell; }
    int Index() const { return Row * kSlopeChooserColumns + Column; }
    bool operator==(const SlopeChooserCell&) const = default;
};

// The cell under a pixel of the sheet; nullopt outside it.
std::optional<SlopeChooserCell> SlopeChooserCellAt(int x, int y);

// The slope BTS that a pointer at pixel (x, y) of the sheet picks (the main window keeps it as
// its last block preset): the cell's index plus the sheet's flip bits. nullopt outside the sheet.
std::optional<uint8_t> SlopeChooserPick(int x, int y, uint8_t flipBits);

// The cell that shows a BTS value on a sheet drawn with any flip bits: its low six bits.
SlopeChooserCell SlopeChooserCellOf(uint8_t bts);

// One cell's glyph: the room view's slope glyph of `bts` at tile size 16, in the sheet's style.
void DrawSlopeChooserGlyph(Bitmap32& sheet, int x, int y, uint8_t bts, SlopeShapeSet set);

// The sheet and the two quick-BTS slots, as the model leaves them for the window.
struct SlopeChooserPictures {
    Bitmap32 Slopes1;
    std::array<Bitmap32, 2> QuickBTS;
};

// Clears the sheet and draws its 64 glyphs for startBts; with redrawQuickBts also repaints both
// slots from their Tags (see DrawQuickBtsSlot).
void DrawSlopeChooser(SlopeChooserPictures& pictures, uint8_t startBts, SlopeShapeSet set,
                      bool redrawQuickBts, const std::array<std::string, 2>& slotTags,
                      const Bitmap32& specialIconSheet);

// Repaints one slot from its Tag: an empty slot ("No") is cleared; a slope slot shows the sheet's
// cell of its BTS value, mirrored left-right for bit $40 and upside down for bit $80, as the
// sheet now draws it; a special-block slot shows its preset's cell (16 x preset, 0) of the icon
// sheet. Icons go to (1, 1).
void DrawQuickBtsSlot(Bitmap32& slot, std::string_view tag, const Bitmap32& sheet,
                      const Bitmap32& specialIconSheet);
