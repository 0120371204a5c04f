/*
 * Decodes planar tiles from a file into a table of one byte a pixel, loads one row of 16 colours,
 * and paints a tile from the two. Table and palette are loaded apart, in either order, and
 * painting uses what each holds at that moment. Colours are kept in Windows form and turned back
 * to library RGB as each pixel is set.
 */
#include "support/tile_ripper.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/planar_tile.h"
#include "platform/snes_colour.h"

WriteStatus TileRipper::CreateMetaTable(const std::string& file, int64_t offset, int tileCount) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {false, "File not found [" + file + "]"};
    if (tileCount <= 0) return {false, "Can't rip 0 tiles."};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {false, "File not found [" + file + "]"};

    const int count = std::min(tileCount, kMaxRipTiles);
    std::vector<uint8_t> planar(static_cast<size_t>(count) * kPlanarTileBytes, 0);
    // Bytes before the file's start or after its end stay 0.
    const int64_t skip = offset < 0 ? -offset : 0;
    // An offset of -40 leaves the first 40 bytes 0 and reads the file's byte 0 into planar[40].
    if (skip < static_cast<int64_t>(planar.size())) {
        in.seekg(offset + skip);
        // A read cut short by the file's end leaves the rest of the buffer 0.
        in.read(reinterpret_cast<char*>(planar.data() + skip),
                static_cast<std::streamsize>(planar.size() - skip));
    }

    tileTable_.assign(static_cast<size_t>(count) * kRippedTileBytes, 0);
    for (int tile = 0; tile < count; ++tile) {
        const std::span<const uint8_t> bytes(planar.data() + static_cast<size_t>(tile) * kPlanarTileBytes,
                                             kPlanarTileBytes);
        const TilePixels pixels = DecodeTile(bytes, TileFormat::Planar4bpp);
        std::copy(pixels.begin(), pixels.end(),
                  tileTable_.begin() + static_cast<ptrdiff_t>(tile) * kRippedTileBytes);
    }
    return {};
}

void TileRipper::CreatePalette(std::span<const uint32_t> displayPalette, int colorRow) {
    for (int i = 0; i < kRipperColours; ++i) {
        // Row 2 starts at entry 32; the 64-bit product keeps a huge row from overflowing.
        const int64_t index = int64_t{colorRow} * kRipperColours + i;
        const bool inside = index >= 0 && index < static_cast<int64_t>(displayPalette.size());
        palette_[i] = inside ? WindowsColourFromLibraryRgb(displayPalette[static_cast<size_t>(index)]) : 0;
    }
}

bool TileRipper::RenderToDC(Bitmap32& dest, int idTile, int idPalette, int x, int y) const {
    const int tileCount = static_cast<int>(tileTable_.size() / kRippedTileBytes);
    const bool inTable = idTile >= 0 && idTile < tileCount;
    bool notBlank = false;
    for (int p = 0; p < kTilePixelCount; ++p) {
        const uint8_t v = inTable ? tileTable_[static_cast<size_t>(idTile) * kRippedTileBytes + p] : 0;
        // Only 16 entries are held, so an idPalette other than 0 paints black.
        const int64_t index = int64_t{idPalette} * kRipperColours + v;
        const uint32_t colour =
            index >= 0 && index < kRipperColours ? palette_[static_cast<size_t>(index)] : 0;
        dest.SetPixel(x + (p & 7), y + p / 8, LibraryRgbFromWindowsColour(colour));
        if (v != 0) notBlank = true;
    }
    return notBlank;
}
