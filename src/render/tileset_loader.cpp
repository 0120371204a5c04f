/*
 * Turns the compressed blocks of a tileset into the tables, palette, tile sheet and finished
 * picture that the editors and views share. LoadTileset looks the tileset up in the ROM's table,
 * fills TilesetData part by part and then renders the blocks from it. DrawHeldTileset repeats only
 * the palette and drawing steps on what TilesetData already holds. The order matters: the pixel
 * map is built from the joined sheet, the blank flags from the pixel map, and the picture from the
 * joined table, pixel map and display palette. Problems are collected and do not stop a load once
 * the tileset is found.
 */
#include "render/tileset_loader.h"

#include <algorithm>

#include "core/app_paths.h"
#include "core/byte_order.h"
#include "core/hex_address.h"
#include "core/rom_access.h"
#include "core/task_log.h"
#include "platform/snes_colour.h"
#include "render/tileset_files.h"
#include "room/tileset_table.h"

namespace {

constexpr int kTilesetColumns = kTilesetImageSide / kTilesetBlockSide;

// A block decompressed at a PC offset; empty when it fails.
std::vector<uint8_t> Decompress(const CompressionSession& session, const RomProfile& profile, int32_t pc) {
    std::vector<uint8_t> data;
    int32_t size = 0;
    CompressionSizes sizes;
    DecompressAt(session, profile.RomBase + int64_t{pc}, data, size, sizes);
    // Size 0 marks a failure, so partial output is dropped and the callers see an empty block.
    if (size == 0) data.clear();
    return data;
}

// A file that cannot be written becomes a problem line; the load goes on with the bytes in memory.
void WriteTempFile(const char* name, std::span<const uint8_t> bytes, std::vector<std::string>& problems) {
    const WriteStatus status = RefreshTempFile(FilesPath(name), bytes);
    if (!status.ok) problems.push_back(NotWrittenLogLine(FilesPath(name).string(), status.message));
}

// Reading the table from the session's own bytes keeps it on the same image as the blocks
// decompressed through that session.
TilesetOffsetList ReadTable(const CompressionSession& session, const RomProfile& profile) {
    return ReadTilesetTable(RomReader::FromSharedFileBytes(session.SharedFileBytes(), profile.RomBase),
                            profile.RomVariantByte);
}

void LoadTileTable(const CompressionSession& session, const RomProfile& profile,
                   const TilesetOffsetList& list, const TilesetLoadRequest& request, TilesetData& data,
                   std::vector<std::string>& problems) {
    data.SCETableOffset = list.TileTableOffset(request.Tileset);
    data.CRETileTable = Decompress(session, profile, request.CRETableOffset);
    data.SCETileTable = Decompress(session, profile, data.SCETableOffset);
    // The SCE blocks start where the CRE table really ends: with 2048 CRE bytes, at 8 bytes a
    // block, that is block 256.
    const size_t creSize = data.CRETileTable.size();
    data.JoinedTileTable =
        JoinByteArrays(data.CRETileTable, data.SCETileTable, creSize, data.SCETileTable.size(), 0, creSize);
    WriteTempFile(kJoinedTileTableFile, data.JoinedTileTable, problems);
}

void LoadTilesetPalette(const CompressionSession& session, const RomProfile& profile,
                        const TilesetOffsetList& list, const TilesetLoadRequest& request, TilesetData& data,
                        std::vector<std::string>& problems) {
    data.PaletteOffset = list.PaletteOffset(request.Tileset);
    const std::vector<uint8_t> bytes = Decompress(session, profile, data.PaletteOffset);
    data.DisplayPalette = ConvertPaletteToRgb(bytes);
    // Copied before BrightenPalette runs, so the true colours never take on the light-bulb
    // setting.
    data.TruePalette = data.DisplayPalette;
    data.UnreadPalette.reset();
    if (bytes.empty()) {
        // An empty block converts to the single spare 0 entry. Keeping a copy lets
        // PaletteUnreadAndUnedited detect an edit by comparing it with TruePalette. The reset
        // above drops the copy left by an earlier tileset.
        data.UnreadPalette = data.TruePalette;
        problems.push_back(UnreadPaletteText(data.PaletteOffset));
    }
    BrightenPalette(data.DisplayPalette, request.LightBulbMode);
}

// Splits a Mode 7 block into map and pixels, writes both files and runs the external-edit hook.
void LoadMode7Block(std::span<const uint8_t> block, const TilesetLoadRequest& request, TilesetData& data,
                    Mode7UndoRing& mode7Undo, TilesetLoadResult& result) {
    // The caller has checked that the block is kMode7BlockBytes long, twice kMode7PartBytes, so
    // the loop needs no bounds test. Cell 5, for instance, comes from byte 10 and pixel byte 5
    // from byte 11.
    data.Mode7Map.assign(kMode7PartBytes, 0);
    data.Mode7Pixels.assign(kMode7PartBytes, 0);
    for (size_t i = 0; i < kMode7PartBytes; ++i) {
        data.Mode7Map[i] = block[2 * i];
        data.Mode7Pixels[i] = block[2 * i + 1];
    }
    WriteTempFile(kMode7TilemapFile, data.Mode7Map, result.Problems);
    // Written before the hook below, which hands this very file to the user for editing.
    WriteTempFile(kMode7GraphicsFile, data.Mode7Pixels, result.Problems);

    // Holding Shift through one load arms the hook; the next load with Shift held fires it.
    if (request.ShiftHeld) {
        if (!data.Mode7EditArmed) {
            data.Mode7EditArmed = true;
        } else if (request.Mode7EditPrompt) {
            const std::filesystem::path file = FilesPath(kMode7GraphicsFile);
            request.Mode7EditPrompt(file);
            // At most kMode7PartBytes are read, so the copy fits Mode7Pixels. If the file comes
            // back shorter or unreadable, the remaining pixels stay as loaded.
            const std::vector<uint8_t> edited = ReadFilePrefix(file, kMode7PartBytes);
            std::copy(edited.begin(), edited.end(), data.Mode7Pixels.begin());
            data.Mode7EditArmed = false;
        }
    }

    result.Mode7Loaded = true;
    // The change is reported only when the mode flips; going from one Mode 7 tileset to another
    // leaves Mode7ViewChanged false.
    if (!data.IsMode7Room) {
        data.IsMode7Room = true;
        result.Mode7ViewChanged = true;
    }
    StartMode7Undo(mode7Undo, data.Mode7Map);
}

void LoadTilesetGraphics(const CompressionSession& session, const RomProfile& profile,
                         const TilesetOffsetList& list, const TilesetLoadRequest& request, TilesetData& data,
                         Mode7UndoRing& mode7Undo, TilesetLoadResult& result) {
    data.SCEGraphicsOffset = list.GraphicsOffset(request.Tileset);
    const std::vector<uint8_t> sce = Decompress(session, profile, data.SCEGraphicsOffset);
    WriteTempFile(kSceGraphicsFile, sce, result.Problems);

    // A full sheet of 1024 tiles at 32 bytes each is also $8000 bytes, so size alone cannot tell
    // tileset 27 from a Mode 7 block and it is excluded by number. In the other branch only the
    // flag changes; the last Mode 7 map and pixels stay in data.
    if (sce.size() == kMode7BlockBytes && request.Tileset != kWideSceTileset) {
        LoadMode7Block(sce, request, data, mode7Undo, result);
    } else if (data.IsMode7Room) {
        data.IsMode7Room = false;
        result.Mode7ViewChanged = true;
    }

    const std::vector<uint8_t> cre = Decompress(session, profile, request.CREGraphicsOffset);
    WriteTempFile(kCreGraphicsFile, cre, result.Problems);

    const size_t creStart = request.Tileset == kWideSceTileset ? kWideSceSheetOffset : kCreSheetOffset;
    // CRE bytes win from creStart on, and a gap after a short SCE block is zero. $5000 / 32 is
    // tile 640. At $8000 the CRE graphics begin at tile 1024, past the tiles the pixel map holds.
    data.TileSheet = JoinByteArrays(sce, cre, sce.size(), cre.size(), 0, creStart);
}

uint8_t Channel(uint32_t colour, int shift) {
    return static_cast<uint8_t>((colour >> shift) & 0xFF);
}

} // namespace

