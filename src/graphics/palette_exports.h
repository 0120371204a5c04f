#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/rom_profile.h"
#include "document/palette_file.h"

// Where the palette exports of the tileset and palette editors go (beside the ROM, named after
// it) and what they hold.

// Text made one file-name component: path separators, characters no file name can hold and
// control characters become "_", so a preset name from a data file can never leave the ROM's
// folder (".." alone becomes "__").
std::string SafeFileNameComponent(std::string_view text);

// The tileset editor's export: <ROM name>_$NN<extension>, NN the tileset's list index in hex.
std::string TilesetPaletteExportPath(const RomProfile& profile, int tilesetIndex, PaletteFileForm form);
// Its records: the 128 colours ($00RRGGBB) byte for byte, then 128 black records.
std::vector<PaletteRgb> TilesetPaletteExportRecords(std::span<const uint32_t> trueColours);
inline constexpr int kTilesetPaletteImportColours = 128;
// The tileset editor's "Export Palette": writes the file anew and returns the caption to show
// (" Tileset Editor         Palette saved to "path"", or why nothing was saved); `saved`, when
// given, tells which; `notWritten`, when given, gets the task-log line of a file not written.
std::string ExportTilesetPalette(const RomProfile& profile, int tilesetIndex, PaletteFileForm form,
                                 std::span<const uint32_t> trueColours, bool* saved = nullptr,
                                 std::string* notWritten = nullptr);
// The tileset editor's "Import Palette": the first 128 records as $00RRGGBB, byte for byte. A
// file of fewer records is refused: no colours, and the caption says why.
struct TilesetPaletteImport {
    std::vector<uint32_t> Colours;
    std::string Caption; // set when refused
};
TilesetPaletteImport ImportTilesetPalette(const std::string& path);

// The palette editor's export, named after the list used last: the suit lists give
// _<suit>_<condition>, a preset _<its name>, the user entry _$<address text>_$<count text>.
struct PaletteEditorExportName {
    bool SuitLists = true; // the suit or condition list was used last, else the preset list
    std::string Suit;
    std::string Condition;
    int PresetIndex = 0; // 0: the user entry
    std::string PresetName;
    std::string AddressText;
    std::string CountText;
};
std::string PaletteEditorExportPath(const RomProfile& profile, const PaletteEditorExportName& name,
                                    PaletteFileForm form);

// A shown colour (Windows RGB) as its record: each channel's 5-bit value times 8.
PaletteRgb RecordOfShownColour(uint32_t colour);
// Writes the file whole in place of any older one, which a failed write leaves as it was; false
// with the reason in *error.
[[nodiscard]] bool ReplacePaletteFile(const std::string& path, PaletteFileForm form,
                                      std::span<const PaletteRgb> records, std::string* error);

// What a palette editor import takes: the whole records after the header, at most 256 (Extra:
// how many more the file holds). A missing or too short file gives no colours.
struct PaletteEditorImport {
    std::vector<PaletteRgb> Colours;
    int Extra = 0;
};
PaletteEditorImport ReadPaletteEditorImport(const std::string& path);
