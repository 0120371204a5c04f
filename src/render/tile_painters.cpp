/*
 * Paints single 8 x 8 tiles from the ROM or another file in three SNES pixel formats. Each painter
 * reads the tile's bytes, loads a palette if an offset is given, decodes the pixels and passes
 * PaintPixels a function that maps a pixel value to a Windows colour. ColourState carries
 * SingleTilePalette from one call to the next, so a planar tile drawn with palette source -1 and
 * palette offset 0 uses the colours an earlier call loaded.
 */
#include "render/tile_painters.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/file_read.h"
#include "platform/planar_tile.h"
#include "platform/snes_colour.h"

namespace {

constexpr int kSwatchesPerPalette = 4;
constexpr int kPaletteSourceBase8 = 32; // palette sources 8-15 start at swatch 0 of their editor

// `count` bytes of the tile's file from `offset`; bytes outside the file are 0.
std::vector<uint8_t> ReadTileBytes(int32_t offset, int count, std::string& path,
                                   const TilePainterSources& sources) {
    // Rewrites the caller's string, so after the call it holds the real ROM path in place of the
    // token.
    if (path == kRomPathToken) path = sources.RomPath;
    std::vector<uint8_t> bytes(static_cast<size_t>(count), 0);
    // An empty ROM path must not match an empty tile path, hence the first test. The ROM's bytes
    // come from sources.Rom, not from disk.
    if (!sources.RomPath.empty() && path == sources.RomPath) {
        if (!sources.Rom) return bytes;
        // The sum is made in 64 bits so that an offset near the int32_t limit cannot overflow.
        for (int i = 0; i < count; ++i)
            bytes[i] = sources.Rom->Byte(int64_t{offset} + i).value_or(0);
        return bytes;
    }
    // Must come before the cast to uint64_t below, which would turn a negative offset into a huge
    // one.
    if (offset < 0) return bytes;
    // Through the door: a folder or pipe at the name reads as zeros, never a hang.
    if (const auto read = ReadFileRange(path, FileOwner::User, static_cast<uint64_t>(offset), bytes.size()))
        std::copy(read->begin(), read->end(), bytes.begin());
    return bytes;
}

// `count` colour words of the ROM at paletteOffset, widened channel * 8 into library RGB.
std::vector<uint32_t> ReadRomPalette(int32_t paletteOffset, int count, const TilePainterSources& sources,
                                     ColourState& state) {
    std::vector<uint32_t> colours(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
        // Two bytes a colour, so 16 colours span 32 bytes of the ROM.
        const int64_t pc = int64_t{paletteOffset} + 2 * i;
        const uint8_t word[2] = {sources.Rom ? sources.Rom->Byte(pc).value_or(0) : uint8_t{0},
                                 sources.Rom ? sources.Rom->Byte(pc + 1).value_or(0) : uint8_t{0}};
        // Has to run before the widening, which takes its channels from state.SnesRgb.
        SplitSnesColorBytes(word, state);
        colours[i] = WidenSnesChannels(state.SnesRgb);
    }
    return colours;
}

void LoadSingleTilePalette(int32_t paletteOffset, int count, const TilePainterSources& sources,
                           ColourState& state) {
    const std::vector<uint32_t> colours = ReadRomPalette(paletteOffset, count, sources, state);
    // Replaces only the first `count` entries: after a load of 4, entries 4 to 15 keep their
    // earlier colours.
    for (int i = 0; i < count; ++i)
        state.SingleTilePalette[i] = colours[i];
}

uint32_t SwatchOrBlack(const TilePainterSources& sources, SwatchSet set, int index) {
    // A missing lookup function and a swatch the lookup does not have both end as black.
    if (!sources.Swatch) return 0;
    return sources.Swatch(set, index).value_or(0);
}

// The Windows colour of pixel value v.
uint32_t PlanarColour(int paletteSource, uint8_t v, bool fourBpp, const TilePainterSources& sources,
                      ColourState& state) {
    if (paletteSource == -3 && fourBpp)
        return SwatchOrBlack(sources, SwatchSet::PaletteEditor, sources.PaletteEditorLine * 16 + v);
    if (paletteSource == -2 && fourBpp) return SwatchOrBlack(sources, SwatchSet::Species, v);
    // The loaded palette is in library RGB, while PaintPixels expects Windows colours, so it is
    // converted here.
    if (paletteSource == -1) return LibraryRgbToColor(state.SingleTilePalette[v & 15], state);
    if (paletteSource >= 0 && paletteSource <= 7)
        return SwatchOrBlack(sources, SwatchSet::MapEditor, paletteSource * kSwatchesPerPalette + (v & 3));
    if (paletteSource >= 8 && paletteSource <= 15) {
        // These palettes have four swatches, so a 4bpp value is cut to its low two bits: source 9
        // with value 6 gives 36 + 2 - 32 = 6.
        if (fourBpp)
            return SwatchOrBlack(sources, SwatchSet::Credits,
                                 paletteSource * kSwatchesPerPalette + (v & 3) - kPaletteSourceBase8);
        // A 2bpp value is at most 3 and needs no mask: source 9 with value 3 gives 36 + 3 - 32 =
        // 7.
        return SwatchOrBlack(sources, SwatchSet::Message,
                             paletteSource * kSwatchesPerPalette + v - kPaletteSourceBase8);
    }
    // Reached by sources outside -3 to 15, and by -3 and -2 for a 2bpp tile.
    return 0;
}

void PaintPixels(Bitmap32& target, int x, int y, const TilePixels& pixels, auto colourOf) {
    // Pixels are stored row by row: i = 19 is column 3, row 2.
    for (int i = 0; i < kTilePixelCount; ++i)
        target.SetPixel(x + (i & 7), y + i / 8, LibraryRgbFromWindowsColour(colourOf(pixels[i])));
}

} // namespace