std::string UnreadPaletteText(int32_t paletteOffset) {
    return "The tileset palette at $" + HexPad(int64_t{paletteOffset}, 6) +
           " cannot be read; it is not saved until a colour is edited";
}

TilesetLoadResult LoadTileset(const CompressionSession& session, const RomProfile& profile,
                              const TilesetLoadRequest& request, TilesetData& data, TilesetImageState& image,
                              Mode7UndoRing& mode7Undo) {
    TilesetLoadResult result;
    const TilesetOffsetList list = ReadTable(session, profile);
    // Checked before anything is changed, so a refused tileset leaves the data, the picture and
    // the undo ring as they were.
    if (request.Tileset < 1 || request.Tileset > list.Count()) {
        result.Problems.push_back("Tileset " + std::to_string(request.Tileset) +
                                  " is not in the tileset table");
        return result;
    }
    result.Loaded = true;

    CreateTilesetImage(image);
    LoadTileTable(session, profile, list, request, data, result.Problems);
    LoadTilesetPalette(session, profile, list, request, data, result.Problems);
    LoadTilesetGraphics(session, profile, list, request, data, mode7Undo, result);
    data.TilePixelMap = PixelMap(data.TileSheet, TileFormat::Planar4bpp, PixelMap::kMaxTiles);
    data.TileNotBlank = FindNonBlankTiles(data.TilePixelMap);
    RenderTilesetBlocks(data, image);
    return result;
}

