#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/rom_profile.h"

// Writing a tileset's decompressed graphics to files: the ".GFX" export beside the ROM, and the
// extraction into Files/Temp for the tileset editor's sheet and the background editors. Every
// file is written to the exact length of its data.

enum class GraphicsHalf {
    Cre, // the CRE graphics in use
    Sce, // the graphics of one tileset
};

struct GraphicsExportRequest {
    GraphicsHalf Half = GraphicsHalf::Sce;
    int Tileset = 1;                  // 1-based tileset whose SCE graphics are exported
    int TilesetListIndex = 0;         // the tileset editor's tileset choice: names the SCE file
    int32_t CREGraphicsOffset = 0;    // the CRE graphics in use
    bool CreSetChoiceEnabled = false; // the tileset editor's CRE-set choice is enabled...
    int CreSetIndex = 0;              // ...and names the CRE file with this index
};

struct GraphicsExportResult {
    bool Ok = false;
    std::string Path;       // the file written (or that would have been)
    std::string Caption;    // the tileset editor's caption after a written export
    std::string Message;    // why nothing was written
    std::string NotWritten; // the task-log line of a file that could not be written
};

// ROM path less its extension + " CRE.GFX", " CRE $<set>.GFX" or "_$<tileset>.GFX", the
// indexes as two upper-case hex digits.
std::string TilesetGraphicsExportPath(const RomProfile& profile, const GraphicsExportRequest& request);

// Decompresses the half and writes it. A block that does not decompress, or a tileset that is
// not in the table, writes nothing and leaves an existing file as it was.
[[nodiscard]] GraphicsExportResult ExportTilesetGraphics(const RomProfile& profile,
                                                         const GraphicsExportRequest& request);

struct GraphicsExtractResult {
    bool Ok = true;
    std::vector<std::string> Problems; // blocks that did not decompress, files not written
    // Tileset mode: the bytes given to Temp/cre.gfx and Temp/ure.gfx, so that the editor showing
    // them need not read them back.
    std::vector<uint8_t> Cre;
    std::vector<uint8_t> Sce;
};

// Tileset mode: the CRE graphics at creGraphicsOffset to Temp/cre.gfx and the SCE graphics of
// the 1-based tileset to Temp/ure.gfx. A block that does not decompress leaves its file empty,
// so no reader takes an older tileset's graphics for this one's.
[[nodiscard]] GraphicsExtractResult ExtractTilesetGraphicsToTemp(const RomProfile& profile, int tileset,
                                                                 int32_t creGraphicsOffset);
