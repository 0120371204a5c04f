/*
 * Converts palette colours between hex text, slider positions, 32-bit values and the ROM's
 * two-byte words, and applies colour drags to the grid and the holding rows. Nothing is stored
 * here: callers pass in the palette, the rows and the selection, and the drop functions change
 * them in place and return whether they took the drag. Positions and indexes from the mouse are
 * mostly clamped, not refused, so a pointer just outside lands on the nearest cell.
 */
#include "graphics/tileset_palette_edit.h"

#include <algorithm>
#include <string>

#include "core/hex_address.h"
#include "platform/snes_colour.h"

namespace {

// Reads both letter cases, and one bad character voids the whole text. The length is not limited
// here; callers pass two characters, which keeps the result within 0 to 255.
std::optional<int> HexPair(std::string_view text) {
    int value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0) return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

// Nearest multiple of 8, halves up; 252-255 would round to 256 and stay at 248.
int RoundChannel(int c) {
    // Adding 4 and then dropping the low three bits does the rounding: 99 becomes 103 and then 96,
    // while 100 becomes 104 and stays there.
    if (c != 0 && c < 252) c += 4;
    return c & ~7;
}

uint32_t Channel(uint32_t colour, int shift) {
    return (colour >> shift) & 0xFF;
}

} // namespace

std::optional<uint32_t> HexBoxColour(std::string_view text) {
    // Only the first six characters count and the rest is ignored. "FF6410" reads as 255, 100 and
    // 16, which round to 248, 104 and 16.
    if (text.size() < 6) return std::nullopt;
    const auto red = HexPair(text.substr(0, 2));
    const auto green = HexPair(text.substr(2, 2));
    const auto blue = HexPair(text.substr(4, 2));
    if (!red || !green || !blue) return std::nullopt;
    return LibraryRgb(static_cast<uint8_t>(RoundChannel(*red)), static_cast<uint8_t>(RoundChannel(*green)),
                      static_cast<uint8_t>(RoundChannel(*blue)));
}

std::string HexBoxText(uint32_t colour) {
    return HexPad(Channel(colour, 16), 2) + HexPad(Channel(colour, 8), 2) + HexPad(Channel(colour, 0), 2);
}

// The bars run blue, green, red, the reverse of the hex text, and ColourOfBars relies on the same
// order. Dividing by 8 drops the low three bits, so 255 gives bar 31, which comes back as 248.
std::array<int, 3> BarsOf(uint32_t colour) {
    return {static_cast<int>(Channel(colour, 0) / 8), static_cast<int>(Channel(colour, 8) / 8),
            static_cast<int>(Channel(colour, 16) / 8)};
}

uint32_t ColourOfBars(const std::array<int, 3>& bars) {
    const auto eight = [](int bar) { return static_cast<uint8_t>(std::clamp(bar, 0, 31) * 8); };
    return LibraryRgb(eight(bars[2]), eight(bars[1]), eight(bars[0]));
}

int GridCellAt(int x, int y) {
    const int column = std::clamp(x / kGridCellWidth, 0, 15);
    const int row = std::clamp(y / kGridCellHeight, 0, 7);
    // Sixteen cells to a row: column 3 of row 2 is cell 35, and the clamps keep the result within
    // 0 to 127.
    return row * 16 + column;
}

int HoldingCellAt(int x) {
    return std::clamp(x / kGridCellWidth, 0, kHoldingColours - 1);
}