void DrawHeldTileset(TilesetData& data, TilesetImageState& image, int lightBulbMode) {
    // Starts again from the true colours, because brightening the already brightened palette would
    // add the lift twice.
    data.DisplayPalette = data.TruePalette;
    BrightenPalette(data.DisplayPalette, lightBulbMode);
    // The tables as edited, not only as last joined: the blocks show what a save would write.
    const size_t creSize = data.CRETileTable.size();
    data.JoinedTileTable =
        JoinByteArrays(data.CRETileTable, data.SCETileTable, creSize, data.SCETileTable.size(), 0, creSize);
    // A fresh bitmap is needed: pixels of colour 0 are not drawn and would keep their old colour,
    // and RenderTilesetBlocks flips the picture in place at its end.
    CreateTilesetImage(image);
    RenderTilesetBlocks(data, image);
}

void RenderTilesetBlocks(const TilesetData& data, TilesetImageState& image) {
    // Drawn pixels are opaque; the untouched ones keep the new bitmap's alpha 0.
    std::vector<uint32_t> opaque(data.DisplayPalette);
    // The alpha goes into a copy, so DisplayPalette itself stays unchanged.
    for (uint32_t& colour : opaque)
        colour |= kTilesetOpaqueAlpha;
    Bitmap32* pixels = image.TilesetImage.DIBSectionBitsPtr();
    if (!pixels) return;
    // Block 67 lands in column 3, row 2, that is at x = 48, y = 32 once the picture is flipped.
    for (int n = 0; n < kTilesetBlockCount; ++n)
        RenderBlock16(*pixels, n, n % kTilesetColumns, n / kTilesetColumns, data.JoinedTileTable,
                      data.TilePixelMap, opaque);
    // The blocks were drawn from the first memory row, which is the picture's bottom row.
    image.TilesetImage.VFlip();
}

