#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/rom_access.h"
#include "core/rom_profile.h"

// The compression wrappers: decompress a ROM block, compress a buffer, and measure a block's
// decompressed and compressed size, all in the game's format with blocks of at most $10000
// bytes. File positions are 1-based: RomBase + PcOffset.

// The sizes of the last decompression and compression, read by the level-data saver, the
// tileset space check and the compressed-data search after their calls.
struct CompressionSizes {
    int32_t LastDecompressedSize = 0;
    int32_t LastCompressedSize = 0;
};

// The ROM file opened for a series of reads: a view of the file's bytes as they were when the
// session opened (the program's image of the ROM, not a copy), held until it ends. Opening fails
// (IsOpen false, Error says why) when the file cannot be read; every wrapper then reports
// failure. Writing the ROM while a session is open is safe: the session keeps the old bytes.
class CompressionSession {
  public:
    explicit CompressionSession(const RomProfile& profile);
    // A session over the bytes a reader views (no copy).
    explicit CompressionSession(const RomReader& rom);

    bool IsOpen() const { return open_; }
    const std::string& Error() const { return error_; }
    std::span<const uint8_t> FileBytes() const;
    const std::shared_ptr<const std::vector<uint8_t>>& SharedFileBytes() const { return file_; }

  private:
    std::shared_ptr<const std::vector<uint8_t>> file_;
    bool open_ = false;
    std::string error_;
};

// Decompresses the block at a file position. On success data holds exactly `size` bytes
// (at most $10000) and size is returned; on failure size is 0 and data is left as it was.
// Either way sizes.LastDecompressedSize becomes size.
int32_t DecompressAt(const CompressionSession& session, int64_t filePosition, std::vector<uint8_t>& data,
                     int32_t& size, CompressionSizes& sizes);

// Compresses all of source (1..$10000 bytes). destination becomes the compressed bytes, size
// and sizes.LastCompressedSize their count; on failure all are empty or 0.
int32_t RecompressData(std::span<const uint8_t> source, std::vector<uint8_t>& destination, int32_t& size,
                       CompressionSizes& sizes);

// The number of file bytes the block at a file position occupies, end mark included (0 when
// it is corrupt). sizes.LastDecompressedSize becomes the block's decompressed size.
int32_t GetCompressedSize(const CompressionSession& session, int64_t filePosition, CompressionSizes& sizes);
