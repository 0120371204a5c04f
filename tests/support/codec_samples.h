#pragma once
// Generated blocks that look like what the game keeps compressed, for the codec's tests and
// benchmarks. Each is fixed by its size and seed.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace codec_samples {

using Bytes = std::vector<uint8_t>;

// Level data: 16-bit tile words (runs of one of `tileKinds` tiles, rows repeating the row above),
// then one byte per tile, mostly 0.
inline Bytes LevelLike(size_t size, uint32_t seed, unsigned tileKinds) {
    std::mt19937 rng(seed);
    const size_t tiles = size / 3;
    const size_t width = 64;
    std::vector<uint16_t> words;
    while (words.size() < tiles) {
        if (words.size() >= width && rng() % 3 == 0) {
            words.push_back(words[words.size() - width]); // same as the row above
            continue;
        }
        // One draw per statement, so every build draws in the same order.
        const uint16_t kind = static_cast<uint16_t>(rng() % tileKinds);
        const uint16_t tile = static_cast<uint16_t>(kind | (rng() % 4 == 0 ? 0x8000 : 0));
        for (size_t run = 1 + rng() % 12; run > 0 && words.size() < tiles; --run)
            words.push_back(tile);
    }
    Bytes out;
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w & 0xFF));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    for (size_t i = 0; i < tiles; ++i)
        out.push_back(rng() % 10 == 0 ? static_cast<uint8_t>(rng() % 4) : 0);
    out.resize(size, 0);
    return out;
}

using TilePixels = uint8_t[8][8];
// Draws one 8x8 tile of colours 0-15.
using TilePainter = void (*)(std::mt19937& rng, TilePixels& pixels);

// 4bpp planar tiles of 32 bytes: per row, planes 0 and 1 interleaved in the first 16 bytes,
// planes 2 and 3 in the last 16. A quarter of the tiles repeat an earlier one; `paint` draws
// the others.
inline Bytes TileGraphicsLike(size_t size, uint32_t seed, TilePainter paint) {
    std::mt19937 rng(seed);
    Bytes out;
    while (out.size() < size) {
        if (out.size() >= 32 && rng() % 4 == 0) {
            const size_t from = 32 * (rng() % (out.size() / 32));
            out.insert(out.end(), out.begin() + from, out.begin() + from + 32);
            continue;
        }
        TilePixels pixels;
        paint(rng, pixels);
        uint8_t tile[32];
        for (int y = 0; y < 8; ++y)
            for (int plane = 0; plane < 4; ++plane) {
                uint8_t bits = 0;
                for (int x = 0; x < 8; ++x)
                    bits = static_cast<uint8_t>(bits << 1 | ((pixels[y][x] >> plane) & 1));
                tile[(plane / 2) * 16 + y * 2 + (plane & 1)] = bits;
            }
        out.insert(out.end(), tile, tile + 32);
    }
    out.resize(size);
    return out;
}

// Level data as a room holds it: rows one screen (16 tile words) wide, most repeating the row
// above, the others short runs of one of 1024 tiles with their flip bits.
inline Bytes LevelRows(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    constexpr size_t kWidth = 16;
    const size_t tiles = size / 2;
    std::vector<uint16_t> words;
    while (words.size() < tiles) {
        if (words.size() >= kWidth && words.size() % kWidth == 0 && rng() % 5 != 0) {
            for (size_t k = 0; k < kWidth && words.size() < tiles; ++k)
                words.push_back(words[words.size() - kWidth]);
            continue;
        }
        const uint16_t kind = static_cast<uint16_t>(rng() % 1024);
        const uint16_t tile = static_cast<uint16_t>(kind | (rng() % 4) << 10);
        for (size_t run = 1 + rng() % 8; run > 0 && words.size() < tiles; --run)
            words.push_back(tile);
    }
    Bytes out;
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w & 0xFF));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    out.resize(size, 0);
    return out;
}

// Sparse bit planes: every bit of every plane set one time in four; a third of the tiles blank.
inline void PaintSparse(std::mt19937& rng, TilePixels& pixels) {
    const bool blank = rng() % 3 == 0;
    for (auto& row : pixels)
        for (uint8_t& p : row) {
            p = 0;
            if (blank) continue;
            for (unsigned plane = 0; plane < 4; ++plane)
                if (rng() % 4 == 0) p = static_cast<uint8_t>(p | 1u << plane);
        }
}

// 4bpp tiles with sparse bit planes, some blank and some repeated.
inline Bytes SparseTiles(size_t size, uint32_t seed) {
    return TileGraphicsLike(size, seed, PaintSparse);
}

// Dense bit planes: every pixel one of the 16 colours, half of them the colour of the pixel on
// their left; no tile blank.
inline void PaintDense(std::mt19937& rng, TilePixels& pixels) {
    for (auto& row : pixels)
        for (int x = 0; x < 8; ++x) {
            const bool same = x > 0 && rng() % 2 == 0;
            const uint8_t colour = static_cast<uint8_t>(rng() % 16);
            row[x] = same ? row[x - 1] : colour;
        }
}

// 4bpp tiles with dense bit planes, some repeated.
inline Bytes DenseTiles(size_t size, uint32_t seed) {
    return TileGraphicsLike(size, seed, PaintDense);
}

// Text: words of a small vocabulary, some capitalised, between blanks, commas, full stops and
// line ends, as a script or a name table holds.
inline Bytes TextLike(size_t size, uint32_t seed) {
    static const char* const kWords[] = {"the",   "room",  "door",  "tile",  "of",    "and",   "a",
                                         "to",    "enemy", "power", "bomb",  "save",  "map",   "area",
                                         "in",    "is",    "level", "block", "shot",  "gate",  "it",
                                         "north", "lava",  "water", "ship",  "crash", "beam",  "morph",
                                         "wave",  "spike", "with",  "from",  "under", "above", "hidden"};
    constexpr size_t kWordCount = sizeof kWords / sizeof kWords[0];
    std::mt19937 rng(seed);
    Bytes out;
    bool sentenceStart = true;
    while (out.size() < size) {
        const char* word = kWords[rng() % kWordCount];
        for (const char* c = word; *c != 0; ++c)
            out.push_back(static_cast<uint8_t>(sentenceStart && c == word ? *c - 'a' + 'A' : *c));
        sentenceStart = false;
        const unsigned mark = rng() % 16;
        if (mark == 0) {
            out.push_back('.');
            out.push_back(rng() % 3 == 0 ? '\n' : ' ');
            sentenceStart = true;
        } else if (mark == 1) {
            out.push_back(',');
            out.push_back(' ');
        } else {
            out.push_back(' ');
        }
    }
    out.resize(size);
    return out;
}

inline Bytes RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes out(size);
    for (uint8_t& b : out)
        b = static_cast<uint8_t>(rng());
    return out;
}

// FNV-1a digest of `bytes`, continuing from `h` (kFnvStart for a first block).
inline constexpr uint64_t kFnvStart = 0xCBF29CE484222325ull;
inline uint64_t Fnv1a(uint64_t h, const Bytes& bytes) {
    for (uint8_t b : bytes)
        h = (h ^ b) * 0x100000001B3ull;
    return h;
}

} // namespace codec_samples