std::vector<uint8_t> PaletteRomBytes(std::span<const uint32_t> truePalette, std::span<const uint8_t> stored) {
    std::vector<uint8_t> bytes(kPaletteRomBytes, 0);
    for (size_t i = 0; i < kPaletteColours && i < truePalette.size(); ++i) {
        // Bit 15 of a word is no part of the colour, so it is carried over from the stored bytes.
        // A stored high byte of 0xFC gives 0x8000; with colour word 0x001F that makes 0x801F,
        // written low byte first as 1F 80. Where no stored byte exists the bit is 0.
        const auto kept =
            static_cast<uint16_t>(2 * i + 1 < stored.size() ? (stored[2 * i + 1] & 0x80) << 8 : 0);
        const auto word = static_cast<uint16_t>(SnesFromLibraryRgb(truePalette[i]) | kept);
        bytes[2 * i] = static_cast<uint8_t>(word & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(word >> 8);
    }
    return bytes;
}

bool DropOnHoldingRow(HoldingRows& rows, int row, int code, int hoverIndex, int k,
                      std::span<const uint32_t> truePalette, int selected) {
    if (row < 0 || row > 1) return false;
    HoldingRow& target = rows[static_cast<size_t>(row)];
    const auto cell = static_cast<size_t>(std::clamp(k, 0, kHoldingColours - 1));
    const auto hover = static_cast<size_t>(std::clamp(hoverIndex, 0, kHoldingColours - 1));
    if (code >= 0 && code <= 7) {
        for (size_t i = 0; i < kHoldingColours; ++i) {
            // Codes 0 to 7 stand for whole palette rows: code 3 copies from colour 48 on. Colours
            // past the end of the palette become 0.
            const size_t colour = static_cast<size_t>(16 * code) + i;
            target[i] = colour < truePalette.size() ? truePalette[colour] : 0;
        }
        return true;
    }
    // The other row's button copies that whole row.
    if ((row == 0 && code == 9) || (row == 1 && code == 8)) {
        target = rows[static_cast<size_t>(1 - row)];
        return true;
    }
    if (code == kDragHoldingRow1 || code == kDragHoldingRow2) {
        // The code's distance from kDragHoldingRow1 picks the source row, so the two codes must
        // stay consecutive. Here hover is the source cell and cell the target.
        target[cell] = rows[static_cast<size_t>(code - kDragHoldingRow1)][hover];
        return true;
    }
    if (code == kDragColourLabel) {
        // A negative selection turns into a huge index, fails the bound test below and gives 0.
        const auto s = static_cast<size_t>(selected);
        target[cell] = s < truePalette.size() ? truePalette[s] : 0;
        return true;
    }
    return false;
}

bool DropOnGrid(std::vector<uint32_t>& truePalette, const HoldingRows& rows, int code, int hoverIndex, int d,
                int& selected, uint32_t barsColour) {
    const auto cell = static_cast<size_t>(std::clamp(d, 0, kPaletteColours - 1));
    // The clamp allows for a full palette, but the vector may be shorter or empty; the drop is
    // then refused before the selection changes.
    if (cell >= truePalette.size()) return false;
    const auto hover = static_cast<size_t>(std::clamp(hoverIndex, 0, kHoldingColours - 1));
    if (code == kDragHoldingRow1 || code == kDragHoldingRow2) {
        truePalette[cell] = rows[static_cast<size_t>(code - kDragHoldingRow1)][hover];
        return true;
    }
    if (code == kDragColourLabel) {
        // Dropping the colour label also selects the cell, and the colour written is that of the
        // bars, not the one at the old selection.
        selected = static_cast<int>(cell);
        truePalette[cell] = barsColour;
        return true;
    }
    return false;
}

std::optional<int64_t> VariantPaletteOffset(const RomReader& rom, int tileset, int variant) {
    if (tileset < 0 || variant < 0 || variant >= kVariantPalettes) return std::nullopt;
    const std::optional<uint16_t> address =
        rom.Word(kVariantPaletteTablePc + 12 * int64_t{tileset} + 2 * variant);
    if (!address) return std::nullopt;
    const int64_t pc = rom.SnesToPc(*address, kVariantPaletteBank);
    // The word holds no bank, so a fixed one is used above; the whole palette must fit in the ROM,
    // not just its first byte.
    if (pc < 0 || !rom.InRange(pc, kPaletteRomBytes)) return std::nullopt;
    return pc;
}
