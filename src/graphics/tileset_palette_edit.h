#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/rom_access.h"

// The tileset editor's palette editing without its window: 128 colours in library RGB
// ($00RRGGBB), a grid of 8 rows of 16 cells (12 x 16 pixels each), two holding rows of 16
// colours, and the drag codes that move colours and rows between them.

inline constexpr int kPaletteColours = 128;
inline constexpr int kPaletteRomBytes = 256;
inline constexpr int kGridCellWidth = 12;
inline constexpr int kGridCellHeight = 16;
inline constexpr int kHoldingColours = 16;

// Drag codes of the palette controls (the row buttons are 0-9, the sheet 255).
inline constexpr int kDragGrid = 10;
inline constexpr int kDragHoldingRow1 = 11;
inline constexpr int kDragHoldingRow2 = 12;
inline constexpr int kDragColourLabel = 254;

using HoldingRow = std::array<uint32_t, kHoldingColours>;
using HoldingRows = std::array<HoldingRow, 2>;

// The hex box's colour: six hex digits RRGGBB, each channel to the nearest multiple of 8
// (halves up, 252-255 to 248). nullopt for fewer than six characters or a non-hex one.
std::optional<uint32_t> HexBoxColour(std::string_view text);
std::string HexBoxText(uint32_t colour);

// The bars hold 5-bit channels: bar 0 blue, 1 green, 2 red.
std::array<int, 3> BarsOf(uint32_t colour);
uint32_t ColourOfBars(const std::array<int, 3>& bars);

// The cell under (x, y) of the grid (0-127), and of a holding row (0-15).
int GridCellAt(int x, int y);
int HoldingCellAt(int x);

// The 256 bytes the ROM keeps: one colour word per colour, low byte first. Bit 15 of a word is
// not colour: each word keeps the bit of the word `stored` holds at its place (the palette as
// the ROM holds it, low byte first), clear where `stored` is shorter.
std::vector<uint8_t> PaletteRomBytes(std::span<const uint32_t> truePalette,
                                     std::span<const uint8_t> stored = {});

// A drop on holding row `row` (0: row 1, 1: row 2) at cell k; false when the code moves nothing.
bool DropOnHoldingRow(HoldingRows& rows, int row, int code, int hoverIndex, int k,
                      std::span<const uint32_t> truePalette, int selected);

// A drop on the grid at cell d. A holding-row colour (11, 12) sets cell d; the colour labels'
// drag (254) selects d and stores `barsColour` there. Returns whether a colour changed.
bool DropOnGrid(std::vector<uint32_t>& truePalette, const HoldingRows& rows, int code, int hoverIndex, int d,
                int& selected, uint32_t barsColour);

// The 'i' ROM's variant palettes: variant c (0-5) of tileset t (list index) lies uncompressed at
// the 16-bit address stored at PC $1FA00 + 12t + 2c, in bank $85.
inline constexpr int64_t kVariantPaletteTablePc = 0x1FA00;
inline constexpr uint8_t kVariantPaletteBank = 0x85;
inline constexpr int kVariantPalettes = 6;
inline constexpr uint8_t kRomVariantPaletteMark = 'i';
// nullopt when the table entry or the 256 bytes do not lie in the image.
std::optional<int64_t> VariantPaletteOffset(const RomReader& rom, int tileset, int variant);
