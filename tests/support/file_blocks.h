#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/compression.h"
#include "core/rom_access.h"
#include "support/same_bytes.h"
#include "support/sample_rom.h"

// The compressed blocks of a ROM file read whole, by PC offset; `header` is the copier header's
// size, the index in the file of offset 0.

// A session over file bytes in memory (copier header included).
inline CompressionSession SessionOverFile(std::vector<uint8_t> file) {
    return CompressionSession(RomReader::FromFileBytes(std::move(file), 1));
}

// The file bytes the block at `pc` occupies, end mark included; 0 when none decodes there.
inline int64_t CompressedSizeAt(const std::vector<uint8_t>& file, int64_t pc, int64_t header = 0) {
    CompressionSizes sizes;
    return GetCompressedSize(SessionOverFile(file), header + 1 + pc, sizes);
}

// The whole decompressed size of the block at a file position (0 when it is corrupt), measured as
// the program measures a block's compressed size.
inline int32_t GetDecompressedSize(const CompressionSession& session, int64_t filePosition) {
    CompressionSizes sizes;
    (void)GetCompressedSize(session, filePosition, sizes);
    return sizes.LastDecompressedSize;
}

// The block at `pc` decompressed; empty when none decodes there.
inline std::vector<uint8_t> DecompressFileAt(const std::vector<uint8_t>& file, int64_t pc,
                                             int64_t header = 0) {
    std::vector<uint8_t> data;
    int32_t size = 0;
    CompressionSizes sizes;
    DecompressAt(SessionOverFile(file), header + 1 + pc, data, size, sizes);
    return data;
}

// A block rewritten at `pc`: its old extent or its new one, whichever is longer.
inline ByteRange CompressedExtent(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after,
                                  int64_t pc, int64_t header = 0) {
    return {pc, pc + std::max(CompressedSizeAt(before, pc, header), CompressedSizeAt(after, pc, header))};
}

// The end of the compressed bytes the sample placed at `pc` (`pc` itself when it placed none there).
inline int64_t PlacedCompressedEnd(const SampleRom& rom, int64_t pc) {
    for (const PlacedBlock& placed : rom.Blocks())
        if (placed.pc == pc) return pc + placed.compressedSize;
    return pc;
}
