#include "core/cDIBSection.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/planar_tile.h"
#include "platform/snes_colour.h"

bool cDIBSection::Create(int width, int height) {
    width_ = width;
    height_ = height;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        CleanUp();
        return false;
    }
    // The old pixels' storage is cleared and reused: a new tileset picture of the same size
    // takes no fresh memory.
    bits_.Resize(width, height, 0);
    hasBitmap_ = true;
    return true;
}

void cDIBSection::CleanUp() {
    bits_ = Bitmap32();
    hasBitmap_ = false;
}

uint32_t cDIBSection::Pixel(int x, int y) const {
    if (!hasBitmap_) return 0;
    return bits_.Pixel(x, bits_.Height() - 1 - y);
}

void cDIBSection::Render(Bitmap32& dest, int destLeft, int destTop, int destWidth, int destHeight,
                         int srcLeft, int srcTop) const {
    if (!hasBitmap_) return;
    const int width = destWidth < 0 ? bits_.Width() : destWidth;
    const int height = destHeight < 0 ? bits_.Height() : destHeight;
    for (int row = 0; row < height; ++row) {
        const int sourceY = srcTop + row;
        const int targetY = destTop + row;
        if (sourceY < 0 || sourceY >= bits_.Height() || targetY < 0 || targetY >= dest.Height()) continue;
        const uint32_t* source = bits_.Row(bits_.Height() - 1 - sourceY);
        for (int column = 0; column < width; ++column) {
            const int sourceX = srcLeft + column;
            const int targetX = destLeft + column;
            if (sourceX < 0 || sourceX >= bits_.Width() || targetX < 0 || targetX >= dest.Width()) continue;
            dest.Row(targetY)[targetX] = source[sourceX];
        }
    }
}

void cDIBSection::VFlip() {
    if (!hasBitmap_) return;
    for (int top = 0, bottom = bits_.Height() - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(bits_.Row(top), bits_.Row(top) + bits_.Width(), bits_.Row(bottom));
}

void cDIBSection::HFlip() {
    if (!hasBitmap_) return;
    for (int y = 0; y < bits_.Height(); ++y)
        std::reverse(bits_.Row(y), bits_.Row(y) + bits_.Width());
}

WriteStatus cDIBSection::CreateMetaTable(const std::string& file, int64_t offset, int tileCount) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return {false, "File not found [" + file + "]"};
    if (tileCount <= 0) return {false, "Can't rip 0 tiles."};
    std::ifstream in(file, std::ios::binary);
    if (!in) return {false, "File not found [" + file + "]"};

    const int count = std::min(tileCount, kMaxRipTiles);
    std::vector<uint8_t> planar(static_cast<size_t>(count) * kPlanarTileBytes, 0);
    // Bytes before the file's start or after its end stay 0.
    const int64_t skip = offset < 0 ? -offset : 0;
    if (skip < static_cast<int64_t>(planar.size())) {
        in.seekg(offset + skip);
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

void cDIBSection::CreatePalette(std::span<const uint32_t> displayPalette, int colorRow) {
    for (int i = 0; i < kRipperColours; ++i) {
        const int64_t index = int64_t{colorRow} * kRipperColours + i;
        const bool inside = index >= 0 && index < static_cast<int64_t>(displayPalette.size());
        palette_[i] = inside ? WindowsColourFromLibraryRgb(displayPalette[static_cast<size_t>(index)]) : 0;
    }
}

bool cDIBSection::RenderToDC(Bitmap32& dest, int idTile, int idPalette, int x, int y) const {
    const int tileCount = static_cast<int>(tileTable_.size() / kRippedTileBytes);
    const bool inTable = idTile >= 0 && idTile < tileCount;
    bool notBlank = false;
    for (int p = 0; p < kTilePixelCount; ++p) {
        const uint8_t v = inTable ? tileTable_[static_cast<size_t>(idTile) * kRippedTileBytes + p] : 0;
        const int64_t index = int64_t{idPalette} * kRipperColours + v;
        const uint32_t colour =
            index >= 0 && index < kRipperColours ? palette_[static_cast<size_t>(index)] : 0;
        dest.SetPixel(x + (p & 7), y + p / 8, LibraryRgbFromWindowsColour(colour));
        if (v != 0) notBlank = true;
    }
    return notBlank;
}
