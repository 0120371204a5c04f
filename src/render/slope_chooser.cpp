/*
 * Models the slope chooser sheet: it converts between pointer positions, cells, BTS values and
 * flip-bit text, and paints the sheet and the quick-BTS slots. Picking goes from pixel to cell to
 * BTS value, and SlopeChooserCellOf leads back from a value to its cell. The slots copy their
 * slope icons from the finished sheet, so the sheet has to be painted first.
 */
#include "render/slope_chooser.h"

#include "core/quick_bts.h"
#include "platform/draw.h"

namespace {

constexpr uint8_t kFlipBitsMask = kSlopeXFlipBit | kSlopeYFlipBit;
constexpr int kSlotIconOffset = 1;

} // namespace

uint8_t SlopeChooserFlipBits(bool xFlip, bool yFlip) {
    return static_cast<uint8_t>((xFlip ? kSlopeXFlipBit : 0) | (yFlip ? kSlopeYFlipBit : 0));
}

uint8_t SlopeChooserFlipBitsFromTag(std::string_view tag) {
    unsigned value = 0;
    for (char c : tag) {
        // Reading stops at the first character that is not a digit, so "64x" gives 64 and "x64"
        // gives 0.
        if (c < '0' || c > '9') break;
        value = value * 10 + static_cast<unsigned>(c - '0');
        // Tested after every digit, so the number cannot grow large enough to wrap. "300" gives 0,
        // while "200" ($C8) passes and is masked to 192.
        if (value > 0xFF) return 0;
    }
    return static_cast<uint8_t>(value & kFlipBitsMask);
}

std::string SlopeChooserTagFromFlipBits(uint8_t flipBits) {
    return std::to_string(flipBits & kFlipBitsMask);
}

int SlopeChooserTop(bool yellowSlopes) {
    return yellowSlopes ? -kYellowSlopesShift : 0;
}

std::optional<SlopeChooserCell> SlopeChooserCellAt(int x, int y) {
    // The negative test must come before the division, which rounds towards zero and would put x =
    // -1 in column 0.
    if (x < 0 || y < 0 || x >= kSlopeChooserSide || y >= kSlopeChooserSide) return std::nullopt;
    return SlopeChooserCell{x / kSlopeChooserCell, y / kSlopeChooserCell};
}

std::optional<uint8_t> SlopeChooserPick(int x, int y, uint8_t flipBits) {
    const std::optional<SlopeChooserCell> cell = SlopeChooserCellAt(x, y);
    if (!cell) return std::nullopt;
    // The index is at most 63, so it never carries into the flip bits. Pixel (20, 40) is column 1,
    // row 2, index 17; with flip bits $40 the pick is $51.
    return static_cast<uint8_t>(cell->Index() + (flipBits & kFlipBitsMask));
}

SlopeChooserCell SlopeChooserCellOf(uint8_t bts) {
    // The mask works because the cell count is a power of two: $51 gives 17, which is column 1,
    // row 2.
    const int k = bts & (kSlopeChooserCells - 1);
    return {k % kSlopeChooserColumns, k / kSlopeChooserColumns};
}

void DrawSlopeChooserGlyph(Bitmap32& sheet, int x, int y, uint8_t bts, SlopeShapeSet set) {
    DrawSlopeGlyph(sheet, bts, set, kSlopeChooserCell, x, y, SlopeGlyphStyle::ChooserSheet);
}

void DrawSlopeChooser(SlopeChooserPictures& pictures, uint8_t startBts, SlopeShapeSet set,
                      bool redrawQuickBts, const std::array<std::string, 2>& slotTags,
                      const Bitmap32& specialIconSheet) {
    pictures.Slopes1.Resize(kSlopeChooserSide, kSlopeChooserSide, kSlopeChooserBackground);
    // Glyphs are outlines and leave most of a cell untouched, so the old picture has to be wiped
    // first.
    pictures.Slopes1.Fill(kSlopeChooserBackground);
    for (int k = 0; k < kSlopeChooserCells; ++k) {
        const SlopeChooserCell cell = SlopeChooserCellOf(static_cast<uint8_t>(k));
        DrawSlopeChooserGlyph(pictures.Slopes1, cell.X(), cell.Y(), static_cast<uint8_t>(startBts + k), set);
    }
    // Without the redraw the slots keep their earlier pictures, even if the sheet has changed.
    if (!redrawQuickBts) return;
    for (size_t slot = 0; slot < pictures.QuickBTS.size(); ++slot)
        DrawQuickBtsSlot(pictures.QuickBTS[slot], slotTags[slot], pictures.Slopes1, specialIconSheet);
}

void DrawQuickBtsSlot(Bitmap32& slot, std::string_view tag, const Bitmap32& sheet,
                      const Bitmap32& specialIconSheet) {
    slot.Resize(kQuickBtsSlotSide, kQuickBtsSlotSide, kSlopeChooserBackground);
    slot.Fill(kSlopeChooserBackground);
    const QuickBtsIcon icon = QuickBtsIconFromWord(QuickBtsWordFromTag(tag));
    const int side = kSlopeChooserCell;
    switch (icon.From) {
    case QuickBtsIcon::Source::None:
        return;
    case QuickBtsIcon::Source::Slope: {
        // A mirrored copy starts from the far edge of the icon's place and runs back.
        const int dx = icon.MirrorX ? kSlotIconOffset + side - 1 : kSlotIconOffset;
        const int dy = icon.FlipY ? kSlotIconOffset + side - 1 : kSlotIconOffset;
        // A mirrored icon starts at 16 and has width -16, so it fills pixels 16 down to 1, the
        // same place as a plain one. The source is the sheet as it stands, so flips already drawn
        // there combine with the slot's own.
        StretchBlt(slot, dx, dy, icon.MirrorX ? -side : side, icon.FlipY ? -side : side, sheet,
                   icon.Column * side, icon.Row * side, side, side);
        return;
    }
    case QuickBtsIcon::Source::Special:
        BitBlt(slot, kSlotIconOffset, kSlotIconOffset, side, side, specialIconSheet, icon.Preset * side, 0);
        return;
    }
}
