#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap32.h"
#include "platform/write_status.h"

// The off-screen 32-bit bitmap that the tileset is rendered into and copied from, and a small
// ripper of 4 bits-per-pixel tiles for the editors' tile sheets.
//
// The pixel memory is bottom-up, like a device-independent bitmap with a positive height: its
// first row is the bottom row of the picture. A renderer that writes memory row y therefore
// draws upside down at picture row Height() - 1 - y; VFlip afterwards turns the picture
// upright. Pixels are library RGB (red in bits 16-23). Render, Pixel and the flips work in
// picture coordinates (top-left origin).

// The title of the ripper's message boxes.
inline constexpr const char* kRipperMessageTitle = "cls4BPP Class";

class cDIBSection {
  public:
    static constexpr int kRippedTileBytes = 64; // one pixel value a byte, row by row
    static constexpr int kRipperColours = 16;
    // Larger bitmaps and rips are refused or cut: nothing in the program comes near them.
    static constexpr int kMaxSide = 16384;
    static constexpr int kMaxRipTiles = 65536;

    // Replaces the old bitmap with an all-black width x height bitmap (in the old one's storage
    // when it is large enough). False (and no bitmap) when a side is 0 or less or above
    // kMaxSide. The size is kept either way.
    bool Create(int width, int height);
    // Frees the bitmap; Width and Height keep their values.
    void CleanUp();

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool HasBitmap() const { return hasBitmap_; }

    // The pixel memory, bottom row first; nullptr without a bitmap.
    Bitmap32* DIBSectionBitsPtr() { return hasBitmap_ ? &bits_ : nullptr; }
    const Bitmap32* DIBSectionBitsPtr() const { return hasBitmap_ ? &bits_ : nullptr; }
    // A pixel of the picture; 0 outside it or without a bitmap.
    uint32_t Pixel(int x, int y) const;

    // Copies destWidth x destHeight pixels of the picture from (srcLeft, srcTop) into dest at
    // (destLeft, destTop); a negative width or height means the bitmap's own. Pixels falling
    // outside dest or outside the picture are skipped.
    void Render(Bitmap32& dest, int destLeft, int destTop, int destWidth = -1, int destHeight = -1,
                int srcLeft = 0, int srcTop = 0) const;

    // Turns the picture upside down, or mirrors it left to right.
    void VFlip();
    void HFlip();

    // Rips tileCount 4 bits-per-pixel tiles from the file, starting at the 0-based byte offset,
    // into the tile table (at most kMaxRipTiles; bytes outside the file count as 0). A missing
    // file or a count of 0 or less keeps the old table and says why.
    [[nodiscard]] WriteStatus CreateMetaTable(const std::string& file, int64_t offset, int tileCount);
    // Loads the ripper palette from row colorRow (16 colours) of a library-RGB palette, kept as
    // Windows colours; entries past the palette are black.
    void CreatePalette(std::span<const uint32_t> displayPalette, int colorRow);

    // Paints ripped tile idTile with its top-left pixel at (x, y): pixel value v takes ripper
    // palette entry idPalette * 16 + v (black past the palette), value 0 included. Returns
    // whether the tile has a pixel of a value other than 0. A tile past the table is blank.
    bool RenderToDC(Bitmap32& dest, int idTile, int idPalette, int x, int y) const;

    const std::vector<uint8_t>& TileTable() const { return tileTable_; }
    const std::array<uint32_t, kRipperColours>& RipperPalette() const { return palette_; }

  private:
    int width_ = 0;
    int height_ = 0;
    bool hasBitmap_ = false;
    Bitmap32 bits_;
    std::vector<uint8_t> tileTable_;
    std::array<uint32_t, kRipperColours> palette_{};
};
