/*
 * Reads a tileset's graphics blocks out of the ROM, decompresses them and writes the plain bytes
 * to files. Both entry points open the ROM for the one call, turn the request into PC offsets and
 * share the same decompression and messages. The export handles one half and stops at the first
 * failure, before touching the target file. The extraction handles both halves, carries on past a
 * bad block and collects the problems in a list.
 */
#include "render/tileset_graphics_export.h"

#include <optional>
#include <utility>

#include "core/app_paths.h"
#include "core/compression.h"
#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/managed_windows.h"
#include "core/rom_access.h"
#include "core/task_log.h"
#include "platform/file_replace.h"
#include "render/tileset_files.h"
#include "room/tileset_table.h"

namespace {

const std::string kExportCaptionHead = ManagedWindowTitle(kManagedTilesetEditor) + "         ";

// The ROM's bytes for one job: its tileset table and its blocks.
class OpenedRom {
  public:
    // A profile that cannot be opened leaves both optionals empty and the reason in error_.
    explicit OpenedRom(const RomProfile& profile) : profile_(profile) {
        reader_ = RomReader::Open(profile, &error_);
        if (reader_) session_.emplace(*reader_); // a view of the image, not a copy
    }

    // Must be true before Decompress or SceGraphicsOffset is called: both dereference the
    // optionals without a check.
    bool IsOpen() const { return reader_.has_value(); }
    const std::string& Error() const { return error_; }

    // The decompressed block; empty when it fails.
    std::vector<uint8_t> Decompress(int32_t pc) const {
        std::vector<uint8_t> data;
        int32_t size = 0;
        CompressionSizes sizes;
        // The PC offset counts from the ROM's start, so RomBase is added to get the position in
        // the image; the sum is made in 64 bits.
        DecompressAt(*session_, reader_->RomBase() + int64_t{pc}, data, size, sizes);
        // Size 0 is the failure signal. Clearing the data lets callers test for an empty vector
        // alone.
        if (size == 0) data.clear();
        return data;
    }

    // The SCE graphics block of a 1-based tileset; nullopt when the table has no such tileset.
    std::optional<int32_t> SceGraphicsOffset(int tileset) const {
        const TilesetOffsetList list = ReadTilesetTable(*reader_, profile_.RomVariantByte);
        if (tileset < 1 || tileset > list.Count()) return std::nullopt;
        return list.GraphicsOffset(tileset);
    }

  private:
    RomProfile profile_;
    std::optional<RomReader> reader_;
    std::optional<CompressionSession> session_;
    std::string error_;
};

std::string BlockText(int32_t pc) {
    return "the block at $" + HexPad(pc, 6) + " does not decompress";
}

std::string MissingTileset(int tileset) {
    return "Tileset " + std::to_string(tileset) + " is not in the tileset table";
}

// A failed write clears Ok and adds a log line but does not stop the caller, so the other file is
// still written and the bytes are still returned.
void WriteExtract(const char* name, const std::vector<uint8_t>& bytes, GraphicsExtractResult& result) {
    const WriteStatus status = RefreshTempFile(FilesPath(name), bytes);
    if (!status.ok) {
        result.Ok = false;
        result.Problems.push_back(NotWrittenLogLine(FilesPath(name).string(), status.message));
    }
}

} // namespace

// The SCE name comes from TilesetListIndex, not from Tileset: index 26 gives "_$1A.GFX". The two
// are separate fields, so the caller must keep them in step.
std::string TilesetGraphicsExportPath(const RomProfile& profile, const GraphicsExportRequest& request) {
    if (request.Half == GraphicsHalf::Sce)
        return RomSiblingPath(profile, "_$" + HexPad(request.TilesetListIndex, 2) + ".GFX");
    if (request.CreSetChoiceEnabled)
        return RomSiblingPath(profile, " CRE $" + HexPad(request.CreSetIndex, 2) + ".GFX");
    return RomSiblingPath(profile, " CRE.GFX");
}

GraphicsExportResult ExportTilesetGraphics(const RomProfile& profile, const GraphicsExportRequest& request) {
    GraphicsExportResult result;
    // The path is set before anything can fail, so a failed result still names its target.
    result.Path = TilesetGraphicsExportPath(profile, request);
    const OpenedRom rom(profile);
    if (!rom.IsOpen()) {
        result.Message = rom.Error();
        return result;
    }
    // The CRE offset is taken from the request as it stands; for the SCE half the tileset table
    // supplies the offset instead.
    int32_t pc = request.CREGraphicsOffset;
    if (request.Half == GraphicsHalf::Sce) {
        const std::optional<int32_t> sce = rom.SceGraphicsOffset(request.Tileset);
        if (!sce) {
            result.Message = MissingTileset(request.Tileset);
            return result;
        }
        pc = *sce;
    }
    const std::vector<uint8_t> data = rom.Decompress(pc);
    if (data.empty()) {
        result.Message = BlockText(pc);
        return result;
    }
    const WriteStatus status = ReplaceOrCreateFile(result.Path, data);
    if (!status.ok) {
        result.Message = status.message;
        // Filled only for a failed write, which lets the caller tell it from a ROM or block
        // problem, where Message alone is set.
        result.NotWritten = NotWrittenLogLine(result.Path, status.message);
        return result;
    }
    const char* sheet = request.Half == GraphicsHalf::Cre ? "CRE" : "SCE";
    result.Caption = kExportCaptionHead + sheet + " Graphic Sheet saved to " + result.Path;
    result.Ok = true;
    return result;
}

GraphicsExtractResult ExtractTilesetGraphicsToTemp(const RomProfile& profile, int tileset,
                                                   int32_t creGraphicsOffset) {
    GraphicsExtractResult result;
    const OpenedRom rom(profile);
    // The braces fill Ok, Problems, Cre and Sce in the order of their declaration, so reordering
    // those fields changes this line.
    if (!rom.IsOpen()) return {false, {rom.Error()}, {}, {}};
    std::vector<uint8_t> cre = rom.Decompress(creGraphicsOffset);
    if (cre.empty()) result.Problems.push_back(BlockText(creGraphicsOffset));
    std::vector<uint8_t> sce;
    if (const std::optional<int32_t> pc = rom.SceGraphicsOffset(tileset)) {
        sce = rom.Decompress(*pc);
        if (sce.empty()) result.Problems.push_back(BlockText(*pc));
    } else {
        result.Problems.push_back(MissingTileset(tileset));
    }
    // Ok first reflects the ROM reads; WriteExtract can afterwards only clear it.
    result.Ok = result.Problems.empty();
    WriteExtract(kCreExtractFile, cre, result);
    WriteExtract(kSceExtractFile, sce, result);
    // The vectors are moved out last because the writes above still read them.
    result.Cre = std::move(cre);
    result.Sce = std::move(sce);
    return result;
}