std::vector<uint8_t> JoinByteArrays(std::span<const uint8_t> a, std::span<const uint8_t> b, size_t countA,
                                    size_t countB, size_t offsetA, size_t offsetB) {
    // countB is cut first because it fixes the result's length; any part of a beyond offsetB +
    // countB is lost.
    countB = std::min(countB, b.size());
    std::vector<uint8_t> out(offsetB + countB, 0);
    // Without this test, out.size() - offsetA would wrap round for an offset past the end.
    if (offsetA < out.size()) {
        countA = std::min({countA, a.size(), out.size() - offsetA});
        std::copy_n(a.begin(), countA, out.begin() + static_cast<ptrdiff_t>(offsetA));
    }
    // Copied last so that b wins. With three bytes of a at 0 and two of b at 2, the result is a0
    // a1 b0 b1.
    std::copy_n(b.begin(), countB, out.begin() + static_cast<ptrdiff_t>(offsetB));
    return out;
}

std::vector<uint32_t> ConvertPaletteToRgb(std::span<const uint8_t> bytes) {
    // An odd last byte is ignored. 256 bytes give 128 colours and the spare entry, 129 in all; no
    // bytes give just the spare.
    const size_t count = bytes.size() / 2;
    std::vector<uint32_t> out(count + 1, 0);
    for (size_t i = 0; i < count; ++i)
        out[i] = LibraryRgbFromSnes(WordAt(bytes, 2 * i));
    return out;
}

uint32_t BrightenColour(uint32_t libraryRgb, int lightBulbMode) {
    int divisor = 0;
    if (lightBulbMode == kLightBulbBright) divisor = 12;
    if (lightBulbMode == kLightBulbBrightest) divisor = 6;
    // Returning here also keeps the division below from seeing a zero divisor.
    if (divisor == 0) return libraryRgb;
    // Channel value 100 becomes 100 + 155 / 12 = 112 in Bright and 100 + 155 / 6 = 125 in
    // Brightest. 255 stays 255, and the result cannot exceed it, so the cast loses nothing.
    const auto lift = [divisor](uint8_t c) { return static_cast<uint8_t>(c + (255 - c) / divisor); };
    return (libraryRgb & 0xFF000000) | LibraryRgb(lift(Channel(libraryRgb, 16)), lift(Channel(libraryRgb, 8)),
                                                  lift(Channel(libraryRgb, 0)));
}

void BrightenPalette(std::vector<uint32_t>& palette, int lightBulbMode) {
    for (uint32_t& colour : palette)
        colour = BrightenColour(colour, lightBulbMode);
}

int ReadTileTableEntry(int n, std::array<uint16_t, 4>& words, std::span<const uint8_t> table) {
    words = {};
    // The mask wraps the number into 0-1023: n = 1027 reads entry 3, at byte 24.
    const size_t offset = static_cast<size_t>(n & 0x3FF) * kTileTableEntryBytes;
    int read = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t at = offset + 2 * static_cast<size_t>(k);
        // Both bytes of a word must lie in the table, and later words lie further on, so the first
        // miss ends the loop. In a 12-byte table, entry 1 yields two words.
        if (at + 1 >= table.size()) break;
        words[k] = WordAt(table, at);
        ++read;
    }
    return read;
}

void RenderBlock16(Bitmap32& pixels, int n, int column, int row, std::span<const uint8_t> joinedTileTable,
                   const PixelMap& tilePixelMap, std::span<const uint32_t> palette) {
    std::array<uint16_t, 4> words{};
    const int read = ReadTileTableEntry(n, words, joinedTileTable);
    // Bit 0 of the quarter picks left or right and bit 1 top or bottom. With 8-pixel tiles,
    // quarter 3 of cell (3, 2) is drawn at x = 56, y = 40.
    for (int quarter = 0; quarter < read; ++quarter) {
        const int x = (quarter % 2 + column * 2) * kTileSide;
        const int y = (quarter / 2 + row * 2) * kTileSide;
        Render8x8(pixels, x, y, tilePixelMap, palette, words[quarter]);
    }
}
