#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The game's compression format ("format 4"): an LZ-style stream of chunks ended by $FF.

// Largest block the editor decompresses or compresses.
inline constexpr size_t kCodecMaxSize = 0x10000;

// Most output a decompression walks before it calls the block corrupt. Blocks larger than the
// limit may be probed for their size, but a hostile stream (about 3 input bytes per 1 KiB of
// output) must not keep the walk busy for long.
inline constexpr size_t kCodecMaxWalkedSize = 16 * 1024 * 1024;

struct DecompressResult {
    // The block's whole decompressed size; 0 means the block is corrupt or empty.
    uint32_t size = 0;
    // Offset in the input just after the block's last byte (its $FF end mark); valid when size > 0.
    size_t end = 0;
};

// Decompresses the block starting at input[offset]. Writes at most `limit` bytes to `out`
// (which must hold `limit` bytes; limits above kCodecMaxSize count as kCodecMaxSize) but walks
// the whole block to report its full size and end.
// Corrupt input (running off the input, a copy from an address not yet written, a relative
// distance of 0 or beyond the output so far, more than kCodecMaxWalkedSize bytes of output)
// gives size 0 and writes nothing to `out`; nothing outside the buffers is touched.
[[nodiscard]] DecompressResult DecompressBlock(std::span<const uint8_t> input, size_t offset, uint8_t* out,
                                               size_t limit);

// Convenience: decompresses up to kCodecMaxSize bytes into a vector sized min(size, limit).
// Returns an empty vector on failure.
std::vector<uint8_t> DecompressToVector(std::span<const uint8_t> input, size_t offset,
                                        size_t limit = kCodecMaxSize);

// Compresses `data` (1..kCodecMaxSize bytes) into the smallest stream the format allows
// (an optimal parse over all eight commands), ended by $FF. Empty result on failure
// (empty or oversized input). Incompressible data grows by 2 bytes per 1 KiB plus the end
// mark, so a full-size block may need up to $10081 bytes.
std::vector<uint8_t> CompressBlock(std::span<const uint8_t> data);

// Whether the block at input[offset] decompresses to output that begins with `prefix` (1 byte
// or more). Only as much of the block is decoded as it takes to cover the prefix or to find a
// byte that differs; the rest of the block is not checked (a caller that needs its size
// decompresses a match in full). A block that ends or breaks off before covering the prefix
// does not match.
bool DecompressedStartsWith(std::span<const uint8_t> input, size_t offset, std::span<const uint8_t> prefix);
