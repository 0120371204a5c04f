#include "graphics/tileset_as_read.h"

#include <algorithm>
#include <string>

#include "core/compression.h"
#include "document/AppState.h"
#include "graphics/tileset_block_save.h"
#include "render/cre_offsets.h"
#include "room/tileset_table.h"

namespace {

// The variant palettes are 256 raw bytes.
constexpr int64_t kRawPaletteBytes = 256;
constexpr int64_t kTilesetEntryBytes = 9;

// The compressed block at `pc` as far as it decompresses (one byte when it does not).
void AddBlock(RomBytesAsRead& read, const RomReader& rom, const char* what, int64_t pc) {
    if (pc <= 0 || !rom.InRange(pc)) return;
    const CompressionSession session(rom);
    CompressionSizes sizes;
    const int32_t size = GetCompressedSize(session, rom.RomBase() + pc, sizes);
    read.Add(rom, what, pc, pc + std::max(size, 1));
}

} // namespace

TilesetAsRead ReadTilesetAsRead(const RomReader& rom, const AppState& state, int tileset, int creSet,
                                std::optional<int32_t> variantPalette) {
    TilesetAsRead read;
    const TilesetData& data = state.LevelView.Tileset;
    AddBlock(read.Bytes, rom, kCreTableBytes, state.Choice.CRETableOffset);
    AddBlock(read.Bytes, rom, kSceTableBytes, data.SCETableOffset);
    AddBlock(read.Bytes, rom, kCreTilesBytes, state.Choice.CREGraphicsOffset);
    AddBlock(read.Bytes, rom, kSceTilesBytes, data.SCEGraphicsOffset);
    if (variantPalette)
        read.Bytes.Add(rom, kPaletteBytes, *variantPalette, *variantPalette + kRawPaletteBytes);
    else
        AddBlock(read.Bytes, rom, kPaletteBytes, data.PaletteOffset);
    if (const int32_t entry = FindTilesetEntry(rom, state.Rom.RomVariantByte, tileset); entry != 0)
        read.Bytes.Add(rom, "tileset entry", entry, entry + kTilesetEntryBytes);
    if (const std::optional<CrePlaces> cre = FindCrePlaces(rom, state.Rom.RomFlagBits, creSet)) {
        read.Bytes.Add(rom, "CRE table pointer", cre->TableAddress, cre->TableAddress + 2);
        read.Bytes.Add(rom, "CRE table bank", cre->TableBank, cre->TableBank + 1);
        read.Bytes.Add(rom, "CRE tiles pointer", cre->TilesAddress, cre->TilesAddress + 2);
        read.Bytes.Add(rom, "CRE tiles bank", cre->TilesBank, cre->TilesBank + 1);
    }
    read.CreTiles = TilesetBlockInRom(rom, state.Choice.CREGraphicsOffset);
    read.SceTiles = TilesetBlockInRom(rom, data.SCEGraphicsOffset);
    return read;
}

void RenewTilesetParts(RomBytesAsRead& read, const RomReader& rom, const std::vector<const char*>& what) {
    for (RomBytesAsRead::Part& part : read.Parts) {
        if (std::ranges::find(what, part.What, [](const char* name) { return std::string(name); }) ==
            what.end())
            continue;
        RomBytesAsRead again;
        if (part.What == kPaletteBytes && part.End - part.Start == kRawPaletteBytes)
            again.Add(rom, part.What, part.Start, part.End);
        else
            AddBlock(again, rom, part.What.c_str(), part.Start);
        if (!again.Parts.empty()) part = std::move(again.Parts.front());
    }
}

RomBytesAsRead WithSpaceTaken(RomBytesAsRead read, const RomWriteTransaction& write,
                              const RomReader& saveStart) {
    for (const auto& [start, end] : write.WrittenRanges())
        if (!read.Covers(start, end)) read.Add(saveStart, "space the save took", start, end);
    return read;
}
