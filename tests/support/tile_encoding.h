#pragma once
#include <cstdint>
#include <vector>

#include "platform/planar_tile.h"

// The inverse of DecodeTile, for tiles the tests build: TileByteCount(format) bytes. Pixel bits
// the format cannot hold are dropped.
inline std::vector<uint8_t> EncodeTile(const TilePixels& pixels, TileFormat format) {
    std::vector<uint8_t> bytes(TileByteCount(format), 0);
    if (format == TileFormat::Mode7) {
        for (size_t i = 0; i < pixels.size(); ++i)
            bytes[i] = pixels[i] & 0x7F;
        return bytes;
    }
    for (int row = 0; row < kTileSide; ++row) {
        for (int plane = 0; plane < TilePlaneCount(format); ++plane) {
            uint8_t bits = 0;
            for (int x = 0; x < kTileSide; ++x)
                if (pixels[row * kTileSide + x] & (1 << plane)) bits |= static_cast<uint8_t>(0x80 >> x);
            bytes[TilePlaneByte(plane, row)] = bits;
        }
    }
    return bytes;
}
