#pragma once
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "core/file_services.h"

// The temporary files of the tileset pipeline, under Files/Temp of the program folder. Every load
// or extraction brings them up to date (one already holding its bytes is left alone); other
// editors read them back.
inline constexpr const char* kJoinedTileTableFile = "Temp/ttable.bin";     // the joined tile table
inline constexpr const char* kSceGraphicsFile = "Temp/var.bin";            // SCE graphics as read
inline constexpr const char* kCreGraphicsFile = "Temp/CRE.bin";            // CRE graphics as read
inline constexpr const char* kMode7TilemapFile = "Temp/mode7tilemap.bin";  // even bytes of a Mode 7 block
inline constexpr const char* kMode7GraphicsFile = "Temp/mode7graphic.gfx"; // odd bytes of a Mode 7 block
inline constexpr const char* kCreExtractFile = "Temp/cre.gfx";             // extraction: CRE graphics
inline constexpr const char* kSceExtractFile = "Temp/ure.gfx";             // extraction: SCE graphics

// ReplaceOrCreateCacheFile, unless the file already holds exactly these bytes: a tileset loaded again
// leaves its unchanged temporary files as they are. They are caches made again at every load, so
// they are not flushed to disk.
[[nodiscard]] WriteStatus RefreshTempFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);

// The file's first `count` bytes, fewer when it is shorter; empty when it cannot be read.
std::vector<uint8_t> ReadFilePrefix(const std::filesystem::path& path, size_t count);
