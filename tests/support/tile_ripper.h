#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/bitmap32.h"
#include "platform/write_status.h"

// A small ripper of 4 bits-per-pixel tiles from a file onto tile sheets, with a palette of
// Windows colours: what the tests paint graphics files with to see them.
class TileRipper {
  public:
    static constexpr int kRippedTileBytes = 64; // one pixel value a byte, row by row
    static constexpr int kRipperColours = 16;
    static constexpr int kMaxRipTiles = 65536;

    // Rips tileCount tiles from the file, starting at the 0-based byte offset, into the tile
    // table (at most kMaxRipTiles; bytes outside the file count as 0). A missing file or a count
    // of 0 or less keeps the old table and says why.
    [[nodiscard]] WriteStatus CreateMetaTable(const std::string& file, int64_t offset, int tileCount);
    // Loads the palette from row colorRow (16 colours) of a library-RGB palette, kept as Windows
    // colours; entries past the palette are black.
    void CreatePalette(std::span<const uint32_t> displayPalette, int colorRow);

    // Paints ripped tile idTile with its top-left pixel at (x, y): pixel value v takes palette
    // entry idPalette * 16 + v (black past the palette), value 0 included. Returns whether the
    // tile has a pixel of a value other than 0. A tile past the table is blank.
    bool RenderToDC(Bitmap32& dest, int idTile, int idPalette, int x, int y) const;

    const std::vector<uint8_t>& TileTable() const { return tileTable_; }
    const std::array<uint32_t, kRipperColours>& RipperPalette() const { return palette_; }

  private:
    std::vector<uint8_t> tileTable_;
    std::array<uint32_t, kRipperColours> palette_{};
};
