/*
 * Rebuilds the interleaved graphics block of a Mode 7 room from its map and pixels, compresses it
 * and hands it to a ROM transaction. StageMode7Tilemap goes through block, compression, table
 * lookup, space check and range check in that order, and each can end the save. The transaction is
 * touched only after all of them have passed, so a failed or refused save adds nothing to it.
 */
#include "room/mode7_tilemap_save.h"

#include <optional>
#include <vector>

#include "core/app_paths.h"
#include "core/hex_address.h"
#include "room/level_data_save.h"
#include "room/tileset_table.h"

namespace {

// The block as the graphics hold it, with the priority bit of every pixel byte set anew.
std::optional<std::vector<uint8_t>> Mode7Block(const Mode7Tilemap& mode7, std::optional<bool> priority) {
    // Longer spans are accepted, but only the first kMode7Cells bytes of each are used. The block
    // is always 2 * 16384 = 32768 bytes.
    if (mode7.Map.size() < kMode7Cells || mode7.Pixels.size() < kMode7Cells) return std::nullopt;
    std::vector<uint8_t> block(2 * kMode7Cells);
    for (size_t i = 0; i < kMode7Cells; ++i) {
        const uint8_t loaded = mode7.Pixels[i];
        // The bit is cleared first so that either choice replaces what was loaded: $85 becomes $05
        // without priority, and $05 becomes $85 with it.
        const auto pixel = static_cast<uint8_t>(loaded & ~kMode7PriorityBit);
        block[2 * i] = mode7.Map[i];
        if (!priority)
            block[2 * i + 1] = loaded;
        else
            block[2 * i + 1] = *priority ? static_cast<uint8_t>(pixel | kMode7PriorityBit) : pixel;
    }
    return block;
}

// Takes the result filled so far, so sizes and offsets found before the failure still reach the
// caller.
[[nodiscard]] Mode7SaveResult Failed(Mode7SaveResult result, std::string why) {
    result.Status = SaveStatus::Failed;
    result.Message = std::move(why);
    return result;
}

} // namespace

Mode7SaveResult StageMode7Tilemap(const Mode7Tilemap& mode7, int tilesetNumber, std::optional<bool> priority,
                                  TilesetBlockSaveContext& context, RomWriteTransaction& tx) {
    Mode7SaveResult result;
    const auto block = Mode7Block(mode7, priority);
    if (!block) return Failed(std::move(result), "The Mode 7 tilemap is not loaded");
    // The tileset editor's pointer save reads it; this save stages the block itself, not the file.
    (void)WriteStagingFile(FilesPath(kMode7StagingFile), *block);
    std::vector<uint8_t> compressed;
    int32_t n = 0;
    // The size comes back through n, and 0 is taken as failure. The staging file has already been
    // rewritten by then.
    RecompressData(*block, compressed, n, context.Sizes);
    result.CompressedSize = n;
    if (n == 0) return Failed(std::move(result), "Compression Failed");

    // The table lookup takes a number one higher than the 0-based tileset number, and an offset of
    // 0 means there is no such tileset.
    const int32_t g =
        ReadTilesetTable(context.Rom, context.Profile.RomVariantByte).GraphicsOffset(tilesetNumber + 1);
    if (g == 0)
        return Failed(std::move(result),
                      "Tileset " + std::to_string(tilesetNumber) + " is not in the tileset table");
    result.GraphicsOffset = g;

    SpaceCheckRequest request;
    request.PcOffset = g;
    request.Kind = SpaceCheckKind::Mode7Tilemap;
    request.LastCompressedSize = n;
    request.TilesetEntriesPath = context.TilesetEntriesPath;
    const SpaceCheckOutcome outcome = CheckTilesetDataSpace(request, context.Profile, context.TilesetSpace,
                                                            context.Windows, context.Alerts);
    // The captions are copied before the decision is looked at, so a refused save reports them
    // too.
    result.Report.LevelEditorCaption = outcome.LevelEditorCaption;
    result.Report.TilesetEditorCaption = outcome.TilesetEditorCaption;
    if (!outcome.MayWrite) {
        result.Status = SaveStatus::Refused;
        return result;
    }
    // The space check does not replace this test: the block's last byte must also lie inside the
    // ROM image.
    if (!context.Rom.InRange(g, n)) {
        return Failed(std::move(result), "The Mode 7 block of " + std::to_string(n) + " bytes at $" +
                                             HexPad(int64_t{g}, 6) + " would run off the ROM");
    }
    tx.Allow(g, int64_t{g} + n);
    tx.Write(g, compressed);
    // Written means the bytes were handed to tx; this function does not commit them.
    result.Status = SaveStatus::Written;
    return result;
}