void DrawTile4bpp(int32_t fileOffset, Bitmap32& target, int16_t x, int16_t y, std::string& path,
                  int16_t paletteSource, int32_t paletteOffset, const TilePainterSources& sources,
                  ColourState& state) {
    const std::vector<uint8_t> bytes =
        ReadTileBytes(fileOffset, TileByteCount(TileFormat::Planar4bpp), path, sources);
    // Offset 0 means no load. The load must precede painting, because source -1 reads the palette
    // it fills.
    if (paletteOffset != 0) LoadSingleTilePalette(paletteOffset, 16, sources, state);
    const TilePixels pixels = DecodeTile(bytes, TileFormat::Planar4bpp);
    PaintPixels(target, x, y, pixels, [&](uint8_t v) -> uint32_t {
        // Value 0 is painted black whatever the source; it is not skipped, so the old canvas pixel
        // is lost.
        return v == 0 ? 0 : PlanarColour(paletteSource, v, true, sources, state);
    });
}

void DrawTile2bpp(int32_t fileOffset, Bitmap32& target, int16_t x, int16_t y, std::string& path,
                  int16_t paletteSource, int32_t paletteOffset, const TilePainterSources& sources,
                  ColourState& state) {
    const std::vector<uint8_t> bytes =
        ReadTileBytes(fileOffset, TileByteCount(TileFormat::Planar2bpp), path, sources);
    if (paletteOffset != 0) {
        LoadSingleTilePalette(paletteOffset, 4, sources, state);
        // Follows the load, which has just written entry 0. Value 0 then takes black from this
        // palette, while the swatch sources still look up their own colour for it.
        state.SingleTilePalette[0] = 0;
    }
    const TilePixels pixels = DecodeTile(bytes, TileFormat::Planar2bpp);
    PaintPixels(target, x, y, pixels,
                [&](uint8_t v) { return PlanarColour(paletteSource, v, false, sources, state); });
}

void DrawTileMode7(int32_t fileOffset, Bitmap32& target, int16_t x, int16_t y, std::string& path,
                   int32_t paletteOffset, const TilePainterSources& sources, ColourState& state) {
    constexpr int kMode7Colours = 128;
    const std::vector<uint8_t> bytes =
        ReadTileBytes(fileOffset, TileByteCount(TileFormat::Mode7), path, sources);
    std::vector<uint32_t> palette;
    // The 128 colours stay in a local palette, so SingleTilePalette is left as it was.
    if (paletteOffset != 0) {
        palette = ReadRomPalette(paletteOffset, kMode7Colours, sources, state);
    } else {
        // The display palette may hold fewer than 128 colours, and copying past its end must be
        // avoided.
        const size_t count = std::min<size_t>(sources.DisplayPalette.size(), kMode7Colours);
        palette.assign(sources.DisplayPalette.begin(), sources.DisplayPalette.begin() + count);
    }
    const TilePixels pixels = DecodeTile(bytes, TileFormat::Mode7);
    PaintPixels(target, x, y, pixels, [&](uint8_t v) -> uint32_t {
        // A Mode 7 pixel is a whole byte, so values from 128 up, or past a shorter palette, become
        // black.
        return LibraryRgbToColor(v < palette.size() ? palette[v] : 0, state);
    });
}
