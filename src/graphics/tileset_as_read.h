#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "core/rom_access.h"

struct AppState;

// What the Tileset Editor read of the open tileset, kept with the window: the compressed blocks
// as far as each decompressed, the pointers that name them, and the two tile sheets as
// decompressed (which Save Pointers writes at new places from here, never from a cache file).
struct TilesetAsRead {
    RomBytesAsRead Bytes;
    std::vector<uint8_t> CreTiles;
    std::vector<uint8_t> SceTiles;
};

// The part names of the blocks.
inline constexpr const char* kCreTableBytes = "CRE table";
inline constexpr const char* kSceTableBytes = "SCE table";
inline constexpr const char* kCreTilesBytes = "CRE tiles";
inline constexpr const char* kSceTilesBytes = "SCE tiles";
inline constexpr const char* kPaletteBytes = "palette";

// The open tileset (`tileset` 0-based, `creSet`) as `rom` holds it now; `variantPalette`: the raw
// palette chosen on a ROM of variant palettes.
TilesetAsRead ReadTilesetAsRead(const RomReader& rom, const AppState& state, int tileset, int creSet,
                                std::optional<int32_t> variantPalette);

// The parts named `what` read again from `rom` (after this window's save wrote them).
void RenewTilesetParts(RomBytesAsRead& read, const RomReader& rom, const std::vector<const char*>& what);

// `read` with a part for every range `write` stages outside it, as `saveStart` (the ROM the save
// began from, which its space checks judged) holds it: a block grown into space the window never
// showed is still written only over bytes that held still.
RomBytesAsRead WithSpaceTaken(RomBytesAsRead read, const RomWriteTransaction& write,
                              const RomReader& saveStart);
