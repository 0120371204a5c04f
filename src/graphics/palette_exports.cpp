/*
 * Names, writes and reads the palette files of two editors, keeping colours in the channel order
 * each side expects. Exports build a path beside the ROM, turn colours into red, green and blue
 * records and pass them to WritePaletteFile, with a failure coming back as text. Imports differ in
 * strictness: ImportTilesetPalette refuses a file when ReadPaletteFile reports an error, while
 * ReadPaletteEditorImport takes as many whole records as it can hold. Nothing is kept between
 * calls.
 */
#include "graphics/palette_exports.h"

#include <filesystem>
#include <iterator>

#include "core/file_services.h"
#include "core/hex_address.h"
#include "core/task_log.h"
#include "platform/file_door.h"

namespace {
constexpr int kTilesetExportRecords = 256;
} // namespace

std::string SafeFileNameComponent(std::string_view text) {
    std::string safe;
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        const bool bad =
            byte < 0x20 || byte == 0x7F || std::string_view("/\\:*?\"<>|").find(ch) != std::string_view::npos;
        safe += bad ? '_' : ch;
    }
    // Both names are made of permitted characters, so the loop passes them; they are replaced
    // afterwards at the same length.
    if (safe == "." || safe == "..") safe = std::string(safe.size(), '_');
    return safe;
}

std::string TilesetPaletteExportPath(const RomProfile& profile, int tilesetIndex, PaletteFileForm form) {
    return RomSiblingPath(profile, "_$" + HexPad(tilesetIndex, 2) + PaletteFileExtension(form));
}

std::vector<PaletteRgb> TilesetPaletteExportRecords(std::span<const uint32_t> trueColours) {
    std::vector<PaletteRgb> records(kTilesetExportRecords);
    // Both limits matter: colours past 128 are ignored, and a shorter input leaves the remaining
    // records black.
    for (size_t i = 0; i < trueColours.size() && i < static_cast<size_t>(kTilesetPaletteImportColours); ++i) {
        const uint32_t c = trueColours[i];
        // Here red is the high channel: $00F8A010 becomes the record F8, A0, 10, and the casts
        // drop the higher bits.
        records[i] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
    }
    return records;
}

std::string ExportTilesetPalette(const RomProfile& profile, int tilesetIndex, PaletteFileForm form,
                                 std::span<const uint32_t> trueColours, bool* saved,
                                 std::string* notWritten) {
    const std::string path = TilesetPaletteExportPath(profile, tilesetIndex, form);
    std::string error;
    const bool written = WritePaletteFile(path, form, TilesetPaletteExportRecords(trueColours), &error);
    if (saved) *saved = written;
    if (!written && notWritten) *notWritten = NotWrittenLogLine(path, error);
    if (!written) return " Tileset Editor         Palette not saved: " + error;
    return " Tileset Editor         Palette saved to \"" + path + "\"";
}

TilesetPaletteImport ImportTilesetPalette(const std::string& path) {
    TilesetPaletteImport import;
    const PaletteFileRead read = ReadPaletteFile(path, kTilesetPaletteImportColours);
    if (!read.Ok()) {
        import.Caption = " Tileset Editor         Palette not imported: the file " + read.Error;
        return import;
    }
    for (const PaletteRgb& c : read.Colours)
        import.Colours.push_back(static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 |
                                 c.Blue);
    return import;
}

std::string PaletteEditorExportPath(const RomProfile& profile, const PaletteEditorExportName& name,
                                    PaletteFileForm form) {
    std::string suffix;
    if (name.SuitLists)
        suffix = "_" + name.Suit + "_" + name.Condition;
    else if (name.PresetIndex != 0)
        suffix = "_" + name.PresetName;
    else
        suffix = "_$" + name.AddressText + "_$" + name.CountText;
    // The suffix is cleaned as a whole, so a separator inside a suit, preset or typed text cannot
    // start a new folder; the extension is added after.
    return RomSiblingPath(profile, SafeFileNameComponent(suffix) + PaletteFileExtension(form));
}

PaletteRgb RecordOfShownColour(uint32_t colour) {
    // Red comes from the low byte here, unlike in the tileset records. Dividing before multiplying
    // drops the low three bits: $FF gives 31, then 248.
    return {static_cast<uint8_t>((colour & 0xFF) / 8 * 8),
            static_cast<uint8_t>(((colour >> 8) & 0xFF) / 8 * 8),
            static_cast<uint8_t>(((colour >> 16) & 0xFF) / 8 * 8)};
}

bool ReplacePaletteFile(const std::string& path, PaletteFileForm form, std::span<const PaletteRgb> records,
                        std::string* error) {
    return WritePaletteFile(path, form, records, error);
}

PaletteEditorImport ReadPaletteEditorImport(const std::string& path) {
    PaletteEditorImport import;
    const std::optional<std::vector<uint8_t>> read = ReadThroughDoor(path, FileOwner::User).Bytes;
    if (!read) return import;
    const std::vector<uint8_t>& bytes = *read;
    const PaletteFileForm form = PaletteFormOfPath(path);
    const size_t header = PaletteFileHeader(form).size();
    // The comparison comes first because the unsigned subtraction would wrap for a file shorter
    // than its header. The division drops a partial record at the end.
    const size_t records = bytes.size() > header ? (bytes.size() - header) / kPaletteRecordBytes : 0;
    if (records == 0) return import;
    import.Colours = DecodePaletteFile(bytes, form, std::nullopt).Colours;
    import.Extra = static_cast<int>(records - import.Colours.size());
    return import;
}
