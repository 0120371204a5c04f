#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/compression.h"
#include "core/data_table_paths.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/rom_profile.h"
#include "room/level_data_file.h"
#include "room/tileset_table.h"

// The program's readers taken from the ROM file a profile names, as the tests call them: the
// program itself reads through the reader or session it already holds.

// Decompresses the block at pcOffset into the file beside the ROM, the ROM read for this call.
[[nodiscard]] inline DecompressToFileResult DecompressBlockToFile(const RomProfile& profile, int64_t pcOffset,
                                                                  std::string_view suffix,
                                                                  CompressionSizes& sizes) {
    const CompressionSession session(profile);
    return DecompressBlockToFile(session, profile, pcOffset, suffix, sizes);
}

// Tileset n's entry (0 when the ROM cannot be read or it does not exist).
inline int32_t FindTilesetEntry(const RomProfile& profile, int n) {
    const std::optional<RomReader> rom = RomReader::Open(profile);
    return rom ? FindTilesetEntry(*rom, profile.RomVariantByte, n) : 0;
}

// The tileset table (empty when the ROM cannot be read).
inline TilesetOffsetList ReadTilesetTable(const RomProfile& profile) {
    const std::optional<RomReader> rom = RomReader::Open(profile);
    return rom ? ReadTilesetTable(*rom, profile.RomVariantByte) : TilesetOffsetList{};
}

inline int64_t SnesPointerToPc(std::span<const uint8_t, 3> pointer, const RomProfile& profile) {
    return SnesPointerToPc(pointer, IsExLoRom(profile));
}

// Every path of the tables: the room list, the state codes, then what opening a ROM resolves.
inline void ResolveAllDataTablePaths(const RomProfile& profile, DataTablePaths& paths) {
    ResolveMDBPath(profile, paths);
    ResolveMDBStatePath(profile, paths);
    ResolveRomDataPaths(profile, paths);
}
