#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "core/rom_access.h"
#include "platform/bitmap32.h"
#include "render/colour_conversions.h"

// Painters of one 8x8 tile, pixel by pixel, for the editors that show sheets of a few hundred
// tiles (map, enemy, palette, credits, message-box, background and Mode 7 editors). The whole
// tileset picture is rendered through the pixel map instead.

// The path that stands for the open ROM.
inline constexpr const char* kRomPathToken = "NeedSlash";

// The editors' swatch sets that the palette sources name.
enum class SwatchSet {
    PaletteEditor, // 256 swatches, line * 16 + colour
    Species,       // the enemy palette's 16 swatches
    MapEditor,     // 8 palettes x 4 swatches
    Credits,       // 8 palettes x 4 swatches
    Message,       // 8 palettes x 4 swatches
};

// The Windows colour of one swatch; nullopt (drawn black) when the editor has none there.
using SwatchColour = std::function<std::optional<uint32_t>(SwatchSet set, int index)>;

// Where the painters read tiles, palettes and swatch colours.
struct TilePainterSources {
    const RomReader* Rom = nullptr; // the open ROM; without it ROM bytes read as 0
    std::string RomPath;            // a path equal to it reads from Rom
    SwatchColour Swatch;            // may be empty: every swatch is black
    int PaletteEditorLine = 0;      // the palette editor's chosen line (0-15), for source -3
    // The tileset palette as drawn (library RGB), for Mode 7 tiles without a palette offset.
    std::span<const uint32_t> DisplayPalette;
};

// Each painter draws the 64 pixels of one tile into `target` at (x + column, y + row).
//
// fileOffset is the tile's 0-based offset in the file `path`; the path kRomPathToken is first
// replaced by sources.RomPath, and a tile in the ROM is read at PC offset fileOffset. Bytes
// that lie outside the file count as 0. paletteOffset is 0 or the PC offset of a palette in
// the ROM (16, 4 or 128 colour words), widened by WidenSnesChannels into
// state.SingleTilePalette (Mode 7: a palette of the call's own).
//
// Palette sources, colour of pixel value v:
//   -3  PaletteEditor swatch PaletteEditorLine * 16 + v       (4bpp only)
//   -2  Species swatch v                                       (4bpp only)
//   -1  state.SingleTilePalette[v]
//   0-7 MapEditor swatch source * 4 + (v AND 3)
//   8-15 4bpp: Credits swatch source * 4 + (v AND 3) - 32; 2bpp: Message swatch source * 4 + v - 32
//   any other: black.
// In 4bpp tiles pixel value 0 is always black; in 2bpp tiles it takes its source's colour
// (loading a palette sets SingleTilePalette[0] to black).
void DrawTile4bpp(int32_t fileOffset, Bitmap32& target, int16_t x, int16_t y, std::string& path,
                  int16_t paletteSource, int32_t paletteOffset, const TilePainterSources& sources,
                  ColourState& state);
void DrawTile2bpp(int32_t fileOffset, Bitmap32& target, int16_t x, int16_t y, std::string& path,
                  int16_t paletteSource, int32_t paletteOffset, const TilePainterSources& sources,
                  ColourState& state);
// Pixel value v (the byte with bit 7 cleared) takes entry v of the palette read at
// paletteOffset, or of sources.DisplayPalette when paletteOffset is 0; colour 0 is drawn like
// any other, and an entry the palette lacks is black.
void DrawTileMode7(int32_t fileOffset, Bitmap32& target, int16_t x, int16_t y, std::string& path,
                   int32_t paletteOffset, const TilePainterSources& sources, ColourState& state);
