#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "core/compression.h"
#include "core/rom_profile.h"
#include "platform/write_status.h"
#include "room/level_data.h"

// The temporary level-data file: the open ROM's path with ".bin" appended. It holds the one
// LevelData block decompressed last.
inline constexpr const char* kLevelDataFileSuffix = ".bin";
std::filesystem::path LevelDataFilePath(const RomProfile& profile);

// Deletes the file at path and writes the image as the whole new file: a scratch copy the program
// makes again whenever it needs it, so every write is checked but nothing is flushed to disk.
[[nodiscard]] WriteStatus WriteStagingFile(const std::filesystem::path& path, std::span<const uint8_t> image);

struct DecompressToFileResult {
    int32_t Size = 0; // decompressed size (at most $10000); 0 when the block is corrupt
    // The file now holds the block. When false, a corrupt block has left the file as it was; a
    // failed write may have removed it (it is deleted before it is written).
    bool Written = false;
    std::filesystem::path Path;
    std::string Message; // why nothing was written; empty when written
};

// Decompresses the block at pcOffset into the file named by the ROM path and `suffix`
// (deleted first, then written whole); when that file cannot be written, into the file of the
// same name under Files/Temp (Path says which). sizes.LastDecompressedSize becomes the size. A block
// that does not decompress leaves the file as it was and says so: the caller must not read
// the file then.
[[nodiscard]] DecompressToFileResult DecompressBlockToFile(const CompressionSession& session,
                                                           const RomProfile& profile, int64_t pcOffset,
                                                           std::string_view suffix, CompressionSizes& sizes);

// Reads the level arrays from a file written as above.
// roomCells: the room's cell count from its header (see DecodeLevelData).
LevelDataDecode ReadLevelDataFile(const std::filesystem::path& path,
                                  std::optional<size_t> roomCells = std::nullopt);
